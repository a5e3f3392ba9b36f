#include "mirror/pending_queues.h"

#include "event/json_fields.h"
#include "net/json.h"
#include "store/database.h"

namespace diz::native {

List<ToDeviceRecord> PendingQueues::drainDeviceMessages(store::Database& db) {
  store::Transaction tx(db);
  List<ToDeviceRecord> out;
  std::int64_t last = -1;
  auto q = db.statement(
      "SELECT seq, sender, type, content, decrypted FROM mirror_to_device WHERE encrypted = 0 ORDER BY seq");
  while (q->step()) {
    last = q->integer(0);
    out.push_back(ToDeviceRecord{q->text(1), q->text(2), q->text(3), q->integer(4) != 0});
  }
  if (last >= 0) db.statement("DELETE FROM mirror_to_device WHERE encrypted = 0 AND seq <= ?1")->bind(1, last).run();
  tx.commit();
  return out;
}

List<FetchedEvent> PendingQueues::drainEvents(store::Database& db) {
  store::Transaction tx(db);
  List<FetchedEvent> out;
  std::int64_t last = -1;
  auto q =
      db.statement("SELECT seq, room_id, event_id, sender, type, content, ts FROM mirror_pending_events ORDER BY seq");
  while (q->step()) {
    last = q->integer(0);
    EventRecord e;
    e.eventId = q->text(2);
    e.senderId = q->text(3);
    e.eventType = q->text(4);
    e.contentJson = q->text(5);
    e.originServerTs = q->integer(6);
    e.undecryptable = e.eventType == "m.room.encrypted";
    e.isMessage = true;
    e.sendState = DizSendezustand::bestaetigt;
    const Json content = Json::parse(e.contentJson, nullptr, false);
    if (const std::string* body = jsonString(content, "body"); body && !e.undecryptable) e.body = *body;
    out.push_back(FetchedEvent{q->text(1), std::move(e)});
  }
  if (last >= 0) db.statement("DELETE FROM mirror_pending_events WHERE seq <= ?1")->bind(1, last).run();
  tx.commit();
  return out;
}

}  // namespace diz::native
