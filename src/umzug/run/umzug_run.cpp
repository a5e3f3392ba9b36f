/*
 * Carries the old sessions and the cross-signing bundle into the native store in two rounds.
 * execute wraps steps and turns an exception into a report; steps reads the old store, stops on
 * blocking obstacles, imports, signs the device, waits and imports again. importSessions does the
 * work of both rounds and writes the marker list, which is how the second round knows what is
 * still left.
 */
#include "umzug/run/umzug_run.h"

#include "backend/base/error_text.h"
#include "backend/base/one_shot.h"
#include "bridge/operations.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

#include <QSet>

namespace diz::umzug {

namespace {

const QString kRunTag = QStringLiteral("Umzug");

// Called in line with the run, so an exception thrown by the reporter ends the run through
// execute.
void report(const UmzugReporter& reporter, const UmzugReport& r) {
  log::devLog(kRunTag, r.toText());
  if (reporter) reporter(r);
}

}  // namespace

UmzugRun::UmzugRun(Context context, Parts parts) : m_context(std::move(context)), m_parts(std::move(parts)) {}

// The failure report starts afresh at bereit with counts of 0, even when sessions arrived before
// the exception. Their markers are already written and stay.
QCoro::Task<UmzugReport> UmzugRun::execute(UmzugReporter reporter) {
  try {
    co_return co_await steps(std::move(reporter));
  } catch (...) {
    UmzugReport failed;
    failed.error = backend::errorText(std::current_exception());
    co_return failed;
  }
}

// Returns how many of the given sessions arrived. If the import itself throws, no marker is
// written and the whole batch stays to be moved.
QCoro::Task<int> UmzugRun::importSessions(QList<MigrationSessionRecord> sessions, QString deviceId) {
  if (sessions.isEmpty()) co_return 0;
  const Context context = m_context;
  const Parts parts = m_parts;
  QList<bridge::RatchetSessionRecord> wire;
  wire.reserve(sessions.size());
  for (const MigrationSessionRecord& s : sessions) {
    // The fifth text is always empty.
    wire.append(bridge::RatchetSessionRecord{s.roomId, s.sessionId, s.pickle, s.senderKey, QString()});
  }
  const bridge::RatchetImportResult result = co_await bridge::nativeImportRatchets(
      context.storePath, std::optional<QString>(context.storeKey), context.oldUserId, deviceId, std::move(wire));
  // Both result lists name a session by the text before the first colon: an entry "abc: zu kurz"
  // puts abc into the set. An entry without a colon is taken whole.
  QSet<QString> failed;
  for (const QString& entry : result.notTakenOver) {
    log::devLog(kRunTag, QString::fromUtf8("Sitzung nicht übernommen: ") + entry);
    failed.insert(entry.section(QLatin1Char(':'), 0, 0).trimmed());
  }
  // A session the store's read-back finds missing, shortened or unreadable has not arrived: it
  // stays to be moved, and the old database with it.
  for (const QString& finding : result.findings) {
    log::DebugLog::instance().recordFallback(QStringLiteral("umzug:ratchet"), finding);
    failed.insert(finding.section(QLatin1Char(':'), 0, 0).trimmed());
  }
  QStringList arrived;
  // Arrival is decided by exclusion: a session that neither list names counts as arrived. With 10
  // sessions, one refused and another in the findings, 8 ids go to the markers and 8 is returned.
  for (const MigrationSessionRecord& s : sessions) {
    if (!failed.contains(s.sessionId)) arrived.append(s.sessionId);
  }
  if (parts.markers) parts.markers->add(arrived);
  co_return static_cast<int>(arrived.size());
}

QCoro::Task<UmzugReport> UmzugRun::steps(UmzugReporter reporter) {
  const Context context = m_context;
  const Parts parts = m_parts;
  const LegacyStore& store = *parts.store;
  const UmzugMarkers& markers = *parts.markers;

  // Holds only sessions without a marker, so the read count below is what is left to move, not the
  // size of the old store.
  const QList<MigrationSessionRecord> sessions = co_await sessionsToMove(store, markers);
  const std::optional<QString> bundle = co_await store.crossSigningBundle();
  // Whose sessions these are; the login itself may have been ended by a sign-out.
  const bool login = (co_await store.clientSession()).has_value();
  const bool expected = co_await store.storeExpected();

  QList<UmzugsHindernis> obstacles;
  if (!login) obstacles.append(UmzugsHindernis::keineAnmeldung);
  // An empty list is an obstacle only where old keys are expected; an account without any goes on
  // with 0 sessions.
  if (expected && sessions.isEmpty()) obstacles.append(UmzugsHindernis::keineSchluessel);
  if (!bundle) obstacles.append(UmzugsHindernis::signaturschluesselNichtZwischengespeichert);
  const int read = static_cast<int>(sessions.size());
  report(reporter, UmzugReport{UmzugsSchritt::ausgelesen, read, 0, false, obstacles, std::nullopt});

  // A missing bundle does not stop the run: the sessions are still imported, and only the
  // cross-signing import and the signatures are left out.
  QStringList stopping;
  for (const UmzugsHindernis o : obstacles) {
    if (o != UmzugsHindernis::signaturschluesselNichtZwischengespeichert) stopping << obstacleName(o);
  }
  if (!stopping.isEmpty()) {
    // This report is returned but not passed to the reporter, which has last seen ausgelesen
    // without an error.
    co_return UmzugReport{UmzugsSchritt::ausgelesen,
                          read,
                          0,
                          false,
                          obstacles,
                          QStringLiteral("Abgebrochen: ") + stopping.join(QStringLiteral(", "))};
  }

  const std::optional<QString> device = co_await bridge::nativeDeviceId(context.handle);
  const QString deviceId = device.value_or(QString());
  const int arrived = co_await importSessions(sessions, deviceId);
  // The bundle goes in before the signing below, under the same store, user and device id as the
  // sessions.
  if (bundle) {
    co_await bridge::migrationStep(context.storePath, std::optional<QString>(context.storeKey), context.oldUserId,
                                   deviceId, *bundle);
  }
  report(reporter, UmzugReport{UmzugsSchritt::eingelesen, read, arrived, false, obstacles, std::nullopt});

  bool isSigned = false;
  if (bundle) {
    // The device's own signature first; the migration's signature after it, which also sends the
    // device keys up when the first sync cycle has not done so yet, so it is tried either way.
    try {
      // A failure here is only logged, so the migration's signature is still tried; isSigned
      // depends on that second call alone.
      co_await bridge::nativeSignOwnDevice(context.handle);
    } catch (...) {
      log::devLog(kRunTag,
                  QStringLiteral("Selbstsignatur fehlgeschlagen: ") + backend::errorText(std::current_exception()));
    }
    try {
      isSigned = co_await bridge::migrationSelfSign(context.storePath, std::optional<QString>(context.storeKey),
                                                    context.oldUserId, deviceId);
    } catch (...) {
      log::devLog(kRunTag,
                  QStringLiteral("Selbstsignatur fehlgeschlagen: ") + backend::errorText(std::current_exception()));
      isSigned = false;
    }
  }
  // The step says that signing was passed, not that it worked: isSigned may be false here, and
  // isUmzugComplete does not look at it.
  report(reporter, UmzugReport{UmzugsSchritt::signiert, read, arrived, isSigned, obstacles, std::nullopt});

  co_await backend::OneShot::wait(std::make_shared<backend::OneShot>(), parts.clock, kSecondRoundDelay);
  // Brings back first-round failures along with new arrivals. With 10 read, 8 arrived and 3 new
  // sessions since, later holds 5.
  const QList<MigrationSessionRecord> later = co_await sessionsToMove(store, markers);
  const int arrivedLater = co_await importSessions(later, deviceId);
  // The counts are those of the second round alone. In that example 5 of 5 makes the run complete
  // although the first round lost 2, while 4 of 5 leaves it incomplete.
  const UmzugReport last{
      UmzugsSchritt::parallel, static_cast<int>(later.size()), arrivedLater, isSigned, obstacles, std::nullopt};
  report(reporter, last);
  co_return last;
}

}  // namespace diz::umzug
