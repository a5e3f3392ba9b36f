// The sync loop's schedule on a clock the test moves: immediate cycles, long polls, the
// watchdog, the pauses after failures, wake, stop, the minimum cycle time, and what each
// answered cycle hands on. The native calls are answered by the test.

#include "dev_log_capture.h"
#include "fake_native_sync.h"
#include "manual_time.h"

#include "backend/base/backend_enums.h"
#include "backend/base/detached_task.h"
#include "backend/mirror/mirror_sync_loop.h"
#include "backend/mirror/room_change.h"
#include "backend/mirror/room_mirror.h"
#include "log/debug_log.h"
#include "log/log_text.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace diz::backend::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Value-initialised, so the counts are zero and the lists empty: a cycle answered with this moves
// the token on and brings no changes of its own.
bridge::SyncResult answerWith(const char* nextBatch) {
  bridge::SyncResult r{};
  r.nextBatch = QString::fromUtf8(nextBatch);
  return r;
}

// Runs the loop to its end; marks how it ended.
QCoro::Task<void> runMarked(MirrorSyncLoop* loop, bool* returned, bool* gone) {
  // The coroutine runs detached, so nobody awaits its result and the two flags are the test's way
  // to see the end. A plain return, as after stop() or a superseded store, sets returned.
  // Destroying the loop while run() is suspended surfaces here as ObjectGone and sets gone
  // instead.
  try {
    co_await loop->run();
    *returned = true;
  } catch (const ObjectGone&) {
    *gone = true;
  }
}

// Separate from runMarked because stop() can finish long before run() does: it gives up waiting
// after two seconds while the call or pause it waited for is still open.
QCoro::Task<void> stopMarked(MirrorSyncLoop* loop, bool* stopped) {
  co_await loop->stop();
  *stopped = true;
}

class SyncLoop : public ::testing::Test {
 protected:
  // The debug log is one instance for the whole process, so entries of an earlier test would
  // otherwise be counted by notes() and notesStartingWith().
  void SetUp() override { log::DebugLog::instance().clear(); }

  void makeLoop(MirrorSyncLoop::Work work = {}) {
    loop = MirrorSyncLoop::create(native.loopCalls(), rooms, std::move(work), clock.asClock());
    // The spy is attached before run() starts. The helpers compare its size before and after a
    // cycle, so the first state change has to be counted too.
    states = std::make_unique<QSignalSpy>(&rooms, &RoomMirror::syncStateChanged);
  }
  // On return the first native call is in flight and unanswered. An ASSERT inside a helper leaves
  // only the helper, not the test that called it.
  void start(MirrorSyncLoop::Work work = {}) {
    makeLoop(std::move(work));
    startDetached(runMarked(loop.get(), &returned, &gone));
    ASSERT_TRUE(awaitCalls(1));
  }
  // The 5000 ms are real time, spent turning the event loop so that suspended coroutines can
  // resume. The manual clock stands still meanwhile, so a call that shows up here did not need a
  // timer to elapse.
  bool awaitCalls(int n) const {
    return QTest::qWaitFor([&] { return native.calls.size() >= n; }, 5000);
  }
  bool awaitStates(int n) const {
    return QTest::qWaitFor([&] { return states->size() >= n; }, 5000);
  }
  // Needs at least one recorded state change, because last() on an empty list is invalid.
  DizSyncState lastState() const { return states->last().at(0).value<DizSyncState>(); }
  // The delay most recently handed to the clock. What it means depends on where the loop stands:
  // with a call in flight it is that call's watchdog, after a failure the pause, and right after
  // an early answer the rest of the minimum cycle.
  milliseconds lastScheduled() const { return clock.scheduled().back(); }

  // Answers the call in flight and lets the loop through its minimum cycle time to its next call.
  void answerCycle(const bridge::SyncResult& result) {
    // Both counts are taken before the answer goes out, so progress made during answer() itself is
    // not missed. With one call recorded, the helper returns once the second is in flight, and the
    // clock has moved by kMinimumCycle.
    const int calls = int(native.calls.size());
    const int before = int(states->size());
    native.answer(result);
    // Waiting for the state first makes sure the answer has been processed before the clock moves.
    // It relies on syncStateChanged being emitted for each finished cycle, even when the state
    // stays the same.
    ASSERT_TRUE(awaitStates(before + 1));
    clock.runFor(MirrorSyncLoop::kMinimumCycle);
    ASSERT_TRUE(awaitCalls(calls + 1));
  }
  // Fails the call in flight and waits until the loop pauses.
  void failCycle(const QString& text) {
    // Unlike answerCycle, this leaves the clock alone and returns with no new call in flight. The
    // test can then read the pause from lastScheduled() and decide how far to run it.
    const int before = int(states->size());
    native.fail(text);
    ASSERT_TRUE(awaitStates(before + 1));
  }

  QStringList notes() const {
    QStringList out;
    for (const log::DebugLogEntry& e : log::DebugLog::instance().entriesSnapshot()) out.append(e.text);
    return out;
  }
  int notesStartingWith(const QString& prefix) const {
    int n = 0;
    for (const QString& text : notes()) n += text.startsWith(prefix) ? 1 : 0;
    return n;
  }

  // Members are destroyed in reverse order, so the loop goes before the native fake, the room
  // mirror and the clock it was built from. Keep the loop declared below them.
  ManualClock clock;
  RoomMirror rooms{clock.asClock()};
  FakeNativeSync native;
  DevLogCapture devLog;
  std::unique_ptr<MirrorSyncLoop> loop;
  std::unique_ptr<QSignalSpy> states;
  bool returned = false;
  bool gone = false;
};

TEST_F(SyncLoop, TheFirstCycleIsImmediateThenEachLongPollsFromTheLastToken) {
  start();
  EXPECT_EQ(native.calls.at(0).pollSeconds, 0);
  EXPECT_FALSE(native.calls.at(0).since.has_value());
  // Readable as the last delay because the watchdog is scheduled for the call that start() has
  // just waited for.
  EXPECT_EQ(lastScheduled(), seconds(600)) << "the watchdog of a first cycle, without since token";

  answerCycle(answerWith("s1"));
  EXPECT_EQ(native.calls.at(1).pollSeconds, 30);
  EXPECT_EQ(native.calls.at(1).since, QStringLiteral("s1"));
  EXPECT_EQ(lastScheduled(), seconds(90)) << "the long poll plus 60 s";
  EXPECT_EQ(lastState(), DizSyncState::synced);
}

TEST_F(SyncLoop, FailuresInARowPauseLongerUpTo120SecondsAndAreLoggedAtFirstAndEveryTenth) {
  start();
  const QString error = QStringLiteral("Netzwerkfehler: Verbindung abgelehnt");
  // The pause doubles from 5 s and is capped: the sixth would be 160 s and becomes 120 s. Beyond
  // the end of the list the loop below expects the cap.
  const QList<int> pauses{5, 10, 20, 40, 80, 120, 120};
  for (int n = 1; n <= 32; ++n) {
    failCycle(error);
    ASSERT_EQ(loop->failureCount(), n);
    const seconds expected(n <= pauses.size() ? pauses.at(n - 1) : 120);
    ASSERT_EQ(lastScheduled(), expected) << "failure " << n;
    EXPECT_EQ(lastState(), DizSyncState::failing);
    clock.runFor(expected);
    // Failure n belongs to call n, so the retry after its pause is call n + 1.
    ASSERT_TRUE(awaitCalls(n + 1));
    EXPECT_EQ(native.calls.last().pollSeconds, 0) << "no cycle has answered yet";
  }
  // The count of six fits failures 1, 2, 3, 10, 20 and 30 out of 32. The developer log, checked at
  // the end, takes each of the 32 without thinning them out.
  EXPECT_EQ(notesStartingWith(QStringLiteral("Abgleich fehlgeschlagen (")), 6);
  for (const char* line : {"Abgleich fehlgeschlagen (1. Mal, Pause 5 s): Netzwerkfehler: Verbindung abgelehnt",
                           "Abgleich fehlgeschlagen (3. Mal, Pause 20 s): Netzwerkfehler: Verbindung abgelehnt",
                           "Abgleich fehlgeschlagen (30. Mal, Pause 120 s): Netzwerkfehler: Verbindung abgelehnt"}) {
    EXPECT_TRUE(notes().contains(QString::fromUtf8(line))) << line;
  }
  EXPECT_EQ(devLog.lines().count(QStringLiteral("[Spiegel] Abgleich fehlgeschlagen: ") + error), 32);
}

// The name becomes part of the generated test's name, where googletest accepts no spaces or
// punctuation. sessionChecks is how often the failure should ask for a check of the session: once
// for the rejected token, not at all for server and network trouble.
struct FaultCase {
  const char* name;
  const char* text;
  int sessionChecks;
};

class Faults : public SyncLoop, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(Faults, TheLoopPausesOnceAndRecoversOnItsSchedule) {
  // The outbox is handed in after every answered cycle, none after a failed one.
  int deliveries = 0;
  MirrorSyncLoop::Work work;
  work.outboxSender = [&] {
    ++deliveries;
    // An empty pointer means there is nothing to deliver through, so this test counts only how
    // often the loop asks for a sender.
    return std::shared_ptr<StateOutboxSender>();
  };
  start(work);
  answerCycle(answerWith("s1"));
  const QString text = QString::fromUtf8(GetParam().text);
  failCycle(text);
  EXPECT_EQ(lastState(), DizSyncState::failing);
  EXPECT_EQ(lastScheduled(), seconds(5));
  EXPECT_EQ(native.sessionRejections, GetParam().sessionChecks);

  // Four seconds and then one more pin the end of the pause to exactly 5 s: still two calls after
  // the first step, the third after the second.
  clock.runFor(seconds(4));
  EXPECT_EQ(native.calls.size(), 2) << "still pausing";
  clock.runFor(seconds(1));
  ASSERT_TRUE(awaitCalls(3));
  // A failure does not cost the token or the long poll. The retry repeats the request that failed,
  // from s1 with 30 s, because an earlier cycle had been answered.
  EXPECT_EQ(native.calls.at(2).since, QStringLiteral("s1"));
  EXPECT_EQ(native.calls.at(2).pollSeconds, 30);

  answerCycle(answerWith("s2"));
  EXPECT_EQ(lastState(), DizSyncState::synced);
  EXPECT_EQ(loop->failureCount(), 0);
  EXPECT_TRUE(notes().contains(QStringLiteral("Abgleich wieder da nach 1 Fehlschlag/-schlägen")));
  EXPECT_EQ(native.calls.at(3).since, QStringLiteral("s2"));
  // Three calls have ended, two answered and one failed, which gives two deliveries.
  EXPECT_EQ(deliveries, 2);
}

INSTANTIATE_TEST_SUITE_P(
    ServerAndNetwork, Faults,
    ::testing::Values(FaultCase{"ServerError", "Server antwortete HTTP 502: <html>Bad Gateway</html>", 0},
                      FaultCase{"DroppedConnection",
                                "Netzwerkfehler: Verbindung vom Server getrennt (Failure when receiving data)", 0},
                      FaultCase{"ExpiredToken",
                                "the server returned an error: HTTP 401 M_UNKNOWN_TOKEN: Access token has expired "
                                "[DIZ_ERRCODE=M_UNKNOWN_TOKEN] [DIZ_SOFT_LOGOUT=1]",
                                1}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// The watchdog is the poll time plus 60 s once a token exists, so 30 + 60 = 90. A first cycle has
// no token and gets 600 s.
struct HangCase {
  const char* name;
  bool firstAnswered;
  int watchdogSeconds;
};

class Hangs : public SyncLoop, public ::testing::WithParamInterface<HangCase> {};

TEST_P(Hangs, TheWatchdogAbortsAndTheNextCycleStartsAtOnce) {
  start();
  if (GetParam().firstAnswered) answerCycle(answerWith("s1"));
  const int calls = int(native.calls.size());
  // Stopping one second short shows that the watchdog does not fire early; the next second brings
  // the elapsed time to exactly its limit.
  clock.runFor(seconds(GetParam().watchdogSeconds - 1));
  EXPECT_EQ(native.aborts, 0);
  clock.runFor(seconds(1));
  EXPECT_EQ(native.aborts, 1);
  EXPECT_TRUE(notes().contains(QStringLiteral("Abgleich hängt seit ") + QString::number(GetParam().watchdogSeconds) +
                               QStringLiteral(" s — Abbruch und Neustart")));
  ASSERT_TRUE(awaitCalls(calls + 1)) << "without the clock moving: no pause";
  // The abort is treated like a wake, not like a failure: the next request asks with time-out 0,
  // no pause is scheduled and the failure count stays at zero.
  EXPECT_EQ(native.calls.last().pollSeconds, 0);
  EXPECT_TRUE(notes().contains(QStringLiteral("Abgleich abgebrochen (Weckruf)")));
  EXPECT_EQ(loop->failureCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Watchdog, Hangs,
                         ::testing::Values(HangCase{"FirstCycle", false, 600}, HangCase{"LongPoll", true, 90}),
                         [](const ::testing::TestParamInfo<HangCase>& info) { return std::string(info.param.name); });

TEST_F(SyncLoop, ARejectedTokenAsksForTheSessionCheckOnceUntilACycleSucceeds) {
  const QString rejected = QStringLiteral(
      "the server returned an error: HTTP 401 M_UNKNOWN_TOKEN: Invalid token [DIZ_ERRCODE=M_UNKNOWN_TOKEN]");
  start();
  failCycle(rejected);
  clock.runFor(seconds(5));
  ASSERT_TRUE(awaitCalls(2));
  // The second rejection in a row pauses for 10 s but must not ask for another session check. The
  // answered third call lifts that block, so the rejection of the fourth asks again and the total
  // becomes 2.
  failCycle(rejected);
  EXPECT_EQ(native.sessionRejections, 1);
  EXPECT_EQ(notesStartingWith(QStringLiteral("Abgleich: Zugang vom Server abgelehnt (M_UNKNOWN_TOKEN)")), 1);
  clock.runFor(seconds(10));
  ASSERT_TRUE(awaitCalls(3));
  answerCycle(answerWith("s1"));
  failCycle(rejected);
  EXPECT_EQ(native.sessionRejections, 2);
}

TEST_F(SyncLoop, AWakeEndsAPauseAtOnceAndStartsTheCountAgain) {
  start();
  const QString error = QStringLiteral("Server antwortete HTTP 503: busy");
  for (int n = 1; n <= 3; ++n) {
    failCycle(error);
    // After failCycle the last scheduled delay is the pause, so this runs exactly 5, 10 and then
    // 20 s without repeating the schedule here.
    clock.runFor(lastScheduled());
    ASSERT_TRUE(awaitCalls(n + 1));
  }
  failCycle(error);
  ASSERT_EQ(lastScheduled(), seconds(40));
  loop->wake();
  ASSERT_TRUE(awaitCalls(5)) << "the clock did not move";
  EXPECT_EQ(native.calls.last().pollSeconds, 0);
  // Without the wake this fifth failure would have been followed by 80 s. The wake set the count
  // back, so it is failure number one with a pause of 5 s.
  failCycle(error);
  EXPECT_EQ(loop->failureCount(), 1);
  EXPECT_EQ(lastScheduled(), seconds(5));
}

TEST_F(SyncLoop, AWakeWhileIdleOnlyMakesTheNextCycleImmediate) {
  start();
  answerCycle(answerWith("s1"));
  // The second cycle long-polls; a wake aborts it and the next one asks with time-out 0.
  loop->wake();
  // Checked without waiting: wake() aborts the call in flight before it returns.
  EXPECT_EQ(native.aborts, 1);
  ASSERT_TRUE(awaitCalls(3));
  EXPECT_EQ(native.calls.at(2).pollSeconds, 0);
  answerCycle(answerWith("s2"));
  EXPECT_EQ(native.calls.at(3).pollSeconds, 30) << "one wake, one immediate cycle";
}

// A home server may answer a time-out-0 request from its cache of the same request's first
// answer: two in a row from one token would miss what came in between.
TEST_F(SyncLoop, AnImmediateCycleIsNeverRepeatedWithTimeOutZeroFromTheSameToken) {
  // Calls in order, as poll seconds and token: 0 without one, 30 from s1, 0 from s1, 1 from s1, 30
  // from s1, 1 from s1, 30 from s2, 0 from s2.
  start();
  answerCycle(answerWith("s1"));
  loop->wake();
  ASSERT_TRUE(awaitCalls(3));
  EXPECT_EQ(native.calls.at(2).pollSeconds, 0);
  // A second wake ends that immediate cycle: the repeat from s1 waits up to a second.
  loop->wake();
  ASSERT_TRUE(awaitCalls(4));
  EXPECT_EQ(native.calls.at(3).since, QStringLiteral("s1"));
  EXPECT_EQ(native.calls.at(3).pollSeconds, 1);
  EXPECT_EQ(lastScheduled(), seconds(61)) << "the watchdog of a one-second poll";
  // Every later immediate cycle from s1, also after a long poll from it, waits up to a second.
  answerCycle(answerWith("s1"));
  // The answer brought the same token again. That alone does not shorten the regular long poll,
  // but the loop still remembers that s1 has been asked with 0, as the next wake shows.
  EXPECT_EQ(native.calls.at(4).pollSeconds, 30);
  loop->wake();
  ASSERT_TRUE(awaitCalls(6));
  EXPECT_EQ(native.calls.at(5).pollSeconds, 1) << "still from s1";
  answerCycle(answerWith("s2"));
  EXPECT_EQ(native.calls.at(6).since, QStringLiteral("s2"));
  EXPECT_EQ(native.calls.at(6).pollSeconds, 30);
  // From a new token an immediate cycle asks with 0 again.
  loop->wake();
  ASSERT_TRUE(awaitCalls(8));
  EXPECT_EQ(native.calls.at(7).pollSeconds, 0);
}

TEST_F(SyncLoop, ASupersededStoreEndsTheLoopForGood) {
  start();
  QSignalSpy ended(loop.get(), &MirrorSyncLoop::ended);
  native.fail(QStringLiteral("Abgleich abgelöst: ein anderer Client hat den Speicher übernommen"));
  // The loop returns normally instead of pausing to retry. The error text is all that tells this
  // failure from the others, since the fake passes nothing else.
  ASSERT_TRUE(QTest::qWaitFor([&] { return returned; }, 5000));
  EXPECT_EQ(ended.size(), 1);
  EXPECT_FALSE(loop->isRunning());
  EXPECT_TRUE(notes().contains(QStringLiteral("Abgleich beendet: ein neuerer Client führt diesen Speicher")));
  // 300 s is well past the longest pause of 120 s, so a retry still waiting on a timer would have
  // shown up as a second call.
  clock.runFor(seconds(300));
  EXPECT_EQ(native.calls.size(), 1);
}

TEST_F(SyncLoop, StopWhileACycleIsInFlightGivesUpAfterTwoSecondsAndTheLateAnswerIsNotApplied) {
  int applied = 0;
  MirrorSyncLoop::Work work;
  work.apply = [&](const bridge::SyncResult&, const MirrorSyncLoop::RoomStateStored&) { ++applied; };
  start(work);
  answerCycle(answerWith("s1"));
  ASSERT_EQ(applied, 1);

  bool stopped = false;
  startDetached(stopMarked(loop.get(), &stopped));
  // One millisecond short of the two seconds stop() waits for the open call, and then the last
  // one.
  clock.runFor(milliseconds(1999));
  EXPECT_FALSE(stopped);
  clock.runFor(milliseconds(1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return stopped; }, 5000));
  EXPECT_TRUE(devLog.contains(QStringLiteral("[Spiegel] Anhalten: Abruf läuft noch, weiter ohne Warten")));

  QSignalSpy changes(&rooms, &RoomMirror::roomChanged);
  bridge::SyncResult late = answerWith("s2");
  // The late answer carries a changed type on purpose: applied normally, it would raise
  // roomChanged. After the stop it only lets run() return, with no apply, no room notice and no
  // state change.
  late.changedStateTypes = {bridge::StateTypeChange{QStringLiteral("!r:hs"), {QStringLiteral("com.diz.poll")}}};
  const int statesBefore = int(states->size());
  native.answer(late);
  ASSERT_TRUE(QTest::qWaitFor([&] { return returned; }, 5000));
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(changes.size(), 0);
  EXPECT_EQ(states->size(), statesBefore);
}

TEST_F(SyncLoop, StopDuringAPauseLeavesThePauseRunningAndTheLoopEndsWhenItIsOver) {
  start();
  answerCycle(answerWith("s1"));
  failCycle(QStringLiteral("Netzwerkfehler: weg"));
  ASSERT_EQ(lastScheduled(), seconds(5));
  bool stopped = false;
  startDetached(stopMarked(loop.get(), &stopped));
  // stop() gives up after 2 s of the 5 s pause. run() is still suspended then and returns only
  // when the remaining 3 s have passed, without starting a third call.
  clock.runFor(seconds(2));
  ASSERT_TRUE(QTest::qWaitFor([&] { return stopped; }, 5000));
  EXPECT_TRUE(devLog.contains(QStringLiteral("[Spiegel] Anhalten: Abruf läuft noch, weiter ohne Warten")));
  EXPECT_FALSE(returned);
  clock.runFor(seconds(3));
  ASSERT_TRUE(QTest::qWaitFor([&] { return returned; }, 5000));
  EXPECT_EQ(native.calls.size(), 2) << "no cycle after the stop";
}

TEST_F(SyncLoop, AnAnsweredCycleIsAppliedThenHandedOnAsChangesOfRoomsAndTypes) {
  const QString room = QStringLiteral("!a:hs");
  int applied = 0;
  QList<int> afterCounts;
  QStringList stored;
  int senderAsked = 0;
  MirrorSyncLoop::Work work;
  work.apply = [&](const bridge::SyncResult& result, const MirrorSyncLoop::RoomStateStored& onStored) {
    ++applied;
    EXPECT_EQ(result.nextBatch, QStringLiteral("s1"));
    // The callback may be empty, and calling an empty std::function throws, so it is tested first.
    // Passing the room on here is what should reach onRoomStateStored below.
    if (onStored) onStored(room);
  };
  work.onRoomStateStored = [&](const QString& roomId) { stored.append(roomId); };
  // A lambda's captures live in the closure, not in the coroutine frame, so the closure has to
  // outlive the task it returns.
  work.afterCycle = [&](int count) -> QCoro::Task<void> {
    afterCounts.append(count);
    co_return;
  };
  work.outboxSender = [&] {
    ++senderAsked;
    return std::shared_ptr<StateOutboxSender>();
  };
  // Gives the room's receipts a fetch time that the cycle can then clear. It happens before the
  // spies exist, so its own signals are not counted.
  rooms.setReceipts(room, {});
  start(work);

  QSignalSpy changes(&rooms, &RoomMirror::roomChanged);
  QSignalSpy roomsChanged(&rooms, &RoomMirror::changed);
  bridge::SyncResult result = answerWith("s1");
  result.changedStateTypes = {
      bridge::StateTypeChange{room, {QStringLiteral("com.diz.kanban.board"), QStringLiteral("m.room.name")}},
      bridge::StateTypeChange{QStringLiteral("!b:hs"), {}}};
  // Both rooms have new timeline events, but only the first has fetched receipts to invalidate.
  // The mirror therefore reports one change, not two.
  result.timelineRooms = {room, QStringLiteral("!c:hs")};
  result.answeredKeyRequests = 2;
  result.takenOverSessions = 1;
  result.arrivedKeys = 3;
  result.keyLogLines = {QStringLiteral("Megolm-Sitzung von @b:hs")};
  answerCycle(result);

  EXPECT_EQ(applied, 1);
  EXPECT_EQ(stored, QStringList{room});
  // The 4 equals one session taken over plus three arrived keys; adding the two answered key
  // requests would give 6.
  EXPECT_EQ(afterCounts, QList<int>{4});
  EXPECT_EQ(senderAsked, 1);
  ASSERT_EQ(changes.size(), 1) << "no notice for a room without changed types";
  const auto change = changes.at(0).at(0).value<RoomChange>();
  EXPECT_EQ(change.roomId, room);
  EXPECT_EQ(change.types, (QSet<QString>{QStringLiteral("com.diz.kanban.board"), QStringLiteral("m.room.name")}));
  EXPECT_EQ(roomsChanged.size(), 1) << "only the room whose receipts had a fetch time";
  EXPECT_FALSE(rooms.receiptsFetchedAt(room).has_value());
  EXPECT_EQ(lastState(), DizSyncState::synced);
  for (const char* line : {"Schlüsselanfrage beantwortet: 2", "Fremde Sitzung übernommen: 1",
                           "Schlüssel: Megolm-Sitzung von @b:hs", "abgleich:anwenden"}) {
    // contains() on a string list compares whole entries, so each line must match exactly, not
    // just occur within a longer note.
    EXPECT_TRUE(notes().contains(QString::fromUtf8(line))) << line;
  }
  EXPECT_EQ(log::DebugLog::instance().counters().value(QStringLiteral("abgleich:anwenden")).nativeCalls, 1);
}

TEST_F(SyncLoop, AFailedAfterCycleWorkIsLoggedAndTheCycleCountsAsGood) {
  MirrorSyncLoop::Work work;
  work.afterCycle = [](int) -> QCoro::Task<void> {
    // The co_return after the throw makes the lambda a coroutine. The exception is thereby stored
    // in the task and reaches the loop when it awaits it, rather than leaving the call itself.
    throw std::runtime_error("Gerätenachrichten nicht abholbar");
    co_return;
  };
  start(work);
  answerCycle(answerWith("s1"));
  EXPECT_TRUE(devLog.contains(QStringLiteral("[Spiegel] Nacharbeit fehlgeschlagen: Gerätenachrichten nicht abholbar")));
  EXPECT_EQ(lastState(), DizSyncState::synced);
  EXPECT_EQ(loop->failureCount(), 0);
  EXPECT_EQ(native.calls.at(1).pollSeconds, 30);
}

TEST_F(SyncLoop, AFailedApplyCountsAsAFailedCycleAfterWhichTheLoopLongPolls) {
  MirrorSyncLoop::Work work;
  work.apply = [](const bridge::SyncResult&, const MirrorSyncLoop::RoomStateStored&) {
    throw std::runtime_error("kaputter Raum");
  };
  start(work);
  // answerCycle would not fit here: the throwing apply turns the answer into a failure, and the
  // next call comes after a 5 s pause, not after the minimum cycle time.
  native.answer(answerWith("s1"));
  ASSERT_TRUE(awaitStates(1));
  EXPECT_EQ(lastState(), DizSyncState::failing);
  EXPECT_EQ(loop->failureCount(), 1);
  EXPECT_TRUE(devLog.contains(QStringLiteral("[Spiegel] Abgleich fehlgeschlagen: kaputter Raum")));
  clock.runFor(seconds(5));
  ASSERT_TRUE(awaitCalls(2));
  EXPECT_EQ(native.calls.at(1).pollSeconds, 30) << "a cycle has answered";
}

// restMs is what remains of 50 ms after the answer: 50 - 30 = 20, and nothing once 60 ms have gone
// by.
struct MinimumCase {
  const char* name;
  int answeredAfterMs;
  int restMs;
};

class MinimumCycle : public SyncLoop, public ::testing::WithParamInterface<MinimumCase> {};

TEST_P(MinimumCycle, ACycleTakesAtLeast50Milliseconds) {
  start();
  clock.advance(milliseconds(GetParam().answeredAfterMs));
  const std::size_t scheduledBefore = clock.scheduled().size();
  native.answer(answerWith("s1"));
  if (GetParam().restMs == 0) {
    ASSERT_TRUE(awaitCalls(2));
    // A cycle that already took long enough must not schedule a rest, not even one of zero length;
    // that would make the difference two.
    EXPECT_EQ(clock.scheduled().size(), scheduledBefore + 1) << "only the next cycle's watchdog";
    return;
  }
  // Until the answer has been processed the last scheduled delay would still be the first call's
  // 600 s watchdog.
  ASSERT_TRUE(awaitStates(1));
  EXPECT_EQ(lastScheduled(), milliseconds(GetParam().restMs));
  clock.runFor(milliseconds(GetParam().restMs - 1));
  EXPECT_EQ(native.calls.size(), 1);
  clock.runFor(milliseconds(1));
  ASSERT_TRUE(awaitCalls(2));
}

INSTANTIATE_TEST_SUITE_P(Rest, MinimumCycle,
                         ::testing::Values(MinimumCase{"AtOnce", 0, 50}, MinimumCase{"After30ms", 30, 20},
                                           MinimumCase{"After60ms", 60, 0}),
                         [](const ::testing::TestParamInfo<MinimumCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(SyncLoopTexts, ErrorsAreShortenedToOneLineOf160Characters) {
  const QString long300 = QString(300, QLatin1Char('x'));
  // The limit applies to the text before the ellipsis, so a shortened line has 161 characters,
  // while one of exactly 160 stays as it is. Each run of white space becomes one space, also at
  // the end, where it is not trimmed.
  EXPECT_EQ(log::oneLineLogText(long300), QString(160, QLatin1Char('x')) + QChar(0x2026));
  EXPECT_EQ(log::oneLineLogText(QStringLiteral("HTTP 502:\n  <html>\t\tdown</html>\r\n")),
            QStringLiteral("HTTP 502: <html> down</html> "));
  EXPECT_EQ(log::oneLineLogText(QString(160, QLatin1Char('y'))), QString(160, QLatin1Char('y')));
}

TEST_F(SyncLoop, TheLoopGoesWithItsOwnerWhileACycleIsInFlight) {
  int applied = 0;
  MirrorSyncLoop::Work work;
  work.apply = [&](const bridge::SyncResult&, const MirrorSyncLoop::RoomStateStored&) { ++applied; };
  start(work);
  // Destroys the loop while run() is suspended in its native call. The abort is visible at once,
  // whereas ObjectGone reaches runMarked through the event loop and needs the wait below.
  loop.reset();
  EXPECT_EQ(native.aborts, 1) << "the core lets go of the store's long poll";
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone; }, 5000));
  EXPECT_EQ(applied, 0);
  EXPECT_FALSE(returned);
}

TEST_F(SyncLoop, TheLoopGoesWithItsOwnerWhilePausingWithoutWaitingForTheTimer) {
  start();
  failCycle(QStringLiteral("Netzwerkfehler: weg"));
  loop.reset();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone; }, 5000)) << "the clock did not move";
  // Runs past the 5 s pause that was pending when the loop went, so a timer left behind would have
  // its chance to start a second call.
  clock.runFor(seconds(10));
  EXPECT_EQ(native.calls.size(), 1);
}

}  // namespace
}  // namespace diz::backend::testing
