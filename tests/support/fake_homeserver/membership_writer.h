// Joining, leaving, inviting, kicking, banning and forgetting, checked by the authorization
// rules; membership events carry the member's profile and follow its changes.
#pragma once

#include "json.h"
#include "server_state.h"

#include <optional>
#include <string>

namespace diz::testing::homeserver {

class MembershipWriter {
 public:
  explicit MembershipWriter(ServerState& state) : m_state(state) {}

  // Answers the room id; roomIdOrAlias may be "#alias:server".
  std::string join(const std::string& userId, const std::string& roomIdOrAlias,
                   const std::optional<std::string>& reason);
  void leave(const std::string& userId, const std::string& roomId, const std::optional<std::string>& reason);
  void invite(const std::string& sender, const std::string& roomId, const std::string& target,
              const std::optional<std::string>& reason, bool isDirect);
  void kick(const std::string& sender, const std::string& roomId, const std::string& target,
            const std::optional<std::string>& reason);
  void ban(const std::string& sender, const std::string& roomId, const std::string& target,
           const std::optional<std::string>& reason);
  void unban(const std::string& sender, const std::string& roomId, const std::string& target,
             const std::optional<std::string>& reason);
  void forget(const std::string& userId, const std::string& roomId);
  // PUT /state/m.room.member/{target}: the membership named in the content.
  std::string setMembership(const std::string& sender, const std::string& roomId, const std::string& target,
                            const Json& content);
  // A new join event in every room the user is joined to, after a profile change.
  void profileChanged(const std::string& userId);

 private:
  Room& existingRoom(const std::string& roomId, const std::string& userId);
  std::string write(Room& room, const std::string& sender, const std::string& target, const std::string& membership,
                    Json content);

  ServerState& m_state;
};

}  // namespace diz::testing::homeserver
