/*
 * Turns push rules and an account-data object into notification settings, and writes changed
 * settings back to both. Reading is synchronous over whatever lists and object are handed in: a
 * stored level wins, and the rules decide only where none is stored. A level change switches the
 * group's underride rules first and then merges the level into account data. The reconcile pass
 * works the other way round, bringing rules that differ from the level back in line and storing
 * levels that had to be derived. The preview mode lives in account data too, with a copy in the
 * local preferences.
 */
#include "notifications/notification_settings_service.h"

#include "backend/account_data/account_data_store.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/services/push_rule_api.h"
#include "backend/storage/preferences_store.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "notifications/notification_platform_bridge.h"

namespace diz::notifications {

namespace {

using backend::DizPushRuleKind;
using backend::PushRuleState;

void settingsLog(const QString& text) { log::devLog(QStringLiteral("NotificationSettings: ") + text); }

// Call this only inside a catch handler; elsewhere std::current_exception() is null and there is
// no error to describe.
QString settingsFailure() { return backend::errorText(std::current_exception()); }

QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The result points into `rules`, so that list must outlive it unchanged. With duplicate ids the
// first entry wins; null means the id is not listed.
const PushRuleState* findRule(const QList<PushRuleState>& rules, const QString& ruleId) {
  for (const PushRuleState& rule : rules) {
    if (rule.ruleId == ruleId) return &rule;
  }
  return nullptr;
}

// Only a JSON boolean true counts. A missing key, the string "true" or the number 1 all read as
// false.
bool flagHolds(const std::optional<Json>& prefs, const QString& key) {
  if (!prefs || !prefs->is_object()) return false;
  const auto found = prefs->find(toStdString(key));
  return found != prefs->end() && found->is_boolean() && found->get<bool>();
}

Json objectOr(const std::optional<Json>& content) {
  return content && content->is_object() ? *content : Json::object();
}

}  // namespace

const LevelRules& directLevelRules() {
  static const LevelRules rules{
      {QStringLiteral(".m.rule.room_one_to_one"), QStringLiteral(".m.rule.encrypted_room_one_to_one")},
      QStringLiteral("dm_level"),
      QStringLiteral("dm_blocked")};
  return rules;
}

const LevelRules& groupLevelRules() {
  static const LevelRules rules{{QStringLiteral(".m.rule.message"), QStringLiteral(".m.rule.encrypted")},
                                QStringLiteral("group_level"),
                                QStringLiteral("group_blocked")};
  return rules;
}

// Empty when the object, the key or a string value is missing, which tells callers to derive the
// level from the rules instead.
std::optional<NotificationLevel> storedLevel(const std::optional<Json>& prefs, const LevelRules& group) {
  if (!prefs || !prefs->is_object()) return std::nullopt;
  const auto found = prefs->find(toStdString(group.levelKey));
  if (found == prefs->end() || !found->is_string()) return std::nullopt;
  return levelFromName(toQString(found->get_ref<const std::string&>()));
}

// Fallback for accounts without a stored level. Rules that are not listed are left out of the
// count, so the group is muted only if at least one is listed and all listed ones are disabled.
// With two listed and one disabled, present is 2 and disabled is 1, which gives all.
NotificationLevel levelFromRules(const std::optional<QList<PushRuleState>>& underride, const LevelRules& group,
                                 const std::optional<Json>& prefs) {
  if (!underride) return NotificationLevel::all;
  int present = 0;
  int disabled = 0;
  for (const QString& ruleId : group.ruleIds) {
    const PushRuleState* rule = findRule(*underride, ruleId);
    if (!rule) continue;
    ++present;
    if (!rule->enabled) ++disabled;
  }
  if (present == 0 || disabled < present) return NotificationLevel::all;
  const QString flagKey = group.ruleIds.contains(QStringLiteral(".m.rule.message")) ? QStringLiteral("group_blocked")
                                                                                    : QStringLiteral("dm_blocked");
  // Disabled rules look the same for mentionsOnly and none; only the stored flag tells the two
  // apart.
  return flagHolds(prefs, flagKey) ? NotificationLevel::none : NotificationLevel::mentionsOnly;
}

NotificationSettings readNotificationSettings(const std::optional<QList<PushRuleState>>& overrides,
                                              const std::optional<QList<PushRuleState>>& underride,
                                              const std::optional<Json>& prefs) {
  NotificationSettings settings;
  if (overrides) {
    const PushRuleState* master = findRule(*overrides, backend::PushRuleService::kMasterRule);
    // The master rule mutes when it is enabled, hence the negation: a missing or disabled rule
    // means notifications are on. Without an override list the struct's default stays.
    settings.masterEnabled = !(master && master->enabled);
  }
  settings.directLevel =
      storedLevel(prefs, directLevelRules()).value_or(levelFromRules(underride, directLevelRules(), prefs));
  settings.groupLevel =
      storedLevel(prefs, groupLevelRules()).value_or(levelFromRules(underride, groupLevelRules(), prefs));
  if (prefs && prefs->is_object()) {
    const auto mode = prefs->find("preview_mode");
    if (mode != prefs->end() && mode->is_string()) {
      settings.previewMode = previewModeFromName(toQString(mode->get_ref<const std::string&>()));
    }
  }
  return settings;
}

NotificationSettings NotificationSettingsService::load() const {
  const std::optional<Json> prefs = m_parts.accountData.read(kType);
  // The override list only when the master rule is asked: every read is counted.
  return readNotificationSettings(m_parts.pushRules.rules(DizPushRuleKind::override),
                                  m_parts.pushRules.rules(DizPushRuleKind::underride), prefs);
}

QCoro::Task<bool> NotificationSettingsService::setDirectLevel(NotificationLevel level) {
  co_return co_await setLevel(directLevelRules(), level);
}

QCoro::Task<bool> NotificationSettingsService::setGroupLevel(NotificationLevel level) {
  co_return co_await setLevel(groupLevelRules(), level);
}

// `group` is taken by value so that the coroutine frame owns the rule ids and keys across every
// suspension. Returns false if any rule could not be switched; a failure while storing the level
// is thrown to the caller instead.
QCoro::Task<bool> NotificationSettingsService::setLevel(LevelRules group, NotificationLevel level) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const bool enabled = level == NotificationLevel::all;
  QStringList failed;
  for (const QString& ruleId : group.ruleIds) {
    try {
      co_await m_parts.pushRules.api().setPushRuleEnabled(DizPushRuleKind::underride, ruleId, enabled);
    } catch (const backend::ObjectGone&) {
      // Must come before the catch-all, which would otherwise log the owner's end as a failed rule
      // and carry on with the loop.
      throw;
    } catch (...) {
      settingsLog(QStringLiteral("setPushRuleEnabled ") + ruleId + QStringLiteral(" failed: ") + settingsFailure());
      // One failed rule does not stop the others, and the level is stored regardless, so
      // reconcile() can later bring the rule in line with it.
      failed << ruleId;
    }
    guard.check();
  }
  Json changes = Json::object();
  // Flag and level are written together to stay consistent: none sets the flag to true, while
  // mentionsOnly and all set it to false.
  changes[toStdString(group.flagKey)] = level == NotificationLevel::none;
  changes[toStdString(group.levelKey)] = toStdString(levelName(level));
  co_await mergeIntoPrefs(std::move(changes));
  co_return failed.isEmpty();
}

// Read, modify, write: keys outside `changes` are carried over from the loaded object, so saving a
// level keeps preview_mode and the other group's keys. Content that is absent or not an object is
// replaced by a fresh object.
QCoro::Task<void> NotificationSettingsService::mergeIntoPrefs(Json changes) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<Json> current = co_await m_parts.accountData.load(kType);
  guard.check();
  Json next = objectOr(current);
  for (auto it = changes.begin(); it != changes.end(); ++it) next[it.key()] = it.value();
  co_await m_parts.accountData.write(kType, std::move(next));
}

QCoro::Task<void> NotificationSettingsService::setMasterEnabled(bool enabled) {
  // Inverted because the rule silences: switching notifications on means switching the master rule
  // off.
  co_await m_parts.pushRules.setMasterRule(!enabled);
}

// Writes only when the local copy differs. Failures are logged and not thrown, so reconcile() goes
// on to the rules after it.
void NotificationSettingsService::followStoredPreviewMode() const {
  if (!m_parts.preferences) return;
  try {
    // The device copy the push worker and the background task read: the account's choice,
    // whichever device made it; full previews when the account stored none.
    const QString name = previewModeName(load().previewMode);
    if (m_parts.preferences->getString(kPreviewModeKey) != name) m_parts.preferences->setString(kPreviewModeKey, name);
  } catch (...) {
    settingsLog(QStringLiteral("mirror preview mode failed: ") + settingsFailure());
  }
}

// Errors other than ObjectGone end up in the log, so a caller cannot tell from the result whether
// everything was repaired.
QCoro::Task<void> NotificationSettingsService::reconcile() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  followStoredPreviewMode();
  try {
    const std::optional<QList<PushRuleState>> rules = m_parts.pushRules.rules(DizPushRuleKind::underride);
    // Without this exit a missing list would derive the level all for a group with no stored
    // level, and that guess would then be saved to the account.
    if (!rules) co_return;
    const std::optional<Json> prefs = m_parts.accountData.read(kType);
    Json noted = Json::object();
    // The pointers refer to function-local statics, so they stay valid across the awaits below.
    for (const LevelRules* group : {&directLevelRules(), &groupLevelRules()}) {
      const std::optional<NotificationLevel> stored = storedLevel(prefs, *group);
      const NotificationLevel level = stored.value_or(levelFromRules(rules, *group, prefs));
      const bool want = level == NotificationLevel::all;
      for (const QString& ruleId : group->ruleIds) {
        const PushRuleState* rule = findRule(*rules, ruleId);
        // A rule the server does not list counts as enabled.
        const bool current = rule ? rule->enabled : true;
        // For a stored mentionsOnly, `want` is false: a listed rule that is already disabled is
        // skipped, while an unlisted one counts as enabled and gets a request to disable it.
        if (current == want) continue;
        try {
          co_await m_parts.pushRules.api().setPushRuleEnabled(DizPushRuleKind::underride, ruleId, want);
          settingsLog(QStringLiteral("Push-Rule ") + ruleId + QStringLiteral(" repariert → enabled=") + boolText(want));
        } catch (const backend::ObjectGone&) {
          throw;
        } catch (...) {
          settingsLog(QStringLiteral("Reparatur von ") + ruleId + QStringLiteral(" fehlgeschlagen: ") +
                      settingsFailure());
        }
        guard.check();
      }
      // Only derived levels are noted; a stored choice is never overwritten here. If both direct
      // rules are disabled and dm_blocked is true, none is noted with its flag true.
      if (!stored) {
        noted[toStdString(group->levelKey)] = toStdString(levelName(level));
        noted[toStdString(group->flagKey)] = level == NotificationLevel::none;
      }
    }
    // Both groups share one write, and none happens when each already had a stored level.
    if (!noted.empty()) co_await mergeIntoPrefs(std::move(noted));
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    settingsLog(QStringLiteral("reconcile failed: ") + settingsFailure());
  }
}

// The account comes first: if that merge throws, neither the local copy nor the platform side is
// changed. A failing local write is only logged, and the bridge is still told the new mode.
QCoro::Task<void> NotificationSettingsService::setNotificationPreviewMode(NotificationPreviewMode mode) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QString name = previewModeName(mode);
  Json changes = Json::object();
  changes["preview_mode"] = toStdString(name);
  co_await mergeIntoPrefs(std::move(changes));
  guard.check();
  if (m_parts.preferences) {
    try {
      m_parts.preferences->setString(kPreviewModeKey, name);
    } catch (...) {
      settingsLog(QStringLiteral("mirror preview mode failed: ") + settingsFailure());
    }
  }
  QVariantMap arguments;
  arguments.insert(QStringLiteral("mode"), name);
  co_await m_parts.bridge.invoke(QStringLiteral("setPreviewMode"), std::move(arguments));
}

}  // namespace diz::notifications
