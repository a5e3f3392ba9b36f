// The home server's cross-signing endpoints: the identity upload with its user-interactive auth,
// signatures of keys, and the key query that lists both. Failures are exceptions with the
// server's text; a 401 that asks for interactive auth is InteractiveAuthRequired.
#pragma once

#include "crypto/crypto_error.h"
#include "net/json.h"

#include <memory>
#include <string>
#include <vector>

namespace diz::native::net {
class MatrixClient;
}

namespace diz::native::crypto {

class InteractiveAuthRequired : public CryptoError {
 public:
  InteractiveAuthRequired(const std::string& text, Json answer) : CryptoError(text), m_answer(std::move(answer)) {}
  // {"flows", "params", "session", and "errcode"/"error" when an attempt was refused}
  const Json& answer() const { return m_answer; }

 private:
  Json m_answer;
};

class SigningServer {
 public:
  virtual ~SigningServer() = default;
  virtual Json query(const Json& body) = 0;  // POST /keys/query
  // POST /keys/device_signing/upload; secrets are what the body's "auth" carries.
  virtual void uploadSigningKeys(const Json& body, const std::vector<std::string>& secrets) = 0;
  virtual Json uploadSignatures(const Json& body) = 0;  // POST /keys/signatures/upload
};

// Over the account's API client, which outlives it.
std::unique_ptr<SigningServer> matrixSigningServer(const net::MatrixClient& client);

}  // namespace diz::native::crypto
