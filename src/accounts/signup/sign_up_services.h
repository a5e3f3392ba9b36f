#pragma once

#include "accounts/recovery/recovery_code_screen_state.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

namespace diz::log {
class DebugLog;
}

namespace diz::accounts {
class AccountApi;
class PasskeyService;
}  // namespace diz::accounts

namespace diz::signup {

// What the sign-up and recovery screens reach beyond themselves, filled once by the composition
// root. Screens are made by QML without arguments and read it when they open; while nothing is
// installed they show their failure states and send nothing.
struct SignUpServices {
  std::shared_ptr<accounts::AccountApi> api;
  // The app's passkeys; empty: the screen's own, as the app makes them.
  std::shared_ptr<accounts::PasskeyService> passkeys;
  // Marks the new account's contact code as required; empty: nothing.
  std::function<void()> markContactCodeRequired;
  // The sign-up's completion on the recovery-code screen.
  accounts::RecoveryCodeScreenState::Parts completion;
  // The general user text of a failure; the failure's own text when empty.
  std::function<QString(const std::exception_ptr&)> userErrorText;
  // A secret onto the clipboard, cleared again later (the app's SecureCopy); empty: nothing is
  // copied.
  std::function<QCoro::Task<void>(QString secret)> copySecret;
  log::DebugLog* log = nullptr;

  static void install(SignUpServices services);
  static void uninstall();
  // An empty set while none is installed.
  static const SignUpServices& current();
};

// The copy of a secret through the installed services; nothing while none is installed.
QCoro::Task<void> copySecretText(QString secret);

}  // namespace diz::signup
