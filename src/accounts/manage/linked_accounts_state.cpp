/*
 * Loads which external sign-ins an account has and lets the user add or remove one. Linking and
 * unlinking share the busy flag, so only one change runs at a time, and each success reloads the
 * list from the server instead of editing it locally. Flows, hooks and the API object are copied
 * into the coroutines, and the lifetime guard is consulted before members are used after a
 * suspension.
 */
#include "accounts/manage/linked_accounts_state.h"

#include "accounts/server/api_request_error.h"
#include "accounts/signin/sign_in_errors.h"
#include "backend/base/user_message_error.h"
#include "log/debug_log.h"

namespace diz::accounts {

namespace {

QCoro::Task<bool> askFlag(const std::function<QCoro::Task<bool>()>& flag) {
  if (!flag) co_return false;
  // The copy lives in this coroutine's frame, so the function and its captures stay valid while
  // its task is suspended, even if the caller's object goes away.
  const auto copy = flag;
  co_return co_await copy();
}

}  // namespace

LinkedAccountsState::LinkedAccountsState(AccountManagementApi api, Flows flows, ScreenHooks hooks, QObject* parent)
    : QObject(parent), m_api(std::move(api)), m_flows(std::move(flows)), m_hooks(std::move(hooks)) {}

// Both availability flags start false, so the result is empty until a load succeeds. With both
// offered and "google" already linked, it is just "apple".
QStringList LinkedAccountsState::linkableProviders() const {
  QStringList result;
  if (m_googleAvailable && !m_providers.contains(QLatin1String("google"))) result.append(QString::fromUtf8("google"));
  if (m_appleWebAvailable && !m_providers.contains(QLatin1String("apple"))) result.append(QString::fromUtf8("apple"));
  return result;
}

QString LinkedAccountsState::conflictText() {
  return QString::fromUtf8(
      "Dieses Konto ist bereits mit einem anderen Nutzer verknüpft und kann nicht hinzugefügt werden.");
}

QString LinkedAccountsState::linkFailedText() {
  return QString::fromUtf8("Verknüpfung fehlgeschlagen. Bitte erneut versuchen.");
}

// Does not test the busy flag, because link and unlink call it while they hold that flag.
QCoro::Task<void> LinkedAccountsState::load() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_loading = true;
  m_errorText.reset();
  emit changed();
  const ScreenHooks hooks = m_hooks;
  const Flows flows = m_flows;
  const AccountManagementApi api = m_api;
  try {
    const QString token = requireAccessToken(hooks.token());
    const LinkedLogins logins = co_await api.fetchLinkedLogins(token);
    const bool google = co_await askFlag(flows.googleAvailable);
    const bool apple = co_await askFlag(flows.appleWebAvailable);
    if (!guard.alive()) co_return;
    // All answers are collected first and stored together, so a failure in any of the three
    // requests leaves the former state whole.
    m_providers = logins.providers;
    m_hasPasskey = logins.hasPasskey;
    m_googleAvailable = google;
    m_appleWebAvailable = apple;
    m_loading = false;
    emit changed();
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    // Recorded before the lifetime check, through the copied hooks, so the failure is logged even
    // when the screen has closed.
    hooks.debugLog().recordFallback(QString::fromUtf8("verknuepfte-konten:laden"), failureText(error));
    if (!guard.alive()) co_return;
    m_errorText = hooks.textOf(error);
    m_loading = false;
    emit changed();
  }
}

QCoro::Task<void> LinkedAccountsState::link(QString provider) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (m_busy) co_return;
  m_busy = true;
  emit changed();
  const ScreenHooks hooks = m_hooks;
  const Flows flows = m_flows;
  std::exception_ptr failure;
  try {
    const QString token = requireAccessToken(hooks.token());
    if (provider == QLatin1String("apple")) {
      if (!flows.linkWithApple) throw backend::UserMessageError(linkFailedText());
      // Only the server's "linked" is a link; the flow may end on any other status.
      const QString status = co_await flows.linkWithApple(token);
      // This text is a marker, not a message for the user: the handling below looks for it and
      // shows conflictText instead.
      if (status == QLatin1String("conflict")) throw backend::UserMessageError(QString::fromUtf8("conflict"));
      if (status != QLatin1String("linked"))
        throw backend::UserMessageError(QString::fromUtf8("Verknüpfung fehlgeschlagen (") + status +
                                        QString::fromUtf8(")"));
    } else {
      // Any provider other than "apple" takes this way.
      if (!flows.linkWithGoogle) throw backend::UserMessageError(linkFailedText());
      co_await flows.linkWithGoogle(token);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;
  if (!failure) {
    hooks.showSnackBar(QString::fromUtf8("Konto verknüpft."));
    // The busy flag stays set during the reload, so no further change starts from the outdated
    // list. A failed request inside load becomes its error text and does not escape, so the flag
    // is still cleared below.
    co_await load();
    if (!guard.alive()) co_return;
  } else {
    // A refusal worded by the server goes first; only without one is the failure sorted into
    // conflict or general failure.
    const std::optional<QString> refusal = serverRefusalText(failure);
    if (refusal) {
      hooks.showSnackBar(*refusal);
    } else {
      hooks.showSnackBar(failureText(failure).contains(QLatin1String("conflict")) ? conflictText() : linkFailedText());
    }
  }
  m_busy = false;
  emit changed();
}

QCoro::Task<void> LinkedAccountsState::unlink(QString provider) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (m_busy) co_return;
  const ScreenHooks hooks = m_hooks;
  const QString label = providerLabel(provider);
  ConfirmRequest request{
      label + QString::fromUtf8(" entfernen"),
      QString::fromUtf8("Verknüpfung mit ") + label +
          QString::fromUtf8(" entfernen? Du meldest dich weiterhin mit deinem Passkey an und kannst ") + label +
          QString::fromUtf8(" später wieder verknüpfen."),
      QString::fromUtf8("Abbrechen"),
      QString::fromUtf8("Entfernen"),
      QString(),
      true};
  const bool yes = co_await hooks.ask(std::move(request));
  // Has to come before m_busy is read, since the object may have been destroyed while the question
  // was open.
  guard.check();
  // Tested a second time because another link or unlink may have started during the question.
  if (!yes || m_busy) co_return;
  m_busy = true;
  emit changed();
  const AccountManagementApi api = m_api;
  std::exception_ptr failure;
  try {
    const QString token = requireAccessToken(hooks.token());
    co_await api.unlinkProvider(token, provider);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;
  if (!failure) {
    hooks.showSnackBar(QString::fromUtf8("Verknüpfung entfernt."));
    // As after linking, the list is refreshed before the busy flag is released.
    co_await load();
    if (!guard.alive()) co_return;
  } else {
    // No token or no connection: nothing to tell beyond the buttons coming back.
    if (const std::optional<QString> refusal = serverRefusalText(failure)) hooks.showSnackBar(*refusal);
  }
  m_busy = false;
  emit changed();
}

}  // namespace diz::accounts

#include "moc_linked_accounts_state.cpp"  // NOLINT(bugprone-suspicious-include): moc output
