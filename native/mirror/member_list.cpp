#include "mirror/member_list.h"

#include "event/json_fields.h"
#include "handle/mirror_object.h"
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
        m_known = true;
      }
    }
  }

  std::int64_t of(const std::string& userId) const {
    if (!m_known) return userId == m_creator ? 100 : 0;
    const Json* users = jsonObject(m_levels, "users");
    if (const auto level = users ? jsonLevel(*users, userId.c_str()) : std::nullopt) return *level;
    return jsonLevel(m_levels, "users_default").value_or(0);
  }

 private:
  Json m_levels = Json::object();
  std::string m_creator;
  bool m_known = false;
};

// The member events of the server's answer, stored; malformed ones are skipped.
FetchedState load(MirrorObject& mirror, const std::string& roomId) {
  const Json body = ServerState::getRoom(mirror, roomId, "/members");
  const Json* chunk = jsonArray(body, "chunk");
  if (!chunk) throw NativeError("Mitglieder vom Server: Antwort ohne \"chunk\"");
  FetchedState all = ServerState::read(*chunk, roomId, "Mitglieder vom Server");
  FetchedState members;
  for (std::size_t i = 0; i < all.records.size(); ++i) {
    StateEventRecord& r = all.records[i];
    if (r.eventType != kMember || !plausibleUserId(r.stateKey) || all.memberships[i].empty()) continue;
    members.records.push_back(std::move(r));
    members.memberships.push_back(std::move(all.memberships[i]));
  }
  ServerState::keep(mirror, roomId, members);
  return members;
}

}  // namespace

List<MemberRecord> MemberList::fetch(MirrorObject& mirror, const std::string& roomId) {
  const FetchedState members = load(mirror, roomId);
  const PowerLevels levels(mirror.db(), roomId);
  List<MemberRecord> out;
  out.reserve(members.records.size());
  for (std::size_t i = 0; i < members.records.size(); ++i) {
    const StateEventRecord& r = members.records[i];
    const Json content = storedObject(r.contentJson);
    out.push_back(MemberRecord{r.stateKey, nonEmptyText(jsonString(content, "displayname")),
                               nonEmptyText(jsonString(content, "avatar_url")), members.memberships[i],
                               levels.of(r.stateKey)});
  }
  return out;
}

U32 MemberList::joinedCount(MirrorObject& mirror, const std::string& roomId) {
  const FetchedState members = load(mirror, roomId);
  return static_cast<U32>(std::count(members.memberships.begin(), members.memberships.end(), "join"));
}

}  // namespace diz::native
