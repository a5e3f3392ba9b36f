// Room summaries and member state as real servers send them: heroes and counts only to clients
// that load members lazily, then only the timeline senders' member events in the state; the full
// list through /members.
#include "homeserver_fixture.h"

#include <set>
#include <vector>

namespace diz::testing {
namespace {

// Runs syncs with two filters that differ only in lazy_load_members, so a difference in summary or
// member state comes from that switch. The fixture builds one room of seven joined members, and
// the tests compare what a member's sync brings for it. Where a test goes on from an earlier sync,
// it hands that answer's next_batch to the next call, so the order of syncs, messages and
// membership changes decides what may appear. memberKeys reduces a room entry to the user ids in
// its state, which makes the expectations plain sets.
const char* const kPlain = R"({"room":{"timeline":{"limit":2}}})";
const char* const kLazy = R"({"room":{"timeline":{"limit":2},"state":{"lazy_load_members":true}}})";

class LazyMembersTest : public HomeserverTest {
 protected:
  // Anna's room that Bob and five more joined in this order; then Carl and Anna write.
  void SetUp() override {
    anna = signUp("anna");
    bob = signUp("bob");
    // The order here is also the join order, which the heroes are checked against: others[0] is
    // Carl and others[4] is Gerd.
    for (const char* name : {"carl", "dora", "emil", "fritz", "gerd"}) others.push_back(signUp(name));
    roomId = createRoom(*anna, {{"preset", "public_chat"}});
    ASSERT_EQ(bob->post(room(roomId) + "/join", Json::object()).status, 200);
    for (Member& m : others) ASSERT_EQ(m->post(room(roomId) + "/join", Json::object()).status, 200);
    // Two messages fill the timeline limit of 2, which pushes the join events out. Member events
    // can then only reach Bob through the state that memberKeys reads.
    send(*others[0], roomId, "Hallo zusammen");
    send(*anna, roomId, "Willkommen");
  }

  // Looks at the state section alone; a member event in the timeline is not counted.
  static std::set<std::string> memberKeys(const Json& entry) {
    std::set<std::string> keys;
    for (const Json& event : entry["state"]["events"]) {
      if (event["type"] == "m.room.member") keys.insert(event["state_key"].get<std::string>());
    }
    return keys;
  }

  std::string idOf(std::size_t other) const { return others[other].user.userId; }

  Member anna, bob;
  std::vector<Member> others;
  std::string roomId;
};

TEST_F(LazyMembersTest, WithoutLazyLoadingTheSummaryIsEmptyAndEveryMemberArrives) {
  const Json first = sync(*bob, {}, 0, kPlain);
  const Json entry = first["rooms"]["join"][roomId];
  EXPECT_EQ(entry["summary"], Json::object());
  // Anna, Bob and the five others.
  EXPECT_EQ(memberKeys(entry).size(), 7u);

  send(*anna, roomId, "Noch da?");
  // Since the first token only a message was sent, so no member event is due again.
  const Json next = sync(*bob, first["next_batch"], 0, kPlain);
  EXPECT_EQ(next["rooms"]["join"][roomId]["summary"], Json::object());
  EXPECT_TRUE(memberKeys(next["rooms"]["join"][roomId]).empty());
}

TEST_F(LazyMembersTest, LazyLoadingSendsHeroesCountsAndOnlyTheSendersMembers) {
  // Inline and as a stored filter: both load lazily.
  const TestResponse stored =
      bob->post("~/user/" + TestClient::escape(bob.user.userId) + "/filter", Json::parse(kLazy));
  ASSERT_EQ(stored.status, 200) << stored.body;
  // The filter parameter takes either the JSON itself or the id of a stored filter, and both must
  // give the same answer.
  for (const std::string& filter : {std::string(kLazy), stored.json["filter_id"].get<std::string>()}) {
    const Json first = sync(*bob, {}, 0, filter);
    const Json entry = first["rooms"]["join"][roomId];
    ASSERT_EQ(entry["timeline"]["events"].size(), 2u) << filter;
    // Six others are joined but only five are named: Anna as creator comes first, Bob is left out
    // as the one asking, and Gerd, idOf(4), falls off the end.
    EXPECT_EQ(entry["summary"]["m.heroes"], Json::array({anna.user.userId, idOf(0), idOf(1), idOf(2), idOf(3)}))
        << "five others, in the order they joined";
    EXPECT_EQ(entry["summary"]["m.joined_member_count"], 7);
    EXPECT_EQ(entry["summary"]["m.invited_member_count"], 0);
    // Six of the seven: the senders Carl and Anna are heroes already, Bob is added as the own
    // member, and Gerd is missing.
    EXPECT_EQ(memberKeys(entry),
              (std::set<std::string>{anna.user.userId, bob.user.userId, idOf(0), idOf(1), idOf(2), idOf(3)}))
        << "the timeline's senders, the heroes that name the unnamed room and the own member, no one else";
  }
}

TEST_F(LazyMembersTest, ANamedRoomGetsNoHeroMembers) {
  const TestResponse named =
      (*anna).put("~/rooms/" + TestClient::escape(roomId) + "/state/m.room.name/", Json{{"name", "Werkstatt"}});
  ASSERT_EQ(named.status, 200) << named.body;
  const Json entry = sync(*bob, {}, 0, kLazy)["rooms"]["join"][roomId];
  std::set<std::string> expected{bob.user.userId};
  // Senders are read from the answer instead of being fixed, because setting the name may itself
  // take one of the two timeline places.
  for (const Json& event : entry["timeline"]["events"]) expected.insert(event["sender"].get<std::string>());
  EXPECT_EQ(memberKeys(entry), expected) << "only the timeline's senders and the own member";
  // Guards the comparison above: with all seven expected, it could not tell lazy loading from full
  // loading.
  EXPECT_LT(expected.size(), 7u);
}

TEST_F(LazyMembersTest, IncrementalSyncsBringTheSummaryWhenMembershipChanged) {
  const Json first = sync(*bob, {}, 0, kLazy);

  // Gerd is the one member the first lazy sync left out, so his member event is still new to Bob.
  send(*others[4], roomId, "Ich bin auch da");
  const Json quiet = sync(*bob, first["next_batch"], 0, kLazy);
  const Json quietEntry = quiet["rooms"]["join"][roomId];
  EXPECT_EQ(quietEntry["summary"], Json::object()) << "nothing changed in the membership";
  EXPECT_EQ(memberKeys(quietEntry), (std::set<std::string>{idOf(4)})) << "the new sender's member event";

  auto hanna = signUp("hanna");
  ASSERT_EQ(anna->post(room(roomId) + "/invite", {{"user_id", hanna.user.userId}}).status, 200);
  // Continues from the quiet sync, so the invitation is the only membership change in this step.
  // Hanna counts as invited, not joined: 7 stays 7 and 0 becomes 1.
  const Json invited = sync(*bob, quiet["next_batch"], 0, kLazy);
  const Json summary = invited["rooms"]["join"][roomId]["summary"];
  EXPECT_EQ(summary["m.joined_member_count"], 7);
  EXPECT_EQ(summary["m.invited_member_count"], 1);
  EXPECT_EQ(summary["m.heroes"].size(), 5u);
}

TEST_F(LazyMembersTest, HeroesAreFormerMembersWhenNoOneElseIsLeft) {
  auto kai = signUp("kai");
  const std::string alone = createRoom(*kai);
  ASSERT_EQ(kai->post(room(alone) + "/invite", {{"user_id", anna.user.userId}}).status, 200);
  ASSERT_EQ(anna->post(room(alone) + "/join", Json::object()).status, 200);
  ASSERT_EQ(anna->post(room(alone) + "/leave", Json::object()).status, 200);
  // Anna has left and nobody else was invited, so Kai is the only joined member and the hero must
  // come from those who left.
  const Json summary = sync(*kai, {}, 0, kLazy)["rooms"]["join"][alone]["summary"];
  EXPECT_EQ(summary["m.heroes"], Json::array({anna.user.userId}));
  EXPECT_EQ(summary["m.joined_member_count"], 1);
  EXPECT_EQ(summary["m.invited_member_count"], 0);
}

TEST_F(LazyMembersTest, MembersAnswersEveryMemberEventFilteredAndAtAToken) {
  // This token is taken while Dora, others[1], is still joined; the at query below depends on it
  // coming before her leave.
  const Json before = sync(*bob, {}, 0, kLazy);
  ASSERT_EQ(others[1]->post(room(roomId) + "/leave", Json::object()).status, 200);

  const TestResponse all = bob->get(room(roomId) + "/members");
  ASSERT_EQ(all.status, 200) << all.body;
  std::set<std::string> keys;
  for (const Json& event : all.json["chunk"]) {
    EXPECT_EQ(event["type"], "m.room.member");
    EXPECT_EQ(event["room_id"], roomId);
    EXPECT_TRUE(event["event_id"].is_string());
    keys.insert(event["state_key"].get<std::string>());
    if (event["state_key"] == idOf(1)) {
      EXPECT_EQ(event["content"]["membership"], "leave");
    }
    if (event["state_key"] == idOf(0)) {
      EXPECT_EQ(event["content"]["displayname"], "carl");
    }
  }
  // The keys are a set, so 7 means seven different users, not merely seven events.
  EXPECT_EQ(keys.size(), 7u) << "the one who left is among them";

  // Dora's leave makes it 7 - 1 = 6. Nobody is invited or banned, so joined and not left pick the
  // same six.
  EXPECT_EQ(bob->get(room(roomId) + "/members?membership=join").json["chunk"].size(), 6u);
  EXPECT_EQ(bob->get(room(roomId) + "/members?not_membership=leave").json["chunk"].size(), 6u);
  const TestResponse then =
      bob->get(room(roomId) + "/members?membership=join&at=" + TestClient::escape(before["next_batch"]));
  // At the older token Dora's membership is still join, so the same filter finds seven.
  EXPECT_EQ(then.json["chunk"].size(), 7u) << "as it was at the token";
  EXPECT_EQ(bob->get(room(roomId) + "/members?at=kaputt").errcode(), "M_INVALID_PARAM");
  // This user never joined, and the public preset alone does not open the member list.
  auto stranger = signUp("fremd");
  EXPECT_EQ(stranger->get(room(roomId) + "/members").errcode(), "M_FORBIDDEN");
}

}  // namespace
}  // namespace diz::testing
