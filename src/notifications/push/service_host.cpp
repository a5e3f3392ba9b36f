#include "notifications/push/service_host.h"

#include "backend/base/detached_task.h"

namespace diz::notifications::push {

ForegroundServiceHost::ForegroundServiceHost(backend::Clock clock, std::chrono::milliseconds tickInterval,
                                             QString wakePort, QObject* parent)
    : QObject(parent), m_clock(std::move(clock)), m_tickInterval(tickInterval), m_wakePort(std::move(wakePort)) {}

ForegroundServiceHost::~ForegroundServiceHost() = default;

ServiceHostCalls ForegroundServiceHost::calls() {
  ServiceHostCalls made;
  made.setStatusText = [this](const QString& title, const QString& text) {
    m_statusTitle = title;
    m_statusText = text;
    emit statusChanged();
  };
  made.stopService = [this] { QMetaObject::invokeMethod(this, &ForegroundServiceHost::stop, Qt::QueuedConnection); };
  return made;
}

void ForegroundServiceHost::start(const StartCallback& entryPoint) {
  if (m_handler) return;
  m_handler = entryPoint(*this);
  if (!m_handler) return;
  ++m_generation;
  backend::startDetached(m_handler->onStart());
  scheduleTick();
}

void ForegroundServiceHost::scheduleTick() {
  const quint64 generation = m_generation;
  m_clock.callLater(m_tickInterval, this, [this, generation] {
    if (!m_handler || generation != m_generation) return;
    ++m_ticks;
    backend::startDetached(m_handler->onRepeatEvent());
    scheduleTick();
  });
}

void ForegroundServiceHost::sendData(const QString& data) {
  if (m_handler) backend::startDetached(m_handler->onReceiveData(data));
}

void ForegroundServiceHost::destroy(bool timedOut) {
  if (!m_handler) return;
  m_handler->onDestroy(timedOut);
  ++m_generation;
  m_handler.reset();
  emit stopped();
}

void ForegroundServiceHost::stop() { destroy(false); }

std::unique_ptr<NtfyService> startCallback(PushWorkerParts parts, ForegroundServiceHost& host) {
  parts.wakePortName = host.wakePort();
  return std::make_unique<NtfyService>(std::move(parts), host.calls());
}

QCoro::Task<void> BackgroundTaskScheduler::registerTask(QString taskName) {
  static_cast<void>(taskName);
  co_return;
}

QCoro::Task<bool> BackgroundTaskScheduler::run(QString taskName) {
  if (!m_executor) co_return false;
  QCoro::Task<bool> running = m_executor(std::move(taskName));
  const bool done = co_await std::move(running);
  co_return done;
}

}  // namespace diz::notifications::push

#include "moc_service_host.cpp"  // NOLINT(bugprone-suspicious-include): moc output
