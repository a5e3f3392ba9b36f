/*
 * Wraps libolm's PK signing object in a move-only owner: the object lives in a heap buffer of the
 * size libolm asks for, with its seed and public key kept beside it. Code outside the class gets a
 * key through generate or fromSeed, so the object is initialised from a seed before sign uses it.
 * A libolm call that returns olm_error() becomes a CryptoError with the library's own text.
 */
#include "crypto/signing_key.h"

#include "crypto/crypto_error.h"
#include "crypto/secure_random.h"

#include <olm/olm.h>
#include <olm/pk.h>

#include <utility>

namespace diz::native::crypto {

SigningKey::SigningKey()
    : m_memory(std::make_unique<std::uint8_t[]>(olm_pk_signing_size())), m_signing(olm_pk_signing(m_memory.get())) {}

// Moving the unique_ptr leaves the heap buffer where it is, so m_signing stays valid in the new
// owner. The source's pointer becomes null so that its clear() skips an object it no longer owns.
SigningKey::SigningKey(SigningKey&& other) noexcept
    : m_memory(std::move(other.m_memory)),
      m_signing(std::exchange(other.m_signing, nullptr)),
      m_seed(std::move(other.m_seed)),
      m_publicKey(std::move(other.m_publicKey)) {}

SigningKey& SigningKey::operator=(SigningKey&& other) noexcept {
  if (this != &other) {
    // Must come before m_memory is replaced: m_signing points into the old buffer, which that
    // assignment frees.
    clear();
    m_memory = std::move(other.m_memory);
    m_signing = std::exchange(other.m_signing, nullptr);
    m_seed = std::move(other.m_seed);
    m_publicKey = std::move(other.m_publicKey);
  }
  return *this;
}

SigningKey::~SigningKey() { clear(); }

void SigningKey::clear() {
  if (m_signing) olm_clear_pk_signing(m_signing);
  m_signing = nullptr;
  wipe(m_seed);
}

SigningKey SigningKey::generate() { return fromSeed(secureRandom(olm_pk_signing_seed_length())); }

SigningKey SigningKey::fromSeed(const std::string& seed) {
  if (seed.size() != olm_pk_signing_seed_length()) throw CryptoError("Signaturschlüssel: Saat hat die falsche Länge");
  SigningKey key;
  key.m_seed = seed;
  std::string publicKey(olm_pk_signing_public_key_length(), '\0');
  const std::size_t result = olm_pk_signing_key_from_seed(key.m_signing, publicKey.data(), publicKey.size(),
                                                          key.m_seed.data(), key.m_seed.size());
  if (result == olm_error()) throw CryptoError(olm_pk_signing_last_error(key.m_signing));
  key.m_publicKey = std::move(publicKey);
  return key;
}

std::string SigningKey::sign(std::string_view message) const {
  std::string signature(olm_pk_signature_length(), '\0');
  const std::size_t result =
      olm_pk_sign(m_signing, reinterpret_cast<const std::uint8_t*>(message.data()), message.size(),
                  reinterpret_cast<std::uint8_t*>(signature.data()), signature.size());
  if (result == olm_error()) throw CryptoError(olm_pk_signing_last_error(m_signing));
  return signature;
}

}  // namespace diz::native::crypto
