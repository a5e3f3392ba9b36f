// The watchdog re-sends the marker of a room whose counters stay up although the own marker
// sits on its latest event, once per room and latest event.

#include "native_test_env.h"

#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/state_cache.h"
#include "chat/unread_counter_watchdog.h"
#include "manual_time.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::bridge::DizSpiegel;
using diz::chat::UnreadCounterWatchdog;

namespace {

// A latest id of nullopt stands for a room without an event. The name repeats the id.
DizRoom roomOf(const char* id, qint64 notifications, std::optional<QString> latest,
               DizMembership membership = DizMembership::join) {
  DizRoom room;
  room.roomId = s(id);
  room.name = s(id);
  room.membership = membership;
  room.notificationCount = notifications;
  room.latestEventId = std::move(latest);
  return room;
}

class WatchdogTest : public NativeTest {
 protected:
  // The facade and the watchdog are built before the mirror is opened here. The lambdas read
  // handle and publicReceipts when they are called, so values set later, also by a test, take
  // effect.
  void SetUp() override {
    NativeTest::SetUp();
    handle = openMirror();
    rooms.setReadReceiptsPreference([this] { return publicReceipts; });
  }
  // The rooms whose marker was sent, in order.
  static QStringList markedRooms() {
    QStringList out;
    // The two texts after the handle are the room id and the event id, joined to a line such as
    // "!haengt $neu".
    for (const QByteArray& args : callsOf(53)) out.append(textsAfterHandle(args, 2).join(s(" ")));
    return out;
  }
  bool waitIdle() {
    return QTest::qWaitFor([this] { return !watchdog.isRunning(); }, 10000);
  }

  ManualClock clock;
  std::optional<DizSpiegel> handle;
  bool publicReceipts = true;
  RoomMirror mirror{clock.asClock()};
  StateCache cache{clock.asClock()};
  RoomsFacade rooms{[] { return std::optional<QString>(s("@ich:hs")); }, [this] { return handle; }, mirror, cache,
                    clock.asClock()};
  UnreadCounterWatchdog watchdog{rooms};
};

TEST_F(WatchdogTest, OnlyRoomsWithCountersUpAndTheMarkerOnTheirLatestGetItAgain) {
  // Each room after the first fails one condition: a counter at 0, a marker on an older event, no
  // latest event, an invitation instead of a membership, and an empty marker.
  mirror.replaceRooms({
      roomOf("!haengt", 3, s("$neu")),
      roomOf("!gelesen", 0, s("$neu")),
      roomOf("!dahinter", 2, s("$neu")),
      roomOf("!ohneEreignis", 2, std::nullopt),
      roomOf("!eingeladen", 2, s("$neu"), DizMembership::invite),
      roomOf("!ohneMarke", 2, s("$neu")),
  });
  mirror.loadReadMarkers({{s("!haengt"), s("$neu")},
                          {s("!gelesen"), s("$neu")},
                          {s("!dahinter"), s("$alt")},
                          {s("!ohneEreignis"), s("$neu")},
                          {s("!eingeladen"), s("$neu")},
                          {s("!ohneMarke"), QString()}});
  // One reply would do. The spare ones let a marker sent by mistake get a normal answer and appear
  // in the list compared below.
  for (int i = 0; i < 4; ++i) theDouble().script(53, okUnit());
  watchdog.start();
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(markedRooms(), QStringList{s("!haengt $neu")});
  EXPECT_EQ(m_devLog.linesWithTag(s("Ungelesen")),
            QStringList{s("[Ungelesen] Zähler in !haengt trotz Lesebeleg — Lesemarke erneut gesendet.")});
}

TEST_F(WatchdogTest, TheSameLatestEventIsReSentOnceAndANewOneAgain) {
  for (int i = 0; i < 4; ++i) theDouble().script(53, okUnit());
  mirror.replaceRooms({roomOf("!haengt", 3, s("$neu"))});
  mirror.loadReadMarkers({{s("!haengt"), s("$neu")}});
  watchdog.start();
  ASSERT_TRUE(waitIdle());
  // The server's counter stays up in the next cycles.
  mirror.upsertRooms({roomOf("!haengt", 3, s("$neu"))});
  ASSERT_TRUE(waitIdle());
  // The counter rises from 3 to 4 but the latest event is the same, and the event is what decides
  // whether the marker goes out again.
  mirror.upsertRooms({roomOf("!haengt", 4, s("$neu"))});
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(markedRooms().size(), 1);
  // A newer event the marker already reached: sent once more.
  mirror.setOwnReadMarker(s("!haengt"), s("$neuer"));
  mirror.upsertRooms({roomOf("!haengt", 1, s("$neuer"))});
  ASSERT_TRUE(QTest::qWaitFor([] { return callsOf(53).size() == 2; }, 10000));
  EXPECT_EQ(markedRooms().last(), s("!haengt $neuer"));
}

TEST_F(WatchdogTest, AFailureIsLoggedAndTheNextRoomStillGetsItsMarker) {
  publicReceipts = false;
  mirror.replaceRooms({roomOf("!eins", 1, s("$a")), roomOf("!zwei", 1, s("$b"))});
  mirror.loadReadMarkers({{s("!eins"), s("$a")}, {s("!zwei"), s("$b")}});
  // The replies are used in the order they are scripted: !eins gets the error and !zwei the
  // success. The error ends the work on its own room, not the round.
  theDouble().script(53, nativeError(s("the server returned an error: HTTP 500 M_UNKNOWN: kaputt")));
  theDouble().script(53, okUnit());
  watchdog.start();
  ASSERT_TRUE(waitIdle());
  ASSERT_EQ(callCountOf(53), 2);
  const QStringList lines = m_devLog.linesWithTag(s("Ungelesen"));
  ASSERT_EQ(lines.size(), 2) << lines.join(s("\n")).toStdString();
  EXPECT_TRUE(lines.at(0).startsWith(s("[Ungelesen] !eins: "))) << lines.at(0).toStdString();
  EXPECT_EQ(lines.at(1), s("[Ungelesen] Zähler in !zwei trotz Lesebeleg — Lesemarke erneut gesendet."));
  EXPECT_TRUE(debugLines().contains(s("Lesemarke gesetzt !zwei → $b (PRIVAT — für den Absender unsichtbar)")));
}

TEST_F(WatchdogTest, AfterAResetNoticesAreNotFollowed) {
  // The first start finds no rooms and sends nothing, so this reply is still there for the last
  // start.
  theDouble().script(53, okUnit());
  watchdog.start();
  ASSERT_TRUE(waitIdle());
  watchdog.reset();
  EXPECT_FALSE(watchdog.isStarted());
  mirror.replaceRooms({roomOf("!haengt", 3, s("$neu"))});
  // Room and marker now meet the conditions for sending, so a watchdog still following the mirror
  // would act on them.
  mirror.loadReadMarkers({{s("!haengt"), s("$neu")}});
  EXPECT_FALSE(watchdog.isRunning());
  EXPECT_EQ(callCountOf(53), 0);
  // Started again, it checks at once.
  watchdog.start();
  ASSERT_TRUE(QTest::qWaitFor([] { return callCountOf(53) == 1; }, 10000));
}

}  // namespace
