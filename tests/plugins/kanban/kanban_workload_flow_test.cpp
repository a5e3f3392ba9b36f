// The board's workload page in the app as its start composes it, on the real native library
// against the local servers: Anna (level 100) has the board "Team" for "Allgemein" with its
// default columns and the sprint planning "Q3" linked to it; Bea (level 0, an account on the
// client API only) gives "Q3" 10 hours a week (two days of 5 hours), creates "Flyer" and "Plakat"
// and takes both. Anna estimates them at 20 and 10 hours and adds "Logo" (unestimated, Bea's) and
// "Druck" (4 hours, nobody's), then taps "Auslastung" on the board: Bea's tile reads "3 offene
// Karten · 10h/Woche → ~3,0 Wochen Vorlauf" in the error colour with a full bar, with the hint on
// the unestimated card and "4h offen ohne zugewiesenes Mitglied"; in English the lead reads
// "~3.0". Bea moves "Flyer" to "Erledigt": the page opened again shows two cards, 10 hours and
// "~1,0". Renamed " Done " the column is still found; renamed "Archiv" the hint shows and every
// card counts. The page is photographed in German and in English.

#include "backend/composition/account_graph.h"
#include "backend/state/room_state_access.h"
#include "chats/visible_channels.h"
#include "plugin_flow_fixture.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/permissions/plugin_permission_service.h"
#include "plugins/framework/switches/space_module_activation.h"
#include "plugins/kanban/kanban_records.h"
#include "plugins/kanban/kanban_screens.h"
#include "plugins/kanban/kanban_service.h"
#include "plugins/sprint/sprint_service.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/space_creation.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"

#include <QColor>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <nlohmann/json.hpp>

namespace diz::app::kanban_workload_flow {
namespace {

using diz::testing::runTask;

QString s(const char* text) { return QString::fromUtf8(text); }

class KanbanWorkloadFlow : public PluginScreensFlow {
 protected:
  QQuickItem* shownNamed(const QString& name) { return shown(name.toUtf8().constData()); }
  kanban::KanbanService& service() { return kanban::KanbanService::of(*graph); }
  std::optional<kanban::KanbanCard> cardNamed(const QString& title) {
    for (const kanban::KanbanCard& card : service().loadKanbanCards(space, boardId)) {
      if (card.title == title) return card;
    }
    return std::nullopt;
  }
  // Bea's card as she writes it through the client API, with its estimate in minutes.
  void beaWritesCard(const std::string& key, const std::string& title, const QString& column, int order,
                     int minutes = 0) {
    const nlohmann::json content{{"title", title},
                                 {"description", ""},
                                 {"column_id", column.toStdString()},
                                 {"order", order},
                                 {"assignee_id", bea.userId.toStdString()},
                                 {"due_date", nullptr},
                                 {"estimated_minutes", minutes},
                                 {"label_ids", nlohmann::json::array()},
                                 {"created_by", bea.userId.toStdString()},
                                 {"created_at", "2026-07-01T10:00:00.000Z"},
                                 {"deleted", false},
                                 {"board_id", boardId.toStdString()},
                                 {"attachments", nlohmann::json::array()}};
    ASSERT_FALSE(call("PUT", "/_matrix/client/v3/rooms/" + escaped(space) + "/state/com.diz.kanban.card/" + key,
                      bea.token, content)
                     .is_null());
  }
  // The workload page through the board's "Auslastung", once it has read the board.
  kanban::KanbanWorkloadController* openWorkload() {
    QQuickItem* button = shown("kanbanWorkload");
    if (!button) return nullptr;
    tap(button);
    QQuickItem* page = shown("kanbanWorkloadScreen");
    if (!page) return nullptr;
    auto* workload = page->property("controller").value<kanban::KanbanWorkloadController*>();
    if (!workload || !QTest::qWaitFor([&] { return !workload->loading(); }, kWait)) return nullptr;
    // The page in its place and opaque, its push over.
    if (!QTest::qWaitFor([&] { return page->mapToScene(QPointF(0, 0)).x() == 0 && page->opacity() == 1.0; }, kWait)) {
      return nullptr;
    }
    return workload;
  }
  void leave(const char* screenName) {
    QQuickItem* screen = find(screenName);
    ASSERT_NE(screen, nullptr);
    const QPointer<QQuickItem> page(screen);
    tap(findItem(screen, QStringLiteral("backArrow")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page || !page->isVisible(); }, kWait));
  }
  QQuickItem* beasTile() { return shownNamed(s("kanbanWorkloadTile_") + bea.userId); }
  QString lineOf(QQuickItem* tile) { return tile ? textOf(findItem(tile, s("kanbanWorkloadLine"))) : QString(); }
  // The colour of the theme the item's engine holds.
  static QColor themeColour(QQuickItem* item, const char* name) {
    QQmlEngine* engine = qmlEngine(item);
    if (!engine) return {};
    QObject* theme = engine->singletonInstance<QObject*>(qmlTypeId("Vynora.Shared", 1, 0, "Theme"));
    return theme ? theme->property(name).value<QColor>() : QColor();
  }
  bool hintShown(const char* name) {
    QQuickItem* hint = find(name);
    return hint && hint->isVisible();
  }

  Member bea;
  QString space;
  QString channel;
  QString boardId;
};

TEST_F(KanbanWorkloadFlow, TheBoardsWorkloadPerMemberAgainstTheLinkedPlanning) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-auslastung", "bea-auslastung", bea));
  registered("space-bot");
  space = runTask(rooms::createSpace(s("Agentur"), std::nullopt), kWait);
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(space) + "/join", bea.token).is_null());
  channel = runTask(rooms::createChannel(s("Allgemein"), space), kWait);
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(channel) + "/join", bea.token).is_null());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const backend::DizRoom& known : chatlist::visibleChannelsOfSpace(space)) {
          if (known.roomId == channel) return true;
        }
        return false;
      },
      kWait));
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, s("kanban")), kWait);

  // 1. "Team" with its default columns, "Q3" linked to it; Bea's 10 hours a week for "Q3".
  const plugins::SpaceBoard team =
      runTask(service().createKanbanBoard(space, s("Team"), channel, plugins::PlaceKind::channel), kWait);
  boardId = team.id;
  runTask(service().createDefaultKanbanColumns(space, boardId), kWait);
  const plugins::SpaceBoard q3 = runTask(sprint::SprintService::of(*graph).createSprintPlanning(
                                             space, boardId, s("Q3"), channel, plugins::PlaceKind::channel),
                                         kWait);
  runTask(plugins::AccountPlugins::of(*graph).permissions().ensureEventPowerLevels(
              space, {{s("com.diz.time.availability"), 0}, {kanban::kCardType, 0}}),
          kWait);
  const nlohmann::json week{
      {"plannings",
       {{q3.id.toStdString(),
         {{"weekly_minutes", {300, 300, 0, 0, 0, 0, 0}}, {"exceptions", nlohmann::json::array()}}}}}};
  ASSERT_FALSE(
      call("PUT",
           "/_matrix/client/v3/rooms/" + escaped(space) + "/state/com.diz.time.availability/" + escaped(bea.userId),
           bea.token, week)
          .is_null());

  // 2. Bea's "Flyer" and "Plakat", both hers; Anna's estimates, "Logo" for Bea and "Druck" for nobody.
  const QString open = s("col_") + boardId + s("_0");
  const QString done = s("col_") + boardId + s("_2");
  ASSERT_NO_FATAL_FAILURE(beaWritesCard("card_flyer", "Flyer", open, 0));
  ASSERT_NO_FATAL_FAILURE(beaWritesCard("card_plakat", "Plakat", open, 1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return cardNamed(s("Flyer")) && cardNamed(s("Plakat")); }, kWait));
  for (const auto& [title, hours] : {std::pair{"Flyer", 20.0}, std::pair{"Plakat", 10.0}}) {
    kanban::KanbanCard card = *cardNamed(s(title));
    card.estimateHours = hours;
    runTask(service().saveKanbanCard(space, card), kWait);
  }
  kanban::KanbanCard logo = runTask(service().createKanbanCard(space, boardId, open, s("Logo")), kWait);
  logo.assigneeId = bea.userId;
  runTask(service().saveKanbanCard(space, logo), kWait);
  kanban::KanbanCard druck = runTask(service().createKanbanCard(space, boardId, open, s("Druck")), kWait);
  druck.estimateHours = 4;
  runTask(service().saveKanbanCard(space, druck), kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return graph->roomStateAccess().readState(space, s("com.diz.time.availability"), bea.userId).has_value(); },
      kWait));

  // 3. The board, then "Auslastung".
  Router::instance().go(s("/space/") + space + s("/apps/kanban"));
  ASSERT_NE(shown("kanbanBoardListScreen"), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  tap(shownNamed(s("kanbanBoard_") + boardId));
  ASSERT_NE(shown("kanbanBoardScreen"), nullptr);
  kanban::KanbanWorkloadController* workload = openWorkload();
  ASSERT_NE(workload, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  QQuickItem* tile = beasTile();
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(lineOf(tile), s("3 offene Karten · 10h/Woche → ~3,0 Wochen Vorlauf"));
  QQuickItem* line = findItem(tile, s("kanbanWorkloadLine"));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->property("color").value<QColor>(), themeColour(line, "error"));
  EXPECT_DOUBLE_EQ(findItem(tile, s("kanbanWorkloadBar"))->property("value").toDouble(), 1.0);
  EXPECT_EQ(textOf(findItem(tile, s("kanbanWorkloadHours"))), s("30h"));
  EXPECT_TRUE(hintShown("kanbanWorkloadUnestimated"));
  EXPECT_EQ(workload->unestimatedText(), s("Eine offene Karte ist nicht geschätzt und fehlt in den Summen."));
  EXPECT_FALSE(hintShown("kanbanWorkloadNoDone"));
  EXPECT_FALSE(hintShown("kanbanWorkloadNoPlanning"));
  EXPECT_TRUE(hintShown("kanbanWorkloadUnassigned"));
  EXPECT_EQ(textOf(find("kanbanWorkloadUnassigned")), s("4h offen ohne zugewiesenes Mitglied"));
  saveShot(m_window, s("kanban-workload-de"));
  ASSERT_NO_FATAL_FAILURE(leave("kanbanWorkloadScreen"));

  // In English the lead has its decimal point.
  ui::setCurrentLanguage(ui::AppLanguage::english);
  ASSERT_NE(openWorkload(), nullptr);
  EXPECT_EQ(lineOf(beasTile()), s("3 open cards · 10h/week → ~3.0 weeks of lead time"));
  EXPECT_EQ(textOf(find("kanbanWorkloadUnassigned")), s("4h open without an assigned member"));
  saveShot(m_window, s("kanban-workload-en"));
  ASSERT_NO_FATAL_FAILURE(leave("kanbanWorkloadScreen"));
  ui::setCurrentLanguage(ui::AppLanguage::german);

  // 4. Bea moves "Flyer" to "Erledigt": the page opened again counts it no more.
  ASSERT_NO_FATAL_FAILURE(beaWritesCard("card_flyer", "Flyer", done, 0, 1200));
  ASSERT_TRUE(QTest::qWaitFor([&] { return cardNamed(s("Flyer"))->columnId == done; }, kWait));
  workload = openWorkload();
  ASSERT_NE(workload, nullptr);
  EXPECT_EQ(lineOf(beasTile()), s("2 offene Karten · 10h/Woche → ~1,0 Wochen Vorlauf"));
  EXPECT_EQ(textOf(findItem(beasTile(), s("kanbanWorkloadHours"))), s("10h"));
  ASSERT_NO_FATAL_FAILURE(leave("kanbanWorkloadScreen"));

  // 5. " Done " is still the done column; "Archiv" is none, and every card counts.
  kanban::KanbanColumn renamed = service().loadKanbanColumns(space, boardId).last();
  ASSERT_EQ(renamed.id, done);
  for (const char* name : {" Done ", "Archiv"}) {
    renamed.name = s(name);
    runTask(graph->roomStateAccess().writeState(space, kanban::kColumnType, done, renamed.toJson()), kWait);
    workload = openWorkload();
    ASSERT_NE(workload, nullptr);
    const bool archived = s(name) == s("Archiv");
    EXPECT_EQ(hintShown("kanbanWorkloadNoDone"), archived) << name;
    EXPECT_EQ(lineOf(beasTile()), archived ? s("3 offene Karten · 10h/Woche → ~3,0 Wochen Vorlauf")
                                           : s("2 offene Karten · 10h/Woche → ~1,0 Wochen Vorlauf"))
        << name;
    if (archived) saveShot(m_window, s("kanban-workload-no-done"));
    ASSERT_NO_FATAL_FAILURE(leave("kanbanWorkloadScreen"));
  }
  EXPECT_TRUE(m_qmlWarnings.isEmpty()) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace diz::app::kanban_workload_flow
