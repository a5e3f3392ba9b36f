#pragma once

// The notification services of one signed-in account, kept by its graph and gone with it: the
// preview cache on the rooms' event stream, the reminders, the status feed's switch and the
// reception state.

#include "notifications/notif_cache.h"
#include "notifications/notification_platform_bridge.h"
#include "notifications/reception_status.h"
#include "notifications/reminder_service.h"
#include "notifications/status_feed_service.h"

#include <QObject>

#include <memory>

namespace diz::backend {
class AccountGraph;
class PreferencesStore;
}  // namespace diz::backend

namespace diz::notifications {

class AccountNotifications {
 public:
  struct Options {
    std::shared_ptr<backend::PreferencesStore> preferences;
    // The planning step of the reminders; empty on this desktop.
    ReminderPlanner::PlanStep planReminders;
  };

  AccountNotifications(backend::AccountGraph& graph, const Options& options);
  AccountNotifications(const AccountNotifications&) = delete;
  AccountNotifications& operator=(const AccountNotifications&) = delete;

  // The graph's, made on first use and kept by it.
  static AccountNotifications& of(backend::AccountGraph& graph, const Options& options = {});
  static AccountNotifications* find(backend::AccountGraph& graph);

  NotificationPlatformBridge& bridge() { return *m_bridge; }
  NotifCache& previews() { return m_previews; }
  ReminderService& reminders() { return m_reminders; }
  StatusFeedService& feed() { return m_feed; }
  PushReceptionStatusService& reception() { return m_reception; }

  // The cache follows the graph's event stream and its sync rounds.
  QCoro::Task<void> startPreviews();

 private:
  QObject m_context;
  bool m_roundChangedRooms = false;
  backend::AccountGraph& m_graph;
  std::shared_ptr<NotificationPlatformBridge> m_bridge;
  NotifCache m_previews;
  ReminderService m_reminders;
  StatusFeedService m_feed;
  PushReceptionStatusService m_reception;
};

// The installed account's services; none without a backend or before they are made.
AccountNotifications* installedAccountNotifications();

}  // namespace diz::notifications
