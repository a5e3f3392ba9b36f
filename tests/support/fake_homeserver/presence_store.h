// Presence of each user who ever set it (or synced, which marks them online).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace diz::testing::homeserver {

struct Presence {
  std::string state = "offline";  // "online", "unavailable" or "offline"
  std::string statusMsg;
  std::int64_t lastActiveMs = 0;
  std::uint64_t position = 0;
};

class PresenceStore {
 public:
  static bool validState(const std::string& state);

  void set(const std::string& userId, const std::string& state, const std::optional<std::string>& statusMsg,
           std::int64_t nowMs, std::uint64_t position);
  const Presence* find(const std::string& userId) const;
  const std::map<std::string, Presence>& all() const { return m_presence; }

 private:
  std::map<std::string, Presence> m_presence;
};

}  // namespace diz::testing::homeserver
