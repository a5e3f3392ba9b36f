// Two reads of the stored rooms: one room's summary with its last message (operation 63) and
// the rooms whose stored timeline has a gap (operation 62).
#pragma once

#include "runtime/native_types.h"

#include <string>

namespace diz::native {

class MirrorObject;

class RoomReads {
 public:
  // The room's summary as the room list shows it; none for a room the store does not hold.
  // Messages are stored as they came (there is no encryption yet), so its last message is the
  // stored one.
  static Opt<RoomSummary> preview(MirrorObject& mirror, const std::string& roomId);
  // Joined rooms where a limited sync left a stretch of history that paging back has not
  // brought yet, by room id.
  static List<Text> roomsWithGaps(MirrorObject& mirror);
};

}  // namespace diz::native
