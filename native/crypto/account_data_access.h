// The account's global account data as secret storage reads and writes it, straight from the
// home server so that a key another device just wrote is seen.
#pragma once

#include "net/json_fwd.h"

#include <memory>
#include <optional>
#include <string>

namespace diz::native::net {
class MatrixClient;
}

namespace diz::native::crypto {

class AccountDataAccess {
 public:
  virtual ~AccountDataAccess() = default;
  // None when the server has no such event (404 M_NOT_FOUND); other failures throw.
  virtual std::optional<Json> get(const std::string& type) = 0;
  virtual void put(const std::string& type, const Json& content) = 0;
};

// GET and PUT /user/{userId}/account_data/{type} over the account's client, which outlives it.
std::shared_ptr<AccountDataAccess> matrixAccountData(std::shared_ptr<net::MatrixClient> client, std::string userId);

}  // namespace diz::native::crypto
