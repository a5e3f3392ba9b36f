/*
 * Wraps libolm's PK encryption for backed-up sessions. Sealing needs just the public key, while
 * opening first loads the private key into a decryption object. libolm works in memory the caller
 * supplies, so both directions tie that memory to a guard that clears it on every exit, exceptions
 * included. Failures surface as BackupCipherError.
 */
#include "crypto/backup_cipher.h"

#include "crypto/secure_random.h"
#include "event/json_fields.h"
#include "net/json.h"

#include <olm/olm.h>
#include <olm/pk.h>

#include <memory>

namespace diz::native::crypto {

namespace {

std::uint8_t* writableBytes(std::string& s) { return reinterpret_cast<std::uint8_t*>(s.data()); }

// Member order matters: the object is built inside the memory, so the memory comes first and is
// freed after the destructor has cleared it. A copy would point into the other instance's memory,
// hence no copying.
struct Decryption {
  std::unique_ptr<std::uint8_t[]> memory{new std::uint8_t[olm_pk_decryption_size()]};
  OlmPkDecryption* object = olm_pk_decryption(memory.get());
  ~Decryption() { olm_clear_pk_decryption(object); }
  Decryption() = default;
  Decryption(const Decryption&) = delete;
  Decryption& operator=(const Decryption&) = delete;

  // The public key.
  std::string load(const std::string& privateKey) {
    if (privateKey.size() != olm_pk_private_key_length()) throw BackupCipherError("Sicherungsschlüssel ungültig");
    // libolm gets a private copy because the parameter is const. The copy is wiped before the
    // result is checked, so the error path leaves none behind either.
    std::string key = privateKey;
    std::string publicKey(olm_pk_key_length(), '\0');
    const std::size_t n =
        olm_pk_key_from_private(object, writableBytes(publicKey), publicKey.size(), writableBytes(key), key.size());
    wipe(key);
    if (n == olm_error())
      throw BackupCipherError(std::string("Sicherungsschlüssel: ") + olm_pk_decryption_last_error(object));
    return publicKey;
  }
};

// Returns a copy, which lets openFromBackup have it decoded in place without changing the caller's
// JSON.
std::string field(const Json& data, const char* key) {
  const std::string* value = jsonString(data, key);
  if (!value || value->empty()) throw BackupCipherError(std::string("Gesicherter Schlüssel: ") + key + " fehlt");
  return *value;
}

}  // namespace

std::string newBackupPrivateKey() { return secureRandom(olm_pk_private_key_length()); }

std::string backupPublicKey(const std::string& privateKey) {
  Decryption decryption;
  return decryption.load(privateKey);
}

Json sealForBackup(const std::string& publicKey, const std::string& plainText) {
  std::unique_ptr<std::uint8_t[]> memory(new std::uint8_t[olm_pk_encryption_size()]);
  OlmPkEncryption* encryption = olm_pk_encryption(memory.get());
  // Declared after the memory, so it runs before the memory is freed, also when a throw below
  // leaves the function.
  struct Clear {
    OlmPkEncryption* e;
    ~Clear() { olm_clear_pk_encryption(e); }
  } clear{encryption};
  if (olm_pk_encryption_set_recipient_key(encryption, publicKey.data(), publicKey.size()) == olm_error()) {
    throw BackupCipherError(std::string("Sicherung: öffentlicher Schlüssel ungültig: ") +
                            olm_pk_encryption_last_error(encryption));
  }
  std::string plain = plainText;
  std::string cipherText(olm_pk_ciphertext_length(encryption, plain.size()), '\0');
  std::string mac(olm_pk_mac_length(encryption), '\0');
  std::string ephemeral(olm_pk_key_length(), '\0');
  std::string random = secureRandom(olm_pk_encrypt_random_length(encryption));
  const std::size_t n =
      olm_pk_encrypt(encryption, plain.data(), plain.size(), cipherText.data(), cipherText.size(), mac.data(),
                     mac.size(), ephemeral.data(), ephemeral.size(), random.data(), random.size());
  // The ephemeral key pair comes from these bytes; whoever had them could rebuild the shared
  // secret from the recipient's public key.
  wipe(random);
  wipe(plain);
  if (n == olm_error()) {
    throw BackupCipherError(std::string("Sicherung verschlüsseln: ") + olm_pk_encryption_last_error(encryption));
  }
  return Json{{"ciphertext", cipherText}, {"ephemeral", ephemeral}, {"mac", mac}};
}

std::string openFromBackup(const std::string& privateKey, const Json& sessionData) {
  if (!sessionData.is_object()) throw BackupCipherError("Gesicherter Schlüssel: kein Objekt");
  std::string cipherText = field(sessionData, "ciphertext");
  std::string ephemeral = field(sessionData, "ephemeral");
  std::string mac = field(sessionData, "mac");
  Decryption decryption;
  // Called for its effect on the object; the returned public key is not needed. A wrong but
  // well-sized private key passes here and fails at the decryption below.
  decryption.load(privateKey);
  // This is an upper bound that still includes cipher padding. For 100 plain bytes the ciphertext
  // is 112 bytes, or 150 base64 characters: max is 112, n is 100, and the resize cuts the rest.
  const std::size_t max = olm_pk_max_plaintext_length(decryption.object, cipherText.size());
  if (max == olm_error()) throw BackupCipherError("Gesicherter Schlüssel: ungültig");
  std::string plain(max, '\0');
  // libolm decodes the base64 texts in place.
  const std::size_t n = olm_pk_decrypt(decryption.object, ephemeral.data(), ephemeral.size(), mac.data(), mac.size(),
                                       cipherText.data(), cipherText.size(), plain.data(), plain.size());
  if (n == olm_error()) {
    wipe(plain);
    throw BackupCipherError(std::string("Gesicherter Schlüssel nicht lesbar: ") +
                            olm_pk_decryption_last_error(decryption.object));
  }
  plain.resize(n);
  return plain;
}

}  // namespace diz::native::crypto
