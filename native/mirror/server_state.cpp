/*
 * Fetches a room's state over HTTP and merges it into mirror_state. fetch runs request, read and
 * keep in that order, so the answer is received and parsed before a transaction opens, and a
 * failed request never reaches the store. The caller gets the parsed records whether or not keep
 * stored them.
 */
#include "mirror/server_state.h"

#include "event/json_fields.h"
#include "handle/mirror_object.h"
#include "mirror/mirror_core.h"
#include "mirror/mirror_log.h"
#include "mirror/sync_event.h"
#include "net/json.h"
#include "runtime/native_error.h"
#include "store/database.h"

namespace diz::native {

namespace {

Json request(MirrorObject& mirror, const std::string& roomId) {
  Json body = ServerState::getRoom(mirror, roomId, "/state");
  // read would walk a JSON object's values as if they were events, so anything but a list is
  // refused here.
  if (!body.is_array()) throw NativeError("Zustand vom Server: Antwort ist keine Liste");
  return body;
}

}  // namespace

Json ServerState::getRoom(MirrorObject& mirror, const std::string& roomId, const char* tail, const net::Query& query) {
  if (!plausibleRoomId(roomId)) throw NativeError("Ungültige Raum-ID");
  try {
    return mirror.client().get("/_matrix/client/v3/rooms/" + net::MatrixClient::escape(roomId) + tail, query);
  } catch (const std::exception& e) {
    // The original exception type is lost here; callers can tell failures apart only by their
    // text.
    throw NativeError(e.what());
  }
}

FetchedState ServerState::read(const Json& events, const std::string& roomId, const char* where) {
  FetchedState out;
  SkipLog skips(where);
  for (const Json& ev : events) {
    const char* why = "";
    auto e = SyncEvent::read(ev, &why);
    // SyncEvent::read also accepts events without a state key and leaves the reason unset for
    // them, so it is filled in here for the log.
    if (e && !e->hasStateKey) why = "ohne Zustandsschlüssel";
    if (!e || !e->hasStateKey) {
      skips.skip("Ereignis in " + roomId, why);
      continue;
    }
    std::string content = jsonText(*e->content);
    if (content.size() > kMaxContentBytes) {
      skips.skip("Zustand " + e->type + " in " + roomId, "zu groß");
      continue;
    }
    const std::string* membership = e->type == "m.room.member" ? jsonString(*e->content, "membership") : nullptr;
    // Both lists grow together, after the last skip, because keep pairs them by index.
    out.memberships.push_back(membership ? *membership : std::string());
    out.records.push_back(StateEventRecord{e->type, e->stateKey, std::move(content), e->sender, e->ts});
  }
  return out;
}

bool ServerState::keep(MirrorObject& mirror, const std::string& roomId, const FetchedState& fetched) {
  store::Database& db = mirror.db();
  {
    store::Transaction tx(db);
    if (!db.statement("SELECT 1 FROM mirror_rooms WHERE room_id = ?1 AND membership = 'join'")
             ->bind(1, roomId)
             .step()) {
      return false;
    }
    for (std::size_t i = 0; i < fetched.records.size(); ++i) {
      const StateEventRecord& r = fetched.records[i];
      // Only a strictly newer row blocks the write: with ts 200 stored, a fetched 150 changes
      // nothing, while a fetched 200 replaces the row.
      auto upsert = db.statement(
          "INSERT OR REPLACE INTO mirror_state (room_id, type, state_key, content, sender, ts, membership)"
          " SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7 WHERE NOT EXISTS (SELECT 1 FROM mirror_state"
          " WHERE room_id = ?1 AND type = ?2 AND state_key = ?3 AND ts > ?6)");
      upsert->bind(1, roomId).bind(2, r.eventType).bind(3, r.stateKey).bind(4, r.contentJson).bind(5, r.senderId);
      upsert->bind(6, r.timestamp).bindOptional(7, nonEmptyText(&fetched.memberships[i]));
      upsert->run();
    }
    tx.commit();
  }
  // Noted only once the transaction's scope has closed, so a woken reader finds the committed
  // rows.
  mirror.core().noteSummariesChanged({roomId});
  return true;
}

List<StateEventRecord> ServerState::fetch(MirrorObject& mirror, const std::string& roomId) {
  FetchedState fetched = read(request(mirror, roomId), roomId, "Zustand vom Server");
  // The result is ignored on purpose: a room that is not joined still has its state returned, just
  // not stored.
  keep(mirror, roomId, fetched);
  return std::move(fetched.records);
}

List<StateEventRecord> ServerState::fetchType(MirrorObject& mirror, const std::string& roomId,
                                              const std::string& type) {
  List<StateEventRecord> all = fetch(mirror, roomId);
  List<StateEventRecord> out;
  for (auto& r : all) {
    if (r.eventType == type) out.push_back(std::move(r));
  }
  return out;
}

}  // namespace diz::native
