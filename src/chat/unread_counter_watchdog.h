#pragma once

#include "backend/base/lifetime_token.h"

#include <QCoroTask>
#include <QHash>
#include <QMetaObject>
#include <QString>

namespace diz::backend {
class RoomsFacade;
}

namespace diz::chat {

// The server's unread counters do not always drop when the read marker moves. Over all rooms,
// this re-sends the marker of a room whose counters stay up although the own marker already
// sits on its latest event, once per room and latest event. One per account, from the start of
// its services to sign-out.
class UnreadCounterWatchdog {
 public:
  explicit UnreadCounterWatchdog(backend::RoomsFacade& rooms);
  ~UnreadCounterWatchdog();
  UnreadCounterWatchdog(const UnreadCounterWatchdog&) = delete;
  UnreadCounterWatchdog& operator=(const UnreadCounterWatchdog&) = delete;

  // Follows every change of the rooms, and checks now.
  void start();
  // One pass over the rooms; a notice during a pass is dropped.
  QCoro::Task<void> check();
  void reset();

  bool isStarted() const { return m_started; }
  bool isRunning() const { return m_running; }

 private:
  void checkUnlessRunning();

  backend::RoomsFacade& m_rooms;
  QMetaObject::Connection m_subscription;
  bool m_started = false;
  bool m_running = false;
  // room id → latest event id the marker was re-sent for
  QHash<QString, QString> m_resent;
  backend::LifetimeToken m_lifetime{"UnreadCounterWatchdog"};
};

}  // namespace diz::chat
