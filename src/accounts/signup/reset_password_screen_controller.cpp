#include "accounts/signup/reset_password_screen_controller.h"

#include "accounts/recovery/account_recovery_screen_state.h"
#include "accounts/signup/sign_up_rules.h"
#include "accounts/signup/sign_up_services.h"
#include "backend/base/detached_task.h"

#include <QPointer>

namespace diz::signup {

ResetPasswordScreenController::ResetPasswordScreenController(QObject* parent)
    : QObject(parent),
      m_state(std::make_unique<accounts::AccountRecoveryScreenState>(
          SignUpServices::current().api, SignUpServices::current().userErrorText, SignUpServices::current().log)) {
  connect(m_state.get(), &accounts::AccountRecoveryScreenState::changed, this, &ResetPasswordScreenController::changed);
}

ResetPasswordScreenController::~ResetPasswordScreenController() = default;

QString ResetPasswordScreenController::userNameError() const {
  if (!m_validated || !m_userName.trimmed().isEmpty()) return {};
  return QStringLiteral("Bitte Benutzername eingeben");
}

QString ResetPasswordScreenController::recoveryCodeError() const {
  // The code's format is the server's to judge.
  if (!m_validated || !m_recoveryCode.trimmed().isEmpty()) return {};
  return QStringLiteral("Recovery-Code erforderlich");
}

QString ResetPasswordScreenController::newPasswordError() const {
  if (!m_validated) return {};
  if (m_newPassword.isEmpty()) return QStringLiteral("Bitte Passwort eingeben");
  return accounts::passwordRuleError(m_newPassword).value_or(QString());
}

QString ResetPasswordScreenController::confirmationError() const {
  if (!m_validated || m_confirmation == m_newPassword) return {};
  return QStringLiteral("Passwörter stimmen nicht überein");
}

bool ResetPasswordScreenController::passwordHidden() const { return m_state->obscurePasswords(); }
bool ResetPasswordScreenController::busy() const { return m_state->busy(); }
QString ResetPasswordScreenController::errorText() const { return m_state->errorTextOrEmpty(); }
bool ResetPasswordScreenController::done() const { return m_state->resetDone(); }
QString ResetPasswordScreenController::newRecoveryCode() const {
  return m_state->newRecoveryCode().value_or(QString());
}

bool ResetPasswordScreenController::validate() {
  m_validated = true;
  emit fieldsChanged();
  return userNameError().isEmpty() && recoveryCodeError().isEmpty() && newPasswordError().isEmpty() &&
         confirmationError().isEmpty();
}

void ResetPasswordScreenController::submit() {
  if (busy() || !validate()) return;
  backend::startDetached(m_state->recover(m_userName, m_recoveryCode, m_newPassword));
}

void ResetPasswordScreenController::togglePasswordHidden() { m_state->toggleObscurePasswords(); }

void ResetPasswordScreenController::copyNewRecoveryCode() {
  const QString code = newRecoveryCode();
  if (code.isEmpty()) return;
  const QPointer<ResetPasswordScreenController> self(this);
  backend::startDetached([](QString text, QPointer<ResetPasswordScreenController> screen) -> QCoro::Task<void> {
    co_await copySecretText(std::move(text));
    if (screen) emit screen->copied();
  }(code, self));
}

}  // namespace diz::signup

#include "moc_reset_password_screen_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
