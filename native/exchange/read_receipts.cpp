/*
 * Answers receipt queries from the local tables and sends the own read marker to the server. The
 * two reads make no request, and setting the marker writes nothing to the tables.
 */
#include "exchange/read_receipts.h"

#include "event/matrix_id.h"
#include "handle/mirror_object.h"
#include "net/json.h"
#include "store/database.h"
#include "timeline/server_call.h"

namespace diz::native {

Opt<Text> ReadReceipts::ownReceipt(MirrorObject& mirror, const std::string& roomId) {
  requireRoomId(roomId);
  store::Database& db = mirror.db();
  // An unknown room and a room without an own receipt both give no row, hence the same empty
  // answer.
  auto q = db.statement("SELECT own_receipt FROM mirror_rooms WHERE room_id = ?1 AND own_receipt IS NOT NULL");
  q->bind(1, roomId);
  if (!q->step()) return std::nullopt;
  return q->text(0);
}

List<ReceiptRecord> ReadReceipts::ofRoom(MirrorObject& mirror, const std::string& roomId) {
  requireRoomId(roomId);
  store::Database& db = mirror.db();
  List<ReceiptRecord> out;
  // The loop below depends on this order: a user's rows are adjacent with the newest first. Rows
  // at 200 and 100 for one user leave only the one at 200.
  auto q =
      db.statement("SELECT user_id, event_id, ts FROM mirror_receipts WHERE room_id = ?1 ORDER BY user_id, ts DESC");
  q->bind(1, roomId);
  while (q->step()) {
    std::string userId = q->text(0);
    if (!out.empty() && out.back().userId == userId) continue;  // an older receipt of another type
    out.push_back(ReceiptRecord{std::move(userId), q->text(1), q->integer(2)});
  }
  return out;
}

void ReadReceipts::setReadMarker(MirrorObject& mirror, const std::string& roomId, const std::string& eventId,
                                 bool isPublic) {
  requireRoomId(roomId);
  requireEventId(eventId);
  // One request moves both markers to the same event; isPublic only chooses the name of the second
  // member.
  const Json body = {{"m.fully_read", eventId}, {isPublic ? "m.read" : "m.read.private", eventId}};
  serverCall("Lesemarke setzen", [&] {
    return mirror.client().post("/_matrix/client/v3/rooms/" + net::MatrixClient::escape(roomId) + "/read_markers",
                                body);
  });
}

}  // namespace diz::native
