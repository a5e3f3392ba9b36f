/*
 * Moves an account's sessions from the earlier store into the native one and then decides whether
 * the old database may go. runMigrationCheck counts the old sessions, asks decideUmzugsAnstoss,
 * awaits runAutomatic or catchUp, and ends in cleanUpLegacyStoreIfSafe. Both runs work through
 * hooks that installMigrationHooks must have set beforehand, and share m_running so that they do
 * not overlap. The migration's reports feed a RunTally, whose numbers judgeFertig turns into done
 * or not done. Coroutines that use members after a co_await take a lifetime guard first and check
 * it on resuming, because the controller can be destroyed meanwhile.
 */
#include "umzug/check/umzug_controller.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/one_shot.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/umzug_service.h"
#include "log/debug_log.h"
#include "log/dev_log.h"
#include "umzug/check/umzug_progress_board.h"

#include <QPointer>

#include <stdexcept>

namespace diz::umzug {

namespace {

const QString kControllerTag = QStringLiteral("Umzug");

// The parameter order differs from the field order of UmzugResult, so that endings without numbers
// can leave out the rest. Total and arrived then stay 0, which runAutomatic relies on when it
// marks a skipped run as complete.
UmzugResult resultOf(AutoUmzugSchritt outcome, std::optional<QString> text, QStringList failures = {}, int total = 0,
                     int arrived = 0) {
  return UmzugResult{outcome, total, arrived, std::move(failures), std::move(text)};
}

QString backupStateName(backend::DizBackupState state) {
  switch (state) {
    case backend::DizBackupState::none: return QStringLiteral("none");
    case backend::DizBackupState::locked: return QStringLiteral("locked");
    case backend::DizBackupState::ready: return QStringLiteral("ready");
  }
  // The switch has no default, so a compiler can warn about a new enumerator; this line is reached
  // just for a value outside the enum.
  return {};
}

// Follows a run's reports: what was still to move at its start, what arrived in both rounds.
struct RunTally {
  int toMove = 0;
  int arrived = 0;
  // The order of reports matters: eingelesen sets the count and parallel adds to it, so a parallel
  // report that came first would be overwritten. With 10 read, 8 arrived in the first round and 2
  // in the parallel one, toMove is 10 and arrived is 10. Other steps leave the tally alone.
  void take(const UmzugReport& r) {
    if (r.step == UmzugsSchritt::ausgelesen) toMove = r.read;
    if (r.step == UmzugsSchritt::eingelesen) arrived = r.arrived;
    if (r.step == UmzugsSchritt::parallel) arrived += r.arrived;
  }
};

// Takes the numbers from the tally but the error from the final report alone, so errors holds at
// most one entry. Errors of earlier reports reach the debug log through the reporter, not the
// outcome.
UmzugHookOutcome outcomeOf(const RunTally& tally, const UmzugReport& last) {
  UmzugHookOutcome outcome{tally.toMove, tally.arrived, {}};
  if (last.error) outcome.errors << *last.error;
  return outcome;
}

}  // namespace

UmzugController::UmzugController(Parts parts, QObject* parent) : QObject(parent), m_parts(std::move(parts)) {}

// The board lives as long as the process, so a run cut off here would leave its banner standing.
// The board is written directly because setProgress would also emit a signal from an object being
// destroyed.
UmzugController::~UmzugController() {
  // The banner belongs to this account's run.
  if (m_progress.phase != UmzugsPhase::ruht) UmzugProgressBoard::instance().show(UmzugProgress{});
}

void UmzugController::setProgress(UmzugProgress progress) {
  // Migration reports can repeat the same state; without this comparison each repeat would emit
  // progressChanged. The new value is stored before the board and the signal, so listeners that
  // call progress() see it.
  if (progress == m_progress) return;
  m_progress = std::move(progress);
  UmzugProgressBoard::instance().show(m_progress);
  emit progressChanged();
}

void UmzugController::setHooks(FullRunHook fullRun, CatchUpHook catchUp) {
  m_fullRunHook = std::move(fullRun);
  m_catchUpHook = std::move(catchUp);
}

void UmzugController::installMigrationHooks() {
  // The closures hold a bare this. That works because they are stored in this controller's own
  // members, and the coroutines they start take a lifetime guard at once.
  setHooks([this](QString token) { return fullRun(std::move(token)); }, [this] { return stragglers(); });
}

QCoro::Task<UmzugHookOutcome> UmzugController::fullRun(QString loginToken) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // The local copy keeps the migration alive until the co_await ends, even if the controller and
  // its m_parts go first.
  const std::shared_ptr<UmzugMigration> migration = m_parts.migration;
  auto tally = std::make_shared<RunTally>();
  const QPointer<UmzugController> self(this);
  // The reporter can still be called after the controller is gone. It therefore owns the tally
  // jointly and reaches the controller through a QPointer, so late reports are still counted and
  // logged while the banner update is dropped.
  UmzugReporter reporter = [self, tally](const UmzugReport& r) {
    tally->take(r);
    QString note = QStringLiteral("Umzug: ") + stepName(r.step) + QStringLiteral(", gelesen ") +
                   QString::number(r.read) + QStringLiteral(", angekommen ") + QString::number(r.arrived);
    if (r.error) note += QStringLiteral(", Fehler ") + *r.error;
    log::DebugLog::instance().note(note);
    if (self) self->setProgress(UmzugProgress{UmzugsPhase::laeuft, progressLabel(stepName(r.step)), r.arrived, r.read});
  };
  // Signs in with the login token and passes no password; startByPassword makes the same call the
  // other way round.
  const UmzugReport last = co_await migration->createDeviceAndMigrate(
      std::move(reporter), m_parts.mirror.nativeStorePath(), std::optional<QString>(loginToken), std::nullopt);
  co_return outcomeOf(*tally, last);
}

QCoro::Task<UmzugHookOutcome> UmzugController::stragglers() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::shared_ptr<UmzugMigration> migration = m_parts.migration;
  auto tally = std::make_shared<RunTally>();
  // Unlike the reporter of fullRun, this one never calls setProgress: a catch-up runs without
  // raising the banner and leaves its trace in the debug log.
  UmzugReporter reporter = [tally](const UmzugReport& r) {
    tally->take(r);
    log::DebugLog::instance().note(QStringLiteral("Umzug (nachgeholt): ") + stepName(r.step) +
                                   QStringLiteral(", gelesen ") + QString::number(r.read) +
                                   QStringLiteral(", angekommen ") + QString::number(r.arrived));
  };
  const UmzugReport last = co_await migration->moveStragglers(std::move(reporter));
  guard.check();
  co_return outcomeOf(*tally, last);
}

QCoro::Task<UmzugHookOutcome> UmzugController::createDevice() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::shared_ptr<LoginTokenFetch> tokens = m_parts.tokens;
  const std::optional<QString> token = co_await tokens->fetch();
  guard.check();
  // A missing token is an outcome rather than an exception. The numbers 0 and 0 alone would pass
  // judgeFertig, so it is the error entry that makes the automatic run incomplete.
  if (!token) co_return UmzugHookOutcome{0, 0, {QStringLiteral("kein Anmelde-Token")}};
  const FullRunHook hook = m_fullRunHook;
  // Thrown when installMigrationHooks has not run. runAutomatic catches it and turns it into an
  // unvollstaendig result.
  if (!hook) throw std::logic_error("Umzug: Haken nicht eingesetzt");
  co_return co_await hook(*token);
}

void UmzugController::logResult(const UmzugResult& result) {
  log::DebugLog& debug = log::DebugLog::instance();
  switch (result.outcome) {
    case AutoUmzugSchritt::entfaellt:
      debug.note(QString::fromUtf8("Umzug entfällt — ") + result.text.value_or(QString()));
      break;
    case AutoUmzugSchritt::fertig:
      debug.note(QString::fromUtf8("Umzug fertig — ") + QString::number(result.arrived) + QStringLiteral(" von ") +
                 QString::number(result.total) + QStringLiteral(" Sitzungen"));
      break;
    case AutoUmzugSchritt::unvollstaendig:
      debug.recordFallback(QStringLiteral("umzug:automatik"), result.text);
      // Caps the log entries of one run at kLoggedFailures: of 25 failures the first 20 are
      // recorded, while the result still carries all 25.
      for (qsizetype i = 0; i < result.failures.size() && i < kLoggedFailures; ++i) {
        debug.recordFallback(QStringLiteral("umzug:sitzung"), result.failures[i]);
      }
      break;
  }
}

void UmzugController::conclude(const UmzugResult& result) {
  logResult(result);
  // A result of fertig is left out because the run has already awaited finishProgress(true)
  // itself. The other endings clear the banner detached, so the caller need not wait.
  if (result.outcome != AutoUmzugSchritt::fertig) backend::startDetached(finishProgress(false));
}

QCoro::Task<void> UmzugController::finishProgress(bool success) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // With no banner up there is nothing to finish. This makes repeated calls harmless and spares a
  // catch-up the wait of kFinishedShown.
  if (m_progress.phase == UmzugsPhase::ruht) co_return;
  if (success) {
    // Read before setProgress replaces m_progress. A run over 12 sessions ends as 12 of 12, stays
    // visible for kFinishedShown and is then cleared.
    const int total = m_progress.total;
    setProgress(UmzugProgress{UmzugsPhase::fertig, QStringLiteral("Fertig."), total, total});
    co_await backend::OneShot::wait(std::make_shared<backend::OneShot>(), m_parts.clock, kFinishedShown);
    guard.check();
  }
  setProgress(UmzugProgress{});
}

QCoro::Task<UmzugResult> UmzugController::runAutomatic() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (m_running) {
    const UmzugResult busy = resultOf(AutoUmzugSchritt::entfaellt, QString::fromUtf8("läuft bereits"));
    conclude(busy);
    co_return busy;
  }
  // Set before the first co_await, so that a second call arriving while this one is suspended
  // already sees the flag.
  m_running = true;
  UmzugResult result;
  QString failure;
  try {
    const bool hasSession = co_await m_parts.mirror.hasNativeDeviceSession();
    guard.check();
    if (hasSession) {
      // An existing native session means the device was already created. Creating another is
      // skipped, and the run still reaches the completion mark below.
      result = resultOf(AutoUmzugSchritt::entfaellt, QStringLiteral("bereits umgezogen"));
    } else {
      const std::shared_ptr<const LegacyStore> store = m_parts.store;
      const LegacyStoreRead read = co_await store->readStore();
      guard.check();
      const int ids = static_cast<int>(read.sessionIds.size());
      if (read.error) {
        // The device is created even though the old store could not be read, so the account can
        // work with the native store. The read error becomes the text and the device's errors the
        // failures; the result stays unvollstaendig, so completion is not marked.
        const UmzugHookOutcome device = co_await createDevice();
        guard.check();
        result = resultOf(AutoUmzugSchritt::unvollstaendig, read.error, device.errors);
      } else if (ids > 0 || !read.expected) {
        // Also the path of an account with no earlier data: with 0 ids and nothing expected, a
        // device created without error gives 0 of 0 arrived and counts as fertig.
        const UmzugHookOutcome device = co_await createDevice();
        guard.check();
        const bool done = judgeFertig(device, true);
        std::optional<QString> text;
        if (!done) {
          // With 5 ids and no login token the text reads "0 von 5 Sitzungen übernommen". With no
          // ids such a count would say nothing, so the device errors are named instead.
          text = ids > 0 ? QString::number(device.arrived) + QStringLiteral(" von ") + QString::number(ids) +
                               QString::fromUtf8(" Sitzungen übernommen")
                         : QStringLiteral("Gerät nicht angelegt: ") + device.errors.join(QStringLiteral(", "));
        }
        result = resultOf(done ? AutoUmzugSchritt::fertig : AutoUmzugSchritt::unvollstaendig, text, device.errors, ids,
                          device.arrived);
      } else {
        // Sessions were expected but none were read, so the device is created and the run stays
        // unvollstaendig. Completion is not marked, and while that holds decideUmzugsAnstoss
        // answers nachholen for an opened store.
        const UmzugHookOutcome device = co_await createDevice();
        guard.check();
        result = resultOf(AutoUmzugSchritt::unvollstaendig,
                          QStringLiteral("Altbestand zu erwarten, aber keine Sitzung gelesen"), device.errors);
      }
    }
    if (result.outcome == AutoUmzugSchritt::fertig ||
        (result.outcome == AutoUmzugSchritt::entfaellt && result.total == 0)) {
      // Marked ahead of finishProgress, so the mark does not wait for the finished banner. No
      // count is passed here; runMigrationCheck supplies it after a run that ended fertig.
      co_await m_parts.mirror.markMigrationComplete(std::nullopt);
      guard.check();
    }
    // logResult is used instead of conclude because the banner is awaited right below rather than
    // cleared detached.
    logResult(result);
    co_await finishProgress(result.outcome == AutoUmzugSchritt::fertig);
    guard.check();
    // Cleared after the finished banner has gone, so isRunning() stays true and a new run is
    // turned away until then.
    m_running = false;
    co_return result;
  } catch (const backend::ObjectGone&) {
    // The controller no longer exists, so neither m_running nor the banner may be touched on this
    // path.
    throw;
  } catch (...) {
    failure = backend::errorText(std::current_exception());
  }
  // Another exception can also arrive after the controller is gone, so its life is checked again
  // before the members below are used.
  guard.check();
  log::DebugLog::instance().recordFallback(QStringLiteral("umzug:automatik"), failure);
  log::devLog(kControllerTag, QStringLiteral("automatisch gescheitert: ") + failure);
  backend::startDetached(finishProgress(false));
  m_running = false;
  // A failure is returned as a result, not thrown, so runMigrationCheck can carry on to the
  // cleanup.
  co_return resultOf(AutoUmzugSchritt::unvollstaendig, failure);
}

// Brings over sessions that an earlier run missed. It creates no device and shares m_running with
// runAutomatic, so either one turns the other away while it is busy.
QCoro::Task<UmzugResult> UmzugController::catchUp() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (m_running) {
    const UmzugResult busy = resultOf(AutoUmzugSchritt::entfaellt, QString::fromUtf8("nachholen nicht möglich"));
    conclude(busy);
    co_return busy;
  }
  m_running = true;
  UmzugResult result;
  QString failure;
  try {
    const std::shared_ptr<const LegacyStore> store = m_parts.store;
    const LegacyStoreRead read = co_await store->readStore();
    guard.check();
    const int ids = static_cast<int>(read.sessionIds.size());
    if (read.error) {
      // Without a readable store there is nothing to catch up, so the hook is not called and
      // completion is not marked.
      result = resultOf(AutoUmzugSchritt::unvollstaendig, read.error);
    } else if (ids > 0) {
      const CatchUpHook hook = m_catchUpHook;
      if (!hook) throw std::logic_error("Umzug: Haken nicht eingesetzt");
      const UmzugHookOutcome outcome = co_await hook();
      guard.check();
      // Errors do not count against a catch-up, just the numbers: with 3 still to move, 3 arrived
      // and one error, it is done.
      const bool done = judgeFertig(outcome, false);
      std::optional<QString> text;
      if (!done) {
        // The total is the number of ids in the old store, not the number still to move, so 2
        // arrived of 8 ids reads "2 von 8 Sitzungen nachgeholt".
        text = QString::number(outcome.arrived) + QStringLiteral(" von ") + QString::number(ids) +
               QStringLiteral(" Sitzungen nachgeholt");
      }
      result = resultOf(done ? AutoUmzugSchritt::fertig : AutoUmzugSchritt::unvollstaendig, text, outcome.errors, ids,
                        outcome.arrived);
      if (done) {
        co_await m_parts.mirror.markMigrationComplete(std::nullopt);
        guard.check();
      }
      co_await finishProgress(done);
      guard.check();
    } else if (read.expected) {
      result = resultOf(AutoUmzugSchritt::unvollstaendig,
                        QStringLiteral("Altbestand zu erwarten, aber keine Sitzung gelesen"));
    } else {
      // No sessions and none expected: completion is marked so that the next check does not ask
      // for a catch-up again.
      co_await m_parts.mirror.markMigrationComplete(std::nullopt);
      guard.check();
      result = resultOf(AutoUmzugSchritt::entfaellt, QStringLiteral("kein Altbestand"));
    }
    conclude(result);
    m_running = false;
    co_return result;
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = backend::errorText(std::current_exception());
  }
  guard.check();
  m_running = false;
  log::devLog(kControllerTag, QStringLiteral("Nachholen gescheitert: ") + failure);
  backend::startDetached(finishProgress(false));
  const UmzugResult failed = resultOf(AutoUmzugSchritt::unvollstaendig, failure);
  conclude(failed);
  co_return failed;
}

QCoro::Task<void> UmzugController::runMigrationCheck(bool opened) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::shared_ptr<const LegacyStore> store = m_parts.store;
  const std::optional<int> count = co_await store->sessionCount();
  guard.check();
  backend::MirrorService& mirror = m_parts.mirror;
  // A count that could not be had is passed on as empty; the decision then rests on opened and
  // migrationComplete alone.
  const UmzugsAnstoss anstoss =
      decideUmzugsAnstoss(count, opened, mirror.migrationComplete(), mirror.migratedSessionCount());
  if (anstoss == UmzugsAnstoss::nachholen) {
    // nachholen has two causes, told apart for the log: a completed migration whose old store has
    // gained sessions, or one never marked complete.
    if (mirror.migrationComplete()) {
      const std::optional<int> stored = mirror.migratedSessionCount();
      log::DebugLog::instance().note(QString::fromUtf8("Umzug: Nachzügler im alten Speicher (") +
                                     (stored ? QString::number(*stored) : QStringLiteral("null")) +
                                     QString::fromUtf8(" → ") +
                                     (count ? QString::number(*count) : QStringLiteral("null")) + QStringLiteral(")"));
    } else {
      log::DebugLog::instance().note(QString::fromUtf8("Umzug: Gerät steht, Schlüssel fehlen — hole nach"));
    }
    const UmzugResult result = co_await catchUp();
    guard.check();
    // Records the count taken before the catch-up. With 10 stored and 12 counted, 12 is written,
    // and the next check finds no gap. Sessions added during the run still exceed that number and
    // trigger another catch-up.
    if (result.outcome == AutoUmzugSchritt::fertig && count) co_await mirror.markMigrationComplete(*count);
    guard.check();
  } else if (anstoss == UmzugsAnstoss::vollerUmzug) {
    const UmzugResult result = co_await runAutomatic();
    guard.check();
    if (result.outcome == AutoUmzugSchritt::fertig) {
      log::devLog(kControllerTag, QStringLiteral("automatisch abgeschlossen"));
      // Counted anew because the full run takes time and the first count dates from before it.
      const std::optional<int> again = co_await store->sessionCount();
      guard.check();
      if (again) co_await mirror.markMigrationComplete(*again);
      guard.check();
    }
  } else {
    log::DebugLog::instance().note(QString::fromUtf8("Umzug: nichts zu tun — Schlüssel sind vollständig"));
  }
  // Reached after each of the three decisions, because the key backup may have become ready long
  // after the migration was finished.
  co_await cleanUpLegacyStoreIfSafe();
}

void UmzugController::setKeptReason(std::optional<KeptReason> reason) {
  if (reason == m_keptReason) return;
  m_keptReason = std::move(reason);
  emit keptReasonChanged();
}

// The old database goes only when every session it holds is in the native store (read back
// whole, as the marker list of this account records) and the key backup holds every key of
// the native store; until then it is the only copy of those keys.
QCoro::Task<void> UmzugController::cleanUpLegacyStoreIfSafe() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  try {
    const std::shared_ptr<const LegacyStore> store = m_parts.store;
    const std::shared_ptr<const UmzugMarkers> markers = m_parts.markers;
    const std::optional<int> count = co_await store->sessionCount();
    guard.check();
    if (!count) {
      setKeptReason(std::nullopt);
      co_return;
    }
    // sessionsToMove gets plain references, so the local shared pointers above must hold the store
    // and markers through the wait.
    const QList<MigrationSessionRecord> left = co_await sessionsToMove(*store, *markers);
    guard.check();
    // With 12 sessions counted and 3 left to move, moved is 9, and the check below keeps the
    // database with "9 von 12".
    const int moved = *count - static_cast<int>(left.size());
    if (!m_parts.mirror.migrationComplete()) {
      // An old store without sessions gives no reason to show, yet the database still stays until
      // completion is marked.
      setKeptReason(*count > 0 ? std::optional<KeptReason>(KeptReason{
                                     QStringLiteral("Die alte Datenbank bleibt, bis der Umzug abgeschlossen ist."),
                                     {}})
                               : std::nullopt);
      co_return;
    }
    if (*count > 0 && moved < *count) {
      setKeptReason(KeptReason{QStringLiteral("Die alte Datenbank bleibt: {moved} von {total} Sitzungen sind "
                                              "vollständig im neuen Speicher angekommen."),
                               {{QStringLiteral("moved"), moved}, {QStringLiteral("total"), *count}}});
      co_return;
    }
    const std::function<QCoro::Task<backend::DizBackupState>()> backupState = m_parts.backupState;
    // Starts as none, so a missing backupState function keeps the database just as a missing
    // backup does.
    backend::DizBackupState state = backend::DizBackupState::none;
    if (backupState) state = co_await backupState();
    guard.check();
    if (state != backend::DizBackupState::ready) {
      log::DebugLog::instance().note(QStringLiteral("Altbestand bleibt — keine Schlüsselsicherung (") +
                                     backupStateName(state) +
                                     QStringLiteral("), die alte Datenbank ist der einzige Rückweg"));
      setKeptReason(KeptReason{QStringLiteral("Die alte Datenbank bleibt, bis die Schlüsselsicherung alle "
                                              "Schlüssel hält: bis dahin ist sie die einzige Kopie der alten "
                                              "Nachrichtenschlüssel."),
                               {}});
      co_return;
    }
    setKeptReason(std::nullopt);
    m_parts.cleanup.clean(moved, *count);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // The failure ends here so that runMigrationCheck still finishes normally; each later check
    // tries the cleanup again.
    log::devLog(kControllerTag,
                QString::fromUtf8("Altlast nicht geräumt: ") + backend::errorText(std::current_exception()));
  }
}

void UmzugController::onDeviceSessionMarked(bool known) {
  if (!known) return;
  const std::function<QCoro::Task<void>()> renew = m_pendingRenewal;
  if (renew) {
    backend::startDetached(renew());
  } else {
    log::devLog(kControllerTag, QString::fromUtf8("Signaturerneuerung nicht angeschlossen — übersprungen"));
  }
  const backend::MirrorSyncLoop* loop = m_parts.mirror.syncLoop();
  // A running loop means the mirror is already up, so it is not started a second time. The loop
  // pointer may be null, which counts as not running.
  if (loop && loop->isRunning()) return;
  log::DebugLog::instance().note(QStringLiteral("Umzug: Anstoss nach der Anmeldung"));
  backend::startDetached(startMirror(m_parts.starter));
}

// Static and given the starter directly, so the detached task never touches the controller. Nobody
// awaits its result, which is why errors are recorded here.
QCoro::Task<void> UmzugController::startMirror(backend::UmzugService& starter) {
  try {
    co_await starter.startNativeMirror();
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    log::DebugLog::instance().recordFallback(QStringLiteral("umzug:anstoss"),
                                             backend::errorText(std::current_exception()));
  }
}

QCoro::Task<bool> UmzugController::resetDevice() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::function<QCoro::Task<bool>(QString)> check = m_ownerCheck;
  // Without an owner check the reset is refused before anything is changed.
  if (!check) co_return false;
  const bool confirmed = co_await check(QString::fromUtf8("Umzug zurücksetzen"));
  guard.check();
  if (!confirmed) co_return false;
  const std::function<QCoro::Task<void>()> reset = m_parts.resetNativeDevice;
  // The device is reset before the markers are cleared: if the reset throws, the list survives and
  // still matches the device.
  if (reset) co_await reset();
  guard.check();
  // Kept, the next run would find every session listed and move none of them.
  m_parts.markers->clear();
  co_return true;
}

// Reports go to the caller's reporter alone; neither m_running nor the banner is involved.
QCoro::Task<UmzugReport> UmzugController::startByPassword(UmzugReporter reporter, QString password) {
  const std::shared_ptr<UmzugMigration> migration = m_parts.migration;
  co_return co_await migration->createDeviceAndMigrate(std::move(reporter), m_parts.mirror.nativeStorePath(),
                                                       std::nullopt, std::optional<QString>(std::move(password)));
}

QCoro::Task<std::optional<QString>> UmzugController::currentDeviceId() {
  co_return co_await m_parts.mirror.currentNativeDeviceId();
}

}  // namespace diz::umzug

#include "moc_umzug_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
