// The full member list of a room (operations 57 and 58): the sync loads members lazily, so the
// list comes from GET /rooms/{id}/members when a caller asks. Its member events are merged into
// the room's stored state, so later summaries, timelines and reads from the store know every
// member.
#pragma once

#include "runtime/native_types.h"

#include <string>

namespace diz::native {

class MirrorObject;

class MemberList {
 public:
  // The room's members, each with the power level of the room's stored m.room.power_levels
  // (users, else users_default; without the event the creator has 100 and everyone else 0).
  // From the store when it holds every member (a full list was merged and no limited sync came
  // since); otherwise the list is loaded first. A room that is not joined answers the server's
  // list as it came, in its order. NativeError with the server's text on failure; the store is
  // left alone then.
  static List<MemberRecord> fetch(MirrorObject& mirror, const std::string& roomId);
  // Always loads the list from the server; answers the joined members among it.
  static U32 joinedCount(MirrorObject& mirror, const std::string& roomId);
};

}  // namespace diz::native
