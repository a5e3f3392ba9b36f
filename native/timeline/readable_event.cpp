#include "timeline/readable_event.h"

#include "crypto/room_encryption.h"
#include "event/json_fields.h"
#include "runtime/native_log.h"

namespace diz::native {

std::optional<TimelineEvent> readableEvent(crypto::RoomEncryption* crypto, const std::string& roomId, const Json& raw,
                                           std::string& why, bool asText, const ContentTexts* written) {
  if (crypto && raw.is_object()) {
    // The type compared as the text it is, without a JSON value made of the name for each event.
    const std::string* type = jsonString(raw, "type");
    if (type && *type == kEncryptedType) {
      const crypto::DecryptOutcome outcome = crypto->decrypt(roomId, raw);
      if (outcome.event) {
        std::string plainWhy;
        if (auto event = TimelineEvent::fromServer(*outcome.event, plainWhy, asText)) {
          event->unverified = outcome.unverified;
          return event;
        }
        nativeLog("Entschlüsseltes Ereignis in " + roomId + " nicht lesbar: " + plainWhy);
      }
    }
  }
  return TimelineEvent::fromServer(raw, why, asText, written);
}

}  // namespace diz::native
