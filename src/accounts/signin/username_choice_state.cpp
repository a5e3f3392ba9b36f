#include "accounts/signin/username_choice_state.h"

#include "accounts/recovery/recovery_code.h"
#include "accounts/server/account_api.h"
#include "accounts/server/api_request_error.h"
#include "accounts/signup/sign_up_rules.h"
#include "backend/base/detached_task.h"
#include "backend/base/json.h"
#include "base/text.h"

namespace diz::accounts {

namespace {

std::optional<QString> textField(const Json& answer, const char* key) {
  if (!answer.is_object() || !answer.contains(key) || !answer[key].is_string()) return std::nullopt;
  return toQString(answer[key].get<std::string>());
}

QString refusalText(const ApiRequestError& refused) {
  if (refused.errcode() == QLatin1String("M_USER_IN_USE")) return QStringLiteral("Benutzername bereits vergeben");
  if (refused.errcode() == QLatin1String("M_INVALID_USERNAME")) return QStringLiteral("Mindestens 3 Zeichen");
  return refused.message();
}

}  // namespace

UsernameChoiceScreenState::UsernameChoiceScreenState(std::shared_ptr<AccountApi> api, QString signUpSession,
                                                     ShowRecoveryCode showRecoveryCode, QObject* parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_signUpSession(std::move(signUpSession)),
      m_showRecoveryCode(std::move(showRecoveryCode)) {}

void UsernameChoiceScreenState::setUserName(const QString& name) {
  if (name == m_userName) return;
  m_userName = name;
  emit changed();
}

void UsernameChoiceScreenState::submit() { backend::startDetached(submitName()); }

QCoro::Task<std::optional<SocialSignUpResult>> UsernameChoiceScreenState::submitName() {
  if (m_busy) co_return std::nullopt;
  m_fieldError = usernameRuleError(m_userName);
  if (m_fieldError) {
    emit changed();
    co_return std::nullopt;
  }
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_busy = true;
  m_errorText.reset();
  emit changed();
  const QString name = m_userName.trimmed();
  const QString code = generateRecoveryCode();
  const std::shared_ptr<AccountApi> api = m_api;
  std::optional<SocialSignUpResult> result;
  try {
    const Json answer = co_await api->socialRegister(m_signUpSession, name, accountResetProof(code));
    guard.check();
    result = SocialSignUpResult{code, textField(answer, "jwt").value_or(QString()), name,
                                textField(answer, "recovery_code")};
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (const ApiRequestError& refused) {
    m_errorText = refusalText(refused);
  } catch (...) {
    m_errorText = QStringLiteral("Google-Anmeldung fehlgeschlagen. Bitte erneut versuchen.");
  }
  guard.check();
  m_busy = false;
  emit changed();
  if (result) {
    const ShowRecoveryCode show = m_showRecoveryCode;
    if (show) {
      if (QObject* screen = show(*result, this)) emit recoveryScreenReady(screen);
    }
  }
  co_return result;
}

}  // namespace diz::accounts

#include "moc_username_choice_state.cpp"  // NOLINT(bugprone-suspicious-include): moc output
