/*
 * Bundles reading, loading and writing of account data into three functions, bound either to one
 * given store or to the installed backend's.
 */
#include "accounts/server/account_data_access.h"

#include "backend/account_data/account_data_store.h"
#include "backend/base/json.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"

namespace diz::accounts {

// The functions hold a reference, so the store must outlive the access and its copies.
AccountDataAccess AccountDataAccess::ofStore(backend::AccountDataStore& store) {
  AccountDataAccess access;
  access.read = [&store](const QString& type) { return store.read(type); };
  access.load = [&store](QString type) { return store.load(std::move(type)); };
  access.write = [&store](QString type, Json content) { return store.write(std::move(type), std::move(content)); };
  return access;
}

AccountDataAccess AccountDataAccess::ofInstalledBackend() {
  // Looks the store up at each call and not now, so the access keeps no reference to a store that
  // may since have been replaced.
  const auto store = []() -> backend::AccountDataStore& {
    return backend::DizBackend::instance().graph().accountDataStore();
  };
  AccountDataAccess access;
  access.read = [store](const QString& type) { return store().read(type); };
  access.load = [store](QString type) { return store().load(std::move(type)); };
  access.write = [store](QString type, Json content) { return store().write(std::move(type), std::move(content)); };
  return access;
}

}  // namespace diz::accounts
