// The chat list's model over the mirror: a change of the mirror seen only the rows of the
// rooms that changed (moved, inserted, removed, changed in place), never a reset; the tab
// counts follow.

#include "chats/chat_list_model.h"
#include "chatlist_fixture.h"
#include "model_signals.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace diz::chatlist;
using namespace diz::chatlist::testing;
using diz::Json;

namespace {

// Drives a ChatListModel through changes to the room mirror and checks both the resulting rows and
// the exact row signals. SetUp fills the mirror with five rooms before the model exists and
// attaches the signal log last, so the log holds what happens after the initial fill. Tests then
// upsert, remove or clear rooms, compare order() with the expected ids, and read the log with
// take(), which hands over the signals since the previous take. The stored rooms list stays at its
// initial values, so tests derive changed copies from it.
class ChatListModelTest : public ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    for (int i = 0; i < 5; ++i) rooms.append(roomOf(QStringLiteral("!r%1:example.org").arg(i), 1000LL * (i + 1)));
    graph->roomMirror().replaceRooms(rooms);
    ChatListModel::Options options;
    options.clock = clock.asClock();
    model = std::make_unique<ChatListModel>(graph->roomMirror(), graph->roomStateAccess(), options);
    // In Fatal mode the tester aborts the run as soon as the model breaks the item model contract,
    // for example with a row count that does not fit the announced inserts.
    tester =
        std::make_unique<QAbstractItemModelTester>(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    log = std::make_unique<diz::testing::ModelSignals>(*model);
  }
  // The log and the tester were built on the model and go before it; the model reads the graph's
  // mirror and goes before the base fixture is torn down.
  void TearDown() override {
    log.reset();
    tester.reset();
    model.reset();
    ChatListAccountTest::TearDown();
  }
  QStringList order() const {
    QStringList ids;
    // Two characters after the leading sign identify a room here: "!r3:example.org" gives "r3".
    // Ids added to these tests must differ within those two characters.
    for (int row = 0; row < model->rowCount(); ++row) ids.append(model->roomAt(row).roomId.mid(1, 2));
    return ids;
  }
  // Works on its own copy of the room and raises both counters by one, as an arriving message
  // would. The event id comes from the time, so 9000 gives "$9000", and two messages with the same
  // time would share an id.
  DizRoom withMessage(DizRoom room, qint64 atMs, const char* body) {
    diz::backend::DizMessage message;
    message.eventId = QStringLiteral("$%1").arg(atMs);
    message.eventType = s("m.room.message");
    message.kind = diz::backend::DizMessageKind::text;
    message.senderId = s("@bert:example.org");
    message.body = s(body);
    message.time = QDateTime::fromMSecsSinceEpoch(atMs, Qt::UTC);
    room.lastMessage = message;
    room.lastActivity = QDateTime::fromMSecsSinceEpoch(atMs, Qt::UTC);
    room.notificationCount += 1;
    room.unreadCount += 1;
    return room;
  }

  QList<DizRoom> rooms;
  std::unique_ptr<ChatListModel> model;
  std::unique_ptr<QAbstractItemModelTester> tester;
  std::unique_ptr<diz::testing::ModelSignals> log;
};

TEST_F(ChatListModelTest, ANewMessageMovesOnlyItsRoomToTheTop) {
  EXPECT_EQ(order(), (QStringList{s("r4"), s("r3"), s("r2"), s("r1"), s("r0")}));
  graph->roomMirror().upsertRooms({withMessage(rooms[1], 9000, "Hallo")});
  EXPECT_EQ(order(), (QStringList{s("r1"), s("r4"), s("r3"), s("r2"), s("r0")}));
  // r1 stood at row 3 behind r4, r3 and r2; time 9000 beats their 5000, 4000 and 3000. The change
  // follows the move and therefore names the new row 0.
  EXPECT_EQ(log->take(), (QStringList{s("move 3-3 to 0"), s("change 0-0")}));
  EXPECT_EQ(model->data(model->index(0), ChatListModel::PreviewRole).toString(), s("bert: Hallo"));
  EXPECT_EQ(model->data(model->index(0), ChatListModel::NotificationCountRole).toLongLong(), 1);

  // A room whose time goes back moves down past the rooms now newer.
  DizRoom older = rooms[4];
  older.lastActivity = QDateTime::fromMSecsSinceEpoch(1500, Qt::UTC);
  graph->roomMirror().upsertRooms({older});
  EXPECT_EQ(order(), (QStringList{s("r1"), s("r3"), s("r2"), s("r4"), s("r0")}));
  // A move's target is counted before the row is taken out, as Qt does for downward moves. r4 goes
  // from row 1 to before row 4, where r0 stands, and so ends at row 3, the row the change names.
  EXPECT_EQ(log->take(), (QStringList{s("move 1-1 to 4"), s("change 3-3")}));
}

TEST_F(ChatListModelTest, SeveralRoomsOfOneCycleAreSignalledOnceEach) {
  graph->roomMirror().upsertRooms(
      {withMessage(rooms[0], 7000, "a"), withMessage(rooms[2], 8000, "b"), withMessage(rooms[3], 8500, "c")});
  EXPECT_EQ(order(), (QStringList{s("r3"), s("r2"), s("r0"), s("r4"), s("r1")}));
  const QStringList seen = log->take();
  EXPECT_FALSE(seen.contains(s("reset")));
  EXPECT_EQ(seen.filter(s("change")).size(), 3) << seen.join(s(", ")).toStdString();
  // The number of moves is only bounded, because the same final order can be reached by different
  // moves. The three changes are exact: one for each room in the upsert.
  EXPECT_LE(seen.filter(s("move")).size(), 3) << seen.join(s(", ")).toStdString();
  // An unchanged summary seen nothing.
  graph->roomMirror().upsertRooms({graph->roomMirror().room(rooms[1].roomId).value()});
  EXPECT_TRUE(log->take().isEmpty());
}

TEST_F(ChatListModelTest, RoomsComeAndGoAsSingleRows) {
  DizRoom fresh = roomOf(s("!r9:example.org"), 2500);
  DizRoom left = rooms[2];
  left.membership = DizMembership::leave;
  graph->roomMirror().upsertRooms({fresh, left});
  EXPECT_EQ(order(), (QStringList{s("r4"), s("r3"), s("r9"), s("r1"), s("r0")}));
  // The removal comes first, so the rows are r4, r3, r1, r0 when r9 arrives. Its time 2500 lies
  // between r3's 4000 and r1's 2000, which gives row 2 again.
  EXPECT_EQ(log->take(), (QStringList{s("remove 2-2"), s("insert 2-2")}));
  graph->roomMirror().removeRooms({rooms[0].roomId});
  EXPECT_EQ(log->take(), (QStringList{s("remove 4-4")}));
  // A name change is a change in place.
  DizRoom renamed = rooms[3];
  renamed.name = s("Neu");
  graph->roomMirror().upsertRooms({renamed});
  EXPECT_EQ(log->take(), (QStringList{s("change 1-1")}));
  EXPECT_EQ(model->data(model->index(1), ChatListModel::DisplayNameRole).toString(), s("Neu"));
}

TEST_F(ChatListModelTest, AStateChangeHidesTheRoomItConcerns) {
  QSignalSpy counts(model.get(), &ChatListModel::countsChanged);
  putState(rooms[3].roomId, s("com.diz.ticket"), QString(), R"({"status":"closed"})");
  // The state change is expected in the list only after the clock's pending callbacks have fired;
  // the model was given this clock in SetUp.
  clock.fireAll();
  EXPECT_EQ(order(), (QStringList{s("r4"), s("r2"), s("r1"), s("r0")}));
  EXPECT_EQ(log->take(), (QStringList{s("remove 1-1")}));
  // A space that lists a room as child takes it out of the list.
  DizRoom space = roomOf(s("!sp:example.org"), 100);
  space.isSpace = true;
  // The child entry is stored before the space itself reaches the mirror, so the upsert below
  // finds it. r0 is the last of the four rows left, hence row 3.
  putState(space.roomId, s("m.space.child"), rooms[0].roomId, R"({"via":["example.org"]})");
  graph->roomMirror().upsertRooms({space});
  EXPECT_EQ(order(), (QStringList{s("r4"), s("r2"), s("r1")}));
  EXPECT_EQ(log->take(), (QStringList{s("remove 3-3")}));
}

TEST_F(ChatListModelTest, TheTabCountsApplyMutes) {
  QSignalSpy counts(model.get(), &ChatListModel::countsChanged);
  DizRoom muted = rooms[0];
  muted.notificationCount = 5;
  muted.highlightCount = 2;
  muted.notifyState = DizNotifyState::mentionsOnly;
  DizRoom loud = rooms[1];
  loud.notificationCount = 3;
  loud.highlightCount = 1;
  DizRoom silent = rooms[2];
  silent.notificationCount = 4;
  silent.notifyState = DizNotifyState::none;
  graph->roomMirror().upsertRooms({muted, loud, silent});
  // Three rooms change in one upsert, yet the counts are announced once.
  EXPECT_EQ(counts.count(), 1);
  // The chats count takes in muted rooms too: 5 + 3 + 4 = 12. Mentions come from the loud room
  // alone, so the 2 of the mentionsOnly room are left out. The badge drops just the room set to
  // none: 5 + 3 = 8.
  EXPECT_EQ(model->chatsUnreadCount(), 5 + 3 + 4);
  EXPECT_EQ(model->chatsMentionCount(), 1);
  EXPECT_EQ(model->badgeCount(), 5 + 3);
  const int row = model->rowOf(muted.roomId);
  EXPECT_TRUE(model->data(model->index(row), ChatListModel::IsMutedRole).toBool());
  EXPECT_FALSE(model->data(model->index(row), ChatListModel::ShowsUnreadBadgeRole).toBool());
  EXPECT_FALSE(model->data(model->index(row), ChatListModel::ShowsMentionMarkerRole).toBool());
  const int loudRow = model->rowOf(loud.roomId);
  EXPECT_TRUE(model->data(model->index(loudRow), ChatListModel::ShowsUnreadBadgeRole).toBool());
  EXPECT_TRUE(model->data(model->index(loudRow), ChatListModel::ShowsMentionMarkerRole).toBool());
  EXPECT_EQ(model->data(model->index(loudRow), ChatListModel::UnreadBadgeTextRole).toString(), s("3"));
}

// Clearing the mirror and then giving it an empty list must produce five row removals in total,
// neither a reset nor a second round of removals.
TEST_F(ChatListModelTest, SignOutEmptiesTheListRowByRow) {
  graph->roomMirror().clear();
  graph->roomMirror().replaceRooms({});
  EXPECT_EQ(model->rowCount(), 0);
  const QStringList seen = log->take();
  EXPECT_FALSE(seen.contains(s("reset")));
  EXPECT_EQ(seen.filter(s("remove")).size(), 5);
  EXPECT_EQ(model->chatsUnreadCount(), 0);
}

TEST_F(ChatListModelTest, WithoutABackendTheRowsGoAndNothingIsRead) {
  diz::backend::DizBackend::uninstall();
  // Rows already built stay readable after the backend is gone. The next mirror change is what
  // empties the list, and the room it carries is not added.
  EXPECT_EQ(model->data(model->index(0), ChatListModel::DisplayNameRole).toString(), s("r4"));
  graph->roomMirror().upsertRooms({withMessage(rooms[1], 9000, "Hallo")});
  EXPECT_EQ(model->rowCount(), 0);
  EXPECT_EQ(log->take().filter(s("remove")).size(), 5);
}

}  // namespace
