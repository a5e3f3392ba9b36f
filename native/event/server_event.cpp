#include "event/server_event.h"

#include "event/json_fields.h"

namespace diz::native {

EventRelation EventRelation::read(const std::string& type, const Json& content, const Json* topLevelRedacts) {
  EventRelation r;
  if (type == "m.room.redaction") {
    r.redacts = jsonString(content, "redacts");
    if (!r.redacts && topLevelRedacts && topLevelRedacts->is_string()) {
      r.redacts = topLevelRedacts->get_ptr<const std::string*>();
    }
    return r;
  }
  const Json* relation = jsonObject(content, "m.relates_to");
  if (!relation) return r;
  const std::string* relType = jsonString(*relation, "rel_type");
  const std::string* target = jsonString(*relation, "event_id");
  if (!relType || !target) return r;
  r.relType = relType;
  r.target = target;
  r.key = jsonString(*relation, "key");
  return r;
}

ServerEvent ServerEvent::read(const Json& event) {
  ServerEvent e;
  if (!event.is_object()) return e;
  e.object = true;
  e.type = jsonString(event, "type");
  e.eventId = jsonString(event, "event_id");
  e.sender = jsonString(event, "sender");
  e.content = jsonObject(event, "content");
  e.ts = jsonInteger(event, "origin_server_ts");
  if (const Json* ts = jsonMember(event, "origin_server_ts"); ts && !e.ts) e.tsBeyondRange = ts->is_number_unsigned();
  if (const Json* key = jsonMember(event, "state_key")) {
    e.hasStateKey = true;
    if (key->is_string()) e.stateKey = key->get_ptr<const std::string*>();
  }
  if (const Json* extra = jsonObject(event, "unsigned")) {
    e.transactionId = jsonString(*extra, "transaction_id");
    e.redactedBecause = jsonMember(*extra, "redacted_because") != nullptr;
  }
  if (e.type && e.content) e.relation = EventRelation::read(*e.type, *e.content, jsonMember(event, "redacts"));
  return e;
}

bool isIdText(const std::string* text) { return text && !text->empty() && text->size() <= kMaxIdBytes; }

}  // namespace diz::native
