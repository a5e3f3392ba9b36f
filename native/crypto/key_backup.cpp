/*
 * Keeps this device's Megolm session keys in an encrypted backup on the home server and brings
 * them back. The backup's private key lies in the account's secret storage, so a recovery key or
 * passphrase opens the storage, and the storage yields the key that opens the sessions. setUp,
 * restore and moveToNewKey can write the local backup key to the database; uploadPending later
 * uses its public half to seal waiting sessions and sends nothing while none is stored. Those four
 * and retire run one at a time under m_lock, while the storage key opened last has its own lock.
 */
#include "crypto/key_backup.h"

#include "crypto/account_data_access.h"
#include "crypto/backup_cipher.h"
#include "crypto/base64.h"
#include "crypto/megolm_session.h"
#include "crypto/recovery_key.h"
#include "crypto/room_encryption.h"
#include "crypto/secure_random.h"
#include "event/json_fields.h"
#include "net/json.h"
#include "net/matrix_client.h"
#include "net/server_answer.h"
#include "runtime/native_error.h"
#include "runtime/native_log.h"
#include "store/database.h"

#include <algorithm>

namespace diz::native::crypto {

namespace {

// Sessions in one PUT: 250 waiting ones go up as 100, 100 and 50.
constexpr std::size_t kUploadBatch = 100;
// What one session weighs in an answer of the backup's keys, about.
constexpr std::uint64_t kSessionAnswerBytes = 902;
// A backed-up session is a flat object with a short list of keys: bounded as the plaintext of a
// device message, so a hostile entry cannot nest or spread without end.
constexpr int kMaxEntryDepth = 16;
constexpr std::size_t kMaxEntryValues = 10'000;

// The decrypted entry as an object; throws for anything else.
Json backupEntryOf(const std::string& plainText) {
  // The byte bound is just the text's own length, since the text is already in memory; depth and
  // value count are the limits that do the work.
  net::AnswerLimits limits;
  limits.maxBytes = plainText.size();
  limits.maxDepth = kMaxEntryDepth;
  limits.maxValues = kMaxEntryValues;
  net::ParsedAnswer parsed = net::parseServerAnswer(plainText, limits);
  if (parsed.fault != net::AnswerFault::None)
    throw BackupCipherError("Inhalt " + net::answerFaultText(parsed.fault, limits));
  // An array or a bare number is valid JSON too, but restore looks its fields up by name.
  if (!parsed.value.is_object()) throw BackupCipherError("Inhalt ist kein JSON-Objekt");
  return std::move(parsed.value);
}

constexpr const char* kVersionPath = "/_matrix/client/v3/room_keys/version";
constexpr const char* kKeysPath = "/_matrix/client/v3/room_keys/keys";
const char* const kCrossSigningSecrets[] = {"m.cross_signing.master", "m.cross_signing.self_signing",
                                            "m.cross_signing.user_signing"};

// A field jsonString does not find reads as an empty string, so callers that need a value test for
// empty, as both readers of the version do.
std::string text(const Json& object, const char* key) {
  const std::string* value = jsonString(object, key);
  return value ? *value : std::string();
}

// A bare 404 is not enough: without M_NOT_FOUND it may come from something other than the backup
// API, and uploadLocked drops the local key on a true answer. The wrong-version code counts with
// any status.
bool isGone(const net::MatrixError& e) {
  return (e.status() == 404 && e.errcode() == "M_NOT_FOUND") || e.errcode() == "M_WRONG_ROOM_KEYS_VERSION";
}

// Failures of the server and of the cipher as the client's texts.
template <class F>
auto guarded(const char* what, F&& f) {
  // A NativeError passes unchanged, so messages thrown inside keep their own wording. Every other
  // std::exception loses its type here, so code that reacts to a MatrixError or CryptoError must
  // catch it inside f.
  try {
    return f();
  } catch (const NativeError&) {
    throw;
  } catch (const std::exception& e) {
    throw NativeError(std::string(what) + ": " + e.what());
  }
}

// Identifies a session in m_unreadable. The line breaks keep the parts apart, so that "ab" + "c"
// and "a" + "bc" give different keys.
std::string sessionKeyOf(const StoredInbound& in) { return in.roomId + '\n' + in.sessionId + '\n' + in.senderKey; }

// One decrypted session, held in memory between the reading and the importing phase of restore;
// exported is the entry's session_key text.
struct Restored {
  std::string roomId;
  std::string sessionId;
  std::string senderKey;
  std::string signingKey;
  std::string exported;
};

}  // namespace

// m_client takes its copy before the client is moved into the secret storage's account data, and
// m_userId is read only after it has been filled. Both rest on the declaration order of the
// members. The backup store shares the pickle key of the room store.
KeyBackup::KeyBackup(store::Database& db, std::shared_ptr<net::MatrixClient> client, std::string userId,
                     RoomEncryption& rooms)
    : m_db(db),
      m_client(client),
      m_userId(std::move(userId)),
      m_rooms(rooms),
      m_secrets(matrixAccountData(std::move(client), m_userId)),
      m_store(db, rooms.store().pickleKey()) {}

// This setter and the two below take no lock, so call them before other threads use the object.
void KeyBackup::setSecretNames(std::function<std::vector<std::string>()> names) { m_secretNames = std::move(names); }

void KeyBackup::setRoomIds(std::function<std::vector<std::string>()> rooms) { m_roomIds = std::move(rooms); }

void KeyBackup::setTuning(const BackupTuning& tuning) { m_tuning = tuning; }

// Has a lock of its own because callers differ: setUp, restore and moveToNewKey already hold
// m_lock, which cannot be taken twice, while storeSecret and readSecret do not hold it.
void KeyBackup::keepOpen(const SecretKey& key) {
  std::lock_guard lock(m_openLock);
  m_open = key;
}

std::optional<SecretKey> KeyBackup::openDefaultKey() {
  std::optional<SecretKey> key;
  {
    // Only the copy is made under the lock; the checks against the secret storage run after it is
    // released.
    std::lock_guard lock(m_openLock);
    key = m_open;
  }
  // The id shows whether the default has moved since the key was kept, and matches() tests the
  // bytes against the key stored under that id. A key that fails stays in m_open but is not handed
  // out.
  if (!key || m_secrets.defaultKeyId() != key->id || !m_secrets.matches(key->id, key->bytes)) return std::nullopt;
  return key;
}

std::optional<KeyBackup::ServerVersion> KeyBackup::currentVersion() const {
  Json answer;
  try {
    answer = m_client->get(kVersionPath);
  } catch (const net::MatrixError& e) {
    // Only this answer means "no backup". Other errors go on to the caller, so an outage is not
    // mistaken for a missing backup.
    if (e.status() == 404 && e.errcode() == "M_NOT_FOUND") return std::nullopt;
    throw;
  }
  ServerVersion out{text(answer, "version"), text(answer, "algorithm"), {}, 0};
  if (const Json* auth = jsonObject(answer, "auth_data")) out.publicKey = text(*auth, "public_key");
  // A missing or non-integer count leaves 0, which fetchKeys takes as unknown and not as an empty
  // backup.
  if (const auto count = answer.find("count"); count != answer.end() && count->is_number_integer()) {
    out.count = count->get<std::int64_t>();
  }
  if (out.version.empty()) throw NativeError("Schlüsselsicherung: Antwort des Servers ohne Version");
  return out;
}

bool KeyBackup::existsOnServer() {
  return guarded("Schlüsselsicherung nicht abfragbar", [&] { return currentVersion().has_value(); });
}

DizSicherungsStand KeyBackup::state() {
  return guarded("Schlüsselsicherung nicht abfragbar", [&] {
    // The server is asked before the database lock is taken, so a slow answer does not hold up
    // other database users.
    const std::optional<ServerVersion> server = currentVersion();
    std::lock_guard lock(m_db.lock());
    const std::optional<LocalBackupKey> local = m_store.key();
    // A backup that exists but was made or replaced elsewhere also counts as fehlt here, because
    // this device cannot add to it. statusText tells the two cases apart.
    if (!server || !local || local->version != server->version || local->publicKey != server->publicKey) {
      return DizSicherungsStand::fehlt;
    }
    return m_store.pendingCount() > 0 ? DizSicherungsStand::unvollstaendig : DizSicherungsStand::eingerichtet;
  });
}

std::string KeyBackup::statusText() {
  return guarded("Schlüsselsicherung nicht abfragbar", [&] {
    const std::optional<ServerVersion> server = currentVersion();
    if (!server) return std::string("Schlüsselsicherung FEHLT");
    std::lock_guard lock(m_db.lock());
    const std::optional<LocalBackupKey> local = m_store.key();
    const std::string name = "Schlüsselsicherung Version " + server->version;
    if (!local || local->version != server->version || local->publicKey != server->publicKey) {
      return name + " vorhanden, auf diesem Gerät nicht geöffnet";
    }
    if (const std::size_t pending = m_store.pendingCount(); pending > 0) {
      // The header promises the word "unvollstaendig" in this spelling, so it stays without the
      // umlaut the rest of the text uses; the same goes for "FEHLT" above.
      return name + " unvollstaendig: " + std::to_string(pending) + " Schlüssel noch nicht hochgeladen";
    }
    return name + " eingerichtet: " + std::to_string(m_store.uploadedCount()) + " Schlüssel gesichert";
  });
}

BackupSetupResult KeyBackup::setUp(const std::optional<std::string>& passphrase) {
  if (passphrase && passphrase->empty()) throw NativeError("Schlüsselsicherung: Passphrase ist leer");
  std::lock_guard busy(m_lock);
  return guarded("Schlüsselsicherung nicht eingerichtet", [&] {
    const std::optional<ServerVersion> previous = currentVersion();
    // Has to be read before the default moves: afterwards the kept key would no longer match the
    // default id, and there would be nothing to carry secrets from.
    const std::optional<SecretKey> old = openDefaultKey();
    std::optional<PassphraseInfo> info;
    std::string storageKey;
    if (passphrase) {
      // The info goes into addKey with the key, so that the same passphrase can lead to the same
      // bytes later. For a random key it stays empty.
      info = newPassphraseInfo();
      storageKey = keyFromPassphrase(*passphrase, *info);
    } else {
      storageKey = secureRandom(kRecoveryKeyBytes);
    }
    LocalBackupKey local;
    local.privateKey = newBackupPrivateKey();
    local.publicKey = backupPublicKey(local.privateKey);
    // The server gets only the public half. From here on a new version exists there, which the
    // catch block below deletes if a later step fails.
    const Json created = m_client->post(
        kVersionPath, Json{{"algorithm", kBackupAlgorithm}, {"auth_data", {{"public_key", local.publicKey}}}});
    local.version = text(created, "version");
    if (local.version.empty()) throw NativeError("Schlüsselsicherung: Antwort des Servers ohne Version");
    std::optional<LocalBackupKey> before;
    bool localWritten = false;
    BackupSetupResult result;
    try {
      const SecretKey key = m_secrets.addKey(storageKey, info);
      // Stored before carrySecrets runs, which then finds a backup secret under the new key and
      // leaves the previous backup's private key behind.
      m_secrets.store(kBackupSecretName, unpaddedBase64(local.privateKey), key);
      if (old) {
        carrySecrets(*old, key, "Schlüsselsicherung");
      } else {
        nativeLog("Schlüsselsicherung: kein Geheimspeicher-Schlüssel offen — ältere Geheimnisse bleiben beim alten");
      }
      // Made from the key's bytes, so a setup with a passphrase also answers a recovery-key text
      // that opens the same storage.
      result.recoveryKey = encodeRecoveryKey(key.bytes);
      {
        std::lock_guard lock(m_db.lock());
        // Remembered for the catch block, which puts it back, or drops the new key if there was
        // none. localWritten is set only after setKey returns, so an earlier failure leaves the
        // database alone.
        before = m_store.key();
        m_store.setKey(local);
        localWritten = true;
      }
      // The default moves last, once everything here succeeded: until then the previous key
      // stays the one that opens everything.
      m_secrets.setDefaultKey(key.id);
      // Comes after the default has moved, because openDefaultKey hands a key out only while it is
      // the default.
      keepOpen(key);
    } catch (...) {
      // Each undo step has its own try: a failed one is logged, does not stop the next and does
      // not hide the first error, which is rethrown at the end.
      if (localWritten) {
        try {
          std::lock_guard lock(m_db.lock());
          if (before) {
            m_store.setKey(*before);
          } else {
            m_store.dropKey();
          }
        } catch (const std::exception& e) {
          nativeLog(std::string("Schlüsselsicherung: alte Version nicht zurückgestellt: ") + e.what());
        }
      }
      try {
        m_client->call("DELETE", std::string(kVersionPath) + "/" + net::MatrixClient::escape(local.version));
      } catch (const std::exception& e) {
        nativeLog(std::string("Schlüsselsicherung: halbe Version nicht gelöscht: ") + e.what());
      }
      if (before) wipe(before->privateKey);
      wipe(storageKey);
      throw;
    }
    if (before) wipe(before->privateKey);
    wipe(storageKey);
    wipe(local.privateKey);
    // The old version is still on the server; the caller can pass this value to retire to have it
    // deleted.
    if (previous) result.replacedBackup = previous->version;
    // The sessions go up in the batches after the sync cycles: the answer does not wait for them.
    nativeLog("Schlüsselsicherung: Version " + local.version + " eingerichtet");
    return result;
  });
}

std::string KeyBackup::backupKeyFrom(const SecretKey& key, const ServerVersion& server) const {
  const std::optional<std::string> secret = m_secrets.read(kBackupSecretName, key);
  if (!secret) throw NativeError("Schlüsselsicherung: ihr Schlüssel liegt nicht im Geheimspeicher");
  std::optional<std::string> privateKey = decodeBase64(*secret);
  // Text that is not base64 and a key of the wrong length end the same way, before any key is
  // derived from them.
  if (!privateKey || privateKey->size() != kRecoveryKeyBytes) {
    throw NativeError("Schlüsselsicherung: gespeicherter Schlüssel ist beschädigt");
  }
  if (server.algorithm != kBackupAlgorithm) {
    throw NativeError("Schlüsselsicherung: Verfahren \"" + server.algorithm + "\" wird nicht unterstützt");
  }
  // A private key left from a replaced backup decodes just as well but opens none of the current
  // sessions. Deriving the public key and comparing it with the server's tells them apart before
  // anything is downloaded.
  if (backupPublicKey(*privateKey) != server.publicKey) {
    wipe(*privateKey);
    throw NativeError("Der Wiederherstellungsschlüssel gehört nicht zur aktuellen Schlüsselsicherung");
  }
  return *privateKey;
}

std::uint32_t KeyBackup::restore(const std::string& recoveryKey) {
  std::lock_guard busy(m_lock);
  return guarded("Schlüsselsicherung nicht wiederhergestellt", [&] {
    const std::optional<ServerVersion> server = currentVersion();
    if (!server) throw NativeError("Keine Schlüsselsicherung auf dem Server");
    const SecretKey key = m_secrets.openDefaultKey(recoveryKey);
    LocalBackupKey local{server->version, server->publicKey, backupKeyFrom(key, *server)};
    const Json rooms = fetchKeys(*server);
    // Everything is read and decrypted before anything is kept.
    std::vector<Restored> restored;
    std::size_t unreadable = 0;
    for (const auto& [roomId, room] : rooms.items()) {
      const Json* sessions = room.is_object() ? jsonObject(room, "sessions") : nullptr;
      if (!sessions) continue;
      for (const auto& [sessionId, data] : sessions->items()) {
        // Caught per session, so one damaged entry is counted and logged while the rest are still
        // restored.
        try {
          const Json* sealed = data.is_object() ? jsonObject(data, "session_data") : nullptr;
          if (!sealed) throw BackupCipherError("ohne session_data");
          const Json plain = backupEntryOf(openFromBackup(local.privateKey, *sealed));
          if (text(plain, "algorithm") != kMegolmAlgorithm) {
            throw BackupCipherError("Verfahren nicht unterstützt");
          }
          std::string signing;
          // The claimed signing key may be missing; the session is then imported with an empty
          // one.
          if (const Json* claimed = jsonObject(plain, "sender_claimed_keys")) signing = text(*claimed, "ed25519");
          restored.push_back(
              Restored{roomId, sessionId, text(plain, "sender_key"), signing, text(plain, "session_key")});
        } catch (const std::exception& e) {
          ++unreadable;
          nativeLog("Schlüsselsicherung: Sitzung " + sessionId + " in " + roomId + " nicht lesbar: " + e.what());
        }
      }
    }
    // With ten sessions, of which one cannot be decrypted and one is refused by importSession,
    // taken ends at 8 and unreadable at 2.
    std::uint32_t taken = 0;
    {
      // Imported sessions, backup key and upload marks are committed together. Only a CryptoError
      // skips a single session; any other exception leaves before the commit.
      store::Transaction tx(m_db);
      for (const Restored& r : restored) {
        try {
          m_rooms.importSession(r.roomId, r.sessionId, r.senderKey, r.signingKey, r.exported);
          ++taken;
        } catch (const CryptoError& e) {
          ++unreadable;
          nativeLog("Schlüsselsicherung: Sitzung " + r.sessionId + " nicht übernommen: " + e.what());
        }
      }
      m_store.setKey(local);
      // What came from the backup need not go up again.
      std::vector<StoredInbound> held;
      for (const Restored& r : restored) {
        // markUploaded wants the stored rows, not the downloaded data, so each session is looked
        // up again; one the store does not hold is left out.
        if (auto in = m_rooms.store().inbound(r.roomId, r.sessionId, r.senderKey)) held.push_back(std::move(*in));
      }
      m_store.markUploaded(held);
      tx.commit();
    }
    wipe(local.privateKey);
    keepOpen(key);
    nativeLog("Schlüsselsicherung: " + std::to_string(taken) + " Schlüssel wiederhergestellt, " +
              std::to_string(unreadable) + " nicht lesbar");
    return taken;
  });
}

Json KeyBackup::fetchKeys(const ServerVersion& server) const {
  const std::size_t limit = m_tuning.keysAnswerBytes;
  // Estimates the answer's size before asking. With a limit of 9020 bytes, 10 sessions (10 * 902 =
  // 9020) are asked for at once and 11 go room by room. The test for count <= 0 comes first, so a
  // negative count is never cast to a huge unsigned number.
  if (server.count <= 0 || static_cast<std::uint64_t>(server.count) * kSessionAnswerBytes <= limit) {
    net::CallOptions options;
    options.answer.maxBytes = limit;
    try {
      const Json answer = m_client->get(kKeysPath, net::Query{{"version", server.version}}, options);
      const Json* rooms = jsonObject(answer, "rooms");
      return rooms ? *rooms : Json::object();
    } catch (const net::TransportError& e) {
      // The estimate can be too low or the count unknown; an answer that proves too large falls
      // through to the fetch by room. Other transport failures end the restore.
      if (e.kind() != net::TransportFailure::TooLarge) throw;
    }
  }
  nativeLog("Schlüsselsicherung: " + std::to_string(server.count) + " Sitzungen — Abruf Raum für Raum");
  return fetchKeysByRoom(server);
}

Json KeyBackup::fetchKeysByRoom(const ServerVersion& server) const {
  Json rooms = Json::object();
  // Without a source of room ids there is nothing to ask for, and restore then takes 0 sessions.
  // Rooms the source does not name are not fetched either.
  if (!m_roomIds) return rooms;
  net::CallOptions options;
  options.answer.maxBytes = m_tuning.keysAnswerBytes;
  for (const std::string& roomId : m_roomIds()) {
    try {
      const Json answer = m_client->get(std::string(kKeysPath) + "/" + net::MatrixClient::escape(roomId),
                                        net::Query{{"version", server.version}}, options);
      const Json* sessions = jsonObject(answer, "sessions");
      // Rebuilt in the shape of the whole answer, room id over "sessions", so restore walks both
      // results with the same loop.
      if (sessions && !sessions->empty()) rooms[roomId] = Json{{"sessions", *sessions}};
    } catch (const net::MatrixError& e) {
      // No keys of that room in the backup.
      if (!(e.status() == 404 && e.errcode() == "M_NOT_FOUND")) throw;
    } catch (const net::TransportError& e) {
      // A room over the limit costs only its own sessions; they do not show up in restore's
      // unreadable count.
      if (e.kind() != net::TransportFailure::TooLarge) throw;
      nativeLog("Schlüsselsicherung: Schlüssel von " + roomId + " übersteigen die Grenze — übersprungen");
    }
  }
  return rooms;
}

// A secret the old key cannot read is logged and skipped, but a failure to store one goes to the
// caller. In setUp and moveToNewKey that happens before the default moves, so the old key stays in
// charge.
void KeyBackup::carrySecrets(const SecretKey& from, const SecretKey& to, const char* what) {
  for (const std::string& name : carriedSecretNames()) {
    // A new backup brings its own key; only a move carries the old one.
    if (name == kBackupSecretName && m_secrets.read(name, to)) continue;
    std::optional<std::string> value;
    try {
      value = m_secrets.read(name, from);
    } catch (const SecretStorageError& e) {
      nativeLog(std::string(what) + ": " + name + " nicht übernommen: " + e.what());
    }
    if (value) {
      m_secrets.store(name, *value, to);
      wipe(*value);
    }
  }
}

// The fixed names come first and further ones are added once each: if the callback names
// m.cross_signing.master and one vault ring, the result has five names, not six.
std::vector<std::string> KeyBackup::carriedSecretNames() const {
  std::vector<std::string> names{kBackupSecretName};
  names.insert(names.end(), std::begin(kCrossSigningSecrets), std::end(kCrossSigningSecrets));
  if (m_secretNames) {
    for (std::string& name : m_secretNames()) {
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
  }
  return names;
}

void KeyBackup::moveToNewKey(const std::string& oldSecret, const std::string& newSecret) {
  if (newSecret.empty()) throw NativeError("Recovery-Kit: neues Geheimnis fehlt");
  std::lock_guard busy(m_lock);
  guarded("Recovery-Kit nicht zusammengelegt", [&] {
    const std::optional<ServerVersion> server = currentVersion();
    if (!server) throw NativeError("Keine Schlüsselsicherung auf dem Server");
    const SecretKey old = m_secrets.openDefaultKey(oldSecret);
    // The backup keeps its version and key pair; only the storage key around the secrets changes,
    // so sessions already uploaded stay readable.
    LocalBackupKey local{server->version, server->publicKey, backupKeyFrom(old, *server)};
    std::optional<PassphraseInfo> info;
    std::string bytes;
    // A recovery key already is the key's bytes and needs no passphrase info; other text is
    // stretched into a key with fresh parameters.
    if (isRecoveryKey(newSecret)) {
      bytes = decodeRecoveryKey(newSecret);
    } else {
      info = newPassphraseInfo();
      bytes = keyFromPassphrase(newSecret, *info);
    }
    const SecretKey fresh = m_secrets.addKey(std::move(bytes), info);
    carrySecrets(old, fresh, "Recovery-Kit");
    {
      std::lock_guard lock(m_db.lock());
      // Written only if the device has no backup key or one for another version; a matching row is
      // left as it is.
      if (const auto held = m_store.key(); !held || held->version != local.version) m_store.setKey(local);
    }
    wipe(local.privateKey);
    // The default moves last, once everything here succeeded.
    m_secrets.setDefaultKey(fresh.id);
    keepOpen(fresh);
    return 0;
  });
}

std::uint32_t KeyBackup::retire(const std::string& replacedVersion, const std::vector<std::string>& ringRoomIds) {
  std::lock_guard busy(m_lock);
  return guarded("Alter Schlüssel nicht entwertet", [&] {
    const std::optional<ServerVersion> server = currentVersion();
    // Checked before any deletion, so a mistaken call cannot remove the backup in use.
    if (server && server->version == replacedVersion) {
      throw NativeError("Die aktuelle Schlüsselsicherung wird nicht entwertet");
    }
    // Names the copies to keep. Without a default key there is no telling old copies from current
    // ones, so nothing is deleted.
    const std::optional<std::string> current = m_secrets.defaultKeyId();
    if (!current) throw NativeError("Geheimspeicher: kein Schlüssel eingerichtet");
    // An empty version means there is no backup to delete; the old copies of the secrets are still
    // cleared.
    if (!replacedVersion.empty()) {
      try {
        m_client->call("DELETE", std::string(kVersionPath) + "/" + net::MatrixClient::escape(replacedVersion));
      } catch (const net::MatrixError& e) {
        if (!isGone(e)) throw;  // already gone: nothing to retire
      }
    }
    std::uint32_t notMoved = 0;
    std::uint32_t dropped = 0;
    // The backup's secret is counted like the rings. If it and one ring lose their old copies and
    // a second ring lies only under an older key, dropped is 2 and the answer is 1.
    auto retireOne = [&](const std::string& name) {
      switch (m_secrets.keepOnly(name, *current)) {
        case OldCopies::none: break;
        case OldCopies::dropped: ++dropped; break;
        case OldCopies::keptAsLast:
          ++notMoved;
          nativeLog("Alter Schlüssel: " + name + " liegt nur unter älteren Schlüsseln — nicht verschoben, behalten");
          break;
      }
    };
    retireOne(kBackupSecretName);
    for (const std::string& room : ringRoomIds) retireOne(kVaultSecretPrefix + room);
    nativeLog("Alter Schlüssel entwertet: " + std::to_string(dropped) + " alte Kopien gelöscht, " +
              std::to_string(notMoved) + " nicht verschoben");
    return notMoved;
  });
}

// Runs without m_lock, so it does not wait for a restore or an upload. The key is kept open only
// once the secret has been stored.
void KeyBackup::storeSecret(const std::string& recoveryKey, const std::string& name, const std::string& secret) {
  guarded("Geheimnis nicht abgelegt", [&] {
    const SecretKey key = m_secrets.openDefaultKey(recoveryKey);
    m_secrets.store(name, secret, key);
    keepOpen(key);
    return 0;
  });
}

std::optional<std::string> KeyBackup::readSecret(const std::string& recoveryKey, const std::string& name) {
  return guarded("Geheimnis nicht gelesen", [&] {
    const SecretKey key = m_secrets.openDefaultKey(recoveryKey);
    std::optional<std::string> secret = m_secrets.read(name, key);
    // Also reached when no such secret exists: the recovery key did open the storage, and that is
    // what keepOpen records.
    keepOpen(key);
    return secret;
  });
}

Json KeyBackup::sessionData(const StoredInbound& session, const std::string& publicKey) const {
  // Throws if the pickle cannot be read; uploadLocked catches a CryptoError and leaves that
  // session out.
  const InboundMegolm inbound = InboundMegolm::unpickle(session.pickle, m_rooms.store().pickleKey());
  Json plain = {{"algorithm", kMegolmAlgorithm},
                {"sender_key", session.senderKey},
                {"session_key", inbound.exportAt(inbound.firstKnownIndex())},
                {"sender_claimed_keys", {{"ed25519", session.signingKey}}},
                {"forwarding_curve25519_key_chain", Json::array()}};
  // The dump holds the session key in the clear and is wiped once sealed. What stands beside
  // session_data in the result stays readable to the server.
  std::string text = plain.dump();
  Json sealed = sealForBackup(publicKey, text);
  wipe(text);
  return Json{{"first_message_index", session.firstIndex},
              {"forwarded_count", session.forwarded ? 1 : 0},
              {"is_verified", false},
              {"session_data", std::move(sealed)}};
}

// The caller must hold m_lock, which also guards m_unreadable. Each round reads a batch, seals it,
// sends it and marks it: 250 sessions take three rounds, and a fourth finds nothing and returns
// 250.
std::uint32_t KeyBackup::uploadLocked() {
  std::uint32_t sent = 0;
  try {
    for (;;) {
      std::optional<LocalBackupKey> local;
      std::vector<StoredInbound> batch;
      {
        // Key and batch are read under one lock so that they belong together. It is released
        // before sealing and sending.
        std::lock_guard lock(m_db.lock());
        local = m_store.key();
        if (!local) return sent;
        // Unreadable sessions are never marked as uploaded and so keep coming back. With 3 of them
        // 103 are asked for, which still leaves a full batch of 100 after they are filtered out.
        batch = m_store.pending(kUploadBatch + m_unreadable.size());
      }
      // Sealing needs only the public key.
      wipe(local->privateKey);
      std::erase_if(batch, [&](const StoredInbound& in) { return m_unreadable.contains(sessionKeyOf(in)); });
      if (batch.size() > kUploadBatch) batch.resize(kUploadBatch);
      if (batch.empty()) return sent;
      Json rooms = Json::object();
      std::vector<StoredInbound> sealed;
      for (StoredInbound& session : batch) {
        try {
          // The right side is evaluated first, so a sessionData that throws leaves no empty entry
          // in the body.
          rooms[session.roomId]["sessions"][session.sessionId] = sessionData(session, local->publicKey);
          sealed.push_back(std::move(session));
        } catch (const CryptoError& e) {
          // One session that cannot be read stops none of the others; it stays out of the backup.
          m_unreadable.insert(sessionKeyOf(session));
          nativeLog("Schlüsselsicherung: Sitzung " + session.sessionId + " in " + session.roomId +
                    " nicht lesbar, übersprungen: " + e.what());
        }
      }
      // The whole batch was unreadable. Each of its sessions is now in m_unreadable, so the next
      // round sees others and the loop still ends.
      if (sealed.empty()) continue;
      try {
        const Json body = {{"rooms", std::move(rooms)}};
        m_client->call("PUT", kKeysPath, net::Query{{"version", local->version}}, &body);
      } catch (const net::MatrixError& e) {
        if (!isGone(e)) throw;
        std::lock_guard lock(m_db.lock());
        // Without a local key later calls return 0 at once, until a setup, restore or move stores
        // a new one.
        m_store.dropKey();
        nativeLog("Schlüsselsicherung: Version " + local->version + " gilt nicht mehr — Hochladen beendet");
        return sent;
      }
      std::lock_guard lock(m_db.lock());
      // Only after the server has taken the batch: a failed PUT leaves the sessions waiting. The
      // marks also move the loop on, as pending would otherwise return the same batch.
      m_store.markUploaded(sealed);
      sent += static_cast<std::uint32_t>(sealed.size());
    }
  } catch (const std::exception& e) {
    // Batches sent before the failure stay marked and are part of the answer.
    nativeLog(std::string("Schlüsselsicherung: Hochladen unterbrochen: ") + e.what());
  }
  return sent;
}

// Does not wait for m_lock, so a sync cycle is not held up. A 0 can mean busy, nothing waiting or
// a failure.
std::uint32_t KeyBackup::uploadPending() {
  // A setup or restore under way uploads itself; the next cycle takes what is left.
  std::unique_lock busy(m_lock, std::try_to_lock);
  if (!busy.owns_lock()) return 0;
  return uploadLocked();
}

}  // namespace diz::native::crypto
