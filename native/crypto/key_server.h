// The home server's key endpoints as the device encryption uses them: bodies and answers are
// the client-server API's JSON. Failures are exceptions with the server's text.
#pragma once

#include "net/json_fwd.h"

#include <memory>
#include <string>

namespace diz::native::net {
class MatrixClient;
}

namespace diz::native::crypto {

class KeyServer {
 public:
  virtual ~KeyServer() = default;
  virtual Json upload(const Json& body) = 0;  // POST /keys/upload
  virtual Json query(const Json& body) = 0;   // POST /keys/query
  virtual Json claim(const Json& body) = 0;   // POST /keys/claim
  // PUT /sendToDevice/{type}/{txnId}; messages: {user: {device: content}}.
  virtual void sendToDevice(const std::string& type, const Json& messages) = 0;
};

// Over the account's API client, which outlives it.
std::shared_ptr<KeyServer> matrixKeyServer(std::shared_ptr<net::MatrixClient> client);

}  // namespace diz::native::crypto
