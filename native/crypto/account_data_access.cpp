/*
 * Reads and writes single account data events as JSON through the Matrix client; both directions
 * build the same escaped path, and nothing is cached here.
 */
#include "crypto/account_data_access.h"

#include "net/json.h"
#include "net/matrix_client.h"

namespace diz::native::crypto {

namespace {

class MatrixAccountData : public AccountDataAccess {
 public:
  MatrixAccountData(std::shared_ptr<net::MatrixClient> client, std::string userId)
      : m_client(std::move(client)), m_userId(std::move(userId)) {}

  std::optional<Json> get(const std::string& type) override {
    try {
      return m_client->get(path(type));
    } catch (const net::MatrixError& e) {
      // Status and errcode must both match. A 404 with another errcode, or any other failure, is
      // rethrown, so that a caller does not mistake it for an event that was never stored.
      if (e.status() == 404 && e.errcode() == "M_NOT_FOUND") return std::nullopt;
      throw;
    }
  }

  void put(const std::string& type, const Json& content) override { m_client->put(path(type), content); }

 private:
  std::string path(const std::string& type) const {
    // A user id holds '@' and ':' and may hold '/', which unescaped would split the path.
    return "/_matrix/client/v3/user/" + net::MatrixClient::escape(m_userId) + "/account_data/" +
           net::MatrixClient::escape(type);
  }

  std::shared_ptr<net::MatrixClient> m_client;
  std::string m_userId;
};

}  // namespace

std::shared_ptr<AccountDataAccess> matrixAccountData(std::shared_ptr<net::MatrixClient> client, std::string userId) {
  return std::make_shared<MatrixAccountData>(std::move(client), std::move(userId));
}

}  // namespace diz::native::crypto
