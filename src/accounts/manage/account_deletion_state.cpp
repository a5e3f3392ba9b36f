/*
 * Runs the deletion of an account from the screen's inputs to the final route change. Both public
 * ways to delete check their condition and then share run, which asks for confirmation, obtains a
 * proof, deletes at the server and only then cleans up. The busy flag admits one deletion at a
 * time, and changed tells listeners to read the state again. After each suspension the lifetime
 * guard is consulted before members are touched, because the object may be gone by then.
 */
#include "accounts/manage/account_deletion_state.h"

#include "accounts/signin/sign_in_errors.h"
#include "backend/base/user_message_error.h"
#include "log/debug_log.h"

namespace diz::accounts {

AccountDeletionState::AccountDeletionState(AccountManagementApi api, AccountDeletionParts parts, ScreenHooks hooks,
                                           QObject* parent)
    : QObject(parent), m_api(std::move(api)), m_parts(std::move(parts)), m_hooks(std::move(hooks)) {}

void AccountDeletionState::setConfirmed(bool confirmed) {
  m_confirmed = confirmed;
  emit changed();
}

void AccountDeletionState::setPassword(const QString& password) {
  m_password = password;
  emit changed();
}

QString AccountDeletionState::warningText() {
  return QString::fromUtf8(
      "Alle Daten werden unwiderruflich gelöscht. Diese Aktion kann nicht rückgängig gemacht werden.");
}

// With no handle, "@user:host" has its colon at 5 and gives "@user"; ":host" has it at 0 and stays
// whole, since cutting there would leave nothing.
QString shortUserTag(const std::optional<QString>& userId, const std::optional<QString>& handle) {
  if (handle && !handle->isEmpty()) return QString::fromUtf8("@") + *handle;
  if (!userId || userId->isEmpty()) return {};
  const qsizetype colon = userId->indexOf(QLatin1Char(':'));
  return colon <= 0 ? *userId : userId->left(colon);
}

QString AccountDeletionState::mismatchText() {
  return QString::fromUtf8(
      "Das gewählte Konto gehört nicht zu dieser Anmeldung. Bitte melde dich mit dem Konto an, mit dem du registriert "
      "bist.");
}

QCoro::Task<void> AccountDeletionState::loadLinkedProviders() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<QString> token = m_hooks.token();
  if (!token || token->isEmpty()) co_return;
  // A copy in the coroutine's frame outlives this object if the screen closes during the request.
  const AccountManagementApi api = m_api;
  std::optional<LinkedLogins> logins;
  try {
    logins = co_await api.fetchLinkedLogins(*token);
  } catch (...) {
    // Without the list the password way stays.
  }
  // A failed request leaves the former provider list untouched and emits nothing.
  if (!guard.alive() || !logins) co_return;
  m_linkedProviders = logins->providers;
  emit changed();
}

QCoro::Task<void> AccountDeletionState::deleteWithPassword() {
  if (!canDeleteWithPassword()) co_return;
  co_await run(std::nullopt);
}

QCoro::Task<void> AccountDeletionState::deleteWithProvider(QString provider) {
  if (!canDeleteWithProvider()) co_return;
  co_await run(provider);
}

QCoro::Task<void> AccountDeletionState::run(std::optional<QString> provider) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Everything needed after a suspension is copied up front, so the deletion can run to its end
  // even if the screen is destroyed meanwhile.
  const ScreenHooks hooks = m_hooks;
  const AccountManagementApi api = m_api;
  const AccountDeletionParts parts = m_parts;
  // Taken before the question opens: later edits of the field do not change which password is
  // sent.
  const QString password = m_password;
  const QString tag = parts.ownUserTag ? parts.ownUserTag() : QString();
  ConfirmRequest request{QString::fromUtf8("Account löschen"),
                         warningText(),
                         QString::fromUtf8("Abbrechen"),
                         QString::fromUtf8("Löschen"),
                         QString::fromUtf8("Konto ") + tag + QString::fromUtf8(" unwiderruflich löschen?"),
                         true};
  const bool yes = co_await hooks.ask(std::move(request));
  // The busy flag is not set while the question is open, so a second run may have been confirmed
  // first; the later one stops here.
  if (!yes || !guard.alive() || m_busy) co_return;
  m_busy = true;
  emit changed();
  std::exception_ptr failure;
  try {
    // Fetched inside the try so that a failure here is shown like any other and the busy flag is
    // cleared again.
    const QString token = requireAccessToken(hooks.token());
    QString proof;
    if (provider) {
      if (!parts.reauthWithProvider) throw backend::UserMessageError(QString::fromUtf8("Anmeldung nicht verfügbar"));
      // Any provider but Apple takes the Google way.
      const QString way = *provider == QLatin1String("apple") ? *provider : QString::fromUtf8("google");
      proof = co_await parts.reauthWithProvider(way, token);
    } else {
      proof = co_await api.reauthWithPassword(token, password);
    }
    co_await api.deleteAccount(token, proof);
    // Only a deleted account loses its other data: a refused deletion keeps everything.
    try {
      // A failure here is only recorded: the account is already deleted at the server, and the
      // local clean-up below still has to run.
      if (parts.deleteTimeTrackingData) co_await parts.deleteTimeTrackingData();
    } catch (...) {
      hooks.debugLog().recordFallback(QString::fromUtf8("zeit:kontoloeschung"), failureText(std::current_exception()));
    }
    if (parts.finishAccountDeletion) co_await parts.finishAccountDeletion();
  } catch (...) {
    failure = std::current_exception();
  }
  // Past this point members and the screen are used; if the object is gone, the result is dropped
  // silently.
  if (!guard.alive()) co_return;
  if (!failure) {
    hooks.showSnackBar(QString::fromUtf8("Account wurde gelöscht"));
    if (hooks.replaceRoute) hooks.replaceRoute(QString::fromUtf8("/login"));
  } else if (provider && failureText(failure).contains(QLatin1String("mismatch"))) {
    // The marker counts only for the provider way, where another external account can be chosen; a
    // password failure gets its ordinary text.
    hooks.showSnackBar(mismatchText());
  } else {
    hooks.showSnackBar(hooks.textOf(failure));
  }
  m_busy = false;
  emit changed();
}

}  // namespace diz::accounts

#include "moc_account_deletion_state.cpp"  // NOLINT(bugprone-suspicious-include): moc output
