/*
 * Answers level questions from a power levels content that it only points to, so that content must
 * outlive the object. Each lookup falls back to a default when a key is missing or its value
 * unreadable. A room without the event is a separate case: there, any event may be sent at level
 * 0.
 */
#include "power_levels.h"

#include <utility>

namespace diz::testing::homeserver {
namespace {

// Older rooms allow levels as decimal strings; read both.
bool readLevel(const Json& value, std::int64_t& out) {
  if (value.is_number_integer()) {
    out = value.get<std::int64_t>();
    return true;
  }
  if (value.is_string()) {
    try {
      std::size_t used = 0;
      const std::string text = value.get<std::string>();
      const long long parsed = std::stoll(text, &used);
      // stoll stops at the first character it cannot use: "50" is read whole, but "50x" uses 2 of
      // 3 characters and is refused. Text without a number, or one too large, throws and is
      // refused as well.
      if (used != text.size()) return false;
      out = parsed;
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  return false;
}

std::int64_t levelIn(const Json* object, const std::string& key, std::int64_t fallback) {
  if (object == nullptr || !object->is_object()) return fallback;
  const auto it = object->find(key);
  std::int64_t out = fallback;
  if (it != object->end() && readLevel(*it, out)) return out;
  return fallback;
}

// Accepts and returns nullptr, so its result can go straight into levelIn, which then answers the
// fallback.
const Json* child(const Json* content, const char* key) {
  if (content == nullptr || !content->is_object()) return nullptr;
  const auto it = content->find(key);
  return it == content->end() ? nullptr : &*it;
}

}  // namespace

PowerLevels::PowerLevels(const Json* content, std::string creator)
    : m_content(content), m_creator(std::move(creator)) {}

const Json& PowerLevels::content() const {
  // Static, because the method returns a reference that must stay valid after the call.
  static const Json empty = Json::object();
  return m_content != nullptr ? *m_content : empty;
}

std::int64_t PowerLevels::topLevel(const char* key, std::int64_t fallback) const {
  return levelIn(m_content, key, fallback);
}

std::int64_t PowerLevels::userLevel(const std::string& userId) const {
  // The creator counts only while there is no event. Once there is one, a creator not listed under
  // "users" gets users_default like anyone else.
  if (m_content == nullptr) return userId == m_creator ? 100 : 0;
  return levelIn(child(m_content, "users"), userId, topLevel("users_default", 0));
}

std::int64_t PowerLevels::eventLevel(const std::string& type, bool isState) const {
  if (m_content == nullptr) return 0;
  // With defaultContent, "m.room.topic" is not listed under "events" and needs 50 as a state
  // event, while an unlisted message type needs 0.
  const std::int64_t fallback = isState ? topLevel("state_default", 50) : topLevel("events_default", 0);
  return levelIn(child(m_content, "events"), type, fallback);
}

std::int64_t PowerLevels::notification(const std::string& key) const {
  return levelIn(child(m_content, "notifications"), key, 50);
}

Json PowerLevels::defaultContent(const std::string& creator) {
  return Json{{"users", {{creator, 100}}},
              {"users_default", 0},
              {"events",
               {{"m.room.name", 50},
                {"m.room.power_levels", 100},
                {"m.room.history_visibility", 100},
                {"m.room.canonical_alias", 50},
                {"m.room.avatar", 50},
                {"m.room.tombstone", 100},
                {"m.room.server_acl", 100},
                {"m.room.encryption", 100}}},
              {"events_default", 0},
              {"state_default", 50},
              {"ban", 50},
              {"kick", 50},
              {"redact", 50},
              {"invite", 0},
              {"historical", 100}};
}

}  // namespace diz::testing::homeserver
