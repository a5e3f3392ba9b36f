/*
 * Derives the notification level of the joined status rooms from one stored switch and keeps their
 * ids in the preferences. applyStatusFeedNotifications treats all of them, handOverStatusRoom a
 * single one; both go through setStatusRoomNotifications, which calls the setter only when the
 * level differs. After each wait they check the lifetime guard before touching members again.
 */
#include "people/invites/status_room_notifications.h"

#include "backend/base/error_text.h"
#include "backend/mirror/room_mirror.h"
#include "backend/storage/preferences_store.h"
#include "log/dev_log.h"

#include <QStringList>

namespace diz::invites {

StatusRoomNotifications::StatusRoomNotifications(Parts parts) : m_parts(std::move(parts)) {}

bool StatusRoomNotifications::feedNotificationsEnabled() const {
  const std::shared_ptr<backend::PreferencesStore> preferences = m_parts.preferences;
  if (!preferences) return true;
  return preferences->getBool(kEnabledKey).value_or(true);
}

QList<backend::DizRoom> StatusRoomNotifications::joinedStatusRooms() const {
  QList<backend::DizRoom> joined;
  if (!m_parts.mirror.isLoaded()) return joined;
  for (const backend::DizRoom& room : m_parts.mirror.rooms()) {
    if (room.membership == backend::DizMembership::join && room.isStatusRoom()) joined.append(room);
  }
  return joined;
}

void StatusRoomNotifications::saveFeedRoomIds(const QList<backend::DizRoom>& rooms) {
  const std::shared_ptr<backend::PreferencesStore> preferences = m_parts.preferences;
  if (!preferences) return;
  QStringList ids;
  for (const backend::DizRoom& room : rooms) ids.append(room.roomId);
  try {
    preferences->setStringList(kRoomIdsKey, ids);
  } catch (...) {
    // The list only narrows the background catch-up's notifications; the next apply writes it again.
  }
}

QCoro::Task<void> StatusRoomNotifications::applyStatusFeedNotifications() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const bool enabled = feedNotificationsEnabled();
  const QList<backend::DizRoom> rooms = joinedStatusRooms();
  // Saved before the first wait, so the list is written even if this object goes away during the
  // level changes.
  saveFeedRoomIds(rooms);
  for (const backend::DizRoom& room : rooms) {
    // One room after the other, over a local list that mirror changes during a wait cannot
    // disturb. The switch was read once, so the whole pass uses the same level.
    co_await setStatusRoomNotifications(room, enabled);
    guard.check();
  }
}

QCoro::Task<void> StatusRoomNotifications::handOverStatusRoom(backend::DizRoom room) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await setStatusRoomNotifications(std::move(room), feedNotificationsEnabled());
  guard.check();
  // Rebuilt from the mirror after the wait rather than extended by this one room, so the saved
  // list also drops rooms that are no longer joined.
  saveFeedRoomIds(joinedStatusRooms());
}

QCoro::Task<void> StatusRoomNotifications::setStatusRoomNotifications(backend::DizRoom room, bool enabled) {
  // Never all: a status post is no chat message.
  const backend::DizNotifyState wanted =
      enabled ? backend::DizNotifyState::mentionsOnly : backend::DizNotifyState::none;
  // The room passed in may be an older copy, so the mirror's level decides when it knows the room.
  // With the switch on, a copy saying none and a mirror saying mentionsOnly, no request is sent.
  const std::optional<backend::DizRoom> mirrored = m_parts.mirror.room(room.roomId);
  const backend::DizNotifyState current = mirrored ? mirrored->notifyState : room.notifyState;
  if (current == wanted) co_return;
  const auto setLevel = m_parts.setNotifyLevel;
  if (!setLevel) co_return;
  try {
    co_await setLevel(room.roomId, wanted);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    log::devLog(QStringLiteral("StatusFeed"), QStringLiteral("push rule ") + room.roomId + QStringLiteral(" failed: ") +
                                                  backend::errorText(std::current_exception()));
  }
}

}  // namespace diz::invites
