// The libolm wrappers on their own: canonical JSON, signatures, pickles under the derived key,
// an Olm conversation between two accounts, and what broken input does.
#include "crypto/crypto_error.h"
#include "crypto/olm_account.h"
#include "crypto/olm_session.h"
#include "crypto/pickle_key.h"
#include "crypto/signed_json.h"
#include "net/json.h"

#include <gtest/gtest.h>

#include <string>

namespace diz::native::crypto {
namespace {

const std::string kStoreKey = "c2NobMO8c3NlbCBmw7xyIGRlbiBUZXN0";

// Signatures are made over these exact bytes, so two sides that write the same object differently
// could not verify each other.
TEST(CanonicalJson, SortsKeysWritesCompactAndKeepsUnicode) {
  struct Case {
    const char* input;
    const char* canonical;
  };
  // Keys sort by their bytes and not alphabetically: "B" comes before "_", and "_" before "a".
  // Nested objects are sorted too, while arrays keep their order. Non-ASCII letters are written as
  // they are, and control characters stay escaped.
  const Case cases[] = {
      {R"({"b":1,"a":{"d":[3,{"z":true,"y":null}],"c":"x"}})", R"({"a":{"c":"x","d":[3,{"y":null,"z":true}]},"b":1})"},
      {R"({ "one" : 1 , "two" : "Zwei" })", R"({"one":1,"two":"Zwei"})"},
      {R"({"a":"日本語","ä":"ü"})", R"({"a":"日本語","ä":"ü"})"},
      {R"({"b":"\u0001\n","a":-9007199254740991})", R"({"a":-9007199254740991,"b":"\u0001\n"})"},
      {R"({"B":1,"a":2,"_":3})", R"({"B":1,"_":3,"a":2})"},
      {R"([])", R"([])"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(canonicalJson(Json::parse(c.input)), c.canonical) << c.input;
  }
  // A fraction is refused instead of being rounded, since canonical JSON allows integers only.
  EXPECT_THROW(canonicalJson(Json::parse(R"({"a":1.5})")), CryptoError);
}

// The signatures cannot cover themselves, and "unsigned" may be altered on the way, so both are
// dropped before signing and checking.
TEST(CanonicalJson, SigningFormLeavesOutSignaturesAndUnsigned) {
  const Json object = Json::parse(R"({"unsigned":{"age":1},"signatures":{"@a:x":{}},"b":2,"a":1})");
  EXPECT_EQ(signingForm(object), R"({"a":1,"b":2})");
}

TEST(SignedJson, AValidSignatureChecksOutAndEveryForgeryIsRefused) {
  const OlmAccount account = OlmAccount::create();
  const IdentityKeys keys = account.identityKeys();
  Json object = {{"user_id", "@anna:hs.test"}, {"key", "wert"}, {"unsigned", {{"note", "frei"}}}};
  signJson(account, "@anna:hs.test", "GERAET", object);
  EXPECT_TRUE(hasValidSignature(object, "@anna:hs.test", "ed25519:GERAET", keys.ed25519));

  // "unsigned" may change in transit without breaking the signature.
  Json relayed = object;
  relayed["unsigned"]["note"] = "anders";
  EXPECT_TRUE(hasValidSignature(relayed, "@anna:hs.test", "ed25519:GERAET", keys.ed25519));

  const OlmAccount other = OlmAccount::create();
  Json changedContent = object;
  changedContent["key"] = "falsch";
  // Signed with another account's key but under Anna's user and key id, so that nothing but the
  // signature itself gives it away.
  Json otherSigner = {{"user_id", "@anna:hs.test"}, {"key", "wert"}};
  signJson(other, "@anna:hs.test", "GERAET", otherSigner);
  Json garbled = object;
  garbled["signatures"]["@anna:hs.test"]["ed25519:GERAET"] = "AAAA";
  // Each row is checked against Anna's real key. The rows with another user or key id use the
  // properly signed object, so they fail because no signature is filed under that name.
  const struct {
    const char* name;
    Json object;
    const char* user;
    const char* keyId;
  } forgeries[] = {
      {"changed content", changedContent, "@anna:hs.test", "ed25519:GERAET"},
      {"signed by another key", otherSigner, "@anna:hs.test", "ed25519:GERAET"},
      {"garbled signature", garbled, "@anna:hs.test", "ed25519:GERAET"},
      {"signature of another user", object, "@bernd:hs.test", "ed25519:GERAET"},
      {"signature under another key id", object, "@anna:hs.test", "ed25519:ANDERES"},
      {"no signatures", Json{{"key", "wert"}}, "@anna:hs.test", "ed25519:GERAET"},
  };
  for (const auto& f : forgeries) {
    EXPECT_FALSE(hasValidSignature(f.object, f.user, f.keyId, keys.ed25519)) << f.name;
  }
  // A key that cannot be decoded gives false as well, not an exception.
  EXPECT_FALSE(verifyEd25519("kein Schlüssel", "text", "AAAA"));
}

// The same store key must give the same pickle key each time, or pickles could not be opened after
// a restart. An empty store key throws, so no pickle is written under a key that everyone could
// derive.
TEST(PickleKey, IsDerivedPerStoreKeyAndNeverTheKeyItself) {
  const std::string key = derivePickleKey(kStoreKey);
  EXPECT_EQ(key.size(), 32u);
  EXPECT_EQ(derivePickleKey(kStoreKey), key);
  EXPECT_NE(derivePickleKey(kStoreKey + "x"), key);
  EXPECT_EQ(key.find(kStoreKey), std::string::npos);
  EXPECT_THROW(derivePickleKey(""), CryptoError);
}

TEST(OlmAccountPickle, RoundTripsWithTheDerivedKeyAndAWrongKeyFailsCleanly) {
  const std::string key = derivePickleKey(kStoreKey);
  OlmAccount account = OlmAccount::create();
  // One-time keys are part of the account's state and have to come back with it, not just the two
  // identity keys.
  account.generateOneTimeKeys(3);
  const std::string pickled = account.pickle(key);
  EXPECT_EQ(pickled.find(account.identityKeys().ed25519), std::string::npos) << "the pickle is encrypted";

  const OlmAccount restored = OlmAccount::unpickle(key, pickled);
  EXPECT_EQ(restored.identityKeys().curve25519, account.identityKeys().curve25519);
  EXPECT_EQ(restored.identityKeys().ed25519, account.identityKeys().ed25519);
  EXPECT_EQ(restored.oneTimeKeys(), account.oneTimeKeys());

  // One wrong key has the usual derived length and one is short; both must fail in the same way.
  for (const std::string& wrong : {derivePickleKey("anderer Schlüssel"), std::string("kurz")}) {
    try {
      (void)OlmAccount::unpickle(wrong, pickled);
      ADD_FAILURE() << "a wrong key opened the pickle";
    } catch (const CryptoError& e) {
      // Looks for libolm's own error name, which tells a wrong key from a damaged pickle. The
      // damaged text below is checked for the exception type alone.
      EXPECT_NE(std::string(e.what()).find("BAD_ACCOUNT_KEY"), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW((void)OlmAccount::unpickle(key, "kaputt"), CryptoError);
}

// Two fresh accounts for one conversation, with Anna as the side that starts it.
struct Pair {
  OlmAccount anna = OlmAccount::create();
  OlmAccount bernd = OlmAccount::create();
  std::string berndOneTimeKey() {
    // Meant for one call per pair: with a single key in the list, begin() is the new one. After a
    // second call, it could return the earlier key.
    bernd.generateOneTimeKeys(1);
    const Json keys = bernd.oneTimeKeys();
    return keys["curve25519"].begin()->get<std::string>();
  }
};

TEST(OlmSessionTest, AConversationRunsBothWaysAndSurvivesAPickle) {
  Pair p;
  const std::string key = derivePickleKey(kStoreKey);
  OlmSession outbound = OlmSession::outbound(p.anna, p.bernd.identityKeys().curve25519, p.berndOneTimeKey());
  const OlmMessage first = outbound.encrypt("Hallo Bernd");
  // The starting side sends pre-key messages until it has decrypted an answer, because the other
  // side needs the key material in them to build its session.
  EXPECT_EQ(first.type, OlmSession::kPreKeyMessage);

  // Needs Bernd's one-time key still in his account, so removeOneTimeKeys() comes after it.
  // Creating the session does not decrypt the message; that is a step of its own below.
  OlmSession inbound = OlmSession::inbound(p.bernd, p.anna.identityKeys().curve25519, first.body);
  EXPECT_TRUE(inbound.matchesInbound(p.anna.identityKeys().curve25519, first.body));
  // A one-time key serves one session, so it is dropped once that session exists.
  p.bernd.removeOneTimeKeys(inbound);
  EXPECT_TRUE(p.bernd.oneTimeKeys()["curve25519"].empty()) << "the used one-time key is gone";
  EXPECT_EQ(inbound.decrypt(first), "Hallo Bernd");
  EXPECT_EQ(inbound.id(), outbound.id());

  // Carries on from the pickle with the ratchet where it stood: Anna's untouched session must be
  // able to read the reply.
  OlmSession restored = OlmSession::unpickle(key, inbound.pickle(key));
  const OlmMessage reply = restored.encrypt("Hallo Anna");
  // Having received from Anna, Bernd's side answers with a normal message.
  EXPECT_EQ(reply.type, OlmSession::kNormalMessage);
  EXPECT_EQ(outbound.decrypt(reply), "Hallo Anna");
  EXPECT_THROW((void)OlmSession::unpickle(derivePickleKey("falsch"), inbound.pickle(key)), CryptoError);
}

TEST(OlmSessionTest, BrokenMessagesFailAndLeaveTheSessionUsable) {
  Pair p;
  OlmSession outbound = OlmSession::outbound(p.anna, p.bernd.identityKeys().curve25519, p.berndOneTimeKey());
  const OlmMessage first = outbound.encrypt("eins");
  OlmSession inbound = OlmSession::inbound(p.bernd, p.anna.identityKeys().curve25519, first.body);
  ASSERT_EQ(inbound.decrypt(first), "eins");
  // Bernd must have decrypted a message before he writes, so this one is of the normal type, which
  // the damaged copies below also claim to be.
  const OlmMessage second = inbound.encrypt("zwei");

  std::string flipped = second.body;
  flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
  // Covers bad encoding, changed content, a cut-off text, an empty body and an unknown message
  // type. All but the first and the empty one are made from a message that would otherwise
  // decrypt.
  const OlmMessage broken[] = {
      {OlmSession::kNormalMessage, "nicht base64!"},
      {OlmSession::kNormalMessage, flipped},
      {OlmSession::kNormalMessage, second.body.substr(0, second.body.size() / 2)},
      {OlmSession::kNormalMessage, ""},
      {7, second.body},
  };
  for (const OlmMessage& m : broken) {
    EXPECT_THROW(outbound.decrypt(m), CryptoError) << m.body;
  }
  // Comes last on purpose: had any failed attempt moved the ratchet on, the untouched message
  // would no longer open.
  EXPECT_EQ(outbound.decrypt(second), "zwei") << "the failures did not advance the session";
}

}  // namespace
}  // namespace diz::native::crypto
