#pragma once

#include "accounts/recovery/recovery_code_store.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QDateTime;

namespace diz::backend {
class AccountDataWatch;
class CryptoService;
class PreferencesStore;
}  // namespace diz::backend

namespace diz::accounts {
class DeviceRegistry;
}

namespace diz::keys {

// What the key screens reach beyond themselves, filled once by the composition root. Screens are
// made by QML without arguments and read it when they act; while nothing is installed they show
// their failure states and change nothing.
struct KeyBackupServices {
  // The signed-in account's crypto service; none while nobody is signed in.
  std::function<backend::CryptoService*()> crypto;
  // The account's recovery code store.
  std::function<accounts::RecoveryCodeStore()> codes;
  // The session's backup prompts are done.
  std::function<void()> clearBackupPrompt;
  // Whether the device owner can be checked here, and the check with its reason.
  std::function<QCoro::Task<bool>()> canAuthenticate;
  std::function<QCoro::Task<bool>(QString reason)> authenticate;
  // A secret onto the clipboard and cleared again (the app's SecureCopy); empty: nothing copied.
  std::function<QCoro::Task<void>(QString secret)> copySecret;
  // Where the pending signing key renewal and the prompt's snooze are kept.
  std::shared_ptr<backend::PreferencesStore> preferences;
  // The changes of the account's one-code marker; none while nobody is signed in.
  std::function<backend::AccountDataWatch*()> markerWatch;
  // The account's device list and this installation's id.
  std::function<std::shared_ptr<accounts::DeviceRegistry>()> devices;
  // Now; empty: the system clock.
  std::function<QDateTime()> now;

  static void install(KeyBackupServices services);
  static void uninstall();
  // An empty set while none is installed.
  static const KeyBackupServices& current();
};

}  // namespace diz::keys
