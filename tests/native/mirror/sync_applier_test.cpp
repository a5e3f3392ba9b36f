// Sync answers written into a real store: what lands where, what the cycle reports, and what
// is skipped when the server sends nonsense.
#include "mirror_fixtures.h"

#include "event/json_fields.h"
#include "mirror/pending_queues.h"
#include "mirror/stored_picture.h"
#include "mirror/sync_event.h"
#include "runtime/native_error.h"
#include "timeline/readable_event.h"
#include "timeline/timeline_store.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace diz::native::testing {
namespace {

// Adds nothing to StoreHarness and gives these tests their own suite name. apply runs a first sync
// when its second argument is left out and an incremental cycle when it is true; several tests
// below depend on that difference.
class SyncApplierTest : public StoreHarness {};

// Returns the first entry for the room, or nullptr when the outcome has none, so callers assert on
// the result before they use it. The pointer leads into o.changedStateTypes: keep the outcome in a
// variable for as long as the pointer is used, and don't pass a temporary.
const StateTypeChange* changeOf(const SyncApplyOutcome& o, const std::string& roomId) {
  for (const auto& c : o.changedStateTypes) {
    if (c.roomId == roomId) return &c;
  }
  return nullptr;
}

TEST_F(SyncApplierTest, FirstSyncStoresRoomsStateAndGlobals) {
  const SyncApplyOutcome o = apply(loadFixture("first_sync.json"));

  EXPECT_EQ(o.nextBatch, "s72594_4483_1934");
  // The order is compared too. The invited room !party:hs.test counts as changed, but it is absent
  // from the two timeline lists below, since an invite brings no timeline.
  EXPECT_EQ(o.changedRooms, (std::vector<std::string>{"!verein:hs.test", "!dm:hs.test", "!party:hs.test"}));
  EXPECT_TRUE(o.allRoomsChanged) << "m.direct arrived";
  EXPECT_EQ(o.skipped, 0u);
  EXPECT_EQ(o.timelineRooms, (List<Text>{"!verein:hs.test", "!dm:hs.test"}));
  EXPECT_EQ(m_timelinesSeen, (std::vector<std::string>{"!verein:hs.test", "!dm:hs.test"}));

  // State from the state section and the timeline, in that order; types once each.
  ASSERT_EQ(o.stateBatches.size(), 2u);
  EXPECT_EQ(o.stateBatches[0].roomId, "!verein:hs.test");
  // ASSERT rather than EXPECT, because back() on an empty vector is undefined: a wrong size has to
  // end the test here.
  ASSERT_EQ(o.stateBatches[0].events.size(), 7u);
  EXPECT_EQ(o.stateBatches[0].events.back().eventType, "m.room.topic");
  EXPECT_EQ(o.stateBatches[0].events.back().contentJson, R"({"topic":"Vereinsleben"})");
  EXPECT_EQ(o.stateBatches[0].events.back().senderId, "@bob:hs.test");
  EXPECT_EQ(o.stateBatches[0].events.back().timestamp, 2100);
  const StateTypeChange* types = changeOf(o, "!verein:hs.test");
  ASSERT_NE(types, nullptr);
  // Seven events went into the batch, yet the seven types here include m.room.message, which is no
  // state. That leaves six state types for seven events, so one type came twice, under two state
  // keys, and is named once.
  EXPECT_EQ(types->types, (List<Text>{"m.room.create", "m.room.member", "m.room.name", "m.room.power_levels",
                                      "com.diz.kasse", "m.room.message", "m.room.topic"}));

  ASSERT_EQ(o.accountData.size(), 2u);
  EXPECT_EQ(o.accountData[1].type, "com.diz.contacts");
  EXPECT_EQ(o.accountData[1].contentJson, R"({"liste":["@bob:hs.test"]})");
  // The outcome and the store must hold the same text, so that a listener told of the change and a
  // later reader of the store see the same content.
  EXPECT_EQ(StoredPicture::accountData(*m_db, "com.diz.contacts"), o.accountData[1].contentJson);
  // A type that was not stored reads as no value, which is different from an empty content.
  EXPECT_FALSE(StoredPicture::accountData(*m_db, "m.push_rules").has_value());

  ASSERT_EQ(o.presence.size(), 1u);
  EXPECT_EQ(o.presence[0].userId, "@bob:hs.test");
  EXPECT_EQ(o.presence[0].presence, "online");
  // The answer carries an age, not a time: the stored value is the clock of the cycle less that
  // age, here 1,700,000,000,000 - 2,478,593 = 1,699,997,521,407 ms. It holds as long as the
  // harness applies answers at that fixed time.
  EXPECT_EQ(o.presence[0].lastActiveTs, 1'700'000'000'000 - 2478593);
  EXPECT_EQ(o.presence[0].statusMessage, "Im Büro");

  // Two joined rooms and the invite: an invited room has a row of its own as well.
  EXPECT_EQ(count("SELECT count(*) FROM mirror_rooms"), 3);
  // As many rows as the batch had events, so no two of the seven shared a type and state key.
  EXPECT_EQ(count("SELECT count(*) FROM mirror_state WHERE room_id = '!verein:hs.test'"), 7);
  EXPECT_EQ(count("SELECT count(*) FROM mirror_room_account_data WHERE room_id = '!verein:hs.test'"), 2);

  const RoomSummary verein = summary("!verein:hs.test");
  EXPECT_EQ(verein.displayName, "Verein");
  EXPECT_EQ(verein.topic, "Vereinsleben");
  EXPECT_EQ(verein.powerLevel, 50);
  EXPECT_EQ(verein.joinedMemberCount, 2u);
  EXPECT_EQ(verein.notificationCount, 1u);
  EXPECT_EQ(verein.lastActivity, 2000) << "the message, not the later topic change";
  EXPECT_EQ(verein.latestEventId, "$m1");
  EXPECT_EQ(verein.creatorId, "@bob:hs.test");
  const RoomSummary dm = summary("!dm:hs.test");
  EXPECT_TRUE(dm.isDirect);
  EXPECT_EQ(dm.displayName, "Bob");
  // An invited room's summary names the inviter. A joined room's does not, even where the store
  // still knows him; the inviter test further down checks that side.
  EXPECT_EQ(summary("!party:hs.test").inviterId, "@carol:hs.test");
}

TEST_F(SyncApplierTest, OwnReadMarkerPrefersFullyReadOverReceipts) {
  apply(loadFixture("first_sync.json"));
  const auto markers = StoredPicture::readMarkers(*m_db);
  ASSERT_EQ(markers.size(), 2u) << "joined rooms only";
  // The markers come in room id order, not in the order of the answer, which listed
  // !verein:hs.test first. The checks by index here and below rely on it.
  EXPECT_EQ(markers[0].roomId, "!dm:hs.test");
  EXPECT_EQ(markers[0].eventId, "") << "known, nothing read";
  EXPECT_EQ(markers[1].roomId, "!verein:hs.test");
  EXPECT_EQ(markers[1].eventId, "$m1");

  // A newer own receipt without fully_read in a room that had none.
  Json room = joinedRoom({});
  // A receipt's content is nested as event id, receipt type, user id, then the entry with its ts.
  // Here the own user has read up to $dm1 at 4000.
  room["ephemeral"] = {
      {"events", {{{"type", "m.receipt"}, {"content", {{"$dm1", {{"m.read", {{kOwnUser, {{"ts", 4000}}}}}}}}}}}}};
  apply(syncAnswer("s2", {{"!dm:hs.test", room}}), true);
  EXPECT_EQ(StoredPicture::readMarkers(*m_db)[0].eventId, "$dm1");

  // An older receipt does not move it back.
  room["ephemeral"]["events"][0]["content"] = {{"$alt", {{"m.read", {{kOwnUser, {{"ts", 100}}}}}}}};
  // The stored receipt has ts 4000 and this one 100. It arrives later but loses, so the receipt's
  // own time decides and not the order of arrival.
  apply(syncAnswer("s3", {{"!dm:hs.test", room}}), true);
  EXPECT_EQ(StoredPicture::readMarkers(*m_db)[0].eventId, "$dm1");
}

TEST_F(SyncApplierTest, EveryMembersNewestReceiptIsStoredButNotAThreadsOwn) {
  apply(loadFixture("first_sync.json"));
  // Builds a receipt event for exactly one event id, type and user. The entry is passed whole so
  // that a case can add a thread_id next to the ts.
  const auto receipt = [](const std::string& eventId, const char* type, const std::string& user, Json entry) {
    return Json{{"type", "m.receipt"}, {"content", {{eventId, {{type, {{user, std::move(entry)}}}}}}}};
  };
  Json room = joinedRoom({});
  room["ephemeral"] = {{"events",
                        {receipt("$a", "m.read", "@bob:hs.test", {{"ts", 2000}}),
                         receipt("$b", "m.read", "@carol:hs.test", {{"ts", 2500}, {"thread_id", "main"}}),
                         receipt("$t", "m.read", "@dave:hs.test", {{"ts", 2600}, {"thread_id", "$root"}}),
                         receipt("$p", "m.read.private", kOwnUser, {{"ts", 2700}}),
                         receipt("$x", "m.read", "kein-nutzer", {{"ts", 2800}})}}};
  apply(syncAnswer("s2", {{"!dm:hs.test", room}}), true);
  // Runs the query anew at each call, so the same lambda shows the table before and after the next
  // answer. Sorting by user id is what puts @bob at index 0 and @carol at index 1 below.
  const auto stored = [&] {
    std::vector<std::string> rows;
    auto q = m_db->statement(
        "SELECT user_id, receipt_type, event_id, ts FROM mirror_receipts WHERE room_id = '!dm:hs.test'"
        " ORDER BY user_id");
    while (q->step())
      rows.push_back(q->text(0) + " " + q->text(1) + " " + q->text(2) + " " + std::to_string(q->integer(3)));
    return rows;
  };
  // Three of the five remain. A receipt without a thread and one for the thread "main" both count
  // for the room, and a private one is kept under its own type. The receipt in thread $root and
  // the one of an implausible user id leave no row.
  EXPECT_EQ(stored(), (std::vector<std::string>{"@bob:hs.test m.read $a 2000", "@carol:hs.test m.read $b 2500",
                                                std::string(kOwnUser) + " m.read.private $p 2700"}));

  // An older receipt does not replace a newer one; a newer one does.
  room["ephemeral"]["events"] = {receipt("$alt", "m.read", "@bob:hs.test", {{"ts", 1000}}),
                                 receipt("$c", "m.read", "@carol:hs.test", {{"ts", 3000}})};
  apply(syncAnswer("s3", {{"!dm:hs.test", room}}), true);
  // 1000 is older than the stored 2000, so the row keeps both its event id and its time. For
  // @carol 3000 beats 2500 and both are replaced together.
  EXPECT_EQ(stored()[0], "@bob:hs.test m.read $a 2000");
  EXPECT_EQ(stored()[1], "@carol:hs.test m.read $c 3000");
}

TEST_F(SyncApplierTest, ALimitedTimelineEndsTheCompleteMemberList) {
  apply(loadFixture("first_sync.json"));
  // Sets the flag by hand in every room. The last check needs a second room that has it, to show
  // that a gap in one room leaves the others alone.
  m_db->exec("UPDATE mirror_rooms SET members_complete = 1");
  Json room = joinedRoom({});
  room["timeline"] = {{"events", Json::array()}, {"limited", false}};
  // A timeline without a gap tells of each membership change, so a list that was complete stays
  // complete.
  apply(syncAnswer("s2", {{"!dm:hs.test", room}}), true);
  EXPECT_EQ(count("SELECT count(*) FROM mirror_rooms WHERE room_id = '!dm:hs.test' AND members_complete = 1"), 1);
  // A limited timeline means the server left events out. A join or leave may be among them, so the
  // stored member list can no longer count as complete and has to be fetched again before it is
  // relied on.
  room["timeline"]["limited"] = true;
  apply(syncAnswer("s3", {{"!dm:hs.test", room}}), true);
  EXPECT_EQ(count("SELECT count(*) FROM mirror_rooms WHERE room_id = '!dm:hs.test' AND members_complete = 1"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM mirror_rooms WHERE room_id = '!verein:hs.test' AND members_complete = 1"), 1);
}

// Counts and the summary go into the room's row together; what an answer leaves out stays, an
// answer with counts but no unread count sets it to none, and a negative count is no count.
TEST_F(SyncApplierTest, CountsAndTheSummaryKeepWhatAnAnswerDoesNotName) {
  apply(loadFixture("first_sync.json"));
  // One answer and the row expected after it. The steps run against the same room and build on
  // each other, so a row also shows what earlier steps left behind; moving or removing a step
  // changes the rows after it.
  struct Step {
    const char* name;
    Json parts;
    const char* row;  // notifications, highlights, unread, heroes, joined, invited, complete
  };
  // In the third step notifications become 0, highlights are not named and stay 1, and the unread
  // count becomes none, shown as '-'. In the fourth the -1 and the -2 are ignored, so 1 and 4
  // stay, while the empty hero list is a real value and replaces the old one. In the last, 7 comes
  // from the older field name and the gap turns the final column to 0.
  const Step steps[] = {
      {"everything",
       {{"unread_notifications", {{"notification_count", 3}, {"highlight_count", 1}}},
        {"unread_count", 5},
        {"summary",
         {{"m.heroes", {"@a:hs.test", "kein Nutzer", "@b:hs.test"}},
          {"m.joined_member_count", 4},
          {"m.invited_member_count", 1}}}},
       R"(3 1 5 ["@a:hs.test","@b:hs.test"] 4 1 1)"},
      {"nothing", Json::object(), R"(3 1 5 ["@a:hs.test","@b:hs.test"] 4 1 1)"},
      {"counts without an unread count",
       {{"unread_notifications", {{"notification_count", 0}}}},
       R"(0 1 - ["@a:hs.test","@b:hs.test"] 4 1 1)"},
      {"negative counts and no heroes",
       {{"unread_notifications", {{"highlight_count", -1}}},
        {"summary", {{"m.heroes", Json::array()}, {"m.joined_member_count", -2}}}},
       R"(0 1 - [] 4 1 1)"},
      {"the older unread count alone, and a gap",
       {{"org.matrix.msc2654.unread_count", 7}, {"timeline", {{"events", Json::array()}, {"limited", true}}}},
       R"(0 1 7 [] 4 1 0)"},
  };
  // Starts the last column at 1, so that the 0 in the final step can come from nothing but the
  // gap.
  m_db->exec("UPDATE mirror_rooms SET members_complete = 1");
  int batch = 2;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    Json room = joinedRoom({});
    // Each part replaces the whole section of that name in the room, so a step's "timeline" is
    // exactly what the step says and is not merged with what joinedRoom put there.
    for (const auto& part : step.parts.items()) room[part.key()] = part.value();
    apply(syncAnswer("s" + std::to_string(batch++), {{"!dm:hs.test", room}}), true);
    // The lock covers the reading of the row and ends with the loop body, after the statement q is
    // gone. The apply of the next step therefore starts with the lock free.
    std::lock_guard lock(m_db->lock());
    // In SQL, || yields NULL as soon as one operand is NULL. Without the coalesce calls a single
    // missing count would blank the whole row instead of showing as '-'.
    auto q = m_db->prepare(
        "SELECT notification_count || ' ' || highlight_count || ' ' || coalesce(unread_count, '-') || ' ' ||"
        " coalesce(heroes, '-') || ' ' || coalesce(joined_count, '-') || ' ' || coalesce(invited_count, '-') || ' ' ||"
        " members_complete FROM mirror_rooms WHERE room_id = '!dm:hs.test'");
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.text(0), step.row);
  }
}

// A screen that follows a timeline event type (a plugin's pulse) learns of it from the room's
// change notice, as of a state type; only state goes into the state batch.
TEST_F(SyncApplierTest, TheChangeNoticeNamesTimelineEventTypesBesideStateTypes) {
  // Has no state_key, and that is what makes it a timeline event rather than state, whatever its
  // type is called.
  const Json pulse{{"type", "com.diz.puls"},
                   {"event_id", "$puls"},
                   {"sender", "@bob:hs.test"},
                   {"origin_server_ts", 5},
                   {"content", {{"stand", 1}}}};
  // The types are expected in timeline order. batches counts the rooms with a state batch: 0 for
  // the pulse alone, 1 as soon as the topic comes with it.
  struct Case {
    const char* name;
    std::vector<Json> timeline;
    List<Text> types;
    std::size_t batches;
  };
  const std::vector<Case> cases = {
      {"a pulse alone", {pulse}, {"com.diz.puls"}, 0},
      {"a message, a pulse and state",
       {messageEvent("$m", "@bob:hs.test", "hallo", 6), pulse,
        stateEvent("m.room.topic", "", {{"topic", "t"}}, "@bob:hs.test", 7)},
       {"m.room.message", "com.diz.puls", "m.room.topic"},
       1},
  };
  int n = 0;
  for (const Case& c : cases) {
    ++n;
    // The first case runs as a first sync and the second as an incremental cycle. Both write to
    // the same room, so the notice must name what the current answer brought and not what is
    // stored.
    const SyncApplyOutcome o =
        apply(syncAnswer("s" + std::to_string(n), {{"!r:hs.test", joinedRoom({}, c.timeline)}}), n > 1);
    const StateTypeChange* change = changeOf(o, "!r:hs.test");
    ASSERT_NE(change, nullptr) << c.name;
    EXPECT_EQ(change->types, c.types) << c.name;
    EXPECT_EQ(o.stateBatches.size(), c.batches) << c.name;
  }
}

TEST_F(SyncApplierTest, DeviceMessagesAreDrainedOnceAndEncryptedOnesKeptBack) {
  apply(loadFixture("first_sync.json"));
  // Draining hands a message out and takes it off the queue in one go: the second call below finds
  // nothing. Whoever drains must keep the result, as it can't be asked for again.
  const auto first = PendingQueues::drainDeviceMessages(*m_db);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].eventType, "com.diz.vault.request");
  EXPECT_EQ(first[0].senderId, kOwnUser);
  EXPECT_EQ(first[0].contentJson, R"({"space_id":"!verein:hs.test","request_id":"r1"})");
  EXPECT_FALSE(first[0].encrypted);
  EXPECT_TRUE(PendingQueues::drainDeviceMessages(*m_db).empty());
  // Counted in the table because the drain passes over it: the encrypted message was neither
  // handed out nor removed by the two calls above.
  EXPECT_EQ(count("SELECT count(*) FROM mirror_to_device WHERE encrypted = 1"), 1);
}

TEST_F(SyncApplierTest, NotificationEventsOnlyFromOthersInIncrementalCycles) {
  // An event that would qualify in every other way, being a message from another user. That the
  // queue stays empty is due to the first sync alone.
  apply(syncAnswer("s1", {{"!r:hs.test", joinedRoom({}, {messageEvent("$alt", "@bob:hs.test", "alt", 1)})}}));
  EXPECT_TRUE(PendingQueues::drainEvents(*m_db).empty()) << "the first sync is history, not news";

  // Of the three events one may reach the queue: $selbst is the user's own message and the topic
  // change is state, which leaves $neu.
  apply(syncAnswer("s2", {{"!r:hs.test",
                           joinedRoom({}, {messageEvent("$neu", "@bob:hs.test", "neu", 2),
                                           messageEvent("$selbst", kOwnUser, "von mir", 3),
                                           stateEvent("m.room.topic", "", {{"topic", "t"}}, "@bob:hs.test", 4)})}}),
        true);
  const auto events = PendingQueues::drainEvents(*m_db);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].roomId, "!r:hs.test");
  EXPECT_EQ(events[0].event.eventId, "$neu");
  EXPECT_EQ(events[0].event.body, "neu");
  EXPECT_EQ(events[0].event.senderId, "@bob:hs.test");
  EXPECT_EQ(events[0].event.originServerTs, 2);
  EXPECT_EQ(events[0].event.sendState, DizSendezustand::bestaetigt);
  EXPECT_TRUE(PendingQueues::drainEvents(*m_db).empty());
}

TEST_F(SyncApplierTest, AnEncryptedEventIsHandedOutAsTheTimelineDecryptedItAndAgainOnceItsKeyCame) {
  const TimelineStore timelines(*m_db);
  // Uses up the first sync with an empty room, since events of a first sync are not queued.
  // Without it the encrypted events below could not be told from history.
  apply(syncAnswer("s1", {{"!r:hs.test", joinedRoom({})}}));
  const auto encrypted = [](const char* id, std::int64_t ts) {
    return Json{{"event_id", id},
                {"sender", "@bob:hs.test"},
                {"type", "m.room.encrypted"},
                {"origin_server_ts", ts},
                {"content", {{"algorithm", "m.megolm.v1.aes-sha2"}, {"ciphertext", "AwgA"}, {"session_id", "S1"}}}};
  };
  apply(syncAnswer("s2", {{"!r:hs.test", joinedRoom({}, {encrypted("$klar", 2), encrypted("$spaeter", 3)})}}), true);
  // What the timeline stored of the cycle: the first decrypted, the second still waiting for its key.
  const auto store = [this](const char* id, std::int64_t pos, const char* type, const Json& content) {
    // Stands in for the timeline engine. OR REPLACE lets the later call for $spaeter overwrite its
    // encrypted row, as happens when the key arrives. Parameter ?2 fills both pos and ts, so an
    // event stored with pos 3 also has the time 3, which the last check on originServerTs reads.
    m_db->statement(
            "INSERT OR REPLACE INTO timeline_events (room_id, event_id, pos, sender, type, content, ts)"
            " VALUES ('!r:hs.test', ?1, ?2, '@bob:hs.test', ?3, ?4, ?2)")
        ->bind(1, std::string(id))
        .bind(2, pos)
        .bind(3, std::string(type))
        .bind(4, content.dump())
        .run();
  };
  store("$klar", 2, "m.room.message", Json{{"msgtype", "m.text"}, {"body", "im Klartext"}});
  store("$spaeter", 3, "m.room.encrypted", encrypted("$spaeter", 3)["content"]);

  // The sync saw ciphertext only, and the plain text exists nowhere but in timeline_events. A body
  // of "im Klartext" therefore shows that the drain takes type and content from the timeline's row
  // at the moment it is called.
  auto events = PendingQueues::drainEvents(*m_db);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].event.eventId, "$klar");
  EXPECT_FALSE(events[0].event.undecryptable);
  EXPECT_EQ(events[0].event.eventType, "m.room.message");
  EXPECT_EQ(events[0].event.body, "im Klartext");
  EXPECT_EQ(events[1].event.eventId, "$spaeter");
  // An event still without its key is handed out as well, with an empty body and this mark, so
  // that the user can at least learn that something came.
  EXPECT_TRUE(events[1].event.undecryptable);
  EXPECT_EQ(events[1].event.body, "");
  EXPECT_TRUE(PendingQueues::drainEvents(*m_db).empty()) << "each state is handed out once";

  store("$spaeter", 3, "m.room.message", Json{{"msgtype", "m.text"}, {"body", "nachgereicht"}});
  // The same event id comes a second time because its row changed from encrypted to readable. The
  // first drain must therefore not forget an undecryptable event; once it has gone out readable,
  // the queue is done with it, as the last line checks.
  events = PendingQueues::drainEvents(*m_db);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event.eventId, "$spaeter");
  EXPECT_FALSE(events[0].event.undecryptable);
  EXPECT_EQ(events[0].event.body, "nachgereicht");
  EXPECT_EQ(events[0].event.originServerTs, 3);
  EXPECT_TRUE(PendingQueues::drainEvents(*m_db).empty());
}

TEST_F(SyncApplierTest, NotificationQueueIsBounded) {
  std::vector<Json> timeline;
  timeline.reserve(SyncApplier::kPendingEventsKept + 20);
  // Everything comes in one answer, so the bound has to hold within a single cycle and not just
  // from one cycle to the next.
  for (int i = 0; i < SyncApplier::kPendingEventsKept + 20; ++i) {
    timeline.push_back(messageEvent("$e" + std::to_string(i), "@bob:hs.test", "x", i));
  }
  apply(syncAnswer("s2", {{"!r:hs.test", joinedRoom({}, timeline)}}), true);
  const auto events = PendingQueues::drainEvents(*m_db);
  ASSERT_EQ(events.size(), static_cast<std::size_t>(SyncApplier::kPendingEventsKept));
  // With 20 events too many, $e0 to $e19 are dropped and the last one, numbered kPendingEventsKept
  // + 19, is still there.
  EXPECT_EQ(events.back().event.eventId, "$e" + std::to_string(SyncApplier::kPendingEventsKept + 19))
      << "the newest are kept";
}

TEST_F(SyncApplierTest, LeftRoomIsRemovedWithEverythingStored) {
  apply(loadFixture("first_sync.json"));
  const Json leave = {
      {"next_batch", "s2"},
      {"rooms",
       {{"leave", {{"!verein:hs.test", {{"timeline", {{"events", {member(kOwnUser, "leave", "", 9000)}}}}}}}}}}};
  // Puts a row into mirror_snapshots before the room is left. Without it the check of that table
  // in the loop below would pass even if nothing were deleted; the ASSERT_GT on the receipts
  // guards against the same.
  StoredPicture::storeRoomSnapshot(*m_db, "!verein:hs.test", "[]");
  ASSERT_GT(count("SELECT count(*) FROM mirror_receipts WHERE room_id = '!verein:hs.test'"), 0);
  const SyncApplyOutcome o = apply(leave, true);
  EXPECT_EQ(o.removedRoomIds, (List<Text>{"!verein:hs.test"}));
  // A left room is reported as removed and not as changed as well, so nobody is sent to reload a
  // room that has no row any more.
  EXPECT_TRUE(o.changedRooms.empty());
  EXPECT_EQ(m_timelinesSeen.back(), "!verein:hs.test") << "the left room's timeline still reaches the timelines";
  for (const char* table :
       {"mirror_rooms", "mirror_state", "mirror_room_account_data", "mirror_snapshots", "mirror_receipts"}) {
    EXPECT_EQ(count(std::string("SELECT count(*) FROM ") + table + " WHERE room_id = '!verein:hs.test'"), 0) << table;
  }
  EXPECT_TRUE(summaries({"!verein:hs.test"}).empty());
}

// A joined room keeps who invited the user into it, also when the device saw the invite only in the
// answer that brought the join: the room's earlier keys are taken from him alone.
TEST_F(SyncApplierTest, AJoinedRoomKeepsTheInviterOfTheInviteTheJoinFollowed) {
  // member() makes the subject the sender of the event. An invite comes from someone else, so the
  // sender is replaced while the state key stays the own user.
  const auto by = [](const std::string& membership, const std::string& sender) {
    Json event = member(kOwnUser, membership, "", 900);
    event["sender"] = sender;
    return event;
  };
  const Json invite = by("invite", "@anna:hs.test");
  const Json join = member(kOwnUser, "join");
  // Each case gives what was known before, the state section and the timeline, and the inviter
  // that must be in the room's row afterwards.
  struct Case {
    const char* name;
    bool invitedBefore;  // an earlier answer listed the room among the invites, from Anna
    std::vector<Json> state;
    std::vector<Json> timeline;
    const char* inviter;  // none: nullptr
  };
  // The newest invite before the join counts, wherever it was seen: in an earlier answer, in the
  // state or in the timeline. A later invite replaces a stored one (@bob for @anna), a leave in
  // between ends it, and a sender that is no user id is not taken at all.
  const std::vector<Case> cases = {
      {"invite and join in the timeline", false, {}, {invite, join}, "@anna:hs.test"},
      {"invite in the state, join in the timeline", false, {invite}, {join}, "@anna:hs.test"},
      {"invite seen before, join alone", true, {}, {join}, "@anna:hs.test"},
      {"a later invite by another", true, {}, {by("invite", "@bob:hs.test"), join}, "@bob:hs.test"},
      {"left after the invite, joined without one", false, {}, {invite, by("leave", kOwnUser), join}, nullptr},
      {"joined without an invite", false, {}, {join}, nullptr},
      {"an invite with an implausible sender", false, {}, {by("invite", "anna"), join}, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A room id of its own for each case, !r1 to !r7, so that no inviter stored by one case can
    // show up in the next.
    const std::string roomId = "!r" + std::to_string(++n) + ":hs.test";
    if (c.invitedBefore) {
      const Json invited{{"invite_state", {{"events", {invite}}}}};
      apply(Json{{"next_batch", "i" + std::to_string(n)}, {"rooms", {{"invite", {{roomId, invited}}}}}}, true);
    }
    apply(syncAnswer("j" + std::to_string(n), {{roomId, joinedRoom(c.state, c.timeline)}}), true);
    // Reads the column itself, since the summary of a joined room does not show it. Expecting a
    // count of 1 also fails when the room has no row at all.
    const std::string where = "SELECT count(*) FROM mirror_rooms WHERE room_id = '" + roomId + "' AND ";
    if (c.inviter) {
      EXPECT_EQ(count(where + "inviter_id = '" + c.inviter + "'"), 1);
    } else {
      // IS NULL is needed here: in SQL a comparison with = NULL is not true for any row, so the
      // count would be 0 whatever the column holds.
      EXPECT_EQ(count(where + "inviter_id IS NULL"), 1);
    }
    EXPECT_FALSE(summary(roomId).inviterId) << "a joined room's summary names no inviter";
  }
}

// Each left room names the own membership and who set it, so the client can tell a removal by
// another member from the user's own leaving.
TEST_F(SyncApplierTest, LeftRoomsNameTheOwnMembershipAndWhoSetIt) {
  // All events carry the same time, 9000. In the case "newest wins" it is therefore the place in
  // the section that decides, and the ban listed last beats the leave.
  const auto memberBy = [](const std::string& membership, const std::string& sender) {
    Json event = member(kOwnUser, membership, "", 9000);
    event["sender"] = sender;
    return event;
  };
  struct Case {
    const char* name;
    Json room;
    std::string membership;
    std::string sender;
  };
  // Without an event on the own membership the room still counts as left, with "leave" and an
  // empty sender. An empty sender therefore means unknown and must not be read as the user's own
  // leaving; @bob's leave in the same room says nothing about the user.
  const std::vector<Case> cases = {
      {"kicked", {{"timeline", {{"events", {memberBy("leave", "@mod:hs.test")}}}}}, "leave", "@mod:hs.test"},
      {"banned", {{"timeline", {{"events", {memberBy("ban", "@mod:hs.test")}}}}}, "ban", "@mod:hs.test"},
      {"left", {{"timeline", {{"events", {memberBy("leave", kOwnUser)}}}}}, "leave", kOwnUser},
      {"newest wins",
       {{"timeline", {{"events", {memberBy("leave", "@mod:hs.test"), memberBy("ban", "@admin:hs.test")}}}}},
       "ban",
       "@admin:hs.test"},
      {"from the state", {{"state", {{"events", {memberBy("ban", "@mod:hs.test")}}}}}, "ban", "@mod:hs.test"},
      {"another's leave only", {{"timeline", {{"events", {member("@bob:hs.test", "leave")}}}}}, "leave", ""},
      {"nothing", Json::object(), "leave", ""},
  };
  for (const Case& c : cases) {
    const Json answer = {{"next_batch", "s2"}, {"rooms", {{"leave", {{"!weg:hs.test", c.room}}}}}};
    const SyncApplyOutcome o = apply(answer, true);
    // The room was not stored before and has no row to delete, yet its removal is reported.
    ASSERT_EQ(o.removals.size(), 1u) << c.name;
    EXPECT_EQ(o.removals[0].roomId, "!weg:hs.test") << c.name;
    EXPECT_EQ(o.removals[0].membership, c.membership) << c.name;
    EXPECT_EQ(o.removals[0].senderId, c.sender) << c.name;
  }
}

TEST_F(SyncApplierTest, RoomJoinedAndLeftInOneAnswerIsGone) {
  Json answer = syncAnswer("s1", {{"!kurz:hs.test", joinedRoom({member(kOwnUser, "join")})}});
  // An empty object is enough: being listed under "leave" removes the room, and no membership
  // event is needed. The leave prevails over the join in the same answer.
  answer["rooms"]["leave"] = {{"!kurz:hs.test", Json::object()}};
  const SyncApplyOutcome o = apply(answer);
  EXPECT_TRUE(o.changedRooms.empty());
  EXPECT_EQ(o.removedRoomIds, (List<Text>{"!kurz:hs.test"}));
}

TEST_F(SyncApplierTest, AnswerWithoutNextBatchWritesNothing) {
  Json answer = loadFixture("first_sync.json");
  // next_batch is the token the next sync continues from. First it is missing, then it is a number
  // instead of a string, and both must be refused.
  answer.erase("next_batch");
  EXPECT_THROW(apply(answer), NativeError);
  answer["next_batch"] = 17;
  EXPECT_THROW(apply(answer), NativeError);
  // Counted after both attempts. Rooms stored without a token would leave the store ahead of the
  // point the next sync starts from.
  EXPECT_EQ(count("SELECT count(*) FROM mirror_rooms"), 0);
}

TEST_F(SyncApplierTest, MalformedPartsAreSkippedAndTheRestIsKept) {
  const SyncApplyOutcome o = apply(loadFixture("malformed_sync.json"));
  EXPECT_EQ(o.nextBatch, "s2");
  // A lower bound, so the fixture can gain more broken parts without a change here.
  EXPECT_GT(o.skipped, 8u);

  // The sound parts arrived.
  EXPECT_EQ(o.changedRooms, (std::vector<std::string>{"!gut:hs.test", "!zeit:hs.test", "!i:hs.test"}));
  ASSERT_EQ(o.stateBatches.size(), 1u);
  ASSERT_EQ(o.stateBatches[0].events.size(), 1u);
  EXPECT_EQ(o.stateBatches[0].events[0].eventType, "m.room.name");
  ASSERT_EQ(o.accountData.size(), 1u);
  EXPECT_EQ(o.accountData[0].type, "com.diz.ok");
  ASSERT_EQ(o.presence.size(), 1u);
  EXPECT_EQ(o.presence[0].userId, "@dan:hs.test");
  // An unusable age leaves the time unset. That differs from event times, which read as 0 further
  // down: a 0 here would claim activity in 1970.
  EXPECT_FALSE(o.presence[0].lastActiveTs.has_value());
  EXPECT_EQ(count("SELECT count(*) FROM mirror_to_device"), 0);

  const RoomSummary gut = summary("!gut:hs.test");
  EXPECT_EQ(gut.displayName, "Gut");
  EXPECT_FALSE(gut.topic.has_value());
  EXPECT_FALSE(gut.avatarUrl.has_value());
  EXPECT_EQ(gut.joinedMemberCount, 0u);
  // !gut:hs.test comes first by room id. Its marker exists with an empty event id, so broken read
  // data counts as nothing read and doesn't take the room out of the list.
  EXPECT_EQ(StoredPicture::readMarkers(*m_db)[0].eventId, "");

  // Times that are no integers read as 0; fields of the wrong kind read as empty.
  const RoomSummary zeit = summary("!zeit:hs.test");
  EXPECT_EQ(zeit.lastActivity, 0);
  ASSERT_TRUE(zeit.lastMessage.has_value());
  EXPECT_EQ(zeit.lastMessage->eventId, "$z2");
  EXPECT_EQ(zeit.lastMessage->msgtype, "");
  EXPECT_EQ(zeit.lastMessage->body, "");
  EXPECT_EQ(summary("!i:hs.test").membership, "invite");
}

TEST_F(SyncApplierTest, OversizedContentIsSkipped) {
  // The string alone is as long as the bound. Its wrapping, {"daten":"..."}, adds 12 bytes and
  // takes the content just past it.
  const std::string big(kMaxContentBytes, 'x');
  const SyncApplyOutcome o =
      apply(syncAnswer("s1", {{"!r:hs.test", joinedRoom({stateEvent("com.diz.gross", "", {{"daten", big}}),
                                                         stateEvent("m.room.name", "", {{"name", "klein"}})})}}));
  EXPECT_EQ(o.skipped, 1u);
  // at(0) throws when there is no batch, which fails the test cleanly, where [0] would be
  // undefined. The small event beside the big one must have arrived.
  ASSERT_EQ(o.stateBatches.at(0).events.size(), 1u);
  EXPECT_EQ(count("SELECT count(*) FROM mirror_state WHERE type = 'com.diz.gross'"), 0);
}

TEST_F(SyncApplierTest, HostileNestingIsSkippedWithoutExhaustingTheStack) {
  Json answer = syncAnswer("s1", {{"!r:hs.test", joinedRoom({stateEvent("com.diz.tief", "", Json::object()),
                                                             stateEvent("com.diz.flach", "", {{"a", {{"b", 1}}}})})}});
  // Built in place: copying a tree this deep would itself recurse.
  Json* at = &answer["rooms"]["join"]["!r:hs.test"]["state"]["events"][0]["content"];
  // Each pass puts an empty object under "a" and steps into it, giving 100,000 levels. The pointer
  // stays valid because nothing is added to any container above it while the loop runs.
  for (int i = 0; i < 100000; ++i) at = &((*at)["a"] = Json::object());
  // The same in the timeline: the timeline engine gets the section without it.
  Json& timeline = answer["rooms"]["join"]["!r:hs.test"]["timeline"]["events"];
  timeline.push_back(messageEvent("$tief", "@bob:hs.test", "x", 5));
  timeline.push_back(messageEvent("$flach", "@bob:hs.test", "y", 6));
  // Taken after both push_back calls on purpose: a growing array moves its elements, and a pointer
  // into the first one would then dangle.
  at = &timeline[0]["unsigned"];
  for (int i = 0; i < 100000; ++i) at = &((*at)["a"] = Json::object());
  std::vector<std::string> passedIds;
  store::Transaction tx(*m_db);
  // Built by hand instead of through the harness's apply, so that the test's own callback records
  // what the timelines get. The ids are copied out during the call, as ev.raw is a pointer to an
  // event held elsewhere.
  SyncApplier applier(*m_db, kOwnUser,
                      [&](const std::string&, const Json&, const std::vector<SyncTimelineEvent>& events) {
                        for (const SyncTimelineEvent& ev : events)
                          passedIds.push_back(ev.raw->at("event_id").get<std::string>());
                      });
  const SyncApplyOutcome o = applier.apply(answer, {});
  tx.commit();
  // One, not two. The state event with the deep content is counted, whereas $tief has a sound
  // content and is held back from the timelines for its "unsigned" part without being counted.
  EXPECT_EQ(o.skipped, 1u);
  ASSERT_EQ(o.stateBatches.at(0).events.size(), 1u);
  EXPECT_EQ(o.stateBatches[0].events[0].eventType, "com.diz.flach");
  EXPECT_EQ(passedIds, (std::vector<std::string>{"$flach"}));
}

// Objects nested levels deep, the outermost counted.
Json nestedObjects(int levels) {
  Json value = Json::object();
  for (int i = 1; i < levels; ++i) value = Json{{"a", value}};
  return value;
}

// The timelines get each event nested no deeper than the timeline engine writes out, as the sync
// read it, whether the sync took it or refused its content; the depth counts from the event.
TEST_F(SyncApplierTest, TheTimelinesGetEveryEventNestedWithinReasonAsRead) {
  // Replaces the whole part named by key, so a message with a nested content has no msgtype or
  // body left. The timelines take it all the same.
  const auto message = [](const char* id, const char* key, int levels) {
    Json e = messageEvent(id, "@bob:hs.test", "x", 5);
    e[key] = nestedObjects(levels);
    return e;
  };
  // Two bounds meet here. The sync takes a content of up to kMaxContentDepth levels. The timelines
  // count the event itself as one level and go on to a part of kMaxContentDepth + 1. So $c65 is
  // refused by the sync but handed on, and $c66 and $u66 are one level too deep for both uses of
  // the event.
  const Json answer =
      syncAnswer("s1", {{"!r:hs.test", joinedRoom({}, {message("$c64", "content", kMaxContentDepth),
                                                       message("$c65", "content", kMaxContentDepth + 1),
                                                       message("$c66", "content", kMaxContentDepth + 2),
                                                       message("$u65", "unsigned", kMaxContentDepth + 1),
                                                       message("$u66", "unsigned", kMaxContentDepth + 2)})}});
  std::vector<std::string> passed;
  std::vector<std::string> taken;
  store::Transaction tx(*m_db);
  SyncApplier applier(*m_db, kOwnUser,
                      [&](const std::string&, const Json&, const std::vector<SyncTimelineEvent>& events) {
                        for (const SyncTimelineEvent& ev : events) {
                          passed.push_back(ev.raw->at("event_id").get<std::string>());
                          // ev.event is set when the event could be read for the timelines, while
                          // ev.raw is there in either case. Recording both shows that no event was
                          // passed on in its raw form only.
                          if (ev.event) taken.push_back(ev.event->eventId);
                        }
                      });
  const SyncApplyOutcome o = applier.apply(answer, {});
  tx.commit();
  // The two are $c65 and $c66. $u66 is missing from the timelines but is not counted, because its
  // content is within the bound.
  EXPECT_EQ(o.skipped, 2u) << "the sync refuses both contents nested beyond its bound";
  EXPECT_EQ(passed, (std::vector<std::string>{"$c64", "$c65", "$u65"}));
  EXPECT_EQ(taken, passed) << "each is sound for the timelines";
}

// The timeline gets the texts the state of its own section was written with, and no other.
TEST_F(SyncApplierTest, TheTimelineGetsTheContentTextsItsStateEventsWereWrittenWith) {
  Json withEvents = stateEvent("m.room.name", "", {{"name", "Vereinsheim"}});
  withEvents["event_id"] = "$name";
  // Quotes and an umlaut make the text sensitive to how it is written out: the quotes have to be
  // escaped and the umlaut kept as it is, or the comparison below fails.
  Json topic = stateEvent("m.room.topic", "", {{"topic", "Grüße \"aus\" der Halle"}});
  topic["event_id"] = "$topic";
  // The second room has a message and no state. A text left over from the first room would show up
  // on $n.
  const Json answer = syncAnswer(
      "s1", {{"!a:hs.test", joinedRoom({}, {withEvents, messageEvent("$m", "@bob:hs.test", "hallo", 5), topic})},
             {"!b:hs.test", joinedRoom({}, {messageEvent("$n", "@bob:hs.test", "nur Text", 6)})}});
  struct Seen {
    std::string roomId, eventId;
    std::optional<std::string> text;
  };
  std::vector<Seen> seen;
  store::Transaction tx(*m_db);
  SyncApplier applier(*m_db, kOwnUser,
                      [&](const std::string& roomId, const Json&, const std::vector<SyncTimelineEvent>& events) {
                        for (const SyncTimelineEvent& ev : events) {
                          // ASSERT in a lambda leaves the lambda and not the test, and compiles
                          // only because the lambda returns void. The check of seen.size() after
                          // the commit is what stops the test when events are missing.
                          ASSERT_TRUE(ev.event.has_value()) << ev.why;
                          seen.push_back({roomId, ev.event->eventId, ev.event->contentText});
                        }
                      });
  const SyncApplyOutcome o = applier.apply(answer, {});
  tx.commit();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].eventId, "$name");
  EXPECT_EQ(seen[0].text, std::optional<std::string>(R"({"name":"Vereinsheim"})"));
  EXPECT_EQ(seen[1].eventId, "$m");
  EXPECT_FALSE(seen[1].text) << "a message is no state: nothing was written for it";
  EXPECT_EQ(seen[2].eventId, "$topic");
  EXPECT_EQ(seen[2].text, std::optional<std::string>(R"({"topic":"Grüße \"aus\" der Halle"})"));
  EXPECT_EQ(seen[3].roomId, "!b:hs.test");
  EXPECT_FALSE(seen[3].text);
  // What the state holds is the text handed on.
  ASSERT_EQ(o.stateBatches.size(), 1u);
  ASSERT_EQ(o.stateBatches[0].events.size(), 2u);
  // Index 1 in the batch is index 2 in the timeline, as the message between the two state events
  // is not part of the batch.
  EXPECT_EQ(o.stateBatches[0].events[1].contentJson, *seen[2].text);
}

// The rows of one room's stored state, in key order, without its room id.
std::vector<std::string> stateRowsOf(store::Database& db, const std::string& roomId) {
  std::lock_guard lock(db.lock());
  auto q = db.prepare(
      "SELECT type, state_key, content, sender, ts, coalesce(membership, '<null>'), typeof(membership)"
      " FROM mirror_state WHERE room_id = ?1 ORDER BY type, state_key");
  q.bind(1, roomId);
  std::vector<std::string> rows;
  while (q.step()) {
    rows.push_back(q.text(0) + "|" + q.text(1) + "|" + q.text(2) + "|" + q.text(3) + "|" +
                   std::to_string(q.integer(4)) + "|" + q.text(5) + "|" + q.text(6));
  }
  return rows;
}

// A room new to the store has its state written in one go; the rows are those a room whose
// state was stored before gets from the same answer, key by key as last written.
TEST_F(SyncApplierTest, ARoomNewToTheStoreGetsTheStateRowsOfARoomStoredBefore) {
  // The room stored before has a row of a key the answer writes again.
  apply(
      syncAnswer("s1", {{"!alt:hs.test", joinedRoom({stateEvent("m.room.create", "", {{"creator", "@x:hs.test"}})})}}));

  // The state is made to write some keys more than once: m.room.name twice and @m5 three times
  // across both sections. One write for the whole room has to end with the same last values as
  // writing event by event.
  std::vector<Json> state;
  state.push_back(stateEvent("m.room.create", "", {{"creator", "@alice:hs.test"}}));
  // 75 members: more rows than one statement of the most rows takes, and a rest of every size.
  for (int i = 0; i < 75; ++i) {
    // Every third member is invited and the times rise from 900, so a row can be traced to its
    // event: @m3 is an invite of 903, and @m5 starts as a join of 905.
    state.push_back(member("@m" + std::to_string(i) + ":hs.test", i % 3 == 0 ? "invite" : "join",
                           "M" + std::to_string(i), 900 + i));
  }
  state.push_back(stateEvent("m.room.name", "", {{"name", "Erst"}}, "@alice:hs.test", 1000));
  // The same key again later in the state section, and a third time in the timeline.
  state.push_back(member("@m5:hs.test", "leave", "", 1500));
  state.push_back(stateEvent("com.diz.kasse", "buch", {{"stand", 1}}, "@bob:hs.test", 1600));
  std::vector<Json> timeline{stateEvent("m.room.name", "", {{"name", "Zuletzt"}}, "@bob:hs.test", 2000),
                             messageEvent("$m", "@bob:hs.test", "hallo", 2100), member("@m5:hs.test", "ban", "", 2200),
                             member("@neu:hs.test", "join", "Neu", 2300)};
  const Json room = joinedRoom(state, timeline);
  // Both rooms get the identical room object in the same answer. Any difference between their rows
  // can then come only from !alt:hs.test having been stored before.
  const SyncApplyOutcome o = apply(syncAnswer("s2", {{"!neu:hs.test", room}, {"!alt:hs.test", room}}), true);

  EXPECT_EQ(o.wholeStateRooms, (std::unordered_set<std::string>{"!neu:hs.test"}));
  const std::vector<std::string> fresh = stateRowsOf(*m_db, "!neu:hs.test");
  // Also covers the create event: the old room held @x:hs.test as creator, and that row must have
  // been overwritten.
  EXPECT_EQ(fresh, stateRowsOf(*m_db, "!alt:hs.test"));
  ASSERT_EQ(fresh.size(), 79u) << "create, 75 members, the name, the cash book and the new member";
  EXPECT_EQ(fresh[0], R"(com.diz.kasse|buch|{"stand":1}|@bob:hs.test|1600|<null>|null)");
  EXPECT_EQ(fresh[1], R"(m.room.create||{"creator":"@alice:hs.test"}|@alice:hs.test|1000|<null>|null)");
  // Finds a row by the start of its text. End the prefix with '|' so that it matches a whole key
  // and not the beginning of a longer one. A missing row gives an empty string, which the
  // comparison then reports.
  const auto row = [&](const std::string& prefix) {
    const auto it =
        std::find_if(fresh.begin(), fresh.end(), [&](const std::string& r) { return r.rfind(prefix, 0) == 0; });
    return it == fresh.end() ? std::string() : *it;
  };
  // The third write wins: join at 905, leave at 1500 in the state section, ban at 2200 in the
  // timeline.
  EXPECT_EQ(row("m.room.member|@m5:hs.test|"),
            R"(m.room.member|@m5:hs.test|{"membership":"ban"}|@m5:hs.test|2200|ban|text)");
  EXPECT_EQ(row("m.room.member|@m3:hs.test|"),
            R"(m.room.member|@m3:hs.test|{"membership":"invite","displayname":"M3"}|@m3:hs.test|903|invite|text)");
  EXPECT_EQ(row("m.room.name||"), R"(m.room.name||{"name":"Zuletzt"}|@bob:hs.test|2000|<null>|null)");

  // The batch still names every event written, in the order written.
  ASSERT_EQ(o.stateBatches.size(), 2u);
  EXPECT_EQ(o.stateBatches[0].roomId, "!neu:hs.test");
  // 79 events from the state section (create, 75 members, the name, the second @m5 and the cash
  // book) and 3 from the timeline. Three of the 82 overwrote a key, the name once and @m5 twice,
  // which leaves the 79 rows above.
  EXPECT_EQ(o.stateBatches[0].events.size(), 82u);
  EXPECT_EQ(o.stateBatches[0].events.back().stateKey, "@neu:hs.test");
}

// The stored timelines read a new room's state while they take its timeline: it is all there.
TEST_F(SyncApplierTest, TheTimelineOfANewRoomFindsItsStateWritten) {
  const Json answer = syncAnswer(
      "s1", {{"!a:hs.test", joinedRoom({stateEvent("m.room.create", "", {{"creator", "@alice:hs.test"}}),
                                        member("@alice:hs.test", "join")},
                                       {stateEvent("m.room.encryption", "", {{"algorithm", "m.megolm.v1.aes-sha2"}}),
                                        messageEvent("$m", "@alice:hs.test", "hallo", 5)})}});
  std::vector<std::string> seen;
  store::Transaction tx(*m_db);
  // The query runs inside the callback, while apply is still at work. Checking the table after
  // apply would not show whether the state was there in time.
  SyncApplier applier(*m_db, kOwnUser, [&](const std::string& roomId, const Json&, std::vector<SyncTimelineEvent>&) {
    auto q = m_db->statement("SELECT type FROM mirror_state WHERE room_id = ?1 ORDER BY type");
    q->bind(1, roomId);
    while (q->step()) seen.push_back(q->text(0));
  });
  applier.apply(answer, {});
  tx.commit();
  // m.room.encryption came in the timeline itself, so the state events of that section must be
  // written before the callback too, not just those of the state section.
  EXPECT_EQ(seen, (std::vector<std::string>{"m.room.create", "m.room.encryption", "m.room.member"}));
}

TEST_F(SyncApplierTest, StoredStateOfTypesGroupsByRoom) {
  apply(loadFixture("first_sync.json"));
  // A type named twice must not double its rows, and an empty type matches nothing.
  const auto batches = StoredPicture::stateOfTypes(*m_db, {"m.room.name", "com.diz.kasse", "m.room.name", ""});
  ASSERT_EQ(batches.size(), 1u) << "the invite's stripped state is not stored state";
  EXPECT_EQ(batches[0].roomId, "!verein:hs.test");
  ASSERT_EQ(batches[0].events.size(), 2u);
  // Sorted by type: com.diz.kasse comes first although m.room.name was asked for first.
  EXPECT_EQ(batches[0].events[0].eventType, "com.diz.kasse");
  EXPECT_EQ(batches[0].events[0].stateKey, "buch");
  EXPECT_EQ(batches[0].events[0].contentJson, R"({"stand":1200})");
  EXPECT_EQ(batches[0].events[0].timestamp, 150);
  EXPECT_EQ(batches[0].events[1].eventType, "m.room.name");
  // Asking for no types gives no batches; an empty list does not mean all types.
  EXPECT_TRUE(StoredPicture::stateOfTypes(*m_db, {}).empty());
}

}  // namespace
}  // namespace diz::native::testing
