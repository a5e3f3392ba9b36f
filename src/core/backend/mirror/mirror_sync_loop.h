#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/lifetime_token.h"
#include "backend/base/one_shot.h"
#include "bridge/records.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {

class RoomMirror;
class StateOutboxSender;

// The app's main loop, one per open native store: each cycle asks the core for what changed
// (a long poll), hands the answer to the apply step, delivers the outbox and tells the screens
// which state types changed. A watchdog aborts a hanging cycle, failures pause with a growing
// delay, a wake makes the next cycle immediate. Every timer runs on the backend's clock.
class MirrorSyncLoop : public QObject {
  Q_OBJECT

 public:
  using SyncCall = std::function<QCoro::Task<bridge::SyncResult>(std::optional<QString> since, int pollSeconds)>;
  using AbortCall = std::function<QCoro::Task<void>()>;
  using SummariesCall = std::function<QCoro::Task<QList<bridge::RoomSummary>>(int timeoutMs)>;
  using RoomStateStored = std::function<void(const QString& roomId)>;
  // Applies one answer to the mirror and the caches; calls onRoomStateStored (when set) for
  // each room whose cached state changed.
  using CycleApplier = std::function<void(const bridge::SyncResult& result, const RoomStateStored& onRoomStateStored)>;
  using AfterCycle = std::function<QCoro::Task<void>(int count)>;
  // Runs beside the loop while it runs, with its running flag, summaries call and pause.
  using CatchUp = std::function<QCoro::Task<void>(MirrorSyncLoop& loop)>;
  using OutboxSenderSource = std::function<std::shared_ptr<StateOutboxSender>()>;

  // The native calls, bound to the store's handle, and what the loop reports upwards.
  struct Calls {
    SyncCall sync;
    AbortCall abort;
    SummariesCall summaries;
    // The server refused the access token (once until a cycle succeeds again).
    std::function<void()> sessionRejected;
  };
  // What runs with each cycle; an empty function is skipped.
  struct Work {
    CycleApplier apply;
    AfterCycle afterCycle;
    RoomStateStored onRoomStateStored;
    CatchUp catchUp;
    OutboxSenderSource outboxSender;
  };

  static constexpr int kPollSeconds = 30;
  static constexpr int kRepeatedImmediatePollSeconds = 1;
  static constexpr std::chrono::seconds kWatchdogBeyondPoll{60};
  // A cycle without since token waits as long as the native core's own limit of a first sync:
  // a large account's whole answer takes the server a minute and more.
  static constexpr std::chrono::seconds kFirstCycleLimit{600};
  static constexpr std::chrono::seconds kBasePause{5};
  static constexpr std::chrono::seconds kLongestPause{120};
  static constexpr std::chrono::milliseconds kMinimumCycle{50};
  static constexpr std::chrono::seconds kStopWait{2};

  // Its guards hold no account graph, wherever it is made: the loop lives as long as its store
  // is open, and a guard of it under way would otherwise keep the account for ever. The graph
  // (through MirrorService) destroys it; a cycle or pause under way then ends on its guard.
  static std::unique_ptr<MirrorSyncLoop> create(Calls calls, RoomMirror& roomMirror, Work work, Clock clock = {});
  ~MirrorSyncLoop() override;
  MirrorSyncLoop(const MirrorSyncLoop&) = delete;
  MirrorSyncLoop& operator=(const MirrorSyncLoop&) = delete;

  // The loop; returns when it ends. A second call while it runs returns at once.
  QCoro::Task<void> run();
  // The next cycle starts at once: ends a pause and aborts a cycle in flight.
  void wake();
  // Ends the loop, waiting at most 2 s for it; neither aborts the cycle nor ends a pause.
  QCoro::Task<void> stop();
  // Waits `duration`, or until a wake ends it early.
  QCoro::Task<void> pause(std::chrono::milliseconds duration);
  // The changed summaries, waiting at most timeoutMs (for the catch-up beside the loop).
  QCoro::Task<QList<bridge::RoomSummary>> summaries(int timeoutMs);

  bool isRunning() const { return m_running; }
  bool isInFlight() const { return m_inFlight; }
  int failureCount() const { return m_failureCount; }
  std::optional<QString> since() const { return m_since; }
  RoomMirror& roomMirror() const { return m_roomMirror; }

  // The pause after the n-th failure in a row: 5 s, doubling, at most 120 s.
  static std::chrono::seconds pauseAfter(int failures);

 signals:
  // run has returned.
  void ended();

 private:
  MirrorSyncLoop(Calls calls, RoomMirror& roomMirror, Work work, Clock clock);

  // Steps after an answer: apply, outbox, key lines, the after-cycle work, the notices.
  QCoro::Task<void> finishCycle(bridge::SyncResult result, qint64 startMs);
  // false when the loop ends.
  QCoro::Task<bool> handleFailure(QString text);
  void startWatchdog(int pollSeconds);

  Calls m_calls;
  RoomMirror& m_roomMirror;
  Work m_work;
  Clock m_clock;
  bool m_sessionRejectedReported = false;
  bool m_inFlight = false;
  int m_failureCount = 0;
  std::optional<QString> m_since;
  bool m_running = false;
  std::shared_ptr<OneShot> m_stopped;
  bool m_wakeRequested = false;
  // The since token from which a request last asked with time-out 0. A home server may answer a
  // repeated time-out-0 request from its cache of the first answer, so an immediate cycle from
  // that token again asks with a time-out of one second.
  std::optional<QString> m_zeroPollSince;
  std::shared_ptr<OneShot> m_pauseSlot;
  // Tells the watchdog of an earlier cycle from the current one.
  quint64 m_cycle = 0;
  LifetimeToken m_lifetime{"MirrorSyncLoop"};
};

}  // namespace diz::backend
