// The home screens offscreen over an account whose chat list model reads a real room mirror:
// the main screen in both layouts, the chats tab loading, empty and with rooms, a row's flags,
// the keyboard in the list, and the requests inbox; any QML warning fails.

#include "chats/account_chat_list.h"
#include "chats/home/contact_request_inbox_controller.h"
#include "chats/home/home_controller.h"
#include "home_account.h"
#include "qml_fixture.h"
#include "shared/theme.h"
#include "window_input.h"

#include <QFont>
#include <QPointer>
#include <QQmlEngineExtensionPlugin>
#include <QTemporaryDir>

#include <algorithm>
#include "app_plugin_import.h"

using namespace diz::home;
using namespace diz::home::testing;
using diz::shared::Theme;

namespace {

// The ids appear again, percent-encoded, in the routes the tests expect, so a changed id needs its
// route literal changed with it.
const QString kLoud = QStringLiteral("!laut:example.org");
const QString kMuted = QStringLiteral("!leise:example.org");
const QString kQuiet = QStringLiteral("!ruhig:example.org");

// Joins the QML engine fixture with a running account. A test fills the room mirror, loads a small
// QML window through host(), drives it with clicks and keys, and then reads items by object name
// or checks the inherited list of pushed routes.
class HomeScreens : public diz::testing::QmlFixture, public HomeAccount {
 protected:
  void SetUp() override {
    // The base fixture is set up before the account starts, and TearDown undoes both in reverse.
    // The directory is checked here because host() writes its QML files into it.
    QmlFixture::SetUp();
    startAccount();
    ASSERT_TRUE(m_dir.isValid());
  }
  void TearDown() override {
    // The engine goes first: its QML objects have bindings on the account's models, which must not
    // outlive the account that endAccount() takes down.
    m_engine.reset();
    endAccount();
    QmlFixture::TearDown();
  }

  // Three rooms, newest first: one unread and loud, one muted with unread and mentions, one read.
  void fillRooms() {
    diz::chatlist::startAccountChatList(*graph);
    // The number given to roomAt orders the rows: 30, 20 and 10 put the loud room at index 0, the
    // muted one at 1 and the read one at 2. The keyboard test counts on these positions.
    DizRoom loud = roomAt(kLoud, 30, QStringLiteral("Laute Runde"));
    loud.notificationCount = 3;
    DizRoom muted = roomAt(kMuted, 20, QStringLiteral("Leise Runde"));
    // This level is what makes the row a muted one. Its 5 unread and 2 mentions are set so that
    // tests can show that the row hides them while the tab still counts the 5.
    muted.notifyState = DizNotifyState::mentionsOnly;
    muted.notificationCount = 5;
    muted.highlightCount = 2;
    DizRoom quiet = roomAt(kQuiet, 10, QStringLiteral("Ruhige Runde"));
    // The call replaces the mirror's whole content, so a room not named here is gone afterwards.
    graph->roomMirror().replaceRooms({loud, muted, quiet});
  }

  // Wraps the body in a visible Window, writes it to a file and loads that. The body stands
  // directly inside the Window, so it may declare properties and refer to the window as "host";
  // objects fills such properties by name. Callers check the result for null before using it.
  QQuickWindow* host(const QByteArray& body, int width, const QVariantMap& objects = {}) {
    const int height = 800;
    // Each call gets a file name of its own, Host1.qml, then Host2.qml, so a component the engine
    // has cached under one URL is not taken for another body.
    const QString path = m_dir.filePath(QStringLiteral("Host%1.qml").arg(++m_hosts));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "import QtQuick\nimport QtQuick.Window\nimport Vynora.App\nimport Vynora.Home\n"
        "Window { id: host; width: " +
        QByteArray::number(width) + "; height: " + QByteArray::number(height) + "; visible: true\n" + body + "\n}\n");
    // Closing flushes the text to disk; the engine reads the file by its path on the next line.
    file.close();
    return loadWindow(path, objects);
  }
  QQuickWindow* mainScreen(int width) { return host("MainScreen { anchors.fill: parent }", width); }
  // Visibility in Qt Quick includes the ancestors, so an item in a hidden tab counts as not shown.
  // A missing item does too, which means that a false result alone doesn't prove the item exists.
  static bool shown(QQuickItem* item) { return item && item->isVisible(); }
  // The main screen at one width: its chrome, its rows and the chats tab's count.
  void checkLayout(int width, bool wide) {
    // Expects fillRooms() to have run, since it counts three tiles. The flag wide tells which
    // chrome must show: app bar and bottom bar when false, rail and chat pane when true.
    QQuickWindow* window = mainScreen(width);
    ASSERT_NE(window, nullptr);
    QQuickItem* root = window->contentItem();
    EXPECT_EQ(shown(findItem(root, QStringLiteral("homeAppBar"))), !wide) << width;
    EXPECT_EQ(shown(findItem(root, QStringLiteral("homeBottomBar"))), !wide);
    EXPECT_EQ(shown(findItem(root, QStringLiteral("homeRail"))), wide);
    EXPECT_EQ(shown(findItem(root, QStringLiteral("chatPane"))), wide);
    EXPECT_EQ(findItems(root, QStringLiteral("chatListTile")).size(), 3);
    // Only the chats tab shows; the others are built and hidden.
    EXPECT_TRUE(shown(findItem(root, QStringLiteral("chatsTab"))));
    // Checked for null separately, because shown() would also be false if the tab had not been
    // built at all.
    ASSERT_NE(findItem(root, QStringLiteral("feedTab")), nullptr);
    EXPECT_FALSE(shown(findItem(root, QStringLiteral("feedTab"))));
    QStringList counts;
    // Collects the text of the visible badges only. Comparing the whole list with one entry
    // therefore also proves that no other tab shows a count; the 8 is 3 from the loud room, 5 from
    // the muted one and 0 from the read one.
    for (QQuickItem* badge : findItems(root, QStringLiteral("tabCountText"))) {
      if (shown(badge)) counts << textOf(badge);
    }
    // The muted room's 5 count on the chats tab too.
    EXPECT_EQ(counts, QStringList{QStringLiteral("8")});
    // The app bar's help of the shown tab, or the rail's page of all topics.
    QQuickItem* help = findItem(root, wide ? QStringLiteral("railHelp") : QStringLiteral("appBarHelp"));
    // A fatal check, because the pointer is dereferenced just below.
    ASSERT_TRUE(shown(help));
    if (wide) {
      EXPECT_TRUE(help->property("allTopics").toBool());
    } else {
      EXPECT_EQ(help->property("topic").toString(), QStringLiteral("chats"));
    }
    // The banner shows while the connection is lost and goes once synced.
    EXPECT_FALSE(shown(findItem(root, QStringLiteral("connectionBanner"))));
    // The status is set before the notification, so that whatever the notification wakes reads the
    // new value.
    status = SyncStatus::error;
    notifySession();
    // qWaitFor keeps the event loop running and returns as soon as the condition holds; the 5000
    // ms are only the limit before it counts as failed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(findItem(root, QStringLiteral("connectionBanner"))); }, 5000));
    EXPECT_EQ(textOf(findItem(root, QStringLiteral("connectionText"))), QStringLiteral("Verbindung verloren"));
    status = SyncStatus::synced;
    notifySession();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown(findItem(root, QStringLiteral("connectionBanner"))); }, 5000));
  }

  // Shows the chats page without the main screen around it. The page needs a HomeController, which
  // the body creates next to it. The width of 500 matches the narrow layout.
  QQuickWindow* chatsPage() {
    return host("HomeController { id: homeState }\nChatsPage { anchors.fill: parent; home: homeState }", 500);
  }
  // Finds a row by the name it displays, and gives null if no tile has it. The result belongs to a
  // delegate that the list may hand to another room, so look it up again after the rooms change.
  static QQuickItem* tileOf(QQuickWindow* window, const QString& name) {
    for (QQuickItem* tile : findItems(window->contentItem(), QStringLiteral("chatListTile"))) {
      if (tile->property("displayName").toString() == name) return tile;
    }
    return nullptr;
  }
  QTemporaryDir m_dir;
  // Counts the files host() has written, to keep their names apart within one test.
  int m_hosts = 0;
};

TEST_F(HomeScreens, TheNarrowLayoutBelow600) {
  fillRooms();
  // One pixel below the limit of 600, the widest window that still has the narrow layout.
  checkLayout(599, false);
}

TEST_F(HomeScreens, TheWideLayoutFrom600) {
  fillRooms();
  checkLayout(1200, true);
}

TEST_F(HomeScreens, TheFeedTabShowsTheStatusFeedAndItsSettingsButton) {
  fillRooms();
  QQuickWindow* window = mainScreen(599);
  ASSERT_NE(window, nullptr);
  QQuickItem* root = window->contentItem();
  EXPECT_EQ(findItem(root, QStringLiteral("statusFeedScreen")), nullptr) << "built only while its tab is shown";
  QList<QQuickItem*> tabs = findItems(root, QStringLiteral("barTab"));
  ASSERT_EQ(tabs.size(), 5);
  // Sorted by x, the tabs stand as they do on screen, whatever order findItems returned them in.
  // Index 2 is then the middle one of the five, the feed.
  std::sort(tabs.begin(), tabs.end(), [](QQuickItem* a, QQuickItem* b) { return a->x() < b->x(); });
  click(window, tabs.at(2));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown(findItem(root, QStringLiteral("feedEmpty"))); }, 5000))
      << "no status room joined: the empty feed";
  EXPECT_TRUE(shown(findItem(root, QStringLiteral("feedComposeButton"))));
  // Looked up only after the feed has appeared, because the feed screen does not exist before its
  // tab is opened.
  QQuickItem* settings = findItem(root, QStringLiteral("feedSettingsButton"));
  ASSERT_TRUE(shown(settings));
  click(window, settings);
  // Comparing the whole list proves that the button pushed one route and that switching the tab
  // before it pushed none.
  EXPECT_EQ(pushed, QStringList{QStringLiteral("/feed/settings")});
}

TEST_F(HomeScreens, TheWideLayoutOpensATappedChatBesideTheList) {
  fillRooms();
  QQuickWindow* window = mainScreen(1200);
  ASSERT_NE(window, nullptr);
  QQuickItem* root = window->contentItem();
  EXPECT_TRUE(shown(findItem(root, QStringLiteral("noChatOpened"))));
  QQuickItem* tile = tileOf(window, QStringLiteral("Leise Runde"));
  ASSERT_NE(tile, nullptr);
  click(window, tile);
  // The chat page is created by the click and may need a few turns of the event loop, so the test
  // waits for it to exist before reading it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return findItem(root, QStringLiteral("chatScreen")) != nullptr; }, 5000));
  EXPECT_FALSE(shown(findItem(root, QStringLiteral("noChatOpened"))));
  QQuickItem* chat = findItem(root, QStringLiteral("chatScreen"));
  EXPECT_EQ(chat->property("roomId").toString(), kMuted);
  // Searched inside the chat page and not from the root, so that the title found is the one of the
  // page under test.
  EXPECT_EQ(textOf(findItem(chat, QStringLiteral("chatTitle"))), QStringLiteral("Leise Runde"));
  EXPECT_TRUE(tile->property("selected").toBool());
  // In the wide layout the chat opens in the pane, without going through the router.
  EXPECT_TRUE(pushed.isEmpty());
}

TEST_F(HomeScreens, TheChosenChatOutlivesANarrowWindowAndAnotherChatGetsAFreshPage) {
  fillRooms();
  QQuickWindow* window = mainScreen(1200);
  ASSERT_NE(window, nullptr);
  QQuickItem* root = window->contentItem();
  click(window, tileOf(window, QStringLiteral("Leise Runde")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return findItem(root, QStringLiteral("chatScreen")) != nullptr; }, 5000));
  // A QPointer becomes null when its item is destroyed. It tells a page that was kept from one
  // that was rebuilt with the same object name, and it can be asked after the destruction, when a
  // plain pointer would dangle.
  QPointer<QQuickItem> first = findItem(root, QStringLiteral("chatScreen"));
  // Too narrow for two panes: the list alone, the chosen chat kept behind it.
  window->setWidth(700);
  // At 700 the window is above the 600 of the layout tests, yet the pane is hidden: two panes need
  // more width than the wide chrome does.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(findItem(root, QStringLiteral("chatPane"))); }, 5000));
  window->setWidth(1200);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown(findItem(root, QStringLiteral("chatPane"))); }, 5000));
  // Still the same object after going from 1200 to 700 and back, so the page and its state were
  // kept and not built anew.
  ASSERT_FALSE(first.isNull());
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->property("roomId").toString(), kMuted);
  EXPECT_FALSE(shown(findItem(root, QStringLiteral("noChatOpened"))));
  // Another row: a new page for that room, the first one gone with its state.
  click(window, tileOf(window, QStringLiteral("Laute Runde")));
  // The condition compares the room id because the first page has the same object name; waiting
  // for any chatScreen would succeed at once with the old one.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QQuickItem* chat = findItem(root, QStringLiteral("chatScreen"));
        return chat && chat->property("roomId").toString() == kLoud;
      },
      5000));
  // A wait of its own, since the old page may be deleted a little later than the new one appears.
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 5000));
  EXPECT_TRUE(pushed.isEmpty());
}

TEST_F(HomeScreens, TheNarrowLayoutPushesTheChat) {
  fillRooms();
  QQuickWindow* window = mainScreen(500);
  ASSERT_NE(window, nullptr);
  QQuickItem* tile = tileOf(window, QStringLiteral("Laute Runde"));
  ASSERT_NE(tile, nullptr);
  click(window, tile);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pushed.isEmpty(); }, 5000));
  // The room id is one path segment and is percent-encoded: "!" becomes %21 and ":" becomes %3A,
  // while the dot stays.
  EXPECT_EQ(pushed, QStringList{QStringLiteral("/chat/%21laut%3Aexample.org")});
}

TEST_F(HomeScreens, TheChatsTabLoadingEmptyAndWithRooms) {
  // The chat list is started without any rooms in the mirror, so the page begins in its loading
  // state.
  diz::chatlist::startAccountChatList(*graph);
  QQuickWindow* window = chatsPage();
  ASSERT_NE(window, nullptr);
  QQuickItem* root = window->contentItem();
  EXPECT_TRUE(shown(findItem(root, QStringLiteral("chatsLoading"))));
  EXPECT_FALSE(shown(findItem(root, QStringLiteral("chatsEmpty"))));
  // An empty list is still an answer: it ends the loading and shows the empty state, whereas a
  // mirror never filled keeps loading.
  graph->roomMirror().replaceRooms({});
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown(findItem(root, QStringLiteral("chatsEmpty"))); }, 5000));
  EXPECT_FALSE(shown(findItem(root, QStringLiteral("chatsLoading"))));
  graph->roomMirror().replaceRooms({roomAt(kQuiet, 1, QStringLiteral("Ruhige Runde"))});
  EXPECT_TRUE(QTest::qWaitFor([&] { return findItems(root, QStringLiteral("chatListTile")).size() == 1; }, 5000));
  EXPECT_FALSE(shown(findItem(root, QStringLiteral("chatsEmpty"))));
  // With no pending requests the inbox stays hidden above the rows.
  EXPECT_FALSE(shown(findItem(root, QStringLiteral("contactRequestInbox"))));
}

TEST_F(HomeScreens, AMutedRowShowsOnlyItsBellAndALoudOneItsCount) {
  fillRooms();
  QQuickWindow* window = chatsPage();
  ASSERT_NE(window, nullptr);
  const QColor secondary = m_appParts.theme.textSecondary();
  // One line for each room. The muted room has 5 unread and 2 mentions but shows neither badge nor
  // mention mark, and keeps the medium weight and secondary time colour of a read row. Only the
  // loud room gets badge, bold name and primary time.
  const struct {
    const char* name;
    bool bell;
    bool mention;
    bool badge;
    int weight;
    bool primaryTime;
  } cases[] = {
      {"Leise Runde", true, false, false, QFont::Medium, false},
      {"Laute Runde", false, false, true, QFont::Bold, true},
      {"Ruhige Runde", false, false, false, QFont::Medium, false},
  };
  // The room name is streamed into every check, so that a failure tells which row it belongs to.
  for (const auto& c : cases) {
    QQuickItem* tile = tileOf(window, QString::fromUtf8(c.name));
    ASSERT_NE(tile, nullptr) << c.name;
    EXPECT_EQ(shown(findItem(tile, QStringLiteral("tileMuted"))), c.bell) << c.name;
    EXPECT_EQ(shown(findItem(tile, QStringLiteral("tileMention"))), c.mention) << c.name;
    EXPECT_EQ(shown(findItem(tile, QStringLiteral("tileUnreadBadge"))), c.badge) << c.name;
    EXPECT_EQ(findItem(tile, QStringLiteral("tileName"))->property("font").value<QFont>().weight(), c.weight) << c.name;
    const QColor time = findItem(tile, QStringLiteral("tileTime"))->property("color").value<QColor>();
    EXPECT_EQ(time, c.primaryTime ? m_appParts.theme.primary() : secondary) << c.name;
  }
  EXPECT_EQ(textOf(findItem(tileOf(window, QStringLiteral("Laute Runde")), QStringLiteral("tileUnreadText"))),
            QStringLiteral("3"));
  EXPECT_EQ(textOf(findItem(tileOf(window, QStringLiteral("Laute Runde")), QStringLiteral("tilePreview"))),
            QStringLiteral("Anna: Bis morgen um zehn"));
}

// One continuous walk through the keys. Each step starts from the row and the focus that the step
// before left behind, so moving or removing one changes what the later keys act on.
TEST_F(HomeScreens, ArrowsEnterMenuDeleteAndEscapeInTheList) {
  fillRooms();
  // Focused as the router's view focuses the screen it shows.
  QQuickWindow* window = host("MainScreen { anchors.fill: parent; focus: true }", 599);
  ASSERT_NE(window, nullptr);
  QQuickItem* list = findItem(window->contentItem(), QStringLiteral("chatList"));
  ASSERT_NE(list, nullptr);
  // The list has the keys when the page shows.
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->hasActiveFocus(); }, 5000));
  // The newest room, the loud one, is the current row at the start.
  EXPECT_EQ(list->property("currentIndex").toInt(), 0);
  QTest::keyClick(window, Qt::Key_Down);
  EXPECT_EQ(list->property("currentIndex").toInt(), 1);
  QTest::keyClick(window, Qt::Key_Return);
  EXPECT_EQ(pushed, QStringList{QStringLiteral("/chat/%21leise%3Aexample.org")});

  // Acts on the current row, which is index 1, the muted room; that decides which entries the
  // sheet has.
  QTest::keyClick(window, Qt::Key_Menu);
  QQuickItem* entries = nullptr;
  // The lambda stores the item it finds in entries, so the pointer is set and usable once the wait
  // has succeeded.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        entries = findInWindow(window, QStringLiteral("muteSheetEntries"));
        return shown(entries);
      },
      5000));
  // The muted room offers its unmuting and "Abbrechen".
  EXPECT_EQ(findItems(entries, QStringLiteral("muteSheetEntry")).size(), 2);
  QTest::keyClick(window, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(findInWindow(window, QStringLiteral("muteSheetEntries"))); }, 5000));

  // Closed, the sheet hands the keys back to the list.
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->hasActiveFocus(); }, 5000));
  // Back to index 0, so the Delete below asks about the loud room.
  QTest::keyClick(window, Qt::Key_Up);
  EXPECT_EQ(list->property("currentIndex").toInt(), 0);
  QTest::keyClick(window, Qt::Key_Delete);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown(findInWindow(window, QStringLiteral("leaveText"))); }, 5000));
  EXPECT_EQ(textOf(findInWindow(window, QStringLiteral("leaveText"))),
            QStringLiteral("Möchtest du diesen Chat wirklich verlassen?"));
  // Escape declines the question, so the room must not be left.
  QTest::keyClick(window, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(findInWindow(window, QStringLiteral("leaveText"))); }, 5000));
  // Kept: the row is still there, and the arrows go on in the list.
  EXPECT_EQ(findItems(window->contentItem(), QStringLiteral("chatListTile")).size(), 3);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->hasActiveFocus(); }, 5000));
  QTest::keyClick(window, Qt::Key_Down);
  EXPECT_EQ(list->property("currentIndex").toInt(), 1);
}

TEST_F(HomeScreens, ARowComesBackInPlaceWhenItsDelegateIsReusedAndWhenLeavingFailed) {
  fillRooms();
  QQuickWindow* window = chatsPage();
  ASSERT_NE(window, nullptr);
  // The swipe object of a row holds its position: 0 at rest, and something else while the row is
  // swiped aside.
  const auto swipeOf = [](QQuickItem* tile) { return tile->property("swipe").value<QObject*>(); };
  // Names the visible rows that are out of place. Comparing the whole list shows both that the
  // expected row moved and that no other did.
  const auto swipedTiles = [&] {
    QStringList swiped;
    for (QQuickItem* tile : findItems(window->contentItem(), QStringLiteral("chatListTile"))) {
      if (tile->isVisible() && swipeOf(tile)->property("position").toDouble() != 0.0) {
        swiped << tile->property("displayName").toString();
      }
    }
    return swiped;
  };
  // A swipe from the row's end towards its start, as the mouse or a finger swipes it: the row
  // asks whether to leave its chat.
  const auto swipeAway = [&](QQuickItem* tile) {
    // The drag starts at 90 % of the row's width and goes 75 % to the left. On a row 400 wide it
    // runs from 360 to 60, so it stays inside the row from start to end.
    EXPECT_TRUE(diz::testing::dragThrough(window, tile, QPointF(-tile->width() * 0.75, 0),
                                          QPointF(tile->width() * 0.9, tile->height() / 2)));
    return QTest::qWaitFor([&] { return shown(findInWindow(window, QStringLiteral("leaveConfirm"))); }, 5000);
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return tileOf(window, QStringLiteral("Laute Runde")) != nullptr; }, 5000));

  // The swiped row leaves the list while its question is open and a new one takes its delegate:
  // it starts in place.
  ASSERT_TRUE(swipeAway(tileOf(window, QStringLiteral("Laute Runde"))));
  // Makes sure the row really is out of place; otherwise the check for position 0 further down
  // would prove nothing.
  ASSERT_EQ(swipedTiles(), QStringList{QStringLiteral("Laute Runde")});
  QList<DizRoom> kept = graph->roomMirror().rooms();
  // The mirror is replaced as a whole, so removing a room means handing over the list without it:
  // three rooms become two.
  kept.removeIf([](const DizRoom& room) { return room.roomId == kLoud; });
  ASSERT_EQ(kept.size(), 2);
  graph->roomMirror().replaceRooms(kept);
  QQuickItem* list = findItem(window->contentItem(), QStringLiteral("chatList"));
  ASSERT_NE(list, nullptr);
  // A delegate that leaves the view goes into the pool, culled but not destroyed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("count").toInt() == 2; }, 5000));
  graph->roomMirror().replaceRooms(
      kept + QList<DizRoom>{roomAt(QStringLiteral("!neu:example.org"), 40, QStringLiteral("Neue Runde"))});
  // Removal and arrival are separate steps: the count was seen at 2 before it goes back to 3.
  // Replaced in one go, the list might never release the swiped row's delegate, and its reuse
  // would go untested.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return list->property("count").toInt() == 3 && tileOf(window, QStringLiteral("Neue Runde")); }, 5000));
  // All three rows are checked, since the test doesn't depend on which of them received the swiped
  // delegate.
  for (const QString& name :
       {QStringLiteral("Neue Runde"), QStringLiteral("Leise Runde"), QStringLiteral("Ruhige Runde")}) {
    EXPECT_EQ(swipeOf(tileOf(window, name))->property("position").toDouble(), 0.0) << name.toStdString();
  }
  // The question about the removed room is still open and has to close before the next swipe can
  // open its own.
  QTest::keyClick(window, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(findInWindow(window, QStringLiteral("leaveConfirm"))); }, 5000));

  // A leave that fails puts its row back.
  QQuickItem* tile = tileOf(window, QStringLiteral("Neue Runde"));
  ASSERT_TRUE(swipeAway(tile));
  EXPECT_EQ(swipedTiles(), QStringList{QStringLiteral("Neue Runde")});
  click(window, findInWindow(window, QStringLiteral("leaveConfirm")));
  // The room list doesn't change here, so the same tile pointer can be watched until its position
  // is back at 0. On failure the message names the rows still swiped.
  EXPECT_TRUE(QTest::qWaitFor([&] { return swipeOf(tile)->property("position").toDouble() == 0.0; }, 5000))
      << swipedTiles().join(u' ').toStdString();
  EXPECT_TRUE(shown(tileOf(window, QStringLiteral("Neue Runde")))) << "the room is still there";
}

TEST_F(HomeScreens, TheRequestsInboxShowsItsRowsAndTheDropSheet) {
  // Only the pending callback is set in the parts; the test never accepts or confirms a drop. The
  // lambda holds its own copy of the list.
  ContactRequestInboxController::Parts parts;
  const QList<diz::invites::ContactRequest> requests{
      {QStringLiteral("!direkt:example.org"), QStringLiteral("@fremd:example.org"), false, true, {}},
      {QStringLiteral("!verein:example.org"), QStringLiteral("@clara:example.org"), true, false,
       QStringLiteral("Turnverein")}};
  parts.pending = [requests] { return QList<diz::invites::ContactRequest>(requests); };
  ContactRequestInboxController controller(parts);
  // The body declares a required property, which the entry "inbox" in the last argument fills with
  // the controller.
  QQuickWindow* window = host(
      "required property ContactRequestInboxController inbox\n"
      "ContactRequestInbox { width: parent.width; controller: host.inbox }",
      500, {{QStringLiteral("inbox"), QVariant::fromValue(&controller)}});
  ASSERT_NE(window, nullptr);
  QQuickItem* root = window->contentItem();
  // The number in the heading is the count of pending requests, here two.
  EXPECT_EQ(textOf(findItem(root, QStringLiteral("inboxHead"))), QStringLiteral("ANFRAGEN (2)"));
  const QList<QQuickItem*> subtitles = findItems(root, QStringLiteral("inboxSubtitle"));
  ASSERT_EQ(subtitles.size(), 2);
  EXPECT_EQ(textOf(subtitles.at(0)), QStringLiteral("möchte dir schreiben"));
  EXPECT_EQ(textOf(subtitles.at(1)), QStringLiteral("lädt dich in den Space „Turnverein\" ein"));
  const QList<QQuickItem*> drops = findItems(root, QStringLiteral("inboxDrop"));
  ASSERT_EQ(drops.size(), 2);
  click(window, drops.first());
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown(findInWindow(window, QStringLiteral("dropAndBlockText"))); }, 5000));
  // The sheet names the sender by the local part of the user id: "@fremd:example.org" becomes
  // "fremd".
  EXPECT_EQ(textOf(findInWindow(window, QStringLiteral("dropAndBlockText"))),
            QStringLiteral("Verwerfen und fremd blockieren"));
  QTest::keyClick(window, Qt::Key_Escape);
  // The controller remembers the request the sheet is about; the id is empty again once Escape has
  // closed it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller.dropRoomId().isEmpty(); }, 5000));
  // The controller is a local that dies at the end of this body, before TearDown runs. Resetting
  // the engine here removes the QML that is bound to it while it still exists.
  m_engine.reset();
}

// In the list pane beside an opened chat the buttons keep only their icons and the requester's
// name has the room it needs; wider, they show their labels too.
TEST_F(HomeScreens, TheRequestsInboxButtonsKeepOnlyTheirIconsInTheListPane) {
  ContactRequestInboxController::Parts parts;
  const QList<diz::invites::ContactRequest> requests{
      {QStringLiteral("!direkt:example.org"), QStringLiteral("@jonas:example.org"), false, true, {}}};
  parts.pending = [requests] { return QList<diz::invites::ContactRequest>(requests); };
  ContactRequestInboxController controller(parts);
  // Taken from the theme, so the test follows if the width of the list pane changes.
  const int pane = static_cast<int>(m_appParts.theme.homeListPaneWidth());
  QQuickWindow* window = host(
      "required property ContactRequestInboxController inbox\n"
      "ContactRequestInbox { width: parent.width; controller: host.inbox }",
      pane, {{QStringLiteral("inbox"), QVariant::fromValue(&controller)}});
  ASSERT_NE(window, nullptr);
  QQuickItem* root = window->contentItem();
  struct Case {
    int width;
    bool labels;
  };
  // The order matters: narrow, then wide, then narrower still. The labels must appear and also
  // disappear again in the same window, not just start out right.
  for (const Case c : {Case{pane, false}, Case{500, true}, Case{pane - 40, false}}) {
    window->setWidth(c.width);
    // The content item follows the window's new width with a delay, so nothing is measured until
    // both agree.
    ASSERT_TRUE(QTest::qWaitFor([&] { return qFuzzyCompare(root->width(), qreal(c.width)); }, 5000));
    for (const char* name : {"inboxAcceptLabel", "inboxDropLabel"}) {
      QQuickItem* label = findItem(root, QLatin1String(name));
      // The label exists at every width and is only hidden, so a null here means a wrong name and
      // not the icon-only form.
      ASSERT_NE(label, nullptr) << name;
      EXPECT_EQ(label->isVisible(), c.labels) << name << " at " << c.width;
    }
    QQuickItem* title = findItem(root, QStringLiteral("inboxTitle"));
    ASSERT_NE(title, nullptr);
    // Text reports truncated when it had to cut its content, so the title must fit at every one of
    // the three widths.
    EXPECT_FALSE(title->property("truncated").toBool()) << textOf(title).toStdString() << " at " << c.width;
  }
  // As in the test above, the engine has to go before the local controller does.
  m_engine.reset();
}

}  // namespace
