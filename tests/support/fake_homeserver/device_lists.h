// Whose device lists a user should fetch again after a span of the stream, as /sync's
// device_lists and /keys/changes hand them out: users sharing a room whose device keys changed
// (the user's own too) or who came to share a room; users who no longer share any room.
#pragma once

#include "server_state.h"

#include <cstdint>
#include <string>
#include <vector>

namespace diz::testing::homeserver {

struct DeviceListChanges {
  std::vector<std::string> changed;
  std::vector<std::string> left;

  bool empty() const { return changed.empty() && left.empty(); }
  // {"changed":[...],"left":[...]}
  Json toJson() const;

  // The changes in (from, to] for userId, as seen from the rooms shared now.
  static DeviceListChanges between(const ServerState& state, const std::string& userId, std::uint64_t from,
                                   std::uint64_t to);
};

}  // namespace diz::testing::homeserver
