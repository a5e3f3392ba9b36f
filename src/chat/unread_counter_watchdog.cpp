/*
 * Finds joined rooms whose counters stay up although the own read marker is on the latest event,
 * and sends that marker again. Each room change leads through checkUnlessRunning to check, which
 * first collects the due rooms and then sends one after another. start has to come first, because
 * check sends nothing while m_started is false.
 */
#include "chat/unread_counter_watchdog.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/services/rooms_facade.h"
#include "log/dev_log.h"

#include <QList>
#include <QObject>

#include <utility>

namespace diz::chat {

UnreadCounterWatchdog::UnreadCounterWatchdog(backend::RoomsFacade& rooms) : m_rooms(rooms) {}

UnreadCounterWatchdog::~UnreadCounterWatchdog() { QObject::disconnect(m_subscription); }

void UnreadCounterWatchdog::start() {
  QObject::disconnect(m_subscription);
  m_started = true;
  // This class is no QObject, so the connection's context is the sender, and the destructor has to
  // disconnect it.
  m_subscription = QObject::connect(&m_rooms.changes(), &backend::RoomsChanges::changed, &m_rooms.changes(),
                                    [this] { checkUnlessRunning(); });
  checkUnlessRunning();
}

void UnreadCounterWatchdog::checkUnlessRunning() {
  if (m_running) return;
  backend::startDetached(check());
}

QCoro::Task<void> UnreadCounterWatchdog::check() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (m_running) co_return;
  m_running = true;
  QList<std::pair<QString, QString>> due;
  for (const backend::DizRoom& room : m_rooms.allRooms()) {
    if (room.membership != backend::DizMembership::join) continue;
    if (room.notificationCount == 0 && room.highlightCount == 0) continue;
    if (!room.latestEventId) continue;
    const std::optional<QString> marker = m_rooms.ownReadMarker(room.roomId);
    if (!marker || *marker != *room.latestEventId) continue;
    // A newer latest event differs from the stored id and makes the room eligible again.
    if (m_resent.value(room.roomId) == *room.latestEventId) continue;
    due.append({room.roomId, *room.latestEventId});
  }
  const bool isPublic = due.isEmpty() || m_rooms.sendsPublicReceipts();
  for (const auto& [roomId, eventId] : due) {
    // A reset during the wait for one room stops the pass before the next.
    if (!m_started) break;
    // Noted before sending, so a failed attempt is not repeated for the same event either.
    m_resent.insert(roomId, eventId);
    std::optional<QString> failure;
    try {
      co_await m_rooms.setReadMarker(roomId, eventId, isPublic);
    } catch (...) {
      failure = backend::errorText(std::current_exception());
    }
    guard.check();
    if (failure) {
      log::devLog(QStringLiteral("Ungelesen"), roomId + QStringLiteral(": ") + *failure);
    } else {
      log::devLog(QStringLiteral("Ungelesen"), QStringLiteral("Zähler in ") + roomId +
                                                   QStringLiteral(" trotz Lesebeleg — Lesemarke erneut gesendet."));
    }
  }
  m_running = false;
}

void UnreadCounterWatchdog::reset() {
  m_started = false;
  QObject::disconnect(m_subscription);
  m_subscription = {};
  m_resent.clear();
}

}  // namespace diz::chat
