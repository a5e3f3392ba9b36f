// Who may write what into a room, after the Matrix authorization rules: membership changes,
// power levels for state and messages, and changes to the power levels themselves. Every
// refusal throws 403 M_FORBIDDEN (400 M_BAD_JSON for malformed power levels).
#pragma once

#include "json.h"
#include "room.h"

#include <functional>
#include <optional>
#include <string>

namespace diz::testing::homeserver {

class EventAuth {
 public:
  static void requireJoined(const Room& room, const std::string& userId);
  // A non-membership event from sender.
  static void checkEvent(const Room& room, const std::string& sender, const std::string& type,
                         const std::optional<std::string>& stateKey, const Json& content);
  // sender sets target's membership to `membership`. `joinedIn` answers whether the target is
  // joined in another room (a "restricted" join rule's "allow" list); empty: nowhere.
  static void checkMembership(const Room& room, const std::string& sender, const std::string& target,
                              const std::string& membership,
                              const std::function<bool(const std::string& roomId)>& joinedIn = {});
  static void checkRedaction(const Room& room, const std::string& sender, const StoredEvent& target);

 private:
  static void checkPowerLevelsChange(const Room& room, const std::string& sender, const Json& content);
};

}  // namespace diz::testing::homeserver
