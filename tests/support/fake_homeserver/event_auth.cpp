/*
 * Decides whether a room write is permitted, by throwing on refusal and returning normally
 * otherwise. Each check reads the room's present membership and power levels and changes nothing,
 * so it has to run before the event is stored. Ordinary events and redactions share one path,
 * which asks for a joined sender and a sufficient level. A change of power levels gets a further
 * comparison of old and new content, while membership changes follow their own rules by target
 * state.
 */
#include "event_auth.h"

#include "matrix_error.h"
#include "power_levels.h"

#include <cstdint>
#include <limits>
#include <set>

namespace diz::testing::homeserver {
namespace {

MatrixError forbidden(const std::string& text) { return MatrixError::forbidden(text); }

// Every level in the new content must be an integer.
void checkIntegers(const Json& content) {
  // An absent key passes, since it is simply not set. A present one must be a JSON integer: 50
  // passes, while "50" and 50.0 are refused.
  for (const char* key : {"ban", "events_default", "invite", "kick", "redact", "state_default", "users_default"}) {
    const auto it = content.find(key);
    if (it != content.end() && !it->is_number_integer())
      throw MatrixError::badJson(std::string("'") + key + "' must be an integer");
  }
  for (const char* key : {"events", "users", "notifications"}) {
    const auto it = content.find(key);
    if (it == content.end()) continue;
    if (!it->is_object()) throw MatrixError::badJson(std::string("'") + key + "' must be an object");
    for (const auto& [name, value] : it->items()) {
      if (!value.is_number_integer()) throw MatrixError::badJson("Power levels must be integers");
    }
  }
}

}  // namespace

void EventAuth::requireJoined(const Room& room, const std::string& userId) {
  if (room.membership(userId) != "join") throw forbidden("User " + userId + " not in room " + room.id());
}

// Checks run from general to specific: joined, level for the type, ownership of the state key,
// then the types with rules of their own. The level asked for depends on whether a state key is
// present, even an empty one, because state and messages have different defaults.
void EventAuth::checkEvent(const Room& room, const std::string& sender, const std::string& type,
                           const std::optional<std::string>& stateKey, const Json& content) {
  requireJoined(room, sender);
  const PowerLevels levels = room.powerLevels();
  const std::int64_t own = levels.userLevel(sender);
  if (own < levels.eventLevel(type, stateKey.has_value())) {
    throw forbidden("You don't have permission to post that to the room. user_level (" + std::to_string(own) +
                    ") < send_level (" + std::to_string(levels.eventLevel(type, stateKey.has_value())) + ")");
  }
  // A state key starting with '@' is reserved for the user it names, whatever the sender's level.
  // Other keys, the empty one included, are open to anyone who passed the level check.
  if (stateKey && !stateKey->empty() && stateKey->front() == '@' && *stateKey != sender) {
    throw forbidden("You are not allowed to set others state");
  }
  if (type == "m.room.power_levels" && stateKey && stateKey->empty()) checkPowerLevelsChange(room, sender, content);
  if (type == "m.room.create") throw forbidden("A room has only one create event");
}

// Compares the levels in force with the proposed ones and refuses any change that reaches above
// the sender's own level. The types are checked first, so the comparisons below work on integers.
// The sender is measured by the old levels, so the new content cannot grant the right to install
// itself.
void EventAuth::checkPowerLevelsChange(const Room& room, const std::string& sender, const Json& content) {
  checkIntegers(content);
  const PowerLevels before = room.powerLevels();
  const PowerLevels after(&content, room.creator());
  const std::int64_t own = before.userLevel(sender);
  // Both ends of a change must be within the sender's level. With own = 50, moving ban from 50 to
  // 0 passes, 50 to 60 fails on the new value and 100 to 50 fails on the old one. An unchanged
  // value passes even when it is above own.
  const auto check = [&](std::int64_t oldValue, std::int64_t newValue, const std::string& what) {
    if (oldValue != newValue && (oldValue > own || newValue > own)) {
      throw forbidden("You don't have permission to change '" + what + "' beyond your own level");
    }
  };
  check(before.ban(), after.ban(), "ban");
  check(before.kick(), after.kick(), "kick");
  check(before.redact(), after.redact(), "redact");
  check(before.invite(), after.invite(), "invite");
  // The empty type, and below the empty user id, stand for a name without an entry of its own,
  // which makes the lookups answer the defaults.
  check(before.eventLevel("", false), after.eventLevel("", false), "events_default");
  check(before.eventLevel("", true), after.eventLevel("", true), "state_default");
  check(before.userLevel(""), after.userLevel(""), "users_default");

  const auto keys = [](const Json& object, const char* key) {
    std::set<std::string> out;
    const auto it = object.find(key);
    if (it != object.end() && it->is_object()) {
      for (const auto& [name, value] : it->items()) out.insert(name);
    }
    return out;
  };
  const Json& oldContent = before.content();
  const auto levelIn = [](const Json& object, const char* group, const std::string& name, std::int64_t fallback) {
    const auto it = object.find(group);
    if (it == object.end() || !it->is_object()) return fallback;
    const auto value = it->find(name);
    return value != it->end() && value->is_number_integer() ? value->get<std::int64_t>() : fallback;
  };
  for (const char* group : {"events", "notifications"}) {
    // The union of old and new names is walked, so that removing an entry is checked just like
    // adding or changing one.
    std::set<std::string> names = keys(oldContent, group);
    names.merge(keys(content, group));
    for (const std::string& name : names) {
      // The smallest int64 marks a missing entry, which keeps absence distinct from an explicit 0.
      // With own = 50, adding an entry at 50 passes, while adding or removing one at 100 is
      // refused.
      const std::int64_t none = std::numeric_limits<std::int64_t>::min();
      const std::int64_t oldValue = levelIn(oldContent, group, name, none);
      const std::int64_t newValue = levelIn(content, group, name, none);
      if (oldValue == newValue) continue;
      if ((oldValue != none && oldValue > own) || (newValue != none && newValue > own)) {
        throw forbidden("You don't have permission to change the level of '" + name + "'");
      }
    }
  }
  std::set<std::string> users = keys(oldContent, "users");
  users.merge(keys(content, "users"));
  for (const std::string& user : users) {
    const std::int64_t none = std::numeric_limits<std::int64_t>::min();
    const std::int64_t oldValue = levelIn(oldContent, "users", user, none);
    const std::int64_t newValue = levelIn(content, "users", user, none);
    if (oldValue == newValue) continue;
    // Stricter than the checks above: an equal level already protects another user. A sender at
    // 100 cannot lower someone else at 100, but may lower themselves to 50, as their own entry is
    // exempt here.
    if (user != sender && oldValue != none && oldValue >= own) {
      throw forbidden("You don't have permission to change the level of " + user);
    }
    // This holds for the sender's own entry too, so nobody can promote themselves.
    if (newValue != none && newValue > own) throw forbidden("You cannot raise a level above your own");
  }
}

namespace {

// A "restricted" room lets in who is joined in one of the rooms its "allow" list names.
bool allowedByRestriction(const Room& room, const std::function<bool(const std::string&)>& joinedIn) {
  const StoredEvent* rules = room.state("m.room.join_rules");
  // An empty joinedIn must be caught before the loop, since calling an empty std::function throws.
  if (rules == nullptr || !joinedIn) return false;
  const auto allow = rules->content.find("allow");
  if (allow == rules->content.end() || !allow->is_array()) return false;
  for (const Json& entry : *allow) {
    // The Json default keeps a type that is not a string from throwing: it just compares unequal
    // and the entry is skipped. One matching room is enough.
    if (!entry.is_object() || entry.value("type", Json()) != "m.room_membership") continue;
    const auto roomId = entry.find("room_id");
    if (roomId != entry.end() && roomId->is_string() && joinedIn(roomId->get<std::string>())) return true;
  }
  return false;
}

}  // namespace

// Judges the step from the target's current membership to the requested one. Each branch either
// returns, which permits it, or throws, so the final line is reached by unknown values only.
void EventAuth::checkMembership(const Room& room, const std::string& sender, const std::string& target,
                                const std::string& membership,
                                const std::function<bool(const std::string& roomId)>& joinedIn) {
  const std::string current = room.membership(target);
  const std::string senderMembership = room.membership(sender);
  const PowerLevels levels = room.powerLevels();
  const std::int64_t senderLevel = levels.userLevel(sender);
  const std::int64_t targetLevel = levels.userLevel(target);

  if (membership == "join") {
    if (sender != target) throw forbidden("You cannot join on behalf of another user");
    // As real servers answer a banned user.
    if (current == "ban") throw MatrixError(403, "M_BAD_STATE", "You are banned from the room");
    // Joining again is how a member changes their profile, so it passes whatever the join rule
    // says now.
    if (current == "join") return;
    const std::string rule = room.joinRule();
    if (rule == "public") return;
    if (current == "invite") return;
    if ((rule == "restricted" || rule == "knock_restricted") && allowedByRestriction(room, joinedIn)) return;
    throw forbidden("You are not invited to this room.");
  }
  if (membership == "invite") {
    if (senderMembership != "join") throw forbidden("User " + sender + " not in room " + room.id());
    if (current == "join") throw forbidden(target + " is already in the room.");
    if (current == "ban") throw MatrixError(403, "M_BAD_STATE", target + " is banned from the room");
    if (senderLevel < levels.invite()) throw forbidden("You don't have permission to invite users");
    return;
  }
  if (membership == "leave") {
    if (sender == target) {
      // Leaving from an invite or a knock declines or withdraws it. No power level is needed to
      // leave.
      if (current == "join" || current == "invite" || current == "knock") return;
      throw forbidden("You are not in this room");
    }
    if (senderMembership != "join") throw forbidden("User " + sender + " not in room " + room.id());
    // Setting a banned user to leave lifts the ban. It must be handled before the next test, which
    // would refuse "ban" as not being in the room, and it asks for the ban level instead of the
    // kick level.
    if (current == "ban") {
      if (senderLevel < levels.ban()) throw forbidden("You don't have permission to unban users");
      return;
    }
    if (current != "join" && current != "invite" && current != "knock") {
      throw forbidden("The target user is not in the room");
    }
    // Reaching the kick level is not enough: the target must also rank lower. With kick at 50, a
    // sender at 50 can remove a user at 0 but not another at 50.
    if (senderLevel < levels.kick() || targetLevel >= senderLevel) {
      throw forbidden("You don't have permission to kick " + target);
    }
    return;
  }
  if (membership == "ban") {
    if (senderMembership != "join") throw forbidden("User " + sender + " not in room " + room.id());
    // The target's current membership is not consulted, so a user who never entered the room can
    // be banned in advance.
    if (senderLevel < levels.ban() || targetLevel >= senderLevel) {
      throw forbidden("You don't have permission to ban " + target);
    }
    return;
  }
  if (membership == "knock") throw forbidden("This room does not accept knocks");
  throw MatrixError::badJson("Unknown membership '" + membership + "'");
}

// The sender must first be allowed to send a redaction at all; the missing state key makes it
// count as a message. One's own events then need nothing more, while those of others need the
// redact level.
void EventAuth::checkRedaction(const Room& room, const std::string& sender, const StoredEvent& target) {
  checkEvent(room, sender, "m.room.redaction", std::nullopt, Json::object());
  if (target.sender == sender) return;
  const PowerLevels levels = room.powerLevels();
  if (levels.userLevel(sender) < levels.redact()) throw forbidden("You don't have permission to redact events");
}

}  // namespace diz::testing::homeserver
