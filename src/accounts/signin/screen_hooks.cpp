#include "accounts/signin/screen_hooks.h"

#include "accounts/server/account_server.h"
#include "accounts/server/api_request_error.h"
#include "accounts/signin/sign_in_errors.h"
#include "log/debug_log.h"

namespace diz::accounts {

void ScreenHooks::showSnackBar(const QString& text) const {
  const auto show = snackBar;
  if (show) show(text);
}

QCoro::Task<bool> ScreenHooks::ask(ConfirmRequest request) const {
  const auto question = confirm;
  if (!question) co_return false;
  co_return co_await question(std::move(request));
}

QString ScreenHooks::textOf(const std::exception_ptr& error) const {
  return errorText ? errorText(error) : failureText(error);
}

std::optional<QString> ScreenHooks::token() const { return accessToken ? accessToken() : currentAccessToken(); }

log::DebugLog& ScreenHooks::debugLog() const { return log ? *log : log::DebugLog::instance(); }

std::optional<QString> serverRefusalText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ApiRequestError& refusal) {
    return refusal.message();
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace diz::accounts
