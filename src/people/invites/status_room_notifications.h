#pragma once

#include "backend/base/backend_enums.h"
#include "backend/base/backend_models.h"
#include "backend/base/lifetime_token.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace diz::backend {
class PreferencesStore;
class RoomMirror;
}  // namespace diz::backend

namespace diz::invites {

// How loud the joined status rooms are: mentions only while the device's feed switch is on,
// nothing while it is off; their ids are kept for the background catch-up, which leaves their
// messages out of its notifications while the switch is off.
class StatusRoomNotifications {
 public:
  static inline const QString kEnabledKey = QStringLiteral("feed_notifications_enabled");
  static inline const QString kRoomIdsKey = QStringLiteral("feed_room_ids");

  struct Parts {
    backend::RoomMirror& mirror;
    // The device's preferences; none: the switch reads on and no ids are kept.
    std::shared_ptr<backend::PreferencesStore> preferences;
    // The facade's setNotifyLevel.
    std::function<QCoro::Task<void>(QString roomId, backend::DizNotifyState level)> setNotifyLevel;
  };

  explicit StatusRoomNotifications(Parts parts);

  // The device's switch, on unless stored off.
  bool feedNotificationsEnabled() const;
  // Mirrored rooms of the status type that the user joined; empty before the room list.
  QList<backend::DizRoom> joinedStatusRooms() const;
  // Keeps the rooms' ids and sets each to the level the switch asks for.
  QCoro::Task<void> applyStatusFeedNotifications();
  // One room: left alone when it already has the level; a failure is logged and swallowed.
  QCoro::Task<void> setStatusRoomNotifications(backend::DizRoom room, bool enabled);
  void saveFeedRoomIds(const QList<backend::DizRoom>& rooms);
  // A status room the invitation service joined: its level by the switch, then the kept ids.
  QCoro::Task<void> handOverStatusRoom(backend::DizRoom room);

 private:
  Parts m_parts;
  backend::LifetimeToken m_lifetime{"StatusRoomNotifications"};
};

}  // namespace diz::invites
