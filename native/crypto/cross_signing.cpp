/*
 * Creates, uploads and checks the account's signing keys, moves them to and from secret storage,
 * and decides whether another user's device is accepted. Queries to the server supply the public
 * keys and CrossSigningStore holds the private ones; a key is adopted, or used to sign the own
 * device, only when its public half equals the one the server lists. createIdentity and
 * renewIdentity both end in uploadIdentity, which uploads first, then stores, then signs the
 * device. That order matters, because signing reads the new key from the store and compares it
 * with a fresh query answer.
 */
#include "crypto/cross_signing.h"

#include "crypto/base64.h"
#include "crypto/cross_signing_keys.h"
#include "crypto/cross_signing_store.h"
#include "crypto/crypto_store.h"
#include "crypto/device_keys.h"
#include "crypto/secret_storage.h"
#include "crypto/secure_random.h"
#include "crypto/signing_server.h"
#include "event/json_fields.h"
#include "net/json.h"
#include "runtime/native_log.h"

#include <algorithm>
#include <vector>

namespace diz::native::crypto {

namespace {

// Goes into the query body: the 10 seconds the server may wait for other homeservers.
constexpr std::int64_t kQueryTimeoutMs = 10000;

// Looks up answer[section][userId] and gives null when either level is absent, which
// checkCrossSigningKey turns into a refusal. The result is a pointer, so the answer has to outlive
// it.
const Json* listed(const Json& answer, const char* section, const std::string& userId) {
  const Json* ofSection = jsonObject(answer, section);
  return ofSection ? jsonObject(*ofSection, userId.c_str()) : nullptr;
}

// Whatever is not master or self-signing falls through to the last section; the caller passes only
// usages that usageOfSecret has confirmed.
const char* sectionOf(const std::string& usage) {
  if (usage == kMasterUsage) return "master_keys";
  if (usage == kSelfSigningUsage) return "self_signing_keys";
  return "user_signing_keys";
}

// The single-stage flows the server offers, e.g. "m.login.password, m.login.sso".
std::vector<std::string> singleStages(const Json& answer) {
  std::vector<std::string> out;
  const Json* flows = jsonArray(answer, "flows");
  if (!flows) return out;
  for (const Json& flow : *flows) {
    const Json* stages = jsonArray(flow, "stages");
    // Flows of several stages are left out because each attempt sends one auth object:
    // ["m.login.password"] counts, ["m.login.recaptcha", "m.login.password"] does not.
    if (stages && stages->size() == 1 && (*stages)[0].is_string()) out.push_back((*stages)[0].get<std::string>());
  }
  return out;
}

std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += (out.empty() ? "" : ", ") + t;
  return out.empty() ? "kein Ablauf genannt" : out;
}

bool offers(const std::vector<std::string>& stages, const char* stage) {
  return std::find(stages.begin(), stages.end(), stage) != stages.end();
}

// The auth objects to try with the secret, in order: a login token first where the server takes
// one (a password sent as a token costs nothing), then the password.
std::vector<Json> authAttempts(const Json& answer, const std::string& userId, const std::string& secret) {
  const std::vector<std::string> stages = singleStages(answer);
  const std::string* session = jsonString(answer, "session");
  std::vector<Json> out;
  if (offers(stages, "m.login.token")) out.push_back(Json{{"type", "m.login.token"}, {"token", secret}});
  if (offers(stages, "m.login.password")) {
    out.push_back(Json{{"type", "m.login.password"},
                       {"identifier", {{"type", "m.id.user"}, {"user", userId}}},
                       {"password", secret}});
  }
  // The session ties an attempt to the upload the server has just answered; without one in the
  // answer the attempts go out without it.
  for (Json& auth : out) {
    if (session) auth["session"] = *session;
  }
  return out;
}

}  // namespace

CrossSigning::CrossSigning(store::Database& db, SigningServer& server, DeviceIdentity ownDevice)
    : m_db(db), m_server(server), m_own(std::move(ownDevice)) {}

Json CrossSigning::queryUser(const std::string& userId) {
  return m_server.query(Json{{"device_keys", {{userId, Json::array()}}}, {"timeout", kQueryTimeoutMs}});
}

std::string CrossSigning::createIdentity() {
  CrossSigningStore store(m_db);
  const Json answer = queryUser(m_own.userId);
  const CrossSigningKeyCheck listedMaster =
      checkCrossSigningKey(listed(answer, "master_keys", m_own.userId), m_own.userId, kMasterUsage);
  // A matching master key alone is not enough: without the other two this device could sign
  // neither itself nor other users, so a new identity is made.
  const bool complete = !store.publicKey(kSelfSigningUsage).empty() && !store.publicKey(kUserSigningUsage).empty();
  // A listed key is never an empty string, since checkCrossSigningKey refuses that, so a device
  // without a master key cannot match here.
  if (listedMaster.publicKey && *listedMaster.publicKey == store.publicKey(kMasterUsage) && complete) {
    return "Signaturidentität vorhanden";
  }
  return uploadIdentity({}, "Signaturidentität angelegt");
}

// Makes the same comparison as createIdentity but changes nothing, neither on the server nor in
// the store.
std::string CrossSigning::identityStatus() {
  const Json answer = queryUser(m_own.userId);
  const CrossSigningKeyCheck listedMaster =
      checkCrossSigningKey(listed(answer, "master_keys", m_own.userId), m_own.userId, kMasterUsage);
  if (!listedMaster.publicKey) return "Signaturidentität FEHLT";
  CrossSigningStore store(m_db);
  const bool held = *listedMaster.publicKey == store.publicKey(kMasterUsage) &&
                    !store.publicKey(kSelfSigningUsage).empty() && !store.publicKey(kUserSigningUsage).empty();
  return held ? "Signaturidentität vorhanden" : "Signaturidentität vorhanden, auf diesem Gerät nicht geladen";
}

std::string CrossSigning::renewIdentity(const std::string& secret) {
  return uploadIdentity(secret, "Signaturidentität erneuert");
}

// Generates three fresh keys and has the master key sign the other two. The first upload goes
// without auth, since only the server's answer tells the flows and the session. Any failure before
// replaceIdentity leaves by exception, so the old keys stay in the store.
std::string CrossSigning::uploadIdentity(const std::string& secret, const char* made) {
  const std::string& user = m_own.userId;
  OwnIdentity identity{SigningKey::generate(), SigningKey::generate(), SigningKey::generate()};
  Json selfSigning = crossSigningKey(user, kSelfSigningUsage, identity.selfSigning.publicKey());
  signWith(identity.master, user, selfSigning);
  Json userSigning = crossSigningKey(user, kUserSigningUsage, identity.userSigning.publicKey());
  signWith(identity.master, user, userSigning);
  Json body = {{"master_key", crossSigningKey(user, kMasterUsage, identity.master.publicKey())},
               {"self_signing_key", std::move(selfSigning)},
               {"user_signing_key", std::move(userSigning)}};
  try {
    m_server.uploadSigningKeys(body, {});
  } catch (const InteractiveAuthRequired& asked) {
    const std::vector<Json> attempts = authAttempts(asked.answer(), user, secret);
    // createIdentity comes with an empty secret and ends here when the server asks for
    // confirmation; the text names the stages so that the user knows what renewIdentity will need.
    if (secret.empty()) {
      throw CryptoError("Signaturidentität nicht hochgeladen: der Server verlangt eine Bestätigung (" +
                        joined(singleStages(asked.answer())) + ")");
    }
    if (attempts.empty()) {
      throw CryptoError("Signaturidentität nicht hochgeladen: kein unterstützter Bestätigungsweg (" +
                        joined(singleStages(asked.answer())) + ")");
    }
    std::string refusal;
    bool accepted = false;
    for (const Json& auth : attempts) {
      // Replaces the auth object of the previous attempt; the keys in the body stay the same
      // throughout.
      body["auth"] = auth;
      try {
        m_server.uploadSigningKeys(body, {secret});
        accepted = true;
        // Only a renewed demand for auth leads to the next attempt; any other exception leaves the
        // method at once.
        break;
      } catch (const InteractiveAuthRequired& refused) {
        const std::string* code = jsonString(refused.answer(), "errcode");
        refusal = code ? *code : "ohne Fehlercode";
      }
    }
    body.erase("auth");
    if (!accepted) throw CryptoError("Signaturidentität nicht hochgeladen: Bestätigung abgelehnt (" + refusal + ")");
  }
  // Only now does the server list these keys. Storing them earlier would overwrite the old private
  // keys even when the upload is refused.
  CrossSigningStore(m_db).replaceIdentity(identity);
  // The identity is already uploaded and stored, so a failed device signature is reported in the
  // status text instead of being thrown; signOwnDevice can be called again later.
  try {
    signOwnDevice();
  } catch (const std::exception& e) {
    return std::string(made) + ", Gerät nicht signiert: " + e.what();
  }
  return std::string(made) + ", Gerät signiert";
}

void CrossSigning::signOwnDevice() {
  const std::string& user = m_own.userId;
  const std::optional<SigningKey> selfSigning = CrossSigningStore(m_db).key(kSelfSigningUsage);
  if (!selfSigning) throw CryptoError("Dieses Gerät hält keinen Selbstsignaturschlüssel");
  const Json answer = queryUser(user);
  const CrossSigningKeyCheck listedKey =
      checkCrossSigningKey(listed(answer, "self_signing_keys", user), user, kSelfSigningUsage);
  // A signature by a key the server does not list would lead to no identity, for example after
  // another device has renewed it.
  if (!listedKey.publicKey || *listedKey.publicKey != selfSigning->publicKey()) {
    throw CryptoError("Der Server nennt einen anderen Selbstsignaturschlüssel");
  }
  const Json* devices = listed(answer, "device_keys", user);
  const Json* keys = devices ? jsonObject(*devices, m_own.deviceId.c_str()) : nullptr;
  const DeviceKeysCheck check =
      keys ? checkDeviceKeys(*keys, user, m_own.deviceId) : DeviceKeysCheck{std::nullopt, "fehlen"};
  // The signature vouches for whatever keys the server returned, so they must be valid and carry
  // this device's own Ed25519 key before they are signed. This also covers an absent entry, so
  // keys is not null below.
  if (!check.device || check.device->ed25519 != m_own.ed25519) {
    throw CryptoError("Die Geräteschlüssel dieses Geräts auf dem Server passen nicht");
  }
  if (isSignedBy(*keys, user, selfSigning->publicKey())) return;
  Json signedKeys = *keys;
  // The upload carries the new signature alone; signatures and unsigned are not part of what
  // Matrix signs.
  signedKeys.erase("signatures");
  signedKeys.erase("unsigned");
  signWith(*selfSigning, user, signedKeys);
  const Json result = m_server.uploadSignatures(Json{{user, {{m_own.deviceId, std::move(signedKeys)}}}});
  const Json* failures = jsonObject(result, "failures");
  // The server can answer the request normally and still refuse single signatures, which it lists
  // under failures; an empty object means success.
  if (failures && !failures->empty()) throw CryptoError("Signatur abgelehnt: " + jsonText(*failures));
}

// Judges the device from a fresh query answer, then compares its signing key with the stored
// device list. A refusal is logged and gives no value; an accepted device gives a value whose
// verified flag may still be false.
std::optional<PeerTrust> CrossSigning::checkPeer(const std::string& userId, const std::string& deviceId) {
  CrossSigningStore store(m_db);
  TrustAnchors anchors{m_own.userId, store.publicKey(kMasterUsage), store.publicKey(kUserSigningUsage),
                       store.pinnedMaster(userId)};
  const DeviceTrustCheck check = checkDeviceTrust(queryUser(userId), userId, deviceId, anchors);
  if (!check.trust) {
    nativeLog("Gerät " + userId + " (" + deviceId + ") nicht anerkannt: " + check.refusal);
    return std::nullopt;
  }
  // A device keeps its signing key for life, as the device lists hold it.
  for (const DeviceIdentity& known : CryptoStore(m_db).devices(userId)) {
    // A device not in the store passes this loop; only a known device ID with a different key is
    // refused.
    if (known.deviceId == deviceId && known.ed25519 != check.trust->ed25519) {
      nativeLog("Gerät " + userId + " (" + deviceId + ") nicht anerkannt: Signaturschlüssel geändert");
      return std::nullopt;
    }
  }
  // The first master key accepted without verification becomes the one later checks are held
  // against. It is pinned only after the device test above, and an existing pin is never replaced
  // here.
  if (!check.trust->verified && anchors.pinnedMaster.empty()) store.pinMaster(userId, check.trust->master);
  return PeerTrust{check.trust->verified};
}

// Rebuilds the key from its seed and keeps it only if its public half equals the one listed for
// that usage. An unknown name, unreadable base64, an unusable seed or a mismatch gives false; a
// failing query throws.
bool CrossSigning::adoptSecret(const std::string& secretName, const std::string& secret) {
  const std::optional<std::string> usage = usageOfSecret(secretName);
  if (!usage) return false;
  std::optional<std::string> seed = decodeBase64(secret);
  if (!seed) return false;
  std::optional<SigningKey> key;
  try {
    key = SigningKey::fromSeed(*seed);
  } catch (const CryptoError&) {
    wipe(*seed);
    return false;
  }
  // The key object now holds what is needed, so the decoded seed is wiped before the network call.
  wipe(*seed);
  const Json answer = queryUser(m_own.userId);
  const CrossSigningKeyCheck listedKey =
      checkCrossSigningKey(listed(answer, sectionOf(*usage), m_own.userId), m_own.userId, *usage);
  if (!listedKey.publicKey || *listedKey.publicKey != key->publicKey()) {
    nativeLog("Signaturschlüssel " + *usage + " aus dem Geheimspeicher passt nicht zur Identität auf dem Server");
    return false;
  }
  CrossSigningStore(m_db).keepKey(*usage, *key);
  return true;
}

std::size_t CrossSigning::storeInSecretStorage(SecretStorage& storage, const SecretKey& key) {
  CrossSigningStore store(m_db);
  std::size_t kept = 0;
  for (const char* usage : {kMasterUsage, kSelfSigningUsage, kUserSigningUsage}) {
    const std::optional<SigningKey> own = store.key(usage);
    // A device may hold only some of the keys, so a missing one is skipped and the count can be
    // anything from 0 to 3.
    if (!own) continue;
    std::string encoded = unpaddedBase64(own->seed());
    storage.store(secretNameOf(usage), encoded, key);
    wipe(encoded);
    ++kept;
  }
  return kept;
}

std::size_t CrossSigning::adoptFromSecretStorage(const SecretStorage& storage, const SecretKey& key) {
  std::size_t adopted = 0;
  for (const char* usage : {kMasterUsage, kSelfSigningUsage, kUserSigningUsage}) {
    std::optional<std::string> secret = storage.read(secretNameOf(usage), key);
    if (!secret) continue;
    // Each key is judged on its own, with its own query to the server, so one outdated secret does
    // not keep the others from being adopted.
    if (adoptSecret(secretNameOf(usage), *secret)) ++adopted;
    wipe(*secret);
  }
  return adopted;
}

}  // namespace diz::native::crypto
