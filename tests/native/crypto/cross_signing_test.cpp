// Cross-signing in one process: the signature checks, what a key query answer says of a device's
// trust, and the identity engine over a scripted server that answers as a home server's
// cross-signing endpoints do, on a real SQLCipher store.
#include "mirror_fixtures.h"

#include "crypto/account_data_access.h"
#include "crypto/base64.h"
#include "crypto/cross_signing.h"
#include "crypto/cross_signing_keys.h"
#include "crypto/cross_signing_store.h"
#include "crypto/crypto_error.h"
#include "crypto/device_keys.h"
#include "crypto/olm_account.h"
#include "crypto/recovery_key.h"
#include "crypto/secret_storage.h"
#include "crypto/secure_random.h"
#include "crypto/signed_json.h"
#include "crypto/signing_key.h"
#include "crypto/signing_server.h"
#include "store/database.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace diz::native::testing {
namespace {

using crypto::CrossSigning;
using crypto::SigningKey;

const std::string kCarla = "@carla:hs.test";
const std::string kDirk = "@dirk:hs.test";

// One user's published identity with its private keys, and devices signed as asked.
struct Identity {
  explicit Identity(std::string user) : userId(std::move(user)) {}
  std::string userId;
  SigningKey master = SigningKey::generate();
  SigningKey selfSigning = SigningKey::generate();
  SigningKey userSigning = SigningKey::generate();

  // The root of the chain, returned without a signature. The other two keys are signed by the
  // master key.
  Json masterKey() const { return crypto::crossSigningKey(userId, crypto::kMasterUsage, master.publicKey()); }
  // Takes the key by value, so the signature goes into a copy and the caller's object stays as it
  // was. The signature is filed under this identity's user id whoever the signer is, which lets a
  // test place a stranger's signature there.
  Json signedBy(const SigningKey& signer, Json key) const {
    crypto::signWith(signer, userId, key);
    return key;
  }
  Json selfSigningKey() const {
    return signedBy(master, crypto::crossSigningKey(userId, crypto::kSelfSigningUsage, selfSigning.publicKey()));
  }
  Json userSigningKey() const {
    return signedBy(master, crypto::crossSigningKey(userId, crypto::kUserSigningUsage, userSigning.publicKey()));
  }
};

struct Device {
  // Lets SigningDevice hold a Device as a member and fill in the id later. The account with its
  // key pair is created either way.
  Device() = default;
  explicit Device(std::string id) : deviceId(std::move(id)) {}
  std::string deviceId;
  crypto::OlmAccount account = crypto::OlmAccount::create();
  // Uses the id held at the time of the call, so deviceId must be set before. The result carries
  // no signature by a self-signing key; answerFor adds that one.
  Json keys(const std::string& userId) const { return crypto::ownDeviceKeys(account, userId, deviceId); }
  std::string ed25519() const { return account.identityKeys().ed25519; }
};

// A /keys/query answer listing one user with one device signed by the identity's self-signing key.
Json answerFor(const Identity& who, const Device& device, bool withUserSigning) {
  // Closes the chain the trust check walks: the master key signs the self-signing key, which signs
  // the device.
  Json deviceKeys = who.signedBy(who.selfSigning, device.keys(who.userId));
  Json answer = {{"failures", Json::object()},
                 {"device_keys", {{who.userId, {{device.deviceId, deviceKeys}}}}},
                 {"master_keys", {{who.userId, who.masterKey()}}},
                 {"self_signing_keys", {{who.userId, who.selfSigningKey()}}},
                 {"user_signing_keys", Json::object()}};
  // Without the flag the section stays an empty object, which is what one user gets to see when
  // asking about another.
  if (withUserSigning) answer["user_signing_keys"][who.userId] = who.userSigningKey();
  return answer;
}

TEST(CrossSigningSignatures, OnlyAnIntactObjectWithTheNamedKeysSignatureChecksOut) {
  const Identity carla{kCarla};
  const SigningKey other = SigningKey::generate();
  // Signed once by the master key. The cases each change a copy of it, so no change leaks into the
  // next case.
  const Json signedKey = carla.selfSigningKey();
  struct Case {
    const char* name;
    std::function<Json()> object;
    std::string signer;
    std::string publicKey;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"valid",
       [&] {
         Json j = signedKey;
         return j;
       },
       kCarla, carla.master.publicKey(), true},
      {"unsigned part changed",
       [&] {
         Json j = signedKey;
         // Still valid, because Matrix JSON signing leaves the unsigned part out of the signed
         // bytes. The usage changed further down is inside them, so that case fails.
         j["unsigned"] = {{"x", 1}};
         return j;
       },
       kCarla, carla.master.publicKey(), true},
      {"wrong key",
       [&] {
         Json j = signedKey;
         return j;
       },
       kCarla, other.publicKey(), false},
      {"tampered field",
       [&] {
         Json j = signedKey;
         j["usage"] = Json::array({"master"});
         return j;
       },
       kCarla, carla.master.publicKey(), false},
      {"tampered key",
       [&] {
         Json j = signedKey;
         // The swapped-in key is well formed, with id and value agreeing, so only the signature
         // gives the change away.
         j["keys"] = {{"ed25519:" + other.publicKey(), other.publicKey()}};
         return j;
       },
       kCarla, carla.master.publicKey(), false},
      {"missing signature",
       [&] {
         Json j = signedKey;
         j.erase("signatures");
         return j;
       },
       kCarla, carla.master.publicKey(), false},
      {"signature of another user",
       [&] {
         Json j = signedKey;
         // The object is intact and the public key is right, but its signatures are filed under
         // Carla, so none is found for Dirk.
         return j;
       },
       kDirk, carla.master.publicKey(), false},
      {"signature under another key id",
       [&] {
         Json j = signedKey;
         // Moves the genuine master signature under the id of the other key. A lookup by that id
         // now finds a signature, and only verifying it against the other key shows that it does
         // not belong there.
         j["signatures"][kCarla]["ed25519:" + other.publicKey()] =
             j["signatures"][kCarla]["ed25519:" + carla.master.publicKey()];
         j["signatures"][kCarla].erase("ed25519:" + carla.master.publicKey());
         return j;
       },
       kCarla, other.publicKey(), false},
      {"empty key",
       [&] {
         Json j = signedKey;
         // An empty public key has to give a plain false; an exception would fail the test.
         return j;
       },
       kCarla, "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(crypto::isSignedBy(c.object(), c.signer, c.publicKey), c.valid) << c.name;
  }
}

TEST(CrossSigningSignatures, AKeyMustNameItsUserItsUsageAndExactlyOneKey) {
  const SigningKey key = SigningKey::generate();
  // No signature is added, so the accepted case shows that checkCrossSigningKey judges the form
  // alone. Signatures are the business of isSignedBy.
  const Json good = crypto::crossSigningKey(kCarla, crypto::kSelfSigningUsage, key.publicKey());
  struct Case {
    const char* name;
    std::function<void(Json&)> change;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"as made", [](Json&) {}, true},
      {"another user", [](Json& j) { j["user_id"] = kDirk; }, false},
      {"another usage", [](Json& j) { j["usage"] = Json::array({"master"}); }, false},
      {"usage not a list", [](Json& j) { j["usage"] = "self_signing"; }, false},
      {"two keys", [&](Json& j) { j["keys"]["ed25519:zwei"] = "zwei"; }, false},
      {"id and key differ",
       [&](Json& j) {
         // The key is genuine and the only one listed, yet refused, since the part after
         // "ed25519:" has to be the public key itself.
         j["keys"] = {{"ed25519:anders", key.publicKey()}};
       },
       false},
      {"no keys", [](Json& j) { j.erase("keys"); }, false},
  };
  for (const Case& c : cases) {
    Json j = good;
    c.change(j);
    const crypto::CrossSigningKeyCheck check = crypto::checkCrossSigningKey(&j, kCarla, crypto::kSelfSigningUsage);
    // The refusal text is printed with a mismatch, so a case that fails for an unexpected reason
    // can be told apart.
    EXPECT_EQ(check.publicKey.has_value(), c.accepted) << c.name << ": " << check.refusal;
    if (c.accepted) {
      EXPECT_EQ(*check.publicKey, key.publicKey());
    }
  }
  // A null pointer stands for a key that is not listed and gives a refusal, so callers can pass on
  // the result of a lookup.
  EXPECT_FALSE(crypto::checkCrossSigningKey(nullptr, kCarla, crypto::kMasterUsage).publicKey);
}

TEST(CrossSigningSignatures, ASeedGivesTheSameKeyAndAWrongLengthIsRefused) {
  const SigningKey key = SigningKey::generate();
  const SigningKey again = SigningKey::fromSeed(key.seed());
  EXPECT_EQ(again.publicKey(), key.publicKey());
  EXPECT_EQ(again.seed().size(), 32u);
  // Signs with the rebuilt key and verifies with the first one's public key, which shows that the
  // seed restores the private half too.
  EXPECT_TRUE(crypto::verifyEd25519(key.publicKey(), "Nachricht", again.sign("Nachricht")));
  // Four bytes instead of 32 are refused with an exception, not padded or cut.
  EXPECT_THROW(SigningKey::fromSeed("kurz"), crypto::CryptoError);
  EXPECT_EQ(crypto::secretNameOf(crypto::kUserSigningUsage), "m.cross_signing.user_signing");
  EXPECT_EQ(crypto::usageOfSecret("m.cross_signing.master"), std::optional<std::string>("master"));
  // The backup secret is no cross-signing key, so it maps to no usage. The engine's refusal of the
  // same name in adoptSecret is tested further down.
  EXPECT_FALSE(crypto::usageOfSecret("m.megolm_backup.v1"));
}

struct TrustCase {
  const char* name;
  // Gets fresh copies of both the server's answer and what the judging device already knows, and
  // may alter either.
  std::function<void(Json& answer, crypto::TrustAnchors& anchors)> change;
  bool trusted;
  // Compared only where trusted is true, since a refused device has no trust object to ask.
  bool verified;
};

TEST(DeviceTrust, TheChainFromDeviceToAnAcceptedMasterKeyDecides) {
  const Identity carla{kCarla};  // the own user
  const Identity dirk{kDirk};
  const Device carlaDevice{"CARLA2"};
  const Device dirkDevice{"DIRK1"};
  const SigningKey stranger = SigningKey::generate();
  // What Carla's device knows by itself and does not take from the answer. Every case below starts
  // from a copy of it.
  const crypto::TrustAnchors ownAnchors{kCarla, carla.master.publicKey(), carla.userSigning.publicKey(), ""};

  // Carla judging her own other device.
  const std::vector<TrustCase> own = {
      {"own device signed by the own identity", [](Json&, crypto::TrustAnchors&) {}, true, true},
      {"device keys tampered",
       [&](Json& a, crypto::TrustAnchors&) { a["device_keys"][kCarla]["CARLA2"]["algorithms"] = Json::array(); }, false,
       false},
      {"device not cross-signed",
       [&](Json& a, crypto::TrustAnchors&) { a["device_keys"][kCarla]["CARLA2"] = carlaDevice.keys(kCarla); }, false,
       false},
      {"self-signing key signed by another key",
       [&](Json& a, crypto::TrustAnchors&) {
         // The self-signing key is Carla's real one, and the signature is filed under her name,
         // but a stranger made it. The link from master to self-signing key is broken, so the
         // device signature below it counts for nothing.
         a["self_signing_keys"][kCarla] = carla.signedBy(
             stranger, crypto::crossSigningKey(kCarla, crypto::kSelfSigningUsage, carla.selfSigning.publicKey()));
       },
       false, false},
      {"no master key listed", [](Json& a, crypto::TrustAnchors&) { a["master_keys"].erase(kCarla); }, false, false},
      {"the server lists another own master key",
       [&](Json&, crypto::TrustAnchors& t) { t.ownMaster = stranger.publicKey(); }, false, false},
      {"unknown device", [](Json& a, crypto::TrustAnchors&) { a["device_keys"][kCarla].erase("CARLA2"); }, false,
       false},
      {"no own identity here: the listed one on first sight",
       [](Json&, crypto::TrustAnchors& t) { t.ownMaster.clear(); }, true, false},
  };
  for (const TrustCase& c : own) {
    Json answer = answerFor(carla, carlaDevice, true);
    // The own cases show two grades: with the own master key known the device is trusted and
    // verified. With ownMaster cleared the listed identity is still accepted, but not verified.
    crypto::TrustAnchors anchors = ownAnchors;
    c.change(answer, anchors);
    const crypto::DeviceTrustCheck check = crypto::checkDeviceTrust(answer, kCarla, "CARLA2", anchors);
    // An ASSERT, because the lines below dereference check.trust and must not run when it is
    // empty.
    ASSERT_EQ(check.trust.has_value(), c.trusted) << c.name << ": " << check.refusal;
    if (c.trusted) {
      EXPECT_EQ(check.trust->verified, c.verified) << c.name;
      EXPECT_EQ(check.trust->ed25519, carlaDevice.ed25519()) << c.name;
    }
    if (!c.trusted) {
      EXPECT_FALSE(check.refusal.empty()) << c.name;
    }
  }

  // Carla judging Dirk's device.
  const std::vector<TrustCase> other = {
      {"first sight", [](Json&, crypto::TrustAnchors&) {}, true, false},
      {"the master key seen before", [&](Json&, crypto::TrustAnchors& t) { t.pinnedMaster = dirk.master.publicKey(); },
       true, false},
      {"a master key other than the one seen before",
       [&](Json&, crypto::TrustAnchors& t) { t.pinnedMaster = stranger.publicKey(); }, false, false},
      {"signed by the own user-signing key, also after a change",
       [&](Json& a, crypto::TrustAnchors& t) {
         // Carla's user-signing key vouches for Dirk's master key. That outweighs the pin:
         // pinnedMaster names a different key, yet the device comes out trusted and verified.
         crypto::signWith(carla.userSigning, kCarla, a["master_keys"][kDirk]);
         t.pinnedMaster = stranger.publicKey();
       },
       true, true},
      {"signed by a user-signing key that is not the own",
       [&](Json& a, crypto::TrustAnchors& t) {
         // The signature is filed under Carla but made by a stranger's key, so it does not count.
         // What remains is a master key that differs from the pinned one, and that is refused.
         crypto::signWith(stranger, kCarla, a["master_keys"][kDirk]);
         t.pinnedMaster = stranger.publicKey();
       },
       false, false},
      {"keys listed under another user",
       [&](Json& a, crypto::TrustAnchors&) { a["master_keys"][kDirk]["user_id"] = kCarla; }, false, false},
  };
  for (const TrustCase& c : other) {
    Json answer = answerFor(dirk, dirkDevice, false);
    crypto::TrustAnchors anchors = ownAnchors;
    c.change(answer, anchors);
    const crypto::DeviceTrustCheck check = crypto::checkDeviceTrust(answer, kDirk, "DIRK1", anchors);
    ASSERT_EQ(check.trust.has_value(), c.trusted) << c.name << ": " << check.refusal;
    if (c.trusted) {
      EXPECT_EQ(check.trust->verified, c.verified) << c.name;
      // The check reports the master key it accepted, taken from the answer even where the pin
      // names another.
      EXPECT_EQ(check.trust->master, dirk.master.publicKey()) << c.name;
    }
  }
}

// The cross-signing endpoints as a home server answers them, for one account, with its
// interactive auth by password (or by login token where offered) once an identity exists.
class ScriptedSigningServer : public crypto::SigningServer {
 public:
  ScriptedSigningServer(std::string userId, std::string deviceId, Json deviceKeys)
      : m_userId(std::move(userId)), m_deviceId(std::move(deviceId)), m_deviceKeys(std::move(deviceKeys)) {}

  std::string password = "richtig";
  bool offersToken = false;
  // Holds each auth object received, refused ones too, in the order of arrival, so a test can see
  // which types the engine tried.
  std::vector<Json> authsSeen;
  // Null means that no identity has been published. The master key alone decides whether an upload
  // needs interactive auth.
  Json master, selfSigning, userSigning;
  std::vector<Json> signatureUploads;

  // Ignores the request and answers for the one account. Signatures uploaded so far are merged
  // into a copy of the device keys on every call, which is how the engine can learn that its
  // device is already signed.
  Json query(const Json&) override {
    Json device = m_deviceKeys;
    for (const Json& upload : signatureUploads) {
      // Each stored upload has to name this user and device with signatures inside, because
      // reading a const object does not create missing entries.
      for (const auto& [keyId, sig] : upload[m_userId][m_deviceId]["signatures"][m_userId].items()) {
        device["signatures"][m_userId][keyId] = sig;
      }
    }
    Json answer = {{"device_keys", {{m_userId, {{m_deviceId, device}}}}}};
    answer["master_keys"] = master.is_null() ? Json::object() : Json{{m_userId, master}};
    answer["self_signing_keys"] = selfSigning.is_null() ? Json::object() : Json{{m_userId, selfSigning}};
    answer["user_signing_keys"] = userSigning.is_null() ? Json::object() : Json{{m_userId, userSigning}};
    return answer;
  }

  void uploadSigningKeys(const Json& body, const std::vector<std::string>& secrets) override {
    // A first identity is taken without auth. Replacing one goes through the block below, where
    // every refusal throws before anything is stored.
    if (!master.is_null()) {
      Json flows = Json::array({Json{{"stages", {"m.login.password"}}}});
      if (offersToken) flows.push_back(Json{{"stages", {"m.login.token"}}});
      Json asked = {{"flows", flows}, {"params", Json::object()}, {"session", "S1"}};
      const Json* auth = body.contains("auth") ? &body["auth"] : nullptr;
      // Recorded before it is judged, so refused attempts show up in authsSeen as well.
      if (auth) authsSeen.push_back(*auth);
      if (!auth) throw crypto::InteractiveAuthRequired("401", asked);
      // Type, password and session must all match. A token login is therefore refused even when
      // offersToken lists it, which drives the engine on to the password.
      const bool byPassword = auth->value("type", "") == "m.login.password" &&
                              auth->value("password", "") == password && auth->value("session", "") == "S1";
      if (!byPassword) {
        // Only a refused attempt carries an error code; the first request for auth has none. The
        // tests tell the two apart by the engine's message.
        asked["errcode"] = "M_FORBIDDEN";
        asked["error"] = "Invalid password";
        throw crypto::InteractiveAuthRequired("401", asked);
      }
      // Reached only with the right password, which the caller must also pass on as a secret.
      EXPECT_EQ(secrets, std::vector<std::string>{password}) << "the password is masked in every text";
    }
    // All three keys are replaced together and only after the auth check, so a refused upload
    // leaves the old identity complete.
    master = body["master_key"];
    selfSigning = body["self_signing_key"];
    userSigning = body["user_signing_key"];
  }

  Json uploadSignatures(const Json& body) override {
    // Kept whole and not merged, so the tests can count uploads as well as look into them.
    signatureUploads.push_back(body);
    return Json{{"failures", Json::object()}};
  }

 private:
  std::string m_userId;
  std::string m_deviceId;
  Json m_deviceKeys;
};

class CrossSigningEngine : public ::testing::Test {
 protected:
  CrossSigningEngine()
      : m_db(store::Database::open(m_dir.sub("carla"), kStoreKey)),
        m_server(kCarla, "CARLA1", m_device.keys(kCarla)),
        m_signing(*m_db, m_server, crypto::DeviceIdentity{kCarla, "CARLA1", "", m_device.ed25519()}) {}

  // Reads through a new store object on the same database, so it shows what was really saved and
  // not what the engine holds in memory.
  std::string storedKey(const char* usage) { return crypto::CrossSigningStore(*m_db).publicKey(usage); }

  // The order of these members matters. The database needs the directory, the server needs the
  // device's keys, and the engine needs all of them. Destruction runs in reverse, so the engine
  // goes before the server and database it was built on.
  TempDir m_dir;
  Device m_device{"CARLA1"};
  std::shared_ptr<store::Database> m_db;
  ScriptedSigningServer m_server;
  CrossSigning m_signing;
};

TEST_F(CrossSigningEngine, ANewIdentityIsUploadedKeptAndSignsTheOwnDeviceOnce) {
  EXPECT_EQ(m_signing.createIdentity(), "Signaturidentität angelegt, Gerät signiert");

  const std::string master = storedKey(crypto::kMasterUsage);
  ASSERT_FALSE(master.empty());
  EXPECT_EQ(m_server.master["keys"]["ed25519:" + master], master);
  EXPECT_TRUE(crypto::isSignedBy(m_server.selfSigning, kCarla, master));
  EXPECT_TRUE(crypto::isSignedBy(m_server.userSigning, kCarla, master));
  EXPECT_EQ(m_server.selfSigning["keys"]["ed25519:" + storedKey(crypto::kSelfSigningUsage)],
            storedKey(crypto::kSelfSigningUsage));
  ASSERT_EQ(m_server.signatureUploads.size(), 1u);
  EXPECT_TRUE(
      crypto::isSignedBy(m_server.signatureUploads[0][kCarla]["CARLA1"], kCarla, storedKey(crypto::kSelfSigningUsage)));
  // The store returns a whole SigningKey here, so the private half was kept and not just the
  // public key compared above.
  EXPECT_EQ(crypto::CrossSigningStore(*m_db).key(crypto::kMasterUsage)->publicKey(), master);

  // Again: the identity is there, the device already signed.
  EXPECT_EQ(m_signing.createIdentity(), "Signaturidentität vorhanden");
  // The server's answer now includes the signature uploaded before, so signing again must not send
  // another: the count stays at one.
  m_signing.signOwnDevice();
  EXPECT_EQ(m_server.signatureUploads.size(), 1u);
  EXPECT_EQ(storedKey(crypto::kMasterUsage), master);
}

TEST_F(CrossSigningEngine, ARefusedInteractiveAuthKeepsTheOldIdentityWhole) {
  ASSERT_EQ(m_signing.createIdentity(), "Signaturidentität angelegt, Gerät signiert");
  const Json oldMaster = m_server.master;
  // The order is master, self-signing, user-signing. The end of the test relies on it when it
  // takes after[0] for the master key.
  const auto held = [&] {
    return std::vector<std::string>{storedKey(crypto::kMasterUsage), storedKey(crypto::kSelfSigningUsage),
                                    storedKey(crypto::kUserSigningUsage)};
  };
  const std::vector<std::string> before = held();
  struct Case {
    const char* name;
    bool offersToken;
    std::string secret;
    std::string text;
    // With no secret the list is empty, since there is nothing to send. With the token offered,
    // the same wrong secret is tried as a token first and then as a password.
    std::vector<std::string> tried;  // the auth types sent, in order
  };
  const std::vector<Case> cases = {
      {"no secret",
       false,
       "",
       "Signaturidentität nicht hochgeladen: der Server verlangt eine Bestätigung (m.login.password)",
       {}},
      {"wrong password",
       false,
       "falsch",
       "Signaturidentität nicht hochgeladen: Bestätigung abgelehnt (M_FORBIDDEN)",
       {"m.login.password"}},
      {"wrong secret, token offered too",
       true,
       "falsch",
       "Signaturidentität nicht hochgeladen: Bestätigung abgelehnt (M_FORBIDDEN)",
       {"m.login.token", "m.login.password"}},
  };
  for (const Case& c : cases) {
    m_server.offersToken = c.offersToken;
    // Cleared for each case, so that tried holds only this case's attempts.
    m_server.authsSeen.clear();
    try {
      (void)m_signing.renewIdentity(c.secret);
      ADD_FAILURE() << c.name << ": no failure";
    } catch (const crypto::CryptoError& e) {
      EXPECT_EQ(std::string(e.what()), c.text) << c.name;
    }
    std::vector<std::string> tried;
    for (const Json& auth : m_server.authsSeen) {
      tried.push_back(auth["type"].get<std::string>());
      // Every attempt has to carry the session the server named in its refusal.
      EXPECT_EQ(auth["session"], "S1") << c.name;
    }
    EXPECT_EQ(tried, c.tried) << c.name;
    EXPECT_EQ(m_server.master, oldMaster) << c.name;
    // New keys may be saved only once the server has taken them. Otherwise the device would sign
    // with keys nobody else can find.
    EXPECT_EQ(held(), before) << c.name << ": the device keeps the identity the server has";
  }

  // The right password renews all three keys, here and on the server.
  m_server.offersToken = false;
  EXPECT_EQ(m_signing.renewIdentity("richtig"), "Signaturidentität erneuert, Gerät signiert");
  const std::vector<std::string> after = held();
  // Checks each of the three keys, because keeping any old one would leave a mixed identity.
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_NE(after[i], before[i]);
  EXPECT_EQ(m_server.master["keys"]["ed25519:" + after[0]], after[0]);
  EXPECT_EQ(m_server.authsSeen.back()["identifier"], (Json{{"type", "m.id.user"}, {"user", kCarla}}));
}

TEST_F(CrossSigningEngine, SigningNeedsTheSelfSigningKeyTheServerLists) {
  EXPECT_FALSE(crypto::CrossSigningStore(*m_db).key(crypto::kSelfSigningUsage).has_value());
  // Caught by hand and not with EXPECT_THROW, so that the message can be compared too.
  try {
    m_signing.signOwnDevice();
    ADD_FAILURE() << "signed without a key";
  } catch (const crypto::CryptoError& e) {
    EXPECT_STREQ(e.what(), "Dieses Gerät hält keinen Selbstsignaturschlüssel");
  }
  ASSERT_EQ(m_signing.createIdentity(), "Signaturidentität angelegt, Gerät signiert");
  // Replaces the stored key with a valid one that the server does not list. Having some
  // self-signing key is not enough; it has to be the published one.
  crypto::CrossSigningStore(*m_db).keepKey(crypto::kSelfSigningUsage, SigningKey::generate());
  EXPECT_THROW(m_signing.signOwnDevice(), crypto::CryptoError);
  // The single upload comes from createIdentity, so the refused call sent nothing.
  EXPECT_EQ(m_server.signatureUploads.size(), 1u);
}

TEST_F(CrossSigningEngine, ASecretIsAdoptedOnlyWhenItFitsThePublishedKey) {
  // An identity made elsewhere: the server lists its public keys while this device's store holds
  // none of them.
  Identity published{kCarla};
  m_server.master = published.masterKey();
  m_server.selfSigning = published.selfSigningKey();
  m_server.userSigning = published.userSigningKey();
  // Secrets travel as the unpadded base64 of the private seed, and the public key to compare with
  // follows from that seed.
  const auto seedOf = [](const SigningKey& key) { return crypto::unpaddedBase64(key.seed()); };
  EXPECT_FALSE(m_signing.adoptSecret("m.cross_signing.self_signing", seedOf(SigningKey::generate())));
  EXPECT_FALSE(m_signing.adoptSecret("m.cross_signing.self_signing", "kein base64!"));
  // Here the seed fits a published key, but the name is not a cross-signing secret. The next line
  // is the reverse: a known name with the seed of a different key. Both are refused, so name and
  // key must agree.
  EXPECT_FALSE(m_signing.adoptSecret("m.megolm_backup.v1", seedOf(published.selfSigning)));
  EXPECT_FALSE(m_signing.adoptSecret("m.cross_signing.master", seedOf(published.selfSigning)));
  // None of the refused secrets left a self-signing key behind.
  EXPECT_TRUE(storedKey(crypto::kSelfSigningUsage).empty());

  EXPECT_TRUE(m_signing.adoptSecret("m.cross_signing.self_signing", seedOf(published.selfSigning)));
  EXPECT_EQ(storedKey(crypto::kSelfSigningUsage), published.selfSigning.publicKey());
  // Succeeds now without createIdentity, since the adopted key matches the one the server lists.
  m_signing.signOwnDevice();
  ASSERT_EQ(m_server.signatureUploads.size(), 1u);
  EXPECT_TRUE(
      crypto::isSignedBy(m_server.signatureUploads[0][kCarla]["CARLA1"], kCarla, published.selfSigning.publicKey()));
}

// The cross-signing endpoints of one server for several accounts and devices; no interactive
// auth (every identity here is a first one).
struct SigningWorld {
  // A user without an entry has published no identity, and WorldView then leaves that user out of
  // the section.
  std::map<std::string, Json> master, selfSigning, userSigning;  // by user
  std::map<std::string, std::map<std::string, Json>> devices;    // user → device → keys
};

class WorldView : public crypto::SigningServer {
 public:
  // Keeps a reference, so several views act on one world and see each other's uploads at once. The
  // world has to outlive them.
  WorldView(SigningWorld& world, std::string userId) : m_world(world), m_userId(std::move(userId)) {}

  Json query(const Json& body) override {
    Json answer = {{"device_keys", Json::object()},
                   {"master_keys", Json::object()},
                   {"self_signing_keys", Json::object()},
                   {"user_signing_keys", Json::object()}};
    for (const auto& [user, wanted] : body["device_keys"].items()) {
      answer["device_keys"][user] = Json::object();
      // Returns all devices of a requested user, whatever device list was asked for. A user not
      // known so far gets an empty entry.
      for (const auto& [device, keys] : m_world.devices[user]) answer["device_keys"][user][device] = keys;
      if (m_world.master.count(user)) answer["master_keys"][user] = m_world.master[user];
      if (m_world.selfSigning.count(user)) answer["self_signing_keys"][user] = m_world.selfSigning[user];
      // Only the owner gets to see the user-signing key, as on a real home server, so Dirk's
      // engine has to judge Carla without hers.
      if (m_world.userSigning.count(user) && user == m_userId)
        answer["user_signing_keys"][user] = m_world.userSigning[user];
    }
    return answer;
  }
  void uploadSigningKeys(const Json& body, const std::vector<std::string>&) override {
    m_world.master[m_userId] = body["master_key"];
    m_world.selfSigning[m_userId] = body["self_signing_key"];
    m_world.userSigning[m_userId] = body["user_signing_key"];
  }
  Json uploadSignatures(const Json& body) override {
    for (const auto& [user, keys] : body.items()) {
      for (const auto& [device, object] : keys.items()) {
        for (const auto& [keyId, signature] : object["signatures"][user].items()) {
          // Added to the signatures already on the device, so its own signature stays beside the
          // new one. Only signatures a user made on their own devices are picked up here.
          m_world.devices[user][device]["signatures"][user][keyId] = signature;
        }
      }
    }
    return Json{{"failures", Json::object()}};
  }

 private:
  SigningWorld& m_world;
  std::string m_userId;
};

class MemoryAccountData : public crypto::AccountDataAccess {
 public:
  std::optional<Json> get(const std::string& type) override {
    const auto found = m_data.find(type);
    // A missing type gives nullopt, which stays distinct from stored content that is an empty
    // object.
    return found == m_data.end() ? std::nullopt : std::optional<Json>(found->second);
  }
  void put(const std::string& type, const Json& content) override { m_data[type] = content; }

 private:
  std::map<std::string, Json> m_data;
};

// One device of an account with its own store and engine.
struct SigningDevice {
  SigningDevice(TempDir& dir, SigningWorld& world, const std::string& userId, const std::string& deviceId)
      : db(store::Database::open(dir.sub(deviceId), kStoreKey)),
        view(world, userId),
        signing(*db, view, crypto::DeviceIdentity{userId, deviceId, "", device.ed25519()}) {
    // Set for later use of the member. The engine and the published keys take the id from the
    // parameter, so neither depends on this line.
    device.deviceId = deviceId;
    world.devices[userId][deviceId] = crypto::ownDeviceKeys(device.account, userId, deviceId);
  }
  // Declaration order is construction order: signing refers to the database and the view and reads
  // the device's key, so it has to come last.
  Device device;
  std::shared_ptr<store::Database> db;
  WorldView view;
  CrossSigning signing;
};

TEST(CrossSigningRoundTrip, ASecondDeviceTakesTheKeysFromSecretStorageAndIsThenTrustedByAnotherAccount) {
  TempDir dir;
  SigningWorld world;
  SigningDevice carla1(dir, world, kCarla, "CARLA1");
  SigningDevice carla2(dir, world, kCarla, "CARLA2");
  SigningDevice dirk(dir, world, kDirk, "DIRK1");
  ASSERT_EQ(carla1.signing.createIdentity(), "Signaturidentität angelegt, Gerät signiert");

  crypto::SecretStorage storage(std::make_shared<MemoryAccountData>());
  const crypto::SecretKey key = storage.addKey(crypto::secureRandom(32));
  storage.setDefaultKey(key.id);
  const std::string recoveryKey = crypto::encodeRecoveryKey(key.bytes);
  // Three secrets are stored: the private master, self-signing and user-signing keys.
  EXPECT_EQ(carla1.signing.storeInSecretStorage(storage, key), 3u);
  EXPECT_EQ(carla2.signing.storeInSecretStorage(storage, key), 0u) << "the second device holds none yet";

  // CARLA2 shares the account but holds no private key yet, so it cannot sign itself.
  EXPECT_THROW(carla2.signing.signOwnDevice(), crypto::CryptoError);
  ASSERT_TRUE(dirk.signing.checkPeer(kCarla, "CARLA1").has_value());
  // CARLA2 is listed on the server with its own keys, but no self-signing key has signed it, so
  // Dirk refuses it. CARLA1 was signed in createIdentity and passes.
  EXPECT_FALSE(dirk.signing.checkPeer(kCarla, "CARLA2").has_value());

  // The recovery key text is the only thing carried over from the first device's side; it opens
  // the default key, and with that all three secrets are adopted.
  EXPECT_EQ(carla2.signing.adoptFromSecretStorage(storage, storage.openDefaultKey(recoveryKey)), 3u);
  carla2.signing.signOwnDevice();
  // The same question as before, now answered differently, because signOwnDevice put the missing
  // signature into the shared world.
  const std::optional<crypto::PeerTrust> byDirk = dirk.signing.checkPeer(kCarla, "CARLA2");
  ASSERT_TRUE(byDirk.has_value());
  EXPECT_FALSE(byDirk->verified) << "Dirk took Carla's identity on first sight";
  const std::optional<crypto::PeerTrust> byCarla2 = carla2.signing.checkPeer(kCarla, "CARLA1");
  ASSERT_TRUE(byCarla2.has_value());
  EXPECT_TRUE(byCarla2->verified) << "the own identity, now held here too";
  // The second device finds the adopted identity and must not create another, which would replace
  // the one CARLA1 uses.
  EXPECT_EQ(carla2.signing.createIdentity(), "Signaturidentität vorhanden");
}

}  // namespace
}  // namespace diz::native::testing
