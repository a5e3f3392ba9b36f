#include "accounts/recovery/account_recovery_screen_state.h"

#include "accounts/recovery/recovery_code.h"
#include "accounts/server/account_api.h"
#include "accounts/signin/sign_in_errors.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "log/debug_log.h"

namespace diz::accounts {

AccountRecoveryScreenState::AccountRecoveryScreenState(std::shared_ptr<AccountApi> api,
                                                       std::function<QString(const std::exception_ptr&)> userErrorText,
                                                       log::DebugLog* log, QObject* parent)
    : QObject(parent), m_api(std::move(api)), m_userErrorText(std::move(userErrorText)), m_log(log) {}

void AccountRecoveryScreenState::toggleObscurePasswords() {
  m_obscurePasswords = !m_obscurePasswords;
  emit changed();
}

QCoro::Task<void> AccountRecoveryScreenState::recover(QString userName, QString recoveryCode, QString newPassword) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_busy = true;
  m_errorText.reset();
  emit changed();
  const std::shared_ptr<AccountApi> api = m_api;
  std::optional<Json> answer;
  std::exception_ptr failure;
  try {
    if (!api) throw StateError(QStringLiteral("Kein Konto-Server eingerichtet"));
    // The code stays on the device; the server sees only its verifier.
    const QString verifier = accountResetProof(recoveryCode.trimmed());
    answer = co_await api->recoverAccount(newPassword, verifier, userName.trimmed());
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  if (answer) {
    m_resetDone = true;
    const auto found = answer->find("recovery_code");
    m_newRecoveryCode.reset();
    if (found != answer->end() && found->is_string() && !found->get<std::string>().empty()) {
      m_newRecoveryCode = toQString(found->get<std::string>());
    }
  } else {
    try {
      std::rethrow_exception(failure);
    } catch (const ApiRequestError& refused) {
      if (refused.errcode() == QLatin1String("M_FORBIDDEN")) {
        m_errorText = kNotPossibleText;
      } else if (refused.errcode() == QLatin1String("M_PASSWORD_POLICY")) {
        m_errorText = QStringLiteral("Passwort braucht Groß-, Kleinbuchstaben und eine Ziffer");
      } else {
        m_errorText = refused.message();
      }
    } catch (...) {
      (m_log ? *m_log : log::DebugLog::instance())
          .recordFallback(QStringLiteral("wiederherstellung:konto"), failureText(failure));
      m_errorText = m_userErrorText ? m_userErrorText(failure) : failureText(failure);
    }
  }
  m_busy = false;
  emit changed();
}

}  // namespace diz::accounts

#include "moc_account_recovery_screen_state.cpp"  // NOLINT(bugprone-suspicious-include): moc output
