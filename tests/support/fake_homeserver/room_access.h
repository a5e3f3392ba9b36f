// Read access to a room's history: members read all of it; someone who left or was banned reads
// up to that moment; everyone else gets 403 M_FORBIDDEN.
#pragma once

#include "server_state.h"

#include <cstddef>
#include <string>
#include <vector>

namespace diz::testing::homeserver {

struct ReadableRoom {
  const Room& room;
  std::size_t end;  // events()[0, end) are visible
  bool joined;

  // The state visible to the reader: current for members, as it was when they left otherwise.
  std::vector<std::size_t> state() const;
};

class RoomAccess {
 public:
  static ReadableRoom open(const ServerState& state, const std::string& roomId, const std::string& userId);
};

}  // namespace diz::testing::homeserver
