/*
 * Lists a room's members with their power levels, and counts the joined ones. fetch answers from
 * the store when that is marked as holding everyone; otherwise load asks the server, drops
 * malformed events, merges the rest into the store and may set that mark. After a successful merge
 * the list is read back from the store, else it is built from the answer itself. Both ways go
 * through record, so names, avatars and levels are worked out alike. The locks taken here are
 * released before the request goes out.
 */
#include "mirror/member_list.h"

#include "event/json_fields.h"
#include "event/matrix_id.h"
#include "handle/mirror_object.h"
#include "mirror/mirror_meta.h"
#include "mirror/server_state.h"
#include "mirror/sync_event.h"
#include "net/json.h"
#include "runtime/native_error.h"
#include "store/database.h"

#include <algorithm>
#include <optional>

namespace diz::native {

namespace {

constexpr const char* kMember = "m.room.member";

// Power levels as the room's stored state sets them.
class PowerLevels {
 public:
  PowerLevels(store::Database& db, const std::string& roomId) {
    auto q = db.statement(
        "SELECT type, content, sender FROM mirror_state WHERE room_id = ?1 AND state_key = ''"
        " AND type IN ('m.room.power_levels', 'm.room.create')");
    q->bind(1, roomId);
    while (q->step()) {
      if (q->text(0) == "m.room.create") {
        m_creator = q->text(2);
      } else {
        m_levels = storedObject(q->text(1));
        // Points into m_levels, so m_levels must be assigned first and left unchanged afterwards.
        m_users = jsonObject(m_levels, "users");
        m_default = jsonLevel(m_levels, "users_default").value_or(0);
        m_known = true;
      }
    }
  }

  // A copy's m_users would still point into the original's m_levels.
  PowerLevels(const PowerLevels&) = delete;
  PowerLevels& operator=(const PowerLevels&) = delete;

  std::int64_t of(const std::string& userId) const {
    // The creator counts only while no power levels are stored: 100 for him, 0 for others. With
    // users {"@a": 50} and users_default 10, @a has 50 and anyone not listed has 10, the creator
    // included.
    if (!m_known) return userId == m_creator ? 100 : 0;
    if (const auto level = m_users ? jsonLevel(*m_users, userId.c_str()) : std::nullopt) return *level;
    return m_default;
  }

 private:
  Json m_levels = Json::object();
  const Json* m_users = nullptr;
  std::int64_t m_default = 0;
  std::string m_creator;
  bool m_known = false;
};

MemberRecord record(const std::string& userId, const std::string& contentJson, std::string membership,
                    const PowerLevels& levels) {
  const Json content = storedObject(contentJson);
  return MemberRecord{userId, nonEmptyText(jsonString(content, "displayname")),
                      nonEmptyText(jsonString(content, "avatar_url")), std::move(membership), levels.of(userId)};
}

// Answers whether the store holds every member of the joined room.
bool storeHoldsAll(store::Database& db, const std::string& roomId) {
  return db.statement("SELECT 1 FROM mirror_rooms WHERE room_id = ?1 AND membership = 'join' AND members_complete = 1")
      ->bind(1, roomId)
      .step();
}

List<MemberRecord> fromStore(store::Database& db, const std::string& roomId) {
  // One lock over both queries, so that the levels and the member rows come from the same state.
  std::lock_guard lock(db.lock());
  const PowerLevels levels(db, roomId);
  List<MemberRecord> out;
  auto q = db.statement(
      "SELECT state_key, content, membership FROM mirror_state WHERE room_id = ?1 AND type = 'm.room.member'"
      " AND membership IS NOT NULL AND membership <> ''");
  q->bind(1, roomId);
  while (q->step()) {
    std::string userId = q->text(0);
    if (!plausibleUserId(userId)) continue;
    out.push_back(record(userId, q->text(1), q->text(2), levels));
  }
  return out;
}

// The usable part of the server's answer; when stored is false the store did not take it, and only
// members can answer.
struct Loaded {
  FetchedState members;
  bool stored = false;
};

// The member events of the server's answer at the store's sync position, merged into the store;
// malformed ones are skipped. The store counts as holding every member only when no sync
// committed while the list was on its way.
Loaded load(MirrorObject& mirror, const std::string& roomId) {
  requireRoomId(roomId);
  store::Database& db = mirror.db();
  std::string at;
  {
    std::lock_guard lock(db.lock());
    // Read before the request: it fixes the position the list is asked for and is compared again
    // afterwards.
    at = MirrorMeta::read(db).nextBatch;
  }
  net::Query query;
  if (!at.empty()) query.emplace_back("at", at);
  const Json body = ServerState::getRoom(mirror, roomId, "/members", query);
  const Json* chunk = jsonArray(body, "chunk");
  if (!chunk) throw NativeError("Mitglieder vom Server: Antwort ohne \"chunk\"");
  FetchedState all = ServerState::read(*chunk, roomId, "Mitglieder vom Server");
  Loaded loaded;
  FetchedState& members = loaded.members;
  for (std::size_t i = 0; i < all.records.size(); ++i) {
    // records and memberships run in parallel, so both entries are moved on together or skipped
    // together.
    StateEventRecord& r = all.records[i];
    if (r.eventType != kMember || !plausibleUserId(r.stateKey) || all.memberships[i].empty()) continue;
    members.records.push_back(std::move(r));
    members.memberships.push_back(std::move(all.memberships[i]));
  }
  loaded.stored = ServerState::keep(mirror, roomId, members);
  // An empty position gives nothing to compare with, so the list may be merged but is not marked
  // complete.
  if (loaded.stored && !at.empty()) {
    store::Transaction tx(db);
    // Compared inside the transaction that sets the mark. If the list was asked for at s1 and the
    // store has moved on to s2, the mark is not set, since the list may lack what changed in
    // between.
    if (MirrorMeta::read(db).nextBatch == at) {
      db.statement("UPDATE mirror_rooms SET members_complete = 1 WHERE room_id = ?1 AND membership = 'join'")
          ->bind(1, roomId)
          .run();
    }
    tx.commit();
  }
  return loaded;
}

}  // namespace

List<MemberRecord> MemberList::fetch(MirrorObject& mirror, const std::string& roomId) {
  requireRoomId(roomId);
  store::Database& db = mirror.db();
  {
    std::lock_guard lock(db.lock());
    if (storeHoldsAll(db, roomId)) return fromStore(db, roomId);
  }
  Loaded loaded = load(mirror, roomId);
  if (loaded.stored) return fromStore(db, roomId);
  const PowerLevels levels(db, roomId);
  List<MemberRecord> out;
  out.reserve(loaded.members.records.size());
  for (std::size_t i = 0; i < loaded.members.records.size(); ++i) {
    const StateEventRecord& r = loaded.members.records[i];
    out.push_back(record(r.stateKey, r.contentJson, loaded.members.memberships[i], levels));
  }
  return out;
}

// Counts from the server's answer even when the store is complete; memberships join, join, invite
// and leave give 2.
U32 MemberList::joinedCount(MirrorObject& mirror, const std::string& roomId) {
  const Loaded loaded = load(mirror, roomId);
  const auto& memberships = loaded.members.memberships;
  return static_cast<U32>(std::count(memberships.begin(), memberships.end(), "join"));
}

}  // namespace diz::native
