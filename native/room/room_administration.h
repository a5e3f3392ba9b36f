// A room's settings written as state (power levels, avatar, name, topic, encryption) and the
// report of an event to the home server's administrators. The server decides by the power
// levels whether the writer may.
#pragma once

#include "room/room_requests.h"
#include "runtime/native_types.h"

#include <string>

namespace diz::native {

// The algorithm every encrypted room of this app uses.
inline constexpr const char* kMegolmAlgorithm = "m.megolm.v1.aes-sha2";

class RoomAdministration {
 public:
  explicit RoomAdministration(const RoomRequests& requests) : m_requests(requests) {}

  // Reads the room's current m.room.power_levels, sets the user's level and writes it back.
  void setPowerLevel(const std::string& roomId, const std::string& userId, I64 level) const;
  // An mxc URI; the empty text removes the avatar.
  void setAvatar(const std::string& roomId, const std::string& avatarUri) const;
  void setName(const std::string& roomId, const std::string& name) const;
  void setTopic(const std::string& roomId, const std::string& topic) const;
  // m.room.encryption with Megolm; a room cannot be unencrypted again.
  void enableEncryption(const std::string& roomId) const;
  void report(const std::string& roomId, const std::string& eventId, const std::string& reason) const;

 private:
  void writeState(const char* doing, const std::string& roomId, const char* type, const Json& content) const;

  const RoomRequests& m_requests;
};

}  // namespace diz::native
