// Runs a user's push rules over an event to decide whether it notifies and highlights, which is
// what the unread counts of /sync are made of.
#pragma once

#include "json.h"
#include "room.h"

#include <cstdint>
#include <string>
#include <vector>

namespace diz::testing::homeserver {

struct PushOutcome {
  bool notify = false;
  bool highlight = false;
};

class PushEvaluator {
 public:
  // ruleSet: the answer of GET /pushrules/ for this user.
  PushEvaluator(const Json& ruleSet, std::string userId);

  PushOutcome evaluate(const Room& room, const StoredEvent& event, const std::string& displayName) const;

  // Glob match with * and ?, ignoring ASCII case. Within "content.body" a pattern matches whole
  // words anywhere in the text.
  static bool globMatch(const std::string& pattern, const std::string& value, bool words);

 private:
  struct Condition {
    std::string kind;
    std::vector<std::string> path;
    std::string pattern;
    Json value;
    std::string is;
    std::string key;
  };
  struct Rule {
    std::string kind;
    std::string ruleId;
    std::vector<Condition> conditions;
    std::string pattern;
    PushOutcome outcome;
  };

  bool matches(const Rule& rule, const Room& room, const StoredEvent& event, const std::string& displayName) const;
  bool holds(const Condition& condition, const Room& room, const StoredEvent& event,
             const std::string& displayName) const;

  std::vector<Rule> m_rules;
  std::string m_userId;
};

}  // namespace diz::testing::homeserver
