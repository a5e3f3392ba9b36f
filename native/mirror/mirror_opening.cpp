/*
 * Turns a kept session, a finished login, a password or a login token into an open mirror. The
 * four ways share one path: open the encrypted store, check its owner, gather user, device and
 * token, then let finish claim the store and wire the parts. MirrorOpening::assemble builds the
 * mirror object and finish adds the device encryption. Taking over a session stands apart: it asks
 * the server who the token belongs to and touches no store. Failures of requests and of opening
 * the store are rethrown as NativeError with their text.
 */
#include "mirror/mirror_opening.h"

#include "crypto/crypto_error.h"
#include "crypto/device_encryption.h"
#include "crypto/key_backup.h"
#include "crypto/key_server.h"
#include "crypto/pickle_key.h"
#include "crypto/room_encryption.h"
#include "event/json_fields.h"
#include "handle/mirror_object.h"
#include "handle/session_object.h"
#include "mirror/device_session.h"
#include "mirror/mirror_core.h"
#include "mirror/mirror_log.h"
#include "mirror/mirror_meta.h"
#include "mirror/mirror_schema.h"
#include "mirror/room_crypto_facts.h"
#include "net/json.h"
#include "runtime/native_error.h"
#include "store/database.h"
#include "timeline/timeline_hub.h"

#include <memory>
#include <mutex>

namespace diz::native {

namespace {

// May be incomplete while atStart is filling it. finish refuses it unless all three parts are set.
struct Login {
  std::string userId;
  std::string deviceId;
  std::string accessToken;
};

std::shared_ptr<net::MatrixClient> makeClient(const std::string& homeServer, const std::vector<std::string>& roots,
                                              const std::string& token) {
  // The token may be empty here: openings with a store start without one, and finish sets it after
  // the claim.
  if (homeServer.empty()) throw NativeError("Heimserver-Adresse fehlt");
  auto http = std::make_shared<net::HttpClient>(roots);
  return std::make_shared<net::MatrixClient>(std::move(http), homeServer, token);
}

std::shared_ptr<store::Database> openStore(const OpeningPlace& place) {
  // The store holds the access token: it is never kept unencrypted.
  if (!place.storeKey || place.storeKey->empty()) throw NativeError(MirrorOpening::kMissingKeyText);
  if (place.storeDirectory.empty()) throw NativeError("Speicherort fehlt");
  try {
    auto db = store::Database::open(place.storeDirectory, *place.storeKey);
    // Callers read the meta table right after this, so the tables must exist before the handle is
    // returned.
    MirrorSchema::ensure(*db);
    return db;
  } catch (const store::StoreError& e) {
    throw NativeError(e.what());
  }
}

// Strips every slash at the end, so "host//" and "host" compare equal. Used for comparing
// addresses; the stored one keeps its spelling.
std::string withoutTrailingSlash(std::string address) {
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

// Takes the lock MirrorMeta::read asks of its caller and gives it back before any request is made.
StoredMeta readMeta(store::Database& db) {
  std::lock_guard lock(db.lock());
  return MirrorMeta::read(db);
}

DizSpiegel finish(const OpeningPlace& place, std::shared_ptr<store::Database> db,
                  std::shared_ptr<net::MatrixClient> client, const Login& login) {
  // Checked before the claim, so an incomplete login leaves the store's record of its owner as it
  // was.
  if (login.userId.empty() || login.deviceId.empty() || login.accessToken.empty()) {
    throw NativeError("Gerätesitzung unvollständig: Nutzer, Gerät oder Zugang fehlt");
  }
  // Checks the owner once more inside its transaction, and drops the sync position and the queues
  // if the device changed.
  MirrorMeta::claim(*db, login.userId, login.deviceId, login.accessToken, place.homeServer);
  client->setAccessToken(login.accessToken);
  // Made before assemble, because the client pointer is moved away there.
  std::shared_ptr<crypto::KeyServer> keys = crypto::matrixKeyServer(client);
  std::string pickleKey;
  try {
    // The store key was checked in openStore, so it can be dereferenced here. The same derived key
    // goes to the room encryption and the device encryption.
    pickleKey = crypto::derivePickleKey(*place.storeKey);
  } catch (const std::exception& e) {
    throw NativeError(std::string("Gerätekonto nicht bereit: ") + e.what());
  }
  Ref<MirrorObject> mirror =
      MirrorOpening::assemble(std::move(client), std::move(db), login.userId, login.deviceId, pickleKey);
  try {
    // The local db pointer has been moved into the mirror, hence mirror->db(). The room encryption
    // from assemble must exist already, as the next two steps link it with the device encryption
    // in both directions.
    mirror->setEncryption(MirrorObject::own<crypto::DeviceEncryption>(mirror->db(), std::move(keys), login.userId,
                                                                      login.deviceId, pickleKey));
    // The two halves meet: room keys travel over the device's Olm channel both ways.
    mirror->encryption()->setRoomKeySink(mirror->crypto());
    mirror->crypto()->setTransport(mirror->encryption());
  } catch (const std::exception& e) {
    throw NativeError(std::string("Gerätekonto nicht bereit: ") + e.what());
  }
  return DizSpiegel(std::move(mirror));
}

// POST /login with the password or login token it carries; the answer must name a user, a
// device and a token.
Login logIn(net::MatrixClient& client, const Json& body, const std::string& secret) {
  Json answer;
  try {
    net::CallOptions options;
    options.secrets = {secret};
    answer = client.post("/_matrix/client/v3/login", body, options);
  } catch (const std::exception& e) {
    throw NativeError(e.what());
  }
  Login login;
  const std::string* user = jsonString(answer, "user_id");
  const std::string* device = jsonString(answer, "device_id");
  const std::string* token = jsonString(answer, "access_token");
  // The pointers are tested before they are read. An empty value counts as missing, since finish
  // could not use it.
  if (!user || !device || !token || user->empty() || device->empty() || token->empty()) {
    throw NativeError("Anmeldung: Antwort des Servers unvollständig");
  }
  return Login{*user, *device, *token};
}

// The vault rings kept in secret storage, as the sync stored their account data.
std::vector<std::string> storedVaultSecretNames(store::Database& db) {
  std::vector<std::string> names;
  try {
    std::lock_guard lock(db.lock());
    // The prefix with its closing dot is 14 characters long: "com.diz.vault.a" matches, while
    // "com.diz.vault" has 13 and does not. A failure is logged and the names read so far are
    // returned.
    auto s = db.statement("SELECT type FROM mirror_account_data WHERE substr(type, 1, 14) = 'com.diz.vault.'");
    while (s->step()) names.push_back(s->text(0));
  } catch (const std::exception& e) {
    nativeLog(std::string("Tresor-Geheimnisse nicht lesbar: ") + e.what());
  }
  return names;
}

// The joined and invited rooms, for a key backup fetched room by room.
std::vector<std::string> knownRoomIds(store::Database& db) {
  std::vector<std::string> rooms;
  // Unlike the secret names above, an error here reaches the caller, so a failed read is not taken
  // for an account without rooms.
  std::lock_guard lock(db.lock());
  auto s = db.statement("SELECT room_id FROM mirror_rooms ORDER BY room_id");
  while (s->step()) rooms.push_back(s->text(0));
  return rooms;
}

// A login whose store cannot take it: the fresh device is signed out again, best effort.
void discardLogin(const std::string& homeServer, const std::vector<std::string>& roots, const Login& login) {
  try {
    // Needs a client of its own, because the one that logged in may already have been moved into
    // finish. Errors are logged and swallowed so that the caller can rethrow the reason for
    // discarding.
    makeClient(homeServer, roots, login.accessToken)->post("/_matrix/client/v3/logout", Json::object());
  } catch (const std::exception& e) {
    nativeLog(std::string("Verworfene Anmeldung nicht abgemeldet: ") + e.what());
  }
}

DizSpiegel openWithLogin(const OpeningPlace& place, const Json& body, const std::string& secret,
                         const std::string* expectedUser) {
  auto db = openStore(place);
  const StoredMeta meta = readMeta(*db);
  // A store of another user is refused before the request, so no device is created on the server
  // in vain. With a login token the user is still unknown and this check is left to the one after
  // the answer.
  if (expectedUser) MirrorMeta::checkOwner(meta, *expectedUser);
  auto client = makeClient(place.homeServer, place.rootCertificates, {});
  // Stands outside the try block: if the login itself fails, there is no device to sign out.
  const Login login = logIn(*client, body, secret);
  try {
    if (expectedUser && login.userId != *expectedUser) {
      throw NativeError("Anmeldung lieferte ein anderes Konto (" + login.userId + ")");
    }
    MirrorMeta::checkOwner(meta, login.userId);
    return finish(place, std::move(db), std::move(client), login);
  } catch (...) {
    // From here on the server has a new device. Whatever made the opening fail, it is signed out
    // with the token just issued, and then the first error goes on to the caller.
    discardLogin(place.homeServer, place.rootCertificates, login);
    throw;
  }
}

}  // namespace

Ref<MirrorObject> MirrorOpening::assemble(std::shared_ptr<net::MatrixClient> client,
                                          std::shared_ptr<store::Database> db, std::string userId, std::string deviceId,
                                          std::string pickleKey) {
  // The arguments are moved in, so the steps below read the user id and the database back from the
  // mirror.
  Ref<MirrorObject> mirror =
      makeRef<MirrorObject>(std::move(client), std::move(db), std::move(userId), std::move(deviceId));
  mirror->setCrypto(MirrorObject::own<crypto::RoomEncryption>(mirror->db(), mirror->userId(), roomCryptoFacts(*mirror),
                                                              std::move(pickleKey)));
  // The backup is given the room encryption by reference, so setCrypto has to come first.
  auto backup =
      MirrorObject::own<crypto::KeyBackup>(mirror->db(), mirror->sharedClient(), mirror->userId(), *mirror->crypto());
  // Both callbacks read the store when called, so they see what later syncs have added. They refer
  // to the mirror's database and must not be used after it is gone.
  backup->setSecretNames([&db = mirror->db()] { return storedVaultSecretNames(db); });
  backup->setRoomIds([&db = mirror->db()] { return knownRoomIds(db); });
  mirror->setBackup(std::move(backup));
  mirror->setTimelines(MirrorObject::own<TimelineHub>(*mirror));
  // Last, because the core's constructor registers the mirror and supersedes an older one on the
  // same store. An error in an earlier step leaves the older one running.
  mirror->setCore(MirrorObject::own<MirrorCore>(*mirror));
  return mirror;
}

DizSession MirrorOpening::takeOverSession(const std::string& homeServer, const std::string& userId,
                                          const std::string& deviceId, const std::string& accessToken,
                                          const std::vector<std::string>& rootCertificates) {
  if (userId.empty() || accessToken.empty()) throw NativeError("Sitzung unvollständig: Nutzer oder Zugang fehlt");
  auto client = makeClient(homeServer, rootCertificates, accessToken);
  Json who;
  try {
    who = client->get("/_matrix/client/v3/account/whoami");
  } catch (const std::exception& e) {
    throw NativeError(e.what());
  }
  const std::string* user = jsonString(who, "user_id");
  // An answer without a user is refused like a wrong one.
  if (!user || *user != userId) throw NativeError("Zugang gehört nicht zu " + userId);
  const std::string* device = jsonString(who, "device_id");
  // Compared if both sides name a device. A missing id on either side is let through.
  if (device && !deviceId.empty() && *device != deviceId)
    throw NativeError("Zugang gehört nicht zum Gerät " + deviceId);
  // An empty device id is filled from the answer: "" with "ABC" gives "ABC". If the server names
  // none either, it stays empty.
  return DizSession(makeRef<SessionObject>(std::move(client), userId, deviceId.empty() && device ? *device : deviceId));
}

DizSpiegel MirrorOpening::atStart(const OpeningPlace& place, const std::string& deviceSessionJson) {
  // openStore checks this too, but here a missing key is reported before an unreadable session.
  if (!place.storeKey || place.storeKey->empty()) throw NativeError(kMissingKeyText);
  const DeviceSession session = DeviceSession::parse(deviceSessionJson);
  auto db = openStore(place);
  const StoredMeta meta = readMeta(*db);
  Login login{session.userId, session.deviceId, session.accessToken};
  // A session without a user takes the store's owner, which then passes the check below. In a new
  // store both are empty, and finish refuses the login.
  if (login.userId.empty()) login.userId = meta.userId;
  MirrorMeta::checkOwner(meta, login.userId);
  // A token goes only to the server it was issued by, and a store belongs to one server: only a
  // new sign-in (which claims the store afresh) moves it to another.
  if (!meta.homeServer.empty() && withoutTrailingSlash(meta.homeServer) != withoutTrailingSlash(place.homeServer)) {
    throw NativeError("Speicher gehört zu einem anderen Heimserver (" + meta.homeServer + "): bitte neu anmelden");
  }
  // The store's own record of the same owner fills what the kept session lacks.
  if (login.userId == meta.userId) {
    if (login.deviceId.empty()) login.deviceId = meta.deviceId;
    // A stored token belongs to the stored device. If the session names device A and the store
    // holds B, the token stays empty and finish reports an incomplete session, so B's token is not
    // used for A.
    if (login.accessToken.empty() && login.deviceId == meta.deviceId) login.accessToken = meta.accessToken;
  }
  auto client = makeClient(place.homeServer, place.rootCertificates, {});
  return finish(place, std::move(db), std::move(client), login);
}

DizSpiegel MirrorOpening::afterLogin(const OpeningPlace& place, const std::string& userId, const std::string& deviceId,
                                     const std::string& accessToken) {
  auto db = openStore(place);
  // Checked before a client is built, although the claim in finish checks again in its
  // transaction.
  MirrorMeta::checkOwner(readMeta(*db), userId);
  auto client = makeClient(place.homeServer, place.rootCertificates, {});
  return finish(place, std::move(db), std::move(client), Login{userId, deviceId, accessToken});
}

DizSpiegel MirrorOpening::withPassword(const OpeningPlace& place, const std::string& userId,
                                       const std::string& password, const std::string& deviceDisplayName) {
  // Empty input is refused before the store is opened, so a call that cannot succeed creates no
  // files.
  if (password.empty()) throw NativeError("Anmeldung ohne Passwort nicht möglich");
  if (userId.empty()) throw NativeError("Anmeldung ohne Nutzer-ID nicht möglich");
  Json body = {{"type", "m.login.password"},
               {"identifier", {{"type", "m.id.user"}, {"user", userId}}},
               {"password", password},
               {"initial_device_display_name", deviceDisplayName}};
  return openWithLogin(place, body, password, &userId);
}

DizSpiegel MirrorOpening::withLoginToken(const OpeningPlace& place, const std::string& loginToken,
                                         const std::string& deviceDisplayName) {
  if (loginToken.empty()) throw NativeError("Anmeldung ohne Anmeldetoken nicht möglich");
  Json body = {{"type", "m.login.token"}, {"token", loginToken}, {"initial_device_display_name", deviceDisplayName}};
  // The null pointer says that no user is expected. The account named in the answer must still
  // match the owner of the store, and a new store takes it as its owner.
  return openWithLogin(place, body, loginToken, nullptr);
}

}  // namespace diz::native
