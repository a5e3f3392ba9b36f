#pragma once

#include "accounts/server/account_server.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace diz::accounts {

// This desktop's check that the device owner is at the keyboard: the account's password, asked
// by the app's own prompt and answered by the home server, never by anything stored here. The
// server answers through the password's interactive auth of POST /delete_devices with an empty
// list, which removes nothing. The typed password is neither kept nor logged.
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
  // Whether the signed-in account has a password the server can check; false on any failure.
  QCoro::Task<bool> canAuthenticate();

 private:
  Parts m_parts;
};

}  // namespace diz::accounts
