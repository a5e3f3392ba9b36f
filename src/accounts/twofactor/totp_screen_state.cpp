/*
 * Drives the second-factor screen by running requests as coroutines and reporting each step
 * through one signal, changed(). A run reads the status, may fetch a secret and its URI, then
 * confirms a typed code; switching on and off share confirmCode. The state can be destroyed while
 * a request is pending, so every coroutine takes a lifetime guard first and touches members after
 * the await only if it is still alive.
 */
#include "accounts/twofactor/totp_screen_state.h"

namespace diz::accounts {

TotpScreenState::TotpScreenState(ClientSource client, QObject* parent) : QObject(parent), m_client(std::move(client)) {}

void TotpScreenState::setCode(const QString& code) {
  m_code = code;
  emit changed();
}

// m_loading starts out true, so the first load need not set it.
QCoro::Task<void> TotpScreenState::loadStatus() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const ClientSource source = m_client;
  bool enabled = false;
  try {
    const TotpClient client = source();
    enabled = co_await client.fetchStatus();
  } catch (...) {
    // An unreachable server shows the introduction, from which a set-up can start.
  }
  if (!guard.alive()) co_return;
  m_enabled = enabled;
  m_loading = false;
  emit changed();
}

QCoro::Task<void> TotpScreenState::startSetup() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_loading = true;
  m_errorText.reset();
  emit changed();
  const ClientSource source = m_client;
  std::optional<TotpSetup> setup;
  try {
    const TotpClient client = source();
    setup = co_await client.setup();
  } catch (...) {
    setup.reset();
  }
  if (!guard.alive()) co_return;
  if (setup) {
    m_secret = setup->secret;
    m_uri = setup->uri;
  } else {
    m_errorText = genericErrorText();
  }
  m_loading = false;
  emit changed();
}

QCoro::Task<void> TotpScreenState::enable() { co_await confirmCode(true); }

QCoro::Task<void> TotpScreenState::disable() { co_await confirmCode(false); }

void TotpScreenState::askForRemovalCode() {
  m_confirmDisable = true;
  m_errorText.reset();
  m_code.clear();
  emit changed();
}

// The code is trimmed first, so " 123456 " passes with six characters while "12345" ends here
// without a signal or an error text. m_busy turns away a second call while one is waiting.
QCoro::Task<void> TotpScreenState::confirmCode(bool enabling) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QString code = m_code.trimmed();
  if (code.size() != 6 || m_busy) co_return;
  m_busy = true;
  m_errorText.reset();
  emit changed();
  const ClientSource source = m_client;
  std::optional<QString> failure;
  try {
    const TotpClient client = source();
    if (enabling) {
      co_await client.enable(code);
    } else {
      co_await client.disable(code);
    }
  } catch (const InvalidTotpCode&) {
    failure = invalidCodeText();
  } catch (...) {
    failure = genericErrorText();
  }
  if (!guard.alive()) co_return;
  m_busy = false;
  // A failure leaves m_enabled and the typed code as they were; success clears the code, and
  // switching on also drops the secret and URI.
  if (failure) {
    m_errorText = failure;
  } else {
    m_enabled = enabling;
    if (enabling) {
      m_secret.reset();
      m_uri.reset();
    } else {
      m_confirmDisable = false;
    }
    m_code.clear();
  }
  emit changed();
}

}  // namespace diz::accounts

#include "moc_totp_screen_state.cpp"  // NOLINT(bugprone-suspicious-include): moc output
