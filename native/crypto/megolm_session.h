// The Megolm sessions of encrypted rooms over libolm: the outbound session this device encrypts a
// room's events with, and the inbound sessions (own and of every other sender) it decrypts them
// with. Both keep their libolm state in a buffer of their own and are pickled with the store's
// pickle key; libolm's failures become MegolmError with libolm's own text.
#pragma once

#include "crypto/crypto_error.h"

#include <cstdint>
#include <memory>
#include <string>

struct OlmOutboundGroupSession;
struct OlmInboundGroupSession;

namespace diz::native::crypto {

class MegolmError : public CryptoError {
 public:
  using CryptoError::CryptoError;
};

class OutboundMegolm {
 public:
  static OutboundMegolm create();
  static OutboundMegolm unpickle(const std::string& pickle, const std::string& key);
  ~OutboundMegolm();
  OutboundMegolm(OutboundMegolm&&) noexcept;
  OutboundMegolm& operator=(OutboundMegolm&&) noexcept;
  OutboundMegolm(const OutboundMegolm&) = delete;
  OutboundMegolm& operator=(const OutboundMegolm&) = delete;

  std::string pickle(const std::string& key) const;
  std::string id() const;
  // The index the next encrypted message gets.
  std::uint32_t messageIndex() const;
  // The session key at the current index, as an m.room_key carries it.
  std::string sessionKey() const;
  // Base64 ciphertext of one message; moves the ratchet on.
  std::string encrypt(const std::string& plainText);

 private:
  OutboundMegolm();
  std::unique_ptr<std::uint8_t[]> m_memory;
  OlmOutboundGroupSession* m_session = nullptr;
};

class InboundMegolm {
 public:
  // From the session key of an m.room_key (signed by its creator).
  static InboundMegolm fromSessionKey(const std::string& sessionKey);
  // From an exported session (m.forwarded_room_key, a pushed session).
  static InboundMegolm fromExport(const std::string& exported);
  static InboundMegolm unpickle(const std::string& pickle, const std::string& key);
  ~InboundMegolm();
  InboundMegolm(InboundMegolm&&) noexcept;
  InboundMegolm& operator=(InboundMegolm&&) noexcept;
  InboundMegolm(const InboundMegolm&) = delete;
  InboundMegolm& operator=(const InboundMegolm&) = delete;

  std::string pickle(const std::string& key) const;
  std::string id() const;
  std::uint32_t firstKnownIndex() const;
  // The session from index on, in the export format.
  std::string exportAt(std::uint32_t index) const;

  struct Plain {
    std::string text;
    std::uint32_t index = 0;
  };
  // MegolmError for a message of another session, a bad signature, an index below the first
  // known one or text that is no Megolm message at all.
  Plain decrypt(const std::string& cipherText) const;

 private:
  InboundMegolm();
  std::unique_ptr<std::uint8_t[]> m_memory;
  OlmInboundGroupSession* m_session = nullptr;
};

}  // namespace diz::native::crypto
