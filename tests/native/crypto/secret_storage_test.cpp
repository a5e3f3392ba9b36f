// The recovery-key text form, PBKDF2-SHA-512 and the secret-storage cipher against answers
// derived apart from this code (a separate base58, HKDF, AES-CTR and HMAC), and the secret
// storage over account data held in memory: stored secrets, wrong keys, damaged copies.
#include "crypto/secret_storage.h"
#include "crypto/account_data_access.h"
#include "crypto/backup_cipher.h"
#include "crypto/base64.h"
#include "crypto/pickle_key.h"
#include "crypto/recovery_key.h"
#include "crypto/secret_cipher.h"
#include "net/json.h"

#include <gtest/gtest.h>

#include <map>

namespace diz::native::crypto {
namespace {

// Checks the recovery-key text, key derivation, secret sealing and backup cipher against fixed
// answers, then runs SecretStorage over an in-memory map of account data. The cipher tests compare
// bytes as hex and use a key of counting bytes as common input. The storage tests share a fixture:
// the storage writes through MemoryAccountData, and the test looks into the same map to inspect,
// damage or remove what was written. There a key has to be added before it can be made the
// default, and a default has to be set before openDefaultKey can succeed.
std::string fromHex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Writes the high half of the byte first, so 0xef becomes "ef". The casts to unsigned char keep
// bytes from 0x80 up from being shifted as negative numbers.
std::string toHex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    out.push_back(digits[(static_cast<unsigned char>(c) >> 4) & 0xF]);
    out.push_back(digits[static_cast<unsigned char>(c) & 0xF]);
  }
  return out;
}

// Gives the 32 bytes 00 to 1f. As no two are alike, a swapped or dropped byte changes the result.
std::string counting() {
  std::string key;
  for (int i = 0; i < 32; ++i) key.push_back(static_cast<char>(i));
  return key;
}

struct RecoveryCase {
  std::string key;
  std::string text;
};

TEST(RecoveryKeyTest, EncodesAndDecodesKnownKeys) {
  // A text is 48 base58 characters in twelve groups of four. The zero key needs the count
  // constructor, since a literal would end at the first zero byte, and the 0xff key covers bytes
  // that are negative in a signed char.
  const RecoveryCase cases[] = {
      {counting(), "EsSz ykH7 LCZx 7Cae cmKD wcmY JRXi Ybtu 8iQ3 t8Ez nRwK pUY1"},
      {std::string(32, '\0'), "EsSz ygLv VP1b xF1C v7kE eBQx MxDP buG5 w25T L3b6 hfyG Kkrd"},
      {std::string(32, '\xff'), "EsUK 2TRo ZKTB CKmv wEDA o6rq tTYu aKzp eJ9f 95nM 3VHk Xbnq"},
  };
  for (const RecoveryCase& c : cases) {
    EXPECT_EQ(encodeRecoveryKey(c.key), c.text);
    EXPECT_EQ(decodeRecoveryKey(c.text), c.key);
    EXPECT_TRUE(isRecoveryKey(c.text));
  }
}

TEST(RecoveryKeyTest, WhiteSpaceAnywhereIsIgnored) {
  // The same 48 characters with no spaces, with line break, tab and outer blanks, and with groups
  // cut at odd places. The decoder must therefore not rely on groups of four.
  const std::string forms[] = {
      "EsSzykH7LCZx7CaecmKDwcmYJRXiYbtu8iQ3t8EznRwKpUY1",
      "  EsSz ykH7 LCZx 7Cae\ncmKD wcmY JRXi Ybtu\t8iQ3 t8Ez nRwK pUY1 ",
      "E s S z ykH7LCZx 7CaecmKD wcmYJRXi Ybtu8iQ3 t8EznRwK pUY1",
  };
  for (const std::string& form : forms) EXPECT_EQ(decodeRecoveryKey(form), counting()) << form;
}

TEST(RecoveryKeyTest, RefusesWhatIsNoRecoveryKey) {
  // Pairs a refused text with a word its error must contain, so that a text refused for another
  // reason fails the test. The recovery code is both too short and outside the base58 alphabet (it
  // has hyphens and an I); the expected word is the one for characters.
  const std::pair<std::string, std::string> cases[] = {
      {"EsSz ykH7 LCZx 7Cae cmKD wcmY JRXi Ybtu 8iQ3 t8Ez nRwK pUY2", "Prüfbyte"},    // parity byte off by one
      {"EsUK 2XMz Q91X MHMN dsnA 6YDR pvsE X2dd qzUF hASF 8FFp 2KYc", "Kennung"},     // 0x8B 0x02
      {"EsSz ykH7 LCZx 7Cae cmKD wcmY JRXi Ybtu 8iQ3 t8Ez nRwK", "Länge"},            // cut short
      {"EsSz ykH7 LCZx 7Cae cmKD wcmY JRXi Ybtu 8iQ3 t8Ez nRwK pUY1 1111", "Länge"},  // too long
      {"EsSz ykH7 LCZx 7Cae cmKD wcmY JRXi Ybtu 8iQ3 t8Ez nRwK pUY0", "Zeichen"},     // 0 is not base58
      {"ABCD-EFGH-IJKL-MNOP-QRST-UVWX", "Zeichen"},                                   // a recovery code
      {"", "Länge"},
  };
  for (const auto& [text, reason] : cases) {
    try {
      decodeRecoveryKey(text);
      // Reached only when decoding did not throw; without it an accepted text would pass
      // unnoticed.
      ADD_FAILURE() << "accepted: " << text;
    } catch (const RecoveryKeyError& e) {
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << text << ": " << e.what();
    }
    // The yes-or-no form has to refuse the same texts, and do so by returning false, not by
    // throwing.
    EXPECT_FALSE(isRecoveryKey(text)) << text;
  }
}

TEST(RecoveryKeyTest, OnlyThirtyTwoBytesAreEncoded) {
  // One byte below and one above the required 32.
  EXPECT_THROW(encodeRecoveryKey(std::string(31, 'x')), CryptoError);
  EXPECT_THROW(encodeRecoveryKey(std::string(33, 'x')), CryptoError);
}

struct Pbkdf2Case {
  std::string passphrase;
  std::string salt;
  int iterations;
  std::string hex;
};

TEST(SecretCipherTest, Pbkdf2Sha512GivesThePublishedAnswers) {
  const Pbkdf2Case cases[] = {
      {"password", "salt", 1,
       "867f70cf1ade02cff3752599a3a53dc4af34c7a669815ae5d513554e1c8cf252c02d470a285a0501bad999bfe943c08f050235d7d68b1da"
       "5"
       "5e63f73b60a57fce"},
      {"password", "salt", 2,
       "e1d9c16aa681708a45f5c7c4e215ceb66e011a2e9f0040713f18aefdb866d53cf76cab2868a39b9f7840edce4fef5a82be67335c77a6068"
       "e"
       "04112754f27ccf4e"},
      {"password", "salt", 4096,
       "d197b1b33db0143e018b12f3d1d1479e6cdebdcc97c5c0f87f6902e072f457b5143f30602641b3d55cd335988cb36b84376060ecd532e03"
       "9"
       "b742a239434af2d5"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
       "8c0511f4c6e597c6ac6315d8f0362e225f3c501495ba23b868c005174dc4ee71115b59f9e60cd9532fa33e0f75aefe30225c583a186cd82"
       "b"
       "d4daea9724a3d3b8"},
  };
  for (const Pbkdf2Case& c : cases) {
    // 64 bytes are exactly one SHA-512 output, so the answer is a single PBKDF2 block and depends
    // on the iteration count alone, not on joining blocks.
    EXPECT_EQ(toHex(pbkdf2Sha512(c.passphrase, c.salt, c.iterations, 64)), c.hex) << c.iterations;
  }
  // With zero iterations there is no derived key to return, so the call has to throw.
  EXPECT_THROW(pbkdf2Sha512("password", "salt", 0, 32), CryptoError);
}

// iv 10..1f with bit 63 cleared; the expected bytes come from HKDF-SHA-256 (zero salt, the
// name as info), AES-256-CTR and HMAC-SHA-256 computed apart from this code.
TEST(SecretCipherTest, SealsAndOpensLikeTheIndependentDerivation) {
  const std::string iv = fromHex("101112131415161718191a1b1c1d1e1f");
  const SealedSecret sealed = sealSecret(counting(), "m.megolm_backup.v1", "geheimer Inhalt", iv);
  // Byte 8 of this iv is 0x18, whose top bit is already clear, so clearing it changes nothing and
  // the iv comes back as given.
  EXPECT_EQ(toHex(sealed.iv), "101112131415161718191a1b1c1d1e1f");
  // Counter mode adds no padding: the 15 bytes of text give 15 bytes of cipher text.
  EXPECT_EQ(toHex(sealed.cipherText), "65ef6cb627d54b9389f7069d70ce63");
  EXPECT_EQ(toHex(sealed.mac), "3e6ecbd76ef5948584e12726b947b71beb620a1894596be98e1859d31a75f968");
  EXPECT_EQ(openSecret(counting(), "m.megolm_backup.v1", sealed), "geheimer Inhalt");

  // The key check needs no secret: iv and MAC are enough to tell later whether a key is the right
  // one. A wrong key gives false here, while openSecret throws.
  const SealedSecret check = keyCheck(counting(), iv);
  EXPECT_EQ(toHex(check.mac), "9eb3164a03170693b5952f672c42f4f1269af97b809f5a5d43407b81282cad04");
  EXPECT_TRUE(matchesKeyCheck(counting(), iv, check.mac));
  EXPECT_FALSE(matchesKeyCheck(std::string(32, '\0'), iv, check.mac));
}

// The pickle key derives through the same HKDF without a salt, which RFC 5869 reads as zeros.
TEST(SecretCipherTest, HkdfWithoutSaltIsTheRfcZeroSalt) {
  const std::string expected = "2f793167e6766fd2fc108bd56f7e726bcc7bac0959aa4e6cee266bd4807733b0";
  EXPECT_EQ(toHex(hkdfSha256("speicher-schluessel", {}, "diz_matrix olm pickle key", 32)), expected);
  EXPECT_EQ(toHex(hkdfSha256("speicher-schluessel", std::string(32, '\0'), "diz_matrix olm pickle key", 32)), expected);
  // Ties derivePickleKey to the same info text and length as the explicit calls; a change to
  // either would yield a different key.
  EXPECT_EQ(toHex(derivePickleKey("speicher-schluessel")), expected);
}

TEST(SecretCipherTest, AnyChangeFailsTheMacAndGivesNoPlaintext) {
  const SealedSecret sealed = sealSecret(counting(), "name", "inhalt");
  SealedSecret flipped = sealed;
  // Flipping one bit with xor changes the byte whatever its value, so this cannot leave the copy
  // intact by chance.
  flipped.cipherText[0] = static_cast<char>(flipped.cipherText[0] ^ 1);
  SealedSecret badMac = sealed;
  // The last of the 32 MAC bytes, so a comparison that stops early would miss the change.
  badMac.mac[31] = static_cast<char>(badMac.mac[31] ^ 1);
  SealedSecret shortMac = sealed;
  // The eight bytes left are a correct prefix of the MAC. They must still be refused, or a
  // shortened MAC would count as a full one.
  shortMac.mac.resize(8);
  EXPECT_THROW(openSecret(counting(), "name", flipped), SecretMacError);
  EXPECT_THROW(openSecret(counting(), "name", badMac), SecretMacError);
  EXPECT_THROW(openSecret(counting(), "name", shortMac), SecretMacError);
  // The name goes into the key derivation, so a secret sealed under one name does not open under
  // another.
  EXPECT_THROW(openSecret(counting(), "anderer.name", sealed), SecretMacError);
  EXPECT_THROW(openSecret(std::string(32, '\0'), "name", sealed), SecretMacError);
  // A fresh iv each time, with the counter's top bit clear.
  const SealedSecret again = sealSecret(counting(), "name", "inhalt");
  // Key, name and text are the same as before. With a repeated iv counter mode would produce the
  // same key stream twice.
  EXPECT_NE(again.iv, sealed.iv);
  EXPECT_EQ(static_cast<unsigned char>(again.iv[8]) & 0x80, 0);
}

// Account data as a map from event type to content. An absent type reads as nullopt, and a put
// replaces the whole content of its type.
class MemoryAccountData : public AccountDataAccess {
 public:
  std::optional<Json> get(const std::string& type) override {
    ++reads;
    const auto it = events.find(type);
    if (it == events.end()) return std::nullopt;
    return it->second;
  }
  void put(const std::string& type, const Json& content) override {
    // Throws before the map is touched, so a failed put leaves the earlier content in place.
    if (failPuts) throw std::runtime_error("Server antwortete HTTP 500");
    events[type] = content;
  }
  std::map<std::string, Json> events;
  int reads = 0;
  bool failPuts = false;
};

class SecretStorageTest : public ::testing::Test {
 protected:
  // Has to be declared before storage, because members are initialised in this order and storage
  // is built from it. GoogleTest makes a new fixture for each test, so no test sees another's
  // events.
  std::shared_ptr<MemoryAccountData> data = std::make_shared<MemoryAccountData>();
  SecretStorage storage{data};
};

TEST_F(SecretStorageTest, ARecoveryKeyOpensTheDefaultKeyAndItsSecrets) {
  EXPECT_EQ(storage.defaultKeyId(), std::nullopt);
  const SecretKey key = storage.addKey(counting());
  storage.setDefaultKey(key.id);
  EXPECT_EQ(storage.defaultKeyId(), key.id);
  // The default is an event of its own that holds just the id; the description of the key lies
  // under the prefix plus that id.
  EXPECT_EQ(data->events.at(kDefaultKeyType), Json({{"key", key.id}}));
  const Json& description = data->events.at(kKeyTypePrefix + key.id);
  EXPECT_EQ(description.at("algorithm"), kSecretStorageAlgorithm);
  // addKey was given no PassphraseInfo, so the description must not suggest that a passphrase
  // exists.
  EXPECT_FALSE(description.contains("passphrase"));

  storage.store("m.cross_signing.master", "privat", key);
  const Json& stored = data->events.at("m.cross_signing.master");
  ASSERT_TRUE(stored.at("encrypted").contains(key.id));
  // The sealed copy has three fields, for iv, cipher text and MAC, filed under the id of the key
  // that sealed it.
  EXPECT_EQ(stored.at("encrypted").at(key.id).size(), 3u);

  const SecretKey opened = storage.openDefaultKey(encodeRecoveryKey(counting()));
  EXPECT_EQ(opened.id, key.id);
  EXPECT_EQ(storage.read("m.cross_signing.master", opened), "privat");
  // A secret that was not stored is an empty result, not an error.
  EXPECT_EQ(storage.read("m.cross_signing.self_signing", opened), std::nullopt);
}

TEST_F(SecretStorageTest, AWrongKeyIsRefusedClearlyAndNothingIsWritten) {
  const SecretKey key = storage.addKey(counting());
  storage.setDefaultKey(key.id);
  storage.store("com.diz.vault.!raum", "ring", key);
  const auto before = data->events;
  // Well formed, with a valid prefix and parity byte, so it decodes and only the check against the
  // key description can refuse it.
  const std::string wrong = encodeRecoveryKey(std::string(32, '\x07'));
  try {
    storage.openDefaultKey(wrong);
    ADD_FAILURE() << "a wrong key opened the storage";
  } catch (const SecretStorageError& e) {
    EXPECT_EQ(std::string(e.what()), "Der Schlüssel passt nicht zum Geheimspeicher");
  }
  // Carries the right id with the wrong bytes, so the copy is found by id and the key itself has
  // to be tested.
  const SecretKey forged(key.id, std::string(32, '\x07'));
  EXPECT_THROW(storage.read("com.diz.vault.!raum", forged), SecretStorageError);
  // The key must be checked before writing; otherwise the copy under this id would be replaced by
  // one the real key cannot open.
  EXPECT_THROW(storage.store("com.diz.vault.!raum", "anderes", forged), SecretStorageError);
  EXPECT_EQ(data->events, before);
  // Text that is no recovery key, for a key without passphrase.
  EXPECT_THROW(storage.openDefaultKey("mein passwort"), SecretStorageError);
}

TEST_F(SecretStorageTest, APassphraseKeyIsDerivedFromItsDescription) {
  const PassphraseInfo info{"salz", 1000, 256};
  // The info is passed twice: once to derive the key and once to be written into the description,
  // from which openDefaultKey derives it again.
  const SecretKey key = storage.addKey(keyFromPassphrase("pass phrase", info), info);
  storage.setDefaultKey(key.id);
  const Json& passphrase = data->events.at(kKeyTypePrefix + key.id).at("passphrase");
  EXPECT_EQ(passphrase, Json({{"algorithm", "m.pbkdf2"}, {"salt", "salz"}, {"iterations", 1000}, {"bits", 256}}));
  // 256 bits in the description become the 32 bytes asked for here.
  EXPECT_EQ(storage.openDefaultKey("pass phrase").bytes, pbkdf2Sha512("pass phrase", "salz", 1000, 32));
  // The key's recovery-key form opens it as well.
  EXPECT_EQ(storage.openDefaultKey(encodeRecoveryKey(key.bytes)).id, key.id);
  EXPECT_THROW(storage.openDefaultKey("andere phrase"), SecretStorageError);
}

TEST_F(SecretStorageTest, DamagedCopiesAndDescriptionsAreErrorsNotText) {
  const SecretKey key = storage.addKey(counting());
  storage.setDefaultKey(key.id);
  storage.store("geheim", "inhalt", key);
  // A reference into the stored event, so the edits below change what the next read finds. It
  // stays valid because nothing puts or erases this event meanwhile.
  Json& copy = data->events.at("geheim").at("encrypted").at(key.id);
  const std::string cipherText = copy.at("ciphertext");
  // Valid base64 of other bytes, so decoding succeeds and the MAC has to catch it; the blank and
  // exclamation mark further down already fail as base64.
  copy["ciphertext"] = unpaddedBase64("anders");
  EXPECT_THROW(storage.read("geheim", key), SecretStorageError);
  copy["ciphertext"] = "kein base64!";
  EXPECT_THROW(storage.read("geheim", key), SecretStorageError);
  // Puts the good cipher text back so that the four-byte iv is the only damage left.
  copy["ciphertext"] = cipherText;
  copy["iv"] = unpaddedBase64("kurz");
  EXPECT_THROW(storage.read("geheim", key), SecretStorageError);

  data->events[kKeyTypePrefix + key.id]["algorithm"] = "m.secret_storage.v2.unbekannt";
  EXPECT_THROW(storage.openDefaultKey(encodeRecoveryKey(counting())), SecretStorageError);
  // The default event still names this id, but its description is gone, and even the right key
  // must not open it.
  data->events.erase(kKeyTypePrefix + key.id);
  EXPECT_THROW(storage.openDefaultKey(encodeRecoveryKey(counting())), SecretStorageError);
}

TEST_F(SecretStorageTest, CopiesUnderSeveralKeysAndDroppingTheOld) {
  const SecretKey old = storage.addKey(counting());
  const SecretKey fresh = storage.addKey(std::string(32, '\x42'));
  EXPECT_NE(old.id, fresh.id);
  storage.store("geheim", "alt", old);
  // Adds a copy beside the one under the old key. The two texts differ so that each read shows
  // which copy it used.
  storage.store("geheim", "neu", fresh);
  EXPECT_EQ(storage.read("geheim", old), "alt");
  EXPECT_EQ(storage.read("geheim", fresh), "neu");
  EXPECT_EQ(storage.keepOnly("geheim", fresh.id), OldCopies::dropped);
  EXPECT_EQ(storage.read("geheim", old), std::nullopt);
  EXPECT_EQ(storage.read("geheim", fresh), "neu");
  // The old copy went in the call before, so nothing is left to drop; a secret that does not exist
  // gives the same answer.
  EXPECT_EQ(storage.keepOnly("geheim", fresh.id), OldCopies::none);
  EXPECT_EQ(storage.keepOnly("nicht.da", fresh.id), OldCopies::none);
}

TEST_F(SecretStorageTest, TheLastCopyOfASecretIsNeverDropped) {
  const SecretKey old = storage.addKey(counting());
  const SecretKey fresh = storage.addKey(std::string(32, '\x42'));
  storage.store("nur.alt", "einzige Kopie", old);
  // A copy, not a reference, since a reference would change along with the event and the
  // comparison would prove nothing.
  const Json before = data->events.at("nur.alt");
  // There is no copy under the fresh key, so dropping the old one would lose the secret for good.
  EXPECT_EQ(storage.keepOnly("nur.alt", fresh.id), OldCopies::keptAsLast);
  EXPECT_EQ(data->events.at("nur.alt"), before);
  EXPECT_EQ(storage.read("nur.alt", old), "einzige Kopie");
}

TEST_F(SecretStorageTest, AFailedWriteIsPassedOn) {
  const SecretKey key = storage.addKey(counting());
  // Set only after addKey, which itself writes the key description and would fail too.
  data->failPuts = true;
  EXPECT_THROW(storage.store("geheim", "inhalt", key), std::runtime_error);
  EXPECT_FALSE(data->events.contains("geheim"));
}

TEST(BackupCipherTest, OnlyThePrivateKeyOfTheBackupOpensItsSessions) {
  const std::string privateKey = newBackupPrivateKey();
  const std::string publicKey = backupPublicKey(privateKey);
  EXPECT_EQ(backupPublicKey(privateKey), publicKey);
  EXPECT_EQ(publicKey.size(), 43u);  // unpadded base64 of 32 bytes
  // Sealing takes the public key alone; the private key is needed just to open.
  const Json sealed = sealForBackup(publicKey, R"({"session_key":"geheim"})");
  EXPECT_EQ(sealed.size(), 3u);
  EXPECT_EQ(sealed.dump().find("geheim"), std::string::npos);
  EXPECT_EQ(openFromBackup(privateKey, sealed), R"({"session_key":"geheim"})");

  EXPECT_THROW(openFromBackup(newBackupPrivateKey(), sealed), BackupCipherError);
  Json changed = sealed;
  std::string mac = changed["mac"];
  // Picks a letter that differs from the present one, so the MAC changes whatever it began with.
  mac[0] = mac[0] == 'A' ? 'B' : 'A';
  changed["mac"] = mac;
  EXPECT_THROW(openFromBackup(privateKey, changed), BackupCipherError);
  Json incomplete = sealed;
  incomplete.erase("ephemeral");
  EXPECT_THROW(openFromBackup(privateKey, incomplete), BackupCipherError);
  // A JSON value that is no object must also end in BackupCipherError, not in an error of the JSON
  // library.
  EXPECT_THROW(openFromBackup(privateKey, Json("kein objekt")), BackupCipherError);
  EXPECT_THROW(backupPublicKey("zu kurz"), BackupCipherError);
  EXPECT_THROW(sealForBackup("kein schlüssel", "x"), BackupCipherError);
}

}  // namespace
}  // namespace diz::native::crypto
