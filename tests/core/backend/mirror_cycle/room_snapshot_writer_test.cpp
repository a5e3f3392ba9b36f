// The room snapshots: a burst of state changes within 2 s costs one write per room, only rooms
// the cache holds fully loaded are written, and a failed write is logged and scheduled again by
// the room's next change.

#include "backend/mirror/room_snapshot_writer.h"
#include "backend/state/room_state_snapshot.h"
#include "backend/state/state_cache.h"
#include "base/text.h"
#include "cycle_fixture.h"
#include "dev_log_capture.h"
#include "manual_time.h"
#include "native_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;
namespace bridge = diz::bridge;

namespace {

using std::chrono::milliseconds;

// Lets a RoomSnapshotWriter take rooms from a StateCache and store them through native operation
// 110. scheduleSnapshot() marks a room as pending and starts a wait on the manual clock; when the
// wait fires, the writer reads the room's state from the cache and starts an asynchronous write.
// settle() covers both halves, after which the recorded call arguments show which rooms were
// stored and with what text. The cache and the writer share one clock, so its pending waits need
// not all belong to the writer.
class RoomSnapshotWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    theDouble().reset();
    handle = openMirror();
    // The member event is there so that a test can see it missing from the stored text.
    cache.replaceRoomState(room, {event("com.diz.todo", "a"), event("m.room.member", "@anna:example.org")}, true);
  }

  // Sender and time are fixed, so building the same event again gives the same snapshot text to
  // compare with.
  static FetchedStateEvent event(const char* type, const char* stateKey) {
    return FetchedStateEvent{s(type), s(stateKey), s("@anna:example.org"), Json{{"k", stateKey}},
                             QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC)};
  }
  // Fires the clock until no write is pending and every started write has ended.
  void settle() {
    // Firing the clock merely starts the writes. They end through the event loop, so the count of
    // running writes has to fall to 0 before a test looks at the calls.
    clock.fireAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return writer.runningWrites() == 0; }, 5000));
  }
  QStringList writtenRooms() const {
    QStringList rooms;
    // Of the text arguments after the handle, the first is the room id and the second the stored
    // state.
    for (int i : callsOf(110)) rooms.append(textArgsAfterHandle(i).value(0));
    return rooms;
  }

  const QString room = s("!r:example.org");
  ManualClock clock;
  StateCache cache{clock.asClock()};
  std::optional<bridge::DizSpiegel> handle;
  RoomSnapshotWriter writer{cache, [this] { return handle; }, clock.asClock()};
};

TEST_F(RoomSnapshotWriterTest, ThreeChangesWithinTheQuietTimeGiveOneWrite) {
  theDouble().script(110, okFrame());
  for (int i = 0; i < 3; ++i) {
    writer.scheduleSnapshot(room);
    // Three steps of 500 ms make 1500 ms, so even the first wait of 2000 ms is not yet due and no
    // write can have started.
    clock.advance(milliseconds(500));
  }
  EXPECT_EQ(writer.pendingRooms(), QStringList{room});
  // Every schedule starts a 2 s wait; only the newest one writes.
  ASSERT_GE(clock.pendingCount(), 3);
  // The newest wait still has its full length when listed, and it is the last one in the clock's
  // list.
  EXPECT_EQ(clock.delayOf(clock.pendingCount() - 1), milliseconds(2000));
  settle();
  ASSERT_EQ(writtenRooms(), QStringList{room});
  // The stored form leaves the members out.
  const QStringList args = textArgsAfterHandle(callsOf(110).first());
  EXPECT_EQ(args.value(1), RoomStateSnapshot::write({event("com.diz.todo", "a")}));
  EXPECT_TRUE(writer.pendingRooms().isEmpty());
}

TEST_F(RoomSnapshotWriterTest, OnlyFullyLoadedRoomsAreWrittenInTheOrderTheyChanged) {
  const QString second = s("!z:example.org");
  const QString partial = s("!p:example.org");
  // replaceRoomState makes a room fully loaded even with false as its last argument: this room is
  // written. putType loads a single type, which is not enough, so the partial room is skipped.
  cache.replaceRoomState(second, {event("com.diz.poll", "x")}, false);
  cache.putType(partial, s("com.diz.todo"), {event("com.diz.todo", "a")});
  theDouble().script(110, okFrame());
  theDouble().script(110, okFrame());
  writer.scheduleSnapshot(second);
  writer.scheduleSnapshot(partial);
  writer.scheduleSnapshot(room);
  // Scheduling a pending room again neither adds a second write nor moves it to the back: it keeps
  // its place before the other room.
  writer.scheduleSnapshot(second);
  settle();
  EXPECT_EQ(writtenRooms(), (QStringList{second, room}));
}

TEST_F(RoomSnapshotWriterTest, AFailedWriteIsLoggedAndTheNextChangeWritesAgain) {
  DevLogCapture devLog;
  theDouble().script(110, errorFrame(s("Speicherfehler: voll")));
  writer.scheduleSnapshot(room);
  settle();
  // settle() has fired every pending wait, so one call here means that the failed write did not
  // repeat itself.
  ASSERT_EQ(callsOf(110).size(), 1);
  const QStringList lines = devLog.lines().filter(s("[Spiegel] Ablage von !r:example.org nicht nachgezogen: "));
  ASSERT_EQ(lines.size(), 1) << devLog.lines().join(s("\n")).toStdString();
  EXPECT_TRUE(lines.first().contains(s("Speicherfehler: voll"))) << lines.first().toStdString();

  theDouble().script(110, okFrame());
  writer.scheduleSnapshot(room);
  settle();
  // One failed write and one after the new change.
  EXPECT_EQ(callsOf(110).size(), 2);
}

TEST_F(RoomSnapshotWriterTest, WithoutAnOpenStoreNothingIsWritten) {
  // The writer asks for the handle through its lambda, so the reset takes effect although the
  // writer already exists.
  handle.reset();
  writer.scheduleSnapshot(room);
  settle();
  EXPECT_TRUE(callsOf(110).isEmpty());
}

}  // namespace
