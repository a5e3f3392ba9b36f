/*
 * Brings keys from an earlier installation into a store that is already open in this process. Each
 * operation first passes mirrorOf, which ties the directory, store key, user and device to one
 * open mirror; the later steps rely on the encryption objects it found there. Cross-signing
 * secrets are adopted first and the device is then signed with them, so operation 125 has to
 * precede 122. Group sessions are imported independently, and the result reports per session what
 * was refused or does not read back as expected.
 */
#include "exchange/migration_handlers.h"

#include "crypto/cross_signing.h"
#include "crypto/cross_signing_keys.h"
#include "crypto/device_encryption.h"
#include "crypto/megolm_session.h"
#include "crypto/megolm_store.h"
#include "crypto/pickle_key.h"
#include "crypto/room_encryption.h"
#include "crypto/signing_server.h"
#include "event/json_fields.h"
#include "event/matrix_id.h"
#include "exchange/signing_work.h"
#include "handle/mirror_object.h"
#include "mirror/mirror_registry.h"
#include "net/json.h"
#include "runtime/dispatcher.h"
#include "runtime/native_error.h"
#include "runtime/native_log.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>

#ifndef DIZ_LEGACY_PICKLE_KEY
#define DIZ_LEGACY_PICKLE_KEY ""
#endif

namespace diz::native {

// The user id serves only as the fallback, so a build that configures a key uses that one for
// every account.
std::string legacyPickleKey(const std::string& earlierUserId) {
  const std::string configured = DIZ_LEGACY_PICKLE_KEY;
  return configured.empty() ? earlierUserId : configured;
}

namespace {

// The open mirror of the store at directory, after the key, the user and the device were checked
// against it.
Ref<MirrorObject> mirrorOf(const std::string& directory, const Opt<Text>& storeKey, const std::string& userId,
                           const std::string& deviceId) {
  if (directory.empty()) throw NativeError("Speicherort fehlt");
  if (!storeKey || storeKey->empty()) throw NativeError("Speicherschlüssel fehlt");
  requireUserId(userId);
  // The registry is searched by the database file's path: "/data/x" becomes
  // "/data/x/diz_matrix.db". Nothing is opened here; a store without an open mirror is an error.
  Ref<MirrorObject> mirror = MirrorRegistry::instance().find(MirrorRegistry::keyOf(directory + "/diz_matrix.db"));
  if (!mirror) throw NativeError("Kein offener Spiegel für diesen Speicher");
  crypto::RoomEncryption* room = mirror->crypto();
  // Both objects are required because importLegacySessions and signDevice dereference them without
  // another check.
  if (!room || !mirror->encryption()) throw NativeError("Verschlüsselung ist in diesem Spiegel nicht verfügbar");
  std::string pickleKey;
  try {
    pickleKey = crypto::derivePickleKey(*storeKey);
  } catch (const std::exception& e) {
    throw NativeError(std::string("Speicherschlüssel unbrauchbar: ") + e.what());
  }
  // The store key itself is not compared. The pickle key derived from it must equal the one the
  // open store works with, so a caller with the wrong key is turned away before any key material
  // is touched.
  if (pickleKey != room->store().pickleKey()) throw NativeError("Speicherschlüssel passt nicht zu diesem Speicher");
  // Keys of one account never go to another's device.
  if (userId != mirror->userId()) throw NativeError("Der Speicher gehört nicht zu " + userId);
  // An empty device id skips this check, while the user id must match in every case.
  if (!deviceId.empty() && deviceId != mirror->deviceId()) {
    throw NativeError("Der Speicher gehört nicht zum Gerät " + deviceId);
  }
  return mirror;
}

// {"cross_signing": {"master_key", "self_signing_key", "user_signing_key"}}: each key kept when it
// is the one the server lists for the account. A key that does not fit fails the step.
void importSigningKeys(MirrorObject& mirror, const std::string& bundleText) {
  const Json bundle = Json::parse(bundleText, nullptr, false);
  // Unparsable text yields a discarded value, which is not an object, so it ends in the same error
  // as a bundle without "cross_signing".
  const Json* keys = bundle.is_object() ? jsonObject(bundle, "cross_signing") : nullptr;
  if (!keys) throw NativeError("Signaturbündel unlesbar");
  withSigning(mirror, [&](crypto::CrossSigning& signing) {
    const std::pair<const char*, const char*> parts[] = {{"master_key", crypto::kMasterUsage},
                                                         {"self_signing_key", crypto::kSelfSigningUsage},
                                                         {"user_signing_key", crypto::kUserSigningUsage}};
    // The keys are handled in this order and the first missing or unfitting one throws, so those
    // after it are not tried. The message names the member or the usage concerned.
    for (const auto& [member, usage] : parts) {
      const std::string* seed = jsonString(*keys, member);
      if (!seed || seed->empty()) throw NativeError(std::string("Signaturbündel ohne ") + member);
      if (!signing.adoptSecret(crypto::secretNameOf(usage), *seed)) {
        throw NativeError(std::string("Signaturschlüssel ") + usage + " passt nicht zur Identität auf dem Server");
      }
    }
    // The value carries no meaning; withSigning hands its callback's result back, and here nobody
    // reads it.
    return 0;
  });
  nativeLog("Umzug: Signaturschlüssel übernommen");
}

// The device signed with the imported self-signing key; its device keys go up first when the
// first sync cycle has not sent them yet.
bool signDevice(MirrorObject& mirror) {
  crypto::DeviceEncryption& device = *mirror.encryption();
  try {
    // The upload comes before the signature because a server can only attach a signature to device
    // keys it already has. Keys sent earlier are not sent again.
    if (!device.deviceKeysUploaded()) device.uploadDeviceKeys();
  } catch (const std::exception& e) {
    throw NativeError(std::string("Geräteschlüssel nicht hochgeladen: ") + e.what());
  }
  // The callback has no false to return: a failure leaves as an exception, so the client should
  // not wait for a false answer.
  return withSigning(mirror, [](crypto::CrossSigning& signing) {
    signing.signOwnDevice();
    return true;
  });
}

// What the second pass needs to find an imported session again, and the earliest message index the
// incoming copy could decrypt.
struct Kept {
  std::string roomId;
  std::string sessionId;
  std::string senderKey;
  std::uint32_t firstIndex = 0;
};

}  // namespace

// Works in two passes: import each record, then read the accepted ones back. A bad record is noted
// and skipped, so one broken session does not cost the others.
RatchetImportResult importLegacySessions(MirrorObject& mirror, const std::string& pickleKey,
                                         const List<RatchetSessionRecord>& sessions) {
  crypto::RoomEncryption& room = *mirror.crypto();
  RatchetImportResult result;
  result.received = static_cast<U32>(sessions.size());
  std::vector<Kept> kept;
  kept.reserve(sessions.size());
  for (const RatchetSessionRecord& record : sessions) {
    const std::string& id = record.sessionId;
    // Each record ends either here or in takenOver. Of three records, one without a sender key and
    // one that cannot be unpickled give received 3, takenOver 1 and two entries in notTakenOver.
    const auto refuse = [&](const std::string& why) { result.notTakenOver.push_back(id + ": " + why); };
    if (id.empty() || record.roomId.empty() || record.pickle.empty()) {
      refuse("unvollständig");
      continue;
    }
    // The sender key is part of the lookup in the second pass, together with the room and session
    // ids.
    if (record.senderKey.empty()) {
      refuse("ohne Absenderschlüssel");
      continue;
    }
    try {
      const crypto::InboundMegolm session = crypto::InboundMegolm::unpickle(record.pickle, pickleKey);
      // The id inside the pickle decides. A record filed under another id would be stored where no
      // message looks for it.
      if (session.id() != id) {
        refuse("Kennung passt nicht zur Sitzung");
        continue;
      }
      const std::uint32_t first = session.firstKnownIndex();
      // Exporting at the first known index keeps the full reach of the session, as a ratchet only
      // runs forward: an export at a later index could not decrypt the messages before it.
      room.importSession(record.roomId, id, record.senderKey, {}, session.exportAt(first));
      kept.push_back(Kept{record.roomId, id, record.senderKey, first});
      ++result.takenOver;
    } catch (const std::exception& e) {
      refuse(std::string("nicht entpackbar (") + e.what() + ")");
    }
  }
  // What the store holds now must reach back at least as far as what came in.
  const crypto::MegolmStore& store = room.store();
  // Findings do not lower takenOver; a session can be counted as taken over and still be listed
  // here.
  for (const Kept& k : kept) {
    try {
      const std::optional<crypto::StoredInbound> stored = store.inbound(k.roomId, k.sessionId, k.senderKey);
      if (!stored) {
        result.findings.push_back(k.sessionId + ": fehlt nach dem Einspielen");
        continue;
      }
      // The stored copy is pickled with the store's own key, not with the earlier installation's
      // pickleKey.
      const std::uint32_t first = crypto::InboundMegolm::unpickle(stored->pickle, store.pickleKey()).firstKnownIndex();
      // If the incoming session began at index 5, a stored one starting at 5 or 0 is fine. One
      // starting at 12 is reported, because messages 5 to 11 would stay unreadable.
      if (first > k.firstIndex) {
        result.findings.push_back(k.sessionId + ": beginnt bei Index " + std::to_string(first) + " statt " +
                                  std::to_string(k.firstIndex));
      }
    } catch (const std::exception& e) {
      result.findings.push_back(k.sessionId + ": nicht lesbar (" + e.what() + ")");
    }
  }
  return result;
}

// The dispatcher moves the decoded arguments into the handlers: taken by value, they are not copied.
// NOLINTBEGIN(performance-unnecessary-value-param)
void registerMigrationHandlers(Dispatcher& d) {
  d.registerHandler<122>([](Text directory, Opt<Text> storeKey, Text userId, Text deviceId) -> Bool {
    const Ref<MirrorObject> mirror = mirrorOf(directory, storeKey, userId, deviceId);
    return signDevice(*mirror);
  });
  d.registerHandler<125>([](Text directory, Opt<Text> storeKey, Text userId, Text deviceId, Text bundle) -> Unit {
    const Ref<MirrorObject> mirror = mirrorOf(directory, storeKey, userId, deviceId);
    importSigningKeys(*mirror, bundle);
    return {};
  });
  d.registerHandler<126>([](Text directory, Opt<Text> storeKey, Text userId, Text deviceId,
                            List<RatchetSessionRecord> sessions) -> RatchetImportResult {
    const Ref<MirrorObject> mirror = mirrorOf(directory, storeKey, userId, deviceId);
    // mirrorOf has already matched userId with the mirror's account, so the fallback pickle key
    // comes from the account that owns the store.
    return importLegacySessions(*mirror, legacyPickleKey(userId), sessions);
  });
}
// NOLINTEND(performance-unnecessary-value-param)

}  // namespace diz::native
