// From sign-in to a new direct chat through the app's real screens, on the real native core
// against the fake home server or the server VYNORA_TEST_HOMESERVER names: the chats tab shows
// the server's rooms, the contacts screen finds another account by his name, his row opens a
// new direct chat on its route, and back on the main screen that chat stands first.

#include "flow_accounts.h"
#include "installed_account.h"
#include "native_account.h"
#include "room_pair.h"
#include "window_input.h"

#include "app/router/route_table.h"
#include "app/router/router.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "chats/account_chat_list.h"
#include "chats/home/home_services.h"
#include "people/contacts/chat_opening.h"
#include "qml_fixture.h"

#include <QQmlEngineExtensionPlugin>

#include <algorithm>
#include "app_plugin_import.h"

namespace diz::testing {
namespace {

// Runs one long scenario in which the app's real parts work together. SetUp points the router and
// the home services at fixed answers, and the test installs a backend graph for its account and
// keeps a pointer to it for TearDown. Server state reaches the lists because the wait conditions
// call syncInto with the graph's mirror on each poll. The test reads results from the visible rows
// of the QML lists and from the router's stack, not from the models behind them.
class ScreensFlow : public QmlFixture {
 protected:
  void SetUp() override {
    QmlFixture::SetUp();
    app::RouterSlots inputs;
    inputs.signedIn = [] { return true; };
    inputs.onboardingDone = [] { return true; };
    // Both slots answer true from the start, before the backend is installed. The router is a
    // process-wide singleton, so it has to be configured here and reset in TearDown, or its stack
    // would carry over into the next test.
    app::Router::instance().configure(app::appRouteTable(), inputs);
    home::HomeServices services;
    services.syncState = [] { return home::SyncStatus::synced; };
    // Navigation asked for by the home screens goes into the same Router singleton whose stack the
    // test reads.
    services.push = [](const QString& target) { app::Router::instance().push(target); };
    services.go = [](const QString& target) { app::Router::instance().go(target); };
    home::HomeServices::install(std::move(services));
  }
  void TearDown() override {
    // The order matters: the engine goes first, so no QML object is left using the services
    // removed after it. The chat list must end while the graph still exists, hence before
    // DizBackend::uninstall.
    m_engine.reset();
    home::HomeServices::uninstall();
    if (m_graph) chatlist::endAccountChatList(*m_graph);
    backend::DizBackend::uninstall();
    QmlFixture::TearDown();
    app::Router::instance().reset();
  }

  // The rows the list shows, by their row number (the list reuses hidden delegates).
  static QList<QQuickItem*> visibleRows(QQuickItem* list, const QString& name) {
    QList<QQuickItem*> rows;
    for (QQuickItem* row : findItems(list, name)) {
      if (row->isVisible()) rows.append(row);
    }
    // Sorts by position on screen, because the test reads first() and at(1) as "top row" and
    // "second row".
    std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    return rows;
  }
  static QStringList roomIdsOf(const QList<QQuickItem*>& rows) {
    QStringList ids;
    // A row without this property would add an empty string instead of being left out, so it would
    // show up in the comparison.
    for (QQuickItem* row : rows) ids.append(row->property("roomId").toString());
    return ids;
  }
  static QStringList namesOf(const QList<QQuickItem*>& rows) {
    QStringList names;
    for (QQuickItem* row : rows) names.append(textOf(findItem(row, QStringLiteral("tileName"))));
    return names;
  }

  // Stays null until the test has installed its backend; TearDown checks it because an earlier
  // ASSERT can end the test before that.
  backend::AccountGraph* m_graph = nullptr;
};

TEST_F(ScreensFlow, TheChatsTabShowsTheRoomsAndAChatOpenedFromTheContactsScreenStandsFirst) {
  FlowAccounts accounts = FlowAccounts::registerNew("ansicht", "gegenueber");
  NativeAccount& me = accounts.me;
  NativeAccount& partner = accounts.partner;
  const QString& groupId = accounts.groupId;

  backend::AccountGraph& graph = installFor(me);
  // Set right after the install, so that TearDown ends the chat list even if one of the ASSERTs
  // below returns early.
  m_graph = &graph;
  chatlist::startAccountChatList(graph);
  app::Router::instance().go(QStringLiteral("/"));
  // A fatal failure inside a helper returns only from that helper; this macro ends the test as
  // well.
  ASSERT_NO_FATAL_FAILURE(showRouterView(500, 800));
  QQuickItem* main = shownScreen();
  ASSERT_NE(main, nullptr);
  ASSERT_EQ(main->objectName(), QStringLiteral("mainScreen"));
  QQuickItem* list = findItem(main, QStringLiteral("chatList"));
  ASSERT_NE(list, nullptr);
  // Waits for the tile's name and not just for a row. The check after it then demands exactly one
  // row, the group room, so an extra room in the list fails too.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(me, graph.roomMirror());
        return namesOf(visibleRows(list, QStringLiteral("chatListTile"))).contains(QStringLiteral("Stammtisch"));
      },
      60000))
      << "the chats tab shows the room the server holds";
  EXPECT_EQ(roomIdsOf(visibleRows(list, QStringLiteral("chatListTile"))), QStringList{groupId});

  app::Router::instance().push(QStringLiteral("/contacts"));
  QQuickItem* contacts = shownScreen();
  ASSERT_NE(contacts, nullptr);
  ASSERT_EQ(contacts->objectName(), QStringLiteral("contactsScreen"));
  QQuickItem* field = findItem(contacts, QStringLiteral("contactsSearch"));
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(diz::testing::clickThrough(m_window, field));
  // The keys go to whatever has focus, so the click above must have reached the field. localpartOf
  // drops the first character and everything from the colon on: "@bert:hs" would be typed as
  // "bert".
  for (const QChar c : localpartOf(partner.userId())) QTest::keyClick(m_window, c.toLatin1());
  QQuickItem* others = findItem(contacts, QStringLiteral("onlyOthersList"));
  ASSERT_NE(others, nullptr);
  // The wait also protects the next step: first() may not be called on an empty list.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return others->isVisible() && !visibleRows(others, QStringLiteral("contactTile")).isEmpty(); }, 30000))
      << "the directory finds the partner";
  QQuickItem* row = visibleRows(others, QStringLiteral("contactTile")).first();
  QQuickItem* name = findItem(row, QStringLiteral("userTileTitle"));
  ASSERT_NE(name, nullptr);
  click(m_window, name);

  // The chat is made while the account's sync runs on; the router then shows its route.
  const auto& stack = app::Router::instance().stack();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(me, graph.roomMirror());
        return stack.constLast().pattern == QStringLiteral("/chat/:roomId");
      },
      90000))
      << "the router went to " << stack.constLast().pattern.toStdString();
  // The pattern only tells that some chat route is open. The room id looked up for the partner
  // shows that it is the chat with him.
  const std::optional<QString> direct = graph.roomsFacade().directRoomIdWith(partner.userId());
  ASSERT_TRUE(direct.has_value());
  EXPECT_EQ(app::Router::instance().currentPath(), contacts::chatRoute(*direct));

  // The first message of the new chat makes it the newest.
  RoomPair::sendConfirmed(me, *direct, QStringLiteral("Hallo"));
  app::Router::instance().go(QStringLiteral("/"));
  // Screen and list are looked up again, since the pointers from before the navigation need not
  // belong to the screen shown now.
  main = shownScreen();
  ASSERT_NE(main, nullptr);
  ASSERT_EQ(main->objectName(), QStringLiteral("mainScreen"));
  list = findItem(main, QStringLiteral("chatList"));
  ASSERT_NE(list, nullptr);
  const bool first = QTest::qWaitFor(
      [&] {
        syncInto(me, graph.roomMirror());
        backfillInto(me, graph.roomMirror());
        const QStringList ids = roomIdsOf(visibleRows(list, QStringLiteral("chatListTile")));
        // The size is checked before first() is read, and it also makes at(1) below valid. The
        // wanted order is the direct chat, then the group.
        return ids.size() == 2 && ids.first() == *direct;
      },
      60000);
  ASSERT_TRUE(first)
      << roomIdsOf(visibleRows(list, QStringLiteral("chatListTile"))).join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(roomIdsOf(visibleRows(list, QStringLiteral("chatListTile"))).at(1), groupId);
}

}  // namespace
}  // namespace diz::testing
