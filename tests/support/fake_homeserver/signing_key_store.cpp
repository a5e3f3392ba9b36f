/*
 * Keeps the published cross-signing keys apart from the signatures uploaded for them later, and
 * joins the two only in the copy withSignatures() returns. Signatures are filed by owner and key
 * id, so replacing a master key or removing a device can drop its signatures in one step.
 */
#include "signing_key_store.h"

namespace diz::testing::homeserver {

// The pointer leads into the map, so a later setKey() for the same user and usage changes what it
// points to.
const Json* SigningKeyStore::key(const std::string& userId, const std::string& usage) const {
  const auto user = m_keys.find(userId);
  if (user == m_keys.end()) return nullptr;
  const auto found = user->second.find(usage);
  return found == user->second.end() ? nullptr : &found->second;
}

std::string SigningKeyStore::publicKey(const std::string& userId, const std::string& usage) const {
  const Json* stored = key(userId, usage);
  if (stored == nullptr) return {};
  const Json& keys = stored->at("keys");
  return keys.empty() ? std::string() : keys.begin().value().get<std::string>();
}

void SigningKeyStore::setKey(const std::string& userId, const std::string& usage, Json key) {
  // A new master key starts without the signatures others made of the old one.
  if (usage == "master") {
    // The old public key must be read before the assignment below overwrites it, since the
    // signatures are filed under it.
    const std::string old = publicKey(userId, usage);
    if (!old.empty()) m_signatures.erase({userId, old});
  }
  key.erase("unsigned");
  m_keys[userId][usage] = std::move(key);
}

void SigningKeyStore::addSignature(const std::string& owner, const std::string& keyId, const std::string& signer,
                                   const std::string& signerKeyId, const std::string& signature) {
  m_signatures[{owner, keyId}][signer][signerKeyId] = signature;
}

// Takes the object by value, so the stored key stays as uploaded. Signatures already in the object
// are kept, and an uploaded one replaces an entry with the same signer and key id.
Json SigningKeyStore::withSignatures(Json object, const std::string& owner, const std::string& keyId,
                                     const std::string& reader) const {
  const auto found = m_signatures.find({owner, keyId});
  if (found == m_signatures.end()) return object;
  for (const auto& [signer, signatures] : found->second) {
    // Signatures by other users are theirs to see, as servers hand them out.
    if (signer != owner && signer != reader) continue;
    for (const auto& [signerKeyId, signature] : signatures) object["signatures"][signer][signerKeyId] = signature;
  }
  return object;
}

void SigningKeyStore::removeDevice(const std::string& owner, const std::string& deviceId) {
  m_signatures.erase({owner, deviceId});
}

}  // namespace diz::testing::homeserver
