/*
 * Runs the move of the old keys onto a native device in two ways. createDeviceAndMigrate opens a
 * mirror with the old login, records its session, starts its sync loop and then executes a
 * UmzugRun on it; moveStragglers executes a UmzugRun on the mirror that already runs. Both mark
 * the migration complete only after a report that isUmzugComplete accepts, or when moveStragglers
 * finds nothing left to move. Missing preconditions come back as a report with an error, while
 * exceptions from the sign-in or the installation go to the caller.
 */
#include "umzug/run/umzug_migration.h"

#include "backend/mirror/umzug_service.h"
#include "bridge/operation_constants.h"
#include "bridge/operations.h"

namespace diz::umzug {

namespace {

// The step stays at bereit and both counts at 0, so isUmzugComplete rejects such a report.
UmzugReport failedReport(QString error) {
  UmzugReport report;
  report.error = std::move(error);
  return report;
}

}  // namespace

UmzugMigration::UmzugMigration(Parts parts) : m_parts(std::move(parts)) {}

QCoro::Task<UmzugReport> UmzugMigration::createDeviceAndMigrate(UmzugReporter reporter, QString storePath,
                                                                std::optional<QString> loginToken,
                                                                std::optional<QString> password) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Copied before the first co_await, so the code after a wait reads the local copy and its shared
  // pointers keep store and markers alive. mirror and starter are references and still name the
  // caller's objects.
  const Parts parts = m_parts;
  const std::optional<LegacyClientSession> login = co_await parts.store->clientSession();
  guard.check();
  if (!login) co_return failedReport(QStringLiteral("keine alte Sitzung gefunden"));
  const QString storeKey = co_await parts.mirror.nativeStoreKey();
  guard.check();
  const backend::MirrorService::OpeningPlace place =
      parts.openingPlace ? parts.openingPlace() : backend::MirrorService::OpeningPlace{};
  // The old login signs in only at its own home server.
  const QString server = login->homeServerUrl;
  bridge::DizSpiegel handle;
  // An empty token counts as no token and takes the password branch.
  if (loginToken && !loginToken->isEmpty()) {
    handle = co_await bridge::openMirrorForMigrationB(
        server, bridge::constants::openingSecondText(), place.clientId, place.clientReceipt, place.rootCertificates,
        storePath, std::optional<QString>(storeKey), *loginToken, bridge::constants::migrationDeviceName());
  } else {
    handle = co_await bridge::openMirrorForMigrationA(
        server, bridge::constants::openingSecondText(), place.clientId, place.clientReceipt, place.rootCertificates,
        storePath, std::optional<QString>(storeKey), login->userId, password.value_or(QString()),
        bridge::constants::migrationDeviceName());
  }
  guard.check();
  const QString session = co_await bridge::nativeSessionSnapshot(handle);
  guard.check();
  // Recorded only once the mirror is open and its session has been read, so a failed sign-in
  // leaves no device session behind.
  co_await parts.mirror.markDeviceSession(session);
  guard.check();
  co_await parts.starter.startSyncLoop(handle, session);
  guard.check();
  UmzugRun run(UmzugRun::Context{storePath, storeKey, handle, login->userId},
               UmzugRun::Parts{parts.store, parts.markers, parts.clock});
  const UmzugReport last = co_await run.execute(std::move(reporter));
  guard.check();
  // An incomplete run leaves the mark unset; the sessions that did arrive are in the marker list,
  // so a later moveStragglers takes only the rest.
  if (isUmzugComplete(last)) co_await parts.mirror.markMigrationComplete(std::nullopt);
  co_return last;
}

QCoro::Task<UmzugReport> UmzugMigration::moveStragglers(UmzugReporter reporter) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const Parts parts = m_parts;
  const std::optional<bridge::DizSpiegel> handle = parts.mirror.handle();
  if (!handle) co_return failedReport(QString::fromUtf8("kein natives Gerät vorhanden"));
  const std::optional<LegacyClientSession> login = co_await parts.store->clientSession();
  guard.check();
  if (!login) co_return failedReport(QStringLiteral("keine alte Sitzung gefunden"));
  // The old keys go only into the store of the account they belong to.
  if (parts.mirror.userId() != login->userId) {
    co_return failedReport(QStringLiteral("anderes Konto angemeldet als das der alten Sitzung"));
  }
  const QList<MigrationSessionRecord> toMove = co_await sessionsToMove(*parts.store, *parts.markers);
  guard.check();
  // Ends here because UmzugRun treats an empty list as an obstacle when old keys are expected. The
  // result is umgeschaltet with 0 of 0 and no error, which counts as complete; the reporter is not
  // called.
  if (toMove.isEmpty()) {
    co_await parts.mirror.markMigrationComplete(std::nullopt);
    UmzugReport done;
    done.step = UmzugsSchritt::umgeschaltet;
    co_return done;
  }
  const QString storeKey = co_await parts.mirror.nativeStoreKey();
  guard.check();
  UmzugRun run(UmzugRun::Context{parts.mirror.nativeStorePath(), storeKey, *handle, login->userId},
               UmzugRun::Parts{parts.store, parts.markers, parts.clock});
  const UmzugReport last = co_await run.execute(std::move(reporter));
  guard.check();
  if (isUmzugComplete(last)) co_await parts.mirror.markMigrationComplete(std::nullopt);
  co_return last;
}

}  // namespace diz::umzug
