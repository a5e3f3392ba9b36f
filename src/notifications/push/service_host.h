#pragma once

// Stand-ins of our own for the platform's foreground-service host and background-task scheduler,
// which this desktop lacks: the host starts one task handler from an entry point, ticks it on
// an injected clock, hands it data from the app, shows its status text and ends it; the
// scheduler registers nothing and runs a task by its name.

#include "backend/base/backend_clock.h"
#include "notifications/push/ntfy_service.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace diz::notifications::push {

class ForegroundServiceHost : public QObject {
  Q_OBJECT

 public:
  // The named port the host registers for the app's wake messages; nothing in the app listens.
  static inline const QString kDefaultWakePort = QStringLiteral("vynora-push-wake");
  using StartCallback = std::function<std::unique_ptr<NtfyService>(ForegroundServiceHost& host)>;

  ForegroundServiceHost(backend::Clock clock, std::chrono::milliseconds tickInterval,
                        QString wakePort = kDefaultWakePort, QObject* parent = nullptr);
  ~ForegroundServiceHost() override;

  // Starts the service: the entry point makes the handler, which gets the start event; then a
  // tick every interval on the clock.
  void start(const StartCallback& entryPoint);
  // Data from the app ("fcm_weck").
  void sendData(const QString& data);
  // The system ends the service (timedOut: because of its time limit).
  void destroy(bool timedOut);
  // The handler asks to stop.
  void stop();

  bool isRunning() const { return m_handler != nullptr; }
  NtfyService* handler() const { return m_handler.get(); }
  QString statusTitle() const { return m_statusTitle; }
  QString statusText() const { return m_statusText; }
  QString wakePort() const { return m_wakePort; }
  int ticks() const { return m_ticks; }
  // What the handler gets to talk back.
  ServiceHostCalls calls();

 signals:
  void stopped();
  void statusChanged();

 private:
  void scheduleTick();

  backend::Clock m_clock;
  std::chrono::milliseconds m_tickInterval;
  QString m_wakePort;
  std::unique_ptr<NtfyService> m_handler;
  QString m_statusTitle;
  QString m_statusText;
  int m_ticks = 0;
  quint64 m_generation = 0;
};

// The worker's entry point: the task handler made with its own parts and registered with the host.
std::unique_ptr<NtfyService> startCallback(PushWorkerParts parts, ForegroundServiceHost& host);

class BackgroundTaskScheduler {
 public:
  // The task's work; true reports success.
  using Executor = std::function<QCoro::Task<bool>(QString taskName)>;

  void setExecutor(Executor executor) { m_executor = std::move(executor); }
  // There is no scheduler on this desktop: nothing is registered.
  QCoro::Task<void> registerTask(QString taskName);
  // Runs the named task as the scheduler would when its time comes.
  QCoro::Task<bool> run(QString taskName);

 private:
  Executor m_executor;
};

}  // namespace diz::notifications::push
