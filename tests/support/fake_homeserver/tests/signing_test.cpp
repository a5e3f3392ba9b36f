// Cross-signing as a real server keeps it: the first identity uploaded without interactive auth,
// a replacement only after the password (the 401 with flows, params and session, a wrong
// password refused in the same session), the signatures checked against the keys they name,
// signatures of devices and master keys listed in /keys/query, and the device lists telling
// other members of every change.
#include "homeserver_fixture.h"
#include "key_signature.h"

#include <openssl/evp.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace diz::testing {
namespace {

using homeserver::canonicalSigningForm;

// Encodes to base64 without the trailing '='. EVP_EncodeBlock writes 4 characters per started
// group of 3 bytes and then a NUL, hence the extra byte in the buffer. A 32-byte key needs 4 * (34
// / 3) + 1 = 45 bytes, yields 44 characters and ends as 43 once its one '=' is gone; a 64-byte
// signature goes from 88 to 86.
std::string signingTestBase64(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int written =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  // The returned length leaves out the NUL, so this cuts it off; otherwise the loop below would
  // see the NUL at the end and strip no padding.
  out.resize(static_cast<std::size_t>(written));
  while (!out.empty() && out.back() == '=') out.pop_back();
  return out;
}

// An ed25519 key as a client holds one, through OpenSSL.
class Ed25519TestKey {
 public:
  // Generates a new random key pair for each object, so two keys built this way differ, and the
  // tests use that for strangers and replaced identities. The deleter is a function pointer and
  // has to be passed even while the pointer is still null.
  Ed25519TestKey() : m_key(nullptr, &EVP_PKEY_free) {
    EVP_PKEY* key = nullptr;
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                    &EVP_PKEY_CTX_free);
    EVP_PKEY_keygen_init(ctx.get());
    EVP_PKEY_keygen(ctx.get(), &key);
    // Ownership passes from the raw pointer that keygen filled to m_key, which frees it.
    m_key.reset(key);
    // A raw ed25519 public key is 32 bytes. The length goes in as the buffer size and comes back
    // as the number of bytes written.
    std::string raw(32, '\0');
    std::size_t length = raw.size();
    EVP_PKEY_get_raw_public_key(m_key.get(), reinterpret_cast<unsigned char*>(raw.data()), &length);
    m_public = signingTestBase64(raw);
  }
  const std::string& publicKey() const { return m_public; }
  std::string sign(const std::string& message) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest argument is null because Ed25519 does its own hashing; OpenSSL accepts it only
    // through the one-shot EVP_DigestSign, not through separate update calls.
    EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, m_key.get());
    // Ed25519 signatures are 64 bytes long, so the buffer needs no size query first.
    std::string signature(64, '\0');
    std::size_t length = signature.size();
    EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                   reinterpret_cast<const unsigned char*>(message.data()), message.size());
    return signingTestBase64(signature);
  }
  // Adds the signature under signatures[userId][keyId], "ed25519:<public key>" by default.
  void signInto(Json& object, const std::string& userId, const std::string& keyId = {}) const {
    // Since C++17 the right side of an assignment is evaluated first, so the signature is computed
    // before its own entry is added to the object. One entry is written, and signatures by other
    // users or key ids stay. Fields must be complete before this call, as a later change to signed
    // content would no longer match.
    object["signatures"][userId][keyId.empty() ? "ed25519:" + m_public : keyId] = sign(canonicalSigningForm(object));
  }

 private:
  // A unique_ptr makes the key movable but not copyable, and the same holds for TestIdentity,
  // which contains three of them.
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_key;
  std::string m_public;
};

// The three cross-signing keys of one user, with the JSON a client would upload for them. Two
// identities with the same user id still have different keys, which is how the tests produce a
// replacement.
struct TestIdentity {
  explicit TestIdentity(std::string user) : userId(std::move(user)) {}
  std::string userId;
  Ed25519TestKey master, selfSigning, userSigning;

  // Builds an unsigned key object. The nested braces turn usage into a one-element array such as
  // ["master"] and keys into an object with one entry, whose id repeats the public key after
  // "ed25519:".
  static Json keyOf(const std::string& userId, const char* usage, const Ed25519TestKey& key) {
    return Json{{"user_id", userId}, {"usage", {usage}}, {"keys", {{"ed25519:" + key.publicKey(), key.publicKey()}}}};
  }
  // Left without signatures, so tests can compare it directly with what the server lists and
  // notice any signature added there.
  Json masterKey() const { return keyOf(userId, "master", master); }
  // The master key vouches for this one: its signature is filed under the same user id, with the
  // master's public key in the key id.
  Json selfSigningKey() const {
    Json key = keyOf(userId, "self_signing", selfSigning);
    master.signInto(key, userId);
    return key;
  }
  Json userSigningKey() const {
    Json key = keyOf(userId, "user_signing", userSigning);
    master.signInto(key, userId);
    return key;
  }
  // Builds the body anew on each call, yet with equal content: Ed25519 signing is deterministic,
  // so the same keys give the same signatures. Repeated uploads and comparisons with
  // selfSigningKey() or userSigningKey() depend on this.
  Json upload() const {
    return Json{{"master_key", masterKey()},
                {"self_signing_key", selfSigningKey()},
                {"user_signing_key", userSigningKey()}};
  }
};

class SigningTest : public HomeserverTest {
 protected:
  // Returns the answer unchecked, because callers expect 200, 400 or 401 depending on the case.
  static TestResponse uploadIdentity(Member& member, const Json& body) {
    return member->post("~/keys/device_signing/upload", body);
  }
  // The session has to be the one from the 401 that asked for the password; the caller puts the
  // result under "auth" in an otherwise unchanged upload body.
  static Json passwordAuth(const Member& member, const std::string& password, const std::string& session) {
    return Json{{"type", "m.login.password"},
                {"identifier", {{"type", "m.id.user"}, {"user", member.user.userId}}},
                {"password", password},
                {"session", session}};
  }
  // Queries as the given reader, since the answer depends on who asks. The empty array stands for
  // all devices of the user.
  static Json queried(Member& reader, const std::string& userId) {
    const TestResponse answer = reader->post("~/keys/query", {{"device_keys", {{userId, Json::array()}}}});
    EXPECT_EQ(answer.status, 200) << answer.body;
    return answer.json;
  }
  // The member's device keys, signed by its own ed25519 key.
  static Json deviceKeysOf(Member& member, const Ed25519TestKey& deviceKey) {
    const std::string& device = member.user.deviceId;
    // The curve25519 value is just the text "curve", and the upload is still expected to succeed;
    // the tests check signatures against the ed25519 entry alone.
    Json keys = {{"user_id", member.user.userId},
                 {"device_id", device},
                 {"algorithms", {"m.olm.v1.curve25519-aes-sha2", "m.megolm.v1.aes-sha2"}},
                 {"keys", {{"curve25519:" + device, "curve"}, {"ed25519:" + device, deviceKey.publicKey()}}}};
    // Device keys are named by device id, not by public key, so the default key id of signInto
    // would not fit here.
    deviceKey.signInto(keys, member.user.userId, "ed25519:" + device);
    const TestResponse uploaded = member->post("~/keys/upload", {{"device_keys", keys}});
    EXPECT_EQ(uploaded.status, 200) << uploaded.body;
    // The signed object goes back to the caller, which can derive other signed versions from it or
    // upload it again.
    return keys;
  }
};

TEST_F(SigningTest, TheFirstIdentityNeedsNoAuthAndAReplacementOnlyThePassword) {
  auto alice = signUp("alice");
  const TestIdentity first{alice.user.userId};
  const TestResponse accepted = uploadIdentity(alice, first.upload());
  ASSERT_EQ(accepted.status, 200) << accepted.body;
  EXPECT_EQ(accepted.json, Json::object());
  // The same keys again change nothing and ask nothing.
  EXPECT_EQ(uploadIdentity(alice, first.upload()).status, 200);

  // Same user id but newly generated keys, which makes this upload a replacement and not a
  // repetition.
  const TestIdentity second{alice.user.userId};
  const TestResponse asked = uploadIdentity(alice, second.upload());
  ASSERT_EQ(asked.status, 401) << asked.body;
  const std::string session = asked.json.value("session", "");
  ASSERT_FALSE(session.empty());
  // Compares the whole body, so an additional field such as an errcode would fail on this first
  // request. Json is an ordered type whose equality also depends on the order of the keys: flows,
  // params, session.
  EXPECT_EQ(asked.json,
            (Json{{"flows", {{{"stages", {"m.login.password"}}}}}, {"params", Json::object()}, {"session", session}}));

  Json wrong = second.upload();
  wrong["auth"] = passwordAuth(alice, "falsch", session);
  const TestResponse refused = uploadIdentity(alice, wrong);
  ASSERT_EQ(refused.status, 401) << refused.body;
  EXPECT_EQ(refused.json["errcode"], "M_FORBIDDEN");
  // The session outlives the wrong password, and the correct one is sent with it further down.
  EXPECT_EQ(refused.json["session"], session);
  EXPECT_EQ(refused.json["flows"], asked.json["flows"]);
  EXPECT_EQ(queried(alice, alice.user.userId)["master_keys"][alice.user.userId], first.masterKey())
      << "a refused upload keeps the old identity";

  Json right = second.upload();
  // Must match the password signUp gave the account; the session is the one already used for the
  // failed attempt.
  right["auth"] = passwordAuth(alice, "pw-alice", session);
  const TestResponse replaced = uploadIdentity(alice, right);
  ASSERT_EQ(replaced.status, 200) << replaced.body;
  const Json answer = queried(alice, alice.user.userId);
  EXPECT_EQ(answer["master_keys"][alice.user.userId], second.masterKey());
  // Equality includes the master's signature, so the server must hand the key back to its owner as
  // uploaded.
  EXPECT_EQ(answer["self_signing_keys"][alice.user.userId], second.selfSigningKey());
  EXPECT_EQ(answer["user_signing_keys"][alice.user.userId], second.userSigningKey());
}

TEST_F(SigningTest, MalformedOrWronglySignedKeysAreRefused) {
  auto alice = signUp("alice");
  const TestIdentity identity{alice.user.userId};
  const Ed25519TestKey stranger;
  // One way to spoil a valid upload, with the errcode expected for it; what names the case in
  // failure messages.
  struct Case {
    const char* what;
    std::function<void(Json&)> change;
    const char* errcode;
  };
  // Some lambdas hold references to identity and stranger, which are declared above and outlive
  // the loop.
  const std::vector<Case> cases = {
      {"another user's master key", [](Json& b) { b["master_key"]["user_id"] = "@bob:fake.test"; }, "M_INVALID_PARAM"},
      {"a master key without its usage", [](Json& b) { b["master_key"]["usage"] = {"self_signing"}; },
       "M_INVALID_PARAM"},
      {"a key id that names another key",
       [&](Json& b) {
         // The id carries the stranger's public key while the value is the real master key, so the
         // two disagree.
         b["master_key"]["keys"] = {{"ed25519:" + stranger.publicKey(), identity.master.publicKey()}};
       },
       "M_INVALID_PARAM"},
      {"a self-signing key signed by another key",
       [&](Json& b) {
         // Rebuilt from scratch to drop the master's signature. The stranger's signature is
         // correct for its own key, but that key is not the master key.
         b["self_signing_key"] = TestIdentity::keyOf(identity.userId, "self_signing", identity.selfSigning);
         stranger.signInto(b["self_signing_key"], identity.userId);
       },
       "M_INVALID_SIGNATURE"},
      {"a user-signing key without signature", [&](Json& b) { b["user_signing_key"].erase("signatures"); },
       "M_INVALID_SIGNATURE"},
      {"a self-signing key without a master key", [](Json& b) { b.erase("master_key"); }, "M_INVALID_PARAM"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh valid body, so exactly one change accounts for the refusal.
    Json body = identity.upload();
    c.change(body);
    const TestResponse answer = uploadIdentity(alice, body);
    EXPECT_EQ(answer.status, 400) << c.what << ": " << answer.body;
    EXPECT_EQ(answer.json["errcode"], c.errcode) << c.what;
    // Also keeps the cases independent: had one stored an identity, the next upload would be a
    // replacement and get a 401 instead of the expected 400.
    EXPECT_EQ(queried(alice, alice.user.userId)["master_keys"], Json::object()) << c.what << ": nothing kept";
  }
}

TEST_F(SigningTest, SignaturesAreCheckedListedAndToldToMembers) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  const std::string roomId = createRoom(*alice, {{"invite", {bob.user.userId}}});
  ASSERT_EQ(bob->post(room(roomId) + "/join", Json::object()).status, 200);
  const Ed25519TestKey aliceDevice;
  const Json aliceKeys = deviceKeysOf(alice, aliceDevice);
  const TestIdentity aliceIdentity{alice.user.userId};
  const TestIdentity bobIdentity{bob.user.userId};
  // Taken after Alice's device keys were uploaded, so that upload cannot be what puts her in the
  // changed list below; her identity is.
  const std::string bobSince = sync(*bob)["next_batch"];
  ASSERT_EQ(uploadIdentity(alice, aliceIdentity.upload()).status, 200);
  ASSERT_EQ(uploadIdentity(bob, bobIdentity.upload()).status, 200);
  const Json afterIdentity = sync(*bob, bobSince);
  // Searches the list instead of comparing it, because Bob's own upload falls in the same interval
  // and may add him too.
  EXPECT_NE(std::find(afterIdentity["device_lists"]["changed"].begin(), afterIdentity["device_lists"]["changed"].end(),
                      alice.user.userId),
            afterIdentity["device_lists"]["changed"].end())
      << afterIdentity["device_lists"].dump();

  // Alice signs her device with her self-signing key; a signature by another key fails alone.
  Json bySelfSigning = aliceKeys;
  // The upload then carries the new signature alone, and the later check for the device's own
  // signature shows that the server merges the two.
  bySelfSigning.erase("signatures");
  aliceIdentity.selfSigning.signInto(bySelfSigning, alice.user.userId);
  Json byStranger = TestIdentity::keyOf(alice.user.userId, "master", aliceIdentity.master);
  // A throwaway key signs under its own public key as id, so the signature names a key that is not
  // part of Alice's identity.
  Ed25519TestKey().signInto(byStranger, alice.user.userId);
  Json unknown = aliceKeys;
  // Three entries with three outcomes: the device is accepted, the master key fails on its
  // signature, and the last fails because no key has that id. The status is still 200, as failures
  // are reported per user and key.
  const TestResponse uploaded =
      alice->post("~/keys/signatures/upload", {{alice.user.userId,
                                                {{alice.user.deviceId, bySelfSigning},
                                                 {aliceIdentity.master.publicKey(), byStranger},
                                                 {"NOSUCHKEY", unknown}}}});
  ASSERT_EQ(uploaded.status, 200) << uploaded.body;
  const Json failures = uploaded.json["failures"][alice.user.userId];
  EXPECT_FALSE(failures.contains(alice.user.deviceId)) << uploaded.body;
  EXPECT_EQ(failures[aliceIdentity.master.publicKey()]["errcode"], "M_INVALID_SIGNATURE") << uploaded.body;
  EXPECT_EQ(failures["NOSUCHKEY"]["errcode"], "M_NOT_FOUND") << uploaded.body;

  // Bob signs Alice's master key with his user-signing key; only Bob sees that signature.
  Json aliceMaster = aliceIdentity.masterKey();
  // Filed under Bob's user id inside Alice's key object, since the signer and the owner of the key
  // differ here.
  bobIdentity.userSigning.signInto(aliceMaster, bob.user.userId);
  const TestResponse crossed =
      bob->post("~/keys/signatures/upload", {{alice.user.userId, {{aliceIdentity.master.publicKey(), aliceMaster}}}});
  ASSERT_EQ(crossed.status, 200) << crossed.body;
  EXPECT_EQ(crossed.json["failures"], Json::object()) << crossed.body;

  const std::string selfSigningId = "ed25519:" + aliceIdentity.selfSigning.publicKey();
  const std::string userSigningId = "ed25519:" + bobIdentity.userSigning.publicKey();
  const Json forBob = queried(bob, alice.user.userId);
  const Json device = forBob["device_keys"][alice.user.userId][alice.user.deviceId];
  // Checks the signature itself against the public key, where contains() would merely show that an
  // entry exists.
  EXPECT_TRUE(
      homeserver::hasKeySignature(device, alice.user.userId, selfSigningId, aliceIdentity.selfSigning.publicKey()))
      << device.dump();
  EXPECT_TRUE(homeserver::hasKeySignature(device, alice.user.userId, "ed25519:" + alice.user.deviceId,
                                          aliceDevice.publicKey()));
  EXPECT_TRUE(forBob["master_keys"][alice.user.userId]["signatures"][bob.user.userId].contains(userSigningId));
  EXPECT_FALSE(forBob["user_signing_keys"].contains(alice.user.userId)) << "only the owner sees it";
  EXPECT_TRUE(queried(bob, bob.user.userId)["user_signing_keys"].contains(bob.user.userId));
  // Alice's view has no signatures field at all: Bob's signature is hidden from her, and the
  // stranger's was refused earlier.
  const Json forAlice = queried(alice, alice.user.userId);
  EXPECT_FALSE(forAlice["master_keys"][alice.user.userId].contains("signatures")) << forAlice.dump();

  // A device's own upload of its keys again keeps the signature made of them.
  ASSERT_EQ(alice->post("~/keys/upload", {{"device_keys", aliceKeys}}).status, 200);
  // aliceKeys holds just the device's own signature, so storing it as sent would lose the
  // self-signing one.
  EXPECT_TRUE(
      queried(bob,
              alice.user.userId)["device_keys"][alice.user.userId][alice.user.deviceId]["signatures"][alice.user.userId]
          .contains(selfSigningId));
}

}  // namespace
}  // namespace diz::testing
