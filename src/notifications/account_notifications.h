#pragma once

// The notification services of one signed-in account, kept by its graph and gone with it: the
// platform bridge, the notification preferences, the space channels' level and the mutes, the
// preview cache on the rooms' event stream, the reminders, the status feed's switch and the
// reception state. The account's start runs their steps in its order (the session controller's
// steps after the first sync among them).

#include "notifications/mute_service.h"
#include "notifications/notif_cache.h"
#include "notifications/notification_platform_bridge.h"
#include "notifications/notification_settings_service.h"
#include "notifications/reception_status.h"
#include "notifications/reminder_service.h"
#include "notifications/space_stille.h"
#include "notifications/status_feed_service.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class AccountGraph;
class PreferencesStore;
}  // namespace diz::backend

namespace diz::notifications {

class AccountNotifications {
 public:
  struct Options {
    std::shared_ptr<backend::PreferencesStore> preferences;
    // The requests channel a space's support desk names; unset: none is known.
    std::function<std::optional<QString>(const QString& spaceId)> requestsChannelOf;
    // The planning step of the reminders; empty on this desktop.
    ReminderPlanner::PlanStep planReminders;
    // Where the reception state comes from; unset: this desktop's, which always runs.
    std::shared_ptr<PushReceptionStatusService> reception;
  };

  AccountNotifications(backend::AccountGraph& graph, const Options& options);
  AccountNotifications(const AccountNotifications&) = delete;
  AccountNotifications& operator=(const AccountNotifications&) = delete;

  // The graph's, made on first use and kept by it; later options are ignored.
  static AccountNotifications& of(backend::AccountGraph& graph, const Options& options = {});
  static AccountNotifications* find(backend::AccountGraph& graph);

  NotificationPlatformBridge& bridge() { return *m_bridge; }
  NotificationSettingsService& settings() { return m_settings; }
  SpaceStille& stille() { return m_stille; }
  MuteService& mutes() { return m_mutes; }
  std::shared_ptr<backend::PreferencesStore> preferences() const { return m_preferences; }
  NotifCache& previews() { return m_previews; }
  ReminderService& reminders() { return m_reminders; }
  StatusFeedService& feed() { return m_feed; }
  PushReceptionStatusService& reception() { return *m_reception; }

  // The cache follows the graph's event stream and its sync rounds.
  QCoro::Task<void> startPreviews();

 private:
  QObject m_context;
  bool m_roundChangedRooms = false;
  backend::AccountGraph& m_graph;
  std::shared_ptr<backend::PreferencesStore> m_preferences;
  std::shared_ptr<NotificationPlatformBridge> m_bridge;
  NotificationSettingsService m_settings;
  SpaceStille m_stille;
  MuteService m_mutes;
  NotifCache m_previews;
  ReminderService m_reminders;
  StatusFeedService m_feed;
  std::shared_ptr<PushReceptionStatusService> m_reception;
};

// A ticket room, or the requests channel of one of the room's spaces.
SupportRoomTest supportRoomTest(backend::AccountGraph& graph,
                                std::function<std::optional<QString>(const QString& spaceId)> requestsChannelOf);

// On resume: the mutes whose end passed meanwhile are lifted; nothing without the services.
void checkExpiredMutesOf(backend::AccountGraph& graph);
// Sign-out: the quiet level stops, shown notifications are cleared and the services go.
void endAccountNotifications(backend::AccountGraph& graph);

// The graph's services when they were made, else null.
MuteService* muteServiceOf(backend::AccountGraph& graph);
SpaceStille* spaceStilleOf(backend::AccountGraph& graph);
NotificationSettingsService* notificationSettingsOf(backend::AccountGraph& graph);

// The installed account's services; none without a backend or before they are made.
AccountNotifications* installedAccountNotifications();

}  // namespace diz::notifications
