/*
 * Encrypts and decrypts room messages with Megolm and moves room keys between devices. Sending
 * holds the room's lock, shares an outbound session with the recipients' devices, encrypts, and
 * stores the advanced ratchet before the message is returned. Receiving finds an inbound session,
 * checks sender, creator and message index, and records why an event stays unreadable;
 * decryptAhead() can do the decryption beforehand on several threads. Arriving keys pass through
 * takeSession() and keep(). m_mutex guards the maps, counters and queues in memory, the database
 * lock guards groups of store calls, and transport requests are made outside both.
 */
#include "crypto/room_encryption.h"

#include "crypto/base64.h"
#include "crypto/crypto_store.h"
#include "crypto/megolm_session.h"
#include "crypto/secure_random.h"
#include "event/json_fields.h"
#include "net/server_answer.h"
#include "runtime/native_error.h"
#include "runtime/native_log.h"
#include "store/database.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

namespace diz::native::crypto {

namespace {

// Seven days, 604,800,000 ms. Used when the room's settings give no positive integer.
constexpr std::int64_t kDefaultRotationMs = 7LL * 24 * 60 * 60 * 1000;
constexpr std::int64_t kDefaultRotationMessages = 100;
// A plaintext is one event: its content is kept up to the depth the sync keeps.
constexpr int kMaxPlainDepth = 64;
constexpr std::size_t kMaxPlainValues = 100'000;
constexpr std::size_t kMaxLogLines = 200;
constexpr std::size_t kMaxPendingAnswers = 100;

// For fields where missing and empty mean the same; callers test the result with empty().
std::string text(const Json& object, const char* key) {
  const std::string* value = jsonString(object, key);
  return value ? *value : std::string();
}

// The curve25519 key is part of the tag, so a device that comes back under the same id with a new
// key counts as a new one and is sent the room key again.
std::string deviceTag(const DeviceIdentity& d) { return d.userId + "|" + d.deviceId + "|" + d.curve25519; }

// Takes what stands before the first '|', the user part that deviceTag() put there.
std::string userOfTag(const std::string& tag) { return tag.substr(0, tag.find('|')); }

// The first index is part of the key: when keep() replaces a session by one that reaches further
// back, the old cached object is no longer found and the new pickle is read.
std::string cacheKey(const StoredInbound& s) {
  return s.roomId + '\n' + s.sessionId + '\n' + s.senderKey + '\n' + std::to_string(s.firstIndex);
}

// Zero, negative and non-integer values give the fallback. A rotation_period_msgs of 0 therefore
// means 100 messages, not a new session for each one.
std::int64_t setting(const Json& settings, const char* key, std::int64_t fallback) {
  const auto it = settings.find(key);
  if (it == settings.end() || !it->is_number_integer()) return fallback;
  const std::int64_t value = it->get<std::int64_t>();
  return value > 0 ? value : fallback;
}

// A room key's own word that it belongs to a room whose history its members share.
bool sharedHistoryClaim(const Json& content) {
  const auto it = content.find("shared_history");
  return it != content.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

// Any other value, an empty one included, counts as not shared.
bool historyIsShared(const std::string& visibility) { return visibility == "shared" || visibility == "world_readable"; }

// Checks the form only. Whether the session key really belongs to the session id is tested later,
// in takeSession().
RoomKeyFields roomKeyFields(const Json& content, const char* incomplete) {
  if (!content.is_object() || text(content, "algorithm") != kMegolmAlgorithm) {
    throw MegolmError("Verfahren nicht unterstützt");
  }
  RoomKeyFields key{text(content, "room_id"), text(content, "session_id"), text(content, "session_key")};
  if (key.roomId.empty() || key.sessionId.empty() || key.sessionKey.empty()) throw MegolmError(incomplete);
  return key;
}

// The stored record together with its live session. Whoever moves the session must pickle it back
// into record.pickle before storing the record, or the store keeps the old ratchet.
struct RoomEncryption::Outbound {
  StoredOutbound record;
  OutboundMegolm session;
};

RoomEncryption::RoomEncryption(store::Database& db, std::string userId, RoomFacts facts, std::string pickleKey)
    : m_store(db, std::move(pickleKey)), m_userId(std::move(userId)), m_facts(std::move(facts)) {}

RoomEncryption::~RoomEncryption() = default;

// Keeps a plain pointer and takes no ownership, so the transport must outlive its use here. Null
// is allowed; the methods load the pointer once and test their copy, so a change in between does
// not affect them.
void RoomEncryption::setTransport(RoomKeyTransport* transport) { m_transport.store(transport); }

// The handler is copied under the lock and called after the lock is released, so it may call back
// into methods that take m_mutex.
void RoomEncryption::setSessionArrived(
    std::function<void(const std::string& roomId, const std::string& sessionId)> handler) {
  std::lock_guard lock(m_mutex);
  m_sessionArrived = std::move(handler);
}

std::int64_t RoomEncryption::now() const {
  if (m_facts.clock) return m_facts.clock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Takes m_mutex itself; the calls in this class are made without holding that lock, and new ones
// must be too.
void RoomEncryption::log(const std::string& line) {
  nativeLog(line);
  std::lock_guard lock(m_mutex);
  // Between two sync cycles the lines wait here; a flood of bad keys must not pile up.
  if (m_counts.logLines.size() < kMaxLogLines) m_counts.logLines.push_back(line);
}

RoomEncryption::Counts RoomEncryption::takeCounts() {
  std::lock_guard lock(m_mutex);
  // Moved out and reset under one lock, so nothing counted in between is lost or reported twice.
  // The reset is needed because a moved-from object has no defined content.
  Counts out = std::move(m_counts);
  m_counts = Counts{};
  return out;
}

bool RoomEncryption::isEncrypted(const std::string& roomId) const {
  return m_facts.encryption && m_facts.encryption(roomId).has_value();
}

// Where isEncrypted() only answers yes or no, this throws for an unencrypted room and for a method
// other than Megolm, so no message goes out in a form this class does not produce.
Json RoomEncryption::requireMegolm(const std::string& roomId) const {
  std::optional<Json> settings = m_facts.encryption ? m_facts.encryption(roomId) : std::nullopt;
  if (!settings) throw NativeError("Raum " + roomId + " ist nicht verschlüsselt");
  const std::string algorithm = settings->is_object() ? text(*settings, "algorithm") : std::string();
  if (algorithm != kMegolmAlgorithm) {
    throw NativeError("Verschlüsselung: Verfahren \"" + algorithm + "\" des Raums " + roomId +
                      " wird nicht unterstützt");
  }
  return *settings;
}

// Without a callback the history counts as not shared, the stricter reading: no room key is then
// marked as one to hand to later members.
bool RoomEncryption::roomHistoryShared(const std::string& roomId) const {
  return m_facts.historyVisibility && historyIsShared(m_facts.historyVisibility(roomId));
}

// Asked in both directions: before an own device is given a key, and before a forwarded key is
// taken from one. The answer is yes when no callback is set.
bool RoomEncryption::trustsOwn(const DeviceIdentity& device) const {
  return !m_facts.trustsOwnDevice || m_facts.trustsOwnDevice(device);
}

std::mutex& RoomEncryption::roomLock(const std::string& roomId) {
  std::lock_guard lock(m_mutex);
  auto& slot = m_roomLocks[roomId];
  // The mutex sits behind a pointer, so the returned reference stays valid after m_mutex is
  // released, even when other rooms are added to the map.
  if (!slot) slot = std::make_unique<std::mutex>();
  return *slot;
}

// Called with the room's lock held; the transport's requests run without the database lock.
RoomEncryption::Outbound RoomEncryption::shareOutbound(const std::string& roomId, const Json& settings) {
  // Works in three steps: decide whether the stored session may go on, make a new one if not, then
  // send its key to the devices that do not have it yet.
  RoomKeyTransport* transport = m_transport.load();
  if (!transport) throw NativeError("Verschlüsselung: keine Geräteschlüssel verfügbar, Raumschlüssel nicht zu teilen");
  const DeviceIdentity own = transport->ownDevice();
  std::vector<std::string> recipients = m_facts.recipients ? m_facts.recipients(roomId) : std::vector<std::string>{};
  const std::set<std::string> members(recipients.begin(), recipients.end());

  std::optional<StoredOutbound> stored = m_store.outbound(roomId);
  const bool sharedHistory = roomHistoryShared(roomId);
  bool rotate = !stored;
  if (stored) {
    // A session carries the history visibility it was made under: when that changed, a new one
    // starts, so that no message sent under "joined" is handed to a member invited later.
    const std::optional<StoredInbound> own_inbound = m_store.inbound(roomId, stored->sessionId, own.curve25519);
    // The inbound copy of the own session remembers the visibility. Without such a copy there is
    // nothing to compare, and this test alone does not rotate.
    if (own_inbound && own_inbound->sharedHistory != sharedHistory) rotate = true;
    const std::int64_t age = now() - stored->createdMs;
    // Both limits are reached at equality. With the default of 100, the session that has sent 100
    // messages is replaced before message 101.
    if (age >= setting(settings, "rotation_period_ms", kDefaultRotationMs) ||
        stored->sentMessages >= setting(settings, "rotation_period_msgs", kDefaultRotationMessages)) {
      rotate = true;
    }
    for (const std::string& tag : stored->sharedWith) {
      const std::string user = userOfTag(tag);
      // One user missing from the recipients is enough. The own user is left out of the test
      // because the recipient list need not contain it; it is added further down.
      if (user != m_userId && !members.count(user)) rotate = true;  // someone left: they keep no key of ours
    }
  }
  std::optional<Outbound> current;
  if (!rotate) {
    try {
      // A pickle that cannot be read is no dead end: the error is logged, current stays empty, and
      // the next block makes a new session.
      current.emplace(Outbound{*stored, OutboundMegolm::unpickle(stored->pickle, m_store.pickleKey())});
    } catch (const CryptoError& e) {
      log("Raumschlüssel von " + roomId + " nicht lesbar, ein neuer wird angelegt: " + e.what());
    }
  }
  if (!current) {
    OutboundMegolm session = OutboundMegolm::create();
    StoredOutbound record;
    record.roomId = roomId;
    record.sessionId = session.id();
    record.createdMs = now();
    record.pickle = session.pickle(m_store.pickleKey());
    // Our own messages decrypt with the same session.
    const InboundMegolm own_inbound = InboundMegolm::fromSessionKey(session.sessionKey());
    StoredInbound in;
    in.roomId = roomId;
    in.sessionId = record.sessionId;
    in.senderKey = own.curve25519;
    in.signingKey = own.ed25519;
    in.senderUser = m_userId;
    in.sharedHistory = sharedHistory;
    // The inbound copy is written before the outbound record. If the second write fails, an unused
    // inbound session remains; the other order could leave an outbound session whose messages this
    // device cannot read.
    keep(in, own_inbound);
    m_store.putOutbound(record);
    current.emplace(Outbound{std::move(record), std::move(session)});
  }

  // The own user is asked for devices too, so that the user's other devices can read what is sent
  // from here.
  if (!members.count(m_userId)) recipients.push_back(m_userId);
  const std::set<std::string> shared(current->record.sharedWith.begin(), current->record.sharedWith.end());
  std::vector<DeviceIdentity> targets;
  for (DeviceIdentity& device : transport->devicesOf(recipients)) {
    // This device already holds the session, and own devices that trustsOwn() turns down get no
    // key.
    if (device.userId == own.userId && (device.deviceId == own.deviceId || !trustsOwn(device))) continue;
    // When a device is added later, it alone is sent the key; those already on the list are not
    // sent it twice.
    if (!shared.count(deviceTag(device))) targets.push_back(std::move(device));
  }
  if (!targets.empty()) {
    const Json key{{"algorithm", kMegolmAlgorithm},
                   {"room_id", roomId},
                   {"session_id", current->record.sessionId},
                   {"session_key", current->session.sessionKey()},
                   {"shared_history", sharedHistory}};
    const std::vector<DeviceIdentity> failed = transport->sendEncrypted(targets, "m.room_key", key);
    // Only devices that were reached go on the list. The missed ones stay off it and are tried
    // again at the next call.
    std::set<std::string> missed;
    for (const DeviceIdentity& d : failed) missed.insert(deviceTag(d));
    for (const DeviceIdentity& d : targets) {
      if (!missed.count(deviceTag(d))) current->record.sharedWith.push_back(deviceTag(d));
    }
    if (!failed.empty()) {
      log("Raumschlüssel von " + roomId + ": " + std::to_string(failed.size()) + " Gerät(e) nicht erreicht");
    }
    // Stored after the sending: if the transport throws, the list stays without these devices and
    // they get the key next time.
    current->record.pickle = current->session.pickle(m_store.pickleKey());
    m_store.putOutbound(current->record);
  }
  return std::move(*current);
}

Json RoomEncryption::encrypt(const std::string& roomId, const std::string& type, const Json& content) {
  const Json settings = requireMegolm(roomId);
  // Held from reading the session to storing the moved ratchet. Two threads sending in one room
  // would otherwise start from the same state and encrypt two messages under one index.
  std::lock_guard room(roomLock(roomId));
  // Errors of the crypto layer leave this method as NativeError. The lambda allows the translation
  // while the result is still initialised directly.
  Outbound out = [&] {
    try {
      return shareOutbound(roomId, settings);
    } catch (const CryptoError& e) {
      throw NativeError(std::string("Verschlüsselung: ") + e.what());
    }
  }();
  // The room id goes into the encrypted part, where decrypt() compares it with the room the event
  // arrived in, so a ciphertext moved to another room is refused.
  const Json plain{{"type", type}, {"content", content}, {"room_id", roomId}};
  std::string cipherText;
  try {
    cipherText = out.session.encrypt(plain.dump());
    out.record.pickle = out.session.pickle(m_store.pickleKey());
  } catch (const CryptoError& e) {
    throw NativeError(std::string("Verschlüsselung: ") + e.what());
  }
  // The ratchet moved on: it is stored before the message leaves, so no index is used twice.
  ++out.record.sentMessages;
  m_store.putOutbound(out.record);
  const RoomKeyTransport* transport = m_transport.load();
  const DeviceIdentity own = transport ? transport->ownDevice() : DeviceIdentity{};
  Json encrypted{{"algorithm", kMegolmAlgorithm},
                 {"sender_key", own.curve25519},
                 {"ciphertext", cipherText},
                 {"session_id", out.record.sessionId},
                 {"device_id", own.deviceId}};
  // The relation stays readable to the server, which aggregates by it: home servers refuse an
  // annotation without its key ("Missing aggregation key"), so a reaction's key is readable to
  // the server as well.
  if (const auto rel = content.find("m.relates_to"); rel != content.end() && rel->is_object()) {
    encrypted["m.relates_to"] = *rel;
  }
  return encrypted;
}

// Does the key sharing ahead of a message, so that a following encrypt() normally finds the
// session ready and only has to reach devices added since. An unencrypted room is no error here,
// unlike in encrypt().
void RoomEncryption::prepare(const std::string& roomId) {
  if (!isEncrypted(roomId)) return;
  const Json settings = requireMegolm(roomId);
  std::lock_guard room(roomLock(roomId));
  try {
    shareOutbound(roomId, settings);
  } catch (const CryptoError& e) {
    throw NativeError(std::string("Verschlüsselung: ") + e.what());
  }
}

bool RoomEncryption::discardOutbound(const std::string& roomId) {
  // Without the lock the session could be dropped while another thread is encrypting with it, and
  // that thread's putOutbound() would bring it back.
  std::lock_guard room(roomLock(roomId));
  return m_store.dropOutbound(roomId);
}

std::shared_ptr<InboundMegolm> RoomEncryption::session(const StoredInbound& stored) {
  const std::string key = cacheKey(stored);
  {
    std::lock_guard lock(m_mutex);
    if (const auto it = m_sessions.find(key); it != m_sessions.end()) return it->second;
  }
  // Unpickling runs without m_mutex, so two threads may both do it. emplace() then keeps the first
  // entry, and the later thread works with its own object for this call.
  auto session = std::make_shared<InboundMegolm>(InboundMegolm::unpickle(stored.pickle, m_store.pickleKey()));
  std::lock_guard lock(m_mutex);
  m_sessions.emplace(key, session);
  return session;
}

// Stores the session unless one that reaches further back is already there.
void RoomEncryption::keep(StoredInbound stored, const InboundMegolm& session) {
  // Index and pickle are taken from the session itself, whatever the caller had set in the record.
  stored.firstIndex = session.firstKnownIndex();
  stored.pickle = session.pickle(m_store.pickleKey());
  if (const auto existing = m_store.inbound(stored.roomId, stored.sessionId, stored.senderKey)) {
    // A lower first index reads more messages. With a session from index 5 stored, a key from 5 or
    // 9 is dropped and one from 0 replaces it. A dropped key does not reach the handler either.
    if (existing->senderKey == stored.senderKey && existing->firstIndex <= stored.firstIndex) return;
  }
  m_store.putInbound(stored);
  std::function<void(const std::string&, const std::string&)> arrived;
  {
    std::lock_guard lock(m_mutex);
    arrived = m_sessionArrived;
  }
  // m_mutex is free again here, but takeSession() still holds the database lock around keep(), so
  // on that path the handler runs under it.
  if (arrived) arrived(stored.roomId, stored.sessionId);
}

// An event that cannot be read comes back with a reason in the outcome, not as a CryptoError. The
// checks run in the order fields, stored key, sender, creator, decryption, index use, form of the
// plaintext; only after them is the index recorded and an old failure entry dropped.
DecryptOutcome RoomEncryption::decrypt(const std::string& roomId, const Json& raw) {
  DecryptOutcome out;
  const Json* content = raw.is_object() ? jsonObject(raw, "content") : nullptr;
  const std::string eventId = raw.is_object() ? text(raw, "event_id") : std::string();
  const std::string sender = raw.is_object() ? text(raw, "sender") : std::string();
  std::int64_t ts = 0;
  if (raw.is_object()) {
    if (const auto it = raw.find("origin_server_ts"); it != raw.end() && it->is_number_integer()) {
      ts = it->get<std::int64_t>();
    }
  }
  // Stands before fail(), which captures it by reference: the record then holds whatever had been
  // read when the check failed.
  std::string senderKey;
  bool refused = false;
  // Every failure below ends here: the event stays as it came, with its reason on record.
  auto fail = [&](std::string reason) {
    out.reason = std::move(reason);
    // Without an event id there is nothing to file the entry under; the reason still reaches the
    // caller.
    if (!eventId.empty()) {
      m_store.putUndecryptable(Undecryptable{roomId, eventId, out.sessionId, sender, senderKey, out.reason, refused});
    }
    return out;
  };
  // Held to the end, so that looking up an index and recording it are one step. Two threads could
  // otherwise both find the same index unused.
  std::lock_guard dbLock(m_store.db().lock());
  if (!content) return fail("Verschlüsselter Inhalt fehlt");
  out.sessionId = text(*content, "session_id");
  senderKey = text(*content, "sender_key");
  const std::string algorithm = text(*content, "algorithm");
  if (algorithm != kMegolmAlgorithm) return fail("Verfahren nicht unterstützt: \"" + algorithm + "\"");
  const std::string cipherText = text(*content, "ciphertext");
  if (cipherText.empty() || out.sessionId.empty()) return fail("Verschlüsselter Inhalt unvollständig");

  const std::optional<StoredInbound> stored = m_store.inbound(roomId, out.sessionId, senderKey);
  if (!stored) {
    // A refusal on record gives its own reason and sets refused, which keeps requestKeys() from
    // asking for this session again.
    if (const auto why = m_store.withheld(roomId, out.sessionId, senderKey)) {
      refused = true;
      return fail("Schlüssel verweigert: " + *why);
    }
    return fail("Schlüssel fehlt");
  }
  // The user is filled in for sessions made here or received straight from their maker. It is
  // empty for forwarded and imported ones, which go to the check below instead.
  if (!stored->senderUser.empty() && sender != stored->senderUser) {
    return fail("Absender " + sender + " passt nicht zum Schlüssel von " + stored->senderUser);
  }
  // A key handed on or read back from the backup names its creator by keys only: they must be
  // those of a device of the sender, as far as this device knows the sender's devices.
  if (stored->senderUser.empty()) {
    if (const std::string why = creatorMismatch(sender, *stored); !why.empty()) return fail(why);
  }
  InboundMegolm::Plain plain;
  std::optional<Ahead> ahead;
  {
    std::lock_guard lock(m_mutex);
    // An entry is taken out at the first look, whether it fits or not. It fits only with the same
    // ciphertext and the same cacheKey(): if a key reaching further back has arrived meanwhile,
    // the message is decrypted anew.
    if (const auto it = m_ahead.find(roomId + '\n' + eventId); it != m_ahead.end()) {
      if (it->second.cipherText == cipherText && it->second.session == cacheKey(*stored)) ahead = std::move(it->second);
      m_ahead.erase(it);
    }
  }
  if (ahead && !ahead->ok) return fail("Nicht zu entschlüsseln: " + ahead->text);
  if (ahead) {
    plain = InboundMegolm::Plain{std::move(ahead->text), ahead->index};
  } else {
    try {
      plain = session(*stored)->decrypt(cipherText);
    } catch (const CryptoError& e) {
      return fail(std::string("Nicht zu entschlüsseln: ") + e.what());
    }
  }
  // Reading the same event twice is allowed, so a used index is refused only for another event id
  // or timestamp. With index 7 recorded for event A at time 100, A at 100 passes, while event B,
  // or A at time 200, is refused.
  if (const auto used = m_store.indexUse(out.sessionId, stored->senderKey, plain.index)) {
    if (used->eventId != eventId || used->ts != ts) {
      return fail("Nachrichtenindex " + std::to_string(plain.index) + " schon von " + used->eventId +
                  " benutzt: Wiederholung abgewiesen");
    }
  }
  net::AnswerLimits limits;
  limits.maxDepth = kMaxPlainDepth;
  limits.maxValues = kMaxPlainValues;
  const net::ParsedAnswer parsed = net::parseServerAnswer(plain.text, limits);
  const Json& body = parsed.value;
  if (parsed.fault != net::AnswerFault::None || !body.is_object()) return fail("Klartext ist kein JSON-Objekt");
  const std::string* type = jsonString(body, "type");
  const Json* plainContent = jsonObject(body, "content");
  if (!type || type->empty() || !plainContent) return fail("Klartext ohne Typ oder Inhalt");
  // A plaintext that names no room passes; one that does must name this room, and a room_id that
  // is not text counts as wrong.
  if (const auto room = body.find("room_id"); room != body.end() && (!room->is_string() || *room != roomId)) {
    return fail("Klartext gehört zu einem anderen Raum");
  }
  // Recorded only after the checks, so a plaintext that was refused does not use up the index.
  m_store.putIndexUse(out.sessionId, stored->senderKey, plain.index, MegolmStore::IndexUse{eventId, ts});
  // The result is the received event with type and content replaced; its other fields stay as the
  // server sent them.
  Json event = raw;
  event["type"] = *type;
  Json clear = *plainContent;
  // The plaintext's own relation has precedence; the readable one outside the ciphertext is copied
  // in only when the plaintext has none.
  if (const auto rel = content->find("m.relates_to"); rel != content->end() && !clear.contains("m.relates_to")) {
    clear["m.relates_to"] = *rel;
  }
  event["content"] = std::move(clear);
  if (!eventId.empty()) m_store.dropUndecryptable(roomId, eventId);
  // Marks messages read with a forwarded or imported key, which did not come from the session's
  // maker directly.
  out.unverified = stored->forwarded;
  out.event = std::move(event);
  return out;
}

// An empty text means no objection. If the sender has a device with this curve25519 key, the
// signing key must match too, provided the record has one. If the sender's devices are known and
// none has the key, that is a mismatch. If nothing is known about them, the key is not held to be
// wrong.
std::string RoomEncryption::creatorMismatch(const std::string& sender, const StoredInbound& stored) const {
  CryptoStore devices(m_store.db());
  if (const std::optional<DeviceIdentity> creator = devices.deviceByCurveKey(sender, stored.senderKey)) {
    if (!stored.signingKey.empty() && creator->ed25519 != stored.signingKey) {
      return "Signaturschlüssel des Schlüssels passt nicht zum Gerät von " + sender;
    }
    return {};
  }
  // A list marked current counts as known even when it is empty, and so does a single stored
  // device without that mark.
  if (devices.isCurrent(sender) || !devices.devices(sender).empty()) {
    return "Schlüssel gehört zu keinem Gerät von " + sender;
  }
  return {};
}

// Runs in three phases: under the database lock it gathers the messages grouped by session, then
// threads decrypt them without a lock, then the results replace m_ahead under m_mutex. Nothing is
// written to the store. The checks on sender, index and plaintext stay with decrypt(), which also
// handles the events passed over here.
void RoomEncryption::decryptAhead(const std::vector<std::pair<std::string, const Json*>>& events) {
  struct Job {
    std::string key;
    Ahead result;
  };
  // Sessions are not shared between threads: each one's messages go to one thread.
  std::map<std::string, std::pair<std::shared_ptr<InboundMegolm>, std::vector<Job>>> bySession;
  {
    std::lock_guard dbLock(m_store.db().lock());
    for (const auto& [roomId, raw] : events) {
      const Json* content = raw && raw->is_object() ? jsonObject(*raw, "content") : nullptr;
      const std::string eventId = raw && raw->is_object() ? text(*raw, "event_id") : std::string();
      if (!content || eventId.empty() || text(*content, "algorithm") != kMegolmAlgorithm) continue;
      const std::string cipherText = text(*content, "ciphertext");
      const std::string sessionId = text(*content, "session_id");
      if (cipherText.empty() || sessionId.empty()) continue;
      const std::optional<StoredInbound> stored = m_store.inbound(roomId, sessionId, text(*content, "sender_key"));
      if (!stored) continue;
      auto& group = bySession[cacheKey(*stored)];
      // The session is still null when the map has just made this group, that is at the first
      // message of a session.
      if (!group.first) {
        // A copy of its own: decrypting moves a session's ratchet cache, and decrypt() may use
        // the shared one meanwhile.
        try {
          group.first = std::make_shared<InboundMegolm>(InboundMegolm::unpickle(stored->pickle, m_store.pickleKey()));
        } catch (const CryptoError&) {
          // Takes away the empty group just made. group refers to the erased entry from here on,
          // so the loop has to go on at once.
          bySession.erase(cacheKey(*stored));
          continue;  // decrypt() reports it
        }
      }
      Job job;
      job.key = roomId + '\n' + eventId;
      job.result.cipherText = cipherText;
      job.result.session = cacheKey(*stored);
      group.second.push_back(std::move(job));
    }
  }
  // Gives the workers access by number. The pointers into the map stay valid because no group is
  // added or erased any more.
  std::vector<std::pair<std::shared_ptr<InboundMegolm>, std::vector<Job>>*> groups;
  groups.reserve(bySession.size());
  for (auto& [key, group] : bySession) groups.push_back(&group);
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // Each next++ hands out a number once, so a group belongs to one thread and its jobs can be
    // filled in without a lock.
    for (std::size_t g = next++; g < groups.size(); g = next++) {
      for (Job& job : groups[g]->second) {
        try {
          InboundMegolm::Plain plain = groups[g]->first->decrypt(job.result.cipherText);
          job.result.ok = true;
          job.result.text = std::move(plain.text);
          job.result.index = plain.index;
        } catch (const CryptoError& e) {
          // The error text takes the place of the plaintext; decrypt() tells the two apart by ok.
          job.result.text = e.what();
        }
      }
    }
  };
  // No more threads than groups or cores, and at most 8. hardware_concurrency() may answer 0,
  // hence the max with 1. Three groups on 16 cores give 3: two threads started below and the
  // calling one.
  const std::size_t threads =
      std::min<std::size_t>({groups.size(), std::max(1u, std::thread::hardware_concurrency()), 8});
  std::vector<std::thread> pool;
  for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  // The results are read only after all threads have ended; the joins make their writes visible
  // here.
  for (std::thread& t : pool) t.join();
  std::lock_guard lock(m_mutex);
  // Results of the last batch that nobody fetched are thrown away, so the map does not grow from
  // one call to the next.
  m_ahead.clear();
  for (auto* group : groups) {
    for (Job& job : group->second) m_ahead.emplace(std::move(job.key), std::move(job.result));
  }
}

// ---- room keys from other devices ----

void RoomEncryption::onDeviceEvent(const DecryptedDeviceEvent& event) {
  // One bad message must not stop the ones after it, so both error types end in the log. Event
  // types not named here are passed over.
  try {
    if (event.type == "m.room_key") {
      takeRoomKey(event);
    } else if (event.type == "m.forwarded_room_key") {
      takeForwardedKey(event);
    } else if (event.type == "m.room_key_request") {
      answerKeyRequest(event);
    } else if (event.type == "m.room.key.withheld" || event.type == "m.room_key.withheld") {
      takeWithheld(event);
    }
  } catch (const CryptoError& e) {
    log(event.type + " von " + event.sender + " nicht verwendet: " + e.what());
  } catch (const NativeError& e) {
    log(event.type + " von " + event.sender + " nicht verwendet: " + e.what());
  }
}

// Takes a key from the device that made the session. The sender keys come from the Olm message
// that brought it and not from the content, so a device can only file sessions under its own
// curve25519 key.
void RoomEncryption::takeRoomKey(const DecryptedDeviceEvent& event) {
  const RoomKeyFields key = roomKeyFields(event.content, "Raumschlüssel unvollständig");
  if (event.senderDevice.empty() || event.senderCurve25519.empty()) {
    throw MegolmError("Raumschlüssel von einem unbekannten Gerät");
  }
  StoredInbound stored;
  stored.senderKey = event.senderCurve25519;
  stored.signingKey = event.senderEd25519;
  stored.senderUser = event.sender;
  // The session's maker says whether it was made under shared history.
  stored.sharedHistory = sharedHistoryClaim(event.content);
  takeSession(key, std::move(stored), InboundMegolm::fromSessionKey(key.sessionKey));
  std::lock_guard lock(m_mutex);
  // Counted only when takeSession() did not throw. A key that keep() dropped because the stored
  // one reaches as far back is counted as well.
  ++m_counts.arrivedKeys;
}

// Takes a key from someone who need not be its maker. The creator's keys are read from the content
// and are only claims, so the record is marked forwarded and gets no senderUser; decrypt() then
// compares them with the sender's devices through creatorMismatch().
void RoomEncryption::takeForwardedKey(const DecryptedDeviceEvent& event) {
  if (event.senderDevice.empty() || event.senderCurve25519.empty()) {
    throw MegolmError("weitergereichter Schlüssel von einem unbekannten Gerät");
  }
  const RoomKeyFields key = roomKeyFields(event.content, "weitergereichter Schlüssel unvollständig");
  const bool claimsShared = sharedHistoryClaim(event.content);
  if (event.sender == m_userId) {
    if (!trustsOwn(DeviceIdentity{event.sender, event.senderDevice, event.senderCurve25519, event.senderEd25519})) {
      throw MegolmError("weitergereichter Schlüssel von einem nicht vertrauten eigenen Gerät");
    }
  } else {
    // Another user may hand on only the shared history of a room he invited us into: anyone else
    // could pass off a session as another's. The key names the room; that room's invite must be his.
    const std::optional<std::string> inviter = m_facts.inviter ? m_facts.inviter(key.roomId) : std::nullopt;
    // All three must hold: the key claims shared history, the room's inviter is known, and he is
    // the sender. Without an inviter callback the answer is empty, and keys from other users are
    // refused.
    if (!claimsShared || !inviter || *inviter != event.sender) {
      throw MegolmError("weitergereichter Schlüssel weder von einem eigenen Gerät noch vom Einladenden");
    }
  }
  StoredInbound stored;
  stored.senderKey = text(event.content, "sender_key");
  if (stored.senderKey.empty()) throw MegolmError("weitergereichter Schlüssel unvollständig");
  stored.signingKey = text(event.content, "sender_claimed_ed25519_key");
  stored.forwarded = true;
  stored.sharedHistory = claimsShared;
  takeSession(key, std::move(stored), InboundMegolm::fromExport(key.sessionKey));
  std::lock_guard lock(m_mutex);
  ++m_counts.forwardedTaken;
}

// Hands the room's stored sessions marked as shared history to the devices of an invited or joined
// user. The own user, other memberships, a visibility that is not shared and unencrypted rooms
// give an empty result; only a missing transport throws.
HistoryShareResult RoomEncryption::shareHistory(const std::string& roomId, const std::string& userId,
                                                const std::string& membership, const std::string& visibility) {
  HistoryShareResult result;
  if (userId.empty() || userId == m_userId || (membership != "invite" && membership != "join")) return result;
  if (!historyIsShared(visibility) || !isEncrypted(roomId)) return result;
  RoomKeyTransport* transport = m_transport.load();
  if (!transport) throw NativeError("Verschlüsselung: keine Geräteschlüssel verfügbar, Verlauf nicht zu teilen");
  struct Share {
    StoredInbound stored;
    std::string exported;
  };
  std::vector<Share> shares;
  {
    // The sessions are exported first and sent later, so the database lock is not held during the
    // requests.
    std::lock_guard dbLock(m_store.db().lock());
    for (StoredInbound& stored : m_store.sharedHistoryOf(roomId)) {
      try {
        const auto s = session(stored);
        // Exported from the first index this device knows, so the other side can read as far back
        // as this one. A session that cannot be read is logged and left out, and the others are
        // still shared.
        std::string exported = s->exportAt(s->firstKnownIndex());
        shares.push_back(Share{std::move(stored), std::move(exported)});
      } catch (const CryptoError& e) {
        log("Sitzung " + stored.sessionId + " von " + roomId + " nicht lesbar, nicht geteilt: " + e.what());
      }
    }
  }
  if (shares.empty()) return result;
  std::vector<DeviceIdentity> targets;
  for (DeviceIdentity& device : transport->devicesOf({userId})) {
    if (device.userId == userId) targets.push_back(std::move(device));
  }
  result.devices = targets.size();
  if (targets.empty()) {
    log("Verlauf von " + roomId + ": keine Geräte von " + userId + " bekannt");
    return result;
  }
  // A set over all sessions: a device that missed two of five sessions counts once. The number
  // reported as reached is therefore that of the devices which missed none.
  std::set<std::string> missed;
  for (const Share& share : shares) {
    const Json forwarded{{"algorithm", kMegolmAlgorithm},
                         {"room_id", roomId},
                         {"sender_key", share.stored.senderKey},
                         {"sender_claimed_ed25519_key", share.stored.signingKey},
                         {"session_id", share.stored.sessionId},
                         {"session_key", share.exported},
                         {"forwarding_curve25519_key_chain", Json::array()},
                         {"shared_history", true}};
    for (const DeviceIdentity& d : transport->sendEncrypted(targets, "m.forwarded_room_key", forwarded)) {
      missed.insert(deviceTag(d));
    }
    ++result.sessions;
  }
  result.missed = missed.size();
  log("Verlauf von " + roomId + ": " + std::to_string(result.sessions) + " Sitzung(en) an " +
      std::to_string(result.devices - result.missed) + " Gerät(e) von " + userId);
  return result;
}

// The signing key may be empty; creatorMismatch() then goes by the curve25519 key alone. As with a
// forwarded key, no senderUser is set, so the creator is checked when a message is decrypted.
void RoomEncryption::importSession(const std::string& roomId, const std::string& sessionId,
                                   const std::string& senderKey, const std::string& signingKey,
                                   const std::string& exported) {
  if (roomId.empty() || sessionId.empty() || senderKey.empty())
    throw MegolmError("gesicherter Schlüssel unvollständig");
  StoredInbound stored;
  stored.senderKey = senderKey;
  stored.signingKey = signingKey;
  stored.forwarded = true;
  takeSession(RoomKeyFields{roomId, sessionId, exported}, std::move(stored), InboundMegolm::fromExport(exported));
}

void RoomEncryption::takeSession(const RoomKeyFields& key, StoredInbound stored, const InboundMegolm& session) {
  // The id computed from the key must be the one the message claims; otherwise a session could be
  // filed under the id of another.
  if (session.id() != key.sessionId) throw MegolmError("Sitzungskennung passt nicht zum Schlüssel");
  stored.roomId = key.roomId;
  stored.sessionId = key.sessionId;
  // Covers both the look at the existing session and the write in keep(), so that two arriving
  // keys cannot overwrite the one that reaches further back.
  std::lock_guard dbLock(m_store.db().lock());
  keep(std::move(stored), session);
}

// Only queues the answer; the key goes out when sendKeyAnswers() is called, not while the event is
// being handled. Requests that are not answered are dropped, some of them with a log line.
void RoomEncryption::answerKeyRequest(const DecryptedDeviceEvent& event) {
  const Json& c = event.content;
  if (!c.is_object() || text(c, "action") != "request") return;
  const std::string requester = text(c, "requesting_device_id");
  RoomKeyTransport* transport = m_transport.load();
  if (!transport) return;
  const DeviceIdentity own = transport->ownDevice();
  // Keys go only to the own account's other devices, and only to the device that asked.
  if (event.sender != m_userId || requester.empty() || requester == own.deviceId || event.senderDevice != requester) {
    log("Schlüsselanfrage von " + event.sender + " (" + requester + ") nicht beantwortet");
    return;
  }
  const Json* body = jsonObject(c, "body");
  if (!body || text(*body, "algorithm") != kMegolmAlgorithm) return;
  const std::string roomId = text(*body, "room_id");
  const std::string sessionId = text(*body, "session_id");
  std::optional<DeviceIdentity> target;
  for (DeviceIdentity& d : transport->devicesOf({m_userId})) {
    // The id in the content is only a claim, so the listed device must also have the curve25519
    // key that the request's Olm message came from.
    if (d.deviceId == requester && d.curve25519 == event.senderCurve25519) target = std::move(d);
  }
  if (!target || !trustsOwn(*target)) {
    log("Schlüsselanfrage von Gerät " + requester + ": Gerät nicht vertraut");
    return;
  }
  std::optional<StoredInbound> stored;
  std::string exported;
  {
    std::lock_guard dbLock(m_store.db().lock());
    stored = m_store.inbound(roomId, sessionId, text(*body, "sender_key"));
    if (!stored) return;
    // A pickle that cannot be read throws a CryptoError here, which onDeviceEvent() logs.
    const auto s = session(*stored);
    exported = s->exportAt(s->firstKnownIndex());
  }
  const Json forwarded{{"algorithm", kMegolmAlgorithm},
                       {"room_id", roomId},
                       {"sender_key", stored->senderKey},
                       {"sender_claimed_ed25519_key", stored->signingKey},
                       {"session_id", sessionId},
                       {"session_key", exported},
                       {"forwarding_curve25519_key_chain", Json::array()},
                       {"shared_history", stored->sharedHistory}};
  std::lock_guard lock(m_mutex);
  // At most 100 answers wait; further ones are dropped, so that a flood of requests cannot make
  // the queue grow without end.
  if (m_answers.size() < kMaxPendingAnswers) m_answers.push_back(KeyAnswer{std::move(*target), forwarded});
}

void RoomEncryption::sendKeyAnswers() {
  std::vector<KeyAnswer> answers;
  {
    std::lock_guard lock(m_mutex);
    // The swap empties the queue in one step, and the sending runs without the lock, so new
    // requests can be queued meanwhile. Each answer is tried once and not put back.
    answers.swap(m_answers);
  }
  RoomKeyTransport* transport = m_transport.load();
  if (!transport) return;
  for (const KeyAnswer& answer : answers) {
    try {
      // The result lists the devices that were missed. With a single target, a non-empty list
      // means that this answer did not arrive, and it is not counted.
      if (!transport->sendEncrypted({answer.target}, "m.forwarded_room_key", answer.content).empty()) continue;
      std::lock_guard lock(m_mutex);
      ++m_counts.answeredRequests;
    } catch (const std::exception& e) {
      log("Schlüssel für Gerät " + answer.target.deviceId + " nicht gesendet: " + e.what());
    }
  }
}

void RoomEncryption::takeWithheld(const DecryptedDeviceEvent& event) {
  const Json& c = event.content;
  if (!c.is_object()) return;
  const std::string roomId = text(c, "room_id");
  const std::string sessionId = text(c, "session_id");
  if (roomId.empty() || sessionId.empty()) return;
  // Only the device that made a session can refuse it: the refusal names that device's key, and
  // the key must be one of the sender's known devices.
  const std::string senderKey = text(c, "sender_key");
  if (event.senderDevice.empty() || senderKey.empty() || senderKey != event.senderCurve25519) {
    throw MegolmError("Verweigerung für Sitzung " + sessionId + " nicht vom Gerät, das sie gemacht hat");
  }
  std::string reason = text(c, "reason");
  // The readable reason has precedence; the code stands in when there is none.
  if (reason.empty()) reason = text(c, "code");
  // Both writes happen under one lock. decrypt() reads the reason back through withheld() when an
  // event of this session has no key.
  std::lock_guard dbLock(m_store.db().lock());
  m_store.putWithheld(roomId, sessionId, senderKey, reason);
  m_store.markRefused(roomId, sessionId, event.sender, senderKey, "Schlüssel verweigert: " + reason);
}

// ---- missing keys ----

KeyRequestResult RoomEncryption::requestKeys(const std::string& roomId) {
  // Sends the requests, then counts what is still unreadable. The answers to these requests arrive
  // later as device events, so the count reflects keys that were already in the store.
  KeyRequestResult result;
  std::vector<Undecryptable> missing;
  {
    std::lock_guard dbLock(m_store.db().lock());
    missing = m_store.undecryptable(roomId);
  }
  result.undecryptableSeen = static_cast<U32>(missing.size());
  // One request per session; refused keys are not asked for again.
  std::map<std::string, const Undecryptable*> sessions;
  for (const Undecryptable& u : missing) {
    // The map points into missing, which must not change while it is in use. Of several events of
    // one session the first stands for all; events without a session id name nothing to ask for.
    if (!u.refused && !u.sessionId.empty()) sessions.emplace(u.sessionId + '\n' + u.senderKey, &u);
  }
  RoomKeyTransport* transport = m_transport.load();
  std::vector<DeviceIdentity> ownDevices;
  DeviceIdentity own;
  if (transport && !sessions.empty()) {
    own = transport->ownDevice();
    for (DeviceIdentity& d : transport->devicesOf({m_userId})) {
      if (d.deviceId != own.deviceId && trustsOwn(d)) ownDevices.push_back(std::move(d));
    }
  }
  // The standard request, unencrypted as every client sends and reads it: to the own other
  // devices and to the device that made the session.
  std::set<std::string> unreachable;
  for (const auto& [key, u] : sessions) {
    std::vector<DeviceIdentity> targets = ownDevices;
    // Left out when the own user sent the message, since the own other devices are in the list
    // already.
    if (transport && u->sender != m_userId && !u->senderKey.empty()) {
      for (DeviceIdentity& d : transport->devicesOf({u->sender})) {
        if (d.curve25519 == u->senderKey) targets.push_back(std::move(d));
      }
    }
    bool asked = false;
    if (!targets.empty()) {
      // The random id is made anew for each session; 12 bytes give 16 base64 characters without
      // padding.
      const Json request{{"action", "request"},
                         {"body",
                          {{"algorithm", kMegolmAlgorithm},
                           {"room_id", roomId},
                           {"sender_key", u->senderKey},
                           {"session_id", u->sessionId}}},
                         {"request_id", unpaddedBase64(secureRandom(12))},
                         {"requesting_device_id", own.deviceId}};
      try {
        transport->sendPlain(targets, "m.room_key_request", request);
        asked = true;
      } catch (const std::exception& e) {
        log("Schlüsselanfrage für Sitzung " + u->sessionId + " nicht gesendet: " + e.what());
      }
    }
    // Requested means that sending did not throw. With no target, no transport or a failed send,
    // the sender is listed as unreachable instead.
    if (asked) {
      ++result.sessionsRequested;
    } else {
      unreachable.insert(u->sender);
    }
  }
  result.unreachableSenders.assign(unreachable.begin(), unreachable.end());
  // Counted as the answer is made: the stored events of every session whose key is here now
  // are read again, and what they decrypt counts as found.
  std::function<void(const std::string&, const std::string&)> arrived;
  {
    std::lock_guard lock(m_mutex);
    arrived = m_sessionArrived;
  }
  // Collected under the lock but handed to the handler after its release. As a set it calls the
  // handler once for a session, however many of its events were unreadable.
  std::set<std::string> held;
  {
    std::lock_guard dbLock(m_store.db().lock());
    for (const Undecryptable& u : missing) {
      if (!u.sessionId.empty() && m_store.inbound(roomId, u.sessionId, u.senderKey)) held.insert(u.sessionId);
    }
  }
  if (arrived) {
    for (const std::string& sessionId : held) arrived(roomId, sessionId);
  }
  std::lock_guard dbLock(m_store.db().lock());
  // The store is read again to see what the handler resolved. Events that became unreadable since
  // the start are left out: with 5 seen at first, 3 of them resolved and 1 new, the result is 2.
  std::set<std::string> looked;
  for (const Undecryptable& u : missing) looked.insert(u.eventId);
  U32 still = 0;
  for (const Undecryptable& u : m_store.undecryptable(roomId)) {
    if (looked.count(u.eventId)) ++still;
  }
  result.stillMissing = still;
  return result;
}

std::vector<SelfCheckFinding> RoomEncryption::findings(const std::string& roomId) const {
  std::vector<SelfCheckFinding> out;
  std::lock_guard dbLock(m_store.db().lock());
  for (const Undecryptable& u : m_store.undecryptable(roomId)) {
    SelfCheckFinding f;
    f.roomId = u.roomId;
    f.eventId = u.eventId;
    f.sessionId = u.sessionId;
    f.senderId = u.sender;
    f.refused = u.refused;
    // Looked up now, while the reason dates from the failed attempt. True together with a reason
    // of a missing key means that the key has come since and the event has not been read again.
    f.sessionInStore = !u.sessionId.empty() && m_store.inbound(roomId, u.sessionId, u.senderKey).has_value();
    f.reason = u.reason;
    out.push_back(std::move(f));
  }
  return out;
}

std::vector<std::string> RoomEncryption::roomsWithUndecryptable() const {
  std::lock_guard dbLock(m_store.db().lock());
  return m_store.roomsWithUndecryptable();
}

}  // namespace diz::native::crypto
