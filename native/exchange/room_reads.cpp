#include "exchange/room_reads.h"

#include "event/matrix_id.h"
#include "handle/mirror_object.h"
#include "mirror/room_summary_builder.h"
#include "store/database.h"
#include "timeline/timeline_hub.h"

#include <mutex>

namespace diz::native {

Opt<RoomSummary> RoomReads::preview(MirrorObject& mirror, const std::string& roomId) {
  requireRoomId(roomId);
  store::Database& db = mirror.db();
  std::lock_guard lock(db.lock());
  List<RoomSummary> built = RoomSummaryBuilder(db, mirror.userId()).build({roomId});
  if (built.empty()) return std::nullopt;
  return std::move(built.front());
}

List<Text> RoomReads::roomsWithGaps(MirrorObject& mirror) {
  List<Text> out;
  store::Database& db = mirror.db();
  std::lock_guard lock(db.lock());
  for (std::string& roomId : mirror.timelines().roomsWithGaps()) {
    if (db.statement("SELECT 1 FROM mirror_rooms WHERE room_id = ?1 AND membership = 'join'")->bind(1, roomId).step())
      out.push_back(std::move(roomId));
  }
  return out;
}

}  // namespace diz::native
