// The bulletin board's screen controllers on an installed account whose state the tests fill:
// the card time in three languages and two zones, the create dialog's enabling, who sees which
// control, and the swipe's hiding of a post while its deletion runs and its showing again when the
// deletion is refused.

#include "plugins/club/bulletin/bulletin_screens.h"
#include "backend/base/user_message_error.h"
#include "chatlist_fixture.h"
#include "plugins/club/bulletin/bulletin_board_service.h"
#include "run_task.h"
#include "ui/app_language.h"

#include <QCoroSignal>
#include <QTest>

#include <gtest/gtest.h>

namespace diz::club::bulletin_screens_test {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;

QString s(const char* text) { return QString::fromUtf8(text); }

const QString kSpace = s("!verein:example.org");
const QString kChannel = s("!allgemein:example.org");

TEST(BulletinTexts, TheCardTimeFollowsLanguageAndZone) {
  // The instant is 17:04 UTC. On 5 March Berlin is on winter time, UTC+1, so the card shows 18:04,
  // and New York is at UTC-5, so it shows 12:04. The English form keeps the 24-hour clock as well.
  const QDateTime at(QDate(2026, 3, 5), QTime(17, 4), Qt::UTC);
  struct Case {
    const char* language;
    const char* zone;
    const char* expected;
  };
  const std::vector<Case> cases{
      {"de", "Europe/Berlin", "5. März 2026, 18:04"}, {"de", "America/New_York", "5. März 2026, 12:04"},
      {"en", "Europe/Berlin", "Mar 5, 2026, 18:04"},  {"en", "America/New_York", "Mar 5, 2026, 12:04"},
      {"fr", "Europe/Berlin", "5 mars 2026, 18:04"},  {"fr", "America/New_York", "5 mars 2026, 12:04"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bulletinCardTime(at, s(c.language), QTimeZone(c.zone)), s(c.expected)) << c.language << " " << c.zone;
  }
}

TEST(BulletinTexts, BadgesColoursAndTheCreateButton) {
  EXPECT_EQ(priorityBadge(2), s("Dringend"));
  EXPECT_EQ(priorityBadge(1), s("Wichtig"));
  EXPECT_EQ(priorityBadge(0), QString());
  // A priority beyond the named ones, such as 5, gets no badge text, and further down its colour
  // is the plain primary one, so a large number does not read as urgent.
  EXPECT_EQ(priorityBadge(5), QString());
  EXPECT_EQ(priorityColour(2), s("error"));
  EXPECT_EQ(priorityColour(1), s("orange"));
  EXPECT_EQ(priorityColour(5), s("primary"));
  // Blanks around the name do not count: two spaces are no name, while " News " passes. A name
  // alone is not enough either, as an empty target also refuses.
  EXPECT_FALSE(mayCreateBoard(s("  "), kChannel));
  EXPECT_FALSE(mayCreateBoard(s("News"), QString()));
  EXPECT_TRUE(mayCreateBoard(s(" News "), kChannel));
  // The German text serves as the lookup key, so German returns it unchanged. The language is set
  // for no particular account or object and outlasts this test, which is why the test ends by
  // setting German again.
  ui::setCurrentLanguage(ui::AppLanguage::english);
  EXPECT_EQ(bulletinText(s("Noch keine Ankündigungen.")), s("No announcements yet."));
  EXPECT_EQ(bulletinText(s("Lösen")), s("Unpin"));
  ui::setCurrentLanguage(ui::AppLanguage::german);
  EXPECT_EQ(bulletinText(s("Lösen")), s("Lösen"));
}

// The controllers are given no service by the tests; they find the one this fixture installs
// through setBulletinServiceForTests. A test starts with one channel board and one post in it,
// with the own account at level 50 in both rooms.
class BulletinScreensTest : public chatlist::testing::ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    ui::setCurrentLanguage(ui::AppLanguage::german);
    backend::DizRoom space = roomOf(kSpace);
    space.isSpace = true;
    graph->roomMirror().replaceRooms({space, roomOf(kChannel)});
    for (const QString& room : {kSpace, kChannel}) {
      level(room, 50);
      noState(room, kBulletinPostType);
    }
    noState(kSpace, kBulletinConfigType);
    plugins::SpaceRecordParts parts;
    parts.ownUserId = [] { return std::optional<QString>(kOwn); };
    service = std::make_unique<BulletinBoardService>(graph->roomStateAccess(), graph->roomsFacade(),
                                                     graph->accountDataStore(), parts);
    setBulletinServiceForTests(service.get());
    board = testing::runTask(service->createBoard(kSpace, s("News"), BulletinTargetType::channel, kChannel));
    // The post carries no board_id. It still belongs to the board made above, because a post
    // without that key counts for a channel board.
    putState(kChannel, kBulletinPostType, s("p1"), R"({"title":"Eins","created_by":"@ich:example.org"})");
  }
  void TearDown() override {
    // The installed pointer is cleared before the service dies, so nothing can reach a destroyed
    // object through it. The service goes before the base teardown because it was built on the
    // graph's stores.
    setBulletinServiceForTests(nullptr);
    service.reset();
    ChatListAccountTest::TearDown();
  }
  // Sets the own level in two places that must agree: the room's power level state and the
  // mirrored room. The mirrored room is built anew here, so isSpace has to be set again or the
  // home would stop being a space.
  void level(const QString& room, int own) {
    const std::string content = Json{{"users", {{kOwn.toStdString(), own}}}, {"state_default", 50}}.dump();
    putState(room, s("m.room.power_levels"), QString(), content.c_str());
    backend::DizRoom mirrored = roomOf(room);
    mirrored.isSpace = room == kSpace;
    mirrored.ownPowerLevel = own;
    mirrored.powerLevelKnown = true;
    graph->roomMirror().upsertRooms({mirrored});
  }
  std::unique_ptr<BulletinBoardService> service;
  BulletinBoard board;
};

TEST_F(BulletinScreensTest, WhoSeesWhichControl) {
  struct Case {
    const char* what;
    int home;
    int channel;
    bool manage;
    bool post;
  };
  // Managing follows the level in the space, posting the level in the board's channel. With 50 in
  // the space and 0 in the channel, the account may manage boards but not post in this one.
  for (const Case& c : std::vector<Case>{{"manager and poster", 50, 50, true, true},
                                         {"manager only", 50, 0, true, false},
                                         {"member", 0, 0, false, false}}) {
    level(kSpace, c.home);
    level(kChannel, c.channel);
    BulletinBoardListController list;
    list.setSpaceId(kSpace);
    list.reload();
    EXPECT_EQ(list.mayManage(), c.manage) << c.what;
    // An assertion that ends the test, since first() on an empty list in the next check would be
    // undefined.
    ASSERT_EQ(list.boards()->rowCountValue(), 1) << c.what;
    EXPECT_EQ(list.boards()->rows().first().value(s("subtitle")).toString(), s("Channel: ") + kChannel + s("  ·  1"))
        << c.what << " (a channel the space does not show is named by its id)";
    BulletinBoardController screen;
    screen.setSpaceId(kSpace);
    screen.setBoardId(board.id);
    EXPECT_EQ(screen.mayPost(), c.post) << c.what;
    // A tap marks read; only a poster gets the sheet, by tap or long press.
    screen.press(s("p1"));
    EXPECT_EQ(screen.sheetPost().isEmpty(), !c.post) << c.what;
    screen.closeSheet();
  }
  // A deleted board: no posts, no add button.
  testing::runTask(service->deleteBoard(kSpace, board.id));
  BulletinBoardController gone;
  gone.setSpaceId(kSpace);
  gone.setBoardId(board.id);
  EXPECT_FALSE(gone.found());
  EXPECT_FALSE(gone.mayPost());
  EXPECT_EQ(gone.posts()->rowCountValue(), 0);
}

TEST_F(BulletinScreensTest, TheSwipeHidesThePostAndShowsItAgainWhenTheDeletionIsRefused) {
  BulletinBoardController screen;
  screen.setSpaceId(kSpace);
  screen.setBoardId(board.id);
  ASSERT_EQ(screen.posts()->rowCountValue(), 1);
  // The gate holds the deletion open: the replaced write waits for this object's name to change,
  // which gives the test time to look at the list while the write is still running.
  auto gate = std::make_unique<QObject>();
  QObject* held = gate.get();
  service->setWritePost([held](QString, QString, Json, QString) -> QCoro::Task<void> {
    co_await qCoro(held, &QObject::objectNameChanged);
    throw backend::UserMessageError(s("Dieser geschützte Bereich ist gerade zu — bitte erst entsperren"));
  });
  screen.swipeDelete(s("p1"));
  EXPECT_EQ(screen.posts()->rowCountValue(), 0) << "hidden while the deletion runs";
  // The refusal arrives.
  gate->setObjectName(s("weiter"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen.posts()->rowCountValue() == 1; }, 5000))
      << "shown again after the refusal";
  // A deletion that goes through: hidden, then gone.
  service->setWritePost({});
  screen.swipeDelete(s("p1"));
  // A deleted post stays in the room state as an empty object, so the wait looks for {} and not
  // for a missing entry.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return graph->roomStateAccess().readState(kChannel, kBulletinPostType, s("p1"), kSpace) == Json::object();
      },
      5000));
  // Reading the list again shows that the post is gone from the state, not just hidden by the
  // swipe.
  screen.reload();
  EXPECT_EQ(screen.posts()->rowCountValue(), 0);
}

TEST_F(BulletinScreensTest, ARefusedNewPostKeepsTheDialogOpen) {
  BulletinBoardController screen;
  screen.setSpaceId(kSpace);
  screen.setBoardId(board.id);
  int saved = 0;
  int failed = 0;
  QObject::connect(&screen, &BulletinBoardController::saved, [&] { ++saved; });
  QObject::connect(&screen, &BulletinBoardController::saveFailed, [&] { ++failed; });
  // Both texts empty: nothing is created, the dialog closes.
  screen.save(s("  "), s(" "), true, 0);
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(screen.posts()->rowCountValue(), 1);
  // The co_return after the throw is never reached, but it makes the lambda a coroutine. Without
  // it the exception would leave the call itself instead of travelling in the returned task.
  service->setWritePost([](QString, QString, Json, QString) -> QCoro::Task<void> {
    throw backend::UserMessageError(s("Dieser geschützte Bereich ist gerade zu — bitte erst entsperren"));
    co_return;
  });
  screen.save(s("Neu"), QString(), true, 2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return failed == 1; }, 5000));
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(screen.posts()->rowCountValue(), 1);
  service->setWritePost({});
  // A body without a title is enough for a post here only in the sense that a title was given too;
  // the list grows from one post to two once saved arrives a second time.
  screen.save(s("Neu"), s("Nur Text"), false, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return saved == 2; }, 5000));
  EXPECT_EQ(screen.posts()->rowCountValue(), 2);
}

}  // namespace
}  // namespace diz::club::bulletin_screens_test
