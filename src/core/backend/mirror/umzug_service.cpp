/*
 * Opens the native mirror for an account and tries again after growing pauses when no sync loop
 * came up. startNativeMirror makes the first attempt, lets the migration check run and falls back
 * to retryNativeMirror. The slots are read at the moment of use, so they can be filled or
 * exchanged after construction. Coroutines check their lifetime guard after a wait before they
 * touch members again.
 */
#include "backend/mirror/umzug_service.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/mirror/mirror_service.h"
#include "log/debug_log.h"

namespace diz::backend {

namespace {

const QString kRetryKey = QStringLiteral("umzug:nachfassen");

QCoro::Task<void> nothingAfter(int) { co_return; }

}  // namespace

std::unique_ptr<UmzugService> UmzugService::create(Parts parts, Clock clock) {
  // Has to be in force while the constructor runs, because the lifetime token whose guards must
  // not hold the account graph is created there.
  const LifetimeAnchor::Scope unanchored{std::weak_ptr<const void>()};
  return std::unique_ptr<UmzugService>(new UmzugService(parts, std::move(clock)));
}

UmzugService::UmzugService(Parts parts, Clock clock) : m_parts(parts), m_clock(std::move(clock)) {}

UmzugService::~UmzugService() {
  // A reopening that waits ends soon after, on its guard, instead of when its pause is over.
  if (m_pause) {
    // The copy keeps the pause alive after the members are gone. The queued call completes it from
    // the event loop, after this destructor, so the waiting coroutine does not resume in a
    // half-destroyed object.
    std::shared_ptr<OneShot> pause = m_pause;
    QMetaObject::invokeMethod(
        pause.get(), [pause] { pause->complete(); }, Qt::QueuedConnection);
  }
}

bool UmzugService::loopRuns() const {
  const MirrorSyncLoop* loop = m_parts.mirror.syncLoop();
  return loop && loop->isRunning();
}

MirrorService::AfterCycle UmzugService::afterCycle() {
  // Read at each cycle, so a slot filled after the opening still counts.
  return [this](int count) {
    const std::function<QCoro::Task<void>(int)> after = m_afterSyncRound;
    return after ? after(count) : nothingAfter(count);
  };
}

QCoro::Task<bool> UmzugService::openJoined() {
  co_return co_await m_parts.mirror.start(m_parts.rooms, m_parts.accountData, afterCycle(), m_parts.state);
}

QCoro::Task<void> UmzugService::startSyncLoop(bridge::DizSpiegel handle, QString deviceSession) {
  co_await m_parts.mirror.startSyncLoop(std::move(handle), std::move(deviceSession), m_parts.rooms, m_parts.accountData,
                                        afterCycle(), m_parts.state);
}

QCoro::Task<void> UmzugService::runMigrationCheck(bool opened) {
  // A copy in the coroutine's own frame: the check stays alive while it is awaited, even if
  // setMigrationCheck replaces the member meanwhile.
  const std::function<QCoro::Task<void>(bool)> check = m_migrationCheck;
  if (check) co_await check(opened);
}

QCoro::Task<void> UmzugService::startNativeMirror() {
  const LifetimeGuard guard = m_lifetime.guard();
  const bool opened = co_await openJoined();
  guard.check();
  const std::function<void()> install = m_installHooks;
  if (install) install();
  if (opened) {
    // After a successful opening the check runs detached 30 s later, so the caller does not wait
    // for it.
    m_clock.callLater(kMigrationDelay, this, [this] { startDetached(runMigrationCheck(true)); });
    co_return;
  }
  co_await runMigrationCheck(false);
  guard.check();
  // Asked again after the check, since a loop may have started while it ran; retries beside a
  // running loop would be needless.
  if (!loopRuns()) co_await retryNativeMirror();
}

QCoro::Task<void> UmzugService::retryNativeMirror() {
  const LifetimeGuard guard = m_lifetime.guard();
  // The pauses add up: the attempts start about 5, 25 and 85 s after the call, plus the time the
  // earlier attempts took.
  for (const std::chrono::seconds pause : kRetryPauses) {
    const auto wait = std::make_shared<OneShot>();
    m_pause = wait;
    co_await OneShot::wait(wait, m_clock, pause);
    guard.check();
    m_pause.reset();
    // Another path may have started the loop during the pause.
    if (loopRuns()) co_return;
    const std::function<void()> installed = m_installedCheck;
    // Stands outside the try block, so an error thrown here ends the retries instead of counting
    // as one failed attempt.
    if (installed) installed();
    if (!m_parts.mirror.nativeSessionActive()) co_return;
    log::DebugLog::instance().note(QStringLiteral("Umzug: neuer Anlauf nach ") + QString::number(pause.count()) +
                                   QStringLiteral("s"));
    try {
      const bool opened = co_await openJoined();
      guard.check();
      co_await runMigrationCheck(opened);
      guard.check();
      if (loopRuns()) {
        log::DebugLog::instance().note(QStringLiteral("Umzug: beim Nachfassen geglückt"));
        co_return;
      }
    } catch (const ObjectGone&) {
      throw;
    } catch (...) {
      log::DebugLog::instance().recordFallback(kRetryKey, errorText(std::current_exception()));
    }
  }
  log::DebugLog::instance().recordFallback(
      kRetryKey, QStringLiteral("nach 3 Anläufen kein natives Gerät — App läuft über das SDK"));
}

}  // namespace diz::backend

#include "moc_umzug_service.cpp"  // NOLINT(bugprone-suspicious-include): moc output
