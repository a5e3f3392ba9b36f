// An event as the timeline engine keeps it: an m.room.encrypted event is decrypted when the
// room's encryption holds its key, and stays as it came (undecryptable, with its reason on
// record) otherwise.
#pragma once

#include "timeline/timeline_event.h"

#include <optional>
#include <string>

namespace diz::native {

struct ServerEvent;

namespace crypto {
class RoomEncryption;
}

inline constexpr const char* kEncryptedType = "m.room.encrypted";

// crypto may be null (no decryption). why and asText as for TimelineEvent::fromServer.
std::optional<TimelineEvent> readableEvent(crypto::RoomEncryption* crypto, const std::string& roomId, const Json& raw,
                                           std::string& why, bool asText = false);

// One event of a sync timeline as its reader read it once, for the stored timelines, which keep
// the content as text: the event by TimelineEvent's rules, or why they refuse it.
struct SyncTimelineEvent {
  // ev: ServerEvent::read of raw. texts and contentText (the content's text as written by
  // jsonText): what the reader copied out of raw already, taken instead of made once more.
  SyncTimelineEvent(const Json& from, const ServerEvent& ev, EventTexts* texts = nullptr,
                    std::optional<std::string> contentText = std::nullopt);

  const Json* raw;      // the server's form, which must outlive this
  const Json* content;  // raw's content object, if any
  bool encrypted;       // of type m.room.encrypted
  std::string why;      // without event
  std::optional<TimelineEvent> event;
};

// The same as above for an event of a sync timeline, in place: read.event becomes the event as
// the timelines keep it, its content as text (written anew unless its reader wrote it already; a
// decrypted content always is). False with the reason in why when it is refused.
bool readableSyncEvent(crypto::RoomEncryption* crypto, const std::string& roomId, SyncTimelineEvent& read,
                       std::string& why);

}  // namespace diz::native
