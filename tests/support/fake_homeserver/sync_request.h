// What one /sync asked for: since which position, how much timeline, whether all state, whether
// members are loaded lazily.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

#include <optional>

namespace diz::testing::homeserver {

struct SyncRequest {
  std::optional<std::uint64_t> since;
  bool fullState = false;
  std::size_t timelineLimit = 20;
  bool includeLeave = false;
  bool lazyMembers = false;  // room.state.lazy_load_members of the filter
  // The filter's "types" and "limit" of each section (room.state, room.timeline, room.ephemeral,
  // room.account_data, presence, account_data), applied while the answer is built; null: none
  // given.
  nlohmann::json sections;
};

}  // namespace diz::testing::homeserver
