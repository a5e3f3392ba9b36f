/*
 * Runs the encryption tasks of a room and of the key backup through the native bridge. The
 * operations that need a session first wait a limited time for a mirror handle, then make the
 * native call and record in the debug log whether the native way or the fallback was taken. What a
 * missing handle or a failed call means differs: some methods answer an empty result or just
 * return, others throw. The backup methods build on each other: the kit backup asks for the state,
 * then the server, and only then starts a renewal. The service can go during an await, so its
 * lifetime is checked before its members are used again.
 */
#include "backend/services/crypto_service.h"

#include "backend/base/backend_errors.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/time_limited.h"
#include "backend/base/user_message_error.h"
#include "backend/session/native_calls.h"
#include "bridge/operations.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <utility>

namespace diz::backend {

namespace {

// Names under which the debug log records each operation; the failure notes of the key request use
// its name as well.
const QString kRequestKeys = QStringLiteral("krypto:schluesselNachholen");
const QString kPrepareRoom = QStringLiteral("krypto:raumVorbereiten");
const QString kDiscardSession = QStringLiteral("krypto:sitzungVerwerfen");
const QString kBackupState = QStringLiteral("krypto:sicherungsStand");
const QString kKitBackup = QStringLiteral("krypto:kitSicherung");
const QString kSetUpBackup = QStringLiteral("krypto:sicherungEinrichten");

log::DebugLog& debugLog() { return log::DebugLog::instance(); }

// The text doubles as the key by which describeWith() counts equal findings, so two findings fall
// together only when sender, event, session, store state and reason all match.
QString findingText(const bridge::SelfCheckFinding& finding) {
  return (finding.refused ? QStringLiteral("VERWEIGERT") : QStringLiteral("fehlt")) + QStringLiteral(": ") +
         finding.senderId + QStringLiteral(" (") + finding.eventId + QStringLiteral(", Sitzung ") + finding.sessionId +
         QStringLiteral(", ") +
         (finding.sessionInStore ? QStringLiteral("IM SPEICHER") : QStringLiteral("nicht im Speicher")) +
         QStringLiteral(")\n    ") + finding.reason;
}

}  // namespace

// Answers the handle at once when there is one; otherwise waits up to kSessionWait and looks once
// more. Callers must handle nullopt, which comes when no source is set, when there is nothing to
// wait with, or when the wait brought no handle.
QCoro::Task<std::optional<bridge::DizSpiegel>> CryptoService::awaitNativeSession() {
  const LifetimeGuard guard = m_lifetime.guard();
  // Copied into the coroutine, like the wait function below, so that the function objects outlive
  // the service if it goes during the wait.
  const auto handleOf = m_functions.mirrorHandle;
  if (!handleOf) co_return std::nullopt;
  if (std::optional<bridge::DizSpiegel> handle = handleOf()) co_return handle;
  const ReadyWait wait = m_functions.mirrorReadyWithin;
  if (!wait) co_return std::nullopt;
  co_await wait(std::chrono::duration_cast<std::chrono::milliseconds>(kSessionWait));
  guard.check();
  // The wait's end alone proves nothing; this second look decides.
  co_return handleOf();
}

// Asks for the room keys that are missing and answers how many are still missing, were recovered
// and were requested. Without a session it answers the default result; a failed call is reported
// and then thrown on to the caller.
QCoro::Task<MissingKeysResult> CryptoService::requestMissingKeys(QString roomId) {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<bridge::DizSpiegel> handle = co_await awaitNativeSession();
  guard.check();
  if (!handle) {
    debugLog().recordFallback(kRequestKeys);
    co_return MissingKeysResult{};
  }
  std::exception_ptr failure;
  try {
    const bridge::KeyRequestResult answer = co_await bridge::nativeRequestRoomKeys(*handle, roomId);
    guard.check();
    debugLog().recordNative(kRequestKeys);
    if (answer.sessionsRequested > 0) {
      debugLog().note(QStringLiteral("Absender gefragt: ") + QString::number(answer.sessionsRequested) +
                      QStringLiteral(" Sitzung(en)"));
    }
    for (const QString& sender : answer.unreachableSenders) {
      debugLog().note(QStringLiteral("Absender NICHT gefragt: ") + sender);
    }
    // The findings are fetched only when something is still unreadable, to put the reasons into
    // the log.
    if (answer.stillMissing > 0) {
      co_await describeWith(*handle, roomId);
      guard.check();
    }
    // Widened before subtracting, so the difference is taken in signed 64 bits. Seen 5 and still
    // missing 2 gives 3 recovered; seen 2 and missing 3 gives -1, which the max below turns into
    // 0.
    const qint64 recovered = qint64(answer.undecryptableSeen) - qint64(answer.stillMissing);
    co_return MissingKeysResult{int(answer.stillMissing), int(std::max<qint64>(0, recovered)),
                                int(answer.sessionsRequested)};
  } catch (const ObjectGone&) {
    // Must skip the handling below: reportFailure() uses members, and the service may be the
    // object that went.
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  reportFailure(kRequestKeys, failure);
  std::rethrow_exception(failure);
}

void CryptoService::reportFailure(const QString& operation, const std::exception_ptr& error) const {
  // A refusal says nothing about the mirror; anything else may mean it is gone.
  if (!isServerRefusal(error) && m_functions.mirrorExistsCheck) m_functions.mirrorExistsCheck();
  // Recorded as native although it failed, because the call did take the native way; the note
  // after it carries the failure.
  debugLog().recordNative(operation);
  debugLog().note(operation + QStringLiteral(" fehlgeschlagen: ") + errorText(error));
}

// Unlike the operations above, it does not wait for a session: without a handle right now it does
// nothing.
QCoro::Task<void> CryptoService::describeUndecryptable(QString roomId) {
  const std::optional<bridge::DizSpiegel> handle = m_functions.mirrorHandle ? m_functions.mirrorHandle() : std::nullopt;
  if (!handle) co_return;
  co_await describeWith(*handle, std::move(roomId));
}

// Failures end here in the log, so a caller's own result does not depend on the findings being
// readable. No member is used after the await, which is why there is no lifetime guard; code added
// here that touches members needs one.
QCoro::Task<void> CryptoService::describeWith(bridge::DizSpiegel handle, QString roomId) {
  QList<bridge::SelfCheckFinding> findings;
  try {
    findings = co_await bridge::nativeDecryptionFindings(handle, roomId);
  } catch (...) {
    log::devLog(QStringLiteral("Spiegel"),
                QStringLiteral("Befunde nicht lesbar: ") + errorText(std::current_exception()));
    co_return;
  }
  // Equal findings once each, with their count, in the order they first came.
  QList<std::pair<QString, int>> counted;
  for (const bridge::SelfCheckFinding& finding : findings) {
    const QString text = findingText(finding);
    // A linear search keeps the order of first appearance. Findings A, B, A are noted as A with
    // count 2, then B with count 1.
    auto it = std::find_if(counted.begin(), counted.end(), [&text](const auto& entry) { return entry.first == text; });
    if (it == counted.end()) {
      counted.append({text, 1});
    } else {
      ++it->second;
    }
  }
  for (const auto& [text, count] : counted) {
    log::DebugLog::instance().note(QStringLiteral("unlesbar ×") + QString::number(count) + QStringLiteral(" — ") +
                                   text);
  }
}

// A missing session or a failed preparation is only recorded as a fallback; the caller gets no
// exception for it and cannot tell it from success.
QCoro::Task<void> CryptoService::prepareRoom(QString roomId) {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<bridge::DizSpiegel> handle = co_await awaitNativeSession();
  guard.check();
  if (!handle) {
    debugLog().recordFallback(kPrepareRoom);
    co_return;
  }
  std::optional<QString> failure;
  try {
    co_await bridge::nativePrepareRoomEncryption(*handle, roomId);
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  // The catch above takes every exception, ObjectGone included. If the service went, this check
  // throws instead of letting the end be logged as a fallback.
  guard.check();
  if (failure) {
    debugLog().recordFallback(kPrepareRoom, failure);
    co_return;
  }
  debugLog().recordNative(kPrepareRoom);
  co_await describeWith(*handle, std::move(roomId));
}

// A missing session and a failed call both reach the caller as NoSdkPathError; the answer itself
// is what the native call reported.
QCoro::Task<bool> CryptoService::discardRoomSession(QString roomId) {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<bridge::DizSpiegel> handle = co_await awaitNativeSession();
  guard.check();
  if (!handle) {
    debugLog().recordFallback(kDiscardSession);
    throw NoSdkPathError(QStringLiteral("Sitzung erneuern"));
  }
  std::optional<QString> failure;
  bool discarded = false;
  try {
    discarded = co_await bridge::nativeDiscardRoomSession(*handle, roomId);
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  guard.check();
  if (failure) {
    debugLog().recordFallback(kDiscardSession, failure);
    throw NoSdkPathError(QStringLiteral("Sitzung erneuern"));
  }
  debugLog().recordNative(kDiscardSession);
  co_return discarded;
}

QCoro::Task<DizBackupState> CryptoService::backupState() {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<bridge::DizSpiegel> handle = co_await awaitNativeSession();
  guard.check();
  if (!handle) {
    debugLog().recordFallback(kBackupState);
    co_return DizBackupState::none;
  }
  QString failure;
  try {
    const bridge::DizSicherungsStand native = co_await bridge::nativeBackupState(*handle);
    guard.check();
    debugLog().recordNative(kBackupState);
    // The two clear native states are answered without asking the server. For the others a backup
    // on the server gives locked, and none there gives none.
    if (native == bridge::DizSicherungsStand::eingerichtet) co_return DizBackupState::ready;
    if (native == bridge::DizSicherungsStand::unvollstaendig) co_return DizBackupState::locked;
    // Unknown or missing here: only the server can say whether there is one to open.
    const bool onServer = co_await bridge::nativeHasServerBackup(*handle);
    guard.check();
    co_return onServer ? DizBackupState::locked : DizBackupState::none;
  } catch (const ObjectGone&) {
    throw;
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  // A failed query must never read as "no backup": callers would set up a second one.
  debugLog().note(QStringLiteral("Sicherung: Zustand nicht feststellbar (") + failure +
                  QStringLiteral(") — es wird NICHT von „keine\" ausgegangen"));
  throw BackupStateUnknownError(failure);
}

// False covers both locked and none. A state that cannot be determined is not false: the exception
// from backupState() passes through.
QCoro::Task<bool> CryptoService::isBackupReady() {
  const DizBackupState state = co_await backupState();
  co_return state == DizBackupState::ready;
}

// Sets up a backup with the given code only when none is running here and none lies on the server.
// Answers the new recovery key, or nullopt when a backup is already running and nothing was
// created.
QCoro::Task<std::optional<QString>> CryptoService::createKitBackup(QString normalizedCode) {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<bridge::DizSpiegel> handle = co_await awaitNativeSession();
  guard.check();
  if (!handle) {
    debugLog().recordFallback(kKitBackup);
    throw NoSdkPathError(QStringLiteral("Sicherung fürs Kit anlegen"));
  }
  const bool ready = co_await isBackupReady();
  guard.check();
  if (ready) {
    debugLog().note(QStringLiteral("Kit: Sicherung läuft bereits"));
    co_return std::nullopt;
  }
  std::optional<QString> failure;
  bool onServer = false;
  try {
    // Asked here because renewBackup() does not check for an existing backup itself. Without this
    // step the set-up would start even with one on the server.
    onServer = co_await bridge::nativeHasServerBackup(*handle);
  } catch (const ObjectGone&) {
    throw;
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  guard.check();
  // An unanswered question does not count as "no backup": the set-up stops here.
  if (failure) {
    debugLog().recordFallback(kKitBackup, failure);
    throw SicherungNichtGeprueft(*failure);
  }
  if (onServer) {
    debugLog().note(QStringLiteral("Kit: Sicherung liegt auf dem Server — nicht ersetzt"));
    throw BackupAlreadyOnServerError();
  }
  // Marks only that the checks passed; the renewal records its own outcome under kSetUpBackup.
  debugLog().recordNative(kKitBackup);
  QCoro::Task<QString> renewal = renewBackup(std::move(normalizedCode));
  co_return co_await std::move(renewal);
}

// Starts the set-up without looking for an existing backup, so a caller that must not replace one
// checks first, as createKitBackup() does. Answers the recovery key; failures of the set-up and
// the time limit become messages for the user.
QCoro::Task<QString> CryptoService::renewBackup(std::optional<QString> passphrase) {
  const LifetimeGuard guard = m_lifetime.guard();
  debugLog().note(QStringLiteral("Sicherung erneuern: angefangen"));
  const std::optional<bridge::DizSpiegel> handle = co_await awaitNativeSession();
  guard.check();
  if (!handle) {
    debugLog().recordFallback(kSetUpBackup, QStringLiteral("Spiegel trägt nicht — SDK-Weg ohne Abgleich"));
    throw NoSdkPathError(QStringLiteral("Sicherung einrichten"));
  }
  debugLog().note(QStringLiteral("Sicherung erneuern: über den nativen Kern"));
  // The set-up runs on by itself; the limit only ends the wait for it.
  std::optional<bridge::BackupSetupResult> answer;
  std::optional<QString> failure;
  try {
    QCoro::Task<std::optional<bridge::BackupSetupResult>> limited =
        awaitWithin(bridge::nativeSetUpKeyBackup(*handle, std::move(passphrase)), m_functions.clock,
                    std::chrono::duration_cast<std::chrono::milliseconds>(kBackupSetupLimit));
    // Three outcomes are told apart below: an exception sets the failure text, an empty answer
    // means the time limit passed, and a value is the finished set-up.
    answer = co_await std::move(limited);
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  guard.check();
  if (failure) {
    debugLog().recordFallback(kSetUpBackup, *failure);
    throw UserMessageError(QStringLiteral("Die Sicherung ließ sich nicht erneuern: ") + *failure);
  }
  if (!answer) {
    const QString text =
        QStringLiteral("keine Antwort nach ") + QString::number(kBackupSetupLimit.count()) + QStringLiteral(" s");
    debugLog().recordFallback(kSetUpBackup, QStringLiteral("Zeitgrenze: ") + text);
    throw UserMessageError(QStringLiteral("Die Sicherung antwortet nicht. Bitte später erneut versuchen."));
  }
  debugLog().recordNative(kSetUpBackup);
  // The follow-up is started, not awaited, so the caller gets the recovery key without waiting for
  // it.
  startDetached(renewalFollowUp(answer->recoveryKey, answer->replacedBackup));
  co_return std::as_const(answer->recoveryKey);
}

}  // namespace diz::backend
