/*
 * Keeps this device's keys on the server and turns device lists, sessions and sync answers into
 * encrypted sends and checked events. The Olm account lives pickled in the store: each use
 * unpickles it, and each change is pickled back inside a transaction, so no account object
 * outlives a method. Network calls made here run outside this code's own database lock scopes, so
 * work is split into a read, a request and a write that looks at the store again. Device lists
 * come in through refresh, which devicesOf, beforeApply and trustsOwnDevice share. Decrypted and
 * plain key events meet in takeRoomKeyEvent, which guards the sink with its own mutex.
 */
#include "crypto/device_encryption.h"

#include "crypto/cross_signing_keys.h"
#include "crypto/cross_signing_store.h"
#include "crypto/crypto_error.h"
#include "crypto/crypto_store.h"
#include "crypto/device_keys.h"
#include "crypto/key_server.h"
#include "crypto/olm_account.h"
#include "crypto/olm_channel.h"
#include "crypto/secure_random.h"
#include "crypto/signed_json.h"
#include "event/json_fields.h"
#include "net/json.h"
#include "runtime/native_log.h"
#include "store/database.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace diz::native::crypto {

namespace {

// Sent in the body of both the key query and the one-time key claim, as the time the server may
// spend on other servers; it is no local limit on the call.
constexpr std::int64_t kQueryTimeoutMs = 10000;

// Decides after decryption whether receive hands an event to the sink or returns it to the caller
// for queueing.
bool isRoomKeyType(const std::string& type) {
  return type == "m.room_key" || type == "m.forwarded_room_key" || type == "m.room_key_request" ||
         type == "m.room_key.withheld";
}

// What other clients send without encryption: key requests and the word that a key is withheld.
bool isPlainKeyType(const std::string& type) { return type == "m.room_key_request" || type == "m.room_key.withheld"; }

// One user's entries of the query answer's device and cross-signing sections.
Json keysOfUser(const Json& answer, const std::string& userId) {
  // Keeps the answer's own nesting, section then user, so that listedMaster and checkDeviceTrust
  // can read the copy like a full answer. A section without an entry for the user is left out.
  Json out = Json::object();
  for (const char* section : {"device_keys", "master_keys", "self_signing_keys"}) {
    const Json* listed = jsonObject(answer, section);
    const Json* ofUser = listed ? jsonMember(*listed, userId.c_str()) : nullptr;
    if (ofUser) out[section][userId] = *ofUser;
  }
  return out;
}

// The master key the keys of one user list; empty when none is well-formed.
std::string listedMaster(const Json& keys, const std::string& userId) {
  // A missing section or user goes into the check as null and ends as an empty string.
  // trustsOwnDevice compares the result with a master that is not empty, so a missing key counts
  // as a different one.
  const Json* section = jsonObject(keys, "master_keys");
  return checkCrossSigningKey(section ? jsonObject(*section, userId.c_str()) : nullptr, userId, kMasterUsage)
      .publicKey.value_or(std::string());
}

// Null, a value that is no array and elements that are no strings are skipped without an error,
// since the arrays come straight from a sync answer.
std::vector<std::string> textsOf(const Json* array) {
  std::vector<std::string> out;
  if (!array || !array->is_array()) return out;
  for (const Json& element : *array) {
    if (element.is_string()) out.push_back(element.get<std::string>());
  }
  return out;
}

// {"curve25519": {id: key}} as signed "signed_curve25519:<id>" objects.
Json signedKeys(const OlmAccount& account, const DeviceIdentity& own, const Json& keys, bool fallback) {
  // With {"curve25519": {"AAAB": "k"}} the result has one entry, "signed_curve25519:AAAB", holding
  // "key": "k" and this device's signature. Without a curve25519 section the result is empty, and
  // upload then leaves the field out of its body.
  Json out = Json::object();
  const Json* curve = jsonObject(keys, "curve25519");
  if (!curve) return out;
  for (const auto& [id, key] : curve->items()) {
    if (!key.is_string()) continue;
    Json entry = {{"key", key}};
    // Set before signing, so that the signature covers the mark; adding it afterwards would make
    // the signature invalid.
    if (fallback) entry["fallback"] = true;
    signJson(account, own.userId, own.deviceId, entry);
    out[std::string(kSignedCurve25519) + ":" + id] = std::move(entry);
  }
  return out;
}

}  // namespace

// Reading the account and storing a new one share a transaction. If unpickling throws, nothing is
// committed and the stored account stays as it was. m_own is filled here and not changed by any
// other method, which is why the others read it without a lock.
DeviceEncryption::DeviceEncryption(store::Database& db, std::shared_ptr<KeyServer> server, std::string userId,
                                   std::string deviceId, std::string pickleKey)
    : m_db(db),
      m_server(std::move(server)),
      m_store(std::make_unique<CryptoStore>(db)),
      m_pickleKey(std::move(pickleKey)) {
  m_own.userId = std::move(userId);
  m_own.deviceId = std::move(deviceId);
  store::Transaction tx(m_db);
  const std::optional<StoredAccount> stored = m_store->account();
  std::optional<OlmAccount> account;
  // An account stored under another device id is not reused: its identity keys belong to that
  // device, and signing with them under the new id would mix two devices.
  if (stored && stored->deviceId == m_own.deviceId) {
    account = OlmAccount::unpickle(m_pickleKey, stored->pickle);
  } else {
    account = OlmAccount::create();
    m_store->saveAccount(m_own.deviceId, account->pickle(m_pickleKey));
  }
  const IdentityKeys keys = account->identityKeys();
  m_own.curve25519 = keys.curve25519;
  m_own.ed25519 = keys.ed25519;
  tx.commit();
}

DeviceEncryption::~DeviceEncryption() { wipe(m_pickleKey); }

DeviceIdentity DeviceEncryption::ownDevice() const { return m_own; }

void DeviceEncryption::setRoomKeySink(RoomKeySink* sink) {
  std::lock_guard lock(m_sinkLock);
  m_sink = sink;
}

// A store without an account counts as not uploaded, whereas oneTimeKeyTarget and upload throw in
// that case.
bool DeviceEncryption::deviceKeysUploaded() {
  std::lock_guard lock(m_db.lock());
  const std::optional<StoredAccount> stored = m_store->account();
  return stored && stored->keysUploaded;
}

std::size_t DeviceEncryption::oneTimeKeyTarget() {
  std::lock_guard lock(m_db.lock());
  const std::optional<StoredAccount> stored = m_store->account();
  if (!stored) throw CryptoError("Gerätekonto fehlt im Speicher");
  // Half the capacity, rounded down: an account that can hold 100 keys gives 50. Keys claimed by
  // others but not yet used still take up places in the account, and the other half leaves room
  // for them.
  return OlmAccount::unpickle(m_pickleKey, stored->pickle).maxOneTimeKeys() / 2;
}

void DeviceEncryption::upload(bool withDeviceKeys, std::size_t newOneTimeKeys, bool newFallbackKey) {
  // Held across both transactions and the request between them. A second upload in that gap could
  // generate keys that markKeysAsPublished below would then mark although this body did not carry
  // them.
  std::lock_guard uploading(m_uploadLock);
  Json body = Json::object();
  {
    // The new keys are stored before they leave, so that a lost answer cannot lose them.
    store::Transaction tx(m_db);
    const std::optional<StoredAccount> stored = m_store->account();
    if (!stored) throw CryptoError("Gerätekonto fehlt im Speicher");
    OlmAccount account = OlmAccount::unpickle(m_pickleKey, stored->pickle);
    // Keys made for an upload that failed are still waiting; they count.
    const Json unpublished = account.oneTimeKeys();
    const Json* keys = jsonObject(unpublished, "curve25519");
    const std::size_t waiting = keys ? keys->size() : 0;
    // Tops up to the wanted number: with 50 wanted and 20 waiting, 30 are made. With 60 waiting
    // none are, and the comparison keeps the unsigned subtraction from wrapping around. The body
    // below carries the waiting keys as well as the new ones.
    account.generateOneTimeKeys(newOneTimeKeys > waiting ? newOneTimeKeys - waiting : 0);
    const Json unpublishedFallback = account.unpublishedFallbackKey();
    const Json* fallbackKeys = jsonObject(unpublishedFallback, "curve25519");
    // A fallback key that is still unpublished is sent again instead of being replaced by another.
    if (newFallbackKey && (!fallbackKeys || fallbackKeys->empty())) account.generateFallbackKey();
    m_store->saveAccount(m_own.deviceId, account.pickle(m_pickleKey));
    tx.commit();
    if (withDeviceKeys) body["device_keys"] = ownDeviceKeys(account, m_own.userId, m_own.deviceId);
    Json oneTime = signedKeys(account, m_own, account.oneTimeKeys(), false);
    if (!oneTime.empty()) body["one_time_keys"] = std::move(oneTime);
    Json fallback = signedKeys(account, m_own, account.unpublishedFallbackKey(), true);
    if (!fallback.empty()) body["fallback_keys"] = std::move(fallback);
  }
  if (body.empty()) return;
  // When this throws, the keys stay unpublished in the store, so the next upload counts them as
  // waiting and offers the same ones again.
  m_server->upload(body);
  store::Transaction tx(m_db);
  const std::optional<StoredAccount> stored = m_store->account();
  if (!stored) throw CryptoError("Gerätekonto fehlt im Speicher");
  // Unpickled anew instead of writing back the earlier object: the database was free during the
  // request, and an account saved meanwhile would otherwise be overwritten with an older state.
  OlmAccount account = OlmAccount::unpickle(m_pickleKey, stored->pickle);
  account.markKeysAsPublished();
  m_store->saveAccount(m_own.deviceId, account.pickle(m_pickleKey));
  // Committed together with the published mark, so the store cannot hold one without the other.
  // Until then deviceKeysUploaded answers false and beforeRequest tries again.
  if (withDeviceKeys) m_store->setKeysUploaded();
  tx.commit();
}

// Asks for the full target, without looking at a server count, because the device keys have not
// been recorded as uploaded yet.
void DeviceEncryption::uploadDeviceKeys() { upload(true, oneTimeKeyTarget(), true); }

// Asks the server for the current devices of these users and replaces their stored lists. A failed
// query throws before anything is changed; callers that must go on catch it themselves.
void DeviceEncryption::refresh(const std::vector<std::string>& userIds) {
  if (userIds.empty()) return;
  Json wanted = Json::object();
  // An empty array asks for all devices of the user.
  for (const std::string& user : userIds) wanted[user] = Json::array();
  const Json answer = m_server->query(Json{{"device_keys", wanted}, {"timeout", kQueryTimeoutMs}});
  const Json* listed = jsonObject(answer, "device_keys");
  const Json* failures = jsonObject(answer, "failures");
  const bool complete = !failures || failures->empty();
  // An incomplete answer that does not list the own user says nothing about the own keys, so the
  // earlier copy stays. A complete one replaces it even when it lists none. The JSON is swapped as
  // a whole, so a reader that took the old pointer can go on using it.
  if (std::find(userIds.begin(), userIds.end(), m_own.userId) != userIds.end() &&
      (complete || (listed && jsonObject(*listed, m_own.userId.c_str())))) {
    std::lock_guard lock(m_ownKeysLock);
    m_ownKeys = std::make_shared<const Json>(keysOfUser(answer, m_own.userId));
  }
  for (const std::string& user : userIds) {
    const Json* devices = listed ? jsonObject(*listed, user.c_str()) : nullptr;
    // A server that could not be asked leaves the list outdated; one that knows no devices
    // of the user empties it.
    if (!devices && !complete) continue;
    // Taken anew for each user, so other threads can reach the database between two lists.
    std::lock_guard lock(m_db.lock());
    std::map<std::string, DeviceIdentity> known;
    for (DeviceIdentity& d : m_store->devices(user)) known.emplace(d.deviceId, std::move(d));
    std::vector<DeviceIdentity> verified;
    if (devices) {
      for (const auto& [deviceId, keys] : devices->items()) {
        // A listed device that fails this check is left out of the new list, even when the store
        // knew it before.
        DeviceKeysCheck check = checkDeviceKeys(keys, user, deviceId);
        if (check.device) {
          const auto old = known.find(deviceId);
          // A device keeps its signing key for life: a new one under the same id is refused.
          if (old != known.end() && old->second.ed25519 != check.device->ed25519) {
            nativeLog("Geräteschlüssel von " + user + " (" + deviceId + ") abgelehnt: Signaturschlüssel geändert");
            // The old entry is kept whole, its curve25519 key included. If the store has D1 with
            // signing key A and the answer gives D1 with signing key B, D1 stays with A and
            // nothing of the new entry is taken over.
            verified.push_back(old->second);
            continue;
          }
          verified.push_back(std::move(*check.device));
        } else {
          nativeLog("Geräteschlüssel von " + user + " (" + deviceId + ") abgelehnt: " + check.refusal);
        }
      }
    }
    // Also reached when a complete answer has no entry for the user; the list is then replaced by
    // an empty one.
    m_store->replaceDevices(user, verified);
  }
}

std::vector<DeviceIdentity> DeviceEncryption::devicesOf(const std::vector<std::string>& userIds) {
  std::vector<std::string> stale;
  {
    std::lock_guard lock(m_db.lock());
    for (const std::string& user : userIds) {
      if (!m_store->isCurrent(user) && std::find(stale.begin(), stale.end(), user) == stale.end()) {
        stale.push_back(user);
      }
    }
  }
  // The lock scope above has ended, so the database is not blocked while the server answers. A
  // failed query throws out of devicesOf; a user whose server did not answer keeps the stored
  // list, which is read below.
  refresh(stale);
  std::vector<DeviceIdentity> out;
  std::set<std::string> seen;
  std::lock_guard lock(m_db.lock());
  for (const std::string& user : userIds) {
    // A user named twice would otherwise contribute each device twice, and a caller would encrypt
    // twice for it.
    if (!seen.insert(user).second) continue;
    for (DeviceIdentity& d : m_store->devices(user)) {
      if (d.userId == m_own.userId && d.deviceId == m_own.deviceId) continue;
      out.push_back(std::move(d));
    }
  }
  return out;
}

std::string DeviceEncryption::heldMaster() {
  std::lock_guard lock(m_db.lock());
  return CrossSigningStore(m_db).publicKey(kMasterUsage);
}

bool DeviceEncryption::holdsSigningIdentity() { return !heldMaster().empty(); }

// Takes the listed keys from the last query, asks again when they do not fit the held master key,
// and lets checkDeviceTrust follow the signatures down to the device. It may therefore wait for
// the network, and every failure ends in false.
bool DeviceEncryption::trustsOwnDevice(const DeviceIdentity& device) {
  if (device.userId != m_own.userId || device.deviceId.empty()) return false;
  // Without an identity of its own this device has nothing to judge a signature by: the own
  // devices stay unverified until it holds one.
  const std::string master = heldMaster();
  if (master.empty()) return false;
  std::shared_ptr<const Json> keys;
  {
    std::lock_guard lock(m_ownKeysLock);
    keys = m_ownKeys;
  }
  // Listed before this device made or took the identity: asked again.
  if (keys && listedMaster(*keys, m_own.userId) != master) keys.reset();
  if (!keys) {
    try {
      refresh({m_own.userId});
    } catch (const std::exception& e) {
      nativeLog("Eigene Geräte nicht abgefragt: " + std::string(e.what()));
    }
    std::lock_guard lock(m_ownKeysLock);
    // After a failed query this can be the earlier copy again. The check below still gets the held
    // master key as its anchor, not the listed one.
    keys = m_ownKeys;
  }
  if (!keys) return false;
  std::lock_guard lock(m_db.lock());
  const TrustAnchors anchors{m_own.userId, master, CrossSigningStore(m_db).publicKey(kUserSigningUsage), {}};
  const DeviceTrustCheck check = checkDeviceTrust(*keys, m_own.userId, device.deviceId, anchors);
  // The check looks the device up by its id in the server's list. Comparing the signing key ties
  // the verdict to the device passed in, as another key under the same id must not inherit the
  // trust.
  if (!check.trust || !check.trust->verified || check.trust->ed25519 != device.ed25519) {
    nativeLog("Eigenes Gerät " + device.deviceId +
              " nicht querverifiziert: " + (check.trust ? std::string("Schlüssel passt nicht") : check.refusal));
    return false;
  }
  return true;
}

void DeviceEncryption::sendPlain(const std::vector<DeviceIdentity>& targets, const std::string& type,
                                 const Json& content) {
  Json messages = Json::object();
  // A device named twice takes one entry, as the second assignment overwrites the first with the
  // same content.
  for (const DeviceIdentity& target : targets) messages[target.userId][target.deviceId] = content;
  if (!messages.empty()) m_server->sendToDevice(type, messages);
}

// Works in three steps: find the targets without a session, claim one-time keys for them, then
// encrypt for each target and send all messages in one request. The result lists the targets that
// got no message.
std::vector<DeviceIdentity> DeviceEncryption::sendEncrypted(const std::vector<DeviceIdentity>& targets,
                                                            const std::string& type, const Json& content) {
  OwnDevice own{m_own, m_pickleKey};
  std::vector<DeviceIdentity> withoutSession;
  {
    std::lock_guard lock(m_db.lock());
    OlmChannel channel(*m_store, own);
    for (const DeviceIdentity& target : targets) {
      if (!channel.hasSession(target)) withoutSession.push_back(target);
    }
  }

  // One-time keys for the devices without a session, each checked against its device's key.
  std::map<std::pair<std::string, std::string>, std::string> claimed;
  if (!withoutSession.empty()) {
    Json wanted = Json::object();
    for (const DeviceIdentity& d : withoutSession) wanted[d.userId][d.deviceId] = kSignedCurve25519;
    // A failed claim is only logged, because targets with a session can still be served. The
    // others reach encrypt with an empty key.
    try {
      const Json answer = m_server->claim(Json{{"one_time_keys", wanted}, {"timeout", kQueryTimeoutMs}});
      const Json* keys = jsonObject(answer, "one_time_keys");
      for (const DeviceIdentity& d : withoutSession) {
        const Json* ofUser = keys ? jsonObject(*keys, d.userId.c_str()) : nullptr;
        const Json* ofDevice = ofUser ? jsonObject(*ofUser, d.deviceId.c_str()) : nullptr;
        if (!ofDevice) continue;
        for (const auto& [keyId, key] : ofDevice->items()) {
          const std::string* text = jsonString(key, "key");
          // The prefix has to stand at the very start: "signed_curve25519:AAAB" passes,
          // "curve25519:AAAB" does not.
          if (keyId.rfind(std::string(kSignedCurve25519) + ":", 0) != 0 || !text) continue;
          // Checked with the signing key the caller's target carries, not with one from the
          // answer, so a one-time key that this device did not sign is not used for a session with
          // it.
          if (!hasValidSignature(key, d.userId, "ed25519:" + d.deviceId, d.ed25519)) {
            nativeLog("Einmalschlüssel von " + d.userId + " (" + d.deviceId + ") abgelehnt: Signatur ungültig");
            continue;
          }
          claimed[{d.userId, d.deviceId}] = *text;
          break;
        }
      }
    } catch (const std::exception& e) {
      nativeLog(std::string("Einmalschlüssel nicht geholt: ") + e.what());
    }
  }

  Json messages = Json::object();
  std::vector<DeviceIdentity> leftOut;
  {
    store::Transaction tx(m_db);
    OlmChannel channel(*m_store, own);
    for (const DeviceIdentity& target : targets) {
      const auto key = claimed.find({target.userId, target.deviceId});
      std::optional<Json> encrypted;
      // Caught for each target, so one device that cannot be encrypted for ends up in leftOut and
      // the rest still get their message. Any other exception leaves the function before the
      // commit, and nothing is sent.
      try {
        encrypted = channel.encrypt(target, key == claimed.end() ? std::string() : key->second, type, content);
      } catch (const CryptoError& e) {
        nativeLog("Olm-Nachricht an " + target.userId + " (" + target.deviceId + ") nicht verschlüsselt: " + e.what());
      }
      if (encrypted) {
        messages[target.userId][target.deviceId] = std::move(*encrypted);
      } else {
        leftOut.push_back(target);
      }
    }
    // Committed before the send, so that what the channel stored while encrypting is kept before
    // any message leaves. If the server refuses the send, the stored state stays advanced and is
    // not rolled back.
    tx.commit();
  }
  // The outer type is the same for all messages; the caller's type went into encrypt and is not
  // visible here.
  if (!messages.empty()) m_server->sendToDevice(kToDeviceType, messages);
  return leftOut;
}

bool DeviceEncryption::ownKeysOwed() {
  try {
    return !deviceKeysUploaded();
  } catch (const std::exception& e) {
    nativeLog(std::string("Geräteschlüssel nicht nachgesehen: ") + e.what());
    return true;
  }
}

void DeviceEncryption::beforeRequest() {
  try {
    // After a failure the stored flag stays unset, so the next call tries again.
    if (!deviceKeysUploaded()) uploadDeviceKeys();
  } catch (const std::exception& e) {
    nativeLog(std::string("Geräteschlüssel nicht hochgeladen: ") + e.what());
  }
}

// Brings the device lists up to date before receive runs, since that looks up sender keys in the
// store. Names are collected under the database lock, and one query is sent for all of them after
// it is released.
void DeviceEncryption::beforeApply(const Json& syncAnswer) {
  std::vector<std::string> stale;
  try {
    std::lock_guard lock(m_db.lock());
    if (const Json* lists = jsonObject(syncAnswer, "device_lists")) {
      for (const std::string& user : textsOf(jsonArray(*lists, "changed"))) m_store->markOutdated(user);
      // Runs after "changed", so a user in both lists ends up forgotten and is not asked for as
      // outdated.
      for (const std::string& user : textsOf(jsonArray(*lists, "left"))) m_store->forget(user);
    }
    stale = m_store->outdatedUsers();
    const auto ask = [&stale](const std::string& user) {
      if (std::find(stale.begin(), stale.end(), user) == stale.end()) stale.push_back(user);
    };
    const Json* toDevice = jsonObject(syncAnswer, "to_device");
    if (const Json* events = toDevice ? jsonArray(*toDevice, "events") : nullptr) {
      for (const Json& event : *events) {
        const std::string* type = jsonString(event, "type");
        const std::string* sender = jsonString(event, "sender");
        if (!type || !sender || sender->empty()) continue;
        // A plain key request is answered to the keys the sender's list gives its device.
        if (*type == "m.room_key_request" && !m_store->isCurrent(*sender)) ask(*sender);
        if (*type != kToDeviceType) continue;
        // A sender key no listed device of the sender has: the list is asked once more.
        const Json* content = jsonObject(event, "content");
        const std::string* senderKey = content ? jsonString(*content, "sender_key") : nullptr;
        // The second condition also asks for a user whose list counts as current: a device may
        // have been added without the change having arrived here yet.
        if (!m_store->isCurrent(*sender) || (senderKey && !m_store->deviceByCurveKey(*sender, *senderKey))) {
          ask(*sender);
        }
      }
    }
    bool ownKeysKnown = false;
    {
      // The database lock is already held here. The reverse nesting must not appear elsewhere, or
      // two threads could block each other; refresh and trustsOwnDevice release m_ownKeysLock
      // before they take the database lock.
      std::lock_guard ownLock(m_ownKeysLock);
      ownKeysKnown = m_ownKeys != nullptr;
    }
    // Fetching the own keys now spares trustsOwnDevice a query of its own while events are being
    // received. holdsSigningIdentity takes the database lock again on this thread, so that lock
    // has to be recursive.
    if (!ownKeysKnown && holdsSigningIdentity()) ask(m_own.userId);
  } catch (const std::exception& e) {
    nativeLog(std::string("Gerätelisten nicht gelesen: ") + e.what());
  }
  try {
    // Runs even when the block above threw, with the names gathered up to then; an empty list
    // returns without a request.
    refresh(stale);
  } catch (const std::exception& e) {
    nativeLog(std::string("Gerätelisten nicht abgefragt: ") + e.what());
  }
}

std::optional<DecryptedDeviceEvent> DeviceEncryption::receive(const std::string& sender, const Json& content) {
  std::optional<DecryptedDeviceEvent> event;
  try {
    std::lock_guard lock(m_db.lock());
    OwnDevice own{m_own, m_pickleKey};
    event = OlmChannel(*m_store, own).decrypt(sender, content);
  } catch (const std::exception& e) {
    nativeLog("Verschlüsselte Gerätenachricht von " + sender + " verworfen: " + e.what());
    return std::nullopt;
  }
  // Only devices of the own account are judged here; for other senders the field keeps what
  // decrypt set.
  if (event->sender == m_own.userId) {
    event->senderVerified = trustsOwnDevice(
        DeviceIdentity{event->sender, event->senderDevice, event->senderCurve25519, event->senderEd25519});
  }
  if (!isRoomKeyType(event->type)) return event;
  {
    // The scope ends before takeRoomKeyEvent, which locks the same mutex; a std::mutex must not be
    // locked twice by one thread.
    std::lock_guard lock(m_sinkLock);
    if (!m_sink) return event;
  }
  takeRoomKeyEvent(*event);
  return std::nullopt;
}

bool DeviceEncryption::receivePlain(const std::string& sender, const std::string& type, const Json& content) {
  if (!isPlainKeyType(type) || !content.is_object()) return false;
  // The three device fields start empty and stay so when no stored device matches. The event still
  // goes to the sink, which has to expect a sender without a device.
  DecryptedDeviceEvent event{sender, {}, {}, {}, type, content, false};
  try {
    std::optional<DeviceIdentity> device;
    std::lock_guard lock(m_db.lock());
    if (type == "m.room_key_request") {
      // Nothing proves who sent it: the answer goes encrypted to the keys of the device named.
      const std::string* requester = jsonString(content, "requesting_device_id");
      for (DeviceIdentity& known : m_store->devices(sender)) {
        if (requester && known.deviceId == *requester) device = std::move(known);
      }
    } else if (const std::string* senderKey = jsonString(content, "sender_key")) {
      device = m_store->deviceByCurveKey(sender, *senderKey);
    }
    if (device) {
      event.senderDevice = device->deviceId;
      event.senderCurve25519 = device->curve25519;
      event.senderEd25519 = device->ed25519;
    }
  } catch (const std::exception& e) {
    nativeLog("Gerätenachricht " + type + " von " + sender + " verworfen: " + e.what());
    // True although the event is dropped: it tells the caller that the message is dealt with.
    return true;
  }
  {
    std::lock_guard lock(m_sinkLock);
    if (!m_sink) return false;
  }
  if (event.sender == m_own.userId && !event.senderDevice.empty()) {
    // Says that the named device is verified, not that it sent the message, which came
    // unencrypted. With a request for keys this is enough to judge the device the answer is
    // encrypted for.
    event.senderVerified =
        trustsOwnDevice(DeviceIdentity{event.sender, event.senderDevice, event.senderCurve25519, event.senderEd25519});
  }
  takeRoomKeyEvent(event);
  return true;
}

void DeviceEncryption::takeRoomKeyEvent(const DecryptedDeviceEvent& event) {
  // Held during the call, so that a reset waits for a sink still at work.
  std::lock_guard lock(m_sinkLock);
  if (!m_sink) return;
  // An exception of the sink ends here, so one bad event does not stop the caller's work on the
  // following ones.
  try {
    m_sink->onDeviceEvent(event);
  } catch (const std::exception& e) {
    nativeLog("Raumschlüssel von " + event.sender + " nicht übernommen: " + e.what());
  }
}

ServerKeyCounts DeviceEncryption::keyCountsOf(const Json& syncAnswer) {
  ServerKeyCounts counts;
  if (const Json* oneTime = jsonObject(syncAnswer, "device_one_time_keys_count")) {
    // A count section without this algorithm means that none are left and gives 0. Without the
    // section the field stays unset, which afterCycle takes as no reason to upload.
    counts.oneTimeKeys = jsonInteger(*oneTime, kSignedCurve25519).value_or(0);
  }
  if (const Json* fallback = jsonArray(syncAnswer, "device_unused_fallback_key_types")) {
    // An empty array is kept as an empty list, which differs from an absent one: it says that no
    // unused fallback key is left, and afterCycle then makes a new one.
    counts.unusedFallbackKeys = textsOf(fallback);
  }
  return counts;
}

void DeviceEncryption::afterCycle(const ServerKeyCounts& counts) {
  try {
    // Until the device keys are up, beforeRequest is in charge, and its upload brings one-time and
    // fallback keys along.
    if (!deviceKeysUploaded()) return;
    const auto target = static_cast<std::int64_t>(oneTimeKeyTarget());
    // With a target of 50, a count of 20 gives 30 and a count of 50 or more gives 0. The
    // comparison is done in signed numbers and the difference is cast only once it is known to be
    // positive.
    const std::size_t missing =
        counts.oneTimeKeys && *counts.oneTimeKeys < target ? static_cast<std::size_t>(target - *counts.oneTimeKeys) : 0;
    const bool fallback =
        counts.unusedFallbackKeys && std::find(counts.unusedFallbackKeys->begin(), counts.unusedFallbackKeys->end(),
                                               kSignedCurve25519) == counts.unusedFallbackKeys->end();
    if (missing > 0 || fallback) upload(false, missing, fallback);
  } catch (const std::exception& e) {
    nativeLog(std::string("Einmalschlüssel nicht nachgefüllt: ") + e.what());
  }
}

}  // namespace diz::native::crypto
