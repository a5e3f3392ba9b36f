// Each user's push rules: the server defaults with the user's enabled/actions changes, and the
// rules the user added. Not thread-safe; the server's one mutex guards it.
#pragma once

#include "json.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace diz::testing::homeserver {

class PushRuleStore {
 public:
  static bool validKind(const std::string& kind);

  // {"global": {"override": [...], "content": [...], "room": [...], "sender": [...], "underride": [...]}}
  Json ruleSet(const std::string& userId, const std::string& localpart) const;
  // Position of the user's last change; 0 when the defaults stand.
  std::uint64_t position(const std::string& userId) const;

  // These throw 404 M_NOT_FOUND for an unknown rule, 400 for a bad kind or body.
  Json rule(const std::string& userId, const std::string& localpart, const std::string& kind,
            const std::string& ruleId) const;
  void setEnabled(const std::string& userId, const std::string& localpart, const std::string& kind,
                  const std::string& ruleId, bool enabled, std::uint64_t position);
  void setActions(const std::string& userId, const std::string& localpart, const std::string& kind,
                  const std::string& ruleId, const Json& actions, std::uint64_t position);
  void putRule(const std::string& userId, const std::string& kind, const std::string& ruleId, const Json& body,
               const std::optional<std::string>& before, const std::optional<std::string>& after,
               std::uint64_t position);
  void deleteRule(const std::string& userId, const std::string& kind, const std::string& ruleId,
                  std::uint64_t position);

 private:
  struct UserRules {
    std::map<std::string, std::vector<Json>> added;  // per kind, in priority order
    std::map<std::string, bool> enabled;             // "kind/ruleId" of a default rule
    std::map<std::string, Json> actions;             // "kind/ruleId" of a default rule
    std::uint64_t position = 0;
  };

  Json* addedRule(const std::string& userId, const std::string& kind, const std::string& ruleId);
  bool isDefault(const std::string& userId, const std::string& localpart, const std::string& kind,
                 const std::string& ruleId) const;

  std::map<std::string, UserRules> m_users;
};

}  // namespace diz::testing::homeserver
