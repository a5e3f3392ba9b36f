#pragma once

// The backend's fifth service: the account's push rules as the account-data cache holds them
// ("m.push_rules", filled by the sync loop, never fetched here), their switches through the
// PushRuleApi, and the deletion of room-wide rules that notify for every event.

#include "backend/base/backend_enums.h"
#include "backend/base/json_fwd.h"
#include "backend/session/native_calls.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace diz::backend {

class AccountDataCache;
class PushRuleApi;

// One rule as the app sees it.
struct PushRuleState {
  QString ruleId;
  bool enabled = true;
  bool operator==(const PushRuleState&) const = default;
};

class PushRuleService {
 public:
  static inline const QString kType = QStringLiteral("m.push_rules");
  static inline const QString kMasterRule = QStringLiteral(".m.rule.master");

  // `mirror`: the mirror handle and whether the room mirror has loaded, for the room rules.
  PushRuleService(std::shared_ptr<PushRuleApi> api, AccountDataCache& cache, MirrorAccess mirror = {})
      : m_api(std::move(api)), m_cache(cache), m_mirror(std::move(mirror)) {}

  PushRuleApi& api() const { return *m_api; }
  AccountDataCache& cache() const { return m_cache; }

  // The rules of one kind from the cache; none when the cache holds no rules or their shape
  // is not the one expected ("push:rules" counted as a fallback), else counted as native.
  std::optional<QList<PushRuleState>> rules(DizPushRuleKind kind) const;
  // The master override; callers pass the negated master switch.
  QCoro::Task<void> setMasterRule(bool ruleEnabled);
  // Deletes the room rules that notify for every event of a room (native operation 69) and
  // answers how many went; 0 without a call while no store is open or the rooms have not loaded.
  QCoro::Task<int> repairRoomPushRules();

 private:
  std::shared_ptr<PushRuleApi> m_api;
  AccountDataCache& m_cache;
  MirrorAccess m_mirror;
};

// The rules of one kind in "m.push_rules" content; none for a shape other than the expected.
std::optional<QList<PushRuleState>> pushRulesOf(const std::optional<Json>& content, DizPushRuleKind kind);

}  // namespace diz::backend
