#pragma once

#include "accounts/server/account_server.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace diz::backend {
class SecureStore;
}

namespace diz::accounts {

// This desktop's check that the device owner is at the keyboard: the account's password, asked
// by the app's own prompt and answered by the home server through the password's interactive
// auth of POST /delete_devices with an empty list, which removes nothing. Each password the
// server confirms leaves a salted hash of it in the keychain (PasswordVerifier), which answers
// in the server's place while the server cannot be reached, so a locked app opens offline; a
// password the server refuses removes it. The typed password is neither kept nor logged.
class DeviceAuth {
 public:
  enum class Result {
    confirmed,
    // The server called the password wrong.
    refused,
    // No answer from the server (or a server failure): the owner could not be checked.
    unreachable,
    // The prompt was dismissed.
    cancelled,
    // No signed-in account with a password, or an answer that proves nothing.
    unavailable,
  };

  struct Parts {
    AccountServer server;
    // The signed-in account; empty: none.
    std::function<std::optional<QString>()> accessToken;
    std::function<std::optional<QString>()> userId;
    // Asks the owner for the account password with the reason shown; none: dismissed.
    std::function<QCoro::Task<std::optional<QString>>(QString reason)> askPassword;
    // The device's keychain, which holds the password's local verifier; empty or none: no
    // verifier is kept and only the server answers.
    std::function<std::shared_ptr<backend::SecureStore>()> secureStore;
  };

  // The app's is the sign-in composition's, filled by the start; without parts nothing ever
  // passes.
  DeviceAuth() = default;
  explicit DeviceAuth(Parts parts) : m_parts(std::move(parts)) {}

  void setParts(Parts parts) { m_parts = std::move(parts); }

  // True only when the server confirmed the password typed into the prompt.
  QCoro::Task<bool> authenticate(QString reason);
  QCoro::Task<Result> check(QString reason);
  QCoro::Task<Result> verifyPassword(QString password);
  // Whether the signed-in account has a password that can be checked: a stored verifier of it, or
  // the server's answer, asked once per account and then kept; false on any failure.
  QCoro::Task<bool> canAuthenticate();

 private:
  Parts m_parts;
  // The server's answer to canAuthenticate, by user id.
  std::optional<std::pair<QString, bool>> m_checkable;
};

}  // namespace diz::accounts
