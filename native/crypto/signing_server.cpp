/*
 * Sends the cross-signing requests through a borrowed MatrixClient; the identity upload alone
 * handles a failure itself, turning a MatrixError that carries an interactive auth object into
 * InteractiveAuthRequired.
 */
#include "crypto/signing_server.h"

#include "net/matrix_client.h"

namespace diz::native::crypto {

namespace {

class MatrixSigningServer : public SigningServer {
 public:
  explicit MatrixSigningServer(const net::MatrixClient& client) : m_client(client) {}

  Json query(const Json& body) override { return m_client.post("/_matrix/client/v3/keys/query", body); }

  void uploadSigningKeys(const Json& body, const std::vector<std::string>& secrets) override {
    net::CallOptions options;
    options.secrets = secrets;
    try {
      m_client.post("/_matrix/client/v3/keys/device_signing/upload", body, options);
    } catch (const net::MatrixError& e) {
      if (e.interactiveAuth().empty()) throw;
      // With exceptions off, malformed text gives a discarded value, which is no object, so the
      // bare throw below passes on the original MatrixError instead of a parse error.
      Json answer = Json::parse(e.interactiveAuth(), nullptr, false);
      if (!answer.is_object()) throw;
      throw InteractiveAuthRequired(e.what(), std::move(answer));
    }
  }

  Json uploadSignatures(const Json& body) override {
    return m_client.post("/_matrix/client/v3/keys/signatures/upload", body);
  }

 private:
  const net::MatrixClient& m_client;
};

}  // namespace

std::unique_ptr<SigningServer> matrixSigningServer(const net::MatrixClient& client) {
  return std::make_unique<MatrixSigningServer>(client);
}

}  // namespace diz::native::crypto
