/*
 * Reads one event's JSON into a ServerEvent of borrowed pointers, copying no text. A field of the
 * wrong kind is left unset rather than refused, so callers test the fields they need. The walk
 * over the members only collects; the time, the unsigned data and the relation are worked out
 * afterwards, which makes the order of the members irrelevant.
 */
#include "event/server_event.h"

#include "event/json_fields.h"

#include <string_view>

namespace diz::native {

EventRelation EventRelation::read(const std::string& type, const Json& content, const Json* topLevelRedacts) {
  EventRelation r;
  if (type == "m.room.redaction") {
    r.redacts = jsonString(content, "redacts");
    // The target in the content wins; the top-level one counts only when the content has none as
    // text.
    if (!r.redacts && topLevelRedacts && topLevelRedacts->is_string()) {
      r.redacts = topLevelRedacts->get_ptr<const std::string*>();
    }
    return r;
  }
  const Json* relation = jsonObject(content, "m.relates_to");
  if (!relation) return r;
  const std::string* relType = jsonString(*relation, "rel_type");
  const std::string* target = jsonString(*relation, "event_id");
  // Half a relation counts as none: without both texts, key stays unset as well.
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
  // One walk over the event's few members instead of a search for each field; an object holds
  // each key once.
  const Json* ts = nullptr;
  const Json* extra = nullptr;
  const Json* redacts = nullptr;
  for (const auto& [key, value] : event.get_ref<const Json::object_t&>()) {
    const std::string_view name = key;
    if (name == "type") {
      if (value.is_string()) e.type = value.get_ptr<const std::string*>();
    } else if (name == "event_id") {
      if (value.is_string()) e.eventId = value.get_ptr<const std::string*>();
    } else if (name == "sender") {
      if (value.is_string()) e.sender = value.get_ptr<const std::string*>();
    } else if (name == "content") {
      if (value.is_object()) e.content = &value;
    } else if (name == "origin_server_ts") {
      ts = &value;
    } else if (name == "state_key") {
      // An empty text is a state key too: stateKey then points to an empty string, which differs
      // from nullptr.
      e.hasStateKey = true;
      if (value.is_string()) e.stateKey = value.get_ptr<const std::string*>();
    } else if (name == "unsigned") {
      if (value.is_object()) extra = &value;
    } else if (name == "redacts") {
      redacts = &value;
    }
  }
  if (ts) {
    e.ts = jsonIntegerValue(*ts);
    // 9223372036854775808, one past the signed maximum, leaves ts empty and sets the flag; 1.5 or
    // a text leaves ts empty without it.
    if (!e.ts) e.tsBeyondRange = ts->is_number_unsigned();
  }
  if (extra) {
    e.transactionId = jsonString(*extra, "transaction_id");
    e.redactedBecause = jsonMember(*extra, "redacted_because") != nullptr;
  }
  if (e.type && e.content) e.relation = EventRelation::read(*e.type, *e.content, redacts);
  return e;
}

bool isIdText(const std::string* text) { return text && !text->empty() && text->size() <= kMaxIdBytes; }

}  // namespace diz::native
