/*
 * Keeps secrets encrypted in account data, each under one or more storage keys. A key is set up
 * with addKey, which publishes its description, and is later recovered by openKey from the user's
 * text and that description. The resulting SecretKey goes into store and read, which test it
 * against the description again before they touch a secret. Nothing is cached here: the only
 * member is the account-data access, and changes are made by reading an event's content, altering
 * it and putting it back.
 */
#include "crypto/secret_storage.h"

#include "crypto/account_data_access.h"
#include "crypto/base64.h"
#include "crypto/recovery_key.h"
#include "crypto/secret_cipher.h"
#include "crypto/secure_random.h"
#include "event/json_fields.h"
#include "net/json.h"

namespace diz::native::crypto {

namespace {

constexpr int kNewPassphraseIterations = 500'000;
// Caps the work a description can ask for: passphraseOf refuses a higher count before any
// derivation starts.
constexpr int kMaxPassphraseIterations = 10'000'000;
constexpr std::size_t kSaltChars = 32;
constexpr std::size_t kKeyIdChars = 32;

const char* const kWrongKey = "Der Schlüssel passt nicht zum Geheimspeicher";

std::string randomText(std::size_t length) {
  static constexpr std::string_view kChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string bytes = secureRandom(length);
  std::string out;
  out.reserve(length);
  // 248 is the largest multiple of 62 below 256: no character is likelier than another.
  for (const char c : bytes) {
    // Bytes 248 to 255 are drawn again. Of the others, 61 gives '9', 62 wraps to 'A' and 247 gives
    // '9' again, so each character has exactly four byte values.
    auto value = static_cast<unsigned char>(c);
    while (value >= 248) value = static_cast<unsigned char>(secureRandom(1)[0]);
    out.push_back(kChars[value % kChars.size()]);
  }
  return out;
}

// Turns a null from jsonString into an empty string, so callers compare or test for empty without
// a separate case.
std::string text(const Json& object, const char* key) {
  const std::string* value = jsonString(object, key);
  return value ? *value : std::string();
}

// For callers that report a bad field by throwing; matches calls decodeBase64 itself because it
// answers false instead.
std::string decoded(const Json& object, const char* key) {
  const auto bytes = decodeBase64(text(object, key));
  if (!bytes) throw SecretStorageError(std::string("Geheimspeicher: ") + key + " ist kein Base64");
  return *bytes;
}

// None means the description has no passphrase entry, so only a recovery key can open it. An entry
// that is there but cannot be used throws.
std::optional<PassphraseInfo> passphraseOf(const Json& description) {
  const Json* p = jsonObject(description, "passphrase");
  if (!p) return std::nullopt;
  if (text(*p, "algorithm") != "m.pbkdf2") {
    throw SecretStorageError("Geheimspeicher: Passphrase-Verfahren wird nicht unterstützt");
  }
  PassphraseInfo info;
  info.salt = text(*p, "salt");
  const auto iterations = p->find("iterations");
  if (iterations == p->end() || !iterations->is_number_integer()) {
    throw SecretStorageError("Geheimspeicher: Passphrase ohne Runden");
  }
  // Read as 64 bits and range-checked before the cast to int: 4294967297 would otherwise shrink to
  // 1 round. Unsigned values too large for 64 signed bits come out negative and fail the lower
  // bound.
  const auto count = iterations->get<std::int64_t>();
  if (count < 1 || count > kMaxPassphraseIterations) throw SecretStorageError("Geheimspeicher: Runden ungültig");
  info.iterations = static_cast<int>(count);
  // A missing "bits" leaves the default of 256 in place.
  if (const auto bits = p->find("bits"); bits != p->end()) {
    if (!bits->is_number_integer() || bits->get<std::int64_t>() != 256) {
      throw SecretStorageError("Geheimspeicher: Schlüssellänge wird nicht unterstützt");
    }
  }
  return info;
}

}  // namespace

SecretKey::~SecretKey() { wipe(bytes); }

PassphraseInfo newPassphraseInfo() { return PassphraseInfo{randomText(kSaltChars), kNewPassphraseIterations, 256}; }

std::string keyFromPassphrase(const std::string& passphrase, const PassphraseInfo& info) {
  if (info.bits != 256) throw CryptoError("Passphrase: Schlüssellänge wird nicht unterstützt");
  return pbkdf2Sha512(passphrase, info.salt, info.iterations, kRecoveryKeyBytes);
}

SecretStorage::SecretStorage(std::shared_ptr<AccountDataAccess> data) : m_data(std::move(data)) {}

std::optional<std::string> SecretStorage::defaultKeyId() const {
  const std::optional<Json> content = m_data->get(kDefaultKeyType);
  if (!content || !content->is_object()) return std::nullopt;
  std::string id = text(*content, "key");
  if (id.empty()) return std::nullopt;
  return id;
}

std::optional<Json> SecretStorage::keyDescription(const std::string& keyId) const {
  std::optional<Json> content = m_data->get(kKeyTypePrefix + keyId);
  if (!content || !content->is_object()) return std::nullopt;
  return content;
}

SecretKey SecretStorage::addKey(std::string keyBytes, const std::optional<PassphraseInfo>& passphrase) {
  if (keyBytes.size() != kRecoveryKeyBytes) throw CryptoError("Geheimspeicher: Schlüssel hat nicht 32 Bytes");
  // The random id ties the description to the copies: it ends the description's event type here
  // and names the key's entry under "encrypted" in store.
  SecretKey key(randomText(kKeyIdChars), std::move(keyBytes));
  const SealedSecret check = keyCheck(key.bytes);
  Json description = {{"algorithm", kSecretStorageAlgorithm},
                      {"iv", unpaddedBase64(check.iv)},
                      {"mac", unpaddedBase64(check.mac)}};
  if (passphrase) {
    description["passphrase"] = {{"algorithm", "m.pbkdf2"},
                                 {"salt", passphrase->salt},
                                 {"iterations", passphrase->iterations},
                                 {"bits", passphrase->bits}};
  }
  m_data->put(kKeyTypePrefix + key.id, description);
  return key;
}

// The id is written without looking for its description, so call this after addKey; openDefaultKey
// throws when the named key is not described.
void SecretStorage::setDefaultKey(const std::string& keyId) { m_data->put(kDefaultKeyType, Json{{"key", keyId}}); }

bool SecretStorage::matches(const std::string& keyId, const std::string& keyBytes) const {
  const std::optional<Json> description = keyDescription(keyId);
  if (!description || text(*description, "algorithm") != kSecretStorageAlgorithm) return false;
  const auto iv = decodeBase64(text(*description, "iv"));
  const auto mac = decodeBase64(text(*description, "mac"));
  // The length is tested before matchesKeyCheck, which throws for a key of another size where this
  // method has to answer false.
  return iv && mac && keyBytes.size() == kRecoveryKeyBytes && matchesKeyCheck(keyBytes, *iv, *mac);
}

SecretKey SecretStorage::openKey(const std::string& keyId, const std::string& recoveryKeyOrPassphrase) const {
  const std::optional<Json> description = keyDescription(keyId);
  if (!description) throw SecretStorageError("Geheimspeicher: Schlüssel " + keyId + " ist nicht beschrieben");
  if (text(*description, "algorithm") != kSecretStorageAlgorithm) {
    throw SecretStorageError("Geheimspeicher: Verfahren des Schlüssels wird nicht unterstützt");
  }
  // Decoded before the key is derived, so a damaged description fails without first running the
  // passphrase rounds.
  const std::string iv = decoded(*description, "iv");
  const std::string mac = decoded(*description, "mac");
  // The bytes are filled into a SecretKey from the start, so its destructor clears them if the
  // check below throws.
  SecretKey key(keyId, {});
  // The recovery key form wins: text that passes isRecoveryKey is not tried as a passphrase, even
  // when the description has one.
  if (isRecoveryKey(recoveryKeyOrPassphrase)) {
    key.bytes = decodeRecoveryKey(recoveryKeyOrPassphrase);
  } else if (const std::optional<PassphraseInfo> info = passphraseOf(*description)) {
    key.bytes = keyFromPassphrase(recoveryKeyOrPassphrase, *info);
  } else {
    throw SecretStorageError("Geheimspeicher: kein gültiger Wiederherstellungsschlüssel");
  }
  // A mistyped passphrase still derives 32 bytes; only this comparison tells them from the right
  // key.
  if (!matchesKeyCheck(key.bytes, iv, mac)) throw SecretStorageError(kWrongKey);
  return key;
}

SecretKey SecretStorage::openDefaultKey(const std::string& recoveryKeyOrPassphrase) const {
  const std::optional<std::string> id = defaultKeyId();
  if (!id) throw SecretStorageError("Geheimspeicher: kein Schlüssel eingerichtet");
  return openKey(*id, recoveryKeyOrPassphrase);
}

void SecretStorage::store(const std::string& name, const std::string& secret, const SecretKey& key) {
  if (name.empty()) throw SecretStorageError("Geheimspeicher: Name des Geheimnisses fehlt");
  // Without this check a wrong key would seal the secret under key.id, and the holder of the real
  // key could not open that copy.
  if (!matches(key.id, key.bytes)) throw SecretStorageError(kWrongKey);
  std::optional<Json> content = m_data->get(name);
  Json encrypted = Json::object();
  if (content && content->is_object()) {
    // The copies under other keys are carried over, since the event is written back whole. With
    // copies under A and B, storing under B replaces B and leaves A as it was.
    if (const Json* existing = jsonObject(*content, "encrypted")) encrypted = *existing;
  }
  const SealedSecret sealed = sealSecret(key.bytes, name, secret);
  encrypted[key.id] = {{"iv", unpaddedBase64(sealed.iv)},
                       {"ciphertext", unpaddedBase64(sealed.cipherText)},
                       {"mac", unpaddedBase64(sealed.mac)}};
  m_data->put(name, Json{{"encrypted", encrypted}});
}

std::optional<std::string> SecretStorage::read(const std::string& name, const SecretKey& key) const {
  if (name.empty()) throw SecretStorageError("Geheimspeicher: Name des Geheimnisses fehlt");
  if (!matches(key.id, key.bytes)) throw SecretStorageError(kWrongKey);
  const std::optional<Json> content = m_data->get(name);
  // encrypted and copy point into content, which has to stay alive until the fields are decoded.
  const Json* encrypted = content && content->is_object() ? jsonObject(*content, "encrypted") : nullptr;
  const Json* copy = encrypted ? jsonObject(*encrypted, key.id.c_str()) : nullptr;
  if (!copy) return std::nullopt;
  SealedSecret sealed{decoded(*copy, "iv"), decoded(*copy, "ciphertext"), decoded(*copy, "mac")};
  // Checked here so that a damaged iv is reported as a SecretStorageError; aes256Ctr would throw a
  // plain CryptoError for it.
  if (sealed.iv.size() != 16) throw SecretStorageError("Geheimspeicher: Geheimnis " + name + " ist beschädigt");
  try {
    return openSecret(key.bytes, name, sealed);
  } catch (const SecretMacError&) {
    // The key has already matched its description, so a failing MAC here speaks for a damaged
    // copy, not a wrong key.
    throw SecretStorageError("Geheimspeicher: Geheimnis " + name + " ist beschädigt");
  }
}

// Works on key ids alone and needs no key material. Keeping B: copies {A, B} become {B} and give
// dropped, {B} gives none, and {A} stays untouched and gives keptAsLast.
OldCopies SecretStorage::keepOnly(const std::string& name, const std::string& keyId) {
  std::optional<Json> content = m_data->get(name);
  const Json* encrypted = content && content->is_object() ? jsonObject(*content, "encrypted") : nullptr;
  if (!encrypted) return OldCopies::none;
  Json kept = Json::object();
  for (const auto& [id, copy] : encrypted->items()) {
    if (id == keyId) kept[id] = copy;
  }
  // Equal sizes mean nothing was filtered out. This also catches an empty "encrypted" object,
  // which must not reach the keptAsLast case.
  if (kept.size() == encrypted->size()) return OldCopies::none;
  // The last copies are never deleted: a secret that was not stored under the kept key stays
  // readable with the key it has.
  if (kept.empty()) return OldCopies::keptAsLast;
  m_data->put(name, Json{{"encrypted", kept}});
  return OldCopies::dropped;
}

}  // namespace diz::native::crypto
