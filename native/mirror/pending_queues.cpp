/*
 * Hands out queued to-device messages and room events in seq order, and removes or marks what was
 * handed out in the same transaction as the reading. Device messages go in one pass and are
 * deleted up to the last seq read. Events are first matched with the stored timeline, which may
 * hold a decrypted form, and this decides whether a row is deleted or kept for later.
 */
#include "mirror/pending_queues.h"

#include "event/json_fields.h"
#include "net/json.h"
#include "store/database.h"

#include <vector>

namespace diz::native {

List<ToDeviceRecord> PendingQueues::drainDeviceMessages(store::Database& db) {
  store::Transaction tx(db);
  List<ToDeviceRecord> out;
  // Stays -1 when no row matches, and the DELETE is then skipped.
  std::int64_t last = -1;
  auto q = db.statement(
      "SELECT seq, sender, type, content, decrypted, sender_device, device_verified FROM mirror_to_device"
      " WHERE encrypted = 0 ORDER BY seq");
  while (q->step()) {
    last = q->integer(0);
    out.push_back(
        ToDeviceRecord{q->text(1), q->text(2), q->text(3), q->integer(4) != 0, q->text(5), q->integer(6) != 0});
  }
  // Repeats the filter of the SELECT so that encrypted rows in between survive: with 3 plain, 4
  // encrypted and 5 plain, last is 5 and only 4 remains.
  if (last >= 0) db.statement("DELETE FROM mirror_to_device WHERE encrypted = 0 AND seq <= ?1")->bind(1, last).run();
  tx.commit();
  return out;
}

namespace {

// SQLite refuses to prepare a statement that names a missing table, so drainEvents asks first and
// otherwise uses a query without the join.
bool holdsTimelines(store::Database& db) {
  auto q = db.statement("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'timeline_events'");
  return q->step();
}

}  // namespace

List<FetchedEvent> PendingQueues::drainEvents(store::Database& db) {
  store::Transaction tx(db);
  List<FetchedEvent> out;
  // An encrypted event is handed out as the stored timeline decrypted it. One the timeline could
  // not decrypt yet goes out as undecryptable once and stays queued, marked, until its key
  // arrives and the timeline holds it in the clear: then it goes out again, decrypted.
  const char* query = holdsTimelines(db)
                          ? "SELECT p.seq, p.room_id, p.event_id, p.sender, p.type, p.content, p.ts, p.handed_out,"
                            " t.type, t.content FROM mirror_pending_events p LEFT JOIN timeline_events t"
                            " ON p.type = 'm.room.encrypted' AND t.room_id = p.room_id AND t.event_id = p.event_id"
                            " AND t.redacted = 0 ORDER BY p.seq"
                          : "SELECT seq, room_id, event_id, sender, type, content, ts, handed_out, NULL, NULL"
                            " FROM mirror_pending_events ORDER BY seq";
  // The rows are changed only after the loop, so the SELECT never steps over a table that is being
  // modified.
  std::vector<std::int64_t> handed;
  std::vector<std::int64_t> done;
  auto q = db.statement(query);
  while (q->step()) {
    const std::int64_t seq = q->integer(0);
    EventRecord e;
    e.eventId = q->text(2);
    e.senderId = q->text(3);
    e.eventType = q->text(4);
    e.contentJson = q->text(5);
    if (!q->isNull(8) && q->text(8) != "m.room.encrypted") {
      e.eventType = q->text(8);
      e.contentJson = q->text(9);
    }
    e.originServerTs = q->integer(6);
    // Judged after the timeline's type was taken over, so an event decrypted since its first
    // hand-out lands in done and leaves the queue.
    e.undecryptable = e.eventType == "m.room.encrypted";
    if (e.undecryptable) {
      // Handed out once already: it waits for its key.
      if (q->integer(7) != 0) continue;
      handed.push_back(seq);
    } else {
      done.push_back(seq);
    }
    e.isMessage = true;
    e.sendState = DizSendezustand::bestaetigt;
    const Json content = Json::parse(e.contentJson, nullptr, false);
    if (const std::string* body = jsonString(content, "body"); body && !e.undecryptable) e.body = *body;
    out.push_back(FetchedEvent{q->text(1), std::move(e)});
  }
  for (const std::int64_t seq : handed) {
    db.statement("UPDATE mirror_pending_events SET handed_out = 1 WHERE seq = ?1")->bind(1, seq).run();
  }
  for (const std::int64_t seq : done)
    db.statement("DELETE FROM mirror_pending_events WHERE seq = ?1")->bind(1, seq).run();
  tx.commit();
  return out;
}

}  // namespace diz::native
