/*
 * Wraps libolm's session object in a movable type that owns the memory libolm works in. The
 * factories fill a fresh object and throw when libolm reports an error; after that encrypt() and
 * decrypt() move the ratchet in memory, and pickle() brings that state out for storing. libolm
 * decodes its input in place, so calls that read a message or a pickle work on a copy of the
 * caller's text. Output buffers are sized by asking libolm first.
 */
#include "crypto/olm_session.h"

#include "crypto/crypto_error.h"
#include "crypto/olm_account.h"
#include "crypto/secure_random.h"

#include <olm/olm.h>

#include <utility>

namespace diz::native::crypto {

// olm_session() sets up its object inside the block it is given, so m_session points into
// m_memory. The memory member must stay declared before the pointer, since members are initialised
// in that order.
OlmSession::OlmSession()
    : m_memory(std::make_unique<std::uint8_t[]>(olm_session_size())), m_session(olm_session(m_memory.get())) {}

// Moving the unique_ptr leaves the block at its address, so the session pointer stays valid. The
// source's pointer becomes null, so its destructor clears nothing.
OlmSession::OlmSession(OlmSession&& other) noexcept
    : m_memory(std::move(other.m_memory)), m_session(std::exchange(other.m_session, nullptr)) {}

OlmSession& OlmSession::operator=(OlmSession&& other) noexcept {
  if (this != &other) {
    // The old session is cleared before the next line frees its memory; in the other order libolm
    // would write into a released block.
    if (m_session) olm_clear_session(m_session);
    m_memory = std::move(other.m_memory);
    m_session = std::exchange(other.m_session, nullptr);
  }
  return *this;
}

OlmSession::~OlmSession() {
  // Wipes the key material while m_memory still exists, since members are destroyed after this
  // body. A moved-from object has a null pointer here.
  if (m_session) olm_clear_session(m_session);
}

// The text comes from the session's last error, so this belongs directly after the failing call on
// the same session.
void OlmSession::fail(const char* what) const {
  throw CryptoError(std::string(what) + ": " + olm_session_last_error(m_session));
}

OlmSession OlmSession::outbound(const OlmAccount& account, const std::string& theirIdentityKey,
                                const std::string& theirOneTimeKey) {
  OlmSession session;
  std::string random = secureRandom(olm_create_outbound_session_random_length(session.m_session));
  const std::size_t result =
      olm_create_outbound_session(session.m_session, account.raw(), theirIdentityKey.data(), theirIdentityKey.size(),
                                  theirOneTimeKey.data(), theirOneTimeKey.size(), random.data(), random.size());
  // Wiped before the result is looked at, so the error path leaves no random bytes behind either.
  wipe(random);
  if (result == olm_error()) session.fail("Olm-Sitzung nicht angelegt");
  return session;
}

OlmSession OlmSession::inbound(const OlmAccount& account, const std::string& theirIdentityKey,
                               const std::string& preKeyBody) {
  OlmSession session;
  std::string buffer = preKeyBody;  // libolm decodes in place
  if (olm_create_inbound_session_from(session.m_session, account.raw(), theirIdentityKey.data(),
                                      theirIdentityKey.size(), buffer.data(), buffer.size()) == olm_error()) {
    session.fail("Olm-Sitzung aus Nachricht nicht angelegt");
  }
  return session;
}

OlmSession OlmSession::unpickle(const std::string& key, const std::string& pickled) {
  OlmSession session;
  // olm_unpickle_session overwrites its input while decoding, so it gets a copy.
  std::string buffer = pickled;
  if (olm_unpickle_session(session.m_session, key.data(), key.size(), buffer.data(), buffer.size()) == olm_error()) {
    session.fail("Olm-Sitzung nicht lesbar");
  }
  return session;
}

std::string OlmSession::pickle(const std::string& key) const {
  std::string out(olm_pickle_session_length(m_session), '\0');
  if (olm_pickle_session(m_session, key.data(), key.size(), out.data(), out.size()) == olm_error()) {
    fail("Olm-Sitzung nicht zu sichern");
  }
  return out;
}

std::string OlmSession::id() const {
  std::string out(olm_session_id_length(m_session), '\0');
  if (olm_session_id(m_session, out.data(), out.size()) == olm_error()) fail("Olm-Sitzungskennung");
  return out;
}

bool OlmSession::matchesInbound(const std::string& theirIdentityKey, const std::string& preKeyBody) const {
  std::string buffer = preKeyBody;
  const std::size_t result = olm_matches_inbound_session_from(m_session, theirIdentityKey.data(),
                                                              theirIdentityKey.size(), buffer.data(), buffer.size());
  // 1 means a match and 0 none. olm_error() is neither, so a message that cannot be read counts as
  // no match and not as a failure.
  return result == 1;
}

OlmMessage OlmSession::encrypt(const std::string& plaintext) {
  OlmMessage message;
  // libolm answers for the next message, so the type is asked before encrypting: a pre-key message
  // until this session has received one from the other side.
  message.type = static_cast<int>(olm_encrypt_message_type(m_session));
  std::string random = secureRandom(olm_encrypt_random_length(m_session));
  message.body.assign(olm_encrypt_message_length(m_session, plaintext.size()), '\0');
  const std::size_t written = olm_encrypt(m_session, plaintext.data(), plaintext.size(), random.data(), random.size(),
                                          message.body.data(), message.body.size());
  wipe(random);
  if (written == olm_error()) fail("Olm-Verschlüsselung");
  message.body.resize(written);
  return message;
}

std::string OlmSession::decrypt(const OlmMessage& message) {
  // Checked before the cast to size_t below, which would turn a negative type into a huge number.
  if (message.type != kPreKeyMessage && message.type != kNormalMessage) {
    throw CryptoError("Olm-Nachricht: unbekannter Typ " + std::to_string(message.type));
  }
  if (message.body.empty()) throw CryptoError("Olm-Nachricht ist leer");
  const auto type = static_cast<std::size_t>(message.type);
  std::string buffer = message.body;  // each call decodes its own copy in place
  const std::size_t max = olm_decrypt_max_plaintext_length(m_session, type, buffer.data(), buffer.size());
  if (max == olm_error()) fail("Olm-Nachricht nicht lesbar");
  // The length call has decoded the buffer in place, so it is no longer the message; olm_decrypt
  // needs a new copy.
  buffer = message.body;
  std::string plaintext(max, '\0');
  const std::size_t length =
      olm_decrypt(m_session, type, buffer.data(), buffer.size(), plaintext.data(), plaintext.size());
  if (length == olm_error()) fail("Olm-Nachricht nicht entschlüsselt");
  // max was only an upper bound; without the cut the plaintext would end in zero bytes.
  plaintext.resize(length);
  return plaintext;
}

}  // namespace diz::native::crypto
