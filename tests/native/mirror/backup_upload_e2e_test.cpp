// The key backup's uploads on a mirror against the fake home server: a session whose stored
// state cannot be read is left out with a log line, and stops none of the others.
#include "mirror_server_fixture.h"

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
  SeededUser m_me = m_server.seedUserWithRooms("ich", 1, 0);
};

TEST_F(BackupUploadE2E, ASessionThatCannotBeReadStopsNoOtherUpload) {
  const DizSpiegel m = openAs(m_me);
  MirrorObject& mirror = m.as<MirrorObject>();
  crypto::KeyBackup& backup = *mirror.backup();
  backup.setUp(std::nullopt);
  crypto::MegolmStore& store = mirror.crypto()->store();
  for (const char* id : {"a-lesbar", "b-kaputt", "c-lesbar"}) {
    crypto::StoredInbound in;
    in.roomId = m_me.roomIds.at(0);
    in.sessionId = id;
    in.senderKey = "absender";
    in.signingKey = "signatur";
    in.senderUser = m_me.userId;
    in.pickle = std::string(id) == "b-kaputt"
                    ? std::string("kein Pickle")
                    : crypto::InboundMegolm::fromSessionKey(crypto::OutboundMegolm::create().sessionKey())
                          .pickle(store.pickleKey());
    std::lock_guard lock(mirror.db().lock());
    store.putInbound(in);
  }
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(backup.uploadPending(), 2u);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(log, HasSubstr("Sitzung b-kaputt in " + m_me.roomIds.at(0) + " nicht lesbar, übersprungen"));
  EXPECT_EQ(backup.uploadPending(), 0u) << "the unreadable one is not tried again and again";
  EXPECT_THAT(backup.statusText(), HasSubstr("unvollstaendig: 1 Schlüssel noch nicht hochgeladen"));
}

}  // namespace
}  // namespace diz::native::testing
