/*
 * Turns stored events into the JSON that clients receive and cuts content down for redaction. The
 * client form is built as text in two steps: the parts that are the same for every viewer, then
 * unsigned, which depends on the viewer and the time. The tree form parses that same text, so the
 * two cannot drift apart. Earlier and redacting events are looked up by index in the same room, so
 * an event must be formatted with the room it belongs to.
 */
#include "event_format.h"

#include <algorithm>
#include <initializer_list>

namespace diz::testing::homeserver {
namespace {

// Keys missing from content stay missing, so no null members are added.
Json keep(const Json& content, std::initializer_list<const char*> keys) {
  Json out = Json::object();
  for (const char* key : keys) {
    const auto it = content.find(key);
    if (it != content.end()) out[key] = *it;
  }
  return out;
}

// A tree without unsigned, for embedding the redacting event in another event. Leaving unsigned
// out also keeps the nesting one level deep.
Json baseEvent(const StoredEvent& event) {
  Json out = Json::object();
  out["type"] = event.type;
  if (event.stateKey) out["state_key"] = *event.stateKey;
  out["sender"] = event.sender;
  out["content"] = event.content;
  if (!event.redacts.empty()) out["redacts"] = event.redacts;
  out["event_id"] = event.eventId;
  out["origin_server_ts"] = event.originServerTs;
  return out;
}

// The event's fixed parts: its object text without the closing brace, and the fixed members
// of its unsigned object.
// The event's object text without its closing brace, written straight into out: the content
// is dumped, never copied into a tree first.
void appendFixed(std::string& text, const StoredEvent& event) {
  text += "{\"type\":";
  EventFormat::appendQuoted(text, event.type);
  if (event.stateKey) {
    text += ",\"state_key\":";
    EventFormat::appendQuoted(text, *event.stateKey);
  }
  text += ",\"sender\":";
  EventFormat::appendQuoted(text, event.sender);
  text += ",\"content\":";
  text += event.content.dump();
  if (!event.redacts.empty()) {
    text += ",\"redacts\":";
    EventFormat::appendQuoted(text, event.redacts);
  }
  text += ",\"event_id\":";
  EventFormat::appendQuoted(text, event.eventId);
  text += ",\"origin_server_ts\":";
  text += std::to_string(event.originServerTs);
}

// The members of unsigned that do not change with the viewer or the time, or nothing.
Json fixedUnsigned(const Room& room, const StoredEvent& event) {
  Json fixed = Json::object();
  // A negative index means there is no such event, so it has to be tested before the cast to an
  // unsigned type.
  if (event.replacesState >= 0) {
    const StoredEvent& previous = room.events()[static_cast<std::size_t>(event.replacesState)];
    fixed["replaces_state"] = previous.eventId;
    fixed["prev_content"] = previous.content;
    fixed["prev_sender"] = previous.sender;
  }
  if (event.redactedBy >= 0) {
    Json because = baseEvent(room.events()[static_cast<std::size_t>(event.redactedBy)]);
    because["room_id"] = room.id();
    fixed["redacted_because"] = std::move(because);
  }
  return fixed;
}

}  // namespace

void EventFormat::appendQuoted(std::string& out, const std::string& text) {
  // Ids and types are plain most of the time; only texts that need escaping go through the
  // serializer.
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    // A plain char may be signed, so the cast makes bytes from 0x80 up compare as large values.
    // They go to the serializer, as do control characters: a"b comes out as "a\"b", while
    // $abc:host is copied as it is.
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x7f && c != '"' && c != '\\';
  });
  if (!plain) {
    out += Json(text).dump();
    return;
  }
  out += '"';
  out += text;
  out += '"';
}

// Appends one complete object and leaves separators between events to the caller. The order
// matters: appendFixed leaves the object open, and the last line closes both unsigned and the
// event.
void EventFormat::appendClient(std::string& out, const Room& room, const StoredEvent& event, const UserDevice& viewer,
                               bool withRoomId, std::int64_t nowMs) {
  appendFixed(out, event);
  if (withRoomId) {
    out += ",\"room_id\":";
    appendQuoted(out, room.id());
  }
  out += ",\"unsigned\":{\"age\":";
  out += std::to_string(nowMs - event.originServerTs);
  // The transaction id goes only to the device that sent the event, so it can match its local
  // echo. Another device of the same user does not get it.
  if (!event.txnId.empty() && event.sender == viewer.userId && event.txnDevice == viewer.deviceId) {
    out += ",\"transaction_id\":";
    appendQuoted(out, event.txnId);
  }
  // With neither index set the members would be empty, and the comma below would leave invalid
  // JSON.
  if (event.replacesState >= 0 || event.redactedBy >= 0) {
    const std::string fixed = fixedUnsigned(room, event).dump();
    out += ',';
    // For {"a":1}, seven characters long, this copies five from offset 1, giving "a":1 to continue
    // the open unsigned object.
    out.append(fixed, 1, fixed.size() - 2);  // its members without the braces
  }
  out += "}}";
}

// Costs a parse on top of the text form, so it suits single events or short lists better than
// large answers.
Json EventFormat::client(const Room& room, const StoredEvent& event, const UserDevice& viewer, bool withRoomId,
                         std::int64_t nowMs) {
  std::string text;
  appendClient(text, room, event, viewer, withRoomId, nowMs);
  return Json::parse(text);
}

Json EventFormat::stripped(const StoredEvent& event) {
  Json out = Json::object();
  out["type"] = event.type;
  out["state_key"] = event.stateKey.value_or("");
  out["sender"] = event.sender;
  out["content"] = event.content;
  return out;
}

// Keeps only the content keys that are protected for the event type. The version is compared as
// exact text: "11" selects the newer rules and any other value the older ones. Content that is not
// an object becomes an empty object.
Json EventFormat::redactedContent(const std::string& type, const std::string& roomVersion, const Json& content) {
  const bool v11 = roomVersion == "11";
  if (!content.is_object()) return Json::object();
  if (type == "m.room.member") {
    Json out = keep(content, {"membership", "join_authorised_via_users_server"});
    if (v11) {
      // Of the invite only its signed part survives, and a malformed one is dropped whole.
      const auto invite = content.find("third_party_invite");
      if (invite != content.end() && invite->is_object() && invite->contains("signed")) {
        out["third_party_invite"] = Json{{"signed", (*invite)["signed"]}};
      }
    }
    return out;
  }
  if (type == "m.room.create") return v11 ? content : keep(content, {"creator"});
  if (type == "m.room.join_rules") return keep(content, {"join_rule", "allow"});
  if (type == "m.room.power_levels") {
    // The two lists differ in "invite", which is kept under version 11 only.
    if (v11) {
      return keep(content, {"ban", "events", "events_default", "invite", "kick", "redact", "state_default", "users",
                            "users_default"});
    }
    return keep(content,
                {"ban", "events", "events_default", "kick", "redact", "state_default", "users", "users_default"});
  }
  if (type == "m.room.history_visibility") return keep(content, {"history_visibility"});
  if (type == "m.room.redaction" && v11) return keep(content, {"redacts"});
  // Types not named above lose everything, so a redacted m.room.message is left with {}.
  return Json::object();
}

}  // namespace diz::testing::homeserver
