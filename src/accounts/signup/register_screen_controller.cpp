#include "accounts/signup/register_screen_controller.h"

#include "accounts/passkeys/passkey_service.h"
#include "accounts/signup/recovery_code_screen_controller.h"
#include "accounts/signup/register_screen_state.h"
#include "accounts/signup/sign_up_rules.h"
#include "accounts/signup/sign_up_services.h"
#include "backend/base/detached_task.h"

#include <QTimer>

namespace diz::signup {
namespace {

// The installed ones; passkeys of its own, as the app makes them, while none are installed.
std::shared_ptr<accounts::PasskeyService> passkeysOf(const SignUpServices& services) {
  return services.passkeys ? services.passkeys : accounts::makeSoftwarePasskeys();
}

}  // namespace

RegisterScreenController::RegisterScreenController(QObject* parent)
    : QObject(parent),
      m_passkeys(passkeysOf(SignUpServices::current())),
      m_state(std::make_unique<accounts::RegisterScreenState>(SignUpServices::current().api, *m_passkeys,
                                                              SignUpServices::current().markContactCodeRequired)) {
  connect(m_state.get(), &accounts::RegisterScreenState::changed, this, &RegisterScreenController::changed);
}

RegisterScreenController::~RegisterScreenController() = default;

QString RegisterScreenController::userNameError() const {
  if (!m_validated) return {};
  return accounts::usernameRuleError(m_userName).value_or(QString());
}

QString RegisterScreenController::inviteCodeError() const {
  if (!m_validated || !inviteRequired() || !m_inviteCode.trimmed().isEmpty()) return {};
  return QStringLiteral("Einladungs-Code erforderlich");
}

QString RegisterScreenController::passwordError() const {
  if (!m_validated) return {};
  if (m_password.isEmpty()) return QStringLiteral("Bitte Passwort eingeben");
  return accounts::passwordRuleError(m_password).value_or(QString());
}

QString RegisterScreenController::confirmationError() const {
  if (!m_validated || m_confirmation == m_password) return {};
  return QStringLiteral("Passwörter stimmen nicht überein");
}

bool RegisterScreenController::busy() const { return m_state->busy(); }
QString RegisterScreenController::errorText() const { return m_state->errorTextOrEmpty(); }
bool RegisterScreenController::challengeLoading() const { return m_state->challengeLoading(); }
bool RegisterScreenController::challengeHeld() const { return m_state->challenge().has_value(); }
bool RegisterScreenController::challengeFailed() const { return m_state->challengeFailed(); }
QString RegisterScreenController::challengeFailureText() const { return m_state->challengeFailureText(); }
bool RegisterScreenController::inviteRequired() const { return m_state->inviteRequired(); }
bool RegisterScreenController::canRegister() const { return m_state->canRegister(); }

void RegisterScreenController::start() {
  if (m_started) return;
  QTimer::singleShot(0, this, [this] {
    m_started = true;
    emit changed();
    backend::startDetached(m_state->start());
  });
}

void RegisterScreenController::loadChallenge() { backend::startDetached(m_state->loadChallenge()); }

bool RegisterScreenController::validate() {
  m_validated = true;
  emit fieldsChanged();
  return userNameError().isEmpty() && inviteCodeError().isEmpty() && passwordError().isEmpty() &&
         confirmationError().isEmpty();
}

void RegisterScreenController::submit() {
  if (!validate() || !canRegister()) return;
  const accounts::RegisterScreenState::Form form{m_userName, m_password, m_inviteCode, m_honeypot};
  const QPointer<RegisterScreenController> self(this);
  backend::startDetached([](accounts::RegisterScreenState* state, accounts::RegisterScreenState::Form typed,
                            QPointer<RegisterScreenController> screen) -> QCoro::Task<void> {
    const std::optional<accounts::RegistrationResult> result = co_await state->registerAccount(std::move(typed));
    if (!result || !screen) co_return;
    screen->m_recoveryScreen =
        new RecoveryCodeScreenController(result->recoveryCode, result->jwt, result->userName,
                                         result->serverRecoveryCode, SignUpServices::current().completion, screen);
    emit screen->changed();
  }(m_state.get(), form, self));
}

void RegisterScreenController::togglePasswordHidden() {
  m_passwordHidden = !m_passwordHidden;
  emit changed();
}

void RegisterScreenController::toggleConfirmationHidden() {
  m_confirmationHidden = !m_confirmationHidden;
  emit changed();
}

}  // namespace diz::signup

#include "moc_register_screen_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
