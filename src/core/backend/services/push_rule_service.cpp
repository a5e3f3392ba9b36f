/*
 * Rule states are read from the cached account data, and rule switches are sent to the server over
 * the native session. A switch does not touch the cache here, so rules keeps answering from the
 * old content until the cache is updated. The room-rule cleanup takes a third path, through the
 * mirror handle, and lets a failure of the core call reach its caller.
 */
#include "backend/services/push_rule_service.h"

#include "backend/account_data/account_data_cache.h"
#include "backend/base/json.h"
#include "backend/services/push_rule_api.h"
#include "backend/session/native_session_provider.h"
#include "base/text.h"
#include "bridge/operations.h"
#include "log/debug_log.h"

namespace diz::backend {

namespace {

const QString kRulesKey = QStringLiteral("push:rules");
const QString kRoomRulesKey = QStringLiteral("push:raumregeln");

}  // namespace

// A wrong outer shape gives none, while a bad entry is just skipped and an empty array gives an
// empty list. The entries {"rule_id":"a"}, {"rule_id":"b","enabled":false} and {"enabled":true}
// yield a switched on and b switched off; the third has no ID and is left out.
std::optional<QList<PushRuleState>> pushRulesOf(const std::optional<Json>& content, DizPushRuleKind kind) {
  if (!content || !content->is_object()) return std::nullopt;
  const auto global = content->find("global");
  if (global == content->end() || !global->is_object()) return std::nullopt;
  const auto list = global->find(kind == DizPushRuleKind::override ? "override" : "underride");
  if (list == global->end() || !list->is_array()) return std::nullopt;
  QList<PushRuleState> rules;
  for (const Json& entry : *list) {
    if (!entry.is_object()) continue;
    const auto id = entry.find("rule_id");
    if (id == entry.end() || !id->is_string()) continue;
    const auto enabled = entry.find("enabled");
    // Only an explicit false switches a rule off.
    const bool off = enabled != entry.end() && enabled->is_boolean() && !enabled->get<bool>();
    rules.append(PushRuleState{toQString(id->get_ref<const std::string&>()), !off});
  }
  return rules;
}

std::optional<QList<PushRuleState>> PushRuleService::rules(DizPushRuleKind kind) const {
  std::optional<QList<PushRuleState>> found = pushRulesOf(m_cache.get(kType), kind);
  // This tests for presence, not content: an empty list counts as native.
  if (found) {
    log::DebugLog::instance().recordNative(kRulesKey);
  } else {
    log::DebugLog::instance().recordFallback(kRulesKey);
  }
  return found;
}

QCoro::Task<void> PushRuleService::setMasterRule(bool ruleEnabled) {
  // In Matrix an enabled master rule suppresses all notifications, so turning notifications on
  // means passing false here. m_api must not be null.
  co_await m_api->setPushRuleEnabled(DizPushRuleKind::override, kMasterRule, ruleEnabled);
}

QCoro::Task<int> PushRuleService::repairRoomPushRules() {
  const std::optional<bridge::DizSpiegel> handle = m_mirror.handle ? m_mirror.handle() : std::nullopt;
  // A missing loaded function counts as not loaded, so a default MirrorAccess makes this a no-op
  // that answers 0.
  if (!handle || !(m_mirror.loaded && m_mirror.loaded())) co_return 0;
  const auto removed = co_await bridge::nativeRemoveRoomPushRules(*handle);
  const int count = int(removed);
  // Recorded for a count of 0 too, since the core did answer; the note below needs at least one
  // deletion.
  log::DebugLog::instance().recordNative(kRoomRulesKey);
  if (count > 0) {
    log::DebugLog::instance().note(QStringLiteral("Push-Regeln: ") + QString::number(count) +
                                   QStringLiteral(" raumweite „alles\"-Regel(n) gelöscht — sie meldeten jedes "
                                                  "Ereignis, auch Namensänderungen"));
  }
  co_return count;
}

QCoro::Task<void> PushRuleApi::setPushRuleEnabled(DizPushRuleKind kind, QString ruleId, bool enabled) {
  const QString kindName = enumValueText(kind);
  std::function<QCoro::Task<void>(bridge::DizSession)> op = [kindName, ruleId, enabled](bridge::DizSession session) {
    return bridge::nativeSetPushRuleEnabled(std::move(session), kindName, ruleId, enabled);
  };
  co_await runNative<void>(m_sessions, QStringLiteral("setPushRuleEnabled"), std::move(op));
}

}  // namespace diz::backend
