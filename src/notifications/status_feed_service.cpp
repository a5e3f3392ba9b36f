/*
 * Stores whether the status feed notifies and has the status rooms follow; without a preferences
 * store the switch reads as on and a change is not kept, yet the rooms are still asked to apply.
 */
#include "notifications/status_feed_service.h"

#include "backend/storage/preferences_store.h"
#include "people/invites/status_room_notifications.h"

namespace diz::notifications {

StatusFeedService::StatusFeedService(std::shared_ptr<backend::PreferencesStore> preferences,
                                     std::function<invites::StatusRoomNotifications*()> rooms)
    : m_preferences(std::move(preferences)), m_rooms(std::move(rooms)) {}

bool StatusFeedService::feedNotificationsEnabled() const {
  if (!m_preferences) return true;
  return m_preferences->getBool(invites::StatusRoomNotifications::kEnabledKey).value_or(true);
}

QCoro::Task<void> StatusFeedService::setFeedNotifications(bool on) {
  if (m_preferences) m_preferences->setBool(invites::StatusRoomNotifications::kEnabledKey, on);
  // Looked up on each call, so no pointer to the rooms' service is held between calls.
  invites::StatusRoomNotifications* rooms = m_rooms ? m_rooms() : nullptr;
  if (rooms) co_await rooms->applyStatusFeedNotifications();
}

}  // namespace diz::notifications
