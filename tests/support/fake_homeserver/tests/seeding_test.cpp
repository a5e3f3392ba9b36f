// Bulk seeding without HTTP, and the initial sync of a big account that benchmarks rely on.
#include "homeserver_fixture.h"

#include <set>

namespace diz::testing {
namespace {

using SeedingTest = HomeserverTest;

// Seeds the account directly on the server, then reads it back through the client API. Each room
// is looked up by the id that seeding returned, so a room missing from the sync or listed under
// another id fails here.
TEST_F(SeedingTest, AThousandRoomsWithTwentyStateEventsEachSyncInFull) {
  const SeededUser seeded = server.seedUserWithRooms("viel", 1000, 20);
  ASSERT_EQ(seeded.roomIds.size(), 1000u);
  EXPECT_EQ(seeded.userId, "@viel:fake.test");

  TestClient client(server, seeded.accessToken);
  EXPECT_EQ(client.get("~/account/whoami").json["device_id"], seeded.deviceId);
  const Json answer = sync(client);
  const Json& join = answer["rooms"]["join"];
  ASSERT_EQ(join.size(), 1000u);
  for (const std::string& roomId : seeded.roomIds) {
    const Json& entry = join[roomId];
    // State and timeline together hold the whole room: creation, name and the seeded keys.
    std::set<std::string> seedKeys;
    bool named = false;
    for (const char* part : {"state", "timeline"}) {
      for (const Json& event : entry[part]["events"]) {
        if (event["type"] == "org.vynora.seed") seedKeys.insert(event["state_key"].get<std::string>());
        if (event["type"] == "m.room.name") named = true;
      }
    }
    // A set counts each state key once, even if an event appeared in both parts, so 20 means
    // twenty different keys.
    ASSERT_EQ(seedKeys.size(), 20u) << roomId;
    ASSERT_TRUE(named) << roomId;
    // Twenty seeded events plus the name make at least 21, more than a timeline of 20 can hold;
    // the rest must be in state, and limited has to be true.
    ASSERT_EQ(entry["timeline"]["events"].size(), 20u);
    ASSERT_EQ(entry["timeline"]["limited"], true);
    ASSERT_EQ(entry["summary"], Json::object()) << "heroes and counts only with lazy loading";
  }
  // The seeded password signs in too.
  TestClient anonymous(server);
  EXPECT_EQ(
      anonymous.post("~/login", {{"type", "m.login.password"}, {"user", "viel"}, {"password", seeded.password}}).status,
      200);
}

TEST_F(SeedingTest, SeededRoomsBehaveLikeOrdinaryOnes) {
  const SeededUser seeded = server.seedUserWithRooms("owner", 2, 3);
  auto guest = signUp("guest");
  TestClient owner(server, seeded.accessToken);
  const std::string roomId = seeded.roomIds[1];
  // The refusal before the invite shows that the later 200 comes from the invite and not from an
  // open room.
  EXPECT_EQ(guest->post(room(roomId) + "/join", Json::object()).errcode(), "M_FORBIDDEN");
  ASSERT_EQ(owner.post(room(roomId) + "/invite", {{"user_id", guest.user.userId}}).status, 200);
  ASSERT_EQ(guest->post(room(roomId) + "/join", Json::object()).status, 200);
  // Read by the guest, so this also checks that a newly joined member can see state seeded before
  // the join.
  const TestResponse seed = guest->get(room(roomId) + "/state/org.vynora.seed/2");
  ASSERT_EQ(seed.status, 200);
  EXPECT_EQ(seed.json["index"], 2);
}

}  // namespace
}  // namespace diz::testing
