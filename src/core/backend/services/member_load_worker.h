#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/lifetime_token.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace diz::backend {

// Loads the member lists of requested rooms one at a time, spaced on the backend's clock, so
// that opening many rooms does not flood the server. A throttled load goes to the end of the
// queue and the worker pauses; it stops when the room mirror is no longer loaded and keeps the
// rest queued for the next start.
class MemberLoadWorker : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kSpacing{120};
  static constexpr std::chrono::milliseconds kThrottledPause{5000};

  // Loads one room's members; a failure is thrown.
  using LoadFunction = std::function<QCoro::Task<void>(QString roomId)>;
  using LoadedFunction = std::function<bool()>;
  // A load failed other than by throttling; the room may be asked for again.
  using DroppedFunction = std::function<void(const QString& roomId)>;

  MemberLoadWorker(LoadFunction load, LoadedFunction mirrorLoaded, DroppedFunction dropped, Clock clock = {});

  // Appends the room and starts the worker unless it runs.
  void enqueue(const QString& roomId);
  void start();
  bool isRunning() const { return m_running; }
  QStringList queued() const { return m_queue; }
  // Drops the queue; a load under way still ends, then the worker stops.
  void clear() { m_queue.clear(); }

 private:
  void next();
  QCoro::Task<void> loadOne(QString roomId);
  void continueAfter(std::chrono::milliseconds pause);

  LoadFunction m_load;
  LoadedFunction m_mirrorLoaded;
  DroppedFunction m_dropped;
  Clock m_clock;
  QStringList m_queue;
  bool m_running = false;
  LifetimeToken m_lifetime{"MemberLoadWorker"};
};

}  // namespace diz::backend
