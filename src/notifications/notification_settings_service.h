#pragma once

// The account's notification preferences: the master switch and the levels of direct chats and
// groups, enforced on the home server by four default underride rules and the master override,
// and kept in the account data "com.diz.notification_prefs" so that every device shows them;
// the preview mode, copied into a device preference for the notification code.

#include "backend/base/json_fwd.h"
#include "backend/base/lifetime_token.h"
#include "backend/services/push_rule_service.h"
#include "notifications/notification_levels.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace diz::backend {
class AccountDataStore;
class PreferencesStore;
}  // namespace diz::backend

namespace diz::notifications {

class NotificationPlatformBridge;

// The two rules of one level and the keys it is stored under.
struct LevelRules {
  QStringList ruleIds;
  QString levelKey;
  QString flagKey;
};
// ".m.rule.room_one_to_one", ".m.rule.encrypted_room_one_to_one"; "dm_level", "dm_blocked".
const LevelRules& directLevelRules();
// ".m.rule.message", ".m.rule.encrypted"; "group_level", "group_blocked".
const LevelRules& groupLevelRules();

// The level stored under the group's key when it is one of the three names.
std::optional<NotificationLevel> storedLevel(const std::optional<Json>& prefs, const LevelRules& group);
// The level the rules give: all unless every present rule of the group is disabled, then none
// when the flag key holds true, else mentions only. Rules unknown: all.
NotificationLevel levelFromRules(const std::optional<QList<backend::PushRuleState>>& underride, const LevelRules& group,
                                 const std::optional<Json>& prefs);
// The settings from the cached rules and account data.
NotificationSettings readNotificationSettings(const std::optional<QList<backend::PushRuleState>>& overrides,
                                              const std::optional<QList<backend::PushRuleState>>& underride,
                                              const std::optional<Json>& prefs);

class NotificationSettingsService {
 public:
  static inline const QString kType = QStringLiteral("com.diz.notification_prefs");
  static inline const QString kPreviewModeKey = QStringLiteral("diz_notification_preview_mode");

  struct Parts {
    backend::PushRuleService& pushRules;
    backend::AccountDataStore& accountData;
    // The device's preferences; none: the preview mode is not copied.
    std::shared_ptr<backend::PreferencesStore> preferences;
    NotificationPlatformBridge& bridge;
  };

  explicit NotificationSettingsService(Parts parts) : m_parts(std::move(parts)) {}

  // From what the caches hold; never fails.
  NotificationSettings load() const;
  // Both rules of the level switched (a failure is logged and the next goes on), then the level
  // stored; true when every switch succeeded. A failed account-data write passes on.
  QCoro::Task<bool> setDirectLevel(NotificationLevel level);
  QCoro::Task<bool> setGroupLevel(NotificationLevel level);
  QCoro::Task<void> setMasterEnabled(bool enabled);
  // Once after the first sync: the device's copy of the preview mode set to the account's stored
  // choice, the rules switched to the stored levels, and levels derived from the rules stored
  // where none was; never fails.
  QCoro::Task<void> reconcile();
  // The device's copy of the preview mode set to the account's stored choice; never fails.
  void followStoredPreviewMode() const;
  // Stores the mode in the account data (a failure passes on), then in the device preference.
  QCoro::Task<void> setNotificationPreviewMode(NotificationPreviewMode mode);

 private:
  QCoro::Task<bool> setLevel(LevelRules group, NotificationLevel level);
  QCoro::Task<void> mergeIntoPrefs(Json changes);

  Parts m_parts;
  backend::LifetimeToken m_lifetime{"NotificationSettingsService"};
};

}  // namespace diz::notifications
