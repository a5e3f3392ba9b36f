// The full member list of a room, loaded only when a caller asks (operations 57 and 58): the sync
// loads members lazily. GET /rooms/{id}/members; the member events are stored into the room's
// state, so later summaries and timelines know every member.
#pragma once

#include "runtime/native_types.h"

#include <string>

namespace diz::native {

class MirrorObject;

class MemberList {
 public:
  // Every member event the server answers, in its order, each with the power level of the
  // room's stored m.room.power_levels (users, else users_default; without the event the creator
  // has 100 and everyone else 0). NativeError with the server's text on failure; the store is
  // left alone then.
  static List<MemberRecord> fetch(MirrorObject& mirror, const std::string& roomId);
  // The joined members among them.
  static U32 joinedCount(MirrorObject& mirror, const std::string& roomId);
};

}  // namespace diz::native
