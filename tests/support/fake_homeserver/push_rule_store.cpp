#include "push_rule_store.h"

#include "matrix_error.h"
#include "push_rule_defaults.h"

#include <algorithm>

namespace diz::testing::homeserver {
namespace {

const char* const kKinds[] = {"override", "content", "room", "sender", "underride"};

void checkKind(const std::string& kind) {
  if (!PushRuleStore::validKind(kind)) throw MatrixError::invalidParam("Unknown push rule kind '" + kind + "'");
}

MatrixError unknownRule() { return MatrixError::notFound("Unknown push rule"); }

void checkActions(const Json& actions) {
  if (!actions.is_array()) throw MatrixError::badJson("'actions' must be an array");
  for (const Json& action : actions) {
    if (!action.is_string() && !action.is_object()) throw MatrixError::badJson("Invalid action");
  }
}

}  // namespace

bool PushRuleStore::validKind(const std::string& kind) {
  return std::any_of(std::begin(kKinds), std::end(kKinds), [&](const char* k) { return kind == k; });
}

Json PushRuleStore::ruleSet(const std::string& userId, const std::string& localpart) const {
  Json defaults = defaultPushRules(userId, localpart);
  const auto found = m_users.find(userId);
  const UserRules* user = found == m_users.end() ? nullptr : &found->second;
  Json global = Json::object();
  for (const char* kind : kKinds) {
    Json merged = Json::array();
    std::vector<Json> ownDefaults;
    for (Json& rule : defaults[kind]) {
      if (user != nullptr) {
        const std::string key = std::string(kind) + "/" + rule["rule_id"].get<std::string>();
        if (const auto it = user->enabled.find(key); it != user->enabled.end()) rule["enabled"] = it->second;
        if (const auto it = user->actions.find(key); it != user->actions.end()) rule["actions"] = it->second;
      }
      ownDefaults.push_back(std::move(rule));
    }
    // The master rule stays above everything the user adds; other defaults come after them.
    std::size_t next = 0;
    if (std::string(kind) == "override" && !ownDefaults.empty()) merged.push_back(ownDefaults[next++]);
    if (user != nullptr) {
      if (const auto it = user->added.find(kind); it != user->added.end()) {
        for (const Json& rule : it->second) merged.push_back(rule);
      }
    }
    for (; next < ownDefaults.size(); ++next) merged.push_back(std::move(ownDefaults[next]));
    global[kind] = std::move(merged);
  }
  return Json{{"global", std::move(global)}};
}

std::uint64_t PushRuleStore::position(const std::string& userId) const {
  const auto it = m_users.find(userId);
  return it == m_users.end() ? 0 : it->second.position;
}

Json PushRuleStore::rule(const std::string& userId, const std::string& localpart, const std::string& kind,
                         const std::string& ruleId) const {
  checkKind(kind);
  const Json set = ruleSet(userId, localpart);
  for (const Json& rule : set["global"][kind]) {
    if (rule["rule_id"] == ruleId) return rule;
  }
  throw unknownRule();
}

bool PushRuleStore::isDefault(const std::string& userId, const std::string& localpart, const std::string& kind,
                              const std::string& ruleId) const {
  const Json defaults = defaultPushRules(userId, localpart);
  const Json& list = defaults[kind];
  return std::any_of(list.begin(), list.end(), [&](const Json& rule) { return rule["rule_id"] == ruleId; });
}

Json* PushRuleStore::addedRule(const std::string& userId, const std::string& kind, const std::string& ruleId) {
  auto& list = m_users[userId].added[kind];
  const auto it = std::find_if(list.begin(), list.end(), [&](const Json& rule) { return rule["rule_id"] == ruleId; });
  return it == list.end() ? nullptr : &*it;
}

void PushRuleStore::setEnabled(const std::string& userId, const std::string& localpart, const std::string& kind,
                               const std::string& ruleId, bool enabled, std::uint64_t position) {
  checkKind(kind);
  if (Json* rule = addedRule(userId, kind, ruleId)) {
    (*rule)["enabled"] = enabled;
  } else if (isDefault(userId, localpart, kind, ruleId)) {
    m_users[userId].enabled[kind + "/" + ruleId] = enabled;
  } else {
    throw unknownRule();
  }
  m_users[userId].position = position;
}

void PushRuleStore::setActions(const std::string& userId, const std::string& localpart, const std::string& kind,
                               const std::string& ruleId, const Json& actions, std::uint64_t position) {
  checkKind(kind);
  checkActions(actions);
  if (Json* rule = addedRule(userId, kind, ruleId)) {
    (*rule)["actions"] = actions;
  } else if (isDefault(userId, localpart, kind, ruleId)) {
    m_users[userId].actions[kind + "/" + ruleId] = actions;
  } else {
    throw unknownRule();
  }
  m_users[userId].position = position;
}

void PushRuleStore::putRule(const std::string& userId, const std::string& kind, const std::string& ruleId,
                            const Json& body, const std::optional<std::string>& before,
                            const std::optional<std::string>& after, std::uint64_t position) {
  checkKind(kind);
  if (ruleId.empty() || ruleId.front() == '.') throw MatrixError::invalidParam("Rule ids may not start with '.'");
  if (!body.contains("actions")) throw MatrixError::missingParam("Missing 'actions'");
  checkActions(body["actions"]);
  Json rule = Json{{"rule_id", ruleId}, {"default", false}, {"enabled", true}, {"actions", body["actions"]}};
  if (kind == "content") {
    if (!body.contains("pattern") || !body["pattern"].is_string()) {
      throw MatrixError::missingParam("Content rules need a 'pattern'");
    }
    rule["pattern"] = body["pattern"];
  } else if (kind == "override" || kind == "underride") {
    const Json conditions = body.contains("conditions") ? body["conditions"] : Json::array();
    if (!conditions.is_array()) throw MatrixError::badJson("'conditions' must be an array");
    rule["conditions"] = conditions;
  }

  auto& list = m_users[userId].added[kind];
  const auto sameId = [&](const std::string& id) {
    return std::find_if(list.begin(), list.end(), [&](const Json& r) { return r["rule_id"] == id; });
  };
  const auto existing = sameId(ruleId);
  if (existing != list.end() && !before && !after) {
    rule["enabled"] = (*existing)["enabled"];
    *existing = std::move(rule);
  } else {
    if (existing != list.end()) list.erase(existing);
    auto at = list.begin();
    if (before || after) {
      const auto anchor = sameId(before ? *before : *after);
      if (anchor == list.end()) throw MatrixError::notFound("The rule named in before/after does not exist");
      at = before ? anchor : anchor + 1;
    }
    list.insert(at, std::move(rule));
  }
  m_users[userId].position = position;
}

void PushRuleStore::deleteRule(const std::string& userId, const std::string& kind, const std::string& ruleId,
                               std::uint64_t position) {
  checkKind(kind);
  auto& list = m_users[userId].added[kind];
  const auto it = std::find_if(list.begin(), list.end(), [&](const Json& rule) { return rule["rule_id"] == ruleId; });
  if (it == list.end()) throw unknownRule();
  list.erase(it);
  m_users[userId].position = position;
}

}  // namespace diz::testing::homeserver
