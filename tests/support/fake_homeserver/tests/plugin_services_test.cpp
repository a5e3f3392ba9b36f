// The plugin services beside the API: the time service's board calls and the video service's
// tidy-up answer 200 to a manager of the space and an error with "fehler" otherwise.
#include "homeserver_fixture.h"

namespace diz::testing {
namespace {

using PluginServicesTest = HomeserverTest;

// Three standings towards one space are compared: Alice created it, Bob joined without being given
// a level, and Carol never joined. Bob and Carol must get the same 403.
TEST_F(PluginServicesTest, TimeAndVideoCallsAnswerManagersOnly) {
  Member alice = signUp("alice");
  Member bob = signUp("bob");
  Member carol = signUp("carol");
  const std::string space = createRoom(*alice, {{"preset", "public_chat"}, {"name", "Praxis"}});
  EXPECT_EQ(bob->post("~/rooms/" + TestClient::escape(space) + "/join", Json::object()).status, 200);
  const Json move{{"space", space}, {"kanal", "!y:hs"}, {"brett", "b1"}, {"von_kanal", "!x:hs"}};
  // The same as the move but without von_kanal. That is complete for deleting a board and one
  // field short for moving it, which gives the 400 below.
  const Json removal{{"space", space}, {"kanal", "!y:hs"}, {"brett", "b1"}};
  struct Case {
    const char* name;
    // Not owned: the clients belong to the Member values above, which outlive the table.
    TestClient* client;
    const char* path;
    Json body;
    int status;
  };
  // Rows run in this order against one server, and the calls it files are checked afterwards, so
  // moving or adding an accepted board call changes that check.
  const Case cases[] = {
      {"manager moves", alice.client.get(), "/zeit/umziehen", move, 200},
      {"member at level 0", bob.client.get(), "/zeit/umziehen", move, 403},
      {"outsider", carol.client.get(), "/zeit/umziehen", move, 403},
      {"without the old channel", alice.client.get(), "/zeit/umziehen", removal, 400},
      {"manager deletes", alice.client.get(), "/zeit/brett/loeschen", removal, 200},
      {"member deletes", bob.client.get(), "/zeit/brett/loeschen", removal, 403},
      {"tidy-up", alice.client.get(), "/videokurse/abgleich", {{"space", space}, {"behalten", Json::array()}}, 200},
      {"tidy-up without list", alice.client.get(), "/videokurse/abgleich", {{"space", space}}, 400},
      {"tidy-up by a member",
       bob.client.get(),
       "/videokurse/abgleich",
       {{"space", space}, {"behalten", Json::array()}},
       403},
  };
  for (const Case& c : cases) {
    const TestResponse answer = c.client->post(c.path, c.body);
    EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.body;
    // Refusals must explain themselves: both the 400 and the 403 rows need a text under "fehler".
    if (c.status != 200) {
      EXPECT_TRUE(answer.json.contains("fehler") && answer.json["fehler"].is_string()) << c.name << ": " << answer.body;
    }
  }
  // Only the accepted board calls were filed, in order.
  const Json calls = server.pluginServices()["aufrufe"];
  // Three rows are answered with 200, but the accepted tidy-up is not filed here, which leaves the
  // move and the deletion.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0]["pfad"], "umziehen");
  EXPECT_EQ(calls[1]["pfad"], "brett/loeschen");
}

}  // namespace
}  // namespace diz::testing
