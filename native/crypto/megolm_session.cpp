/*
 * Wraps libolm's group sessions in two move-only owners, one that encrypts and one that decrypts.
 * A session starts blank inside a heap buffer, and a static maker fills it before a caller gets
 * it. Most results go into a string of the length libolm asks for, pass through check(), and are
 * then cut to the length really written. Both kinds can be saved as an encrypted pickle and
 * restored with the same key. What sessionKey() gives on the sending side is what fromSessionKey()
 * takes on the receiving side.
 */
#include "crypto/megolm_session.h"

#include "crypto/secure_random.h"

#include <olm/inbound_group_session.h>
#include <olm/olm.h>
#include <olm/outbound_group_session.h>
#include <openssl/crypto.h>

#include <functional>

namespace diz::native::crypto {

namespace {

std::uint8_t* bytes(std::string& s) { return reinterpret_cast<std::uint8_t*>(s.data()); }
const std::uint8_t* bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

// libolm answers olm_error() and keeps the reason in the session.
void check(std::size_t result, OlmOutboundGroupSession* s, const char* what) {
  // olm_error() is the largest size_t, so a failure that got past this test would be used as a
  // length. The reason is the session's latest one, so check before making another libolm call on
  // it.
  if (result == olm_error()) {
    throw MegolmError(std::string(what) + ": " + olm_outbound_group_session_last_error(s));
  }
}
void check(std::size_t result, OlmInboundGroupSession* s, const char* what) {
  if (result == olm_error()) {
    throw MegolmError(std::string(what) + ": " + olm_inbound_group_session_last_error(s));
  }
}

// libolm reads its key and writes into the pickle buffer; neither may be a const string.
std::string pickleWith(std::size_t length, const std::string& key,
                       const std::function<std::size_t(void*, std::size_t, void*, std::size_t)>& write) {
  // The working copy of the key is wiped as soon as write returns. This helper has no session to
  // ask for a reason, so it reports failure as an empty string, and both pickle() methods turn
  // that into the exception by handing olm_error() to check().
  std::string k = key;
  std::string out(length, '\0');
  const std::size_t written = write(k.data(), k.size(), out.data(), out.size());
  OPENSSL_cleanse(k.data(), k.size());
  if (written != olm_error()) out.resize(written);
  return written == olm_error() ? std::string() : out;
}

}  // namespace

// ---- outbound ----

OutboundMegolm::OutboundMegolm()
    : m_memory(new std::uint8_t[olm_outbound_group_session_size()]),
      m_session(olm_outbound_group_session(m_memory.get())) {}

OutboundMegolm::~OutboundMegolm() {
  // m_session points into m_memory, so it must be cleared here, before the member's own destructor
  // frees the buffer. Null marks a moved-from object with nothing to clear.
  if (m_session) olm_clear_outbound_group_session(m_session);
}
OutboundMegolm::OutboundMegolm(OutboundMegolm&& other) noexcept
    : m_memory(std::move(other.m_memory)), m_session(other.m_session) {
  // The heap block keeps its address when the unique_ptr moves, so the copied pointer stays valid.
  // The source has to forget it, or its destructor would clear the session that now belongs here.
  other.m_session = nullptr;
}
OutboundMegolm& OutboundMegolm::operator=(OutboundMegolm&& other) noexcept {
  if (this != &other) {
    // This has to come first, because the next line frees the buffer the old pointer lies in.
    if (m_session) olm_clear_outbound_group_session(m_session);
    m_memory = std::move(other.m_memory);
    m_session = other.m_session;
    other.m_session = nullptr;
  }
  return *this;
}

OutboundMegolm OutboundMegolm::create() {
  OutboundMegolm s;
  std::string random = secureRandom(olm_init_outbound_group_session_random_length(s.m_session));
  const std::size_t result = olm_init_outbound_group_session(s.m_session, bytes(random), random.size());
  // The session's secrets come from these bytes. Wiping them before check() covers the path that
  // throws as well.
  OPENSSL_cleanse(random.data(), random.size());
  check(result, s.m_session, "Megolm-Sitzung anlegen");
  return s;
}

OutboundMegolm OutboundMegolm::unpickle(const std::string& pickle, const std::string& key) {
  OutboundMegolm s;
  // libolm decodes the pickle in place, so it works on a copy and the caller's string stays
  // intact.
  std::string p = pickle;
  std::string k = key;
  const std::size_t result = olm_unpickle_outbound_group_session(s.m_session, k.data(), k.size(), p.data(), p.size());
  OPENSSL_cleanse(k.data(), k.size());
  check(result, s.m_session, "Megolm-Sitzung lesen");
  return s;
}

std::string OutboundMegolm::pickle(const std::string& key) const {
  std::string out = pickleWith(olm_pickle_outbound_group_session_length(m_session), key,
                               [this](void* k, std::size_t kl, void* o, std::size_t ol) {
                                 return olm_pickle_outbound_group_session(m_session, k, kl, o, ol);
                               });
  if (out.empty()) check(olm_error(), m_session, "Megolm-Sitzung sichern");
  return out;
}

std::string OutboundMegolm::id() const {
  std::string out(olm_outbound_group_session_id_length(m_session), '\0');
  const std::size_t n = olm_outbound_group_session_id(m_session, bytes(out), out.size());
  check(n, m_session, "Megolm-Sitzungskennung");
  out.resize(n);
  return out;
}

std::uint32_t OutboundMegolm::messageIndex() const { return olm_outbound_group_session_message_index(m_session); }

// With messageIndex() at 5 the key opens message 5 and those after it. One encrypt() later the
// index is 6, and a key taken then cannot open message 5, so receivers need the key from before
// the message was encrypted.
std::string OutboundMegolm::sessionKey() const {
  std::string out(olm_outbound_group_session_key_length(m_session), '\0');
  const std::size_t n = olm_outbound_group_session_key(m_session, bytes(out), out.size());
  check(n, m_session, "Megolm-Sitzungsschlüssel");
  out.resize(n);
  return out;
}

// A pickle taken before this call still holds the old ratchet state. Restoring it would give a
// second message the same index and keys, so the session needs to be pickled again afterwards.
std::string OutboundMegolm::encrypt(const std::string& plainText) {
  std::string out(olm_group_encrypt_message_length(m_session, plainText.size()), '\0');
  const std::size_t n = olm_group_encrypt(m_session, bytes(plainText), plainText.size(), bytes(out), out.size());
  check(n, m_session, "Megolm verschlüsseln");
  out.resize(n);
  return out;
}

// ---- inbound ----

InboundMegolm::InboundMegolm()
    : m_memory(new std::uint8_t[olm_inbound_group_session_size()]),
      m_session(olm_inbound_group_session(m_memory.get())) {}

InboundMegolm::~InboundMegolm() {
  if (m_session) olm_clear_inbound_group_session(m_session);
}
InboundMegolm::InboundMegolm(InboundMegolm&& other) noexcept
    : m_memory(std::move(other.m_memory)), m_session(other.m_session) {
  other.m_session = nullptr;
}
InboundMegolm& InboundMegolm::operator=(InboundMegolm&& other) noexcept {
  if (this != &other) {
    if (m_session) olm_clear_inbound_group_session(m_session);
    m_memory = std::move(other.m_memory);
    m_session = other.m_session;
    other.m_session = nullptr;
  }
  return *this;
}

// The session key carries its creator's signature, which libolm verifies here. On failure the
// half-made session clears itself while the exception leaves.
InboundMegolm InboundMegolm::fromSessionKey(const std::string& sessionKey) {
  InboundMegolm s;
  check(olm_init_inbound_group_session(s.m_session, bytes(sessionKey), sessionKey.size()), s.m_session,
        "Raumschlüssel lesen");
  return s;
}

// The export format has no signature of the creator, so success shows that the text is well
// formed, not who made the session.
InboundMegolm InboundMegolm::fromExport(const std::string& exported) {
  InboundMegolm s;
  check(olm_import_inbound_group_session(s.m_session, bytes(exported), exported.size()), s.m_session,
        "Weitergereichten Raumschlüssel lesen");
  return s;
}

InboundMegolm InboundMegolm::unpickle(const std::string& pickle, const std::string& key) {
  InboundMegolm s;
  std::string p = pickle;
  std::string k = key;
  const std::size_t result = olm_unpickle_inbound_group_session(s.m_session, k.data(), k.size(), p.data(), p.size());
  OPENSSL_cleanse(k.data(), k.size());
  check(result, s.m_session, "Megolm-Sitzung lesen");
  return s;
}

std::string InboundMegolm::pickle(const std::string& key) const {
  std::string out = pickleWith(olm_pickle_inbound_group_session_length(m_session), key,
                               [this](void* k, std::size_t kl, void* o, std::size_t ol) {
                                 return olm_pickle_inbound_group_session(m_session, k, kl, o, ol);
                               });
  if (out.empty()) check(olm_error(), m_session, "Megolm-Sitzung sichern");
  return out;
}

std::string InboundMegolm::id() const {
  std::string out(olm_inbound_group_session_id_length(m_session), '\0');
  const std::size_t n = olm_inbound_group_session_id(m_session, bytes(out), out.size());
  check(n, m_session, "Megolm-Sitzungskennung");
  out.resize(n);
  return out;
}

std::uint32_t InboundMegolm::firstKnownIndex() const { return olm_inbound_group_session_first_known_index(m_session); }

// The index must not lie below firstKnownIndex(), since the ratchet cannot run backwards. With a
// first known index of 10, exportAt(12) gives a session that opens messages from 12 on, while
// exportAt(9) throws.
std::string InboundMegolm::exportAt(std::uint32_t index) const {
  std::string out(olm_export_inbound_group_session_length(m_session), '\0');
  const std::size_t n = olm_export_inbound_group_session(m_session, bytes(out), out.size(), index);
  check(n, m_session, "Megolm-Sitzung ausgeben");
  out.resize(n);
  return out;
}

InboundMegolm::Plain InboundMegolm::decrypt(const std::string& cipherText) const {
  if (cipherText.empty()) throw MegolmError("Megolm entschlüsseln: leerer Chiffretext");
  // libolm decodes the base64 in place: each call needs its own copy.
  std::string probe = cipherText;
  const std::size_t max = olm_group_decrypt_max_plaintext_length(m_session, bytes(probe), probe.size());
  // This check must stand before the buffer is made, or olm_error() would be taken as its size.
  // max is just an upper bound; the second call tells the real length.
  check(max, m_session, "Megolm entschlüsseln");
  std::string work = cipherText;
  std::string plain(max, '\0');
  std::uint32_t index = 0;
  const std::size_t n = olm_group_decrypt(m_session, bytes(work), work.size(), bytes(plain), plain.size(), &index);
  check(n, m_session, "Megolm entschlüsseln");
  plain.resize(n);
  // The index comes out of the message itself. Together with the session it identifies one use of
  // the ratchet, which MegolmStore::indexUse() can look up to notice a replay.
  return Plain{std::move(plain), index};
}

}  // namespace diz::native::crypto
