#include "mirror/room_crypto_facts.h"

#include "crypto/device_encryption.h"
#include "event/json_fields.h"
#include "handle/mirror_object.h"
#include "mirror/member_list.h"
#include "mirror/server_state.h"
#include "runtime/native_log.h"
#include "store/database.h"

namespace diz::native {

namespace {

std::optional<Json> storedContent(store::Database& db, const std::string& roomId, const char* type) {
  auto s = db.statement("SELECT content FROM mirror_state WHERE room_id = ? AND type = ? AND state_key = ''");
  s->bind(1, roomId).bind(2, type);
  if (!s->step()) return std::nullopt;
  Json content = storedObject(s->text(0));
  if (!content.is_object()) return std::nullopt;
  return content;
}

bool holdsState(store::Database& db, const std::string& roomId) {
  return db.statement("SELECT 1 FROM mirror_state WHERE room_id = ? LIMIT 1")->bind(1, roomId).step();
}

std::optional<Json> madeEncrypted(store::Database& db, const std::string& roomId) {
  auto s = db.statement("SELECT content FROM mirror_made_encrypted WHERE room_id = ?");
  s->bind(1, roomId);
  if (!s->step()) return std::nullopt;
  Json content = storedObject(s->text(0));
  if (!content.is_object()) return std::nullopt;
  return content;
}

// The room's encryption as this device knows it. A room whose state no sync has brought yet (just
// made or just joined here) is asked of the server, so that a message sent into it before the
// next sync is encrypted as the room is; a failed question fails the send rather than risking
// the clear. A room made encrypted here is encrypted also while its stored state lacks the event.
std::optional<Json> roomEncryption(MirrorObject& mirror, const std::string& roomId) {
  {
    std::lock_guard lock(mirror.db().lock());
    if (std::optional<Json> stored = storedContent(mirror.db(), roomId, "m.room.encryption")) return stored;
    if (std::optional<Json> made = madeEncrypted(mirror.db(), roomId)) return made;
    if (holdsState(mirror.db(), roomId)) return std::nullopt;
  }
  for (const StateEventRecord& r : ServerState::fetch(mirror, roomId)) {
    if (r.eventType != "m.room.encryption" || !r.stateKey.empty()) continue;
    Json content = storedObject(r.contentJson);
    if (content.is_object()) return content;
  }
  return std::nullopt;
}

// Who may read a room's messages by its history visibility: the joined members, and the invited
// ones unless the history is for joined members only.
bool readsHistory(const std::string& membership, const std::string* visibility) {
  return membership == "join" || (membership == "invite" && (!visibility || *visibility != "joined"));
}

// The history visibility a list of state events sets; none when it sets none.
std::optional<std::string> visibilityIn(const List<StateEventRecord>& state) {
  std::optional<std::string> visibility;
  for (const StateEventRecord& r : state) {
    if (r.eventType != "m.room.history_visibility" || !r.stateKey.empty()) continue;
    const Json content = storedObject(r.contentJson);
    if (const std::string* seen = content.is_object() ? jsonString(content, "history_visibility") : nullptr) {
      visibility = *seen;
    }
  }
  return visibility;
}

// The readers of a room no sync has brought here yet, from the server's current state (the
// member list at this device's sync position would predate the room).
std::vector<std::string> readersFromServer(MirrorObject& mirror, const std::string& roomId) {
  const List<StateEventRecord> state = ServerState::fetch(mirror, roomId);
  const std::optional<std::string> visibility = visibilityIn(state);
  std::vector<std::string> users;
  for (const StateEventRecord& r : state) {
    if (r.eventType != "m.room.member") continue;
    const Json content = storedObject(r.contentJson);
    const std::string* membership = content.is_object() ? jsonString(content, "membership") : nullptr;
    if (membership && readsHistory(*membership, visibility ? &*visibility : nullptr)) users.push_back(r.stateKey);
  }
  return users;
}

}  // namespace

void keepMadeEncrypted(MirrorObject& mirror, const std::string& roomId, const Json& encryption) {
  try {
    std::lock_guard lock(mirror.db().lock());
    mirror.db()
        .statement("INSERT OR REPLACE INTO mirror_made_encrypted (room_id, content) VALUES (?1, ?2)")
        ->bind(1, roomId)
        .bind(2, encryption.dump())
        .run();
  } catch (const std::exception& e) {
    nativeLog("Verschlüsselung von " + roomId + " nicht vorgemerkt: " + e.what());
  }
}

void shareHistoryWithInvited(MirrorObject& mirror, const std::string& roomId, const std::string& userId) {
  crypto::RoomEncryption* crypto = mirror.crypto();
  if (!crypto) return;
  try {
    if (!crypto->isEncrypted(roomId)) return;
    // The server's state, not the stored one: the invite is not synced yet, and a visibility
    // changed meanwhile counts as it stands now.
    const List<StateEventRecord> state = ServerState::fetch(mirror, roomId);
    std::string membership;
    for (const StateEventRecord& r : state) {
      if (r.eventType != "m.room.member" || r.stateKey != userId) continue;
      const Json content = storedObject(r.contentJson);
      if (const std::string* value = content.is_object() ? jsonString(content, "membership") : nullptr) {
        membership = *value;
      }
    }
    const std::string visibility = visibilityIn(state).value_or(std::string());
    crypto->shareHistory(roomId, userId, membership, visibility);
  } catch (const std::exception& e) {
    nativeLog("Verlauf von " + roomId + " nicht mit " + userId + " geteilt: " + e.what());
  }
}

crypto::RoomFacts roomCryptoFacts(MirrorObject& mirror) {
  crypto::RoomFacts facts;
  facts.encryption = [&mirror](const std::string& roomId) { return roomEncryption(mirror, roomId); };
  facts.recipients = [&mirror](const std::string& roomId) {
    std::optional<Json> visibility;
    {
      std::lock_guard lock(mirror.db().lock());
      if (!holdsState(mirror.db(), roomId)) return readersFromServer(mirror, roomId);
      visibility = storedContent(mirror.db(), roomId, "m.room.history_visibility");
    }
    const std::string* seen = visibility ? jsonString(*visibility, "history_visibility") : nullptr;
    std::vector<std::string> users;
    for (const MemberRecord& m : MemberList::fetch(mirror, roomId)) {
      if (readsHistory(m.membership, seen)) users.push_back(m.userId);
    }
    return users;
  };
  // Room keys: own devices are judged by the cross-signing chain of the identity this device
  // holds; before it holds one, every own device whose self-signature holds (the device
  // messages' verdict, `device_verified`, stays strict).
  facts.trustsOwnDevice = [&mirror](const crypto::DeviceIdentity& device) {
    crypto::DeviceEncryption* encryption = mirror.encryption();
    return encryption && (!encryption->holdsSigningIdentity() || encryption->trustsOwnDevice(device));
  };
  // Asked when a session is made: a room no sync has brought yet is asked of the server, so that
  // the first records sent into a room just made carry its visibility.
  facts.historyVisibility = [&mirror](const std::string& roomId) {
    std::optional<Json> stored;
    {
      std::lock_guard lock(mirror.db().lock());
      if (!holdsState(mirror.db(), roomId)) return visibilityIn(ServerState::fetch(mirror, roomId)).value_or("");
      stored = storedContent(mirror.db(), roomId, "m.room.history_visibility");
    }
    const std::string* seen = stored ? jsonString(*stored, "history_visibility") : nullptr;
    return seen ? *seen : std::string();
  };
  facts.inviter = [&mirror](const std::string& roomId) -> std::optional<std::string> {
    std::lock_guard lock(mirror.db().lock());
    auto s = mirror.db().statement(
        "SELECT inviter_id FROM mirror_rooms WHERE room_id = ? AND membership IN ('invite', 'join')"
        " AND inviter_id IS NOT NULL");
    s->bind(1, roomId);
    if (!s->step()) return std::nullopt;
    return s->text(0);
  };
  return facts;
}

}  // namespace diz::native
