#pragma once

#include "backend/base/json_fwd.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace diz::backend {
class AccountDataStore;
}

namespace diz::accounts {

// The three account-data calls the account tools use; the installed backend's store in the app
// (`ofStore`), a map in tests.
struct AccountDataAccess {
  std::function<std::optional<Json>(const QString& type)> read;
  std::function<QCoro::Task<std::optional<Json>>(QString type)> load;
  std::function<QCoro::Task<void>(QString type, Json content)> write;

  static AccountDataAccess ofStore(backend::AccountDataStore& store);
  // The installed backend's store, looked up at each call (its state error when none is).
  static AccountDataAccess ofInstalledBackend();
};

}  // namespace diz::accounts
