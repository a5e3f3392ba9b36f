/*
 * Turns a parsed server event into a checked SyncEvent and sorts events by type. Both ways in end
 * in the same checks, which stop at the first failure and give its reason; sender, event id and
 * timestamp may be missing without the event being refused. The result owns its texts but only
 * points at its content, so the JSON tree must outlive it.
 */
#include "mirror/sync_event.h"

#include "event/json_fields.h"
#include "event/server_event.h"
#include "net/json.h"
#include "timeline/timeline_event.h"

namespace diz::native {

namespace {
bool plausibleId(std::string_view id, char sigil) {
  if (id.size() < 2 || id.size() > kMaxIdBytes || id.front() != sigil) return false;
  for (const char c : id) {
    // Without the cast, a UTF-8 byte such as 0xC3 would be -61 where char is signed and be refused
    // as a control character.
    if (static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}
}  // namespace

// What the sync stores needs only a type and content; the rest is taken as far as it is there.
std::optional<SyncEvent> SyncEvent::read(const Json& raw, const char** why) { return of(ServerEvent::read(raw), why); }

std::optional<SyncEvent> SyncEvent::of(const ServerEvent& ev, const char** why) {
  const char* dummy = nullptr;
  // Lets callers pass null for why; on success *why stays untouched.
  const char*& reason = why ? *why : dummy;
  if (!ev.object) {
    reason = "kein Objekt";
    return std::nullopt;
  }
  if (!isIdText(ev.type)) {
    reason = "ohne gültigen Typ";
    return std::nullopt;
  }
  if (!ev.content) {
    reason = "Inhalt ist kein Objekt";
    return std::nullopt;
  }
  if (!jsonDepthWithin(*ev.content, kMaxContentDepth)) {
    reason = "Inhalt zu tief verschachtelt";
    return std::nullopt;
  }
  // An empty state key is valid, so presence is carried by hasStateKey, not by the text.
  if (ev.hasStateKey && !ev.stateKey) {
    reason = "Zustandsschlüssel ist kein Text";
    return std::nullopt;
  }
  SyncEvent e;
  e.type = *ev.type;
  e.content = ev.content;
  e.hasStateKey = ev.hasStateKey;
  if (ev.stateKey) e.stateKey = *ev.stateKey;
  if (ev.sender) e.sender = *ev.sender;
  if (ev.eventId) e.eventId = *ev.eventId;
  e.ts = ev.ts.value_or(0);
  if (ev.relation.redacts) e.redacts = *ev.relation.redacts;
  if (ev.relation.relType) {
    e.relType = *ev.relation.relType;
    // Relies on ServerEvent setting a target whenever it sets relType.
    e.relatesTo = *ev.relation.target;
  }
  return e;
}

// A relation's target and a redaction's are never both there (EventRelation).
EventTexts SyncEvent::takeTexts() {
  // Type and ids are moved out, so classify the event before this call.
  return EventTexts{std::move(eventId), std::move(sender),
                    std::move(type),    std::move(stateKey),
                    std::move(relType), relatesTo.empty() ? std::move(redacts) : std::move(relatesTo)};
}

bool plausibleRoomId(std::string_view id) { return plausibleId(id, '!'); }
bool plausibleUserId(std::string_view id) { return plausibleId(id, '@'); }

bool isMessageType(std::string_view type) {
  return type == "m.room.message" || type == "m.sticker" || type == "m.room.encrypted";
}

bool isCallSignal(std::string_view type) {
  return type == "m.call.invite" || type == "m.call.hangup" || type == "m.call.reject";
}

bool isRoleRequest(std::string_view type) { return type == "com.diz.role_request"; }

bool isShownMessage(const SyncEvent& e) {
  // Other relations, such as m.thread, still count as shown.
  return isMessageType(e.type) && !e.hasStateKey && e.relType != "m.replace" && e.relType != "m.annotation";
}

}  // namespace diz::native
