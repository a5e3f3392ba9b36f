#include "timeline/timeline_event.h"

#include "event/json_fields.h"
#include "event/server_event.h"

#include <cstdint>

namespace diz::native {
namespace {

// The timelines key their rows by event id and show sender and type: each must be a proper id.
bool idField(const std::string* value, const char* name, std::string& why) {
  if (!value) {
    why = std::string("\"") + name + "\" fehlt oder ist kein Text";
    return false;
  }
  if (!isIdText(value)) {
    why = std::string("\"") + name + "\" ist leer oder zu lang";
    return false;
  }
  return true;
}

}  // namespace

bool TimelineEvent::hidden() const {
  return type == "m.reaction" || isRedaction() || relType == kReplace || relType == kAnnotation;
}

std::optional<TimelineEvent> TimelineEvent::fromServer(const Json& raw, std::string& why, bool asText) {
  const ServerEvent ev = ServerEvent::read(raw);
  std::optional<TimelineEvent> e = fromRead(ev, why);
  if (!e || e->redacted) return e;
  if (asText) e->contentText = ev.content->dump();
  else e->content = *ev.content;
  return e;
}

std::optional<TimelineEvent> TimelineEvent::fromRead(const ServerEvent& ev, std::string& why, EventTexts* texts) {
  if (!ev.object) {
    why = "kein JSON-Objekt";
    return std::nullopt;
  }
  if (!idField(ev.eventId, "event_id", why) || !idField(ev.sender, "sender", why) || !idField(ev.type, "type", why)) {
    return std::nullopt;
  }
  if (!ev.content) {
    why = "\"content\" fehlt oder ist kein Objekt";
    return std::nullopt;
  }
  if (!ev.ts && !ev.tsBeyondRange) {
    why = "\"origin_server_ts\" fehlt oder ist keine ganze Zahl";
    return std::nullopt;
  }
  if (ev.hasStateKey && !ev.stateKey) {
    why = "\"state_key\" ist kein Text";
    return std::nullopt;
  }
  std::optional<TimelineEvent> made(std::in_place);
  TimelineEvent& e = *made;
  if (texts) {
    e.eventId = std::move(texts->eventId);
    e.sender = std::move(texts->sender);
    e.type = std::move(texts->type);
    if (ev.stateKey) e.stateKey = std::move(texts->stateKey);
    e.relType = std::move(texts->relType);
    e.relTarget = std::move(texts->relTarget);
    if (ev.relation.key) e.reactionKey = *ev.relation.key;
  } else {
    e.eventId = *ev.eventId;
    e.sender = *ev.sender;
    e.type = *ev.type;
    if (ev.stateKey) e.stateKey = *ev.stateKey;
    e.takeRelation(ev.relation);
  }
  e.originServerTs = ev.ts.value_or(INT64_MAX);
  if (ev.transactionId) e.transactionId = *ev.transactionId;
  e.redacted = ev.redactedBecause;
  return made;
}

TimelineEvent TimelineEvent::local(std::string sender, std::string type, Json content, std::string transactionId,
                                   std::int64_t timestamp) {
  TimelineEvent e;
  e.sender = std::move(sender);
  e.type = std::move(type);
  e.content = std::move(content);
  e.transactionId = std::move(transactionId);
  e.originServerTs = timestamp;
  e.takeRelation(EventRelation::read(e.type, e.content, nullptr));
  return e;
}

// A redaction's target goes where an edit's or a reaction's does.
void TimelineEvent::takeRelation(const EventRelation& relation) {
  if (relation.redacts) relTarget = *relation.redacts;
  if (!relation.relType) return;
  relType = *relation.relType;
  relTarget = *relation.target;
  if (relation.key) reactionKey = *relation.key;
}

void TimelineEvent::redact() {
  redacted = true;
  content = Json::object();
}

}  // namespace diz::native
