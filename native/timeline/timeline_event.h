// One room event as the timeline engine keeps it: checked fields of the server's JSON plus what
// the engine derives from it (relation, redaction target, whether it shows as its own entry).
#pragma once

#include "net/json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace diz::native {

struct EventRelation;
struct ServerEvent;

inline constexpr const char* kReplace = "m.replace";
inline constexpr const char* kAnnotation = "m.annotation";

// Texts of an event that its reader copied out of the JSON already, handed over instead of being
// copied once more: each holds the field it names, "" where the event has none.
struct EventTexts {
  std::string eventId;
  std::string sender;
  std::string type;
  std::string stateKey;
  std::string relType;
  std::string relTarget;  // as TimelineEvent::relTarget
};

struct TimelineEvent {
  std::string eventId;
  std::string sender;
  std::string type;
  Json content = Json(Json::value_t::object);  // empty, made from its kind alone
  std::int64_t originServerTs = 0;
  std::optional<std::string> stateKey;
  std::optional<std::string> transactionId;  // unsigned.transaction_id: our own device sent it
  std::string relType;                       // m.relates_to.rel_type ("" without one)
  std::string relTarget;                     // m.relates_to.event_id, or the target of a redaction
  std::string reactionKey;                   // m.relates_to.key of an annotation
  bool redacted = false;
  // Decrypted with a session its maker's device did not hand over (see DecryptOutcome).
  bool unverified = false;
  std::int64_t position = 0;  // order within the room, set by the store
  // The content as the store writes it, when it was written out in place of content (which then
  // stays empty): what the sync hands straight to the store needs no tree of its own.
  std::optional<std::string> contentText;

  // Reactions, edits and redactions are folded into their targets instead of being shown.
  bool hidden() const;
  bool isRedaction() const { return type == "m.room.redaction"; }

  // Checks the server's JSON (read by ServerEvent); nullopt with the reason in why when a
  // required field is missing or of the wrong type. Unknown or odd optional parts (a relation
  // that is not an object) are ignored rather than rejected.
  // asText: the content is kept as contentText only.
  static std::optional<TimelineEvent> fromServer(const Json& raw, std::string& why, bool asText = false);
  // The same of an event read already (ev, from ServerEvent::read), without its content, which
  // the caller takes as it needs. The texts, when given, are taken instead of copied.
  static std::optional<TimelineEvent> fromRead(const ServerEvent& ev, std::string& why, EventTexts* texts = nullptr);

  // An event this device is about to send (a local echo): no event id yet.
  static TimelineEvent local(std::string sender, std::string type, Json content, std::string transactionId,
                             std::int64_t timestamp);

  // Redaction wipes the content; relation and key stay known so that a redacted reaction or
  // edit still drops out of its target.
  void redact();

 private:
  void takeRelation(const EventRelation& relation);
};

}  // namespace diz::native
