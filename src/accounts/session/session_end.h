#pragma once

#include "accounts/server/account_server.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>

namespace diz::log {
class DebugLog;
}

namespace diz::accounts {

enum class DizTokenCheck { valid, rejected, unknown };

inline constexpr std::chrono::milliseconds kTokenCheckTimeout{10000};

// Asks the home server whether it still accepts the token (whoami, 10 s). Only an answer with
// "M_UNKNOWN_TOKEN" is `rejected`; every doubt (other answers, no answer) is `unknown`.
QCoro::Task<DizTokenCheck> checkAccessToken(AccountServer server, QString accessToken, log::DebugLog* log = nullptr);

// How the server sign-out ended.
enum class ServerSignOutResult {
  // The token is invalid at the server now (or was already).
  done,
  // An earlier call of this session did it.
  alreadyDone,
  // Neither the native core nor the direct request could end it: the token stays valid there.
  notInvalidated,
};

// Ends the session at the server at most once per session: through the native core when a
// mirror is open, else (or when the core fails) directly with POST /logout, so the token does
// not stay valid because the mirror was closed. Never throws.
class ServerSignOut {
 public:
  // The native sign-out with the mirror handle; empty while no mirror is open.
  using NativeSignOut = std::function<QCoro::Task<void>()>;

  explicit ServerSignOut(log::DebugLog* log = nullptr);

  QCoro::Task<ServerSignOutResult> run(NativeSignOut nativeSignOut, AccountServer server,
                                       std::optional<QString> accessToken);
  bool done() const { return m_done; }
  // A new session was handed over: the next sign-out goes to the server again.
  void reset() { m_done = false; }

 private:
  log::DebugLog& m_log;
  bool m_done = false;
};

// What the user is told when the server sign-out did not take place.
QString serverSignOutFailedText();

}  // namespace diz::accounts
