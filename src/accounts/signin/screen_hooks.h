#pragma once

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace diz::log {
class DebugLog;
}

namespace diz::accounts {

// A question with two answers, as the account screens ask it.
struct ConfirmRequest {
  QString title;
  QString text;
  QString cancelLabel;
  QString confirmLabel;
  // A bold line above the text; empty: none.
  QString emphasis;
  // The confirming answer is a destructive one (shown in red).
  bool destructive = false;
};

// What the account screens' states reach beyond themselves; the app fills them with its snack
// bar host, dialog helper, router and userErrorText. An empty hook does nothing (an empty
// confirmation answers no).
struct ScreenHooks {
  // A snack bar of 4 s.
  std::function<void(QString text)> snackBar;
  std::function<QCoro::Task<bool>(ConfirmRequest request)> confirm;
  // The user text of a failure; empty: the error's own message.
  std::function<QString(std::exception_ptr error)> errorText;
  // Replaces the route stack with the route.
  std::function<void(QString route)> replaceRoute;
  // The signed-in account's token; empty: currentAccessToken.
  std::function<std::optional<QString>()> accessToken;
  // Empty: the app's.
  log::DebugLog* log = nullptr;

  void showSnackBar(const QString& text) const;
  QCoro::Task<bool> ask(ConfirmRequest request) const;
  QString textOf(const std::exception_ptr& error) const;
  std::optional<QString> token() const;
  log::DebugLog& debugLog() const;
};

// The server's message when the failure is its refusal (ApiRequestError); none otherwise.
std::optional<QString> serverRefusalText(const std::exception_ptr& error);

}  // namespace diz::accounts
