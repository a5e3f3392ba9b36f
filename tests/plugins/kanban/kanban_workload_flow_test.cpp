// The board's workload page in the app as its start composes it, on the real native library
// against the local servers, the vault on (the space's ring held by both members), each member on
// his own screens: the device signs the one out and the other in. Anna (level 100) creates the
// board "Team" for "Allgemein" in the module's list (its default columns with it) and the sprint
// planning "Q3" linked to it in the sprint module's list; her openings of the board and of
// "Zeiten" let members write cards and their availability. Bea (level 0) gives "Q3" 10 hours a
// week (two days of 5 hours) in "Zeiten" and creates "Flyer" and "Plakat" through the column's
// "Karte hinzufügen"; her client takes both (no screen sets a card's assignee). Anna adds "Logo"
// and "Druck" the same way, saves the estimates 20, 10 and 4 hours in the editors of "Flyer",
// "Plakat" and "Druck", and her client gives "Logo" (unestimated) to Bea. She taps "Auslastung"
// on the board: Bea's tile reads "3 offene Karten · 10h/Woche → ~3,0 Wochen Vorlauf" in the
// error colour with a full bar, with the hint on the unestimated card and "4h offen ohne
// zugewiesenes Mitglied"; in English the lead reads "~3.0". Bea moves "Flyer" to "Erledigt" in
// its editor and attaches the folder "Projekt" to "Plakat" (a link in it to a file outside is
// left out): Anna's page opened again shows two cards, 10 hours and "~1,0"; she removes the
// attachment in the editor, and its message is redacted with the clean-up's reason. Renamed
// " Done " the column is still found; renamed "Archiv" the hint shows and every card counts (no
// screen renames a column: her client writes the column). The page is photographed in German and
// in English.

#include "backend/composition/account_graph.h"
#include "backend/services/media_service.h"
#include "backend/state/room_state_access.h"
#include "chats/visible_channels.h"
#include "plugin_flow_fixture.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/switches/space_module_activation.h"
#include "plugins/kanban/kanban_records.h"
#include "plugins/kanban/kanban_screens.h"
#include "plugins/kanban/kanban_service.h"
#include "plugins/sprint/sprint_screens.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/space_creation.h"
#include "sprint/time_screens_steps.h"
#include "ui/app_language.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

namespace diz::app::kanban_workload_flow {
namespace {

using diz::testing::runTask;

QString s(const char* text) { return QString::fromUtf8(text); }

class KanbanWorkloadFlow : public TimeScreensFlow {
 protected:
  // The desktop's pointer hovers (the offscreen platform says it does not): the board's buttons
  // show their tips.
  void SetUp() override {
    m_hoverWas = QGuiApplication::styleHints()->useHoverEffects();
    QGuiApplication::styleHints()->setUseHoverEffects(true);
    TimeScreensFlow::SetUp();
  }
  void TearDown() override {
    TimeScreensFlow::TearDown();
    QGuiApplication::styleHints()->setUseHoverEffects(m_hoverWas);
  }
  bool m_hoverWas = false;
  kanban::KanbanService& service() { return kanban::KanbanService::of(*graph); }
  std::optional<kanban::KanbanCard> cardNamed(const QString& title) {
    for (const kanban::KanbanCard& card : service().loadKanbanCards(space, boardId)) {
      if (card.title == title) return card;
    }
    return std::nullopt;
  }
  // The board from the module's list (opened through its route unless it is shown), once its
  // columns show.
  kanban::KanbanBoardController* openBoard(bool listShown = false) {
    if (!listShown) Router::instance().go(s("/space/") + space + s("/apps/kanban"));
    EXPECT_NE(shown("kanbanBoardListScreen"), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
    tap(shownNamed(s("kanbanBoard_") + boardId));
    QQuickItem* screen = shown("kanbanBoardScreen");
    auto* board = screen ? screen->property("controller").value<kanban::KanbanBoardController*>() : nullptr;
    if (!board || !QTest::qWaitFor([&] { return board->columns()->rowCountValue() == 3; }, kWait)) return nullptr;
    return board;
  }
  // A card through the column's "Karte hinzufügen" and its dialog; its id once the board lists it.
  QString addCard(kanban::KanbanBoardController* board, const QString& column, const QString& title) {
    tap(shownNamed(s("kanbanAddCard_") + column));
    EXPECT_NO_FATAL_FAILURE(type(shown("kanbanCardTitle"), title));
    tap(shown("kanbanCardCreate"));
    QString id;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          for (const kanban::KanbanCard& card : board->cards()) {
            if (card.title == title) id = card.id;
          }
          return !id.isEmpty() && gone("kanbanCardTitle");
        },
        kWait))
        << ui::SnackBarHost::instance().text().toStdString();
    return id;
  }
  // The card's editor from its tile on the board, once it has read the card.
  kanban::KanbanCardEditorController* openEditor(const QString& cardId) {
    // A tile the board builds anew (after another card moved) is looked up again for the click.
    const QByteArray tileName = (s("kanbanCard_") + cardId).toUtf8();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          QQuickItem* tile = find(tileName.constData());
          if (find("kanbanCardEditor")) return true;
          if (tile && tile->isVisible()) {
            static_cast<void>(diz::testing::clickThrough(m_window, tile, Qt::LeftButton, 2000));
          }
          return find("kanbanCardEditor") != nullptr;
        },
        kWait));
    QQuickItem* screen = shown("kanbanCardEditor");
    auto* editor = screen ? screen->property("controller").value<kanban::KanbanCardEditorController*>() : nullptr;
    if (!editor || !QTest::qWaitFor([&] { return !editor->loading() && editor->card().has_value(); }, kWait)) {
      return nullptr;
    }
    return editor;
  }
  // The workload page through the board's "Auslastung", once it has read the board: the pointer
  // rests on the button and its tip shows; the click opens the page, and no tip stands over it.
  kanban::KanbanWorkloadController* openWorkload() {
    QQuickItem* button = shown("kanbanWorkload");
    if (!button) return nullptr;
    QTest::mouseMove(m_window, QPoint(m_window->width() - 4, m_window->height() - 4));
    EXPECT_TRUE(diz::testing::hoverThrough(m_window, button, kWait));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return diz::testing::shownToolTips(m_window).contains(ui::I18n::translate(s("Auslastung"))); }, kWait))
        << "hovered " << button->property("hovered").toBool();
    tap(button);
    QQuickItem* page = shown("kanbanWorkloadScreen");
    if (!page) return nullptr;
    auto* workload = page->property("controller").value<kanban::KanbanWorkloadController*>();
    if (!workload || !QTest::qWaitFor([&] { return !workload->loading(); }, kWait)) return nullptr;
    // The page in its place and opaque, its push over.
    if (!QTest::qWaitFor([&] { return page->mapToScene(QPointF(0, 0)).x() == 0 && page->opacity() == 1.0; }, kWait)) {
      return nullptr;
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return diz::testing::shownToolTips(m_window).isEmpty(); }, 5000))
        << "over the workload page: " << diz::testing::shownToolTips(m_window).join(u'|').toStdString();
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
  // Whether the space's power levels, as the server holds them, let members write `type`.
  bool levelFor(const std::string& type) {
    return QTest::qWaitFor(
        [&] {
          const nlohmann::json levels = stateOf(space, "m.room.power_levels", bea.token);
          return !levels.is_null() && levels.value("events", nlohmann::json::object()).value(type, 100) == 0;
        },
        kWait);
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
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<backend::DizUser> member = graph->roomsFacade().member(space, bea.userId);
        return member && member->membership == backend::DizMembership::join;
      },
      kWait));
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, s("kanban")), kWait);
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, s("time")), kWait);
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, s("sprint")), kWait);

  // 1. Anna on her screens: "Team" from the module's list, with its default columns; her opening
  // of the board lets members write cards. "Q3" from the sprint module's list, linked to "Team";
  // her opening of "Zeiten" lets members write their availability.
  Router::instance().go(s("/space/") + space + s("/apps/kanban"));
  QQuickItem* listScreen = shown("kanbanBoardListScreen");
  ASSERT_NE(listScreen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  auto* boards = listScreen->property("controller").value<kanban::KanbanBoardListController*>();
  ASSERT_NE(boards, nullptr);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !boards->loading() && boards->canManage() && boards->channels().size() == 1; }, kWait));
  tap(shown("kanbanEmptyCreate"));
  ASSERT_NO_FATAL_FAILURE(type(shown("kanbanBoardName"), s("Team")));
  tap(shown("kanbanCreateConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return boards->boards()->rowCountValue() == 1 && gone("kanbanBoardName"); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  boardId = boards->boards()->rows().first().value(s("key")).toString();
  ASSERT_NE(openBoard(true), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  ASSERT_TRUE(levelFor(kanban::kCardType.toStdString()));
  Router::instance().go(s("/space/") + space + s("/apps/sprint"));
  QQuickItem* planningScreen = shown("sprintPlanningListScreen");
  ASSERT_NE(planningScreen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  auto* plannings = planningScreen->property("controller").value<sprint::SprintPlanningListController*>();
  ASSERT_NE(plannings, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !plannings->loading() && plannings->canManage(); }, kWait));
  tap(shown("sprintEmptyCreate"));
  QQuickItem* createPlanning = shown("sprintCreateConfirm");
  ASSERT_NE(createPlanning, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(shown("sprintPlanningName"), s("Q3")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !plannings->boards().isEmpty(); }, kWait));
  tap(shown("sprintLinkedBoard"));
  tap(shownNamed(s("sprintLinkedBoard_") + boardId));
  ASSERT_TRUE(QTest::qWaitFor([&] { return createPlanning->isEnabled(); }, kWait));
  tap(createPlanning);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return plannings->plannings()->rowCountValue() == 1 && gone("sprintPlanningName"); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  const QVariantMap q3 = plannings->plannings()->rows().first();
  const QString q3Id = q3.value(s("key")).toString();
  EXPECT_EQ(q3.value(s("linkedBoardId")).toString(), boardId);
  Router::instance().go(s("/space/") + space + s("/apps/time"));
  ASSERT_NE(shown("availabilityScreen"), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  ASSERT_TRUE(levelFor("com.diz.time.availability"));
  const QString open = s("col_") + boardId + s("_0");
  const QString done = s("col_") + boardId + s("_2");

  // Bea on her screens: 5 hours on Monday and Tuesday for "Q3"; "Flyer" and "Plakat" in "Offen",
  // both taken by her client (no screen sets a card's assignee).
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("bea-auslastung", space));
  ASSERT_NO_FATAL_FAILURE(openPlanningTimes(space, q3Id));
  ASSERT_NO_FATAL_FAILURE(enterAvailability({s("5"), s("5")}, {}));
  EXPECT_EQ(graph->roomStateAccess()
                .readState(space, s("com.diz.time.availability"), bea.userId)
                ->at("plannings")
                .at(q3Id.toStdString())
                .at("weekly_minutes")
                .dump(),
            "[300,300,0,0,0,0,0]");
  kanban::KanbanBoardController* board = openBoard();
  ASSERT_NE(board, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  const QString flyerId = addCard(board, open, s("Flyer"));
  const QString plakatId = addCard(board, open, s("Plakat"));
  ASSERT_FALSE(flyerId.isEmpty() || plakatId.isEmpty());
  saveShot(m_window, s("kanban-workload-bea-board"));
  for (const QString& id : {flyerId, plakatId}) {
    kanban::KanbanCard card = *service().cardOf(space, id);
    EXPECT_EQ(card.createdBy, bea.userId);
    card.assigneeId = bea.userId;
    runTask(service().saveKanbanCard(space, card), kWait);
  }

  // 2. Anna on her screens: "Logo" and "Druck" through "Karte hinzufügen", the estimates of
  // "Flyer", "Plakat" and "Druck" saved in their editors; "Logo" (unestimated) goes to Bea.
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("anna-auslastung", space));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<kanban::KanbanCard> plakat = cardNamed(s("Plakat"));
        return cardNamed(s("Flyer")) && plakat && plakat->assigneeId == bea.userId;
      },
      kWait));
  kanban::KanbanBoardController* annasBoard = openBoard();
  ASSERT_NE(annasBoard, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  const QString logoId = addCard(annasBoard, open, s("Logo"));
  const QString druckId = addCard(annasBoard, open, s("Druck"));
  ASSERT_FALSE(logoId.isEmpty() || druckId.isEmpty());
  for (const auto& [id, hours] : {std::pair{flyerId, "20"}, std::pair{plakatId, "10"}, std::pair{druckId, "4"}}) {
    ASSERT_NE(openEditor(id), nullptr);
    ASSERT_NO_FATAL_FAILURE(type(shown("kanbanEditorEstimate"), s(hours)));
    tap(shown("kanbanCardSave"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone("kanbanCardSave"); }, kWait))
        << ui::SnackBarHost::instance().text().toStdString();
    ASSERT_NO_FATAL_FAILURE(leave("kanbanCardEditor"));
  }
  EXPECT_EQ(cardNamed(s("Flyer"))->estimateHours, 20.0);
  EXPECT_EQ(cardNamed(s("Plakat"))->estimateHours, 10.0);
  EXPECT_EQ(cardNamed(s("Plakat"))->assigneeId, bea.userId) << "the editor's save keeps the assignee";
  EXPECT_EQ(cardNamed(s("Druck"))->estimateHours, 4.0);
  // "Logo" is Bea's through Anna's client, as no screen sets an assignee.
  kanban::KanbanCard logo = *service().cardOf(space, logoId);
  logo.assigneeId = bea.userId;
  runTask(service().saveKanbanCard(space, logo), kWait);

  // 3. The board, then "Auslastung".
  ASSERT_NE(openBoard(), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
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

  // 4. Bea on her screens: "Flyer" moved to "Erledigt" in its editor; the folder "Projekt"
  // attached to "Plakat", its link to a file outside left out of the upload.
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("bea-auslastung", space));
  ASSERT_NE(openBoard(), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  ASSERT_NE(openEditor(flyerId), nullptr);
  tap(shown("kanbanEditorColumn"));
  tap(shownNamed(s("kanbanEditorColumn_") + done));
  ASSERT_TRUE(QTest::qWaitFor([&] { return cardNamed(s("Flyer"))->columnId == done; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_EQ(cardNamed(s("Flyer"))->estimateHours, 20.0) << "the move keeps the card's values";
  ASSERT_NO_FATAL_FAILURE(leave("kanbanCardEditor"));
  QTemporaryDir picked;
  ASSERT_TRUE(picked.isValid());
  const QString folder = picked.path() + s("/Projekt");
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const auto& [path, text] :
       {std::pair{folder + s("/plan.txt"), "Ablauf"}, std::pair{picked.path() + s("/geheim.txt"), "GEHEIM"}}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  ASSERT_TRUE(QFile::link(s("../geheim.txt"), folder + s("/verweis.txt")));
  kanban::KanbanCardEditorController* editor = openEditor(plakatId);
  ASSERT_NE(editor, nullptr);
  editor->setPicker([&](int) -> std::optional<QString> { return folder; });
  tap(shown("kanbanAddAttachment"));
  tap(shown("kanbanAttachFolder"));
  ASSERT_NE(shown("kanbanAttachment_Projekt.zip"), nullptr) << ui::SnackBarHost::instance().text().toStdString();
  QString attachmentEvent;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<kanban::KanbanCard> plakat = cardNamed(s("Plakat"));
        if (!plakat || plakat->attachments.size() != 1) return false;
        attachmentEvent = QString::fromStdString(plakat->attachments.first().value("event_id", std::string()));
        return !attachmentEvent.isEmpty();
      },
      kWait));
  saveShot(m_window, s("kanban-workload-bea-attachment"));
  ASSERT_NO_FATAL_FAILURE(leave("kanbanCardEditor"));

  // Anna's page opened again counts "Flyer" no more; she removes the attachment of "Plakat".
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("anna-auslastung", space));
  ASSERT_NE(openBoard(), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  workload = openWorkload();
  ASSERT_NE(workload, nullptr);
  EXPECT_EQ(lineOf(beasTile()), s("2 offene Karten · 10h/Woche → ~1,0 Wochen Vorlauf"));
  EXPECT_EQ(textOf(findItem(beasTile(), s("kanbanWorkloadHours"))), s("10h"));
  ASSERT_NO_FATAL_FAILURE(leave("kanbanWorkloadScreen"));

  // 5. The upload held the folder's own files only; Anna's removal redacts it with the reason.
  ASSERT_NE(openEditor(plakatId), nullptr);
  std::optional<backend::DizMessage> sent;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        sent = runTask(graph->roomsFacade().fetchEvent(space, attachmentEvent), kWait);
        return sent && sent->media;
      },
      kWait));
  EXPECT_EQ(sent->senderId, bea.userId);
  const Json& content = *sent->content;
  const backend::MediaReference reference = content.contains("file")
                                                ? backend::MediaReference::ofEncryptedFile(content.at("file"))
                                                : backend::MediaReference::ofUri(sent->media->uri.toString());
  const std::optional<QByteArray> archive = runTask(graph->mediaService().download(reference), kWait);
  ASSERT_TRUE(archive);
  EXPECT_TRUE(archive->contains("plan.txt") && archive->contains("Ablauf"));
  EXPECT_FALSE(archive->contains("verweis.txt") || archive->contains("GEHEIM")) << "the link is left out";
  tap(shown("kanbanAttachmentRemove_Projekt.zip"));
  tap(shown("kanbanRemoveAttachmentConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return cardNamed(s("Plakat"))->attachments.isEmpty(); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("kanbanAttachment_Projekt.zip") == nullptr; }, kWait));
  nlohmann::json redaction;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const nlohmann::json events =
            getJson("/_matrix/client/v3/rooms/" + escaped(space) + "/messages?dir=b&limit=500", annaToken());
        for (const nlohmann::json& event : events.value("chunk", nlohmann::json::array())) {
          if (event.value("type", std::string()) != "m.room.redaction") continue;
          const std::string redacts =
              event.value("redacts", event.value("content", nlohmann::json::object()).value("redacts", std::string()));
          if (redacts == attachmentEvent.toStdString()) redaction = event;
        }
        return !redaction.is_null();
      },
      kWait));
  EXPECT_EQ(redaction.at("content").value("reason", std::string()), "com.diz.plugin.cleanup");
  EXPECT_EQ(q(redaction.value("sender", std::string())), graph->mirrorService().userId().value_or(QString()));
  ASSERT_NO_FATAL_FAILURE(leave("kanbanCardEditor"));

  // 6. " Done " is still the done column; "Archiv" is none, and every card counts.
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
