#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/lifetime_token.h"
#include "bridge/native_handle.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <array>
#include <chrono>
#include <optional>

namespace diz::backend {

class RoomMirror;

// Rooms may have no last-activity time right after the store opened (the core fills it while
// it loads timelines), and the chat list sorts by it. The backfill asks the core for the room
// summaries again a few times with growing pauses, until every room has a time, two checks show
// no progress, or six fetches were made. One run at a time.
class RoomBackfill : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxFetches = 6;
  static constexpr std::array<std::chrono::seconds, kMaxFetches> kDelays{
      std::chrono::seconds(3),  std::chrono::seconds(5),  std::chrono::seconds(10),
      std::chrono::seconds(20), std::chrono::seconds(40), std::chrono::seconds(60)};

  explicit RoomBackfill(Clock clock = {}, QObject* parent = nullptr);

  // Remembers handle and mirror for a later retrigger, then runs unless a run is under way.
  QCoro::Task<void> startRoomBackfill(bridge::DizSpiegel handle, RoomMirror& rooms);
  // One run.
  QCoro::Task<void> backfillRoomTimestamps(bridge::DizSpiegel handle, RoomMirror& rooms);
  // The app came back to the foreground (or a key backup was restored): a new run when rooms
  // without a time differ from those the last closed run left.
  QCoro::Task<void> retriggerRoomBackfill();

  // The store closed (sign-out, another account): its handle and mirror are forgotten, and a
  // run under way stops before it writes anything more.
  void reset();

  bool isRunning() const { return m_running; }
  // Whether a store's handle is kept for the next retrigger.
  bool holdsStore() const { return m_lastHandle.has_value(); }
  // The rooms still without a time when the last run closed with its note; none before.
  std::optional<QSet<QString>> remembered() const { return m_remembered; }

 private:
  Clock m_clock;
  bool m_running = false;
  std::optional<bridge::DizSpiegel> m_lastHandle;
  QPointer<RoomMirror> m_lastRooms;
  std::optional<QSet<QString>> m_remembered;
  // Counted on by each reset: a run of an earlier store ends quietly.
  quint64 m_store = 0;
  LifetimeToken m_lifetime{"RoomBackfill"};
};

}  // namespace diz::backend
