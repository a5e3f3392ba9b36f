#include "accounts/passkeys/passkeys_state.h"

#include "accounts/server/api_request_error.h"
#include "accounts/signin/sign_in_errors.h"
#include "backend/base/json.h"
#include "backend/base/user_message_error.h"

namespace diz::accounts {

PasskeysState::PasskeysState(AccountManagementApi api, Ceremony ceremony, ScreenHooks hooks, QObject* parent)
    : QObject(parent), m_api(std::move(api)), m_ceremony(std::move(ceremony)), m_hooks(std::move(hooks)) {}

QString PasskeysState::existingPasskeyHint() {
  return QString::fromUtf8(
      "Möglicherweise existiert auf diesem Gerät bereits ein Passkey. Entferne ihn oben aus der Liste und lege ihn "
      "dann neu an.");
}

QCoro::Task<void> PasskeysState::loadPasskeys() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_loadingList = true;
  emit changed();
  const ScreenHooks hooks = m_hooks;
  const AccountManagementApi api = m_api;
  std::optional<QList<PasskeyEntry>> list;
  try {
    const QString token = requireAccessToken(hooks.token());
    list = co_await api.listPasskeys(token);
  } catch (...) {
    // A list that cannot be loaded keeps the one shown.
  }
  if (!guard.alive()) co_return;
  if (list) m_passkeys = *list;
  m_loadingList = false;
  emit changed();
}

QCoro::Task<void> PasskeysState::addPasskey() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (m_busy) co_return;
  m_busy = true;
  m_errorText.reset();
  emit changed();
  const ScreenHooks hooks = m_hooks;
  const AccountManagementApi api = m_api;
  const Ceremony ceremony = m_ceremony;
  std::exception_ptr failure;
  try {
    const QString token = requireAccessToken(hooks.token());
    const PasskeyRegistration registration = co_await api.passkeyRegisterBegin(token);
    if (!ceremony.createCredential)
      throw backend::UserMessageError(QString::fromUtf8("Passkeys werden hier nicht unterstützt"));
    const Json credential = co_await ceremony.createCredential(registration.options);
    co_await api.passkeyRegisterFinish(token, registration.authSession, credential);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;
  if (!failure) {
    hooks.showSnackBar(QString::fromUtf8("Passkey angelegt."));
    co_await loadPasskeys();
    if (!guard.alive()) co_return;
  } else {
    m_errorText = serverRefusalText(failure);
    if (!m_errorText) {
      QString text = ceremony.passkeyErrorText ? ceremony.passkeyErrorText(failure) : failureText(failure);
      if (!m_passkeys.isEmpty()) text += QString::fromUtf8("\n\n") + existingPasskeyHint();
      m_errorText = text;
    }
  }
  m_busy = false;
  emit changed();
}

QCoro::Task<void> PasskeysState::removePasskey(QString credentialId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (m_busy) co_return;
  const ScreenHooks hooks = m_hooks;
  ConfirmRequest request{QString::fromUtf8("Passkey entfernen"),
                         QString::fromUtf8("Diesen Passkey entfernen? Du kannst dich weiterhin mit Passwort bzw. "
                                           "Google/Apple anmelden und danach einen neuen Passkey anlegen."),
                         QString::fromUtf8("Abbrechen"),
                         QString::fromUtf8("Entfernen"),
                         QString(),
                         true};
  const bool yes = co_await hooks.ask(std::move(request));
  guard.check();
  if (!yes || m_busy) co_return;
  m_busy = true;
  emit changed();
  const AccountManagementApi api = m_api;
  std::exception_ptr failure;
  try {
    const QString token = requireAccessToken(hooks.token());
    co_await api.deletePasskey(token, credentialId);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;
  m_busy = false;
  emit changed();
  if (!failure) {
    m_errorText.reset();
    co_await loadPasskeys();
    co_return;
  }
  const std::optional<QString> refusal = serverRefusalText(failure);
  if (!refusal) std::rethrow_exception(failure);
  hooks.showSnackBar(*refusal);
}

}  // namespace diz::accounts

#include "moc_passkeys_state.cpp"  // NOLINT(bugprone-suspicious-include): moc output
