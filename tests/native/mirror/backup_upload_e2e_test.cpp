// The key backup's uploads on a mirror against the fake home server: a session whose stored
// state cannot be read is left out with a log line, and stops none of the others.
#include "mirror_server_fixture.h"

#include "crypto/backup_cipher.h"
#include "crypto/key_backup.h"
#include "crypto/megolm_session.h"
#include "crypto/megolm_store.h"
#include "crypto/room_encryption.h"
#include "fake_homeserver.h"
#include "handle/mirror_object.h"
#include "store/database.h"

#include <gmock/gmock.h>

#include <mutex>
#include <string>

namespace diz::native::testing {
namespace {

using diz::testing::SeededUser;
using ::testing::HasSubstr;

class BackupUploadE2E : public MirrorServerTest {
 protected:
  // Base classes are constructed first, so m_server exists when this member seeds its user with
  // one room.
  SeededUser m_me = m_server.seedUserWithRooms("ich", 1, 0);
};

TEST_F(BackupUploadE2E, ASessionThatCannotBeReadStopsNoOtherUpload) {
  const DizSpiegel m = openAs(m_me);
  // mirror and the references taken from it point into the object behind the handle, so m has to
  // stay in scope as long as they are used.
  MirrorObject& mirror = m.as<MirrorObject>();
  crypto::KeyBackup& backup = *mirror.backup();
  backup.setUp(std::nullopt);
  crypto::MegolmStore& store = mirror.crypto()->store();
  // The broken session sits between two good ones by name, so that giving up at the first failure
  // would be noticed in the count.
  for (const char* id : {"a-lesbar", "b-kaputt", "c-lesbar"}) {
    crypto::StoredInbound in;
    in.roomId = m_me.roomIds.at(0);
    in.sessionId = id;
    in.senderKey = "absender";
    in.signingKey = "signatur";
    in.senderUser = m_me.userId;
    // The good sessions are pickled under the store's own key, as reading them back requires it;
    // the broken one is plain text that no key opens.
    in.pickle = std::string(id) == "b-kaputt"
                    ? std::string("kein Pickle")
                    : crypto::InboundMegolm::fromSessionKey(crypto::OutboundMegolm::create().sessionKey())
                          .pickle(store.pickleKey());
    std::lock_guard lock(mirror.db().lock());
    store.putInbound(in);
  }
  ::testing::internal::CaptureStderr();
  // Two of three: the count covers uploaded sessions, not attempted ones.
  EXPECT_EQ(backup.uploadPending(), 2u);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(log, HasSubstr("Sitzung b-kaputt in " + m_me.roomIds.at(0) + " nicht lesbar, übersprungen"));
  EXPECT_EQ(backup.uploadPending(), 0u) << "the unreadable one is not tried again and again";
  // Skipped for further attempts, the session still counts as missing from the backup, so the
  // status does not claim completeness.
  EXPECT_THAT(backup.statusText(), HasSubstr("unvollstaendig: 1 Schlüssel noch nicht hochgeladen"));
}

// A restored entry is parsed within bounds as every other answer: one that nests without end is
// left out with a log line, and the entries beside it come back.
TEST_F(BackupUploadE2E, ABackupEntryNestedBeyondTheBoundIsLeftOutOfTheRestore) {
  const DizSpiegel m = openAs(m_me);
  MirrorObject& mirror = m.as<MirrorObject>();
  crypto::KeyBackup& backup = *mirror.backup();
  const std::string recoveryKey = backup.setUp(std::nullopt).recoveryKey;
  const net::MatrixClient client = clientOf(m_me);
  const Json version = client.get("/_matrix/client/v3/room_keys/version");
  // The entries below are sealed with the public key that setUp published, so the recovery key
  // from above can open them.
  const std::string publicKey = version.at("auth_data").at("public_key").get<std::string>();
  const std::string& room = m_me.roomIds.at(0);

  // Builds an array nested 5000 deep. It is well-formed JSON, so only a bound on the depth can
  // refuse it.
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += '[';
  for (int i = 0; i < 5000; ++i) deep += ']';
  std::vector<std::string> sessionIds;
  // The plain entry goes first, which makes sessionIds[0] the good session and sessionIds[1] the
  // nested one.
  for (const bool nested : {false, true}) {
    crypto::OutboundMegolm outbound = crypto::OutboundMegolm::create();
    const crypto::InboundMegolm inbound = crypto::InboundMegolm::fromSessionKey(outbound.sessionKey());
    Json entry{{"algorithm", crypto::kMegolmAlgorithm},
               {"sender_key", "absender"},
               {"sender_claimed_keys", {{"ed25519", "signatur"}}},
               {"forwarding_curve25519_key_chain", Json::array()},
               {"session_key", inbound.exportAt(0)}};
    std::string plain = entry.dump();
    // The last character of the dump is the closing brace, so inserting before it turns {...} into
    // {...,"extra":[[...]]}.
    if (nested) plain.insert(plain.size() - 1, ",\"extra\":" + deep);
    // Sealing hides the nesting: the server's answer stays shallow, and the depth appears only
    // once the entry is decrypted and parsed.
    const Json upload{{"first_message_index", 0},
                      {"forwarded_count", 0},
                      {"is_verified", false},
                      {"session_data", crypto::sealForBackup(publicKey, plain)}};
    // The upload's shape is rooms, room id, sessions, session id, entry; each inner pair of braces
    // holds one key and its value.
    const Json rooms{{"rooms", {{room, {{"sessions", {{outbound.id(), upload}}}}}}}};
    client.call("PUT", "/_matrix/client/v3/room_keys/keys", {{"version", version.at("version").get<std::string>()}},
                &rooms);
    sessionIds.push_back(outbound.id());
  }

  ::testing::internal::CaptureStderr();
  // One of the two entries is restored; the refused one neither throws nor ends the run.
  EXPECT_EQ(backup.restore(recoveryKey), 1u);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(log, HasSubstr("Sitzung " + sessionIds[1] + " in " + room + " nicht lesbar"));
  EXPECT_THAT(log, HasSubstr("zu tief verschachteltem JSON"));
  crypto::MegolmStore& store = mirror.crypto()->store();
  // The store is read directly here, so the test takes the database lock itself.
  std::lock_guard lock(mirror.db().lock());
  EXPECT_TRUE(store.inbound(room, sessionIds[0], "absender"));
  EXPECT_FALSE(store.inbound(room, sessionIds[1], "absender"));
}

// The store refusing the new backup key, as a full disk would (a trigger of the store's own
// database): the setup fails, the version made for it is gone from the server, and secret
// storage stays on the key that opens everything, so the first recovery key still restores.
TEST_F(BackupUploadE2E, ASetupWhoseLocalWriteFailsLeavesSecretStorageOnTheOldKey) {
  const DizSpiegel m = openAs(m_me);
  MirrorObject& mirror = m.as<MirrorObject>();
  crypto::KeyBackup& backup = *mirror.backup();
  const std::string firstKey = backup.setUp(std::nullopt).recoveryKey;
  const net::MatrixClient client = clientOf(m_me);
  // The user id contains @ and a colon and is therefore escaped before it becomes part of the
  // path.
  const std::string defaultKeyPath = "/_matrix/client/v3/user/" + net::MatrixClient::escape(m_me.userId) +
                                     "/account_data/m.secret_storage.default_key";
  // Both server states are recorded after the first setup, as the reference for the comparison
  // after the failed one.
  const Json defaultBefore = client.get(defaultKeyPath);
  const Json versionBefore = client.get("/_matrix/client/v3/room_keys/version");
  {
    std::lock_guard lock(mirror.db().lock());
    // RAISE(ABORT) makes the statement fail and undoes its changes. Insert and update each get a
    // trigger, so the write fails whichever of the two setUp uses. Temporary triggers belong to
    // one connection, which is why they are created through the mirror's own database.
    mirror.db().exec(
        "CREATE TEMP TRIGGER backup_key_full_insert BEFORE INSERT ON backup_key"
        " BEGIN SELECT RAISE(ABORT, 'Datenträger voll'); END;"
        "CREATE TEMP TRIGGER backup_key_full_update BEFORE UPDATE ON backup_key"
        " BEGIN SELECT RAISE(ABORT, 'Datenträger voll'); END;");
  }
  ::testing::internal::CaptureStderr();
  EXPECT_ANY_THROW(backup.setUp(std::nullopt));
  ::testing::internal::GetCapturedStderr();
  {
    // The triggers go before the restore below, which then meets a store that accepts writes
    // again.
    std::lock_guard lock(mirror.db().lock());
    mirror.db().exec("DROP TRIGGER backup_key_full_insert; DROP TRIGGER backup_key_full_update;");
  }
  EXPECT_EQ(client.get(defaultKeyPath), defaultBefore) << "the default key did not move";
  // Only the version is compared: the failed setup must leave the first backup as the current one
  // on the server.
  EXPECT_EQ(client.get("/_matrix/client/v3/room_keys/version").at("version"), versionBefore.at("version"))
      << "the half-made version was deleted";
  // The first key must still open secret storage and the backup, although a second setup was begun
  // after it.
  EXPECT_NO_THROW(backup.restore(firstKey));
}

}  // namespace
}  // namespace diz::native::testing
