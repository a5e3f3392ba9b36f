/*
 * Decides whether an event notifies a user, and with a highlight or not. The constructor flattens
 * the enabled rules into one list in order of priority and splits the condition keys into paths;
 * evaluate then walks the list and takes the outcome of the first rule that matches. Conditions
 * look up values in the event by path and compare them by glob, equality, member count or power
 * level.
 */
#include "push_evaluator.h"

#include <cctype>
#include <charconv>

namespace diz::testing::homeserver {
namespace {

// "content.m\.mentions.user_ids" → {"content", "m.mentions", "user_ids"}
std::vector<std::string> splitKey(const std::string& key) {
  // Starts with one empty part, so back() is valid from the first character on; an empty key gives
  // {""}.
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < key.size(); ++i) {
    // A backslash makes the next character literal, so an escaped dot does not split. A backslash
    // at the very end has nothing to escape and is kept.
    if (key[i] == '\\' && i + 1 < key.size()) {
      parts.back().push_back(key[++i]);
    } else if (key[i] == '.') {
      parts.emplace_back();
    } else {
      parts.back().push_back(key[i]);
    }
  }
  return parts;
}

// The event property at path; top-level strings are copied into scratch.
const Json* resolve(const Room& room, const StoredEvent& event, const std::vector<std::string>& path, Json& scratch) {
  // The result points either into the event or to scratch, so both must outlive it. nullptr means
  // that the event has no such property, for example state_key on a message.
  if (path.empty()) return nullptr;
  const std::string& head = path.front();
  if (path.size() == 1) {
    if (head == "type") scratch = event.type;
    else if (head == "sender") scratch = event.sender;
    else if (head == "room_id") scratch = room.id();
    else if (head == "state_key" && event.stateKey) scratch = *event.stateKey;
    else if (head == "content") return &event.content;
    else return nullptr;
    return &scratch;
  }
  if (head != "content") return nullptr;
  const Json* at = &event.content;
  for (std::size_t i = 1; i < path.size(); ++i) {
    // Only objects can be descended into; a path that leads through a string or an array finds
    // nothing.
    if (!at->is_object()) return nullptr;
    const auto it = at->find(path[i]);
    if (it == at->end()) return nullptr;
    at = &*it;
  }
  return at;
}

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
bool wordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Matches the pattern from pi against exactly the stretch of v from vi up to end, ignoring ASCII
// case. "?" takes one byte.
bool globAt(const std::string& p, std::size_t pi, const std::string& v, std::size_t vi, std::size_t end) {
  while (pi < p.size()) {
    if (p[pi] == '*') {
      // "*" tries every length from nothing to the whole rest. For "a*c" on "abbc" it grows to
      // "bb" before the c fits.
      for (std::size_t k = vi; k <= end; ++k) {
        if (globAt(p, pi + 1, v, k, end)) return true;
      }
      return false;
    }
    if (vi >= end) return false;
    if (p[pi] != '?' && lower(p[pi]) != lower(v[vi])) return false;
    ++pi;
    ++vi;
  }
  return vi == end;
}

bool memberCountHolds(const std::string& is, std::size_t count) {
  std::size_t at = 0;
  std::string op = "==";
  // The two-character operators come first; otherwise "<=2" would be read as "<" followed by "=2",
  // which is no number. A bare "2" keeps "==".
  for (const char* candidate : {"==", "<=", ">=", "<", ">"}) {
    const std::string c = candidate;
    if (is.compare(0, c.size(), c) == 0) {
      op = c;
      at = c.size();
      break;
    }
  }
  std::int64_t wanted = 0;
  const auto [ptr, ec] = std::from_chars(is.data() + at, is.data() + is.size(), wanted);
  // The rest must be a number to its end: "2x" or a lone ">" never holds.
  if (ec != std::errc() || ptr != is.data() + is.size()) return false;
  const auto n = static_cast<std::int64_t>(count);
  if (op == "==") return n == wanted;
  if (op == "<=") return n <= wanted;
  if (op == ">=") return n >= wanted;
  if (op == "<") return n < wanted;
  return n > wanted;
}

PushOutcome outcomeOf(const Json& actions) {
  PushOutcome out;
  if (!actions.is_array()) return out;
  for (const Json& action : actions) {
    if (action == "notify") out.notify = true;
    if (action.is_object() && action.value("set_tweak", "") == "highlight") {
      const auto value = action.find("value");
      // A highlight tweak without a value means true; with one, only the boolean true does. A
      // later highlight action replaces an earlier one.
      out.highlight = value == action.end() || (value->is_boolean() && value->get<bool>());
    }
  }
  // A highlight has no effect without a notification.
  if (!out.notify) out.highlight = false;
  return out;
}

}  // namespace

bool PushEvaluator::globMatch(const std::string& pattern, const std::string& value, bool words) {
  // Without word matching the pattern must cover the whole value.
  if (!words) return globAt(pattern, 0, value, 0, value.size());
  const bool literal = pattern.find_first_of("*?") == std::string::npos;
  for (std::size_t start = 0; start <= value.size(); ++start) {
    // A match may not start inside a word: "ann" is not found in "joann", but it is in "hi ann!",
    // where start is 3, end is 6 and "!" closes the word.
    if (start > 0 && wordChar(value[start - 1])) continue;
    if (literal) {
      // Without wildcards the length is fixed, so each start has a single possible end; a glob has
      // to try them all below.
      const std::size_t end = start + pattern.size();
      // The length test comes first, as it keeps value[end] within the text.
      if (end > value.size() || (end < value.size() && wordChar(value[end]))) continue;
      if (globAt(pattern, 0, value, start, end)) return true;
      continue;
    }
    for (std::size_t end = start; end <= value.size(); ++end) {
      if (end < value.size() && wordChar(value[end])) continue;
      if (globAt(pattern, 0, value, start, end)) return true;
    }
  }
  return false;
}

PushEvaluator::PushEvaluator(const Json& ruleSet, std::string userId) : m_userId(std::move(userId)) {
  const Json& global = ruleSet.at("global");
  // This order is the priority of the rules. Each kind must be present in the rule set, because
  // at() throws on a missing key.
  for (const char* kind : {"override", "content", "room", "sender", "underride"}) {
    for (const Json& raw : global.at(kind)) {
      // Disabled rules are dropped here, so matching need not look at the flag; a rule without it
      // is enabled.
      if (!raw.value("enabled", true)) continue;
      Rule rule;
      rule.kind = kind;
      rule.ruleId = raw.value("rule_id", "");
      rule.pattern = raw.value("pattern", "");
      rule.outcome = outcomeOf(raw.value("actions", Json::array()));
      for (const Json& c : raw.value("conditions", Json::array())) {
        Condition condition;
        condition.kind = c.value("kind", "");
        condition.path = splitKey(c.value("key", ""));
        // Kept unsplit beside the path, because holds compares it with "content.body" and uses it
        // to look up the notification level.
        condition.key = c.value("key", "");
        condition.pattern = c.value("pattern", "");
        condition.value = c.value("value", Json());
        condition.is = c.value("is", "");
        rule.conditions.push_back(std::move(condition));
      }
      m_rules.push_back(std::move(rule));
    }
  }
}

PushOutcome PushEvaluator::evaluate(const Room& room, const StoredEvent& event, const std::string& displayName) const {
  for (const Rule& rule : m_rules) {
    // The first match ends the search even if its outcome is not to notify, which is how a rule
    // can silence those after it.
    if (matches(rule, room, event, displayName)) return rule.outcome;
  }
  return {};
}

bool PushEvaluator::matches(const Rule& rule, const Room& room, const StoredEvent& event,
                            const std::string& displayName) const {
  // For room and sender rules the rule id is itself the room or user id to compare.
  if (rule.kind == "room") return room.id() == rule.ruleId;
  if (rule.kind == "sender") return event.sender == rule.ruleId;
  if (rule.kind == "content") {
    const auto body = event.content.find("body");
    return body != event.content.end() && body->is_string() && globMatch(rule.pattern, body->get<std::string>(), true);
  }
  // Override and underride rules need all their conditions, so one without conditions matches
  // every event.
  for (const Condition& condition : rule.conditions) {
    if (!holds(condition, room, event, displayName)) return false;
  }
  return true;
}

bool PushEvaluator::holds(const Condition& condition, const Room& room, const StoredEvent& event,
                          const std::string& displayName) const {
  Json scratch;
  if (condition.kind == "event_match") {
    const Json* value = resolve(room, event, condition.path, scratch);
    if (value == nullptr || !value->is_string()) return false;
    // Only the message body is searched for words. Other properties must match as a whole, so
    // "m.room" does not match the type "m.room.message", but "m.room.*" does.
    return globMatch(condition.pattern, value->get<std::string>(), condition.key == "content.body");
  }
  if (condition.kind == "event_property_is") {
    const Json* value = resolve(room, event, condition.path, scratch);
    // Compares JSON values with their type: true does not equal the string "true".
    return value != nullptr && *value == condition.value;
  }
  if (condition.kind == "event_property_contains") {
    const Json* value = resolve(room, event, condition.path, scratch);
    if (value == nullptr || !value->is_array()) return false;
    for (const Json& item : *value) {
      if (item == condition.value) return true;
    }
    return false;
  }
  if (condition.kind == "contains_display_name") {
    const auto body = event.content.find("body");
    // A user without a display name is excluded first, as an empty pattern could match a text that
    // mentions nobody.
    return !displayName.empty() && body != event.content.end() && body->is_string() &&
           globMatch(displayName, body->get<std::string>(), true);
  }
  if (condition.kind == "room_member_count") return memberCountHolds(condition.is, room.count("join"));
  if (condition.kind == "sender_notification_permission") {
    const PowerLevels levels = room.powerLevels();
    // With the key "room" the sender needs the level under notifications.room, or 50 if none is
    // set.
    return levels.userLevel(event.sender) >= levels.notification(condition.key);
  }
  return false;  // unknown condition kinds never match
}

}  // namespace diz::testing::homeserver
