// The presence the sync cycles send: none until the app sets one, then set_presence on every
// later cycle, so the server keeps the status the account chose instead of reading each poll
// as "online".
#include "mirror_server_fixture.h"

#include "fake_homeserver.h"
#include "mirror/mirror_core.h"
#include "net/matrix_client.h"

#include <gmock/gmock.h>

namespace diz::native::testing {
namespace {

using diz::testing::SeededUser;
using ::testing::HasSubstr;
using ::testing::Not;

class SyncPresenceE2E : public MirrorServerTest {
 protected:
  std::string statusPath() const {
    return "/_matrix/client/v3/presence/" + net::MatrixClient::escape(m_me.userId) + "/status";
  }
  std::string serverPresence() const { return clientOf(m_me).get(statusPath()).value("presence", ""); }
  void hide() const { clientOf(m_me).put(statusPath(), Json{{"presence", "unavailable"}}); }
  std::string lastSyncTarget() const {
    const std::vector<std::string> sent = m_server.requestTargets("GET", "/_matrix/client/v3/sync");
    return sent.empty() ? std::string() : sent.back();
  }

  SeededUser m_me = m_server.seedUserWithRooms("ich", 1, 1);
};

TEST_F(SyncPresenceE2E, EveryCycleSendsThePresenceLastSetAndKeepsItOnTheServer) {
  const DizSpiegel m = openAs(m_me);
  // Nothing set: the cycle asks as it always did, and the server reads it as online.
  hide();
  const std::string since = core(m).catchUp(std::nullopt, 0).nextBatch;
  EXPECT_THAT(lastSyncTarget(), Not(HasSubstr("set_presence")));
  EXPECT_EQ(serverPresence(), "online");

  struct Case {
    const char* presence;
    const char* onServer;  // after the status was hidden and one cycle ran
  };
  const Case cases[] = {{"unavailable", "unavailable"}, {"online", "online"}, {"offline", "unavailable"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.presence);
    core(m).setSyncPresence(c.presence);
    hide();
    for (const Opt<Text>& from : {Opt<Text>(since), Opt<Text>()}) {
      core(m).catchUp(from, 0);
      EXPECT_THAT(lastSyncTarget(), HasSubstr(std::string("set_presence=") + c.presence));
      EXPECT_EQ(serverPresence(), c.onServer);
    }
  }

  // A value the API does not know is refused and changes nothing.
  core(m).setSyncPresence("unavailable");
  for (const char* wrong : {"Online", "", "away"}) {
    SCOPED_TRACE(wrong);
    EXPECT_EQ(failureText([&] { core(m).setSyncPresence(wrong); }),
              std::string("Anwesenheit \"") + wrong + "\" gibt es nicht");
  }
  core(m).catchUp(since, 0);
  EXPECT_THAT(lastSyncTarget(), HasSubstr("set_presence=unavailable"));
}

}  // namespace
}  // namespace diz::native::testing
