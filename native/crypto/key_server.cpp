/*
 * Passes the key requests of the device encryption on to the home server through the account's API
 * client. Uploads, queries and claims are single POSTs whose errors go straight to the caller;
 * only device messages are repeated after a transport failure.
 */
#include "crypto/key_server.h"

#include "net/json.h"
#include "net/matrix_client.h"

namespace diz::native::crypto {

namespace {

// Counts the first try as well, so at most two repeats follow it.
constexpr int kSendAttempts = 3;

class MatrixKeyServer : public KeyServer {
 public:
  explicit MatrixKeyServer(std::shared_ptr<net::MatrixClient> client) : m_client(std::move(client)) {}

  Json upload(const Json& body) override { return m_client->post("/_matrix/client/v3/keys/upload", body); }
  Json query(const Json& body) override { return m_client->post("/_matrix/client/v3/keys/query", body); }
  Json claim(const Json& body) override { return m_client->post("/_matrix/client/v3/keys/claim", body); }

  // The same transaction id on every attempt: the server delivers it once.
  void sendToDevice(const std::string& type, const Json& messages) override {
    const std::string path = "/_matrix/client/v3/sendToDevice/" + net::MatrixClient::escape(type) + "/" +
                             net::MatrixClient::escape(m_client->newTransactionId());
    const Json body = {{"messages", messages}};
    for (int attempt = 1;; ++attempt) {
      try {
        m_client->put(path, body);
        return;
      } catch (const net::TransportError&) {
        // Repeats follow at once, without a pause. The third failure is thrown on; exceptions of
        // other types are not caught and end the sending immediately.
        if (attempt >= kSendAttempts) throw;
      }
    }
  }

 private:
  std::shared_ptr<net::MatrixClient> m_client;
};

}  // namespace

std::shared_ptr<KeyServer> matrixKeyServer(std::shared_ptr<net::MatrixClient> client) {
  return std::make_shared<MatrixKeyServer>(std::move(client));
}

}  // namespace diz::native::crypto
