// One /sync answer for one device at the current stream position: rooms, presence of people
// the user shares a room with, global account data (with the push rules), to-device messages,
// the device lists to fetch again and the device's one-time and fallback key state.
#pragma once

#include "json.h"
#include "server_state.h"
#include "sync_request.h"
#include "user_device.h"

#include <string>

namespace diz::testing::homeserver {

class SyncBuilder {
 public:
  SyncBuilder(ServerState& state, UserDevice who, SyncRequest request);

  // The answer as JSON text.
  std::string build();
  // After build(): true when the answer holds nothing but a new next_batch.
  bool empty() const { return m_empty; }

  static bool sharesRoom(const ServerState& state, const std::string& a, const std::string& b);

 private:
  Json presence() const;
  Json accountData() const;
  Json toDevice() const;
  // Appends {"<room id>":{...},...} of the rooms with this membership; answers how many.
  std::size_t appendRooms(std::string& out, class RoomSection& section, const std::string& membership) const;

  ServerState& m_state;
  UserDevice m_who;
  SyncRequest m_request;
  bool m_empty = true;
};

}  // namespace diz::testing::homeserver
