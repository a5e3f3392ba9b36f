// Access rights as a real server checks them, and answers for requests it does not know.
#include "homeserver_fixture.h"

namespace diz::testing {
namespace {

using AccessTest = HomeserverTest;

// The room is made without a preset, so it needs an invite, and the outsider is signed in: what is
// refused is the missing membership, not a missing token.
TEST_F(AccessTest, NonMembersCanNeitherReadNorWrite) {
  auto alice = signUp("alice");
  auto mallory = signUp("mallory");
  const std::string roomId = createRoom(*alice, {{"name", "Geheim"}});
  const std::string eventId = send(*alice, roomId, "vertraulich");
  const std::string r = room(roomId);
  struct Case {
    const char* method;
    std::string path;
  };
  // The last row names a room that does not exist and expects the same 403, so for sending, an
  // outsider cannot tell an unknown room from a closed one.
  const Case cases[] = {
      {"PUT", r + "/send/m.room.message/m1"},
      {"PUT", r + "/state/m.room.topic/"},
      {"GET", r + "/state/m.room.name/"},
      {"GET", r + "/state"},
      {"GET", r + "/messages?dir=b"},
      {"GET", r + "/members"},
      {"GET", r + "/joined_members"},
      {"GET", r + "/event/" + TestClient::escape(eventId)},
      {"GET", r + "/context/" + TestClient::escape(eventId)},
      {"GET", "/_matrix/client/v1/rooms/" + TestClient::escape(roomId) + "/relations/" + TestClient::escape(eventId)},
      {"PUT", r + "/redact/" + TestClient::escape(eventId) + "/x1"},
      {"PUT", r + "/typing/" + TestClient::escape(mallory.user.userId)},
      {"POST", r + "/receipt/m.read/" + TestClient::escape(eventId)},
      {"POST", r + "/invite"},
      {"POST", r + "/join"},
      {"POST", "~/join/" + TestClient::escape(roomId)},
      {"PUT", room("!unknown:fake.test") + "/send/m.room.message/m2"},
  };
  for (const Case& c : cases) {
    // One body serves all other rows: "body" is for the message and "typing" for the typing
    // notice. The invite names the outsider as the guest, so inviting oneself is covered too.
    const Json body = c.path.find("/invite") != std::string::npos ? Json{{"user_id", mallory.user.userId}}
                                                                  : Json{{"body", "x"}, {"typing", true}};
    const TestResponse answer = mallory->raw(c.method, c.path, body.dump(), "application/json");
    EXPECT_EQ(answer.status, 403) << c.method << " " << c.path << ": " << answer.body;
    EXPECT_EQ(answer.errcode(), "M_FORBIDDEN") << c.path;
  }
  // Nothing of the room leaked into the outsider's sync.
  const Json answer = sync(*mallory);
  // The table also tried to join and to invite, so empty lists here show that those attempts
  // changed no membership, beyond having been answered with an error.
  EXPECT_TRUE(answer["rooms"]["join"].empty());
  EXPECT_TRUE(answer["rooms"]["invite"].empty());
}

// The same user is refused, then invited, then let in, so the invite is the only thing that
// changes between the two joins of the private room.
TEST_F(AccessTest, InviteOnlyRoomsNeedAnInvitePublicRoomsDoNot) {
  auto alice = signUp("alice");
  auto carol = signUp("carol");
  const std::string privateRoom = createRoom(*alice);
  const std::string publicRoom = createRoom(*alice, {{"preset", "public_chat"}, {"room_alias_name", "lobby"}});

  EXPECT_EQ(carol->post(room(privateRoom) + "/join", Json::object()).errcode(), "M_FORBIDDEN");
  ASSERT_EQ(alice->post(room(privateRoom) + "/invite", {{"user_id", carol.user.userId}}).status, 200);
  EXPECT_EQ(carol->post(room(privateRoom) + "/join", Json::object()).status, 200);

  // %23 is "#" and %3A is ":", so this joins #lobby:fake.test, the alias made from room_alias_name
  // and the server's name. No invite came before it.
  const TestResponse byAlias = carol->post("~/join/%23lobby%3Afake.test", Json::object());
  ASSERT_EQ(byAlias.status, 200) << byAlias.body;
  EXPECT_EQ(byAlias.json["room_id"], publicRoom);
  EXPECT_EQ(carol->post("~/join/%23nowhere%3Afake.test", Json::object()).errcode(), "M_NOT_FOUND");
  // Joining an unknown room is "not found", unlike sending to one, which the test above expects to
  // be forbidden.
  EXPECT_EQ(carol->post(room("!unknown:fake.test") + "/join", Json::object()).errcode(), "M_NOT_FOUND");
  EXPECT_EQ(alice->post(room(privateRoom) + "/invite", {{"user_id", "@ghost:fake.test"}}).errcode(), "M_NOT_FOUND");
  // The alias is still held by the public room, so a second room cannot take it.
  EXPECT_EQ(alice->post("~/createRoom", {{"room_alias_name", "lobby"}}).errcode(), "M_ROOM_IN_USE");
}

// The space is an ordinary public room here; what counts is that the rule's allow entry names its
// id. Nobody is invited to the channel, so a join that succeeds can only come from the rule.
TEST_F(AccessTest, ARestrictedRoomLetsInTheMembersOfTheRoomsItsRuleAllows) {
  auto alice = signUp("alice");
  auto carol = signUp("carol");
  auto dave = signUp("dave");
  const std::string space = createRoom(*alice, {{"preset", "public_chat"}});
  const std::string other = createRoom(*alice, {{"preset", "public_chat"}});
  const std::string channel = createRoom(*alice);
  ASSERT_EQ(carol->post(room(space) + "/join", Json::object()).status, 200);
  ASSERT_EQ(dave->post(room(other) + "/join", Json::object()).status, 200);
  const Json rule = {{"join_rule", "restricted"},
                     {"allow", Json::array({{{"type", "m.room_membership"}, {"room_id", space}}})}};
  ASSERT_EQ(alice->put(room(channel) + "/state/m.room.join_rules/", rule).status, 200);

  // A member of the allowed room joins; a member of another room, or one who left, does not.
  EXPECT_EQ(dave->post(room(channel) + "/join", Json::object()).errcode(), "M_FORBIDDEN");
  EXPECT_EQ(carol->post(room(channel) + "/join", Json::object()).status, 200);
  // She leaves the channel as well as the space: the rule is asked on joining, so the last attempt
  // has to be a fresh join and not one by a present member.
  ASSERT_EQ(carol->post(room(channel) + "/leave", Json::object()).status, 200);
  ASSERT_EQ(carol->post(room(space) + "/leave", Json::object()).status, 200);
  EXPECT_EQ(carol->post(room(channel) + "/join", Json::object()).errcode(), "M_FORBIDDEN");
  // An allow entry of another type lets nobody in.
  const Json oddRule = {{"join_rule", "restricted"},
                        {"allow", Json::array({{{"type", "m.other"}, {"room_id", other}}})}};
  // Dave is a member of the room this entry names, so his refusal below comes from the entry's
  // type alone.
  ASSERT_EQ(alice->put(room(channel) + "/state/m.room.join_rules/", oddRule).status, 200);
  EXPECT_EQ(dave->post(room(channel) + "/join", Json::object()).errcode(), "M_FORBIDDEN");
}

// The steps build on each other: bob starts with the default level, is raised to 50, and is then
// kicked, banned and unbanned. Moving a step changes what the later ones prove.
TEST_F(AccessTest, PowerLevelsDecideStateKicksAndBans) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  const std::string roomId = createRoom(*alice, {{"preset", "public_chat"}});
  ASSERT_EQ(bob->post(room(roomId) + "/join", Json::object()).status, 200);
  const std::string r = room(roomId);

  EXPECT_EQ(bob->put(r + "/state/m.room.name/", {{"name", "Bobs Raum"}}).errcode(), "M_FORBIDDEN");
  EXPECT_EQ(bob->put(r + "/state/org.vynora.note/" + TestClient::escape(alice.user.userId), {{"x", 1}}).errcode(),
            "M_FORBIDDEN");
  // The counterpart to the refusals around it: the default level is enough for messages, though
  // not for state, kicks or bans.
  EXPECT_EQ(send(*bob, roomId, "Nachrichten darf ich").empty(), false);
  EXPECT_EQ(bob->post(r + "/kick", {{"user_id", alice.user.userId}}).errcode(), "M_FORBIDDEN");
  EXPECT_EQ(bob->post(r + "/ban", {{"user_id", alice.user.userId}}).errcode(), "M_FORBIDDEN");

  // Power levels: nobody raises anyone above themselves.
  const Json levels = alice->get(r + "/state/m.room.power_levels/").json;
  Json raised = levels;
  raised["users"][bob.user.userId] = 100;
  EXPECT_EQ(bob->put(r + "/state/m.room.power_levels/", raised).errcode(), "M_FORBIDDEN");
  // The same change is refused when bob asks for 100 for himself and accepted when alice grants
  // him 50. That level is enough to set the room's name, which failed before.
  raised["users"][bob.user.userId] = 50;
  ASSERT_EQ(alice->put(r + "/state/m.room.power_levels/", raised).status, 200);
  EXPECT_EQ(bob->put(r + "/state/m.room.name/", {{"name", "Bobs Raum"}}).status, 200);
  Json demote = raised;
  // At 50 bob may write state, but alice stands above him, so he cannot lower her.
  demote["users"][alice.user.userId] = 0;
  EXPECT_EQ(bob->put(r + "/state/m.room.power_levels/", demote).errcode(), "M_FORBIDDEN");
  Json badType = raised;
  // Sent by alice, who has the right to change the levels, so the error is about the value's type
  // and must be M_BAD_JSON, not M_FORBIDDEN.
  badType["ban"] = "fifty";
  EXPECT_EQ(alice->put(r + "/state/m.room.power_levels/", badType).errcode(), "M_BAD_JSON");

  ASSERT_EQ(alice->post(r + "/kick", {{"user_id", bob.user.userId}, {"reason", "Ruhe"}}).status, 200);
  // The room is public, so after a kick bob returns without an invite. After the ban the same
  // request fails until the unban.
  ASSERT_EQ(bob->post(r + "/join", Json::object()).status, 200) << "a kick is not a ban";
  ASSERT_EQ(alice->post(r + "/ban", {{"user_id", bob.user.userId}}).status, 200);
  EXPECT_EQ(bob->post(r + "/join", Json::object()).errcode(), "M_BAD_STATE") << "as real servers answer";
  // Lifting the ban does not bring bob back in; he still has to join himself, and the member event
  // read at the end shows that he did.
  ASSERT_EQ(alice->post(r + "/unban", {{"user_id", bob.user.userId}}).status, 200);
  EXPECT_EQ(bob->post(r + "/join", Json::object()).status, 200);
  const TestResponse member = alice->get(r + "/state/m.room.member/" + TestClient::escape(bob.user.userId));
  EXPECT_EQ(member.json["membership"], "join");
}

// Bob is signed in but uses paths that carry alice's id. Reading her account data is refused just
// like writing it, and the room is hers alone, so it gives him no claim either.
TEST_F(AccessTest, UsersWriteOnlyTheirOwnData) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  const std::string a = TestClient::escape(alice.user.userId);
  const std::string roomId = createRoom(*alice);
  struct Case {
    const char* method;
    std::string path;
    Json body;
  };
  const Case cases[] = {
      {"PUT", "~/user/" + a + "/account_data/org.vynora.x", {{"a", 1}}},
      {"GET", "~/user/" + a + "/account_data/org.vynora.x", nullptr},
      {"PUT", "~/user/" + a + "/rooms/" + TestClient::escape(roomId) + "/account_data/org.vynora.x", {{"a", 1}}},
      {"PUT", "~/presence/" + a + "/status", {{"presence", "offline"}}},
      {"PUT", "~/profile/" + a + "/displayname", {{"displayname", "Eve"}}},
      {"PUT", "~/profile/" + a + "/avatar_url", {{"avatar_url", "mxc://fake.test/x"}}},
      {"GET", "~/presence/" + a + "/status", nullptr},  // no shared room
  };
  for (const Case& c : cases) {
    // A null body stands for no body at all. Dumped as it is, it would be sent as the text "null".
    const TestResponse answer = bob->raw(c.method, c.path, c.body.is_null() ? "" : c.body.dump(), "application/json");
    EXPECT_EQ(answer.status, 403) << c.method << " " << c.path << ": " << answer.body;
    EXPECT_EQ(answer.errcode(), "M_FORBIDDEN") << c.path;
  }
  // Alice now writes under her own id, so these two are refused for what they ask: push rules
  // cannot be written as account data, and "weg" is not a presence state.
  EXPECT_EQ(alice->put("~/user/" + a + "/account_data/m.push_rules", Json::object()).status, 405);
  EXPECT_EQ(alice->put("~/presence/" + a + "/status", {{"presence", "weg"}}).errcode(), "M_INVALID_PARAM");
}

TEST_F(AccessTest, UnknownRequestsAreUnrecognized) {
  auto alice = signUp("alice");
  struct Case {
    const char* method;
    const char* path;
    int status;
  };
  // An unknown path gives 404, a known path with the wrong method 405. The capabilities endpoint
  // belongs to the Matrix API, but this server is expected to answer it as unknown.
  const Case cases[] = {
      {"GET", "/_matrix/client/v3/no/such/endpoint", 404},
      {"GET", "/_matrix/client/v3/capabilities", 404},
      {"POST", "/totally/elsewhere", 404},
      {"DELETE", "/_matrix/client/v3/account/whoami", 405},
      {"GET", "/_matrix/client/v3/createRoom", 405},
  };
  for (const Case& c : cases) {
    const TestResponse answer = alice->raw(c.method, c.path, "", "application/json");
    EXPECT_EQ(answer.status, c.status) << c.path;
    // Compares the whole body, so an additional field would fail too; 404 and 405 differ in the
    // status only.
    EXPECT_EQ(answer.json, Json({{"errcode", "M_UNRECOGNIZED"}, {"error", "Unrecognized request"}})) << c.path;
  }
}

}  // namespace
}  // namespace diz::testing
