/*
 * Gives a fresh login to the native core and starts the mirror's loop on the opened store.
 * handOverSession clears a different previous account, lets attemptTwice open the store and then
 * starts the loop; handOverWithRetry offers the two attempts alone. The migration mark in the
 * secure store links the attempts: openNativeSession writes it after a successful opening, and
 * attemptTwice reads it after a failure to decide whether the files on disk are worth keeping.
 */
#include "accounts/session/session_hand_over.h"

#include "accounts/signin/sign_in_errors.h"
#include "backend/mirror/mirror_service.h"
#include "backend/session/login_store_opening.h"
#include "backend/storage/secure_store.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

#include <QDir>
#include <QFileInfo>

namespace diz::accounts {

SessionHandOver::SessionHandOver(Parts parts) : m_parts(std::move(parts)) {}

log::DebugLog& SessionHandOver::debugLog() const { return m_parts.log ? *m_parts.log : log::DebugLog::instance(); }

QCoro::Task<std::pair<bridge::DizSpiegel, QString>> SessionHandOver::openNativeSession(LoginSession session) {
  // A copy in the coroutine frame, so the steps after each suspension do not read m_parts from an
  // object that may be gone.
  const Parts parts = m_parts;
  log::DebugLog& debug = debugLog();
  const QString key = co_await parts.storeKey();
  const QString clientId = parts.clientId ? parts.clientId() : QString();
  const QString receipt = parts.clientReceipt ? parts.clientReceipt() : QString();
  // Named first: g++ 12 may lose a temporary of a co_await expression.
  backend::LoginStoreOpening opening{parts.homeServer,       clientId,         receipt,
                                     parts.rootCertificates, parts.storePath,  key,
                                     session.userId,         session.deviceId, session.accessToken};
  const backend::OpenedLoginStore opened = co_await backend::openStoreAfterLogin(std::move(opening));
  // The session is written before the mark: if this write fails, the mark is not set by this run,
  // and it never announces a completed migration without a stored session.
  co_await parts.secureStore->write(backend::MirrorService::kDeviceSessionKey, opened.deviceSession);
  const QString complete = QStringLiteral("1");
  co_await parts.secureStore->write(backend::MirrorService::kMigrationCompleteKey, complete);
  debug.note(QStringLiteral("Anmeldung: Sitzung an den nativen Kern übergeben"));
  co_return std::make_pair(opened.handle, opened.deviceSession);
}

// Drops the device session from the pair and answers only the handle; none means both attempts
// failed.
QCoro::Task<std::optional<bridge::DizSpiegel>> SessionHandOver::handOverWithRetry(LoginSession session) {
  const std::optional<std::pair<bridge::DizSpiegel, QString>> opened = co_await attemptTwice(session);
  if (!opened) co_return std::nullopt;
  co_return opened->first;
}

QCoro::Task<std::optional<std::pair<bridge::DizSpiegel, QString>>> SessionHandOver::attemptTwice(LoginSession session) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const Parts parts = m_parts;
  log::DebugLog& debug = debugLog();
  std::exception_ptr first;
  try {
    co_return co_await openNativeSession(session);
  } catch (...) {
    // The handler only keeps the error, because the store read and the second attempt must be
    // awaited outside it.
    first = std::current_exception();
  }
  guard.check();
  debug.recordFallback(QStringLiteral("anmeldung:sitzungAnnehmen"),
                       QStringLiteral("erster Versuch: ") + failureText(first));
  // With no directory on disk there is nothing to clear, and the second attempt follows directly.
  if (QFileInfo::exists(parts.storePath)) {
    std::optional<QString> complete;
    try {
      complete = co_await parts.secureStore->read(backend::MirrorService::kMigrationCompleteKey);
    } catch (...) {
      // Unreadable: treated as not complete, which only drops a half-built store.
    }
    guard.check();
    // Only the exact value openNativeSession writes counts; a missing mark leads to deletion.
    if (complete == QStringLiteral("1")) {
      // A store that once worked is kept aside, never thrown away.
      const QString aside = parts.storePath + kSetAsideSuffix;
      // QDir::rename does not replace an existing target, so an older copy has to go first.
      // "store" becomes "store.beiseite", and at most one such copy exists at a time.
      QDir(aside).removeRecursively();
      QDir().rename(parts.storePath, aside);
      debug.note(QStringLiteral("Anmeldung: Speicher NICHT gelöscht, beiseitegelegt nach ") +
                 QFileInfo(aside).fileName());
    } else {
      QDir(parts.storePath).removeRecursively();
      debug.note(QStringLiteral("Anmeldung: halber Speicher verworfen (Umzug war offen)"));
    }
  }
  guard.check();
  try {
    // `session` is passed by value, so the first attempt left it intact and this one starts from
    // the same login.
    co_return co_await openNativeSession(session);
  } catch (...) {
    const QString text = failureText(std::current_exception());
    debug.recordFallback(QStringLiteral("anmeldung:sitzungAnnehmen"), QStringLiteral("auch der zweite: ") + text);
    log::devLog(QStringLiteral("Anmeldung"),
                QStringLiteral("Sitzung konnte nicht an den nativen Kern übergeben werden: ") + text);
  }
  // The second error goes to the logs only; handOverSession turns the empty answer into its
  // StateError.
  co_return std::nullopt;
}

QCoro::Task<void> SessionHandOver::handOverSession(LoginSession session) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const Parts parts = m_parts;
  log::DebugLog& debug = debugLog();
  const std::optional<QString> current = parts.currentUserId ? parts.currentUserId() : std::nullopt;
  // A first sign-in and a renewed one by the same user keep the local state; only a switch, such
  // as from "@a:host" to "@b:host", clears it.
  if (current && !current->isEmpty() && *current != session.userId) {
    debug.note(QStringLiteral("Kontowechsel: alten Stand geräumt"));
    // Leftovers of the old account are logged and do not block the new sign-in.
    try {
      if (parts.clearPreviousAccount) co_await parts.clearPreviousAccount();
    } catch (...) {
      log::devLog(QStringLiteral("Anmeldung"),
                  QStringLiteral("Alter Stand nicht ganz geräumt: ") + failureText(std::current_exception()));
    }
  }
  guard.check();
  const std::optional<std::pair<bridge::DizSpiegel, QString>> opened = co_await attemptTwice(session);
  if (!opened) {
    debug.note(QStringLiteral("Anmeldung: Übergabe an den nativen Kern gescheitert — keine Sitzung"));
    throw StateError(QStringLiteral("Die Sitzung konnte nicht übernommen werden."));
  }
  // Reached only with an opened store, so a failed hand-over leaves the previous session's mark
  // untouched.
  if (parts.clearSignedOutMark) parts.clearSignedOutMark();
  if (parts.startSyncLoop) co_await parts.startSyncLoop(opened->first, opened->second);
}

}  // namespace diz::accounts
