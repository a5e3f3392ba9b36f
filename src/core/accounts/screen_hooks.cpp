/*
 * Runs the account screens' hooks and falls back to the module's own error text, access token and
 * debug log where one is empty.
 */
#include "accounts/screen_hooks.h"

#include "accounts/account_server.h"
#include "debug_log.h"
#include "diz_error.h"

namespace diz::accounts {

void ScreenHooks::showSnackBar(const QString& text) const {
  // The copy keeps the function alive if the call replaces the hook.
  const auto show = snackBar;
  if (show) show(text);
}

QCoro::Task<bool> ScreenHooks::ask(ConfirmRequest request) const {
  // The copy lives in the coroutine frame, so the callable outlasts the suspension whatever
  // happens to the hook.
  const auto question = confirm;
  // With nobody to ask, the answer counts as no.
  if (!question) co_return false;
  co_return co_await question(std::move(request));
}

QString ScreenHooks::textOf(const std::exception_ptr& error) const {
  return errorText ? errorText(error) : errorMessage(error);
}

std::optional<QString> ScreenHooks::token() const { return accessToken ? accessToken() : currentAccessToken(); }

log::DebugLog& ScreenHooks::debugLog() const { return log ? *log : log::DebugLog::instance(); }

QString errorMessage(const std::exception_ptr& error) {
  try {
    // Rethrowing needs a non-null exception_ptr.
    std::rethrow_exception(error);
  } catch (const DizError& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QString::fromUtf8("Ein Fehler ist aufgetreten. Bitte versuche es erneut.");
  }
}

}  // namespace diz::accounts
