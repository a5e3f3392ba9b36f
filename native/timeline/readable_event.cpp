#include "timeline/readable_event.h"

#include "crypto/room_encryption.h"
#include "event/json_fields.h"
#include "event/server_event.h"
#include "runtime/native_log.h"

namespace diz::native {

namespace {

// The decrypted form of raw when the room's encryption holds its key; nothing otherwise (the
// event stays as it came).
std::optional<TimelineEvent> decrypted(crypto::RoomEncryption& crypto, const std::string& roomId, const Json& raw,
                                       bool asText) {
  const crypto::DecryptOutcome outcome = crypto.decrypt(roomId, raw);
  if (!outcome.event) return std::nullopt;
  std::string plainWhy;
  if (auto event = TimelineEvent::fromServer(*outcome.event, plainWhy, asText)) {
    event->unverified = outcome.unverified;
    return event;
  }
  nativeLog("Entschlüsseltes Ereignis in " + roomId + " nicht lesbar: " + plainWhy);
  return std::nullopt;
}

}  // namespace

std::optional<TimelineEvent> readableEvent(crypto::RoomEncryption* crypto, const std::string& roomId, const Json& raw,
                                           std::string& why, bool asText) {
  if (crypto && raw.is_object()) {
    // The type compared as the text it is, without a JSON value made of the name for each event.
    const std::string* type = jsonString(raw, "type");
    if (type && *type == kEncryptedType) {
      if (auto event = decrypted(*crypto, roomId, raw, asText)) return event;
    }
  }
  return TimelineEvent::fromServer(raw, why, asText);
}

SyncTimelineEvent::SyncTimelineEvent(const Json& from, const ServerEvent& ev, EventTexts* texts,
                                     std::optional<std::string> contentText)
    : raw(&from),
      content(ev.content),
      encrypted(ev.type && *ev.type == kEncryptedType),
      event(TimelineEvent::fromRead(ev, why, texts)) {
  // A redacted event keeps no content.
  if (event && !event->redacted) event->contentText = std::move(contentText);
}

bool readableSyncEvent(crypto::RoomEncryption* crypto, const std::string& roomId, SyncTimelineEvent& read,
                       std::string& why) {
  if (crypto && read.encrypted) {
    if (auto event = decrypted(*crypto, roomId, *read.raw, true)) {
      read.event = std::move(event);
      return true;
    }
  }
  if (!read.event) {
    why = std::move(read.why);
    return false;
  }
  TimelineEvent& event = *read.event;
  if (!event.redacted && !event.contentText) event.contentText = read.content->dump();
  return true;
}

}  // namespace diz::native
