// The shared plugin screens end to end, in the app as its start composes it, with the real
// native library against the local servers over HTTPS: a favourite marked in the personal tools
// hub shows in the favourites rail, a drag there reorders the favourites, and the order reaches
// the account's other device; an unsent change shows its card in the list of unsaved changes,
// "Erneut versuchen" delivers a refused one and "Änderung verwerfen" removes a conflicted one.

#include "app/router/route_table.h"
#include "app/router/router.h"
#include "app/start/plugin_wiring.h"
#include "backend/account_data/account_data_store.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/outbox/state_outbox.h"
#include "backend/services/rooms_facade.h"
#include "backend/storage/in_memory_secure_store.h"
#include "composed_app_flow.h"
#include "plugins/framework/account_plugins.h"
#include "qml_fixture.h"
#include "run_task.h"
#include "server_calls.h"
#include "shots.h"
#include "ui/snack_bar.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app_plugin_import.h"
#include "test_text.h"

namespace diz::app::views_flow {
namespace {

using namespace diz::app;
using diz::testing::runTask;

constexpr int kWait = 60000;

class PluginViewsFlow : public ComposedAppFlow, protected testing::QmlScreens, protected testing::ServerCalls {
 protected:
  PluginViewsFlow()
      : ComposedAppFlow(std::make_shared<backend::InMemorySecureStore>()),
        ServerCalls(homeserverAddress(), kPassword) {}

  void SetUp() override {
    ComposedAppFlow::SetUp();
    startQml();
    registerAppCatalog(*parts.catalog);
    RouterSlots inputs;
    inputs.signedIn = [] { return true; };
    inputs.onboardingDone = [] { return true; };
    Router::instance().configure(appRouteTable(), inputs);
  }
  void TearDown() override {
    m_engine.reset();
    Router::instance().reset();
    finishQml();
    ComposedAppFlow::TearDown();
  }

  void signIn(const std::string& localpart) {
    ASSERT_FALSE(registration(localpart).is_null());
    accounts::SignInController& controller = composition->controller();
    ASSERT_TRUE(runTask(controller.signInWithPassword(q(account(localpart)), QString::fromLatin1(kPassword)), 120000))
        << controller.errorTextOrEmpty().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([this] { return graph->roomMirror().isLoaded(); }, kWait));
    ASSERT_TRUE(QTest::qWaitFor([this] { return plugins::AccountPlugins::find(*graph) != nullptr; }, kWait))
        << "the account start made the plugin services";
  }
  // Another sign-in of the same account: the token of its second device.
  std::string secondDevice(const std::string& localpart) { return loginToken(localpart); }
  // The favourites as a sync of that device hands them over; null while it has none.
  nlohmann::json favoritesSyncedTo(const std::string& token) {
    const nlohmann::json sync = callJson("GET", token, "/_matrix/client/v3/sync?timeout=0");
    if (sync.is_null()) return nullptr;
    for (const nlohmann::json& event : sync["account_data"].value("events", nlohmann::json::array())) {
      if (event.value("type", "") == "com.diz.plugin_favorites") return event["content"];
    }
    return nullptr;
  }
  std::string token() const { return graph->mirrorService().accessToken()->toStdString(); }
  nlohmann::json serverState(const std::string& roomId, const std::string& type, const std::string& key) {
    return callJson("GET", token(), "/_matrix/client/v3/rooms/" + roomId + "/state/" + type + "/" + key);
  }
  std::string createRoom(const std::string& name) {
    return ServerCalls::createRoom(token(), {{"name", name}, {"preset", "private_chat"}}).toStdString();
  }

  QQuickItem* find(const QString& name) const { return findInWindow(m_window, name); }
  QQuickItem* find(const char* name) const { return find(QString::fromLatin1(name)); }
  bool shown(const char* name) const {
    QQuickItem* item = find(name);
    return item && item->isVisible();
  }
  // Shown and wholly inside the window (a sheet that has finished sliding in).
  bool inWindow(const char* name) const {
    QQuickItem* item = find(name);
    if (!item || !item->isVisible()) return false;
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return rect.top() >= 0 && rect.bottom() <= m_window->height();
  }
  // The screen the route shows, once the router view has settled on it.
  QQuickItem* open(const char* path, const char* screenName) {
    Router::instance().go(QString::fromLatin1(path));
    QQuickItem* screen = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] {
      screen = shownScreen();
      return screen && screen->objectName() == QString::fromLatin1(screenName);
    }));
    return screen;
  }
  // Holds the press until the item's long press has opened the sheet.
  void longPress(QQuickItem* item, const char* sheetItem) {
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_TRUE(QTest::qWaitFor([&] { return inWindow(sheetItem); }, 10000)) << "the long press opened the sheet";
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, centre);
  }
  // Marks the game as a favourite through the hub's long press and sheet.
  void markInHub(const char* toolId) {
    const QString tile = QStringLiteral("toolTile_") + QString::fromLatin1(toolId);
    if (!find(tile)) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return shown("toolSectionHeader_games"); }));
      click(m_window, find("toolSectionHeader_games"));
    }
    // Laid out below the section's first game (none of the games marked here is the first).
    ASSERT_TRUE(QTest::qWaitFor([&] { return find(tile) && find(tile)->isVisible() && find(tile)->y() > 0; }));
    longPress(find(tile), "favoriteChoiceAction");
    EXPECT_EQ(textOf(find("favoriteChoiceLabel")), QStringLiteral("Zu Favoriten hinzufügen"));
    click(m_window, find("favoriteChoiceAction"));
  }
  plugins::PluginFavorites& favorites() const { return plugins::AccountPlugins::find(*graph)->favorites(); }
};

QStringList ids(std::initializer_list<const char*> list) {
  QStringList out;
  for (const char* id : list) out.append(QString::fromLatin1(id));
  return out;
}

TEST_F(PluginViewsFlow, AFavouriteMarkedInTheHubShowsInTheRailIsReorderedByDragAndReachesTheOtherDevice) {
  ASSERT_NO_FATAL_FAILURE(signIn("tilda"));
  const std::string other = secondDevice("tilda");
  ASSERT_FALSE(other.empty());

  // Tall enough for every section opened.
  showRouterView(700, 1500);
  ASSERT_NE(open("/solo-plugins", "toolsPage"), nullptr);
  EXPECT_EQ(textOf(find("toolsHubTitle")), QStringLiteral("Module"));
  EXPECT_EQ(find("toolSection_favorites"), nullptr) << "no favourites yet: no favourites section";

  // Three games marked through the hub's sheet, one after another; the games stay open while
  // the hub draws its favourites.
  int marked = 0;
  for (const char* game : {"snake", "dice", "vier_gewinnt"}) {
    ASSERT_NO_FATAL_FAILURE(markInHub(game));
    ASSERT_TRUE(QTest::qWaitFor([&] { return favorites().isFavorite(QString::fromLatin1(game)); }, kWait)) << game;
    ++marked;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      QQuickItem* section = find("toolSection_favorites");
      return section && findItem(section, QStringLiteral("toolSectionCount"))->property("count").toInt() == marked;
    })) << "the favourites section counts "
        << marked;
  }
  EXPECT_EQ(favorites().favoritePluginIds(), ids({"snake", "dice", "vier_gewinnt"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("toolSection_favorites"); }, kWait))
      << "the hub drew its favourites section";
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("toolTileStar") != nullptr; })) << "a marked tile shows its star";
  // Closing the sheet without its action changes nothing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("toolTile_sudoku") && find("toolTile_sudoku")->y() > 0; }));
  longPress(find("toolTile_sudoku"), "favoriteChoiceAction");
  // A press beside the sheet closes it without its action.
  QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, QPoint(m_window->width() / 2, 10));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("favoriteChoiceAction"); }));
  EXPECT_FALSE(favorites().isFavorite(QStringLiteral("sudoku")));
  saveShot(m_window, QStringLiteral("tools_hub_favorites"));

  // The rail beside the chat list shows them in their stored order.
  freshEngine();
  QQuickItem* rail =
      showElement("import Vynora.PluginViews",
                  "FavoritesRail { anchors.top: parent.top; anchors.bottom: parent.bottom }", "favoritesRail");
  ASSERT_NE(rail, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(rail->isVisible());
  EXPECT_TRUE(shown("favoritesRailDivider"));
  QQuickItem* first = find("favoritesRailButton_snake");
  QQuickItem* second = find("favoritesRailButton_dice");
  QQuickItem* third = find("favoritesRailButton_vier_gewinnt");
  ASSERT_TRUE(first && second && third);
  EXPECT_LT(first->mapToScene({}).y(), second->mapToScene({}).y());
  EXPECT_LT(second->mapToScene({}).y(), third->mapToScene({}).y());

  // The second entry dragged below the third.
  const QPoint from = second->mapToScene(QPointF(second->width() / 2, second->height() / 2)).toPoint();
  const QPoint to = third->mapToScene(QPointF(third->width() / 2, third->height())).toPoint();
  QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, from);
  for (int step = 1; step <= 10; ++step) {
    QTest::mouseMove(m_window, from + (to - from) * step / 10);
  }
  QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, to);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return favorites().favoritePluginIds() == ids({"snake", "vier_gewinnt", "dice"});
      },
      kWait))
      << favorites().favoritePluginIds().join(QLatin1Char(',')).toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] {
    QQuickItem* dice = find("favoritesRailButton_dice");
    QQuickItem* four = find("favoritesRailButton_vier_gewinnt");
    return dice && four && four->mapToScene({}).y() < dice->mapToScene({}).y();
  })) << "the rail shows the new order";

  // The other device's sync brings the new order.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return favoritesSyncedTo(other) == nlohmann::json{{"ids", {"snake", "vier_gewinnt", "dice"}}};
      },
      kWait))
      << favoritesSyncedTo(other).dump();
}

TEST_F(PluginViewsFlow, AnUnsentChangeShowsItsCardTryingAgainDeliversItAndDiscardingRemovesIt) {
  ASSERT_NO_FATAL_FAILURE(signIn("ulla"));
  const std::string room = createRoom("Vorstand");
  ASSERT_FALSE(room.empty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomsFacade().room(q(room)).has_value(); }, kWait));
  backend::StateOutbox& outbox = graph->outbox();
  // Two writes that could not go out: one the server refused, one that met a foreign change.
  runTask(outbox.enqueue(std::nullopt, Json{{"titel", "  Sommer   fest "}}, 100, q(room), QStringLiteral("fest"),
                         std::nullopt, QStringLiteral("com.diz.todo.liste")));
  runTask(outbox.markFailed(q(room) + QStringLiteral("|com.diz.todo.liste|fest"), QStringLiteral("M_LIMIT_EXCEEDED")));
  runTask(outbox.enqueue(Json{{"v", 0}}, Json{{"menge", 3}}, 200, q(room), QStringLiteral("b1"), std::nullopt,
                         QStringLiteral("com.diz.material.bestellung")));
  runTask(outbox.markConflict(q(room) + QStringLiteral("|com.diz.material.bestellung|b1"), Json{{"v", 2}}));

  showRouterView(700, 700);
  ASSERT_NE(open("/settings/nicht-gespeichert", "unsavedChangesScreen"), nullptr);
  EXPECT_EQ(textOf(find("unsavedChangesTitle")), QStringLiteral("Nicht gespeichert (2)"));
  const QList<QQuickItem*> cards = findItems(m_window->contentItem(), QStringLiteral("outboxEntryCard"));
  ASSERT_EQ(cards.size(), 2);
  EXPECT_EQ(textOf(findItem(cards.at(0), QStringLiteral("outboxEntryTitle"))), QStringLiteral("Sommer fest"))
      << "oldest first";
  EXPECT_EQ(textOf(findItem(cards.at(0), QStringLiteral("outboxEntryStatus"))),
            QStringLiteral("Konnte nicht gespeichert werden · Vorstand"));
  EXPECT_EQ(textOf(findItem(cards.at(0), QStringLiteral("outboxEntryResend"))), QStringLiteral("Erneut versuchen"));
  EXPECT_EQ(textOf(findItem(cards.at(1), QStringLiteral("outboxEntryTitle"))), QStringLiteral("Bestellung"));
  EXPECT_EQ(textOf(findItem(cards.at(1), QStringLiteral("outboxEntryStatus"))),
            QStringLiteral("Jemand anderes hat das inzwischen geändert · Vorstand"));
  EXPECT_EQ(textOf(findItem(cards.at(1), QStringLiteral("outboxEntryResend"))),
            QStringLiteral("Meine Fassung übernehmen"));
  saveShot(m_window, QStringLiteral("unsaved_changes"));

  // "Erneut versuchen": the sender delivers it at once, and its card goes.
  click(m_window, findItem(cards.at(0), QStringLiteral("outboxEntryResend")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return serverState(room, "com.diz.todo.liste", "fest").is_object(); }, kWait));
  EXPECT_EQ(serverState(room, "com.diz.todo.liste", "fest"), (nlohmann::json{{"titel", "  Sommer   fest "}}));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return textOf(find("unsavedChangesTitle")) == QStringLiteral("Nicht gespeichert (1)"); }, kWait));

  // "Änderung verwerfen" asks first; "Abbrechen" keeps it, "Löschen" removes it.
  QQuickItem* discard = find("outboxEntryDiscard");
  ASSERT_NE(discard, nullptr);
  click(m_window, discard);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("discardChangeConfirm"); }));
  EXPECT_EQ(textOf(find("discardChangeContent")), QStringLiteral("Bestellung"));
  EXPECT_EQ(textOf(find("discardChangeCancel")), QStringLiteral("Abbrechen"));
  click(m_window, find("discardChangeCancel"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("discardChangeConfirm"); }));
  EXPECT_EQ(outbox.entries().size(), 1) << "cancelling changes nothing";

  click(m_window, find("outboxEntryDiscard"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("discardChangeConfirm"); }));
  EXPECT_EQ(textOf(find("discardChangeConfirm")), QStringLiteral("Löschen"));
  click(m_window, find("discardChangeConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return outbox.entries().isEmpty(); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("unsavedChangesEmpty"); }));
  EXPECT_EQ(textOf(find("unsavedChangesEmpty")), QStringLiteral("Alles gespeichert."));
  EXPECT_EQ(ui::SnackBarHost::instance().text(), QStringLiteral("Verworfen"));
  EXPECT_TRUE(serverState(room, "com.diz.material.bestellung", "b1").is_null()) << "nothing of it was sent";
}

}  // namespace
}  // namespace diz::app::views_flow
