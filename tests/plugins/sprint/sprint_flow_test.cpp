// Sprint planning end to end in the app as its start composes it, with the real native library
// against the local servers, the vault on: Anna (level 100) has the kanban board "Team" with the
// card "Flyer" (3 h) in her space, opens the module "Sprint Planning" from its route ("Noch keine
// Planungen") and creates "Q1" for the channel "Allgemein", linked to "Team", through the create
// dialog. She opens "Q1" from its card (members then write items at level 0), creates "Sprint 1"
// from today for 14 days through the dialog and its date pickers, starts it and takes "Flyer" over
// from the board: title, estimate and card id, in the backlog. Bea (level 0), signed in on the
// same device holding the space's ring, opens "Q1" from the channel's module entry, adds "Login"
// on her screens and gives it priority "Hoch" in its editor: Anna's backlog, opened again on her
// sign-in, lists it before "Flyer". In the editor Anna saves "Flyer" with priority "Mittel"
// ("Gespeichert"). Bea, signed in again, takes "Flyer" from "Mitglied zuweisen", plans it in
// "Sprint 1" with a share of "1,5" and sets it "Erledigt": the card moves to the end of the
// board's "Erledigt" on her device and then on Anna's. Bea's composed account may not delete
// Anna's "Flyer": the refusal's text, nothing written. Anna plans "Login" too and completes
// "Sprint 1": "Login" returns to the backlog as "Offen", "Flyer" keeps its share. The server
// holds Anna's records only as vault envelopes.
// Deleting "Q1" from the list ("Q1?") leaves its tombstone and the empty list. Every screen and
// dialog is photographed.

#include "backend/base/user_message_error.h"
#include "backend/state/room_state_access.h"
#include "chats/visible_channels.h"
#include "opened_attachments.h"
#include "plugin_flow_fixture.h"
#include "plugins/framework/switches/space_module_activation.h"
#include "plugins/modules/module_tabs.h"
#include "plugins/modules/space_module_entries.h"
#include "plugins/sprint/sprint_records.h"
#include "plugins/sprint/sprint_screens.h"
#include "plugins/sprint/sprint_service.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/space_creation.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

#include <functional>

namespace diz::app::sprint_flow {
namespace {

using diz::testing::runTask;

class SprintFlow : public PluginScreensFlow {
 protected:
  QQuickItem* shownNamed(const QString& name) { return shown(name.toUtf8().constData()); }
  std::optional<Json> state(const QString& room, const QString& type, const QString& key) {
    return graph->roomStateAccess().readState(room, type, key);
  }
  void write(const QString& room, const QString& type, const QString& key, const char* content) {
    runTask(graph->roomStateAccess().writeState(room, type, key, Json::parse(content)), kWait);
  }
  nlohmann::json serverState(const QString& room, const QString& type, const QString& key, const std::string& token) {
    httplib::Client client = homeserverClient();
    const std::string path =
        "/_matrix/client/v3/rooms/" + escaped(room) + "/state/" + type.toStdString() + "/" + escaped(key);
    const httplib::Result answer = client.Get(path, httplib::Headers{{"Authorization", "Bearer " + token}});
    if (!answer || answer->status != 200) return nullptr;
    return nlohmann::json::parse(answer->body);
  }
  bool putServerState(const QString& room, const QString& type, const QString& key, const nlohmann::json& content,
                      const std::string& token) {
    httplib::Client client = homeserverClient();
    const std::string path =
        "/_matrix/client/v3/rooms/" + escaped(room) + "/state/" + type.toStdString() + "/" + escaped(key);
    const httplib::Result answer =
        client.Put(path, httplib::Headers{{"Authorization", "Bearer " + token}}, content.dump(), "application/json");
    return answer && answer->status == 200;
  }
  static QStringList titlesOf(const plugins::KeyedRowModel* rows) {
    QStringList titles;
    for (const QVariantMap& row : rows->rows()) titles << row.value(QStringLiteral("title")).toString();
    return titles;
  }
  void back() {
    QQuickItem* arrow = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          for (QQuickItem* candidate : findItems(m_window->contentItem(), QStringLiteral("backArrow"))) {
            if (candidate->isVisible()) arrow = candidate;
          }
          return arrow != nullptr;
        },
        kWait));
    tap(arrow);
  }
  // The date picker open: the day chosen, paging to its month first.
  void pickDay(const QDate& day) {
    ASSERT_NE(shown("datePickerOk"), nullptr);
    const QDate today = QDate::currentDate();
    for (int step = 0; step < (day.year() - today.year()) * 12 + day.month() - today.month(); ++step) {
      tap(shown("datePickerNext"));
    }
    tap(shownNamed(QStringLiteral("datePickerDay_%1_%2_%3").arg(day.year()).arg(day.month()).arg(day.day())));
    tap(shown("datePickerOk"));
  }
  void setLevels(const QString& room, const std::string& token, const std::function<void(nlohmann::json&)>& change) {
    nlohmann::json levels = serverState(room, QStringLiteral("m.room.power_levels"), QString(), token);
    ASSERT_FALSE(levels.is_null());
    change(levels);
    ASSERT_TRUE(putServerState(room, QStringLiteral("m.room.power_levels"), QString(), levels, token));
  }
  bool gone(const char* name) const {
    QQuickItem* item = find(name);
    return !item || !item->isVisible();
  }
  // The planning from the module's list, its backlog shown.
  void openPlanning(const QString& space, const QString& planningId) {
    Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps/sprint"));
    ASSERT_NE(shown("sprintPlanningListScreen"), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
    tap(shownNamed(QStringLiteral("sprintPlanning_") + planningId));
    ASSERT_NE(shown("sprintPlanningScreen"), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  }
  // A second session of the member `localpart` through the client API, for the steps he takes
  // beside the app (the space's power levels); its access token.
  std::string apiToken(const std::string& localpart) {
    httplib::Client client = homeserverClient();
    const nlohmann::json login{{"type", "m.login.password"},
                               {"identifier", {{"type", "m.id.user"}, {"user", account(localpart)}}},
                               {"password", kPassword}};
    const httplib::Result answer = client.Post("/_matrix/client/v3/login", login.dump(), "application/json");
    if (!answer || answer->status != 200) return {};
    return nlohmann::json::parse(answer->body).value("access_token", std::string());
  }
  // The planning page from the channel's module entry, opened over the module's list.
  void openFromChannelEntry(const QString& space, const QString& channel, QQuickItem*& planningScreen) {
    Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps/sprint"));
    QQuickItem* listScreen = shown("sprintPlanningListScreen");
    ASSERT_NE(listScreen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
    QList<plugins::ModuleEntry> entries;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          entries.clear();
          for (const plugins::ModuleEntry& entry :
               plugins::spaceModuleEntries(plugins::installedModuleSources(), space, channel)) {
            if (entry.pluginId == QStringLiteral("sprint")) entries << entry;
          }
          return entries.size() == 1;
        },
        kWait));
    ASSERT_TRUE(plugins::openModule(listScreen, entries.first().open));
    planningScreen = shown("sprintPlanningScreen");
    ASSERT_NE(planningScreen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  }
  // The id of the signed-in account's item of that title as the state holds it; empty when none.
  QString itemNamed(const QString& space, const QString& title) {
    const backend::StateContentMap items = graph->roomStateAccess().readStates(space, sprint::kItemType);
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
      if (it->is_object() && it->value("title", std::string()) == title.toStdString()) return it.key();
    }
    return {};
  }
};

TEST_F(SprintFlow, APlanningIsCreatedFilledPlannedAndCompleted) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  Member bea;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-sprint", "bea-sprint", bea));
  registered("space-bot");
  const QString space = runTask(rooms::createSpace(QStringLiteral("Agentur"), std::nullopt), kWait);
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(space) + "/join", bea.token).is_null());
  const QString channel = runTask(rooms::createChannel(QStringLiteral("Allgemein"), space), kWait);
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(channel) + "/join", bea.token).is_null());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const backend::DizRoom& known : chatlist::visibleChannelsOfSpace(space)) {
          if (known.roomId == channel) return true;
        }
        return false;
      },
      kWait));
  // The board "Team" with its columns and the card "Flyer" of 3 hours.
  const std::string target = channel.toStdString();
  write(space, QStringLiteral("com.diz.kanban.board"), QStringLiteral("team"),
        (R"({"name":"Team","target_type":"channel","target_id":")" + target + R"(","order":0})").c_str());
  write(space, QStringLiteral("com.diz.kanban.column"), QStringLiteral("col_open"),
        R"({"name":"Offen","color":4284900593,"order":0,"board_id":"team"})");
  write(space, QStringLiteral("com.diz.kanban.column"), QStringLiteral("col_done"),
        R"({"name":"Erledigt","color":4279286145,"order":1,"board_id":"team"})");
  write(space, QStringLiteral("com.diz.kanban.card"), QStringLiteral("card_old"),
        R"({"title":"Alt","description":"","column_id":"col_done","order":0,"board_id":"team"})");
  // The card's file "entwurf.txt", a message of the space as the board's attachments are.
  const std::optional<QString> draft =
      runTask(graph->roomsFacade().sendFile(
                  space, {QByteArray("Entwurf A5"), QStringLiteral("entwurf.txt"), QStringLiteral("text/plain")}),
              kWait);
  ASSERT_TRUE(draft.has_value());
  write(space, QStringLiteral("com.diz.kanban.card"), QStringLiteral("card_flyer"),
        (R"({"title":"Flyer","description":"A5, beidseitig","column_id":"col_open","order":0,"estimated_minutes":180,)"
         R"("board_id":"team","attachments":[{"event_id":")" +
         draft->toStdString() + R"(","name":"entwurf.txt","msgtype":"m.file"}]})")
            .c_str());
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, QStringLiteral("sprint")), kWait);

  // 1. The module route: the empty list; "Q1" created for "Allgemein", linked to "Team".
  Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps/sprint"));
  QQuickItem* listScreen = shown("sprintPlanningListScreen");
  ASSERT_NE(listScreen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  auto* list = listScreen->property("controller").value<sprint::SprintPlanningListController*>();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->loading() && list->canManage(); }, kWait));
  ASSERT_NE(shown("sprintEmptyCreate"), nullptr);
  saveShot(m_window, QStringLiteral("sprint-empty-list"));
  tap(shown("sprintEmptyCreate"));
  QQuickItem* confirm = shown("sprintCreateConfirm");
  ASSERT_NE(confirm, nullptr);
  EXPECT_FALSE(confirm->isEnabled());
  ASSERT_NO_FATAL_FAILURE(type(shown("sprintPlanningName"), QStringLiteral("Q1")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->boards().isEmpty(); }, kWait));
  tap(shown("sprintLinkedBoard"));
  tap(shown("sprintLinkedBoard_team"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return confirm->isEnabled(); }, kWait));
  saveShot(m_window, QStringLiteral("sprint-create-planning"));
  tap(confirm);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->plannings()->rowCountValue() == 1; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  const QVariantMap planningRow = list->plannings()->rows().first();
  const QString planningId = planningRow.value(QStringLiteral("key")).toString();
  EXPECT_EQ(planningRow.value(QStringLiteral("subtitle")).toString(), QStringLiteral("Kanal: Allgemein"));
  EXPECT_EQ(planningRow.value(QStringLiteral("linkedBoardId")).toString(), QStringLiteral("team"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("sprintPlanningName"); }, kWait));
  saveShot(m_window, QStringLiteral("sprint-planning-list"));

  // 2. "Q1" from its card: "Sprint 1" from today for 14 days, started; "Flyer" taken over.
  tap(shownNamed(QStringLiteral("sprintPlanning_") + planningId));
  QQuickItem* planningScreen = shown("sprintPlanningScreen");
  ASSERT_NE(planningScreen, nullptr) << textOf(find("inlineErrorText")).toStdString();
  auto* planning = planningScreen->property("controller").value<sprint::SprintPlanningController*>();
  ASSERT_NE(planning, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return planning->canManage() && planning->cards().size() == 2; }, kWait));
  // The admin's opening gives the item type level 0 for members.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const nlohmann::json levels = serverState(space, QStringLiteral("m.room.power_levels"), QString(), bea.token);
        return !levels.is_null() && levels["events"].value("com.diz.sprint.item", 100) == 0;
      },
      kWait));
  EXPECT_EQ(textOf(shown("sprintBacklogTabButton")), QStringLiteral("Backlog (0)"));
  tap(shown("sprintSprintsTabButton"));
  ASSERT_NE(shown("sprintSprintsEmpty"), nullptr);
  tap(shown("sprintCreateSprint"));
  QObject* createDialog = m_window->findChild<QObject*>(QStringLiteral("createSprintDialog"));
  ASSERT_NE(createDialog, nullptr);
  QSignalSpy created(createDialog, SIGNAL(create(QString, QString, QString, QString)));
  // A name of spaces only creates nothing and leaves the dialog open.
  ASSERT_NO_FATAL_FAILURE(type(shown("sprintName"), QStringLiteral("   ")));
  tap(shown("sprintDialogCreate"));
  EXPECT_TRUE(created.isEmpty());
  EXPECT_TRUE(createDialog->property("opened").toBool());
  // Name and goal are handed over without the spaces around them.
  ASSERT_NO_FATAL_FAILURE(type(shown("sprintName"), QStringLiteral("Sprint 1 ")));
  ASSERT_NO_FATAL_FAILURE(type(shown("sprintGoal"), QStringLiteral("  Fertig werden ")));
  const QDate today = QDate::currentDate();
  tap(shown("sprintStartTile"));
  ASSERT_NO_FATAL_FAILURE(pickDay(today));
  tap(shown("sprintEndTile"));
  ASSERT_NO_FATAL_FAILURE(pickDay(today.addDays(14)));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return textOf(find("sprintEndTile")) == today.addDays(14).toString(QStringLiteral("dd.MM.yyyy")); },
      kWait));
  saveShot(m_window, QStringLiteral("sprint-create-sprint"));
  tap(shown("sprintDialogCreate"));
  ASSERT_EQ(created.size(), 1);
  EXPECT_EQ(created.first().at(0).toString(), QStringLiteral("Sprint 1"));
  EXPECT_EQ(created.first().at(1).toString(), QStringLiteral("Fertig werden"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return planning->sprints()->rowCountValue() == 1; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  const QString sprintId = planning->sprints()->rows().first().value(QStringLiteral("key")).toString();
  const std::optional<Json> sprintJson = state(space, sprint::kSprintType, sprintId);
  ASSERT_TRUE(sprintJson);
  EXPECT_EQ(sprintJson->at("name"), "Sprint 1");
  EXPECT_EQ(sprintJson->at("status"), "planning");
  tap(shownNamed(QStringLiteral("sprintStart_") + sprintId));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return planning->sprints()->rows().first().value(QStringLiteral("status")) == QStringLiteral("active"); },
      kWait));
  EXPECT_EQ(
      plugins::parseRecordTime(
          QString::fromStdString(state(space, sprint::kSprintType, sprintId)->at("start_date").get<std::string>()))
          ->time.date(),
      today);
  tap(shown("sprintBacklogTabButton"));
  ASSERT_NE(shown("sprintBacklogEmpty"), nullptr);
  tap(shown("sprintImportOpen"));
  ASSERT_NE(shown("sprintImport_card_flyer"), nullptr);
  saveShot(m_window, QStringLiteral("sprint-import-sheet"));
  tap(shown("sprintImport_card_flyer"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return planning->backlog()->rowCountValue() == 1; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  const QString flyerId = planning->backlog()->rows().first().value(QStringLiteral("key")).toString();
  const std::optional<Json> flyer = state(space, sprint::kItemType, flyerId);
  ASSERT_TRUE(flyer);
  EXPECT_EQ(flyer->at("title"), "Flyer");
  EXPECT_EQ(flyer->at("estimated_minutes"), 180);
  EXPECT_EQ(flyer->at("kanban_card_id"), "card_flyer");
  EXPECT_EQ(flyer->at("planning_id"), planningId.toStdString());
  EXPECT_TRUE(flyer->at("allocations").empty());

  // 3. Bea, signed in on this device with the space's ring, opens "Q1" from the channel's module
  // entry, adds "Login" on her screens through "Backlog-Item erstellen" and gives it priority
  // "Hoch" in its editor.
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("bea-sprint", space));
  ASSERT_NO_FATAL_FAILURE(openFromChannelEntry(space, channel, planningScreen));
  tap(shown("sprintCreateItem"));
  ASSERT_NO_FATAL_FAILURE(type(shown("sprintItemTitleField"), QStringLiteral("Login")));
  diz::testing::pressKey(m_window, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !itemNamed(space, QStringLiteral("Login")).isEmpty(); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  const QString loginId = itemNamed(space, QStringLiteral("Login"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("sprintItemTitleField"); }, kWait));
  tap(shownNamed(QStringLiteral("sprintItem_") + loginId));
  ASSERT_NE(shown("sprintItemEditor"), nullptr);
  tap(shown("sprintPriority_3"));
  tap(shown("sprintItemSave"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return ui::SnackBarHost::instance().text() == QStringLiteral("Gespeichert"); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  const std::optional<Json> written = state(space, sprint::kItemType, loginId);
  ASSERT_TRUE(written);
  EXPECT_EQ(written->at("priority"), "high");
  EXPECT_EQ(written->at("created_by"), bea.userId.toStdString());
  saveShot(m_window, QStringLiteral("sprint-item-editor-bea"));

  // Anna's backlog, opened again, lists it before "Flyer".
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("anna-sprint", space));
  Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps/sprint"));
  listScreen = shown("sprintPlanningListScreen");
  ASSERT_NE(listScreen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  list = listScreen->property("controller").value<sprint::SprintPlanningListController*>();
  ASSERT_NE(list, nullptr);
  tap(shownNamed(QStringLiteral("sprintPlanning_") + planningId));
  planningScreen = shown("sprintPlanningScreen");
  ASSERT_NE(planningScreen, nullptr);
  planning = planningScreen->property("controller").value<sprint::SprintPlanningController*>();
  ASSERT_NE(planning, nullptr);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return titlesOf(planning->backlog()) == QStringList{QStringLiteral("Login"), QStringLiteral("Flyer")};
      },
      kWait))
      << titlesOf(planning->backlog()).join(u',').toStdString();
  saveShot(m_window, QStringLiteral("sprint-planning"));

  // The channel's module entry names the same planning with its linked board.
  QList<plugins::ModuleEntry> entries;
  for (const plugins::ModuleEntry& entry :
       plugins::spaceModuleEntries(plugins::installedModuleSources(), space, channel)) {
    if (entry.pluginId == QStringLiteral("sprint")) entries << entry;
  }
  ASSERT_EQ(entries.size(), 1);
  ASSERT_NO_FATAL_FAILURE(back());
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("sprintPlanningScreen"); }, kWait));
  ASSERT_TRUE(plugins::openModule(listScreen, entries.first().open));
  planningScreen = shown("sprintPlanningScreen");
  ASSERT_NE(planningScreen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  planning = planningScreen->property("controller").value<sprint::SprintPlanningController*>();
  ASSERT_NE(planning, nullptr);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return titlesOf(planning->backlog()) == QStringList{QStringLiteral("Login"), QStringLiteral("Flyer")};
      },
      kWait));
  EXPECT_EQ(planning->linkedBoardId(), QStringLiteral("team"));

  // Anna's editor of "Flyer": its fields, the delete, a priority saved.
  tap(shownNamed(QStringLiteral("sprintItem_") + flyerId));
  QQuickItem* editorScreen = shown("sprintItemEditor");
  ASSERT_NE(editorScreen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  auto* editor = editorScreen->property("controller").value<sprint::SprintItemEditorController*>();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor->found(); }, kWait));
  EXPECT_EQ(textOf(shown("sprintItemTitle")), QStringLiteral("Flyer"));
  EXPECT_EQ(textOf(shown("sprintItemEstimate")), QStringLiteral("3"));
  EXPECT_TRUE(shown("sprintItemLinked"));
  EXPECT_TRUE(gone("sprintStatusChip_2"));
  EXPECT_TRUE(shown("sprintItemDelete"));
  saveShot(m_window, QStringLiteral("sprint-item-editor"));
  // A tap on the linked card's chip opens its file: downloaded into this run's private folder of
  // opened copies and handed to the system's opener, which the run stands in for.
  {
    diz::testing::OpenedAttachments files(*graph);
    editor->setAttachmentOpening(files.opening());
    tap(shown("sprintAttachment_entwurf.txt"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !files.opened().isEmpty(); }, kWait))
        << ui::SnackBarHost::instance().text().toStdString();
    EXPECT_EQ(QFileInfo(files.opened()).absolutePath(), QDir(files.opening().folder).absolutePath());
    EXPECT_EQ(QFileInfo(files.opened()).fileName(), QStringLiteral("entwurf.txt"));
    QFile copy(files.opened());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("Entwurf A5"));
    editor->setAttachmentOpening(std::nullopt);
  }
  // A priority chip marks the item changed; "Speichern" writes it.
  EXPECT_TRUE(gone("sprintItemSave"));
  tap(shown("sprintPriority_2"));
  tap(shown("sprintItemSave"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return ui::SnackBarHost::instance().text() == QStringLiteral("Gespeichert"); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_EQ(state(space, sprint::kItemType, flyerId)->at("priority"), "medium");
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("sprintItemSave"); }, kWait));
  ASSERT_NO_FATAL_FAILURE(back());

  // 4. Bea on her screens: "Flyer" planned in "Sprint 1" with 1,5 h and done; the card moves to
  // the end of "Erledigt". "Mitglied zuweisen" lists the space's members: Bea takes it.
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("bea-sprint", space));
  ASSERT_NO_FATAL_FAILURE(openPlanning(space, planningId));
  tap(shownNamed(QStringLiteral("sprintItem_") + flyerId));
  editorScreen = shown("sprintItemEditor");
  ASSERT_NE(editorScreen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  editor = editorScreen->property("controller").value<sprint::SprintItemEditorController*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor && editor->found(); }, kWait));
  tap(shown("sprintItemAssignee"));
  QQuickItem* beaRow = shownNamed(QStringLiteral("sprintAssign_") + bea.userId);
  ASSERT_NE(beaRow, nullptr);
  saveShot(m_window, QStringLiteral("sprint-member-sheet"));
  tap(beaRow);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return state(space, sprint::kItemType, flyerId)->at("assignee") == bea.userId.toStdString(); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("sprintAssignNobody"); }, kWait));
  tap(shownNamed(QStringLiteral("sprintRow_") + sprintId));
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor->stored().value(QStringLiteral("hasAllocation")).toBool(); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  tap(shownNamed(QStringLiteral("sprintShare_") + sprintId));
  ASSERT_NO_FATAL_FAILURE(type(shown("sprintShareHours"), QStringLiteral("1,5")));
  saveShot(m_window, QStringLiteral("sprint-share-dialog"));
  tap(shown("sprintShareApply"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<Json> now = state(space, sprint::kItemType, flyerId);
        return now && now->at("allocations").size() == 1 && now->at("allocations")[0].at("minutes") == 90;
      },
      kWait));
  tap(shown("sprintStatusChip_2"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<Json> card =
            state(space, QStringLiteral("com.diz.kanban.card"), QStringLiteral("card_flyer"));
        return card && card->at("column_id") == "col_done";
      },
      kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  const std::optional<Json> moved = state(space, QStringLiteral("com.diz.kanban.card"), QStringLiteral("card_flyer"));
  EXPECT_EQ(moved->at("order"), 1);
  EXPECT_EQ(moved->at("title"), "Flyer");
  EXPECT_EQ(state(space, sprint::kItemType, flyerId)->at("status"), "done");
  saveShot(m_window, QStringLiteral("sprint-item-done"));

  // 5. Through Bea's composed account the delete of Anna's "Flyer" is refused with its text and
  // writes nothing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomStateAccess().pendingWriteCount() == 0; }, kWait));
  const std::string flyerBefore = state(space, sprint::kItemType, flyerId)->dump();
  try {
    runTask(sprint::SprintService::of(*graph).deleteItem(space, flyerId), kWait);
    ADD_FAILURE() << "Bea deleted Anna's item";
  } catch (const backend::UserMessageError& refused) {
    EXPECT_EQ(refused.message(),
              QStringLiteral("Nur die Moderation oder wer den Eintrag angelegt hat, darf ihn löschen."));
  }
  EXPECT_EQ(state(space, sprint::kItemType, flyerId)->dump(), flyerBefore);
  EXPECT_EQ(graph->roomStateAccess().pendingWriteCount(), 0);
  ASSERT_NO_FATAL_FAILURE(back());

  // Anna's device, signed in again, has the card at the end of "Erledigt" too.
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("anna-sprint", space));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<Json> card =
            state(space, QStringLiteral("com.diz.kanban.card"), QStringLiteral("card_flyer"));
        return card && card->at("column_id") == "col_done" && card->at("order") == 1;
      },
      kWait));
  Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps/sprint"));
  listScreen = shown("sprintPlanningListScreen");
  ASSERT_NE(listScreen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  list = listScreen->property("controller").value<sprint::SprintPlanningListController*>();
  ASSERT_NE(list, nullptr);
  tap(shownNamed(QStringLiteral("sprintPlanning_") + planningId));
  planningScreen = shown("sprintPlanningScreen");
  ASSERT_NE(planningScreen, nullptr);
  planning = planningScreen->property("controller").value<sprint::SprintPlanningController*>();
  ASSERT_NE(planning, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return planning->sprints()->rowCountValue() == 1; }, kWait));

  // 6. "Login" planned too, then "Sprint 1" completed: "Login" back as "Offen", "Flyer" keeps it.
  tap(shownNamed(QStringLiteral("sprintItem_") + loginId));
  editorScreen = shown("sprintItemEditor");
  ASSERT_NE(editorScreen, nullptr);
  editor = editorScreen->property("controller").value<sprint::SprintItemEditorController*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor && editor->found(); }, kWait));
  tap(shownNamed(QStringLiteral("sprintRow_") + sprintId));
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor->stored().value(QStringLiteral("hasAllocation")).toBool(); }, kWait));
  ASSERT_NO_FATAL_FAILURE(back());
  ASSERT_TRUE(QTest::qWaitFor([&] { return planning->backlog()->rowCountValue() == 0; }, kWait));
  tap(shown("sprintSprintsTabButton"));
  tap(shownNamed(QStringLiteral("sprintComplete_") + sprintId));
  ASSERT_NE(shown("sprintCompleteConfirm"), nullptr);
  saveShot(m_window, QStringLiteral("sprint-complete-question"));
  tap(shown("sprintCompleteConfirm"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return titlesOf(planning->backlog()) == QStringList{QStringLiteral("Login")}; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString()
      << "\nbacklog: " << titlesOf(planning->backlog()).join(u',').toStdString()
      << "\nLogin: " << state(space, sprint::kItemType, loginId)->dump()
      << "\nFlyer: " << state(space, sprint::kItemType, flyerId)->dump()
      << "\nsprint: " << state(space, sprint::kSprintType, sprintId)->dump()
      << "\npending writes: " << graph->roomStateAccess().pendingWriteCount();
  const std::optional<Json> loginNow = state(space, sprint::kItemType, loginId);
  EXPECT_EQ(loginNow->at("status"), "todo");
  EXPECT_TRUE(loginNow->at("allocations").empty());
  const std::optional<Json> flyerNow = state(space, sprint::kItemType, flyerId);
  EXPECT_EQ(flyerNow->at("allocations")[0].at("sprint_id"), sprintId.toStdString());
  tap(shown("sprintBacklogTabButton"));
  ASSERT_NE(shownNamed(QStringLiteral("sprintItem_") + loginId), nullptr);
  EXPECT_EQ(state(space, sprint::kSprintType, sprintId)->at("status"), "done");
  saveShot(m_window, QStringLiteral("sprint-completed"));

  // The server holds Anna's records only as vault envelopes.
  for (const auto& entry : {std::pair{sprint::kItemType, flyerId}, std::pair{sprint::kSprintType, sprintId},
                            std::pair{QStringLiteral("com.diz.sprint.planning"), planningId}}) {
    const QString& type = entry.first;
    const QString& key = entry.second;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const nlohmann::json read = serverState(space, type, key, bea.token);
          return !read.is_null() && read.contains("ct") && !read.contains("name") && !read.contains("title");
        },
        kWait))
        << type.toStdString() << " " << serverState(space, type, key, bea.token).dump();
  }

  // The list's delete: "Q1?" answered, the planning's tombstone, the empty list.
  ASSERT_NO_FATAL_FAILURE(back());
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("sprintPlanningScreen"); }, kWait));
  tap(shownNamed(QStringLiteral("sprintPlanningDelete_") + planningId));
  ASSERT_NE(shown("sprintDeleteConfirm"), nullptr);
  saveShot(m_window, QStringLiteral("sprint-delete-question"));
  tap(shown("sprintDeleteConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->plannings()->rowCountValue() == 0; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_EQ(state(space, QStringLiteral("com.diz.sprint.planning"), planningId)->dump(), R"({"deleted":true})");
  ASSERT_NE(shown("sprintEmptyCreate"), nullptr);
  EXPECT_TRUE(m_qmlWarnings.isEmpty()) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
}

// Two members on one planning, each on his own screens: Anna (level 100) opens "Q3" from the
// channel's module entry, imports the linked board's card and creates a sprint. Bea (level 0),
// signed in on the same device holding the space's ring, opens "Q3" from the channel's module
// entry without "Sprint erstellen", adds "Login", puts it into the sprint by a long press, assigns
// herself, estimates it and gives it a share in the editor. Her delete of Anna's "Flyer" is
// refused with its text; once Anna raises the item type to 50 (through her session on the client
// API), Bea's save shows the rights text and writes nothing.
TEST_F(SprintFlow, TwoMembersPlanABacklogAndRefusedWritesSaySo) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  Member bea;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-q3", "bea-q3", bea));
  registered("space-bot");
  const QString space = runTask(rooms::createSpace(QStringLiteral("Agentur"), std::nullopt), kWait);
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(space) + "/join", bea.token).is_null());
  const QString channel = runTask(rooms::createChannel(QStringLiteral("Allgemein"), space), kWait);
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(channel) + "/join", bea.token).is_null());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const backend::DizRoom& known : chatlist::visibleChannelsOfSpace(space)) {
          if (known.roomId == channel) return true;
        }
        return false;
      },
      kWait));
  // 1. The board "Team" with the card "Flyer" (4 h), the planning "Q3" linked to it.
  const std::string target = channel.toStdString();
  write(space, QStringLiteral("com.diz.kanban.board"), QStringLiteral("team"),
        (R"({"name":"Team","target_type":"channel","target_id":")" + target + R"(","order":0})").c_str());
  write(space, QStringLiteral("com.diz.kanban.column"), QStringLiteral("col_open"),
        R"({"name":"Offen","color":4284900593,"order":0,"board_id":"team"})");
  write(space, QStringLiteral("com.diz.kanban.card"), QStringLiteral("card_flyer"),
        R"({"title":"Flyer","description":"A5","column_id":"col_open","order":0,"estimated_minutes":240,)"
        R"("board_id":"team","attachments":[]})");
  write(space, QStringLiteral("com.diz.sprint.planning"), QStringLiteral("q3"),
        (R"({"name":"Q3","target_type":"channel","target_id":")" + target + R"(","linked_board_id":"team","order":0})")
            .c_str());
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, QStringLiteral("sprint")), kWait);

  // 2. "Q3" from the channel's module entry: both tabs empty; "Kanban" imports "Flyer".
  QQuickItem* planningScreen = nullptr;
  ASSERT_NO_FATAL_FAILURE(openFromChannelEntry(space, channel, planningScreen));
  auto* planning = planningScreen->property("controller").value<sprint::SprintPlanningController*>();
  ASSERT_NE(planning, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return planning->canManage() && planning->cards().size() == 1; }, kWait));
  EXPECT_EQ(textOf(shown("sprintBacklogTabButton")), QStringLiteral("Backlog (0)"));
  EXPECT_EQ(textOf(shown("sprintSprintsTabButton")), QStringLiteral("Sprints (0)"));
  EXPECT_EQ(planningScreen->property("title").toString(), QStringLiteral("Sprint Planning"));
  ASSERT_NE(shown("sprintHelp"), nullptr);
  saveShot(m_window, QStringLiteral("q3-backlog-empty"));
  tap(shown("sprintImportOpen"));
  ASSERT_NE(shown("sprintImport_card_flyer"), nullptr);
  saveShot(m_window, QStringLiteral("q3-import-sheet"));
  tap(shown("sprintImport_card_flyer"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return textOf(find("sprintBacklogTabButton")) == QStringLiteral("Backlog (1)"); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  const QString flyerId = planning->backlog()->rows().first().value(QStringLiteral("key")).toString();
  EXPECT_EQ(textOf(shownNamed(QStringLiteral("sprintItemHours_") + flyerId)), QStringLiteral("4h"));
  EXPECT_NE(shownNamed(QStringLiteral("sprintItemKanban_") + flyerId), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("sprintImportOpen"); }, kWait));

  // 3. "S1" with both dates: "Sprints (1)", its card with the dates and "0 Items".
  tap(shown("sprintSprintsTabButton"));
  ASSERT_NE(shown("sprintSprintsEmpty"), nullptr);
  tap(shown("sprintCreateSprint"));
  ASSERT_NO_FATAL_FAILURE(type(shown("sprintName"), QStringLiteral("S1")));
  const QDate today = QDate::currentDate();
  tap(shown("sprintStartTile"));
  ASSERT_NO_FATAL_FAILURE(pickDay(today));
  tap(shown("sprintEndTile"));
  ASSERT_NO_FATAL_FAILURE(pickDay(today.addDays(14)));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return textOf(find("sprintEndTile")) == today.addDays(14).toString(QStringLiteral("dd.MM.yyyy")); },
      kWait));
  tap(shown("sprintDialogCreate"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return planning->sprints()->rowCountValue() == 1; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  const QString s1 = planning->sprints()->rows().first().value(QStringLiteral("key")).toString();
  EXPECT_EQ(textOf(shown("sprintSprintsTabButton")), QStringLiteral("Sprints (1)"));
  EXPECT_EQ(textOf(shownNamed(QStringLiteral("sprintDates_") + s1)),
            today.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" – ") +
                today.addDays(14).toString(QStringLiteral("dd.MM.yyyy")));
  EXPECT_EQ(textOf(shownNamed(QStringLiteral("sprintItems_") + s1)), QStringLiteral("0 Items"));
  saveShot(m_window, QStringLiteral("q3-sprints"));

  // Anna's own item through "Backlog-Item erstellen", confirmed with the enter key.
  tap(shown("sprintBacklogTabButton"));
  tap(shown("sprintCreateItem"));
  ASSERT_NE(shown("sprintItemTitleCreate"), nullptr);
  ASSERT_NO_FATAL_FAILURE(type(shown("sprintItemTitleField"), QStringLiteral("Logo")));
  saveShot(m_window, QStringLiteral("q3-item-title-dialog"));
  diz::testing::pressKey(m_window, Qt::Key_Return);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return textOf(find("sprintBacklogTabButton")) == QStringLiteral("Backlog (2)"); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("sprintItemTitleField"); }, kWait));

  // 4. Bea on her screens, signed in on this device with the space's ring: "Q3" from the
  // channel's module entry, no "Sprint erstellen"; "Login" through "Backlog-Item erstellen", put
  // into "S1" by a long press.
  const std::string annaSecond = apiToken("anna-q3");
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("bea-q3", space));
  ASSERT_NO_FATAL_FAILURE(openFromChannelEntry(space, channel, planningScreen));
  planning = planningScreen->property("controller").value<sprint::SprintPlanningController*>();
  ASSERT_NE(planning, nullptr);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return textOf(find("sprintBacklogTabButton")) == QStringLiteral("Backlog (2)"); }, kWait));
  EXPECT_FALSE(planning->canManage());
  tap(shown("sprintSprintsTabButton"));
  ASSERT_NE(shownNamed(QStringLiteral("sprintItems_") + s1), nullptr);
  EXPECT_TRUE(gone("sprintCreateSprint"));
  tap(shown("sprintBacklogTabButton"));
  tap(shown("sprintCreateItem"));
  ASSERT_NO_FATAL_FAILURE(type(shown("sprintItemTitleField"), QStringLiteral("Login")));
  diz::testing::pressKey(m_window, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !itemNamed(space, QStringLiteral("Login")).isEmpty(); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  const QString loginId = itemNamed(space, QStringLiteral("Login"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("sprintItemTitleField"); }, kWait));
  EXPECT_EQ(state(space, sprint::kItemType, loginId)->at("created_by"), bea.userId.toStdString());
  QQuickItem* loginCard = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        loginCard = find(("sprintItem_" + loginId.toStdString()).c_str());
        return loginCard && loginCard->isVisible();
      },
      kWait));
  ASSERT_TRUE(diz::testing::holdThrough(
      m_window, loginCard,
      [&] {
        QQuickItem* row = find(("sprintAddTo_" + s1.toStdString()).c_str());
        return row && row->isVisible();
      },
      kWait));
  saveShot(m_window, QStringLiteral("q3-add-to-sprint"));
  tap(shownNamed(QStringLiteral("sprintAddTo_") + s1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone(("sprintItem_" + loginId.toStdString()).c_str()); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_EQ(textOf(find("sprintBacklogTabButton")), QStringLiteral("Backlog (2)"));
  const std::optional<Json> planned = state(space, sprint::kItemType, loginId);
  ASSERT_TRUE(planned);
  EXPECT_EQ(planned->at("allocations").dump(), R"([{"sprint_id":")" + s1.toStdString() + R"(","minutes":0}])");
  EXPECT_EQ(planned->at("created_by"), bea.userId.toStdString());
  tap(shown("sprintSprintsTabButton"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return textOf(find(("sprintItems_" + s1.toStdString()).c_str())) == QStringLiteral("1 Items"); }, kWait));

  // 5. In the editor: Bea assigns herself, estimates "2,5" and saves, gives "S1" a share of "1,5".
  tap(shownNamed(QStringLiteral("sprintSprintItem_") + s1 + QStringLiteral("_") + loginId));
  QQuickItem* editorScreen = shown("sprintItemEditor");
  ASSERT_NE(editorScreen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  auto* editor = editorScreen->property("controller").value<sprint::SprintItemEditorController*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor && editor->found(); }, kWait));
  tap(shown("sprintItemAssignee"));
  tap(shownNamed(QStringLiteral("sprintAssign_") + bea.userId));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<Json> now = state(space, sprint::kItemType, loginId);
        return now && now->at("assignee") == bea.userId.toStdString();
      },
      kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("sprintAssignNobody"); }, kWait));
  ASSERT_NO_FATAL_FAILURE(type(shown("sprintItemEstimate"), QStringLiteral("2,5")));
  tap(shown("sprintItemSave"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return ui::SnackBarHost::instance().text() == QStringLiteral("Gespeichert"); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_EQ(state(space, sprint::kItemType, loginId)->at("estimated_minutes"), 150);
  tap(shownNamed(QStringLiteral("sprintShare_") + s1));
  ASSERT_NE(shown("sprintShareHours"), nullptr);
  auto* shareDialog = editorScreen->findChild<QObject*>(QStringLiteral("sprintShareDialog"));
  ASSERT_NE(shareDialog, nullptr);
  EXPECT_EQ(shareDialog->property("title").toString(), QStringLiteral("Anteil in „S1“"));
  ASSERT_NO_FATAL_FAILURE(type(shown("sprintShareHours"), QStringLiteral("1,5")));
  saveShot(m_window, QStringLiteral("q3-share-dialog"));
  tap(shown("sprintShareApply"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<Json> now = state(space, sprint::kItemType, loginId);
        return now && now->at("allocations").size() == 1 && now->at("allocations")[0].at("minutes") == 90;
      },
      kWait));
  saveShot(m_window, QStringLiteral("q3-editor"));
  ASSERT_NO_FATAL_FAILURE(back());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return textOf(find(("sprintHours_" + s1.toStdString()).c_str())) == QStringLiteral("1,5h"); }, kWait));
  saveShot(m_window, QStringLiteral("q3-sprint-card"));

  // 6. Bea deletes Anna's imported "Flyer" from its editor: refused with its text, nothing written.
  tap(shown("sprintBacklogTabButton"));
  tap(shownNamed(QStringLiteral("sprintItem_") + flyerId));
  editorScreen = shown("sprintItemEditor");
  ASSERT_NE(editorScreen, nullptr);
  editor = editorScreen->property("controller").value<sprint::SprintItemEditorController*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor && editor->found(); }, kWait));
  const std::string flyerBefore = state(space, sprint::kItemType, flyerId)->dump();
  tap(shown("sprintItemDelete"));
  tap(shown("sprintItemDeleteConfirm"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return ui::SnackBarHost::instance().text() ==
               QStringLiteral(
                   "Speichern fehlgeschlagen: Nur die Moderation oder wer den Eintrag angelegt hat, darf "
                   "ihn löschen.");
      },
      kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_EQ(state(space, sprint::kItemType, flyerId)->dump(), flyerBefore);
  EXPECT_EQ(graph->roomStateAccess().pendingWriteCount(), 0);
  EXPECT_NE(shown("sprintItemEditor"), nullptr);
  ASSERT_NO_FATAL_FAILURE(back());

  // 7. Anna sets the item type to 50 in the space: Bea's next save of "Login" says so and writes
  // nothing.
  ASSERT_NO_FATAL_FAILURE(
      setLevels(space, annaSecond, [](nlohmann::json& levels) { levels["events"]["com.diz.sprint.item"] = 50; }));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !graph->roomStateAccess().canWriteState(space, sprint::kItemType); }, kWait));
  tap(shown("sprintSprintsTabButton"));
  tap(shownNamed(QStringLiteral("sprintSprintItem_") + s1 + QStringLiteral("_") + loginId));
  editorScreen = shown("sprintItemEditor");
  ASSERT_NE(editorScreen, nullptr);
  editor = editorScreen->property("controller").value<sprint::SprintItemEditorController*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor && editor->found(); }, kWait));
  const std::string before = state(space, sprint::kItemType, loginId)->dump();
  const std::string serverBefore = serverState(space, sprint::kItemType, loginId, annaSecond).dump();
  tap(shown("sprintPriority_3"));
  tap(shown("sprintItemSave"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return ui::SnackBarHost::instance().text() ==
               QStringLiteral(
                   "Keine Berechtigung. Ein Moderator muss das Sprint-Modul einmal öffnen, um die "
                   "Berechtigungen zu aktualisieren.");
      },
      kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_EQ(state(space, sprint::kItemType, loginId)->dump(), before);
  EXPECT_EQ(serverState(space, sprint::kItemType, loginId, annaSecond).dump(), serverBefore);

  // Both members' records are held by the server only as vault envelopes.
  for (const auto& entry : {std::pair{sprint::kItemType, flyerId}, std::pair{sprint::kSprintType, s1},
                            std::pair{QStringLiteral("com.diz.sprint.planning"), QStringLiteral("q3")},
                            std::pair{sprint::kItemType, loginId}}) {
    const QString& type = entry.first;
    const QString& key = entry.second;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const nlohmann::json read = serverState(space, type, key, annaSecond);
          return !read.is_null() && read.contains("ct") && !read.contains("name") && !read.contains("title");
        },
        kWait))
        << type.toStdString() << " " << serverState(space, type, key, annaSecond).dump();
  }
  EXPECT_TRUE(m_qmlWarnings.isEmpty()) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace diz::app::sprint_flow
