/*
 * Encrypts a device message for one target device and decrypts received ones, over Olm sessions
 * that the store keeps as pickles. Both directions unpickle a session, let it encrypt or decrypt,
 * and write the advanced state back under the peer's curve25519 key; when no stored session
 * serves, a new one is made with the help of the own account. Decryption writes only after the
 * checks on the plaintext have passed, so a refused message leaves the stored session and account
 * as they were. The channel holds references to the store and the own device, so both must outlive
 * it.
 */
#include "crypto/olm_channel.h"

#include "crypto/crypto_error.h"
#include "crypto/crypto_store.h"
#include "crypto/device_keys.h"
#include "crypto/olm_account.h"
#include "crypto/olm_session.h"
#include "event/json_fields.h"
#include "net/json.h"
#include "net/server_answer.h"

namespace diz::native::crypto {

namespace {

// A device message's plaintext is bounded as a room event's plaintext is.
constexpr int kMaxPlaintextDepth = 64;
constexpr std::size_t kMaxPlaintextValues = 100'000;

// Returns a reference into the object, so the result lives no longer than that JSON value. A null
// from jsonString and an empty text are treated alike, as a CryptoError that names the field by
// what.
const std::string& requiredText(const Json& object, const char* key, const char* what) {
  const std::string* text = jsonString(object, key);
  if (!text || text->empty()) throw CryptoError(std::string(what) + " fehlt");
  return *text;
}

}  // namespace

OlmChannel::OlmChannel(CryptoStore& store, const OwnDevice& own) : m_store(store), m_own(own) {}

// Reads the account anew at each call. Removing a one-time key from the returned object therefore
// changes nothing in the store until the caller saves the account again.
OlmAccount OlmChannel::loadAccount() {
  const std::optional<StoredAccount> stored = m_store.account();
  if (!stored) throw CryptoError("Gerätekonto fehlt im Speicher");
  return OlmAccount::unpickle(m_own.pickleKey, stored->pickle);
}

bool OlmChannel::hasSession(const DeviceIdentity& target) { return !m_store.sessions(target.curve25519).empty(); }

std::optional<Json> OlmChannel::encrypt(const DeviceIdentity& target, const std::string& oneTimeKey,
                                        const std::string& type, const Json& content) {
  std::optional<OlmSession> session;
  const std::vector<StoredSession> stored = m_store.sessions(target.curve25519);
  if (!stored.empty()) {
    // The first entry of sessions() is the one to send over, so the store's order decides. A
    // one-time key passed in as well goes unused.
    session = OlmSession::unpickle(m_own.pickleKey, stored.front().pickle);
  } else if (!oneTimeKey.empty()) {
    session = OlmSession::outbound(loadAccount(), target.curve25519, oneTimeKey);
  } else {
    return std::nullopt;
  }
  const DeviceIdentity& me = m_own.identity;
  // decrypt() on the receiving side compares sender, recipient and recipient_keys.ed25519 with its
  // own values and refuses the message on a mismatch, so these fields must stay in step with the
  // checks there.
  const Json plaintext = {{"type", type},
                          {"content", content},
                          {"sender", me.userId},
                          {"sender_device", me.deviceId},
                          {"keys", {{"ed25519", me.ed25519}}},
                          {"recipient", target.userId},
                          {"recipient_keys", {{"ed25519", target.ed25519}}}};
  const OlmMessage message = session->encrypt(plaintext.dump());
  // Encrypting moved the ratchet, so the session is stored before the message is handed out;
  // otherwise the next call would start from the old state and reuse a message key. This also
  // stores a session just made from a one-time key.
  m_store.saveSession(target.curve25519, StoredSession{session->id(), session->pickle(m_own.pickleKey)});
  return Json{{"algorithm", kOlmAlgorithm},
              {"sender_key", me.curve25519},
              {"ciphertext", {{target.curve25519, {{"type", message.type}, {"body", message.body}}}}}};
}

DecryptedDeviceEvent OlmChannel::decrypt(const std::string& sender, const Json& content) {
  const DeviceIdentity& me = m_own.identity;
  const std::string* algorithm = jsonString(content, "algorithm");
  if (!algorithm || *algorithm != kOlmAlgorithm) throw CryptoError("kein Olm-Verfahren");
  const std::string senderKey = requiredText(content, "sender_key", "Absenderschlüssel");
  const Json* ciphertext = jsonObject(content, "ciphertext");
  // The ciphertext object is keyed by the recipient's curve25519 key, the way encrypt() builds it;
  // only the entry under the own key is for this device.
  const Json* forMe = ciphertext ? jsonObject(*ciphertext, me.curve25519.c_str()) : nullptr;
  if (!forMe) throw CryptoError("nicht für dieses Gerät verschlüsselt");
  const std::optional<std::int64_t> type = jsonInteger(*forMe, "type");
  const std::string* body = jsonString(*forMe, "body");
  // Checked while the type is still 64 bits wide, so the narrowing to int below only sees 0 or 1.
  if (!type || !body || (*type != OlmSession::kPreKeyMessage && *type != OlmSession::kNormalMessage)) {
    throw CryptoError("Olm-Nachricht unvollständig");
  }
  const OlmMessage message{static_cast<int>(*type), *body};

  // An existing session first; a pre-key message only goes to the session it was made for.
  std::optional<OlmSession> used;
  std::string plaintext;
  for (const StoredSession& stored : m_store.sessions(senderKey)) {
    // Each candidate is a working copy read from the pickle; a failed attempt is dropped with it
    // and touches no stored state.
    OlmSession session = OlmSession::unpickle(m_own.pickleKey, stored.pickle);
    // A normal message cannot be matched beforehand, so it is tried on one stored session after
    // the other. A pre-key message that none of them decrypts falls through to the new inbound
    // session below.
    if (message.type == OlmSession::kPreKeyMessage && !session.matchesInbound(senderKey, message.body)) continue;
    try {
      plaintext = session.decrypt(message);
      used = std::move(session);
      break;
    } catch (const CryptoError&) {
      // Another session of the same device may be the one.
    }
  }
  std::optional<OlmAccount> account;
  if (!used) {
    // Only a pre-key message carries what is needed to start a session, so a normal message ends
    // here.
    if (message.type != OlmSession::kPreKeyMessage) throw CryptoError("keine passende Olm-Sitzung");
    account = loadAccount();
    OlmSession session = OlmSession::inbound(*account, senderKey, message.body);
    // The one-time key is spent, but so far only in this copy of the account; the store learns of
    // it through saveAccount() at the end.
    account->removeOneTimeKeys(session);
    plaintext = session.decrypt(message);
    used = std::move(session);
  }

  net::AnswerLimits limits;
  limits.maxDepth = kMaxPlaintextDepth;
  limits.maxValues = kMaxPlaintextValues;
  const net::ParsedAnswer parsed = net::parseServerAnswer(plaintext, limits);
  const Json& inner = parsed.value;
  if (parsed.fault != net::AnswerFault::None || !inner.is_object()) {
    throw CryptoError("entschlüsselter Inhalt ist kein JSON-Objekt");
  }
  // Decryption shows only that the holder of the sender key wrote this. The claims inside must
  // also fit the sender the caller reports and this device's own user and key, so a message meant
  // for someone else is refused even though it decrypts.
  if (requiredText(inner, "sender", "Absender") != sender) throw CryptoError("Absender stimmt nicht");
  if (requiredText(inner, "recipient", "Empfänger") != me.userId) throw CryptoError("Empfänger stimmt nicht");
  const Json* recipientKeys = jsonObject(inner, "recipient_keys");
  if (!recipientKeys || requiredText(*recipientKeys, "ed25519", "Empfängerschlüssel") != me.ed25519) {
    throw CryptoError("Empfängerschlüssel stimmt nicht");
  }
  const Json* keys = jsonObject(inner, "keys");
  // A missing keys object gives an empty text and fails on the next line, with the same reason as
  // a missing key inside it.
  const std::string claimedEd25519 = keys ? requiredText(*keys, "ed25519", "Signaturschlüssel") : std::string();
  if (claimedEd25519.empty()) throw CryptoError("Signaturschlüssel fehlt");
  const std::string innerType = requiredText(inner, "type", "Nachrichtentyp");
  const Json* innerContent = jsonObject(inner, "content");
  if (!innerContent) throw CryptoError("Inhalt fehlt");

  // The curve25519 key that made the message must be the one of a device of the sender whose
  // signed device keys this device checked, and the device it names must be that one.
  const std::optional<DeviceIdentity> device = m_store.deviceByCurveKey(sender, senderKey);
  if (!device) throw CryptoError("Absenderschlüssel gehört zu keinem geprüften Gerät von " + sender);
  if (device->ed25519 != claimedEd25519) throw CryptoError("Signaturschlüssel passt nicht zum Gerät");
  // The device name is optional: when absent, the device found by its curve25519 key stands.
  const std::string* senderDevice = jsonString(inner, "sender_device");
  if (senderDevice && *senderDevice != device->deviceId) throw CryptoError("Absendergerät passt nicht zum Schlüssel");
  DecryptedDeviceEvent event{sender, device->deviceId, senderKey, claimedEd25519, innerType, *innerContent, true};

  // Comes after the last check that refuses a message. The moved ratchet and, for a new session,
  // the spent one-time key are written together.
  m_store.saveSession(senderKey, StoredSession{used->id(), used->pickle(m_own.pickleKey)});
  // Filled only when a new inbound session was made; with an existing session the account is
  // unchanged and is not written.
  if (account) {
    const std::optional<StoredAccount> stored = m_store.account();
    m_store.saveAccount(stored ? stored->deviceId : me.deviceId, account->pickle(m_own.pickleKey));
  }
  return event;
}

}  // namespace diz::native::crypto
