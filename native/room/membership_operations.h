// Joining, leaving, forgetting, inviting, kicking, banning and unbanning: one request each to
// the account's home server, which checks the membership rules and power levels. Every id is
// checked before a request is built from it.
#pragma once

#include "room/room_requests.h"
#include "runtime/native_types.h"

#include <string>

namespace diz::native {

class MembershipOperations {
 public:
  explicit MembershipOperations(const RoomRequests& requests) : m_requests(requests) {}

  // A room id or an alias ("#name:server").
  void join(const std::string& roomIdOrAlias) const;
  void leave(const std::string& roomId) const;
  void forget(const std::string& roomId) const;
  void invite(const std::string& roomId, const std::string& userId) const;
  void kick(const std::string& roomId, const std::string& userId, const Opt<Text>& reason) const;
  void ban(const std::string& roomId, const std::string& userId, const Opt<Text>& reason) const;
  void unban(const std::string& roomId, const std::string& userId) const;

 private:
  // POST /rooms/{roomId}/<action> with {"user_id"} and the reason when there is one.
  void changeMember(const char* doing, const char* action, const std::string& roomId, const std::string& userId,
                    const Opt<Text>& reason) const;

  const RoomRequests& m_requests;
};

}  // namespace diz::native
