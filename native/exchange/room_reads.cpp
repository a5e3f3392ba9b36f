/*
 * Answers two questions from stored data under the database lock: what a room's summary is, and
 * which joined rooms still need history or keys. The preview may also write, replacing a last
 * message that has become readable since it was saved.
 */
#include "exchange/room_reads.h"

#include "crypto/room_encryption.h"
#include "event/matrix_id.h"
#include "handle/mirror_object.h"
#include "mirror/last_message.h"
#include "mirror/room_summary_builder.h"
#include "store/database.h"
#include "timeline/timeline_hub.h"

#include <algorithm>
#include <mutex>

namespace diz::native {

Opt<RoomSummary> RoomReads::preview(MirrorObject& mirror, const std::string& roomId) {
  requireRoomId(roomId);
  store::Database& db = mirror.db();
  // Held to the end, so the check, the save and the rebuild see one state of the store.
  std::lock_guard lock(db.lock());
  List<RoomSummary> built = RoomSummaryBuilder(db, mirror.userId()).build({roomId});
  if (built.empty()) return std::nullopt;
  const std::optional<LastMessageSummary>& last = built.front().lastMessage;
  if (last && last->undecryptable) {
    // Its key may have arrived after the sync that brought it: the stored timelines know.
    LastMessageStore messages(db);
    std::optional<LastMessage> stored = messages.stored(roomId, last->eventId);
    // Only a copy that is now readable and not redacted replaces the saved one; otherwise the
    // first summary stands.
    if (stored && !stored->undecryptable && !stored->redacted) {
      messages.save(roomId, *stored);
      // The assignment invalidates last, which refers into the old list, so it must not be used
      // after this.
      built = RoomSummaryBuilder(db, mirror.userId()).build({roomId});
      if (built.empty()) return std::nullopt;
    }
  }
  return std::move(built.front());
}

List<Text> RoomReads::roomsWithGaps(MirrorObject& mirror) {
  List<Text> out;
  store::Database& db = mirror.db();
  std::lock_guard lock(db.lock());
  std::vector<std::string> rooms = mirror.timelines().roomsWithGaps();
  // Rooms with events still waiting for their keys need the same round.
  if (const crypto::RoomEncryption* crypto = mirror.crypto()) {
    for (std::string& roomId : crypto->roomsWithUndecryptable()) {
      // A room can have both a gap and undecryptable events; the search keeps it from being listed
      // twice.
      if (std::find(rooms.begin(), rooms.end(), roomId) == rooms.end()) rooms.push_back(std::move(roomId));
    }
  }
  for (std::string& roomId : rooms) {
    // Rooms that were left or only have an invitation drop out here, whichever source named them.
    if (db.statement("SELECT 1 FROM mirror_rooms WHERE room_id = ?1 AND membership = 'join'")->bind(1, roomId).step())
      out.push_back(std::move(roomId));
  }
  return out;
}

}  // namespace diz::native
