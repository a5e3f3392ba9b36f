#pragma once

// The session migration of one signed-in account, composed into its graph: the earlier database's
// reads, the marker list, the login-token request, the runs and the controller, which the native
// mirror's start check and hooks are connected to. Started with the account's services, before the
// native mirror's first opening.

#include "umzug/legacy/legacy_database_reader.h"

#include <QCoroTask>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

namespace diz::backend {
class AccountGraph;
class PreferencesStore;
class SecureStore;
}  // namespace diz::backend

namespace diz::umzug {

class UmzugController;

// What the app gives every account's migration; set once by the start.
struct UmzugAppHooks {
  // Asks the device owner (the account password, checked by the server) with the reason shown.
  std::function<QCoro::Task<bool>(QString reason)> ownerCheck;
  // The pending signing-key renewal the sign-in trigger starts; empty: skipped with a log line.
  std::function<QCoro::Task<void>()> pendingSigningKeyRenewal;

  static void setOwnerCheck(std::function<QCoro::Task<bool>(QString reason)> check);
  static void setPendingSigningKeyRenewal(std::function<QCoro::Task<void>()> renew);
  static const UmzugAppHooks& current();
};

struct AccountUmzugOptions {
  std::shared_ptr<backend::PreferencesStore> preferences;
  // Where the earlier database lies and its cipher settings; an empty folder: the app data folder.
  LegacyDatabaseReader::Settings reader;
};

// The folder of the earlier database: VYNORA_LEGACY_DB_DIR when set, else the app data folder.
LegacyDatabaseReader::Settings legacyReaderSettings();

// Whether the earlier version left a login to move (its database key and a complete login).
QCoro::Task<bool> hasEarlierLogin(std::shared_ptr<backend::SecureStore> secureStore,
                                  LegacyDatabaseReader::Settings settings);

// At sign-out: the earlier version's login ends too (LoginTokenFetch::endOldLogin), so that the
// next start does not sign it in again. Never throws.
QCoro::Task<void> endEarlierLogin(backend::AccountGraph& graph, LegacyDatabaseReader::Settings settings);

// Builds the account's migration (again after each sign-in) and connects it to the mirror.
UmzugController& startAccountUmzug(backend::AccountGraph& graph, const AccountUmzugOptions& options);
// The account's controller; none before startAccountUmzug.
UmzugController* accountUmzug(const backend::AccountGraph& graph);

}  // namespace diz::umzug
