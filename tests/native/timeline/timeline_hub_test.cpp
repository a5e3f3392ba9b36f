// The stored timeline and its windows on a real SQLCipher file, fed with sync fixtures the way
// the sync engine feeds it: windows, older pages from the store, gaps, waits.
#include "timeline/timeline_store.h"
#include "timeline_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace diz::native {
namespace {

using namespace testing;

const std::string kRoom = "!room:fake.test";
const std::string kMe = "@me:fake.test";

class TimelineHubTest : public ::testing::Test {
 protected:
  TimelineHubTest() : m_mirror(makeMirror(m_dir.dir(), "http://127.0.0.1:9", "", kMe)) {
    hub().setTuning(fastTuning());
  }
  TimelineHub& hub() { return m_mirror->timelines(); }

  void sync(const std::string& room, const Json& timeline) {
    store::Transaction tx(m_mirror->db());
    hub().storeSyncTimeline(room, timeline);
    tx.commit();
    hub().cycleCommitted({});
  }
  // Until that many waits are under way, so that what follows happens during them.
  bool waitersArrive(int count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (hub().waitingCount(kRoom) < count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::yield();
    }
    return true;
  }
  Json messages(int from, int to) {
    Json events = Json::array();
    for (int k = from; k < to; ++k)
      events.push_back(messageEvent("$m" + std::to_string(k), "@a:x", "m" + std::to_string(k), k));
    return events;
  }

  TempStore m_dir;
  Ref<MirrorObject> m_mirror;
};

TEST_F(TimelineHubTest, SyncEventsShowFoldedInTheWindow) {
  sync(kRoom, syncTimeline(Json::array({messageEvent("$a", "@a:x", "erste"), messageEvent("$b", "@b:x", "zweite"),
                                        editEvent("$e", "@a:x", "$a", "erste, verbessert"),
                                        reactionEvent("$r", "@b:x", "$a", "👍"), redactionEvent("$x", "@b:x", "$b")})));
  const TimelinePage page = hub().window(kRoom);
  ASSERT_EQ(idsOf(page), (std::vector<std::string>{"$a", "$b"}));
  EXPECT_EQ(page.events[0].body, "erste, verbessert");
  ASSERT_EQ(page.events[0].reactions.size(), 1u);
  EXPECT_EQ(page.events[0].reactions[0].key, "👍");
  EXPECT_EQ(page.events[1].contentJson, "{}");
  EXPECT_EQ(page.events[1].extra, R"({"redacted":true})");
}

TEST_F(TimelineHubTest, MalformedSyncEventsAreSkippedWithALogLine) {
  ::testing::internal::CaptureStderr();
  sync(kRoom, syncTimeline(Json::array({messageEvent("$a", "@a:x", "gut"), Json{{"event_id", "$bad"}, {"type", 3}},
                                        "kein Objekt", messageEvent("$c", "@a:x", "auch gut")})));
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(idsOf(hub().window(kRoom)), (std::vector<std::string>{"$a", "$c"}));
  EXPECT_NE(log.find("[diz_matrix] Zeitleiste von " + kRoom + ": fehlerhaftes Ereignis übersprungen"),
            std::string::npos);
}

TEST_F(TimelineHubTest, BadSectionsNeverThrow) {
  ::testing::internal::CaptureStderr();
  for (const Json& bad : {Json("x"), Json{{"events", 5}}, Json{{"events", Json::array()}, {"limited", "ja"}}}) {
    EXPECT_NO_THROW(sync(kRoom, bad));
  }
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(hub().window(kRoom).events.empty());
}

TEST_F(TimelineHubTest, RepeatedSyncEventsAreStoredOnce) {
  sync(kRoom, syncTimeline(messages(0, 3)));
  sync(kRoom, syncTimeline(messages(1, 5)));
  EXPECT_EQ(idsOf(hub().window(kRoom)), (std::vector<std::string>{"$m0", "$m1", "$m2", "$m3", "$m4"}));
}

TEST_F(TimelineHubTest, WindowStartsWithTheNewestAndPagesOlderFromTheStore) {
  sync(kRoom, syncTimeline(messages(0, 50)));
  hub().openTimeline(kRoom);
  TimelinePage page = hub().window(kRoom);
  ASSERT_EQ(page.events.size(), 30u);
  EXPECT_EQ(page.events.front().eventId, "$m20");
  EXPECT_EQ(page.events.back().eventId, "$m49");
  EXPECT_TRUE(page.hasOlder);

  page = hub().loadOlder(kRoom, 15);
  ASSERT_EQ(page.events.size(), 45u);
  EXPECT_EQ(page.events.front().eventId, "$m5");

  // New events add to the window instead of pushing the paged-in ones out.
  sync(kRoom, syncTimeline(messages(50, 52)));
  page = hub().window(kRoom);
  ASSERT_EQ(page.events.size(), 47u);
  EXPECT_EQ(page.events.front().eventId, "$m5");
  EXPECT_EQ(page.events.back().eventId, "$m51");
}

TEST_F(TimelineHubTest, HasOlderEndsAtTheRoomsStart) {
  Json events = Json::array({Json{{"event_id", "$create"},
                                  {"sender", "@a:x"},
                                  {"type", "m.room.create"},
                                  {"state_key", ""},
                                  {"origin_server_ts", 1},
                                  {"content", {{"room_version", "10"}}}}});
  for (const Json& m : messages(0, 3)) events.push_back(m);
  sync(kRoom, syncTimeline(events));
  const TimelinePage page = hub().window(kRoom);
  EXPECT_EQ(page.events.size(), 4u);
  EXPECT_FALSE(page.hasOlder);
  // Paging at the start answers the same window without asking the server (port 9 is closed).
  EXPECT_EQ(idsOf(hub().loadOlder(kRoom, 30)), idsOf(page));
}

TEST_F(TimelineHubTest, ALimitedSyncWithoutOverlapStartsTheTimelineAfresh) {
  sync(kRoom, syncTimeline(messages(0, 5)));
  hub().openTimeline(kRoom);
  hub().window(kRoom);
  sync(kRoom, syncTimeline(messages(3, 7), true, "p1"));  // overlaps: no gap
  EXPECT_EQ(hub().window(kRoom).events.size(), 7u);
  sync(kRoom, syncTimeline(messages(100, 102), true, "p2"));
  const TimelinePage page = hub().window(kRoom);
  EXPECT_EQ(idsOf(page), (std::vector<std::string>{"$m100", "$m101"}));
  EXPECT_TRUE(page.hasOlder);  // the server has what lies in the gap
  EXPECT_EQ(TimelineStore(m_mirror->db()).roomState(kRoom).prevBatch, "p2");
}

// The gap stays recorded until paging back brings the newest dropped event again or reaches
// the room's start; a second gap before the first closed keeps the older edge.
TEST_F(TimelineHubTest, AGapIsKeptUntilPagingBackBridgesIt) {
  TimelineStore store(m_mirror->db());
  std::string why;
  const auto page = [&](const std::vector<Json>& raw) {
    std::vector<TimelineEvent> newestFirst;
    newestFirst.reserve(raw.size());
    for (const Json& e : raw) newestFirst.push_back(*TimelineEvent::fromServer(e, why));
    return newestFirst;
  };
  const auto prepend = [&](const std::vector<Json>& raw, const std::optional<std::string>& end) {
    const TimelineStore::RoomState state = store.roomState(kRoom);
    ASSERT_TRUE(store.prependPage(kRoom, state.generation, *state.prevBatch, page(raw), end));
  };
  sync(kRoom, syncTimeline(messages(0, 5), false, "p0"));
  EXPECT_TRUE(hub().roomsWithGaps().empty());
  sync(kRoom, syncTimeline(messages(100, 102), true, "p1"));
  EXPECT_EQ(hub().roomsWithGaps(), std::vector<std::string>{kRoom});
  sync(kRoom, syncTimeline(messages(200, 202), true, "p2"));  // the edge stays $m4

  prepend({messageEvent("$m101", "@a:x", "x"), messageEvent("$m100", "@a:x", "x")}, "p1b");
  EXPECT_EQ(hub().roomsWithGaps(), std::vector<std::string>{kRoom}) << "the first gap lies further back";
  prepend({messageEvent("$m5", "@a:x", "x"), messageEvent("$m4", "@a:x", "x")}, "p0b");
  EXPECT_TRUE(hub().roomsWithGaps().empty());

  // Reaching the room's start closes a gap as well.
  sync(kRoom, syncTimeline(messages(300, 302), true, "p3"));
  EXPECT_EQ(hub().roomsWithGaps(), std::vector<std::string>{kRoom});
  prepend({messageEvent("$m299", "@a:x", "x")}, std::nullopt);
  EXPECT_TRUE(hub().roomsWithGaps().empty());
}

// The events' indexes as the store holds them: name and text.
std::vector<std::pair<std::string, std::string>> eventIndexes(store::Database& db) {
  std::vector<std::pair<std::string, std::string>> out;
  auto s = db.statement(
      "SELECT name, coalesce(sql, '') FROM sqlite_master WHERE type = 'index' AND tbl_name = 'timeline_events'"
      " ORDER BY name");
  while (s->step()) out.emplace_back(s->text(0), s->text(1));
  return out;
}

// A first sync sets an empty store's event indexes aside while it writes, and they come back as
// they were, built from the written events, which read as they would have read otherwise; a store
// that holds events keeps its indexes, and a rollback brings them back.
TEST_F(TimelineHubTest, AnEmptyStoresIndexesAreSetAsideForAFirstSyncAndComeBackTheSame) {
  store::Database& db = m_mirror->db();
  const auto before = eventIndexes(db);
  ASSERT_EQ(before.size(), 4u);  // the key's own and the three made with the table
  {
    store::Transaction tx(db);
    EXPECT_TRUE(hub().setIndexesAside());
    EXPECT_EQ(eventIndexes(db).size(), 1u);
    hub().storeSyncTimeline(
        kRoom, syncTimeline(Json::array({redactionEvent("$x", "@a:x", "$t"), messageEvent("$t", "@a:x", "geheim"),
                                         messageEvent("$a", "@a:x", "erste")})));
    hub().storeSyncTimeline("!other:x", syncTimeline(messages(0, 8)));
    // A room met again in the same cycle reads what the first pass stored.
    hub().storeSyncTimeline("!other:x", syncTimeline(Json::array({editEvent("$e", "@a:x", "$m3", "neu")})));
    hub().restoreIndexes();
    tx.commit();
  }
  hub().cycleCommitted({});
  EXPECT_EQ(eventIndexes(db), before);
  {
    auto check = db.statement("PRAGMA integrity_check");
    ASSERT_TRUE(check->step());
    EXPECT_EQ(check->text(0), "ok");
  }
  EXPECT_EQ(idsOf(hub().window(kRoom)), (std::vector<std::string>{"$t", "$a"}));
  EXPECT_TRUE(TimelineStore(db).find(kRoom, "$t")->redacted);
  const TimelinePage other = hub().window("!other:x");
  ASSERT_FALSE(other.events.empty());
  EXPECT_EQ(other.events.back().eventId, "$m7");
  const auto edited =
      std::find_if(other.events.begin(), other.events.end(), [](const EventRecord& e) { return e.eventId == "$m3"; });
  ASSERT_NE(edited, other.events.end());
  EXPECT_EQ(edited->body, "neu");

  // Events are stored now: the indexes stay.
  {
    store::Transaction tx(db);
    EXPECT_FALSE(hub().setIndexesAside());
    EXPECT_EQ(eventIndexes(db), before);
    tx.commit();
  }

  // A fresh store whose transaction ends without a commit has its indexes back.
  TempStore freshDir;
  const Ref<MirrorObject> fresh = makeMirror(freshDir.dir(), "http://127.0.0.1:9", "", kMe);
  {
    store::Transaction tx(fresh->db());
    EXPECT_TRUE(fresh->timelines().setIndexesAside());
    EXPECT_EQ(eventIndexes(fresh->db()).size(), 1u);
  }
  EXPECT_EQ(eventIndexes(fresh->db()), before);
}

TEST_F(TimelineHubTest, ALaterRedactionWipesTheStoredContent) {
  sync(kRoom, syncTimeline(Json::array({messageEvent("$a", "@a:x", "geheim")})));
  sync(kRoom, syncTimeline(Json::array({redactionEvent("$x", "@a:x", "$a")})));
  const auto stored = TimelineStore(m_mirror->db()).find(kRoom, "$a");
  ASSERT_TRUE(stored.has_value());
  EXPECT_TRUE(stored->redacted);
  EXPECT_TRUE(stored->content.empty());
  EXPECT_EQ(hub().fetchEvent(kRoom, "$a")->contentJson, "{}");
}

TEST_F(TimelineHubTest, ARedactionAheadOfItsTargetInOneBatchWipesItInAnEmptyAndAFilledRoom) {
  // A server may hand out a redaction before the event it removes: the first batch of an empty
  // room and a later batch take the same verdict.
  const std::string filled = "!filled:x";
  sync(filled, syncTimeline(Json::array({messageEvent("$before", "@a:x", "vorher")})));
  for (const std::string& room : {std::string(kRoom), filled}) {
    SCOPED_TRACE(room);
    sync(room, syncTimeline(Json::array({redactionEvent("$x-" + room, "@a:x", "$t-" + room),
                                         messageEvent("$t-" + room, "@a:x", "geheim"),
                                         messageEvent("$keep-" + room, "@a:x", "bleibt")})));
    const TimelineStore store(m_mirror->db());
    const auto target = store.find(room, "$t-" + room);
    ASSERT_TRUE(target.has_value());
    EXPECT_TRUE(target->redacted);
    EXPECT_TRUE(target->content.empty());
    const auto kept = store.find(room, "$keep-" + room);
    ASSERT_TRUE(kept.has_value());
    EXPECT_FALSE(kept->redacted);
  }
}

// Every column of a room's stored events in the order they went in, positions counted from the
// room's first one of the batch.
std::vector<std::string> storedRows(store::Database& db, const std::string& room, const std::string& leaveOut) {
  std::lock_guard lock(db.lock());
  auto q = db.prepare(
      "SELECT event_id, pos - (SELECT min(pos) FROM timeline_events WHERE room_id = ?1 AND event_id <> ?2), sender,"
      " type, coalesce(state_key, '<null>'), content, ts, coalesce(txn_id, '<null>'), rel_type, rel_target,"
      " reaction_key, redacted, hidden, unverified FROM timeline_events WHERE room_id = ?1 AND event_id <> ?2"
      " ORDER BY rowid");
  q.bind(1, room).bind(2, leaveOut);
  std::vector<std::string> rows;
  while (q.step()) {
    std::string row;
    for (int column = 0; column < 14; ++column) row += q.text(column) + "|";
    rows.push_back(row);
  }
  return rows;
}

// A room's first batch goes in several events to a statement; its rows are those a room that held
// an event before gets from the same batch, one event after another.
TEST_F(TimelineHubTest, AnEmptyRoomsFirstBatchStoresTheRowsOfOneEventAfterAnother) {
  const std::string filled = "!filled:x";
  sync(filled, syncTimeline(Json::array({messageEvent("$vorher", "@a:x", "vorher")})));
  Json create = {{"event_id", "$create"}, {"sender", "@a:x"},       {"type", "m.room.create"},
                 {"state_key", ""},       {"origin_server_ts", 10}, {"content", {{"creator", "@a:x"}}}};
  Json events =
      Json::array({create, redactionEvent("$r-ahead", "@a:x", "$later"), messageEvent("$early", "@a:x", "weg")});
  // More events than one statement of the most rows takes, with duplicates between them.
  for (int k = 0; k < 40; ++k)
    events.push_back(messageEvent("$m" + std::to_string(k % 37), "@b:x", "m" + std::to_string(k), 100 + k));
  for (const Json& e : {messageEvent("$later", "@a:x", "geheim"), redactionEvent("$r-behind", "@a:x", "$early"),
                        reactionEvent("$like", "@b:x", "$m3", "👍"), redactionEvent("$r-like", "@a:x", "$like"),
                        redactionEvent("$self", "@a:x", "$self"), redactionEvent("$r-r", "@a:x", "$r-behind"),
                        editEvent("$edit", "@b:x", "$m4", "neu"), messageEvent("$early", "@c:x", "wieder")}) {
    events.push_back(e);
  }
  sync(kRoom, syncTimeline(events));
  sync(filled, syncTimeline(events));

  const std::vector<std::string> rows = storedRows(m_mirror->db(), kRoom, "");
  EXPECT_EQ(rows, storedRows(m_mirror->db(), filled, "$vorher"));
  ASSERT_EQ(rows.size(), 47u) << "the 51 events less the four whose id came before";
  EXPECT_EQ(rows[2], "$early|2|@a:x|m.room.message|<null>|{}|1000|<null>||||1|0|0|") << "redacted after it came";
  EXPECT_EQ(rows[40], R"($later|40|@a:x|m.room.message|<null>|{}|1000|<null>||||1|0|0|)") << "redacted before it came";
  EXPECT_EQ(rows[3], R"($m0|3|@b:x|m.room.message|<null>|{"msgtype":"m.text","body":"m0"}|100|<null>||||0|0|0|)");
  const TimelineStore store(m_mirror->db());
  EXPECT_TRUE(store.roomState(kRoom).atStart);
}

TEST_F(TimelineHubTest, APageFetchedBackwardsMeetsRedactionsBeforeTheirTargets) {
  sync(kRoom, syncTimeline(Json::array({messageEvent("$new", "@a:x", "neu")}), false, "tok1"));
  TimelineStore store(m_mirror->db());
  const auto gen = store.roomState(kRoom).generation;
  std::string why;
  std::vector<TimelineEvent> newestFirst;
  for (const Json& raw : {redactionEvent("$x", "@a:x", "$old"), reactionEvent("$r", "@b:x", "$old", "👍"),
                          messageEvent("$old", "@a:x", "alt")}) {
    newestFirst.push_back(*TimelineEvent::fromServer(raw, why));
  }
  EXPECT_FALSE(store.prependPage(kRoom, gen, "other-token", newestFirst, "tok2"));  // overtaken: dropped
  ASSERT_TRUE(store.prependPage(kRoom, gen, "tok1", newestFirst, "tok2"));
  const TimelinePage page = hub().window(kRoom);
  ASSERT_EQ(idsOf(page), (std::vector<std::string>{"$old", "$new"}));
  EXPECT_TRUE(page.hasOlder);
  EXPECT_EQ(page.events[0].contentJson, "{}");
  EXPECT_EQ(store.roomState(kRoom).prevBatch, "tok2");
}

TEST_F(TimelineHubTest, LatestEventIsTheNewestShownOne) {
  EXPECT_FALSE(hub().latestEvent(kRoom).has_value());
  sync(kRoom, syncTimeline(Json::array({messageEvent("$a", "@a:x", "eins"), reactionEvent("$r", "@b:x", "$a", "👍")})));
  const auto latest = hub().latestEvent(kRoom);
  ASSERT_TRUE(latest.has_value());
  EXPECT_EQ(latest->eventId, "$a");
  EXPECT_EQ(latest->reactions.size(), 1u);
}

TEST_F(TimelineHubTest, WaitAnswersTheNewWindowWhenASyncBringsEvents) {
  hub().openTimeline(kRoom);
  hub().window(kRoom);
  auto first = std::async(std::launch::async, [&] { return hub().waitForChange(kRoom, 10000); });
  auto second = std::async(std::launch::async, [&] { return hub().waitForChange(kRoom, 10000); });
  ASSERT_TRUE(waitersArrive(2));
  // The waiters hold no database lock: this sync goes through while they wait.
  sync(kRoom, syncTimeline(Json::array({messageEvent("$a", "@a:x", "neu")})));
  for (auto* waiter : {&first, &second}) {
    ASSERT_EQ(waiter->wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto page = waiter->get();
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(idsOf(*page), (std::vector<std::string>{"$a"}));
  }
}

TEST_F(TimelineHubTest, WaitAnswersNoneOnTimeOutAndWhenClosed) {
  hub().openTimeline(kRoom);
  hub().window(kRoom);
  EXPECT_FALSE(hub().waitForChange(kRoom, 30).has_value());
  // A change of another room does not count.
  auto waiter = std::async(std::launch::async, [&] { return hub().waitForChange(kRoom, 10000); });
  ASSERT_TRUE(waitersArrive(1));
  sync("!other:fake.test", syncTimeline(messages(0, 1)));
  hub().closeTimeline(kRoom);
  ASSERT_EQ(waiter.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_FALSE(waiter.get().has_value());
}

TEST_F(TimelineHubTest, AChangeBeforeTheWaitStartsIsNotMissed) {
  hub().openTimeline(kRoom);
  hub().window(kRoom);
  sync(kRoom, syncTimeline(messages(0, 1)));
  const auto page = hub().waitForChange(kRoom, 10000);
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(page->events.size(), 1u);
  EXPECT_FALSE(hub().waitForChange(kRoom, 30).has_value());  // delivered now
}

// Replies reach the client in any order, and it keeps the window counted highest: a window shows
// its room's change count, which rises with every change and never falls, also across a closing
// that dropped the room's entry while other rooms changed.
TEST_F(TimelineHubTest, EveryWindowCarriesTheRoomsChangeCountWhichNeverFalls) {
  hub().openTimeline(kRoom);
  const std::uint64_t first = hub().window(kRoom).version;
  EXPECT_EQ(hub().window(kRoom).version, first) << "no change, the same count";
  sync(kRoom, syncTimeline(messages(0, 1)));
  const std::uint64_t afterSync = hub().window(kRoom).version;
  EXPECT_GT(afterSync, first);

  hub().closeTimeline(kRoom);
  hub().openTimeline("!other:fake.test");
  hub().window("!other:fake.test");
  sync("!other:fake.test", syncTimeline(messages(10, 11)));
  hub().openTimeline(kRoom);
  const TimelinePage reopened = hub().window(kRoom);
  EXPECT_GE(reopened.version, afterSync);
  EXPECT_EQ(idsOf(reopened), (std::vector<std::string>{"$m0"}));
  sync(kRoom, syncTimeline(messages(1, 2)));
  const auto changed = hub().waitForChange(kRoom, 10000);
  ASSERT_TRUE(changed.has_value());
  EXPECT_GT(changed->version, reopened.version);
}

}  // namespace
}  // namespace diz::native
