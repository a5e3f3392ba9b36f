#include "accounts/signin/sign_in_controller.h"

#include "accounts/signin/sign_in_errors.h"
#include "log/debug_log.h"

namespace diz::accounts {

SignInController::SignInController(std::shared_ptr<MatrixLogin> login, Hooks hooks, log::DebugLog* log, QObject* parent)
    : QObject(parent), m_login(std::move(login)), m_hooks(std::move(hooks)), m_log(log) {}

void SignInController::clearSignInState() {
  m_errorText.reset();
  m_totpRequired = false;
  m_pendingUserName.reset();
  m_pendingPassword.reset();
  emit changed();
}

QCoro::Task<SignInController::Outcome> SignInController::passwordLogin(QString userName, QString password,
                                                                       std::optional<QString> code) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::shared_ptr<MatrixLogin> login = m_login;
  const auto handOver = m_hooks.handOverSession;
  try {
    const LoginSession session = co_await login->loginWithPassword(userName, password, code);
    if (handOver) co_await handOver(session);
    co_return Outcome{true, false, std::nullopt};
  } catch (const TotpRequiredError&) {
    co_return Outcome{false, true, std::nullopt};
  } catch (const TotpInvalidError&) {
    co_return Outcome{false, false, kInvalidCodeText};
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    co_return Outcome{false, false, signInErrorText(std::current_exception())};
  }
}

QCoro::Task<bool> SignInController::signInWithPassword(QString userName, QString password) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_busy = true;
  m_errorText.reset();
  m_totpRequired = false;
  emit changed();
  const Outcome outcome = co_await passwordLogin(userName, password, std::nullopt);
  guard.check();
  m_busy = false;
  if (outcome.ok) co_return co_await completeSignIn();
  if (outcome.totpRequired) {
    m_totpRequired = true;
    m_pendingUserName = userName;
    m_pendingPassword = password;
  } else {
    m_errorText = outcome.errorText;
  }
  emit changed();
  co_return false;
}

QCoro::Task<bool> SignInController::submitTotpCode(QString code) {
  if (!m_pendingUserName || !m_pendingPassword) co_return false;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_busy = true;
  m_errorText.reset();
  emit changed();
  const Outcome outcome = co_await passwordLogin(*m_pendingUserName, *m_pendingPassword, code);
  guard.check();
  m_busy = false;
  if (outcome.ok) {
    m_totpRequired = false;
    m_pendingUserName.reset();
    m_pendingPassword.reset();
    co_return co_await completeSignIn();
  }
  m_errorText = outcome.errorText;
  emit changed();
  co_return false;
}

QCoro::Task<bool> SignInController::signInWithJwt(QString token) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_busy = true;
  m_errorText.reset();
  m_totpRequired = false;
  emit changed();
  const std::shared_ptr<MatrixLogin> login = m_login;
  const auto handOver = m_hooks.handOverSession;
  std::exception_ptr failure;
  try {
    const LoginSession session = co_await login->loginWithJwt(token);
    if (handOver) co_await handOver(session);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  m_busy = false;
  if (failure) {
    (m_log ? *m_log : log::DebugLog::instance()).recordFallback(QStringLiteral("anmeldung:jwt"), failureText(failure));
    try {
      std::rethrow_exception(failure);
    } catch (const AuthError& refused) {
      m_errorText = QStringLiteral("Fehler (") + refused.detailText() + QLatin1Char(')');
    } catch (...) {
      m_errorText = m_hooks.userErrorText ? m_hooks.userErrorText(failure) : failureText(failure);
    }
    emit changed();
    co_return false;
  }
  co_return co_await completeSignIn();
}

QCoro::Task<bool> SignInController::completeSignIn() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Copied: the slots are called across waits.
  const Hooks hooks = m_hooks;
  if (hooks.startAfterSignIn) hooks.startAfterSignIn();
  if (hooks.reloadPrivacySettings) hooks.reloadPrivacySettings();
  if (hooks.awaitFirstSyncIfNeeded) {
    m_loadingChats = true;
    emit changed();
    std::exception_ptr failure;
    try {
      co_await hooks.awaitFirstSyncIfNeeded();
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      failure = std::current_exception();
    }
    guard.check();
    m_loadingChats = false;
    emit changed();
    if (failure) std::rethrow_exception(failure);
  }
  guard.check();
  bool within = true;
  if (hooks.withinDeviceLimit) within = co_await hooks.withinDeviceLimit();
  guard.check();
  if (!within) {
    m_deviceNeedsConfirmation = true;
    m_errorText.reset();
    emit changed();
    co_return false;
  }
  // A failure to record the device reaches the caller; busy is already off.
  if (hooks.recordThisDevice) co_await hooks.recordThisDevice();
  guard.check();
  m_deviceNeedsConfirmation = false;
  emit changed();
  co_return true;
}

QCoro::Task<void> SignInController::signOut() {
  if (m_signingOut) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_signingOut = true;
  m_busy = true;
  emit changed();
  const auto signOutHook = m_hooks.signOut;
  std::exception_ptr failure;
  try {
    if (signOutHook) co_await signOutHook();
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  m_signingOut = false;
  m_busy = false;
  emit changed();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace diz::accounts

#include "moc_sign_in_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
