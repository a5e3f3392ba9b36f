// Rooms between two users as they see them through /sync, /messages and the event endpoints.
#include "homeserver_fixture.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace diz::testing {
namespace {

using RoomSyncTest = HomeserverTest;
using Clock = std::chrono::steady_clock;

// Gives the first match, or null if there is none. Indexing the returned temporary by key is fine
// even then: a non-const null turns into an object and yields null, so the expectation fails
// instead of the test crashing. A const copy does not have this leniency.
Json stateOfType(const Json& events, const std::string& type) {
  for (const Json& event : events) {
    if (event.value("type", "") == type) return event;
  }
  return nullptr;
}

TEST_F(RoomSyncTest, TwoUsersSeeEachOthersRoom) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  // Bob is invited while the room is created, so his first sync already has the invitation and no
  // extra request is needed.
  const std::string roomId =
      createRoom(*alice, {{"name", "Kaffeeküche"}, {"invite", {bob.user.userId}}, {"is_direct", true}});

  const Json bobFirst = sync(*bob);
  const Json invite = bobFirst["rooms"]["invite"][roomId];
  ASSERT_TRUE(invite.is_object()) << bobFirst.dump();
  const Json inviteState = invite["invite_state"]["events"];
  EXPECT_EQ(stateOfType(inviteState, "m.room.name")["content"]["name"], "Kaffeeküche");
  // The invited user's own member event has to be the last one in invite_state. It carries the
  // inviter as sender and the is_direct flag given at creation.
  const Json& own = inviteState.back();
  EXPECT_EQ(own["state_key"], bob.user.userId);
  EXPECT_EQ(own["content"]["membership"], "invite");
  EXPECT_EQ(own["content"]["is_direct"], true);
  EXPECT_EQ(own["sender"], alice.user.userId);

  // Taken before Bob joins, so that Alice's second sync brings his join as news.
  const Json aliceFirst = sync(*alice);
  ASSERT_EQ(bob->post(room(roomId) + "/join", Json::object()).status, 200);

  // The last argument is an inline JSON filter. With lazy-loaded members the summary has to name
  // the other people, which is why the counts and heroes are checked on this answer.
  const Json bobSecond = sync(*bob, bobFirst["next_batch"], 0, R"({"room":{"state":{"lazy_load_members":true}}})");
  const Json joined = bobSecond["rooms"]["join"][roomId];
  ASSERT_TRUE(joined.is_object()) << bobSecond.dump();
  // A room joined since the last sync arrives whole; this small one fits in the timeline.
  EXPECT_EQ(joined["timeline"]["limited"], false);
  EXPECT_EQ(joined["timeline"]["events"][0]["type"], "m.room.create");
  EXPECT_EQ(joined["timeline"]["events"][0]["sender"], alice.user.userId);
  EXPECT_EQ(joined["summary"]["m.joined_member_count"], 2);
  // Heroes leave out the reader: both are joined, but Bob is told of Alice alone.
  EXPECT_EQ(joined["summary"]["m.heroes"], Json::array({alice.user.userId}));

  const Json aliceSecond = sync(*alice, aliceFirst["next_batch"]);
  const Json join = timelineOf(aliceSecond, roomId).back();
  EXPECT_EQ(join["type"], "m.room.member");
  EXPECT_EQ(join["state_key"], bob.user.userId);
  EXPECT_EQ(join["content"]["membership"], "join");
  EXPECT_EQ(join["content"]["displayname"], "bob");
  // The join replaces Bob's invitation under the same state key, and prev_content shows the
  // content it replaced.
  EXPECT_EQ(join["unsigned"]["prev_content"]["membership"], "invite");
}

TEST_F(RoomSyncTest, StateAndMessagesArriveAfterTheSinceToken) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  const std::string roomId = createRoom(*alice, {{"preset", "public_chat"}});
  ASSERT_EQ(bob->post("~/join/" + TestClient::escape(roomId), Json::object()).status, 200);
  // Marks the point after Bob's join, so the next sync holds just the topic and the message.
  const Json before = sync(*bob);

  const TestResponse topic = alice->put(room(roomId) + "/state/m.room.topic/", {{"topic", "Mittagessen"}});
  ASSERT_EQ(topic.status, 200);
  const std::string messageId = send(*alice, roomId, "Hallo Bob");

  const Json after = sync(*bob, before["next_batch"]);
  const Json entry = after["rooms"]["join"][roomId];
  const Json events = entry["timeline"]["events"];
  // The topic is a state event, but it happened inside the timeline window. It therefore comes
  // there, in sending order, and the `state` section further down has to stay empty.
  ASSERT_EQ(events.size(), 2u) << after.dump();
  EXPECT_EQ(events[0]["type"], "m.room.topic");
  EXPECT_EQ(events[0]["state_key"], "");
  EXPECT_EQ(events[0]["content"]["topic"], "Mittagessen");
  EXPECT_EQ(events[1]["event_id"], messageId);
  EXPECT_EQ(events[1]["content"]["body"], "Hallo Bob");
  EXPECT_EQ(events[1]["sender"], alice.user.userId);
  EXPECT_TRUE(events[1]["unsigned"]["age"].is_number_integer());
  EXPECT_FALSE(events[1]["unsigned"].contains("transaction_id")) << "only the sending device sees it";
  EXPECT_EQ(entry["timeline"]["limited"], false);
  EXPECT_TRUE(entry["state"]["events"].empty());
  // One of the two new events counts as unread: the message notifies, the topic change does not.
  EXPECT_EQ(entry["unread_notifications"]["notification_count"], 1);
  EXPECT_NE(after["next_batch"], before["next_batch"]);

  const TestResponse current = bob->get(room(roomId) + "/state/m.room.topic");
  EXPECT_EQ(current.json, Json({{"topic", "Mittagessen"}}));
  // With no news the server hands back the very token it was given, so a token changes only when
  // there is something to fetch.
  const Json quiet = sync(*bob, after["next_batch"]);
  EXPECT_TRUE(quiet["rooms"]["join"].empty()) << quiet.dump();
  EXPECT_EQ(quiet["next_batch"], after["next_batch"]);
}

TEST_F(RoomSyncTest, InitialSyncHasTheLastEventsAndPagesBackThroughMessages) {
  auto alice = signUp("alice");
  const std::string roomId = createRoom(*alice, {{"name", "Chronik"}});
  // Twelve messages against a timeline limit of 5 leave 7 to 11 in the sync and 0 to 6 for the
  // paging below.
  for (int i = 0; i < 12; ++i) send(*alice, roomId, "Nachricht " + std::to_string(i));

  const Json answer = sync(*alice, {}, 0, R"({"room":{"timeline":{"limit":5}}})");
  const Json entry = answer["rooms"]["join"][roomId];
  ASSERT_EQ(entry["timeline"]["events"].size(), 5u);
  EXPECT_EQ(entry["timeline"]["limited"], true);
  EXPECT_EQ(entry["timeline"]["events"].back()["content"]["body"], "Nachricht 11");
  // The name was set before the cut timeline begins. It has to come in the `state` section, or a
  // client would not learn of it from this answer.
  EXPECT_EQ(stateOfType(entry["state"]["events"], "m.room.name")["content"]["name"], "Chronik");
  EXPECT_EQ(stateOfType(entry["state"]["events"], "m.room.power_levels")["content"]["users"][alice.user.userId], 100);
  EXPECT_TRUE(stateOfType(answer["account_data"]["events"], "m.push_rules").is_object());

  // Paging back from prev_batch reaches the creation without gaps or repeats.
  std::vector<std::string> bodies;
  // prev_batch points just before the oldest event of the timeline, so the first page must begin
  // with message 6.
  std::string from = entry["timeline"]["prev_batch"];
  std::string firstType;
  // Ten pages of four are far more than this room needs. The cap keeps a server that goes on
  // sending an `end` token from trapping the test in the loop.
  for (int page = 0; page < 10 && !from.empty(); ++page) {
    const TestResponse older = alice->get(room(roomId) + "/messages?dir=b&limit=4&from=" + TestClient::escape(from));
    ASSERT_EQ(older.status, 200) << older.body;
    for (const Json& event : older.json["chunk"]) {
      EXPECT_EQ(event["room_id"], roomId);
      if (event["type"] == "m.room.message") bodies.push_back(event["content"]["body"]);
      // Pages run from new to old, so after the last page this holds the type of the oldest event
      // in the room.
      firstType = event["type"];
    }
    // A page without an `end` token is the last one and stops the loop.
    from = older.json.value("end", "");
  }
  EXPECT_TRUE(from.empty()) << "the start of the room ends the paging";
  EXPECT_EQ(firstType, "m.room.create");
  // Exactly seven: more would mean that the timeline's events were repeated, fewer that the paging
  // left a gap.
  ASSERT_EQ(bodies.size(), 7u);
  EXPECT_EQ(bodies.front(), "Nachricht 6");
  EXPECT_EQ(bodies.back(), "Nachricht 0");

  // Going forward without a `from` token starts at the beginning of the room, so the creation
  // comes first.
  const TestResponse forward = alice->get(room(roomId) + "/messages?dir=f&limit=3");
  ASSERT_EQ(forward.json["chunk"].size(), 3u);
  EXPECT_EQ(forward.json["chunk"][0]["type"], "m.room.create");
  EXPECT_EQ(alice->get(room(roomId) + "/messages?dir=x").errcode(), "M_INVALID_PARAM");
  EXPECT_EQ(alice->get(room(roomId) + "/messages?dir=b&from=garbage").errcode(), "M_INVALID_PARAM");
}

TEST_F(RoomSyncTest, ALongPollWaitsAndWakesWhenTheOtherUserSends) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  const std::string roomId = createRoom(*alice, {{"invite", {bob.user.userId}}});
  ASSERT_EQ(bob->post(room(roomId) + "/join", Json::object()).status, 200);
  sync(*alice);  // marks alice online before bob starts listening
  const Json start = sync(*bob);

  const auto quietStart = Clock::now();
  // Nothing happens in the room, so the server should hold the request for the full 300 ms and
  // then answer without news. The check allows 20 ms of slack for timing.
  const Json quiet = sync(*bob, start["next_batch"], 300);
  EXPECT_GE(Clock::now() - quietStart, std::chrono::milliseconds(280));
  EXPECT_TRUE(quiet["rooms"]["join"].empty()) << quiet.dump();

  // Taken before the poll starts, so that a rise in the count shows the request has reached the
  // server.
  const int before = server.requestCount("GET", "/_matrix/client/v3/sync");
  const auto pollStart = Clock::now();
  // std::launch::async gives the poll its own thread; with the default policy it might not run
  // until get(), and the loop below would wait forever. That thread uses Bob's client while this
  // one uses Alice's. The captured references stay valid because get() is called before they go
  // out of scope.
  auto poll = std::async(std::launch::async, [&] { return sync(*bob, quiet["next_batch"], 20000); });
  while (server.requestCount("GET", "/_matrix/client/v3/sync") == before) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Sent once the poll is known to have arrived. Its since token is older than this message, so
  // the poll must return it whether or not it was already waiting.
  const std::string eventId = send(*alice, roomId, "Bist du da?");
  const Json woke = poll.get();
  // The poll may last 20 seconds. An answer within 10 shows that the message woke it and not the
  // timeout.
  EXPECT_LT(Clock::now() - pollStart, std::chrono::seconds(10));
  EXPECT_TRUE(hasEvent(timelineOf(woke, roomId), eventId)) << woke.dump();
}

TEST_F(RoomSyncTest, ARepeatedTransactionIdSendsOnce) {
  auto alice = signUp("alice");
  const std::string roomId = createRoom(*alice);
  const Json start = sync(*alice);
  const std::string first = send(*alice, roomId, "einmal", "txn-1");
  // The text differs on purpose: the repeated id returns the first event and drops the second
  // body, as the timeline below confirms.
  const std::string again = send(*alice, roomId, "zweimal", "txn-1");
  EXPECT_EQ(first, again);

  const Json answer = sync(*alice, start["next_batch"]);
  const Json events = timelineOf(answer, roomId);
  ASSERT_EQ(events.size(), 1u) << answer.dump();
  EXPECT_EQ(events[0]["content"]["body"], "einmal");
  // The device that sent the event gets its transaction id back and can match it to its own
  // pending message.
  EXPECT_EQ(events[0]["unsigned"]["transaction_id"], "txn-1");

  // Another device of the same user has its own transaction ids.
  TestClient anonymous(server);
  const TestResponse login =
      anonymous.post("~/login", {{"type", "m.login.password"}, {"user", "alice"}, {"password", "pw-alice"}});
  // A second login of the same account yields another access token and thus another device.
  TestClient laptop(server, login.json["access_token"]);
  const std::string other = send(laptop, roomId, "vom Laptop", "txn-1");
  // The same `txn-1` makes a new event here, because ids are remembered per device and not per
  // user.
  EXPECT_NE(other, first);
  // Alice's first device reads the laptop's message. Being the same user is not enough to see the
  // transaction id.
  const TestResponse seen = alice->get(room(roomId) + "/event/" + TestClient::escape(other));
  EXPECT_FALSE(seen.json["unsigned"].contains("transaction_id"));
}

TEST_F(RoomSyncTest, RedactionStripsContentAndRelationsFollowTheirParent) {
  auto alice = signUp("alice");
  const std::string roomId = createRoom(*alice);
  const std::string parent = send(*alice, roomId, "Abstimmung");
  // Sends an event and returns its id. The counter makes each transaction id unique; with a
  // repeated one the server could answer with an earlier event instead of making a new one.
  const auto relate = [&](const std::string& type, const Json& content) {
    static int n = 0;
    return alice->put(room(roomId) + "/send/" + type + "/rel" + std::to_string(++n), content).json["event_id"];
  };
  const std::string reaction =
      relate("m.reaction", {{"m.relates_to", {{"rel_type", "m.annotation"}, {"event_id", parent}, {"key", "👍"}}}});
  // An annotation without its aggregation key is refused, encrypted or not, as real servers do.
  for (const std::string type : {"m.reaction", "m.room.encrypted"}) {
    // The transaction id contains the type, so the second round is judged by itself and not as a
    // repeat of the first.
    const TestResponse keyless = alice->put(room(roomId) + "/send/" + type + "/ohne-" + type,
                                            {{"m.relates_to", {{"rel_type", "m.annotation"}, {"event_id", parent}}}});
    EXPECT_EQ(keyless.status, 400) << type;
    EXPECT_EQ(keyless.errcode(), "M_UNKNOWN") << type;
    EXPECT_EQ(keyless.json.value("error", ""), "Missing aggregation key") << type;
  }
  const std::string edit =
      relate("m.room.message", {{"body", "* Abstimmung!"},
                                {"m.new_content", {{"body", "Abstimmung!"}}},
                                {"m.relates_to", {{"rel_type", "m.replace"}, {"event_id", parent}}}});

  // The relations endpoint is under v1, unlike the v3 sync path, so it is written out in full.
  const std::string relations =
      "/_matrix/client/v1/rooms/" + TestClient::escape(roomId) + "/relations/" + TestClient::escape(parent);
  const TestResponse all = alice->get(relations);
  ASSERT_EQ(all.status, 200) << all.body;
  // The reaction and the edit. The two annotations without a key were refused and must not appear.
  ASSERT_EQ(all.json["chunk"].size(), 2u);
  EXPECT_EQ(all.json["chunk"][0]["event_id"], edit) << "newest first";
  const TestResponse annotations = alice->get(relations + "/m.annotation");
  ASSERT_EQ(annotations.json["chunk"].size(), 1u);
  EXPECT_EQ(annotations.json["chunk"][0]["event_id"], reaction);
  // Relation type and event type have to match together. The edit is an m.room.message but
  // replaces, and the reaction annotates but is an m.reaction, so neither remains.
  EXPECT_TRUE(alice->get(relations + "/m.annotation/m.room.message").json["chunk"].empty());
  const TestResponse paged = alice->get(relations + "?limit=1");
  ASSERT_EQ(paged.json["chunk"].size(), 1u);
  // Page one held the edit, the newest relation, so continuing from its next_batch must give the
  // reaction without repeating the edit.
  const TestResponse rest = alice->get(relations + "?limit=1&from=" + TestClient::escape(paged.json["next_batch"]));
  ASSERT_EQ(rest.json["chunk"].size(), 1u);
  EXPECT_EQ(rest.json["chunk"][0]["event_id"], reaction);

  const TestResponse redaction =
      alice->put(room(roomId) + "/redact/" + TestClient::escape(reaction) + "/r1", {{"reason", "versehentlich"}});
  ASSERT_EQ(redaction.status, 200);
  const TestResponse stripped = alice->get(room(roomId) + "/event/" + TestClient::escape(reaction));
  // The event can still be fetched after the redaction, but its content is empty. The reason is
  // found in the redaction event, embedded as redacted_because.
  EXPECT_EQ(stripped.json["content"], Json::object());
  EXPECT_EQ(stripped.json["unsigned"]["redacted_because"]["event_id"], redaction.json["event_id"]);
  EXPECT_EQ(stripped.json["unsigned"]["redacted_because"]["content"]["reason"], "versehentlich");
  // The relation was part of the content that was stripped, so the reaction no longer counts among
  // its parent's annotations.
  EXPECT_TRUE(alice->get(relations + "/m.annotation").json["chunk"].empty());
  // %24 is the percent-encoded `$` that starts an event id; the id is well formed but unknown.
  EXPECT_EQ(alice->put(room(roomId) + "/redact/%24unknown/r2", Json::object()).errcode(), "M_NOT_FOUND");
}

TEST_F(RoomSyncTest, TypingReceiptsAndUnreadCounts) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  const std::string roomId = createRoom(*alice, {{"invite", {bob.user.userId}}});
  ASSERT_EQ(bob->post(room(roomId) + "/join", Json::object()).status, 200);
  send(*bob, roomId, "Erste Frage");
  // Alice's name in the text makes this a highlight as well. It counts in both numbers: two
  // notifications, one of them highlighted.
  const std::string mention = send(*bob, roomId, "alice, schaust du mal?");
  const Json first = sync(*alice);
  const Json unread = first["rooms"]["join"][roomId]["unread_notifications"];
  EXPECT_EQ(unread["notification_count"], 2);
  EXPECT_EQ(unread["highlight_count"], 1);

  // The timeout of 30 seconds keeps Bob typing until Alice's sync below; a short one could run out
  // first.
  ASSERT_EQ(
      bob->put(room(roomId) + "/typing/" + TestClient::escape(bob.user.userId), {{"typing", true}, {"timeout", 30000}})
          .status,
      200);
  // A receipt on the newest message covers the ones before it, so both unread counts drop to 0 in
  // the next sync.
  ASSERT_EQ(alice->post(room(roomId) + "/receipt/m.read/" + TestClient::escape(mention), Json::object()).status, 200);
  const Json second = sync(*alice, first["next_batch"]);
  const Json entry = second["rooms"]["join"][roomId];
  const Json typing = stateOfType(entry["ephemeral"]["events"], "m.typing");
  EXPECT_EQ(typing["content"]["user_ids"], Json::array({bob.user.userId}));
  const Json receipt = stateOfType(entry["ephemeral"]["events"], "m.receipt");
  // Receipts are nested by event id, then receipt type, then user id.
  EXPECT_TRUE(receipt["content"][mention]["m.read"].contains(alice.user.userId)) << entry.dump();
  EXPECT_EQ(entry["unread_notifications"]["notification_count"], 0);
  EXPECT_EQ(entry["unread_notifications"]["highlight_count"], 0);

  // Bob's token with Alice's id in the path: a user may report typing for themselves only.
  EXPECT_EQ(bob->put(room(roomId) + "/typing/" + TestClient::escape(alice.user.userId), {{"typing", true}}).errcode(),
            "M_FORBIDDEN");
  // The fully-read marker is kept as the room's account data, so it is read back from there and
  // not from a receipt.
  ASSERT_EQ(alice->post(room(roomId) + "/read_markers", {{"m.fully_read", mention}}).status, 200);
  const TestResponse marker = alice->get("~/user/" + TestClient::escape(alice.user.userId) + "/rooms/" +
                                         TestClient::escape(roomId) + "/account_data/m.fully_read");
  EXPECT_EQ(marker.json["event_id"], mention);
}

TEST_F(RoomSyncTest, APrivateReceiptReachesOnlyItsOwner) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  const std::string roomId = createRoom(*alice, {{"invite", {bob.user.userId}}});
  ASSERT_EQ(bob->post(room(roomId) + "/join", Json::object()).status, 200);
  const std::string message = send(*bob, roomId, "Gelesen?");
  // Both starting points are taken before the receipt, so each following sync shows just what the
  // receipt caused for that user.
  const Json aliceStart = sync(*alice);
  const Json bobStart = sync(*bob);
  ASSERT_EQ(
      alice->post(room(roomId) + "/read_markers", {{"m.fully_read", message}, {"m.read.private", message}}).status,
      200);
  const Json own = sync(*alice, aliceStart["next_batch"])["rooms"]["join"][roomId];
  EXPECT_TRUE(stateOfType(own["ephemeral"]["events"], "m.receipt")["content"][message]["m.read.private"].contains(
      alice.user.userId))
      << own.dump();
  // Nothing else happened in the room, so it must be missing from Bob's answer altogether. Even an
  // entry with an empty ephemeral section would tell him that something had changed.
  Json other = sync(*bob, bobStart["next_batch"]);
  EXPECT_FALSE(other["rooms"]["join"].contains(roomId)) << "nothing of the private receipt for Bob: " << other.dump();
}

TEST_F(RoomSyncTest, ToDeviceMessagesAreDeliveredOnce) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  const Json start = sync(*bob);
  // Addressed by user id, then device id, with the content innermost.
  const Json message = {{"messages", {{bob.user.userId, {{bob.user.deviceId, {{"code", 42}}}}}}}};
  ASSERT_EQ(alice->put("~/sendToDevice/org.vynora.ping/d1", message).status, 200);
  ASSERT_EQ(alice->put("~/sendToDevice/org.vynora.ping/d1", message).status, 200);  // same txn: once

  const Json first = sync(*bob, start["next_batch"]);
  // Both PUTs share the id `d1`, so the second is answered with 200 but queues nothing.
  ASSERT_EQ(first["to_device"]["events"].size(), 1u) << first.dump();
  EXPECT_EQ(first["to_device"]["events"][0],
            Json({{"sender", alice.user.userId}, {"type", "org.vynora.ping"}, {"content", {{"code", 42}}}}));
  // Not acknowledged yet: the same since brings it again; the next since drops it.
  EXPECT_EQ(sync(*bob, start["next_batch"])["to_device"]["events"].size(), 1u);
  // Syncing with the newer token is what confirms receipt. It has to come after the repeat with
  // the old token, because from then on the message is gone.
  EXPECT_TRUE(sync(*bob, first["next_batch"])["to_device"]["events"].empty());
}

TEST_F(RoomSyncTest, AccountDataPresenceAndProfile) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  const std::string roomId = createRoom(*alice, {{"preset", "public_chat"}});
  ASSERT_EQ(bob->post(room(roomId) + "/join", Json::object()).status, 200);
  // Everything changed below lies after this token, so a single later sync must bring account
  // data, presence and the new name together.
  const Json start = sync(*alice);

  const std::string dataPath =
      "~/user/" + TestClient::escape(alice.user.userId) + "/account_data/org.vynora.einstellungen";
  ASSERT_EQ(alice->put(dataPath, {{"thema", "dunkel"}}).status, 200);
  EXPECT_EQ(alice->get(dataPath).json, Json({{"thema", "dunkel"}}));
  // The added `x` names a type that was never stored.
  EXPECT_EQ(alice->get(dataPath + "x").errcode(), "M_NOT_FOUND");
  ASSERT_EQ(bob->put("~/presence/" + TestClient::escape(bob.user.userId) + "/status",
                     {{"presence", "unavailable"}, {"status_msg", "beim Essen"}})
                .status,
            200);
  ASSERT_EQ(
      bob->put("~/profile/" + TestClient::escape(bob.user.userId) + "/displayname", {{"displayname", "Bob B."}}).status,
      200);

  const Json answer = sync(*alice, start["next_batch"]);
  EXPECT_EQ(stateOfType(answer["account_data"]["events"], "org.vynora.einstellungen")["content"]["thema"], "dunkel");
  // Stays null if Bob's presence is missing, and the checks below then fail. The loop picks by
  // sender because other people's presence, including Alice's own, may be in the list.
  Json bobPresence;
  for (const Json& event : answer["presence"]["events"]) {
    if (event["sender"] == bob.user.userId) bobPresence = event;
  }
  EXPECT_EQ(bobPresence["content"]["presence"], "unavailable") << answer.dump();
  EXPECT_EQ(bobPresence["content"]["status_msg"], "beim Essen");
  // A new display name reaches the rooms as a fresh member event, here the last one in the
  // timeline.
  const Json member = timelineOf(answer, roomId).back();
  EXPECT_EQ(member["type"], "m.room.member");
  EXPECT_EQ(member["content"]["displayname"], "Bob B.");

  const TestResponse presence = alice->get("~/presence/" + TestClient::escape(bob.user.userId) + "/status");
  EXPECT_EQ(presence.json["presence"], "unavailable");
  const TestResponse profile = alice->get("~/profile/" + TestClient::escape(bob.user.userId));
  EXPECT_EQ(profile.json["displayname"], "Bob B.");
  // The percent-encoded form of @nobody:fake.test, an account that was never signed up.
  EXPECT_EQ(alice->get("~/profile/%40nobody%3Afake.test").errcode(), "M_NOT_FOUND");
  // Matches the display name `Bob B.` regardless of case. Alice may find him because they are in a
  // public room together.
  const TestResponse found = alice->post("~/user_directory/search", {{"search_term", "bob b"}, {"limit", 10}});
  ASSERT_EQ(found.json["results"].size(), 1u);
  EXPECT_EQ(found.json["results"][0]["user_id"], bob.user.userId);
  EXPECT_EQ(found.json["limited"], false);
}

TEST_F(RoomSyncTest, TheUserDirectoryListsOnlyRoomFellowsAndMembersOfPublicRooms) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  auto carol = signUp("carol");
  auto dora = signUp("dora");
  // Returns just the user ids of the hits, so that whole result lists can be compared and an extra
  // hit fails as much as a missing one.
  const auto found = [](TestClient& searcher, const std::string& term) {
    std::vector<std::string> ids;
    const TestResponse answer = searcher.post("~/user_directory/search", {{"search_term", term}, {"limit", 10}});
    for (const Json& entry : answer.json["results"]) ids.push_back(entry["user_id"]);
    return ids;
  };
  using Ids = std::vector<std::string>;
  const Ids none;
  EXPECT_EQ(found(*alice, "bob"), none) << "no shared room, no public room";
  EXPECT_EQ(found(*alice, bob.user.userId), none) << "not by the full id either";

  // The steps from here on build on each other. Each changes one membership or setting and then
  // asks again, so their order matters.
  const std::string shared = createRoom(*alice, {{"invite", {bob.user.userId}}});
  EXPECT_EQ(found(*alice, "bob"), none) << "an invitation shares no room yet";
  ASSERT_EQ(bob->post(room(shared) + "/join", Json::object()).status, 200);
  EXPECT_EQ(found(*alice, "bob"), Ids{bob.user.userId});
  EXPECT_EQ(found(*bob, "alice"), Ids{alice.user.userId});
  // Sharing a room makes others visible, not the searcher; Dora finds herself below because her
  // room is public.
  EXPECT_EQ(found(*alice, "alice"), none) << "the searcher in private rooms only";
  EXPECT_EQ(found(*carol, "bob"), none);

  // Alice does not join this room, so the public preset alone makes Dora visible to her.
  createRoom(*dora, {{"preset", "public_chat"}});
  EXPECT_EQ(found(*alice, "dora"), Ids{dora.user.userId}) << "a member of a public room";
  EXPECT_EQ(found(*dora, "dora"), Ids{dora.user.userId});
  // Carol's room starts without the public preset and turns public solely through its history
  // visibility. Bob is not in it and still finds her.
  const std::string readable = createRoom(*carol);
  ASSERT_EQ(carol->put(room(readable) + "/state/m.room.history_visibility/", {{"history_visibility", "world_readable"}})
                .status,
            200);
  EXPECT_EQ(found(*bob, "carol"), Ids{carol.user.userId}) << "a room anyone may read counts as public";

  ASSERT_EQ(bob->post(room(shared) + "/leave", Json::object()).status, 200);
  // Visibility follows current membership: it ends with the leave and does not linger from the
  // time together.
  EXPECT_EQ(found(*alice, "bob"), none) << "the shared room was left";
}

// A sync sets the caller's presence as a real server does: none or "online" marks them online
// whatever they set before, "unavailable" unavailable, "offline" leaves it as it is.
TEST_F(RoomSyncTest, SyncSetsTheCallersPresenceAsItsSetPresenceSays) {
  struct Case {
    const char* name;
    const char* before;
    const char* query;  // the sync's set_presence, "" for none
    const char* after;
  };
  // Each way of syncing is tried against a presence it should change or keep. `offline` needs two
  // rows, since keeping `unavailable` alone would look the same as setting it.
  const Case cases[] = {
      {"none after hiding", "unavailable", "", "online"},
      {"online after hiding", "unavailable", "online", "online"},
      {"unavailable while hidden", "unavailable", "unavailable", "unavailable"},
      {"unavailable after online", "online", "unavailable", "unavailable"},
      {"offline keeps hidden", "unavailable", "offline", "unavailable"},
      {"offline keeps online", "online", "offline", "online"},
  };
  auto alice = signUp("alice");
  const std::string status = "~/presence/" + TestClient::escape(alice.user.userId) + "/status";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sets the starting presence anew for each row, so no row depends on the result of the one
    // before.
    ASSERT_EQ(alice->put(status, {{"presence", c.before}}).status, 200);
    std::string path = "~/sync?timeout=0";
    // Leaves the parameter out entirely when none is wanted, which is a different request from
    // sending it without a value.
    if (*c.query != '\0') path += std::string("&set_presence=") + c.query;
    ASSERT_EQ(alice->get(path).status, 200);
    EXPECT_EQ(alice->get(status).json["presence"], c.after);
  }
  // A value outside the known three is refused and not treated as `online`.
  EXPECT_EQ(alice->get("~/sync?timeout=0&set_presence=away").errcode(), "M_INVALID_PARAM");
}

TEST_F(RoomSyncTest, PushRulesHaveTheDefaultsAndCanBeSwitched) {
  auto alice = signUp("alice");
  const TestResponse rules = alice->get("~/pushrules/");
  ASSERT_EQ(rules.status, 200);
  // The master rule has to be first: rules are tried in order, and when enabled it silences
  // everything after it.
  EXPECT_EQ(rules.json["global"]["override"][0]["rule_id"], ".m.rule.master");
  // The pattern is the user's own name, which is what turns a message mentioning them into a
  // highlight.
  EXPECT_EQ(rules.json["global"]["content"][0]["pattern"], "alice");
  const std::string enabled = "~/pushrules/global/underride/.m.rule.message/enabled";
  EXPECT_EQ(alice->get(enabled).json["enabled"], true);
  // Taken before the switch, so the changed rules must show up as news in the following sync.
  const Json start = sync(*alice);
  ASSERT_EQ(alice->put(enabled, {{"enabled", false}}).status, 200);
  EXPECT_EQ(alice->get(enabled).json["enabled"], false);
  const Json changed = sync(*alice, start["next_batch"]);
  // Push rules travel as account data, so other devices learn of a switched rule through sync.
  EXPECT_TRUE(stateOfType(changed["account_data"]["events"], "m.push_rules").is_object());
  // Default rules can be switched, but an unknown id is not created by switching it.
  EXPECT_EQ(alice->put("~/pushrules/global/override/.m.rule.nope/enabled", {{"enabled", false}}).errcode(),
            "M_NOT_FOUND");

  const std::string roomId = createRoom(*alice);
  // A room rule has the room id as its rule id. With an empty list of actions it silences the
  // room.
  ASSERT_EQ(alice->put("~/pushrules/global/room/" + TestClient::escape(roomId), {{"actions", Json::array()}}).status,
            200);
  EXPECT_EQ(alice->get("~/pushrules/").json["global"]["room"][0]["rule_id"], roomId);
  ASSERT_EQ(alice->del("~/pushrules/global/room/" + TestClient::escape(roomId)).status, 200);
  EXPECT_TRUE(alice->get("~/pushrules/").json["global"]["room"].empty());
}

TEST_F(RoomSyncTest, LeavingMovesTheRoomToLeaveAndForgettingDropsIt) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  const std::string roomId = createRoom(*alice, {{"preset", "public_chat"}});
  ASSERT_EQ(bob->post(room(roomId) + "/join", Json::object()).status, 200);
  // Bob is still joined at this token, so the next sync has to report the room as left.
  const Json start = sync(*bob);
  EXPECT_EQ(bob->post(room(roomId) + "/forget", Json::object()).status, 400) << "members cannot forget";
  ASSERT_EQ(bob->post(room(roomId) + "/leave", Json::object()).status, 200);
  // Sent after Bob is gone, to show that neither his sync nor his history reaches past the leave.
  send(*alice, roomId, "nach dem Gehen");

  const Json left = sync(*bob, start["next_batch"]);
  const Json entry = left["rooms"]["leave"][roomId];
  ASSERT_TRUE(entry.is_object()) << left.dump();
  // Bob's own leave closes the timeline; Alice's later message must not follow it.
  EXPECT_EQ(entry["timeline"]["events"].back()["content"]["membership"], "leave");
  EXPECT_TRUE(left["rooms"]["join"].empty());
  // History stays readable up to the leave, nothing after it.
  const TestResponse history = bob->get(room(roomId) + "/messages?dir=b&limit=1");
  ASSERT_EQ(history.status, 200);
  EXPECT_EQ(history.json["chunk"][0]["content"]["membership"], "leave");

  ASSERT_EQ(bob->post(room(roomId) + "/forget", Json::object()).status, 200);
  // Uses the same since token that listed the room under `leave` a moment ago, so its absence can
  // only come from forgetting it.
  const Json later = sync(*bob, start["next_batch"]);
  EXPECT_FALSE(later["rooms"]["leave"].contains(roomId)) << later.dump();
}

TEST_F(RoomSyncTest, MessagesOfIgnoredUsersAreLeftOutOfSyncAndHistoryButTheirStateIsNot) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  const std::string roomId = createRoom(*alice, {{"invite", {bob.user.userId}}});
  ASSERT_EQ(bob->post(room(roomId) + "/join", Json::object()).status, 200);
  const std::string ignoreList =
      "~/user/" + TestClient::escape(alice.user.userId) + "/account_data/m.ignored_user_list";
  // The list is an object with user ids as keys and empty objects as values.
  ASSERT_EQ(alice->put(ignoreList, {{"ignored_users", {{bob.user.userId, Json::object()}}}}).status, 200);

  // The order is hidden message, Bob's new name, Alice's own message. The position check further
  // down relies on it.
  const std::string hidden = send(*bob, roomId, "still there?");
  ASSERT_EQ(bob->put(room(roomId) + "/state/m.room.member/" + TestClient::escape(bob.user.userId),
                     {{"membership", "join"}, {"displayname", "Bobby"}})
                .status,
            200);
  const std::string own = send(*alice, roomId, "talking alone");

  const auto idsOf = [](const Json& events) {
    std::vector<std::string> ids;
    for (const Json& event : events) ids.push_back(event.value("event_id", ""));
    return ids;
  };
  const Json synced = sync(*alice);
  const std::vector<std::string> timeline = idsOf(timelineOf(synced, roomId));
  EXPECT_EQ(std::count(timeline.begin(), timeline.end(), hidden), 0);
  EXPECT_EQ(std::count(timeline.begin(), timeline.end(), own), 1);
  // Alice's message is the last event, so the one before it must be Bob's member event: ignoring
  // someone hides their messages but not their state, or the member list would go stale.
  EXPECT_EQ(timelineOf(synced, roomId)[timeline.size() - 2]["content"]["displayname"], "Bobby")
      << "their state still shows";
  // Fifty is more than this small room holds, so one page covers the whole history.
  const TestResponse history = alice->get(room(roomId) + "/messages?dir=b&limit=50");
  ASSERT_EQ(history.status, 200);
  const std::vector<std::string> back = idsOf(history.json["chunk"]);
  EXPECT_EQ(std::count(back.begin(), back.end(), hidden), 0);
  EXPECT_EQ(std::count(back.begin(), back.end(), own), 1);

  const std::vector<std::string> bobs = idsOf(timelineOf(sync(*bob), roomId));
  EXPECT_EQ(std::count(bobs.begin(), bobs.end(), hidden), 1) << "only the one who ignores misses it";

  ASSERT_EQ(alice->put(ignoreList, {{"ignored_users", Json::object()}}).status, 200);
  // The message is back once the list is empty, so ignoring filters what is read and deletes
  // nothing.
  const std::vector<std::string> again = idsOf(alice->get(room(roomId) + "/messages?dir=b&limit=50").json["chunk"]);
  EXPECT_EQ(std::count(again.begin(), again.end(), hidden), 1);
}

// A filter's "types" and "limit" per section, as a background catch-up sends it: only messages
// and encrypted events in the timeline, at most the newest given number of them, and nothing
// from the sections it closes.
TEST_F(RoomSyncTest, AFilterKeepsEachSectionsTypesAndLimit) {
  auto alice = signUp("alice");
  auto bob = signUp("bob");
  const std::string roomId = createRoom(*alice, {{"preset", "public_chat"}});
  ASSERT_EQ(bob->post("~/join/" + TestClient::escape(roomId), Json::object()).status, 200);
  const Json before = sync(*bob);
  // Comes after the token but is of a type the filter leaves out, so it must neither appear nor
  // use up one of the three places.
  ASSERT_EQ(alice->put(room(roomId) + "/state/m.room.topic/", {{"topic", "Zwischendrin"}}).status, 200);
  std::vector<std::string> sent;
  for (int i = 0; i < 4; ++i) sent.push_back(send(*alice, roomId, "Nachricht " + std::to_string(i)));
  // News for the account data section, which would show up if the filter did not close it.
  ASSERT_EQ(bob->put("/_matrix/client/v3/user/" + TestClient::escape(bob.user.userId) + "/account_data/org.test.x",
                     {{"a", 1}})
                .status,
            200);

  // Closes a section twice over: no type matches an empty list, and the limit is 0.
  const Json nothing{{"types", Json::array()}, {"limit", 0}};
  const Json filter{{"room",
                     {{"state", nothing},
                      {"timeline", {{"types", {"m.room.message", "m.room.encrypted"}}, {"limit", 3}}},
                      {"ephemeral", nothing},
                      {"account_data", nothing}}},
                    {"presence", nothing},
                    {"account_data", nothing}};
  const Json after = sync(*bob, before["next_batch"], 0, filter.dump());
  const Json entry = after["rooms"]["join"][roomId];
  const Json events = entry["timeline"]["events"];
  ASSERT_EQ(events.size(), 3u) << after.dump();
  // Four messages were sent and three fit, so `sent[0]` is dropped and `events[0]` is `sent[1]`.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(events[i]["event_id"], sent[i + 1]) << "the newest matching ones";
  // One matching message was left out, so the timeline has to say that it was cut.
  EXPECT_EQ(entry["timeline"]["limited"], true);
  EXPECT_TRUE(after["account_data"]["events"].empty()) << after.dump();
  // The closed section may be absent or empty; both are accepted.
  if (entry.contains("state")) {
    EXPECT_TRUE(entry["state"]["events"].empty());
  }

  // A wildcard type; without a limit the timeline's own holds.
  const Json wild{{"room", {{"timeline", {{"types", {"m.room.*"}}}}}}};
  // The earlier token still works, because syncing does not use it up, and the new filter sees the
  // same events again.
  const Json all = sync(*bob, before["next_batch"], 0, wild.dump());
  const Json wildEvents = all["rooms"]["join"][roomId]["timeline"]["events"];
  // The topic and the four messages. `m.room.*` matches both types, and five events fit without a
  // limit of the filter's own.
  ASSERT_EQ(wildEvents.size(), 5u) << all.dump();
  EXPECT_EQ(wildEvents[0]["type"], "m.room.topic");
}

}  // namespace
}  // namespace diz::testing
