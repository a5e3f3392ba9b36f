// An event as the timeline engine keeps it: an m.room.encrypted event is decrypted when the
// room's encryption holds its key, and stays as it came (undecryptable, with its reason on
// record) otherwise.
#pragma once

#include "timeline/timeline_event.h"

#include <optional>
#include <string>

namespace diz::native {

namespace crypto {
class RoomEncryption;
}

inline constexpr const char* kEncryptedType = "m.room.encrypted";

// crypto may be null (no decryption). why, asText and written as for TimelineEvent::fromServer
// (a decrypted content is always written anew).
std::optional<TimelineEvent> readableEvent(crypto::RoomEncryption* crypto, const std::string& roomId, const Json& raw,
                                           std::string& why, bool asText = false,
                                           const ContentTexts* written = nullptr);

}  // namespace diz::native
