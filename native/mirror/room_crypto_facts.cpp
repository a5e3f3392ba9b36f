#include "mirror/room_crypto_facts.h"

#include "crypto/device_encryption.h"
#include "event/json_fields.h"
#include "handle/mirror_object.h"
#include "mirror/member_list.h"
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

}  // namespace

crypto::RoomFacts roomCryptoFacts(MirrorObject& mirror) {
  crypto::RoomFacts facts;
  facts.encryption = [&mirror](const std::string& roomId) {
    return storedContent(mirror.db(), roomId, "m.room.encryption");
  };
  facts.recipients = [&mirror](const std::string& roomId) {
    const std::optional<Json> visibility = storedContent(mirror.db(), roomId, "m.room.history_visibility");
    const std::string* seen = visibility ? jsonString(*visibility, "history_visibility") : nullptr;
    const bool invitedRead = !seen || *seen != "joined";
    std::vector<std::string> users;
    for (const MemberRecord& m : MemberList::fetch(mirror, roomId)) {
      if (m.membership == "join" || (invitedRead && m.membership == "invite")) users.push_back(m.userId);
    }
    return users;
  };
  // Own devices are judged by the cross-signing chain once the account has an identity here.
  facts.trustsOwnDevice = [&mirror](const crypto::DeviceIdentity& device) {
    crypto::DeviceEncryption* encryption = mirror.encryption();
    return encryption && encryption->trustsOwnDevice(device);
  };
  return facts;
}

}  // namespace diz::native
