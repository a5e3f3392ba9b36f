#pragma once

#include <QCoroTask>

#include <functional>
#include <memory>

namespace diz::backend {
class PreferencesStore;
}

namespace diz::invites {
class StatusRoomNotifications;
}

namespace diz::notifications {

// The device's switch of the status feed: the contacts' status rooms notify for mentions while it
// is on and not at all while it is off.
class StatusFeedService {
 public:
  // `rooms` finds the account's status rooms (the feed's own service); none: only the switch is
  // stored.
  StatusFeedService(std::shared_ptr<backend::PreferencesStore> preferences,
                    std::function<invites::StatusRoomNotifications*()> rooms);

  // The switch, on when missing.
  bool feedNotificationsEnabled() const;
  // Stores the switch, then sets every joined status room whose level differs (a failing room
  // is logged and the others go on).
  QCoro::Task<void> setFeedNotifications(bool on);

 private:
  std::shared_ptr<backend::PreferencesStore> m_preferences;
  std::function<invites::StatusRoomNotifications*()> m_rooms;
};

}  // namespace diz::notifications
