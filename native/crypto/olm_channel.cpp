#include "crypto/olm_channel.h"

#include "crypto/crypto_error.h"
#include "crypto/crypto_store.h"
#include "crypto/device_keys.h"
#include "crypto/olm_account.h"
#include "crypto/olm_session.h"
#include "event/json_fields.h"
#include "net/json.h"

namespace diz::native::crypto {

namespace {

const std::string& requiredText(const Json& object, const char* key, const char* what) {
  const std::string* text = jsonString(object, key);
  if (!text || text->empty()) throw CryptoError(std::string(what) + " fehlt");
  return *text;
}

}  // namespace

OlmChannel::OlmChannel(CryptoStore& store, const OwnDevice& own) : m_store(store), m_own(own) {}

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
    session = OlmSession::unpickle(m_own.pickleKey, stored.front().pickle);
  } else if (!oneTimeKey.empty()) {
    session = OlmSession::outbound(loadAccount(), target.curve25519, oneTimeKey);
  } else {
    return std::nullopt;
  }
  const DeviceIdentity& me = m_own.identity;
  const Json plaintext = {{"type", type},
                          {"content", content},
                          {"sender", me.userId},
                          {"sender_device", me.deviceId},
                          {"keys", {{"ed25519", me.ed25519}}},
                          {"recipient", target.userId},
                          {"recipient_keys", {{"ed25519", target.ed25519}}}};
  const OlmMessage message = session->encrypt(plaintext.dump());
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
  const Json* forMe = ciphertext ? jsonObject(*ciphertext, me.curve25519.c_str()) : nullptr;
  if (!forMe) throw CryptoError("nicht für dieses Gerät verschlüsselt");
  const std::optional<std::int64_t> type = jsonInteger(*forMe, "type");
  const std::string* body = jsonString(*forMe, "body");
  if (!type || !body || (*type != OlmSession::kPreKeyMessage && *type != OlmSession::kNormalMessage)) {
    throw CryptoError("Olm-Nachricht unvollständig");
  }
  const OlmMessage message{static_cast<int>(*type), *body};

  // An existing session first; a pre-key message only goes to the session it was made for.
  std::optional<OlmSession> used;
  std::string plaintext;
  for (const StoredSession& stored : m_store.sessions(senderKey)) {
    OlmSession session = OlmSession::unpickle(m_own.pickleKey, stored.pickle);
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
    if (message.type != OlmSession::kPreKeyMessage) throw CryptoError("keine passende Olm-Sitzung");
    account = loadAccount();
    OlmSession session = OlmSession::inbound(*account, senderKey, message.body);
    account->removeOneTimeKeys(session);
    plaintext = session.decrypt(message);
    used = std::move(session);
  }

  const Json inner = Json::parse(plaintext, nullptr, false);
  if (!inner.is_object()) throw CryptoError("entschlüsselter Inhalt ist kein JSON-Objekt");
  if (requiredText(inner, "sender", "Absender") != sender) throw CryptoError("Absender stimmt nicht");
  if (requiredText(inner, "recipient", "Empfänger") != me.userId) throw CryptoError("Empfänger stimmt nicht");
  const Json* recipientKeys = jsonObject(inner, "recipient_keys");
  if (!recipientKeys || requiredText(*recipientKeys, "ed25519", "Empfängerschlüssel") != me.ed25519) {
    throw CryptoError("Empfängerschlüssel stimmt nicht");
  }
  const Json* keys = jsonObject(inner, "keys");
  const std::string claimedEd25519 = keys ? requiredText(*keys, "ed25519", "Signaturschlüssel") : std::string();
  if (claimedEd25519.empty()) throw CryptoError("Signaturschlüssel fehlt");
  const std::string innerType = requiredText(inner, "type", "Nachrichtentyp");
  const Json* innerContent = jsonObject(inner, "content");
  if (!innerContent) throw CryptoError("Inhalt fehlt");

  // The curve25519 key that made the message must be the one of the device it names.
  DecryptedDeviceEvent event{sender, {}, senderKey, claimedEd25519, innerType, *innerContent};
  const std::string* senderDevice = jsonString(inner, "sender_device");
  if (const std::optional<DeviceIdentity> device = m_store.deviceByCurveKey(sender, senderKey)) {
    if (device->ed25519 != claimedEd25519) throw CryptoError("Signaturschlüssel passt nicht zum Gerät");
    if (senderDevice && *senderDevice != device->deviceId) throw CryptoError("Absendergerät passt nicht zum Schlüssel");
    event.senderDevice = device->deviceId;
  } else if (senderDevice) {
    for (const DeviceIdentity& known : m_store.devices(sender)) {
      if (known.deviceId == *senderDevice) throw CryptoError("Absenderschlüssel passt nicht zum Gerät");
    }
  }

  m_store.saveSession(senderKey, StoredSession{used->id(), used->pickle(m_own.pickleKey)});
  if (account) {
    const std::optional<StoredAccount> stored = m_store.account();
    m_store.saveAccount(stored ? stored->deviceId : me.deviceId, account->pickle(m_own.pickleKey));
  }
  return event;
}

}  // namespace diz::native::crypto
