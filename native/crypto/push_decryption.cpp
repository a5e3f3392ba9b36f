/*
 * Decrypts one pushed event from the session text and payload it is given, keeping no state
 * between calls. The payload is sorted into event, bare content or bare ciphertext; then the
 * session is built, compared with the session id the payload names, and used once. The result is
 * put together from the plaintext and the outer event. A failure along the way, exceptions
 * included, becomes an empty result.
 */
#include "crypto/push_decryption.h"

#include "crypto/megolm_session.h"
#include "crypto/room_encryption.h"
#include "event/json_fields.h"
#include "net/server_answer.h"

namespace diz::native::crypto {

namespace {

// A payload or plaintext is one event: limits as for the sync's event content.
net::AnswerLimits eventLimits() {
  net::AnswerLimits limits;
  limits.maxDepth = 64;
  limits.maxValues = 100'000;
  return limits;
}

// The text does not say which of the two forms it has, so the export form is tried first and the
// session key second; a MegolmError just means it is not that one.
std::optional<InboundMegolm> sessionFrom(const std::string& text) {
  try {
    return InboundMegolm::fromExport(text);
  } catch (const MegolmError&) {
  }
  try {
    return InboundMegolm::fromSessionKey(text);
  } catch (const MegolmError&) {
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> PushDecryption::decrypt(const std::string& session, const std::string& ownUserId,
                                                   const std::string& payload) noexcept {
  // An exception leaving a noexcept method would end the process, so everything runs inside this
  // try.
  try {
    if (ownUserId.empty() || session.empty() || payload.empty()) return std::nullopt;
    const net::ParsedAnswer parsed = net::parseServerAnswer(payload, eventLimits());
    const Json* event = parsed.fault == net::AnswerFault::None && parsed.value.is_object() ? &parsed.value : nullptr;
    const Json* content = event ? jsonObject(*event, "content") : nullptr;
    // The object itself is then the content. Both pointers being equal later tells that there is
    // no outer event to take sender and event id from.
    if (event && !content) content = event;
    // Stands when the payload is not a JSON object; otherwise the ciphertext field replaces it.
    std::string cipherText = payload;
    std::string sessionId;
    if (content) {
      const std::string* algorithm = jsonString(*content, "algorithm");
      if (algorithm && *algorithm != kMegolmAlgorithm) return std::nullopt;
      const std::string* text = jsonString(*content, "ciphertext");
      if (!text) return std::nullopt;
      cipherText = *text;
      if (const std::string* id = jsonString(*content, "session_id")) sessionId = *id;
    }
    std::optional<InboundMegolm> inbound = sessionFrom(session);
    // The id is compared only when the payload names one; for a bare ciphertext a wrong session
    // shows when decrypting.
    if (!inbound || (!sessionId.empty() && inbound->id() != sessionId)) return std::nullopt;
    const InboundMegolm::Plain plain = inbound->decrypt(cipherText);
    const net::ParsedAnswer clear = net::parseServerAnswer(plain.text, eventLimits());
    if (clear.fault != net::AnswerFault::None || !clear.value.is_object()) return std::nullopt;
    const std::string* type = jsonString(clear.value, "type");
    const Json* body = jsonObject(clear.value, "content");
    if (!type || !body) return std::nullopt;
    Json out{{"type", *type}, {"content", *body}};
    const std::string* plainRoom = jsonString(clear.value, "room_id");
    const std::string* pushedRoom = event ? jsonString(*event, "room_id") : nullptr;
    // A plaintext of another room than the push names is not this message.
    if (plainRoom && pushedRoom && *plainRoom != *pushedRoom) return std::nullopt;
    if (plainRoom) out["room_id"] = *plainRoom;
    if (event && event != content) {
      if (const std::string* sender = jsonString(*event, "sender")) out["sender"] = *sender;
      if (const std::string* id = jsonString(*event, "event_id")) out["event_id"] = *id;
    }
    return out.dump();
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace diz::native::crypto
