/*
 * Keeps one presence record per user; set creates or overwrites it, and find answers nullptr for a
 * user without one.
 */
#include "presence_store.h"

namespace diz::testing::homeserver {

bool PresenceStore::validState(const std::string& state) {
  return state == "online" || state == "unavailable" || state == "offline";
}

void PresenceStore::set(const std::string& userId, const std::string& state,
                        const std::optional<std::string>& statusMsg, std::int64_t nowMs, std::uint64_t position) {
  Presence& presence = m_presence[userId];
  presence.state = state;
  // Without a message the earlier one stays; an empty string clears it.
  if (statusMsg) presence.statusMsg = *statusMsg;
  presence.lastActiveMs = nowMs;
  presence.position = position;
}

const Presence* PresenceStore::find(const std::string& userId) const {
  const auto it = m_presence.find(userId);
  return it == m_presence.end() ? nullptr : &it->second;
}

}  // namespace diz::testing::homeserver
