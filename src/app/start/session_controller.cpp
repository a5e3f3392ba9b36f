#include "app/start/session_controller.h"

#include "backend/base/backend_errors.h"
#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/crypto_service.h"
#include "log/debug_log.h"

#include <QCoroSignal>

#include <array>

namespace diz::app {

SessionController::SessionController(backend::Clock clock, QObject* parent)
    : QObject(parent), m_clock(std::move(clock)) {}

SessionController::~SessionController() { dispose(); }

void SessionController::dispose() {
  m_disposed = true;
  QObject::disconnect(m_syncSubscription);
  cancelErrorTimer();
}

QCoro::Task<void> SessionController::startAtLaunch() {
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  backend::MirrorService& mirror = graph.mirrorService();
  if (!mirror.nativeSessionActive()) {
    notifyIfActive();
    co_return;
  }
  watchSyncState(graph.roomMirror());
  // Copies: a slot is never called through the member it lives in.
  if (const auto start = m_accountStart.startAccountServices) start();
  if (const auto drop = m_accountStart.dropRejectedSession) backend::startDetached(drop());
  listenToSessionChecks(graph);
  registerPushAfterSync();
  if (const auto afterSync = m_accountStart.startAfterSyncWork) afterSync();
  backend::startDetached(reconcileNotificationsAfterSync());
  // A restored session records this installation too, once it synced.
  backend::startDetached(registerDeviceAfterSync());
  if (mirror.accessToken() && mirror.userId()) {
    if (const auto background = m_accountStart.startBackgroundSync) background();
  }
  notifyIfActive();
}

void SessionController::startAfterSignIn() {
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  if (!m_disposed) emit signedInAfresh();
  watchSyncState(graph.roomMirror());
  if (const auto start = m_accountStart.startAccountServices) start();
  listenToSessionChecks(graph);
  registerPushAfterSync();
  if (const auto afterSync = m_accountStart.startAfterSyncWork) afterSync();
  backend::startDetached(reconcileNotificationsAfterSync());
  backend::startDetached(registerDeviceAfterSync());
  const backend::MirrorService& mirror = graph.mirrorService();
  if (mirror.accessToken() && mirror.userId()) {
    if (const auto background = m_accountStart.startBackgroundSync) background();
  }
  notifyIfActive();
}

QCoro::Task<void> SessionController::registerDeviceAfterSync() {
  const auto record = m_accountStart.registerDevice;
  if (!record) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_hasSyncedOnce) {
    // Held here: the wait ends with the report, or never when this controller goes first.
    const std::shared_ptr<backend::OneShot> synced = m_firstSync;
    if (!synced->isDone()) co_await qCoro(synced.get(), &backend::OneShot::done);
    guard.check();
  }
  try {
    co_await record();
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // A device list that could not be written is tried again at the next sign-in.
  }
}

QCoro::Task<void> SessionController::awaitFirstSync() {
  if (m_hasSyncedOnce) co_return;
  // Held here: the wait ends with the report, or never when this controller goes first.
  const std::shared_ptr<backend::OneShot> synced = m_firstSync;
  if (!synced->isDone()) co_await qCoro(synced.get(), &backend::OneShot::done);
}

void SessionController::registerPushAfterSync() {
  if (const auto check = m_accountStart.checkPushReceiver) backend::startDetached(check());
}

QCoro::Task<void> SessionController::reconcileNotificationsAfterSync() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await awaitFirstSync();
  guard.check();
  co_await notificationStepsAfterSync();
}

QCoro::Task<void> SessionController::notificationStepsAfterSync() {
  // Copies: the steps outlive a sign-out that replaces the slots.
  const std::array<std::function<QCoro::Task<void>()>, 3> awaited{
      m_accountStart.reconcileNotificationLevels, m_accountStart.checkExpiredMutes, m_accountStart.repairRoomPushRules};
  const std::function<void()> spaceStille = m_accountStart.startSpaceStille;
  for (const std::function<QCoro::Task<void>()>& step : awaited) {
    if (!step) continue;
    try {
      co_await step();
    } catch (...) {
      // Each step repairs what it can; the next one runs all the same.
    }
  }
  if (spaceStille) {
    try {
      spaceStille();
    } catch (...) {
    }
  }
}

QCoro::Task<void> SessionController::signOut(SignOutSteps steps) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  QObject::disconnect(m_syncSubscription);
  cancelErrorTimer();
  m_hasSyncedOnce = false;
  m_firstSync = std::make_shared<backend::OneShot>();
  // The next account starts without the banners of this one.
  m_backupChecked = false;
  m_backupNeedsAttention = false;
  m_backupLockedOnDevice = false;
  const std::array<std::function<QCoro::Task<void>()>, 3> ordered{steps.serverSignOut, steps.endAccountServices,
                                                                  steps.discardLocalSession};
  for (const std::function<QCoro::Task<void>()>& step : ordered) {
    if (step) co_await step();
    guard.check();
  }
  m_syncState = SyncState::initial;
  notifyIfActive();
}

void SessionController::listenToSessionChecks(backend::AccountGraph& graph) {
  if (m_listeningToSessionChecks) return;
  m_listeningToSessionChecks = true;
  connect(&graph.mirrorService(), &backend::MirrorService::sessionCheckCounterChanged, this, [this] {
    const auto drop = m_accountStart.dropRejectedSession;
    if (m_sessionCheckRunning || !drop) return;
    m_sessionCheckRunning = true;
    backend::startDetached([](SessionController* self, backend::LifetimeGuard guard,
                              std::function<QCoro::Task<void>()> run) -> QCoro::Task<void> {
      std::exception_ptr failure;
      try {
        co_await run();
      } catch (...) {
        failure = std::current_exception();
      }
      guard.check();
      self->m_sessionCheckRunning = false;
      if (failure) std::rethrow_exception(failure);
    }(this, m_lifetime.guard(), drop));
  });
}

void SessionController::watchSyncState(backend::RoomMirror& rooms) {
  m_syncState = SyncState::initial;
  QObject::disconnect(m_syncSubscription);
  m_syncSubscription = connect(&rooms, &backend::RoomMirror::syncStateChanged, this, &SessionController::onSyncReport);
}

void SessionController::onSyncReport(backend::DizSyncState state) {
  if (state == backend::DizSyncState::synced) {
    m_hasSyncedOnce = true;
    m_firstSync->complete();
    cancelErrorTimer();
    m_syncState = SyncState::synced;
    if (const auto check = m_accountStart.checkKeyBackup) check();
    notifyIfActive();
    return;
  }
  if (state == backend::DizSyncState::failing) {
    onSyncStreamError();
    return;
  }
  cancelErrorTimer();
  if (m_syncState == SyncState::error) m_syncState = m_hasSyncedOnce ? SyncState::synced : SyncState::syncing;
  notifyIfActive();
}

void SessionController::onSyncStreamError() {
  if (m_syncState == SyncState::error) return;
  cancelErrorTimer();
  startErrorTimer();
}

void SessionController::startErrorTimer() {
  const quint64 generation = ++m_errorTimerGeneration;
  m_errorTimerPending = true;
  m_clock.callLater(m_hasSyncedOnce ? kErrorGrace : kFirstErrorGrace, this, [this, generation] {
    if (generation != m_errorTimerGeneration) return;
    m_errorTimerPending = false;
    // Still pending means no synced report came within the grace time (it cancels the timer),
    // also when the last shown state was synced.
    m_syncState = SyncState::error;
    notifyIfActive();
  });
}

void SessionController::cancelErrorTimer() {
  ++m_errorTimerGeneration;
  m_errorTimerPending = false;
}

QCoro::Task<void> SessionController::checkKeyBackup(backend::CryptoService& crypto) {
  if (m_backupChecked) co_return;
  // Set before the first wait: reports that come meanwhile start no second check.
  m_backupChecked = true;
  // The check goes on with the crypto service after its first wait: a sign-out meanwhile must not
  // leave it calling a service that is gone.
  const backend::LifetimeGuard guard = m_lifetime.guard().with(crypto.lifetimeGuard());
  try {
    const backend::DizBackupState state = co_await crypto.backupState();
    guard.check();
    if (state != backend::DizBackupState::ready && !m_disposed) {
      const bool locked = state == backend::DizBackupState::locked;
      m_backupNeedsAttention = true;
      m_backupLockedOnDevice = locked;
      log::DebugLog::instance().note(
          locked ? QStringLiteral("Sicherung: vorhanden, aber auf diesem Gerät ZU — das Gerät bleibt unsigniert, alte "
                                  "Nachrichten bleiben zu")
                 : QStringLiteral("Sicherung: keine eingerichtet"));
      notifyIfActive();
    }
    const bool signing = co_await crypto.hasSigningIdentity();
    guard.check();
    if (signing) co_await crypto.signDevice();
  } catch (const backend::BackupStateUnknownError&) {
    // Learned nothing: the next synced report asks again.
    if (guard.alive()) m_backupChecked = false;
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
  }
}

void SessionController::clearBackupPrompt() {
  m_backupChecked = true;
  const bool wasSet = m_backupNeedsAttention || m_backupLockedOnDevice;
  m_backupNeedsAttention = false;
  m_backupLockedOnDevice = false;
  if (wasSet) notifyIfActive();
}

void SessionController::notifyIfActive() {
  if (!m_disposed) emit changed();
}

}  // namespace diz::app

#include "moc_session_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
