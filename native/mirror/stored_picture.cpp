/*
 * Reads and writes the stored data a client can start from without asking the server. The list
 * readers hold the database lock until their last row is copied out, so each list is one
 * consistent picture. Both list queries over room state join or filter on membership, so invited
 * rooms do not appear in them.
 */
#include "mirror/stored_picture.h"

#include "mirror/sync_event.h"
#include "runtime/native_error.h"
#include "store/database.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>

namespace diz::native {

List<StoredReadMarker> StoredPicture::readMarkers(store::Database& db) {
  std::lock_guard lock(db.lock());
  List<StoredReadMarker> out;
  // nullif turns an empty marker into NULL so that coalesce moves on: an empty fully_read with
  // own_receipt $a yields $a.
  auto q = db.statement(
      "SELECT room_id, coalesce(nullif(fully_read, ''), nullif(own_receipt, ''), '') FROM mirror_rooms"
      " WHERE membership = 'join' ORDER BY room_id");
  while (q->step()) out.push_back(StoredReadMarker{q->text(0), q->text(1)});
  return out;
}

List<StoredRoomSnapshot> StoredPicture::roomSnapshots(store::Database& db) {
  std::lock_guard lock(db.lock());
  List<StoredRoomSnapshot> out;
  auto q = db.statement("SELECT room_id, snapshot FROM mirror_snapshots ORDER BY room_id");
  while (q->step()) out.push_back(StoredRoomSnapshot{q->text(0), q->text(1)});
  return out;
}

void StoredPicture::storeRoomSnapshot(store::Database& db, const std::string& roomId, const std::string& snapshot) {
  // Both checks come before the transaction, so a refused snapshot leaves the previous one in
  // place.
  if (!plausibleRoomId(roomId)) throw NativeError("Zustands-Ablage: ungültige Raum-ID");
  if (snapshot.size() > kMaxSnapshotBytes) throw NativeError("Zustands-Ablage: zu groß");
  store::Transaction tx(db);
  db.statement("INSERT OR REPLACE INTO mirror_snapshots (room_id, snapshot) VALUES (?1, ?2)")
      ->bind(1, roomId)
      .bind(2, snapshot)
      .run();
  tx.commit();
}

List<RoomStateBatch> StoredPicture::stateOfTypes(store::Database& db, const List<Text>& types) {
  std::vector<std::string> wanted;
  std::unordered_set<std::string> seen;
  for (const auto& t : types) {
    // Blanks and repeats are dropped first, so the limit below counts distinct types only.
    if (!t.empty() && seen.insert(t).second) wanted.push_back(t);
  }
  if (wanted.empty()) return {};
  if (wanted.size() > kMaxTypesPerQuery) throw NativeError("Zustand aus dem Speicher: zu viele Typen");

  std::string sql =
      "SELECT s.room_id, s.type, s.state_key, s.content, s.sender, s.ts FROM mirror_state s"
      " JOIN mirror_rooms r ON r.room_id = s.room_id AND r.membership = 'join' WHERE s.type IN (";
  // Only placeholders enter the SQL text, the types themselves are bound: three types give ?1, ?2,
  // ?3.
  for (std::size_t i = 0; i < wanted.size(); ++i) sql += i ? ", ?" + std::to_string(i + 1) : "?1";
  sql += ") ORDER BY s.room_id, s.type, s.state_key";

  std::lock_guard lock(db.lock());
  // Not kept: the text depends on how many types are asked.
  auto q = db.prepare(sql);
  for (std::size_t i = 0; i < wanted.size(); ++i) q.bind(static_cast<int>(i + 1), wanted[i]);
  List<RoomStateBatch> out;
  while (q.step()) {
    std::string roomId = q.text(0);
    // Grouping compares with the last batch only, which works because the query sorts by room_id;
    // without that order a room could be split over several batches.
    if (out.empty() || out.back().roomId != roomId) out.push_back(RoomStateBatch{std::move(roomId), {}});
    out.back().events.push_back(StateEventRecord{q.text(1), q.text(2), q.text(3), q.text(4), q.integer(5)});
  }
  return out;
}

Opt<Text> StoredPicture::accountData(store::Database& db, const std::string& type) {
  std::lock_guard lock(db.lock());
  auto q = db.statement("SELECT content FROM mirror_account_data WHERE type = ?1");
  q->bind(1, type);
  // No row gives nullopt, which callers can tell from a stored but empty content.
  if (!q->step()) return std::nullopt;
  return q->text(0);
}

}  // namespace diz::native
