// The room timeline on the scriptable double: the first window read quietly, a second opening of
// the room sharing the open one, the watch loop with its time-outs, its back-off and reopening
// after a failed wait, paging older events, and the chat's paging until it shows more, with the
// message list changing row by row.

#include "native_test_env.h"

#include "account_road.h"
#include "backend/timeline/open_timelines.h"
#include "backend/timeline/room_timeline.h"
#include "chat/message_list_model.h"
#include "chat/message_visibility.h"
#include "chat/older_visible_loader.h"
#include "manual_time.h"
#include "run_task.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::bridge::DizSendezustand;
using diz::bridge::DizSpiegel;
using diz::bridge::EventRecord;
using diz::bridge::TimelinePage;
using diz::bridge::testing::encodeAll;
using diz::bridge::testing::hex;
using diz::testing::runTask;

namespace {

const QString kRoom = QStringLiteral("!r:hs");

// The number determines the whole event: id $n, body n, odd numbers from @anna and even ones from
// @ben, sent n minutes after a fixed instant. A higher number is therefore a later event, and
// tests can tell from an id or a body which event they got.
EventRecord event(int number, const char* type = "m.room.message",
                  DizSendezustand state = DizSendezustand::bestaetigt) {
  EventRecord e;
  e.eventId = QStringLiteral("$%1").arg(number);
  e.senderId = number % 2 ? s("@anna:hs") : s("@ben:hs");
  e.eventType = s(type);
  e.contentJson = QStringLiteral(R"({"msgtype":"m.text","body":"%1"})").arg(number);
  e.originServerTs = 1'700'000'000'000 + qint64(number) * 60'000;
  e.isMessage = true;
  e.sendState = state;
  return e;
}

// Events numbered first..last, oldest first as the core gives them.
QList<EventRecord> events(int first, int last, const char* type = "m.room.message") {
  QList<EventRecord> out;
  for (int n = first; n <= last; ++n) out.append(event(n, type));
  return out;
}

// The version is the core's count of the window; with the default 0 on each page, no window counts
// as older than another.
TimelinePage page(QList<EventRecord> oldestFirst, bool hasOlder = true, quint64 version = 0) {
  return TimelinePage{std::move(oldestFirst), hasOlder, version};
}
QByteArray windowFrame(const TimelinePage& p) { return hex("00") + encodeAll(p); }
// The page is optional here, unlike in a window's reply: nullopt is a wait that ran into its time
// limit.
QByteArray waitFrame(const std::optional<TimelinePage>& p) { return hex("00") + encodeAll(p); }

QStringList idsOf(const QList<DizMessage>& messages) {
  QStringList ids;
  for (const DizMessage& m : messages) ids.append(m.eventId);
  return ids;
}

// The core's pages run oldest first and the timeline's messages newest first, so expected ids are
// counted downwards.
QStringList idsNewestFirst(int first, int last) {
  QStringList ids;
  for (int n = last; n >= first; --n) ids.append(QStringLiteral("$%1").arg(n));
  return ids;
}

// The line logged when a wait finds no scripted answer. Tests also use it as a marker: once it
// appears, the loop has used up the answers scripted for operation 32.
const QString kNoWaitAnswer = s("[Zeitleiste] Warten fehlgeschlagen: double: keine Antwort für Operation 32");

// The operations scripted here, as the tests use them: 105 opens a room, 100 reads its window, 32
// waits for the next one, 101 loads older events, 107 reopens after a failure and 106 closes.
class RoomTimelineTest : public NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    // The registry outlives a single test, and opening a room shares its open timeline. As the
    // tests use the same room id, a leftover entry would be handed to the next test.
    openTimelines().clear();
    m_mirror = openMirror();
  }
  void TearDown() override { openTimelines().clear(); }

  // Opens a timeline whose first wait (op 32) is held: spies can be attached before any window
  // after the first one arrives; release(0) lets that wait answer.
  std::shared_ptr<RoomTimeline> openHoldingTheFirstWait(const TimelinePage& first) {
    theDouble().script(105, okUnit());
    theDouble().script(100, windowFrame(first));
    theDouble().setHold(1);
    // The timeline gets the manual clock, so its back-off passes only when a test moves the time.
    QCoro::Task<std::shared_ptr<RoomTimeline>> opening = RoomTimeline::open(kRoom, m_mirror, m_time.asClock());
    EXPECT_TRUE(holdAt(32));
    std::shared_ptr<RoomTimeline> timeline = runTask(std::move(opening));
    // Ends the holding for later replies; the wait already held stays held until the test releases
    // it.
    theDouble().setHold(0);
    return timeline;
  }
  bool logged(const QString& line, int times = 1) {
    // Counts the lines logged so far, so a test waiting for a second failure asks for 2 and not
    // for one more.
    return QTest::qWaitFor([&] { return m_devLog.lines().count(line) >= times; }, 5000);
  }

  DizSpiegel m_mirror;
  ManualClock m_time;
};

TEST_F(RoomTimelineTest, TheFirstWindowIsQuietAndTheWatchLoopAppliesEveryLaterOne) {
  // Answers are used in the order scripted: first a time-out, then a window. The third wait finds
  // none and fails, which ends the run of answers at a known point.
  theDouble().script(32, waitFrame(std::nullopt));
  theDouble().script(32, waitFrame(page(events(1, 3))));
  const auto timeline = openHoldingTheFirstWait(page(events(1, 2)));
  QSignalSpy changes(timeline.get(), &RoomTimeline::changed);
  EXPECT_EQ(idsOf(timeline->messages()), idsNewestFirst(1, 2)) << "newest first";
  EXPECT_TRUE(openTimelines().contains(timeline.get()));
  EXPECT_EQ(callCountOf(105), 1);

  theDouble().release(0);
  // By now the time-out and the window have both been handled, so the counts below are final.
  ASSERT_TRUE(logged(kNoWaitAnswer));
  EXPECT_EQ(changes.count(), 1) << "a time-out brings nothing, the next window one notice";
  EXPECT_EQ(idsOf(timeline->messageSnapshot()), idsNewestFirst(1, 3));
  const QList<QByteArray> waits = callsOf(32);
  ASSERT_EQ(waits.size(), 3) << "a time-out waits again at once";
  // The first wait's arguments: the room and the limit of 30 seconds in milliseconds.
  const auto [room, limitMs] = argsAfterHandle<QString, qint32>(waits.front());
  EXPECT_EQ(room, kRoom);
  EXPECT_EQ(limitMs, 30000);
  runTask(timeline->close());
}

// The core counts the windows read per room, not per reader: a second watch on the room would not
// wake for a change the first one's window showed, so a second opening shares the open timeline.
TEST_F(RoomTimelineTest, ASecondOpeningOfTheRoomSharesTheOpenTimelineUntilBothClosedIt) {
  theDouble().script(32, waitFrame(page(events(1, 3))));
  const auto first = openHoldingTheFirstWait(page(events(1, 2)));
  // No further replies are scripted for opening or for reading a window, so this has to be served
  // by the timeline that is already open.
  const auto second = runTask(RoomTimeline::open(kRoom, m_mirror, m_time.asClock()));
  EXPECT_EQ(second.get(), first.get());
  EXPECT_EQ(callCountOf(105), 1) << "the core opened the room once";
  EXPECT_EQ(callCountOf(100), 1) << "no second window read";

  // Scripted before the first close but used by the second: the first gives up its share without
  // asking the core.
  theDouble().script(106, okUnit());
  runTask(first->close());
  EXPECT_TRUE(second->isOpen()) << "the other opening still uses it";
  EXPECT_TRUE(openTimelines().contains(second.get()));
  EXPECT_EQ(callCountOf(106), 0);
  QSignalSpy changes(second.get(), &RoomTimeline::changed);
  theDouble().release(0);
  ASSERT_TRUE(changes.wait(5000)) << "its watch goes on";
  // The window arrives through the watch that the first opening started, though that opening has
  // closed.
  EXPECT_EQ(idsOf(second->messages()), idsNewestFirst(1, 3));

  runTask(second->close());
  EXPECT_FALSE(second->isOpen());
  EXPECT_FALSE(openTimelines().contains(second.get()));
  EXPECT_EQ(callCountOf(106), 1) << "the last close closes it in the core";
  const auto reopened = openHoldingTheFirstWait(page(events(1, 3)));
  EXPECT_NE(reopened.get(), second.get()) << "a closed timeline is not shared";
  EXPECT_EQ(callCountOf(105), 2);
  // The earlier answer to a close is used up, so the reopened timeline needs its own.
  theDouble().script(106, okUnit());
  runTask(reopened->close());
}

// Replies come in any order. A reload's window read before a change that the watch already
// brought would put the older window back, and the core wakes the watch only for the next change:
// a window counted before the one shown is dropped; one of the same count (a page of older
// events) is applied.
TEST_F(RoomTimelineTest, AWindowTheCoreCountedBeforeTheOneShownIsDropped) {
  // The watch's window has count 8, the one shown first and the reload's both have 7.
  theDouble().script(32, waitFrame(page(events(1, 3), true, 8)));
  const auto timeline = openHoldingTheFirstWait(page(events(1, 2), true, 7));
  QSignalSpy changes(timeline.get(), &RoomTimeline::changed);
  theDouble().script(100, windowFrame(page(events(1, 2), true, 7)));
  theDouble().setHold(1);
  QCoro::Task<void> reloading = timeline->refresh();
  // Both replies are held now, the wait's first and the reload's second, so the test decides which
  // arrives first.
  ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 2; }, 5000));
  theDouble().release(0);  // the watch's newer window comes first
  ASSERT_TRUE(QTest::qWaitFor([&] { return changes.count() == 1; }, 5000));
  EXPECT_EQ(idsOf(timeline->messages()), idsNewestFirst(1, 3));
  theDouble().setHold(0);
  // The wait's reply has left the queue, so index 0 is now the reload's.
  theDouble().release(0);  // then the reload's
  runTask(std::move(reloading));
  EXPECT_EQ(idsOf(timeline->messages()), idsNewestFirst(1, 3));
  EXPECT_EQ(changes.count(), 1);
  EXPECT_TRUE(logged(s("[Zeitleiste] veralteter Ausschnitt für !r:hs verworfen (Stand 7 nach 8)")));

  // Count 8 again, as the window shown, but without older events: hasMore() turning false proves
  // it was applied.
  theDouble().script(101, windowFrame(page(events(1, 3), false, 8)));
  runTask(timeline->loadOlder());
  EXPECT_FALSE(timeline->hasMore()) << "a window of the same count is applied";
  EXPECT_EQ(changes.count(), 2);

  theDouble().script(106, okUnit());
  runTask(timeline->close());
  // Whatever is still held is let go after the close; the loop must not answer it with another
  // call.
  EXPECT_EQ(releaseAndCountCallsMeanwhile(m_mirror), 0);
}

TEST_F(RoomTimelineTest, AFailedWaitBacksOffTwoSecondsReopensAndGoesOnUntilClosed) {
  const auto timeline = openHoldingTheFirstWait(page(events(1, 2), true, 5));
  QSignalSpy changes(timeline.get(), &RoomTimeline::changed);
  theDouble().release(0);  // unscripted: the wait fails
  ASSERT_TRUE(logged(kNoWaitAnswer));
  // One delay is pending on the manual clock, the back-off; until the clock moves, nothing further
  // happens.
  ASSERT_EQ(m_time.pendingCount(), 1);
  EXPECT_EQ(m_time.delayOf(0), std::chrono::milliseconds(2000));
  EXPECT_EQ(callCountOf(107), 0) << "nothing before the back-off ran out";

  theDouble().script(107, okUnit());
  // The core's count starts anew with the reopening.
  theDouble().script(100, windowFrame(page(events(1, 4), true, 1)));
  // Runs out the back-off: the loop reopens the room, reads the window and waits again. That wait
  // is not scripted either, hence the second failure line.
  m_time.runFor(std::chrono::seconds(2));
  ASSERT_TRUE(logged(kNoWaitAnswer, 2));
  EXPECT_EQ(callCountOf(107), 1);
  EXPECT_EQ(textAfterHandle(callsOf(107).front()), kRoom);
  // This window has count 1 after one with count 5. Without a fresh start of the comparison at the
  // reopening it would be dropped as outdated.
  EXPECT_EQ(idsOf(timeline->messages()), idsNewestFirst(1, 4));
  EXPECT_EQ(changes.count(), 1) << "the refresh after reopening announces its window";
  EXPECT_TRUE(debugLines().contains(s("Zeitleiste wieder geoeffnet")));

  // Now the reopening itself fails. The loop then goes back to waiting, and the third failed wait
  // starts another back-off.
  theDouble().script(107, nativeError(s("Speicherfehler: belegt")));
  m_time.runFor(std::chrono::seconds(2));
  ASSERT_TRUE(logged(s("[Zeitleiste] Wiederöffnen fehlgeschlagen: Speicherfehler: belegt")));
  ASSERT_TRUE(logged(kNoWaitAnswer, 3)) << "a failed reopening does not end the loop";

  theDouble().script(106, okUnit());
  runTask(timeline->close());
  const int waitsAtClose = callCountOf(32);
  // Five times the back-off: if the loop had outlived the close, it would reopen or wait again in
  // this time.
  m_time.runFor(std::chrono::seconds(10));
  QCoreApplication::processEvents();
  EXPECT_EQ(callCountOf(107), 2) << "the back-off under way ended with the close";
  EXPECT_EQ(callCountOf(32), waitsAtClose);
  EXPECT_EQ(changes.count(), 1);
  EXPECT_FALSE(openTimelines().contains(timeline.get()));
}

TEST_F(RoomTimelineTest, AWindowArrivingAfterTheCloseIsDroppedAndTheLoopEnds) {
  theDouble().script(32, waitFrame(page(events(1, 5))));
  const auto timeline = openHoldingTheFirstWait(page(events(1, 1)));
  QSignalSpy changes(timeline.get(), &RoomTimeline::changed);
  theDouble().setHold(0);
  theDouble().script(106, okUnit());
  // The close's own reply is held behind the wait's: let it through first.
  theDouble().setHold(1);
  QCoro::Task<void> closing = timeline->close();
  // The wait's reply is at index 0, the close's behind it at index 1.
  ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 2; }, 5000));
  // The close's reply overtakes the wait's, so the timeline is already closed when the window with
  // five events comes in.
  theDouble().release(1);
  runTask(std::move(closing));
  EXPECT_EQ(releaseAndCountCallsMeanwhile(m_mirror), 0) << "no further wait";
  EXPECT_EQ(idsOf(timeline->messages()), idsNewestFirst(1, 1));
  EXPECT_EQ(changes.count(), 0);
}

TEST_F(RoomTimelineTest, AWindowPreparedAfterTheCloseIsDropped) {
  theDouble().script(32, waitFrame(page(events(1, 5))));
  const auto timeline = openHoldingTheFirstWait(page(events(1, 1)));
  QSignalSpy changes(timeline.get(), &RoomTimeline::changed);
  // The preparing thread is held while the wait's answer comes and the timeline closes.
  std::promise<void> go;
  const std::shared_future<void> gate = go.get_future().share();
  std::atomic<bool> holding{false};
  // Occupies the preparing thread, so the window's preparation queues up behind this job. The gate
  // is copied into the job, which stays blocked until go is set.
  RoomTimeline::preparingThread().start([gate, &holding] {
    holding = true;
    gate.wait();
  });
  // Waits until the job really runs; otherwise the window could be prepared before the thread is
  // blocked.
  ASSERT_TRUE(QTest::qWaitFor([&] { return holding.load(); }, 5000));
  theDouble().release(0);
  ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 0; }, 5000));
  // Delivers the released answer to the loop on this thread, so its window is handed over for
  // preparation before the close.
  QCoreApplication::sendPostedEvents();
  theDouble().script(106, okUnit());
  runTask(timeline->close());
  go.set_value();
  // The window is prepared only now, after the close; the next line delivers the result, which
  // must be dropped.
  ASSERT_TRUE(RoomTimeline::preparingThread().waitForDone(5000));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(idsOf(timeline->messages()), idsNewestFirst(1, 1));
  EXPECT_EQ(changes.count(), 0);
}

TEST_F(RoomTimelineTest, ATimelineDroppedWhileItWaitsEndsItsLoopWhenTheAnswerComes) {
  theDouble().script(32, waitFrame(page(events(1, 5))));
  std::shared_ptr<RoomTimeline> timeline = openHoldingTheFirstWait(page(events(1, 1)));
  // Watches the timeline's lifetime without prolonging it.
  const std::weak_ptr<RoomTimeline> watched = timeline;
  // With the registry emptied and the test's pointer reset, expiry shows that the suspended loop
  // does not keep its timeline alive.
  openTimelines().clear();
  timeline.reset();
  ASSERT_TRUE(watched.expired()) << "the loop holds no reference to its timeline";
  EXPECT_EQ(releaseAndCountCallsMeanwhile(m_mirror), 0) << "the answer finds the timeline gone and waits no more";
  EXPECT_TRUE(m_devLog.linesWithTag(s("Hintergrund")).isEmpty()) << "its end is no failure";
}

TEST_F(RoomTimelineTest, WindowsReplaceTheMessagesButAnEmptyOneNeverWipesShownOnes) {
  // Built directly and not opened, so no watch loop runs and windows come from applyWindow()
  // alone. Its second argument makes a window silent: with true, changed() is not emitted.
  RoomTimeline timeline(kRoom, m_mirror);
  QSignalSpy changes(&timeline, &RoomTimeline::changed);
  timeline.applyWindow(page({}, true), false);
  EXPECT_EQ(changes.count(), 1) << "an empty window on an empty timeline is applied";

  timeline.applyWindow(page(events(1, 40)), false);
  EXPECT_EQ(timeline.messages().size(), 40);
  EXPECT_EQ(changes.count(), 2);
  // Cleared so that the log can be compared as a whole with the single line expected.
  m_devLog.clear();
  timeline.applyWindow(page({}, false), false);
  EXPECT_EQ(timeline.messages().size(), 40);
  // The messages stay, but the empty window's word on older events is taken over.
  EXPECT_FALSE(timeline.hasMore());
  EXPECT_EQ(changes.count(), 2);
  EXPECT_EQ(m_devLog.lines(),
            QStringList{s("[Zeitleiste] leerer Ausschnitt für !r:hs verworfen — 40 Nachrichten bleiben stehen")});

  timeline.applyWindow(page(events(1, 3)), true);
  EXPECT_EQ(changes.count(), 2) << "a silent window";
  // Going from 40 messages to 3 is fine: a shorter window replaces the shown one, an empty one
  // does not.
  EXPECT_EQ(timeline.messages().size(), 3);
}

// A window shares most events with the one before; what changed in an event must show all the
// same.
TEST_F(RoomTimelineTest, EachWindowShowsItsEventsAsTheyAreNowWhereverTheLastOneStood) {
  // The index counts oldest first, as in the page, while changedIndex counts newest first: index 1
  // of events 2 to 6 is $3, which stands at 3 in the timeline's messages.
  const auto withState = [](QList<EventRecord> window, int index, DizSendezustand state) {
    window[index].sendState = state;
    return window;
  };
  EventRecord echo = event(9, "m.room.message", DizSendezustand::unterwegs);
  // A message still being sent has no event id, only its transaction id. When it comes back
  // confirmed it has both, so the entry $9 must take the echo's place and not stand beside it.
  echo.eventId.clear();
  echo.transactionId = s("t9");
  EventRecord sent = echo;
  sent.eventId = s("$9");
  sent.sendState = DizSendezustand::bestaetigt;
  EventRecord edited = event(2);
  // The id stays $2 and the content changes, so a message taken over from the last window by its
  // id alone would show the old text.
  edited.contentJson = s(R"({"msgtype":"m.text","body":"geändert"})");
  struct Case {
    const char* name;
    QList<EventRecord> before;
    QList<EventRecord> after;
    QStringList ids;
    int changedIndex;  // newest first
    QString changedBody;
    DizSendState changedState;
  };
  const std::vector<Case> cases = {
      {"an older page and a confirmed send", withState(events(3, 5), 2, DizSendezustand::unterwegs), events(1, 5),
       idsNewestFirst(1, 5), 0, s("5"), DizSendState::synced},
      {"the oldest dropped and a new one", events(1, 5), withState(events(2, 6), 1, DizSendezustand::gescheitert),
       idsNewestFirst(2, 6), 3, s("3"), DizSendState::error},
      {"an echo that got its id",
       events(1, 2) + QList<EventRecord>{echo},
       events(1, 2) + QList<EventRecord>{sent},
       {s("$9"), s("$2"), s("$1")},
       0,
       s("9"),
       DizSendState::synced},
      {"a changed content", events(1, 3), QList<EventRecord>{event(1), edited, event(3)}, idsNewestFirst(1, 3), 1,
       s("geändert"), DizSendState::synced},
      {"nothing in common", events(1, 3), events(10, 11), idsNewestFirst(10, 11), 1, s("10"), DizSendState::synced},
  };
  for (const Case& c : cases) {
    RoomTimeline timeline(kRoom, m_mirror);
    timeline.applyWindow(page(c.before), true);
    timeline.applyWindow(page(c.after), true);
    EXPECT_EQ(idsOf(timeline.messages()), c.ids) << c.name;
    // value() gives a default message when the index is out of range, so a list that is too short
    // fails the comparison instead of crashing.
    const DizMessage m = timeline.messages().value(c.changedIndex);
    EXPECT_EQ(m.body, c.changedBody) << c.name;
    EXPECT_EQ(m.sendState, c.changedState) << c.name;
  }
}

TEST_F(RoomTimelineTest, TheLatestSentMessageIsTheNewestConfirmedOne) {
  RoomTimeline timeline(kRoom, m_mirror);
  EXPECT_EQ(timeline.latestSentMessage(), std::nullopt);
  QList<EventRecord> window = events(1, 4);
  // Index 3 is $4, on its way, and index 2 is $3, failed. Both are newer than $2 but not
  // confirmed, so $2 is the answer.
  window[3].sendState = DizSendezustand::unterwegs;
  window[2].sendState = DizSendezustand::gescheitert;
  timeline.applyWindow(page(window), true);
  ASSERT_TRUE(timeline.latestSentMessage());
  EXPECT_EQ(timeline.latestSentMessage()->eventId, s("$2"));
  // Takes the confirmation from $2 and $1 as well; with $3 still failed, no confirmed message is
  // left.
  window[1].sendState = DizSendezustand::unterwegs;
  window[0].sendState = DizSendezustand::unterwegs;
  timeline.applyWindow(page(window), true);
  EXPECT_EQ(timeline.latestSentMessage(), std::nullopt);
}

TEST_F(RoomTimelineTest, LoadingOlderAsksThirtyWhileThereAreAnyAndOnlyLogsAFailure) {
  RoomTimeline timeline(kRoom, m_mirror);
  QSignalSpy changes(&timeline, &RoomTimeline::changed);
  timeline.applyWindow(page(events(31, 60), true), true);

  // The reply is the whole window, 1 to 60, and not just the 30 older events.
  theDouble().script(101, windowFrame(page(events(1, 60), false)));
  runTask(timeline.loadOlder());
  ASSERT_EQ(callCountOf(101), 1);
  const auto [room, count] = argsAfterHandle<QString, qint16>(callsOf(101).front());
  EXPECT_EQ(room, kRoom);
  EXPECT_EQ(count, 30);
  EXPECT_EQ(idsOf(timeline.messages()), idsNewestFirst(1, 60));
  EXPECT_EQ(changes.count(), 1);
  EXPECT_FALSE(timeline.hasMore());

  runTask(timeline.loadOlder());
  EXPECT_EQ(callCountOf(101), 1) << "no older events: the core is not asked";

  // Silently sets hasMore() back to true; without that, loadOlder() would not ask the core and the
  // scripted failure would not be met.
  timeline.applyWindow(page(events(1, 60), true), true);
  theDouble().script(101, nativeError(s("Netzwerkfehler: weg")));
  // The failure must end in the log: the task finishes normally and the 60 messages stay.
  runTask(timeline.loadOlder());
  EXPECT_EQ(m_devLog.linesWithTag(s("Zeitleiste")),
            QStringList{s("[Zeitleiste] Nachladen fehlgeschlagen: Netzwerkfehler: weg")});
  EXPECT_EQ(timeline.messages().size(), 60);
}

// The chat pages until it shows more than before: pages of hidden events do not count.
TEST_F(RoomTimelineTest, PagingForVisibleMessagesStopsWhenMoreShowOrAfterTenPages) {
  struct Case {
    const char* name;
    int hiddenPages;  // pages holding only membership events before a page with messages
    bool olderAfterwards;
    int pagesAsked;
  };
  const std::vector<Case> cases = {
      {"the first page shows more", 0, true, 1},
      {"two pages of hidden events first", 2, true, 3},
      {"only hidden events: ten pages at most", 20, true, 10},
      {"the room's start ends it", 1, false, 1},
  };
  for (const Case& c : cases) {
    // Calls and scripted answers start afresh, so the number of calls of 101 belongs to this case
    // alone.
    resetEnvironment();
    RoomTimeline timeline(kRoom, m_mirror);
    QList<EventRecord> window = events(1000, 1019);
    timeline.applyWindow(page(window), true);
    // The loader stops after ten pages, so more hidden ones need no script: for 20 hidden pages
    // ten are scripted, and the page with messages below is not reached.
    for (int p = 0; p < std::min(c.hiddenPages, 10); ++p) {
      // Each page lies 30 events before the last, 900 to 929 and then 870 to 899, and is put in
      // front because a reply carries the whole window.
      window = events(900 - 30 * p, 929 - 30 * p, "m.room.member") + window;
      // Marks the last hidden page as the room's start. In the fourth case that is the first page,
      // so the loader ends after one call although nothing more is visible.
      const bool last = p + 1 == c.hiddenPages && !c.olderAfterwards;
      theDouble().script(101, windowFrame(page(window, !last)));
    }
    window = events(100, 129) + window;
    theDouble().script(101, windowFrame(page(window, c.olderAfterwards)));

    // The loader takes a shared pointer but the timeline lives on the stack, so the deleter does
    // nothing. runTask() finishes the loading before the timeline goes out of scope.
    const auto shared = std::shared_ptr<RoomTimeline>(&timeline, [](RoomTimeline*) {});
    const diz::chat::VisibilityContext context;
    diz::chat::OlderVisibleLoader loader;
    // The loader asks this function how much is shown; membership events are filtered out, so a
    // page of them leaves the number unchanged.
    runTask(loader.loadOlderVisible(
        shared, [&] { return diz::chat::visibleMessagesOf(timeline.messageSnapshot(), context).size(); }));
    EXPECT_EQ(callCountOf(101), c.pagesAsked) << c.name;
    EXPECT_FALSE(loader.isRunning());
  }
}

TEST_F(RoomTimelineTest, AnOlderPageReachesTheMessageListAsRowsAppendedNeverAsAReset) {
  auto timeline = std::make_shared<RoomTimeline>(kRoom, m_mirror);
  diz::chat::MessageListModel model;
  // Checks the model's signals against its rows on each change and aborts on the first
  // contradiction.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  const diz::chat::VisibilityContext context;
  QObject::connect(timeline.get(), &RoomTimeline::changed, &model,
                   [&] { model.show(diz::chat::visibleMessagesOf(timeline->messageSnapshot(), context)); });
  // Attached before the first window, so entry 0 is that window's insertion and entry 1 the older
  // page's.
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

  timeline->applyWindow(page(events(1000, 1029)), false);
  // Thirty messages and one divider for their day.
  ASSERT_EQ(model.rowCount(), 31);
  // A persistent index follows its row through insertions but is lost in a reset, so it shows
  // whether the newest message kept its place.
  const QPersistentModelIndex newest = model.index(0);
  theDouble().script(101, windowFrame(page(events(970, 1029))));
  diz::chat::OlderVisibleLoader loader;
  // One page is enough: the row count rises from 31 to 61, and the loader stops.
  runTask(loader.loadOlderVisible(timeline, [&] { return model.rowCount(); }));

  EXPECT_EQ(model.rowCount(), 61);
  EXPECT_EQ(reset.count(), 0);
  EXPECT_EQ(removed.count(), 0);
  ASSERT_EQ(inserted.count(), 2);
  // Arguments 1 and 2 of rowsInserted are the first and last new row. Messages fill rows 0 to 29
  // and the divider row 30; the 30 older ones take rows 30 to 59 and push the divider to 60.
  EXPECT_EQ(inserted.at(1).at(1).toInt(), 30) << "below the shown rows, above their day's divider";
  EXPECT_EQ(inserted.at(1).at(2).toInt(), 59);
  EXPECT_EQ(newest.row(), 0);
  EXPECT_EQ(model.data(newest, diz::chat::MessageListModel::EventIdRole).toString(), s("$1029"));
}

}  // namespace
