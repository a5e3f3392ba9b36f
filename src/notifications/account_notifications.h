#pragma once

// The notification services of one signed-in account: the platform bridge, the notification
// preferences, the space channels' level and the mutes; kept by the account graph and gone with
// it. The start lifts the mutes whose end passed and, once the first sync is done, runs the
// notification steps that need it.

#include "notifications/mute_service.h"
#include "notifications/notification_platform_bridge.h"
#include "notifications/notification_settings_service.h"
#include "notifications/space_stille.h"

#include <QCoroTask>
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
  };

  AccountNotifications(backend::AccountGraph& graph, const Options& options);
  AccountNotifications(const AccountNotifications&) = delete;
  AccountNotifications& operator=(const AccountNotifications&) = delete;

  // The graph's, made on first use and kept by it; later options are ignored.
  static AccountNotifications& of(backend::AccountGraph& graph, const Options& options = {});
  static AccountNotifications* find(backend::AccountGraph& graph);

  NotificationPlatformBridge& bridge() { return m_bridge; }
  NotificationSettingsService& settings() { return m_settings; }
  SpaceStille& stille() { return m_stille; }
  MuteService& mutes() { return m_mutes; }
  std::shared_ptr<backend::PreferencesStore> preferences() const { return m_preferences; }

 private:
  std::shared_ptr<backend::PreferencesStore> m_preferences;
  NotificationPlatformBridge m_bridge;
  NotificationSettingsService m_settings;
  SpaceStille m_stille;
  MuteService m_mutes;
};

// A ticket room, or the requests channel of one of the room's spaces.
SupportRoomTest supportRoomTest(backend::AccountGraph& graph,
                                std::function<std::optional<QString>(const QString& spaceId)> requestsChannelOf);

// After sign-in: the services made, the expired mutes lifted, and the steps after the first sync
// started.
void startAccountNotifications(backend::AccountGraph& graph, const AccountNotifications::Options& options = {});
// Once the first sync is done: the levels reconciled with the rules, the expired mutes lifted,
// the room-wide rules that notify for every event deleted, the quiet level started. Each step's
// failure is swallowed and the next runs.
QCoro::Task<void> notificationStepsAfterSync(std::shared_ptr<backend::AccountGraph> graph);
// On resume: the mutes whose end passed meanwhile are lifted; nothing without the services.
void checkExpiredMutesOf(backend::AccountGraph& graph);
// Sign-out: the quiet level stops, shown notifications are cleared and the services go.
void endAccountNotifications(backend::AccountGraph& graph);

// The graph's services when they were made, else null.
MuteService* muteServiceOf(backend::AccountGraph& graph);
SpaceStille* spaceStilleOf(backend::AccountGraph& graph);
NotificationSettingsService* notificationSettingsOf(backend::AccountGraph& graph);

}  // namespace diz::notifications
