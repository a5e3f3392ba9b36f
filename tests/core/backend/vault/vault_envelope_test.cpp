// The vault envelope: fixed answers of the cipher (computed apart from this code), every
// failure text, the additional data that keeps one item from posing as another, and which
// contents count as envelopes, deletions and exempt types.

#include "backend/vault/vault_envelope.h"
#include "backend/base/backend_errors.h"
#include "backend/base/json.h"
#include "backend/state/state_write_key.h"
#include "base/diz_error.h"

#include <QByteArray>
#include <QString>

#include "test_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace diz::backend;
using diz::Json;

namespace {

// These three make up the item's address, which the cipher binds to the content as
// "!raum:example.org|com.diz.notes|eintrag1". The known envelope below opens at this address
// alone, so changing one of them means computing its ciphertext anew.
const QString kRoom = s("!raum:example.org");
const QString kType = s("com.diz.notes");
const QString kKey = s("eintrag1");

// The bytes 0 to 31 in order, so that a mix-up of key bytes shows; a key of equal bytes would hide
// it.
QByteArray fixedKey() {
  QByteArray key(32, '\0');
  for (int i = 0; i < 32; ++i) key[i] = char(i);
  return key;
}

// The bytes 100 to 111, twelve as the cipher expects. A fixed nonce is for repeatable tests alone:
// with AES-GCM a nonce must not be used twice under one key, which is why encryptStateContent
// draws its own.
QByteArray fixedNonce() {
  QByteArray nonce(12, '\0');
  for (int i = 0; i < 12; ++i) nonce[i] = char(100 + i);
  return nonce;
}

// The order of the members counts, because the content is sealed as text and Json keeps the order
// it was given. With "betrag" first the same values would yield another ciphertext.
const Json kPlain = Json::parse(R"({"titel":"Kasse","betrag":12})");
// Checked as text against dump(), so the order v, alg, kid, iv, ct is part of the expectation. The
// content is 29 bytes long and the tag adds 16; 45 bytes make exactly 60 Base64 characters, so ct
// needs no padding.
const char* const kKnownEnvelope =
    R"({"v":1,"alg":"aes-256-gcm","kid":"k1","iv":"ZGVmZ2hpamtsbW5v","ct":"MzmqDw2MOrwEQBSJqRYP327gZG//HpIVheudeoZBbn/aXabEiJTG7cEGInrD"})";

// The known envelope with one member replaced.
Json knownWith(const char* member, Json value) {
  Json envelope = Json::parse(kKnownEnvelope);
  envelope[member] = std::move(value);
  return envelope;
}

// Catches the decrypt exception alone; any other type escapes and fails the test, which holds
// decryptEnvelope to a single kind of failure. The text "(kein Fehler)" stands for an opening that
// worked and cannot be taken for one of the failure texts.
QString decryptFailure(const std::function<Json()>& decrypt) {
  try {
    decrypt();
  } catch (const VaultDecryptException& e) {
    return e.ownMessage();
  }
  return s("(kein Fehler)");
}

TEST(VaultEnvelope, AFixedKeyNonceAndItemGiveTheKnownEnvelopeAndBack) {
  const Json envelope = encryptStateContentWithNonce(kPlain, kType, fixedKey(), s("k1"), kRoom, kKey, fixedNonce());
  // Encrypting and opening are each checked against the fixed text. A mere round trip would still
  // pass if both sides changed in the same way, and stored envelopes would then no longer open.
  EXPECT_EQ(envelope.dump(), kKnownEnvelope);
  EXPECT_EQ(decryptEnvelope(Json::parse(kKnownEnvelope), kType, fixedKey(), kRoom, kKey), kPlain);
}

TEST(VaultEnvelope, EachFaultFailsWithItsOwnText) {
  struct Case {
    const char* name;
    std::function<Json()> decrypt;
    const char* expectedStart;
  };
  const QByteArray key = fixedKey();
  const Json known = Json::parse(kKnownEnvelope);
  // The expected text tells how far the opening got: form of the envelope, version and algorithm,
  // Base64, cipher, then the content. A colon with a space at the end marks the texts that go on
  // with a cause. The lambdas hold key and known by reference, which works because both live as
  // long as the table.
  const std::vector<Case> cases = {
      {"another state key", [&] { return decryptEnvelope(known, kType, key, kRoom, s("eintrag2")); },
       "Entschlüsselung fehlgeschlagen: "},
      {"another type", [&] { return decryptEnvelope(known, s("com.diz.other"), key, kRoom, kKey); },
       "Entschlüsselung fehlgeschlagen: "},
      {"another room", [&] { return decryptEnvelope(known, kType, key, s("!anders:example.org"), kKey); },
       "Entschlüsselung fehlgeschlagen: "},
      {"another key", [&] { return decryptEnvelope(known, kType, QByteArray(32, 'x'), kRoom, kKey); },
       "Entschlüsselung fehlgeschlagen: "},
      {"a key of 16 bytes", [&] { return decryptEnvelope(known, kType, key.left(16), kRoom, kKey); },
       "Entschlüsselung fehlgeschlagen: "},
      {"version 2", [&] { return decryptEnvelope(knownWith("v", 2), kType, key, kRoom, kKey); },
       "Unbekannte Envelope-Version"},
      {"another algorithm", [&] { return decryptEnvelope(knownWith("alg", "aes-128-gcm"), kType, key, kRoom, kKey); },
       "Unbekannte Envelope-Version"},
      {"a nonce that is no Base64", [&] { return decryptEnvelope(knownWith("iv", "%%%"), kType, key, kRoom, kKey); },
       "Umschlag beschaedigt: "},
      {"a ciphertext that is no Base64",
       [&] { return decryptEnvelope(knownWith("ct", "ab$cd"), kType, key, kRoom, kKey); }, "Umschlag beschaedigt: "},
      {"no envelope: kid missing",
       [&] {
         Json plain = known;
         // With kid gone the content no longer has the form of an envelope, and that is found
         // before version or cipher come into play.
         plain.erase("kid");
         return decryptEnvelope(plain, kType, key, kRoom, kKey);
       },
       "Kein Vault-Envelope"},
      {"content that is a list",
       [&] { return decryptEnvelope(knownWith("ct", "EyryVCTvbqxzCqWOM0SBIf1qT3Zh"), kType, key, kRoom, kKey); },
       "Envelope-Inhalt ist kein Objekt"},
      {"content that is no JSON",
       [&] {
         // This ciphertext passes the cipher under the fixed key, nonce and address; what it holds
         // is at fault. The same goes for the cases with a list and with broken UTF-8. Replaced by
         // arbitrary Base64 they would fail earlier, with the cipher's text, and no longer test
         // the reading of the content.
         return decryptEnvelope(knownWith("ct", "I363CFmDJfFQnZ1XCFBnAS46gEeFw8GnYg=="), kType, key, kRoom, kKey);
       },
       "Inhalt nicht lesbar: "},
      {"content that is no UTF-8",
       [&] { return decryptEnvelope(knownWith("ct", "t+WlG2GsW4GZCbdY9FWqxv2zJx4="), kType, key, kRoom, kKey); },
       "Inhalt nicht lesbar: "},
  };
  for (const Case& c : cases) {
    const QString failure = decryptFailure(c.decrypt);
    EXPECT_TRUE(failure.startsWith(s(c.expectedStart))) << c.name << ": " << failure.toStdString();
    // The fixed texts stand alone; the others carry the cause after the colon.
    if (!s(c.expectedStart).endsWith(s(": "))) {
      EXPECT_EQ(failure, s(c.expectedStart)) << c.name;
    } else {
      EXPECT_GT(failure.size(), s(c.expectedStart).size()) << c.name;
    }
  }
}

// "iv" and "ct" are read as strict Base64 decoding reads them: padding may be left out, bits after
// the last whole byte are dropped, anything else outside the standard alphabet fails before the
// cipher is asked.
TEST(VaultEnvelope, Base64IsReadStrictlyAndPaddingMayBeLeftOut) {
  const QByteArray key = fixedKey();
  // Without letters the content is {"t":""}, 8 bytes, and the tag adds 16. Each letter adds one
  // byte, so 0, 1 and 2 letters give the three possible remainders when dividing by 3, and with
  // them the three forms of padding.
  const auto contentOf = [](int letters) { return Json{{"t", std::string(std::size_t(letters), 'a')}}; };
  const auto sealedWith = [&](int letters) {
    return encryptStateContentWithNonce(contentOf(letters), kType, key, s("k1"), kRoom, kKey, fixedNonce());
  };
  // 24, 25 and 26 sealed bytes (with the tag): no padding, "==" and "=".
  const Json noPad = sealedWith(0);
  const Json twoPads = sealedWith(1);
  const Json onePad = sealedWith(2);
  // The digit in ct0, ct2 and ct1 is the number of padding characters and not of letters: ct2
  // comes from the content with one letter, ct1 from the one with two.
  const std::string ct0 = noPad["ct"].get<std::string>();
  const std::string ct2 = twoPads["ct"].get<std::string>();
  const std::string ct1 = onePad["ct"].get<std::string>();
  // These assertions secure the ground for the table. If the lengths shifted, for example through
  // another JSON form, the cases would cut off characters that are no padding and test something
  // else than their names say.
  ASSERT_EQ(ct0.find('='), std::string::npos);
  ASSERT_EQ(ct2.substr(ct2.size() - 2), "==");
  ASSERT_EQ(ct1.back(), '=');
  ASSERT_NE(ct1[ct1.size() - 2], '=');
  const auto with = [](Json envelope, const char* member, std::string text) {
    envelope[member] = std::move(text);
    return envelope;
  };
  // The last character before the left-out "==" carries four bits no byte uses: set them.
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string lowBitsSet = ct2.substr(0, ct2.size() - 2);
  // A character's place in the alphabet is its 6-bit value. 25 bytes leave one over after eight
  // groups of three; its 8 bits fill two characters with 12, so the last four are spare. Setting
  // them turns "Q", value 16, into "f", value 31, and the decoded byte stays the same.
  lowBitsSet.back() = alphabet[alphabet.find(lowBitsSet.back()) | 0x0F];
  ASSERT_NE(lowBitsSet, ct2.substr(0, ct2.size() - 2));
  std::string urlSafe = Json::parse(kKnownEnvelope)["ct"].get<std::string>();
  // Without a "/" the exchange below would change nothing, and the case with the URL-safe alphabet
  // would open like the original.
  ASSERT_NE(urlSafe.find('/'), std::string::npos);
  for (char& c : urlSafe) c = c == '/' ? '_' : (c == '+' ? '-' : c);
  const std::string known = Json::parse(kKnownEnvelope)["ct"].get<std::string>();

  struct Case {
    const char* name;
    Json envelope;
    // Empty: opens to the content of that many letters.
    const char* failureStart;
    // Read only where failureStart is empty; the failing cases carry 0 without meaning.
    int letters;
  };
  // Two of the failures come from the cipher and not from Base64: the nonce of nine bytes and the
  // empty ciphertext are both well-formed Base64, but the one is too short for the nonce and the
  // other has no room for a tag. The line break stands between two whole groups of four, where a
  // lenient decoder would skip it.
  const std::vector<Case> cases = {
      {"no padding needed", noPad, "", 0},
      {"padded with ==", twoPads, "", 1},
      {"padded with =", onePad, "", 2},
      {"both pads left out", with(twoPads, "ct", ct2.substr(0, ct2.size() - 2)), "", 1},
      {"the one pad left out", with(onePad, "ct", ct1.substr(0, ct1.size() - 1)), "", 2},
      {"unused low bits set", with(twoPads, "ct", lowBitsSet), "", 1},
      {"one of two pads left out", with(twoPads, "ct", ct2.substr(0, ct2.size() - 1)), "Umschlag beschaedigt: ", 0},
      {"a pad too many", with(onePad, "ct", ct1 + "="), "Umschlag beschaedigt: ", 0},
      {"four pads at the end", with(noPad, "ct", ct0 + "===="), "Umschlag beschaedigt: ", 0},
      {"a pad inside", with(noPad, "ct", "AAA=" + ct0), "Umschlag beschaedigt: ", 0},
      {"the URL-safe alphabet", with(Json::parse(kKnownEnvelope), "ct", urlSafe), "Umschlag beschaedigt: ", 0},
      {"a line break inside", with(Json::parse(kKnownEnvelope), "ct", known.substr(0, 4) + "\n" + known.substr(4)),
       "Umschlag beschaedigt: ", 0},
      {"a nonce with a space", with(noPad, "iv", "ZGVm ZmhpamtsbW5v"), "Umschlag beschaedigt: ", 0},
      {"a nonce of nine bytes", with(noPad, "iv", "ZGVmZ2hpamts"), "Entschlüsselung fehlgeschlagen: ", 0},
      {"an empty ciphertext", with(noPad, "ct", ""), "Entschlüsselung fehlgeschlagen: ", 0},
  };
  for (const Case& c : cases) {
    const QString failure = decryptFailure([&] { return decryptEnvelope(c.envelope, kType, key, kRoom, kKey); });
    if (*c.failureStart == '\0') {
      EXPECT_EQ(failure, s("(kein Fehler)")) << c.name;
      // That nothing failed is not enough for the cases with missing padding: a decoder that
      // dropped the last byte must show here, so the content is compared too.
      EXPECT_EQ(decryptEnvelope(c.envelope, kType, key, kRoom, kKey), contentOf(c.letters)) << c.name;
    } else {
      EXPECT_TRUE(failure.startsWith(s(c.failureStart))) << c.name << ": " << failure.toStdString();
    }
  }
}

// Openings one after another, as a read of many items does them: each under its own key, whatever
// key the one before used, whether it failed, and whatever was sealed in between.
TEST(VaultEnvelope, EachOpeningInARowUsesItsOwnKey) {
  const QByteArray keyA = fixedKey();
  const QByteArray keyB(32, 'b');
  // Both envelopes have the same address and the same kid "k1", so neither the bound data nor the
  // key id gives a hint. Which one opens depends on the key bytes alone.
  const auto sealedUnder = [](const QByteArray& key, int n) {
    return encryptStateContent(Json{{"n", n}}, kType, key, s("k1"), kRoom, kKey);
  };
  const Json underA = sealedUnder(keyA, 1);
  const Json underB = sealedUnder(keyB, 2);
  struct Step {
    const char* name;
    Json envelope;
    QByteArray key;
    // 0: stays shut.
    int opensTo;
  };
  // The steps build on each other, so their order is the test: the same key twice, a failure, then
  // the right key straight after it. The copy of A has equal bytes at another address in memory,
  // so a key kept from the step before must be compared by content. In opensTo a positive number
  // is the expected "n" and -1 stands for kPlain.
  const std::vector<Step> steps = {
      {"A under A", underA, keyA, 1},
      {"A again under A", underA, keyA, 1},
      {"B under A", underB, keyA, 0},
      {"B under B after a failure", underB, keyB, 2},
      {"A under B", underA, keyB, 0},
      {"A under a copy of A", underA, QByteArray(keyA.constData(), 32), 1},
      {"B under B", underB, keyB, 2},
      {"the known one under B", Json::parse(kKnownEnvelope), keyB, 0},
      {"the known one under A", Json::parse(kKnownEnvelope), keyA, -1},
  };
  for (const Step& step : steps) {
    // Sealing in between uses the cipher too.
    EXPECT_TRUE(isVaultEnvelope(sealedUnder(keyB, 3))) << step.name;
    const std::optional<Json> opened = tryDecryptEnvelope(step.envelope, kType, step.key, kRoom, kKey);
    if (step.opensTo == 0) {
      EXPECT_FALSE(opened) << step.name;
    } else if (step.opensTo < 0) {
      EXPECT_EQ(opened, std::optional<Json>(kPlain)) << step.name;
    } else {
      EXPECT_EQ(opened, std::optional<Json>(Json{{"n", step.opensTo}})) << step.name;
    }
  }
}

TEST(VaultEnvelope, VersionZeroIsReadLikeOne) {
  // The tag still fits although "v" was changed, which shows that the version is not part of the
  // bound data. It is judged by its value: 0 and 1 are read, while 2 and 7 are refused.
  EXPECT_EQ(decryptEnvelope(knownWith("v", 0), kType, fixedKey(), kRoom, kKey), kPlain);
}

TEST(VaultEnvelope, OnlyA32ByteKeyEncrypts) {
  // 16 bytes would be a valid AES key, but for another variant than the envelope names, so it is
  // refused like 31 and 33. A wrong length is the caller's mistake when sealing and gives an
  // ArgumentError; when opening, the same key gives a decrypt failure.
  for (const int length : {0, 16, 31, 33}) {
    try {
      encryptStateContent(kPlain, kType, QByteArray(length, 'k'), s("k1"), kRoom, kKey);
      ADD_FAILURE() << length << " bytes encrypted";
    } catch (const diz::ArgumentError& e) {
      EXPECT_EQ(e.message(), s("Vault-Schlüssel muss 32 Bytes haben")) << length;
    }
  }
}

TEST(VaultEnvelope, EveryWriteHasItsOwnNonce) {
  const Json first = encryptStateContent(kPlain, kType, fixedKey(), s("k1"), kRoom, kKey);
  // All arguments are the same as in the first call, so the nonce alone can make the two results
  // differ. As it travels in "iv", both still open without the reader knowing it beforehand.
  const Json second = encryptStateContent(kPlain, kType, fixedKey(), s("k1"), kRoom, kKey);
  EXPECT_NE(first["iv"], second["iv"]);
  EXPECT_NE(first["ct"], second["ct"]);
  EXPECT_EQ(decryptEnvelope(first, kType, fixedKey(), kRoom, kKey), kPlain);
  EXPECT_EQ(decryptEnvelope(second, kType, fixedKey(), kRoom, kKey), kPlain);
}

TEST(VaultEnvelope, TryDecryptGivesNothingInsteadOfAFailure) {
  // Three outcomes in one test: the right address opens, another state key fails at the cipher,
  // and an unknown version fails before it. The two failures look alike to the caller, so whoever
  // needs the reason must use decryptEnvelope.
  EXPECT_EQ(tryDecryptEnvelope(Json::parse(kKnownEnvelope), kType, fixedKey(), kRoom, kKey), kPlain);
  EXPECT_FALSE(tryDecryptEnvelope(Json::parse(kKnownEnvelope), kType, fixedKey(), kRoom, s("x")));
  EXPECT_FALSE(tryDecryptEnvelope(knownWith("v", 7), kType, fixedKey(), kRoom, kKey));
}

TEST(VaultAdditionalData, ItemsWithoutABarKeepThePlainFormAndNoTwoItemsShareTheirBytes) {
  EXPECT_EQ(vaultAad(kRoom, kType, kKey), QByteArray("!raum:example.org|com.diz.notes|eintrag1"));
  // An empty state key keeps its separator, so the text ends with a bar and still has three parts.
  EXPECT_EQ(vaultAad(kRoom, kType, QString()), QByteArray("!raum:example.org|com.diz.notes|"));
  struct Item {
    const char* room;
    const char* type;
    const char* key;
  };
  // Items whose plain joined text would be the same, or that differ only by an escape.
  const std::vector<Item> items = {
      {"!r", "com.diz.notes", "a|b"},     {"!r", "com.diz.notes|a", "b"},  {"!r|com.diz.notes", "a", "b"},
      {"!r", "com.diz.notes", "a\\|b"},   {"!r", "com.diz.notes", "a\\"},  {"!r", "com.diz.notes\\", "a|b"},
      {"!r", "com.diz.notes", "a\\\\|b"}, {"!r", "com.diz.notes", "a|b|"}, {"!r", "com.diz.notes", "a\\|b|"},
  };
  // Compares each item with all that follow it, 36 pairs for nine items, since a collision may lie
  // between any two and not just between neighbours.
  for (std::size_t i = 0; i < items.size(); ++i) {
    for (std::size_t k = i + 1; k < items.size(); ++k) {
      EXPECT_NE(vaultAad(s(items[i].room), s(items[i].type), s(items[i].key)),
                vaultAad(s(items[k].room), s(items[k].type), s(items[k].key)))
          << i << " and " << k;
    }
  }
  // An item with a bar never takes the plain form of one without.
  EXPECT_EQ(vaultAad(s("!r"), kType, s("a|b")), QByteArray("!r|com.diz.notes|a\\|b"));
}

TEST(VaultAdditionalData, AnEnvelopeOfAStateKeyWithABarDoesNotDecryptAsAnotherItem) {
  const Json envelope = encryptStateContentWithNonce(kPlain, kType, fixedKey(), s("k1"), kRoom, s("a|b"), fixedNonce());
  // The beginning equals that of the known envelope, because key, nonce and content are the same.
  // The bound data enters only the 16 bytes of the tag, so the difference starts after the 29
  // bytes of content.
  EXPECT_EQ(envelope["ct"], "MzmqDw2MOrwEQBSJqRYP327gZG//HpIVheudeoYG/OeX9dUf5DmHTYRW2zUn");
  EXPECT_EQ(decryptEnvelope(envelope, kType, fixedKey(), kRoom, s("a|b")), kPlain);
  // The same joined text "room|com.diz.notes|a|b" from another type and key.
  EXPECT_TRUE(decryptFailure([&] {
                return decryptEnvelope(envelope, kType + s("|a"), fixedKey(), kRoom, s("b"));
              }).startsWith(s("Entschlüsselung fehlgeschlagen: ")));
}

TEST(VaultEnvelope, WhatCountsAsAnEnvelope) {
  struct Case {
    const char* content;
    bool envelope;
  };
  // The form decides alone: "v" must be an integer, the other four must be strings, which may be
  // empty. Order and further members do not matter, and a "v" deeper inside does not count. Where
  // a name occurs twice the last one wins, so the pair 1 and "1" gives opposite answers depending
  // on the order. Version 2 would count as an envelope too and is refused only on opening.
  const std::vector<Case> cases = {
      {R"({"v":1,"alg":"a","kid":"k","iv":"i","ct":"c"})", true},
      {R"({"v":0,"alg":"a","kid":"k","iv":"i","ct":"c","extra":1})", true},
      {R"({"v":"1","alg":"a","kid":"k","iv":"i","ct":"c"})", false},
      {R"({"v":1.5,"alg":"a","kid":"k","iv":"i","ct":"c"})", false},
      {R"({"v":1,"alg":"a","iv":"i","ct":"c"})", false},
      {R"({"v":1,"alg":"a","kid":3,"iv":"i","ct":"c"})", false},
      {R"({"ct":"c","iv":"i","kid":"k","alg":"a","v":1})", true},
      {R"({"x":{"v":1},"v":-2,"kid":"","alg":"","iv":"","ct":""})", true},
      {R"({"v":1,"alg":"a","kid":"k","iv":"i","ct":"c","v":"1"})", false},
      {R"({"v":"1","alg":"a","kid":"k","iv":"i","ct":"c","v":1})", true},
      {R"({"vv":1,"alg":"a","kid":"k","iv":"i","ct":"c"})", false},
      {R"({"v":1,"alg":null,"kid":"k","iv":"i","ct":"c"})", false},
      {R"({"v":1,"alg":"a","kid":"k","iv":"i","ctx":"c"})", false},
      {R"({"v":1,"al":"a","kid":"k","iv":"i","ct":"c"})", false},
      {R"({"v":1,"alg":"a","kid":"k","iv":["i"],"ct":"c"})", false},
      {R"([1])", false},
      {R"("v")", false},
      {R"({})", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isVaultEnvelope(Json::parse(c.content)), c.envelope) << c.content;
}

TEST(VaultEnvelope, DeletionsAndExemptTypes) {
  // Both forms that mean a deletion, the empty object and the lone "deleted":true, must be matched
  // exactly, since a write leaves such content in plain. One further member, or "true" as a
  // string, makes it ordinary content that gets sealed.
  EXPECT_TRUE(isDeletionContent(Json::object()));
  EXPECT_TRUE(isDeletionContent(Json::parse(R"({"deleted":true})")));
  EXPECT_FALSE(isDeletionContent(Json::parse(R"({"deleted":true,"x":1})")));
  EXPECT_FALSE(isDeletionContent(Json::parse(R"({"deleted":"true"})")));
  for (const char* type : {"com.diz.vault", "com.diz.section", "com.diz.active_call", "com.diz.room_plugin",
                           "com.diz.pending_role", "com.diz.invite_request"}) {
    EXPECT_TRUE(vaultExemptStateTypes().contains(s(type))) << type;
  }
  // Holds the size of the list fixed beside the spot checks. Content of an exempt type leaves the
  // device unencrypted, so a type added to the list should not slip in without this number being
  // changed on purpose.
  EXPECT_EQ(vaultExemptStateTypes().size(), 29);
  EXPECT_FALSE(vaultExemptStateTypes().contains(s("com.diz.notes")));
}

}  // namespace
