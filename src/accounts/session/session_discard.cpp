/*
 * Clears the local session along two paths that meet in forgetDeviceSession. discardNativeStore
 * deletes the store directory first and the secure keys after it, so a directory that will not go
 * leaves those keys as they were. dropRejectedSession touches no store files: it has the server
 * judge the mirror's token and, on a rejection, works through several teardown blocks before it
 * notifies. A failure in one block is logged and the next block still runs.
 */
#include "accounts/session/session_discard.h"

#include "accounts/session/session_end.h"
#include "accounts/signin/sign_in_errors.h"
#include "backend/base/user_message_error.h"
#include "backend/mirror/mirror_service.h"
#include "backend/storage/secure_store.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

#include <QDir>
#include <QFileInfo>

namespace diz::accounts {

namespace {

// Deletes the directory when it is there; a directory that stays is a failure.
void removeDirectory(const QString& path) {
  // A missing path counts as success, so the function can run again after an earlier deletion.
  if (!QFileInfo::exists(path)) return;
  if (!QDir(path).removeRecursively())
    throw backend::UserMessageError(QString::fromUtf8("%1 ließ sich nicht löschen").arg(path));
}

}  // namespace

QCoro::Task<void> forgetDeviceSession(backend::MirrorService& mirror, backend::SecureStore& secureStore) {
  mirror.releaseMigrationWaiters();
  mirror.setNativeSessionActive(false);
  mirror.setSession(std::nullopt, std::nullopt, std::nullopt);
  // The mirror's in-memory session is cleared before this first suspension, so it is already gone
  // if removing the key fails.
  co_await secureStore.remove(backend::MirrorService::kDeviceSessionKey);
}

QCoro::Task<void> discardNativeStore(backend::MirrorService& mirror, backend::SecureStore& secureStore,
                                     log::DebugLog* log) {
  log::DebugLog& debugLog = log ? *log : log::DebugLog::instance();
  const QString storePath = mirror.nativeStorePath();
  std::exception_ptr failure;
  try {
    removeDirectory(storePath);
    // The main store is gone by now, so a set-aside copy that cannot be deleted is only noted and
    // the keys below are still removed. For a store at "data/store" the copy is
    // "data/store.beiseite", the name SessionHandOver gives it.
    try {
      const QString setAside = storePath + QString::fromUtf8(".beiseite");
      if (QFileInfo::exists(setAside)) {
        removeDirectory(setAside);
        debugLog.note(QString::fromUtf8("Beiseitegelegter Speicher gelöscht"));
      }
    } catch (const std::exception&) {
      const QString text = failureText(std::current_exception());
      debugLog.note(QString::fromUtf8("Beiseitegelegter Speicher NICHT gelöscht: ") + text);
      log::devLog(QString::fromUtf8("Spiegel"), QString::fromUtf8(".beiseite nicht gelöscht: ") + text);
    }
    co_await forgetDeviceSession(mirror, secureStore);
    // SessionHandOver::attemptTwice reads this mark to choose between keeping a store and deleting
    // it, so it must not outlive the store it describes.
    co_await secureStore.remove(backend::MirrorService::kMigrationCompleteKey);
    try {
      co_await secureStore.remove(backend::MirrorService::kMigratedSessionsKey);
    } catch (...) {
      // Only this removal is skipped.
    }
    debugLog.note(QString::fromUtf8("Nativer Speicher verworfen — Umzug kann erneut laufen"));
    log::devLog(QString::fromUtf8("Spiegel"), QString::fromUtf8("Speicher verworfen, Umzug steht wieder offen"));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure)
    log::devLog(QString::fromUtf8("Spiegel"), QString::fromUtf8("Aufräumen fehlgeschlagen: ") + failureText(failure));
}

QCoro::Task<bool> dropRejectedSession(backend::MirrorService& mirror, backend::SecureStore& secureStore,
                                      RejectedSessionParts parts, log::DebugLog* log) {
  log::DebugLog& debugLog = log ? *log : log::DebugLog::instance();
  co_await mirror.waitReady(kRejectedSessionReadyWait);
  const std::optional<QString> token = mirror.accessToken();
  if (!mirror.userId() || !token || token->isEmpty()) co_return false;
  const DizTokenCheck check = co_await checkAccessToken(parts.server, *token, &debugLog);
  // `unknown` ends here too: a timeout or an HTTP 500 keeps the user signed in.
  if (check != DizTokenCheck::rejected) co_return false;
  // A sign-in while the server answered brought a session of its own: only the rejected one goes.
  const auto signedInAgain = [&mirror, &debugLog, &token] {
    // `token` is the copy taken before the request, so a different token in the mirror means the
    // answer concerned another session.
    if (mirror.accessToken() == token) return false;
    debugLog.note(QString::fromUtf8("Sitzung: abgelehnt, aber inzwischen neu angemeldet — neue Sitzung bleibt"));
    return true;
  };
  if (signedInAgain()) co_return false;
  debugLog.note(QString::fromUtf8("Sitzung: vom Server abgelehnt — Zugang verworfen"));
  try {
    if (parts.unregisterRinging) co_await parts.unregisterRinging();
  } catch (...) {
    debugLog.recordFallback(QString::fromUtf8("sitzung:klingeldienst-abmelden"), failureText(std::current_exception()));
  }
  // Asked a second time because unregistering ringing suspends, and a sign-in can complete during
  // that wait as well.
  if (signedInAgain()) co_return false;
  try {
    if (parts.stopMirror) co_await parts.stopMirror();
    co_await forgetDeviceSession(mirror, secureStore);
  } catch (...) {
    log::devLog(QString::fromUtf8("Sitzung verwerfen"), failureText(std::current_exception()));
  }
  // A block of its own, so the account state is cleared even when stopping the mirror failed.
  try {
    if (parts.clearAccountState) co_await parts.clearAccountState();
  } catch (...) {
    log::devLog(QString::fromUtf8("Sitzung verwerfen"),
                QString::fromUtf8("Speicher räumen: ") + failureText(std::current_exception()));
  }
  // Listeners hear of it last, after each teardown block has been tried.
  if (parts.notify) parts.notify();
  co_return true;
}

}  // namespace diz::accounts
