// Decrypting one pushed event outside any open store: the push worker holds the session of the
// pushed message (in the export form the own devices forward keys in, or as the session key of
// an m.room_key) and hands it in together with the payload.
#pragma once

#include <optional>
#include <string>

namespace diz::native::crypto {

class PushDecryption {
 public:
  // payload: the m.room.encrypted event, its content, or the bare ciphertext. Answers the
  // decrypted event (the plaintext's type, content and room, and the payload's sender and event
  // id when it names them) as JSON text; none when the session does not fit the message or
  // anything is malformed. Never throws.
  static std::optional<std::string> decrypt(const std::string& session, const std::string& ownUserId,
                                            const std::string& payload) noexcept;
};

}  // namespace diz::native::crypto
