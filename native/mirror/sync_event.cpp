#include "mirror/sync_event.h"

#include "mirror/json_fields.h"

namespace diz::native {

namespace {
constexpr std::size_t kMaxIdBytes = 255;

bool plausibleId(std::string_view id, char sigil) {
  if (id.size() < 2 || id.size() > kMaxIdBytes || id.front() != sigil) return false;
  for (const char c : id) {
    if (static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}
}  // namespace

std::optional<SyncEvent> SyncEvent::read(const Json& ev, const char** why) {
  const char* dummy = nullptr;
  const char*& reason = why ? *why : dummy;
  if (!ev.is_object()) {
    reason = "kein Objekt";
    return std::nullopt;
  }
  const std::string* type = jsonString(ev, "type");
  if (!type || type->empty() || type->size() > kMaxIdBytes) {
    reason = "ohne gültigen Typ";
    return std::nullopt;
  }
  const Json* content = jsonObject(ev, "content");
  if (!content) {
    reason = "Inhalt ist kein Objekt";
    return std::nullopt;
  }
  if (!jsonDepthWithin(*content, kMaxContentDepth)) {
    reason = "Inhalt zu tief verschachtelt";
    return std::nullopt;
  }
  SyncEvent e;
  e.type = *type;
  e.content = content;
  if (const Json* key = jsonMember(ev, "state_key")) {
    if (!key->is_string()) {
      reason = "Zustandsschlüssel ist kein Text";
      return std::nullopt;
    }
    e.hasStateKey = true;
    e.stateKey = key->get<std::string>();
  }
  if (const std::string* sender = jsonString(ev, "sender")) e.sender = *sender;
  if (const std::string* id = jsonString(ev, "event_id")) e.eventId = *id;
  e.ts = jsonInteger(ev, "origin_server_ts").value_or(0);
  if (e.type == "m.room.redaction") {
    const std::string* target = jsonString(*content, "redacts");
    if (!target) target = jsonString(ev, "redacts");
    if (target) e.redacts = *target;
  } else if (const Json* relation = jsonObject(*content, "m.relates_to")) {
    const std::string* relType = jsonString(*relation, "rel_type");
    const std::string* target = jsonString(*relation, "event_id");
    if (relType && target) {
      e.relType = *relType;
      e.relatesTo = *target;
    }
  }
  return e;
}

bool plausibleRoomId(std::string_view id) { return plausibleId(id, '!'); }
bool plausibleUserId(std::string_view id) { return plausibleId(id, '@'); }

bool isMessageType(std::string_view type) {
  return type == "m.room.message" || type == "m.sticker" || type == "m.room.encrypted";
}

bool isShownMessage(const SyncEvent& e) {
  return isMessageType(e.type) && !e.hasStateKey && e.relType != "m.replace" && e.relType != "m.annotation";
}

}  // namespace diz::native
