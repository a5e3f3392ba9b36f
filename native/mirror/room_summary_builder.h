// Builds the RoomSummary of stored rooms: display name, topic, avatar, alias, direct chat,
// space, encryption, own membership and power level, unread counts, activity, members,
// parents, creator, notification mode and last message. Reads the store only.
#pragma once

#include "runtime/native_types.h"

#include <memory>
#include <string>
#include <vector>

namespace diz::native::store {
class Database;
}

namespace diz::native {

class RoomSummaryBuilder {
 public:
  // Reads m.direct and the push rules once; the caller holds the database lock for the
  // builder's whole life.
  RoomSummaryBuilder(store::Database& db, std::string ownUserId);
  ~RoomSummaryBuilder();
  RoomSummaryBuilder(const RoomSummaryBuilder&) = delete;
  RoomSummaryBuilder& operator=(const RoomSummaryBuilder&) = delete;

  // A joined room's whole stored state as it was just written, in the order written (a later
  // event of a type and state key replaced an earlier one): its summary reads that instead of
  // the store. The events outlive the builder.
  void knowState(const std::string& roomId, const List<StateEventRecord>& events);

  // The given rooms that are joined or invited, in the given order; others are left out.
  List<RoomSummary> build(const std::vector<std::string>& roomIds);
  // Every joined or invited room, by room id.
  List<RoomSummary> buildAll();

  static constexpr std::size_t kHeroesShown = 5;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace diz::native
