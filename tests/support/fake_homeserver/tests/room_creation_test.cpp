// What createRoom writes for its options, and the context and full-state reads.
#include "homeserver_fixture.h"

namespace diz::testing {
namespace {

using RoomCreationTest = HomeserverTest;

// With format=event the answer is the whole event, so callers look under "content"; the plain
// state reads in these tests get the content directly. The empty part between the last slash and
// the query is the empty state key.
Json stateEvent(TestClient& client, const std::string& roomPath, const std::string& type) {
  return client.get(roomPath + "/state/" + type + "/?format=event").json;
}

TEST_F(RoomCreationTest, OptionsBecomeTheRoomsFirstState) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  // All options go into one request, so the checks below also show that they do not displace each
  // other.
  const std::string roomId = createRoom(
      *alice,
      {{"name", "Projekt"},
       {"topic", "Planung"},
       {"preset", "trusted_private_chat"},
       {"invite", {bob.user.userId}},
       {"creation_content", {{"type", "m.space"}}},
       {"initial_state", {{{"type", "m.room.encryption"}, {"content", {{"algorithm", "m.megolm.v1.aes-sha2"}}}}}},
       {"power_level_content_override", {{"state_default", 20}}}});
  const std::string r = room(roomId);
  const Json create = stateEvent(*alice, r, "m.room.create");
  EXPECT_EQ(create["content"]["type"], "m.space");
  EXPECT_EQ(create["content"]["room_version"], "10");
  EXPECT_EQ(create["content"]["creator"], alice.user.userId);
  const Json levels = alice->get(r + "/state/m.room.power_levels/").json;
  EXPECT_EQ(levels["users"][alice.user.userId], 100);
  EXPECT_EQ(levels["users"][bob.user.userId], 100) << "trusted_private_chat raises invitees";
  // The override names only state_default; the levels around it still come from the preset and the
  // space type.
  EXPECT_EQ(levels["state_default"], 20);
  EXPECT_EQ(levels["events_default"], 100) << "only admins post in a space";
  EXPECT_EQ(alice->get(r + "/state/m.room.join_rules/").json["join_rule"], "invite");
  EXPECT_EQ(alice->get(r + "/state/m.room.encryption/").json["algorithm"], "m.megolm.v1.aes-sha2");
  EXPECT_EQ(alice->get(r + "/state/m.room.topic/").json["topic"], "Planung");
  // A member event's state key is the user id, which has to be escaped to stand in a path.
  const Json invite = alice->get(r + "/state/m.room.member/" + TestClient::escape(bob.user.userId)).json;
  EXPECT_EQ(invite["membership"], "invite");
  // No avatar was asked for, so none may have been written.
  EXPECT_EQ(alice->get(r + "/state/m.room.avatar/").errcode(), "M_NOT_FOUND");

  // Order as a real server writes it: create, creator's join, power levels first.
  const TestResponse first = alice->get(r + "/messages?dir=f&limit=3");
  ASSERT_EQ(first.json["chunk"].size(), 3u);
  EXPECT_EQ(first.json["chunk"][0]["type"], "m.room.create");
  EXPECT_EQ(first.json["chunk"][1]["type"], "m.room.member");
  EXPECT_EQ(first.json["chunk"][2]["type"], "m.room.power_levels");
}

TEST_F(RoomCreationTest, RefusedOptions) {
  auto alice = signUp("alice");
  struct Case {
    const char* name;
    Json body;
    const char* errcode;
  };
  // Each row has a single bad option, so the error code can only come from that one. The member
  // row matters because membership must not be set through initial_state.
  const Case cases[] = {
      {"room version", {{"room_version", "1"}}, "M_UNSUPPORTED_ROOM_VERSION"},
      {"preset", {{"preset", "party"}}, "M_INVALID_PARAM"},
      {"unknown invitee", {{"invite", {"@ghost:fake.test"}}}, "M_NOT_FOUND"},
      {"member in initial state",
       {{"initial_state", {{{"type", "m.room.member"}, {"state_key", "@x:fake.test"}, {"content", Json::object()}}}}},
       "M_INVALID_PARAM"},
      {"creation content", {{"creation_content", "space"}}, "M_BAD_JSON"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(alice->post("~/createRoom", c.body).errcode(), c.errcode) << c.name;
  }
}

TEST_F(RoomCreationTest, InvitingTakesAModeratorOnlyInPublicRooms) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  auto carol = signUp("carol");
  struct Case {
    const char* preset;
    int inviteLevel;
    bool bobMayInvite;  // bob: invited at creation, then joined
  };
  // In the trusted room Bob could invite at any level, since that preset raises invitees to 100.
  // The level is therefore checked on its own as well as through his invitation. In the public
  // room he stays below the 50 needed.
  const Case cases[] = {
      {"private_chat", 0, true},
      {"trusted_private_chat", 0, true},
      {"public_chat", 50, false},
  };
  for (const Case& c : cases) {
    // A new room per row keeps Bob's and Carol's membership from one preset out of the next.
    const std::string roomId = createRoom(*alice, {{"preset", c.preset}, {"invite", {bob.user.userId}}});
    const std::string r = room(roomId);
    EXPECT_EQ(alice->get(r + "/state/m.room.power_levels/").json["invite"], c.inviteLevel) << c.preset;
    // Bob has to be joined first; otherwise a refusal could come from his not being a member
    // instead of from the level.
    ASSERT_EQ(bob->post(r + "/join", Json::object()).status, 200) << c.preset;
    const TestResponse invited = bob->post(r + "/invite", {{"user_id", carol.user.userId}});
    if (c.bobMayInvite) {
      EXPECT_EQ(invited.status, 200) << c.preset << ": " << invited.body;
    } else {
      EXPECT_EQ(invited.errcode(), "M_FORBIDDEN") << c.preset;
    }
  }
}

// The levels a client asks for replace the defaults key by key, in a space as in any room: a
// space whose levels let members post takes their messages, one without keeps posting to admins.
TEST_F(RoomCreationTest, ALevelsOverrideAppliesToASpaceAsToEveryRoom) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  // Alice must be listed with 100 here: the users map replaces the default one whole, so leaving
  // her out would take the creator's own level away. com.diz.role is held at 100, but the
  // com.diz.role_request that Bob sends is not listed and falls under events_default.
  const Json memberLevels = {{"events_default", 0},
                             {"invite", 0},
                             {"users", {{alice.user.userId, 100}}},
                             {"events", {{"m.room.member", 0}, {"com.diz.role", 100}}}};
  struct Case {
    const char* name;
    Json creation;
    Json override;
    int eventsDefault;
    bool bobMayPost;
    bool bobMayInvite;
  };
  // The first and last rows differ only in the room type and expect the same results. The middle
  // row shows what a space does by itself: events_default is 100.
  const Case cases[] = {
      {"space with override", {{"type", "m.space"}}, memberLevels, 0, true, true},
      {"space without override", {{"type", "m.space"}}, Json(nullptr), 100, false, false},
      {"room with override", Json::object(), memberLevels, 0, true, true},
  };
  for (const Case& c : cases) {
    // The position in the table, 0 to 2, found from the element's address. This works only while
    // the loop takes c by reference; a copy would lie outside the array.
    const std::string index = std::to_string(&c - cases);
    Json body = {{"preset", "public_chat"}, {"creation_content", c.creation}};
    // Null stands for leaving the key out of the request altogether, not for sending an empty
    // override.
    if (!c.override.is_null()) body["power_level_content_override"] = c.override;
    const std::string r = room(createRoom(*alice, body));
    const Json levels = alice->get(r + "/state/m.room.power_levels/").json;
    EXPECT_EQ(levels["events_default"], c.eventsDefault) << c.name;
    if (!c.override.is_null()) {
      EXPECT_EQ(levels["events"], c.override["events"]) << c.name << ": the override's map replaces the default one";
      EXPECT_EQ(levels["users"], c.override["users"]) << c.name;
    }
    ASSERT_EQ(bob->post(r + "/join", Json::object()).status, 200) << c.name;
    // Bob joined a public room without a level of his own, so events_default decides: 0 lets him
    // post, 100 does not.
    const TestResponse posted = bob->put(r + "/send/com.diz.role_request/t" + index, {{"role_id", "helfer"}});
    if (c.bobMayPost) {
      EXPECT_EQ(posted.status, 200) << c.name << ": " << posted.body;
    } else {
      EXPECT_EQ(posted.errcode(), "M_FORBIDDEN") << c.name;
    }
    // Every row signs up its own user, carol0 to carol2, so no name is registered twice.
    const auto carol = signUp("carol" + index);
    const TestResponse invited = bob->post(r + "/invite", {{"user_id", carol.user.userId}});
    // Without an override the public preset's invite level of 50 applies, which Bob does not
    // reach.
    EXPECT_EQ(invited.status == 200, c.bobMayInvite) << c.name << ": " << invited.body;
  }
}

TEST_F(RoomCreationTest, ReportsNeedAnEventTheReporterCanSee) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  const std::string roomId = createRoom(*alice, {{"name", "Gemeldet"}});
  const std::string otherRoom = createRoom(*alice, {{"name", "Anderswo"}});
  const std::string eventId = send(*alice, roomId, "Spam");
  // This id exists on the server but in another room. Its row expects the same 404 as an invented
  // id, so the lookup has to respect the room in the path.
  const std::string elsewhere = send(*alice, otherRoom, "Woanders");
  // Escapes the event id, which starts with "$", before it goes into the path.
  const auto path = [&](const std::string& inRoom, const std::string& event) {
    return room(inRoom) + "/report/" + TestClient::escape(event);
  };
  struct Case {
    const char* name;
    TestClient* client;
    std::string path;
    Json body;
    int status;
    const char* errcode;
  };
  // The empty codes in the 200 rows are placeholders that are never compared. Bob did not join the
  // room, so he gets 403 even for an event that exists.
  const Case cases[] = {
      {"known event", alice.client.get(), path(roomId, eventId), {{"reason", "Werbung"}}, 200, ""},
      {"without reason", alice.client.get(), path(roomId, eventId), Json::object(), 200, ""},
      {"unknown event", alice.client.get(), path(roomId, "$unbekannt"), {{"reason", "x"}}, 404, "M_NOT_FOUND"},
      {"event of another room", alice.client.get(), path(roomId, elsewhere), {{"reason", "x"}}, 404, "M_NOT_FOUND"},
      {"reason not a text", alice.client.get(), path(roomId, eventId), {{"reason", 5}}, 400, "M_BAD_JSON"},
      {"outsider", bob.client.get(), path(roomId, eventId), {{"reason", "x"}}, 403, "M_FORBIDDEN"},
  };
  for (const Case& c : cases) {
    const TestResponse answer = c.client->post(c.path, c.body);
    EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.body;
    if (c.status == 200) {
      EXPECT_EQ(answer.json, Json::object()) << c.name;
    } else {
      EXPECT_EQ(answer.errcode(), c.errcode) << c.name;
    }
  }
}

TEST_F(RoomCreationTest, ContextAndFullState) {
  auto alice = signUp("alice");
  const std::string roomId = createRoom(*alice, {{"name", "Kontext"}});
  std::vector<std::string> ids;
  ids.reserve(6);
  // ids[i] belongs to "Zeile i", so the positions below can be read as message numbers.
  for (int i = 0; i < 6; ++i) ids.push_back(send(*alice, roomId, "Zeile " + std::to_string(i)));

  // The limit of 4 is shared between both sides of message 3: 2 and 1 before it, 4 and 5 after it.
  const TestResponse context = alice->get(room(roomId) + "/context/" + TestClient::escape(ids[3]) + "?limit=4");
  ASSERT_EQ(context.status, 200) << context.body;
  EXPECT_EQ(context.json["event"]["event_id"], ids[3]);
  ASSERT_EQ(context.json["events_before"].size(), 2u);
  EXPECT_EQ(context.json["events_before"][0]["event_id"], ids[2]) << "closest first";
  ASSERT_EQ(context.json["events_after"].size(), 2u);
  EXPECT_EQ(context.json["events_after"][1]["event_id"], ids[5]);
  // The end token lies behind message 5, the newest event, so reading on from there finds nothing.
  const TestResponse after =
      alice->get(room(roomId) + "/messages?dir=f&from=" + TestClient::escape(context.json["end"]));
  EXPECT_TRUE(after.json["chunk"].empty());
  // %24 is the escaped "$" of an event id that does not exist.
  EXPECT_EQ(alice->get(room(roomId) + "/context/%24missing").errcode(), "M_NOT_FOUND");

  const Json first = sync(*alice);
  // Nothing happened after the since token, so the room can only appear here because of
  // full_state.
  const TestResponse full = alice->get("~/sync?full_state=true&since=" + TestClient::escape(first["next_batch"]));
  const Json entry = full.json["rooms"]["join"][roomId];
  ASSERT_TRUE(entry.is_object()) << "full_state brings every room again";
  // The name event may come in the state or in the timeline, depending on how far back the
  // timeline reaches, so either place counts.
  bool named = false;
  for (const Json& event : entry["state"]["events"]) named = named || event["type"] == "m.room.name";
  for (const Json& event : entry["timeline"]["events"]) named = named || event["type"] == "m.room.name";
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace diz::testing
