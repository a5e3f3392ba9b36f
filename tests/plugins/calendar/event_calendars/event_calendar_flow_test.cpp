// The event calendars end to end in the app as its start composes it, with the real native
// library against the local servers, in a space whose vault is on: Anna (level 100) opens
// "Veranstaltungen" from the space's module page, creates "Turniere" on the channel "Verein" through
// the create dialog ("Channel: Verein"), opens it from its card, adds the category "Jugend" and
// the all-day event "Hallenturnier" at "Sporthalle" in "Jugend" through the two dialogs: the
// event shows at once, the channel's state holds it with the space's ring, the server only as a
// vault envelope. The channel's module button in its chat opens the same board with the event under
// "MÄRZ 2026"; "Jugend" filters, the export hands the file to the test's opener. Bea (level 0),
// signed in on the same device after Anna signed out, opens the board with the channel's module
// button in its chat on her own screens: no editing on the list or the board, but its filter and
// export. Back with Anna, the move to the section "Sport" carries the event and the category into
// the space room with "board_id" set ("Verschoben nach Sport"), and Bea's reopened board shows the
// event there. With Anna's level in the space lowered below the one it asks for events, the server
// refuses her new event there: the snack bar says so and the event is not listed again. Deleting
// the board leaves "Noch keine Veranstaltungskalender" and the event in the space room. Every
// screen and dialog is shown and photographed.

#include "backend/state/room_state_access.h"
#include "chats/visible_channels.h"
#include "plugin_flow_fixture.h"
#include "plugins/calendar/event_calendars/event_calendar_records.h"
#include "plugins/calendar/event_calendars/event_calendar_screens.h"
#include "plugins/framework/screens/room_state_watch.h"
#include "plugins/framework/switches/space_module_activation.h"
#include "plugins/modules/module_tabs.h"
#include "plugins/modules/space_module_entries.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/section_service.h"
#include "spaces/space_creation.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <nlohmann/json.hpp>

namespace diz::app::event_calendar_flow {
namespace {

using diz::testing::runTask;
namespace calendar = plugins::calendar;

QString s(const char* text) { return QString::fromUtf8(text); }

class EventCalendarFlow : public PluginScreensFlow {
 protected:
  // The refusal slot as the start fills it.
  void adjustGraph(backend::AccountGraph::Options& options) override {
    options.startSlots.refusedWriteReport = pluginWriteFailureHook;
  }
  void TearDown() override {
    calendar::setEventCalendarExportRoadForTests(std::nullopt);
    PluginScreensFlow::TearDown();
  }
  QQuickItem* shownNamed(const QString& name) { return shown(name.toUtf8().constData()); }
  QObject* popup(const char* name) const { return m_window->findChild<QObject*>(s(name)); }
  bool popupShown(const char* name, bool open) {
    return QTest::qWaitFor([&] { return popup(name) && popup(name)->property("opened").toBool() == open; }, kWait);
  }
  bool gone(const char* name) const {
    QQuickItem* item = find(name);
    return !item || !item->isVisible();
  }
  bool snackIs(const QString& text) { return ui::SnackBarHost::instance().text() == text; }
  std::optional<Json> stored(const QString& room, const QString& type, const QString& key, const QString& space) {
    return graph->roomStateAccess().readState(room, type, key, space);
  }
  nlohmann::json serverState(const QString& room, const QString& type, const QString& key) {
    httplib::Client client = homeserverClient();
    const std::string path =
        "/_matrix/client/v3/rooms/" + escaped(room) + "/state/" + type.toStdString() + "/" + escaped(key);
    const httplib::Result answer = client.Get(path, httplib::Headers{{"Authorization", "Bearer " + annaToken()}});
    if (!answer || answer->status != 200) return nullptr;
    return nlohmann::json::parse(answer->body);
  }
  QList<plugins::ModuleEntry> boardEntries(const QString& space, const QString& channel) {
    QList<plugins::ModuleEntry> found;
    for (const plugins::ModuleEntry& entry :
         plugins::spaceModuleEntries(plugins::installedModuleSources(), space, channel)) {
      if (entry.pluginId == calendar::kEventCalendarPluginId) found << entry;
    }
    return found;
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
  // The list through the route of the space's module page, once it has loaded.
  void openList(QQuickItem*& listScreen, calendar::EventCalendarBoardListController*& list) {
    Router::instance().go(s("/space/") + m_space + s("/apps/event_calendar"));
    // The earlier account's screens have gone.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return findItems(m_window->contentItem(), s("eventCalendarListScreen")).size() == 1; }, kWait));
    listScreen = shown("eventCalendarListScreen");
    ASSERT_NE(listScreen, nullptr);
    list = listScreen->property("controller").value<calendar::EventCalendarBoardListController*>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->loading(); }, kWait));
  }
  // The channel's chat and there the module button named `name` in its header, pressed.
  void tapChannelModule(const QString& channel, const QString& name) {
    Router::instance().go(s("/chat/") + channel);
    ASSERT_NE(shown("chatScreen"), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
    QQuickItem* button = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          for (QQuickItem* item : findItems(m_window->contentItem(), s("headerModuleButton"))) {
            if (item->isVisible() && item->property("tooltip").toString() == name) button = item;
          }
          return button != nullptr;
        },
        kWait))
        << [&] {
             QStringList names;
             for (const char* kind : {"headerModuleButton", "moduleTab"}) {
               for (QQuickItem* item : findItems(m_window->contentItem(), s(kind))) {
                 names << s(kind) + s(":") + item->property("tooltip").toString() + s(":") +
                              QString::number(item->isVisible());
               }
             }
             return names.join(u'|').toStdString();
           }();
    tap(button);
  }
  // The board's card once its subtitle reads `subtitle`, then the board it opens, once that holds
  // `events` events.
  void boardFromCard(const QString& boardId, const QString& subtitle, int events,
                     calendar::EventCalendarBoardController*& board) {
    const QByteArray name = (s("eventCalendarBoardSubtitle_") + boardId).toUtf8();
    ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find(name.constData())) == subtitle; }, kWait))
        << textOf(find(name.constData())).toStdString();
    tap(shownNamed(s("eventCalendarBoard_") + boardId));
    board = openedBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return board->found() && board->eventCount() == events; }, kWait));
  }
  calendar::EventCalendarBoardController* openedBoard() {
    QQuickItem* screen = shown("eventCalendarBoardScreen");
    if (!screen) return nullptr;
    return screen->property("controller").value<calendar::EventCalendarBoardController*>();
  }

  QString m_space;
};

TEST_F(EventCalendarFlow, ABoardIsCreatedFilledOpenedFromTheChannelMovedAndDeleted) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  Member bea;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-termine", "bea-termine", bea));
  registered("space-bot");
  const QString space = runTask(rooms::createSpace(s("Sportverein"), std::nullopt), kWait);
  m_space = space;
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(space) + "/join", bea.token).is_null());
  const QString channel = runTask(rooms::createChannel(s("Verein"), space), kWait);
  const rooms::SpaceSection sport = runTask(rooms::createSection(space, s("Sport")), kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const backend::DizRoom& known : chatlist::visibleChannelsOfSpace(space)) {
          if (known.roomId == channel) return true;
        }
        return false;
      },
      kWait));
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, calendar::kEventCalendarPluginId), kWait);
  QTemporaryDir folder;
  QStringList opened;
  calendar::IcsExportRoad road;
  road.folder = folder.path();
  road.opener = [&](const QUrl& file) {
    QFile handed(file.toLocalFile());
    if (!handed.open(QIODevice::ReadOnly)) return shared::OpenOutcome::NothingOpened;
    opened << QString::fromUtf8(handed.readAll());
    return shared::OpenOutcome::Opened;
  };
  calendar::setEventCalendarExportRoadForTests(road);

  // 1. The space's module page opens "Veranstaltungen"; "+": "Turniere" on the channel "Verein".
  Router::instance().go(s("/space/") + space + s("/apps"));
  tap(shown("spaceModule_event_calendar"));
  QQuickItem* listScreen = shown("eventCalendarListScreen");
  ASSERT_NE(listScreen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  auto* list = listScreen->property("controller").value<calendar::EventCalendarBoardListController*>();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->loading() && list->mayManage(); }, kWait));
  QQuickItem* empty = shown("eventCalendarListEmpty");
  ASSERT_NE(empty, nullptr);
  QStringList emptyTexts;
  for (QQuickItem* child : empty->childItems()) {
    if (child->isVisible()) emptyTexts << textOf(child);
  }
  EXPECT_TRUE(emptyTexts.contains(s("Noch keine Veranstaltungskalender"))) << emptyTexts.join(u',').toStdString();
  EXPECT_TRUE(emptyTexts.contains(s("Veranstaltungskalender erstellen"))) << emptyTexts.join(u',').toStdString();
  saveShot(m_window, s("event-calendar-empty-list"));
  tap(shown("eventCalendarAddBoard"));
  QQuickItem* confirm = shown("eventCalendarCreateConfirm");
  ASSERT_NE(confirm, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(shown("eventCalendarBoardName"), s("Turniere")));
  EXPECT_FALSE(confirm->isEnabled()) << "no place chosen yet";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->channels().isEmpty(); }, kWait));
  tap(shown("eventCalendarPlace"));
  tap(shownNamed(s("eventCalendarPlace_") + channel));
  ASSERT_TRUE(QTest::qWaitFor([&] { return confirm->isEnabled(); }, kWait));
  saveShot(m_window, s("event-calendar-create-dialog"));
  tap(confirm);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->boards()->rowCountValue() == 1; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  const QString boardId = list->boards()->rows().first().value(s("key")).toString();
  const QString subtitle = s("eventCalendarBoardSubtitle_") + boardId;
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return textOf(find(subtitle.toUtf8().constData())) == s("Channel: Verein"); }, kWait))
      << textOf(find(subtitle.toUtf8().constData())).toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("eventCalendarBoardName"); }, kWait));
  saveShot(m_window, s("event-calendar-list"));

  // 2. On the board: the category "Jugend" and the all-day "Hallenturnier" at "Sporthalle".
  tap(shownNamed(s("eventCalendarBoard_") + boardId));
  calendar::EventCalendarBoardController* board = openedBoard();
  ASSERT_NE(board, nullptr) << textOf(find("inlineErrorText")).toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return board->found() && board->canEdit(); }, kWait));
  EXPECT_NE(shown("eventCalendarNoEvents"), nullptr);
  tap(shown("eventCalendarAddCategory"));
  ASSERT_TRUE(popupShown("eventCalendarNewCategoryDialog", true));
  ASSERT_NO_FATAL_FAILURE(type(shown("eventCalendarCategoryName"), s(" Jugend ")));
  saveShot(m_window, s("event-calendar-category-dialog"));
  tap(shown("eventCalendarCategorySave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return board->chips().size() == 2; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  ASSERT_TRUE(popupShown("eventCalendarNewCategoryDialog", false));

  tap(shown("eventCalendarAddEvent"));
  ASSERT_TRUE(popupShown("eventCalendarNewEventDialog", true));
  ASSERT_NO_FATAL_FAILURE(type(shown("eventCalendarEventTitle"), s("Hallenturnier")));
  // 14 March 2026 lies before the picker's range (30 days back from today): the picker's answer
  // is set as it would hand it over.
  popup("eventCalendarNewEventDialog")->setProperty("day", s("2026-03-14"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("eventCalendarEventDayText")) == s("14. März 2026"); }, kWait));
  tap(shown("eventCalendarEventAllDay"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("eventCalendarEventFrom"); }, kWait));
  tap(shown("eventCalendarEventCategory"));
  tap(shown("eventCalendarEventCategory_1"));
  ASSERT_NO_FATAL_FAILURE(type(shown("eventCalendarEventPlace"), s("Sporthalle")));
  saveShot(m_window, s("event-calendar-event-dialog"));
  tap(shown("eventCalendarEventSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return board->eventCount() == 1; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  QString eventId;
  for (const QVariantMap& row : board->rows()->rows()) {
    if (row.value(s("kind")).toString() == s("event")) eventId = row.value(s("key")).toString();
  }
  ASSERT_FALSE(eventId.isEmpty());
  const std::optional<Json> written = stored(channel, calendar::kEventCalendarEventType, eventId, space);
  ASSERT_TRUE(written);
  EXPECT_EQ(written->at("start_time"), "2026-03-14T00:00:00.000");
  EXPECT_EQ(written->at("end_time"), "2026-03-14T23:59:00.000");
  EXPECT_EQ(written->at("location"), "Sporthalle");
  EXPECT_EQ(written->at("board_id"), boardId.toStdString());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const nlohmann::json read = serverState(channel, calendar::kEventCalendarEventType, eventId);
        return !read.is_null() && read.contains("ct") && read.dump().find("Hallenturnier") == std::string::npos;
      },
      kWait))
      << serverState(channel, calendar::kEventCalendarEventType, eventId).dump();
  ASSERT_TRUE(popupShown("eventCalendarNewEventDialog", false));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !popup("eventCalendarNewEventDialog")->property("visible").toBool(); }, kWait));
  saveShot(m_window, s("event-calendar-board"));

  // 3. The channel's module entry, its button in the channel's chat, opens the board: the event
  // under "MÄRZ 2026", "Jugend" filters, the export hands its file on.
  ASSERT_NO_FATAL_FAILURE(back());
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("eventCalendarBoardScreen"); }, kWait));
  const QList<plugins::ModuleEntry> entries = boardEntries(space, channel);
  ASSERT_EQ(entries.size(), 1);
  ASSERT_NO_FATAL_FAILURE(tapChannelModule(channel, entries.first().label));
  board = openedBoard();
  ASSERT_NE(board, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return board->found() && board->eventCount() == 1; }, kWait));
  EXPECT_EQ(board->boardName(), s("Turniere"));
  EXPECT_EQ(board->rows()->rowAt(0).value(s("heading")).toString(), s("MÄRZ 2026"));
  EXPECT_FALSE(findItems(m_window->contentItem(), s("eventCalendarMonth_MÄRZ 2026")).isEmpty());
  EXPECT_EQ(textOf(shownNamed(s("eventCalendarTime_") + eventId)), s("Ganztägig"));
  tap(shown("eventCalendarChip_Jugend"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return board->filtered(); }, kWait));
  EXPECT_EQ(board->eventCount(), 1);
  EXPECT_NE(shown("eventCalendarExportCategory"), nullptr);
  // The new-event dialog takes the filter's category.
  tap(shown("eventCalendarAddEvent"));
  ASSERT_TRUE(popupShown("eventCalendarNewEventDialog", true));
  EXPECT_EQ(find("eventCalendarEventCategory")->property("currentIndex").toInt(), 1);
  tap(shown("eventCalendarEventCancel"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !popup("eventCalendarNewEventDialog")->property("visible").toBool(); }, kWait));
  tap(shownNamed(s("eventCalendarExport_") + eventId));
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_TRUE(opened.first().contains(s("LOCATION:Sporthalle\r\n")));
  EXPECT_TRUE(opened.first().contains(s("DESCRIPTION:[Jugend]\r\n")));
  tap(shownNamed(s("eventCalendarEvent_") + eventId));
  ASSERT_TRUE(popupShown("eventCalendarEventSheet", true));
  saveShot(m_window, s("event-calendar-event-sheet"));
  tap(shown("eventCalendarSheetExport"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 2; }, kWait));

  // Bea (level 0 in the channel) on her own screens, on the same device after Anna's sign-out: the
  // list offers her no editing; the module button in the channel's chat opens the board without its
  // editing, "Jugend" filters and her export hands the file on.
  ASSERT_NO_FATAL_FAILURE(back());
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("eventCalendarBoardScreen"); }, kWait));
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(channel) + "/join", bea.token).is_null());
  const std::optional<backend::VaultKeyRing> ring = runTask(graph->vaultRingStore().loadRing(space), 30000);
  ASSERT_TRUE(ring) << "the space's vault is on";
  ASSERT_NO_FATAL_FAILURE(signInInstead("bea-termine"));
  ASSERT_NO_FATAL_FAILURE(holdRing(space, *ring));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return graph->roomsFacade().room(channel).has_value() && graph->roomStateAccess().hasPowerLevels(channel);
      },
      kWait));
  EXPECT_FALSE(graph->roomsFacade().isAdmin(channel))
      << graph->roomsFacade().ownPowerLevel(channel) << " "
      << graph->roomStateAccess().readState(channel, s("m.room.power_levels"), QString()).value_or(Json()).dump();
  ASSERT_NO_FATAL_FAILURE(openList(listScreen, list));
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->boards()->rowCountValue() == 1; }, kWait));
  EXPECT_FALSE(list->mayManage())
      << graph->roomsFacade().ownPowerLevel(space) << " "
      << graph->roomStateAccess().readState(space, s("m.room.power_levels"), QString()).value_or(Json()).dump();
  EXPECT_TRUE(gone("eventCalendarAddBoard"));
  EXPECT_TRUE(gone((s("eventCalendarMove_") + boardId).toUtf8().constData()));
  EXPECT_TRUE(gone((s("eventCalendarDelete_") + boardId).toUtf8().constData()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return boardEntries(space, channel).size() == 1; }, kWait));
  ASSERT_NO_FATAL_FAILURE(tapChannelModule(channel, boardEntries(space, channel).first().label));
  board = openedBoard();
  ASSERT_NE(board, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return board->found() && board->eventCount() == 1; }, kWait));
  EXPECT_FALSE(board->canEdit());
  EXPECT_TRUE(gone("eventCalendarAddEvent"));
  EXPECT_TRUE(gone("eventCalendarAddCategory"));
  EXPECT_FALSE(findItems(m_window->contentItem(), s("eventCalendarMonth_MÄRZ 2026")).isEmpty());
  tap(shown("eventCalendarChip_Jugend"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return board->filtered() && board->eventCount() == 1; }, kWait));
  tap(shownNamed(s("eventCalendarExport_") + eventId));
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 3; }, kWait));
  EXPECT_TRUE(opened.last().contains(s("LOCATION:Sporthalle\r\n")));
  EXPECT_TRUE(opened.last().contains(s("[Jugend]")));
  saveShot(m_window, s("event-calendar-board-member"));

  // Anna back on the device.
  ASSERT_NO_FATAL_FAILURE(signInInstead("anna-termine"));
  ASSERT_NO_FATAL_FAILURE(holdRing(space, *ring));
  ASSERT_NO_FATAL_FAILURE(openList(listScreen, list));
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->mayManage() && list->boards()->rowCountValue() == 1; }, kWait));

  // 4. The move to the section "Sport": the event, then the category, into the space room.
  tap(shownNamed(s("eventCalendarMove_") + boardId));
  QQuickItem* sectionTile = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (QQuickItem* tile : findItems(m_window->contentItem(), s("boardPlaceTile"))) {
          if (tile->isVisible() && tile->property("row").toMap().value(s("id")).toString() == sport.id)
            sectionTile = tile;
        }
        return sectionTile != nullptr;
      },
      kWait));
  saveShot(m_window, s("event-calendar-move-dialog"));
  const nlohmann::json configBefore = serverState(space, calendar::kEventCalendarConfigType, boardId);
  tap(sectionTile);
  ASSERT_TRUE(QTest::qWaitFor([&] { return snackIs(s("Verschoben nach Sport")); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  const std::optional<Json> moved = stored(space, calendar::kEventCalendarEventType, eventId, space);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->at("board_id"), boardId.toStdString());
  EXPECT_EQ(moved->at("title"), "Hallenturnier");
  EXPECT_EQ(stored(channel, calendar::kEventCalendarEventType, eventId, space), Json::object());
  const backend::StateContentMap categories =
      graph->roomStateAccess().readStates(space, calendar::kEventCalendarCategoryType, space);
  ASSERT_EQ(categories.size(), 1);
  EXPECT_EQ(categories.first().at("name"), "Jugend");
  EXPECT_EQ(categories.first().at("board_id"), boardId.toStdString());
  EXPECT_TRUE(boardEntries(space, channel).isEmpty());
  ASSERT_NO_FATAL_FAILURE(boardFromCard(boardId, s("Bereich: Sport  ·  1"), 1, board));
  ASSERT_NO_FATAL_FAILURE(back());
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("eventCalendarBoardScreen"); }, kWait));

  // The server holds the move before Anna signs out.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return !serverState(space, calendar::kEventCalendarEventType, eventId).is_null() &&
               serverState(space, calendar::kEventCalendarConfigType, boardId) != configBefore;
      },
      kWait));

  // Bea's reopened board, now the section's: the event is there, without the editing.
  ASSERT_NO_FATAL_FAILURE(signInInstead("bea-termine"));
  ASSERT_NO_FATAL_FAILURE(holdRing(space, *ring));
  ASSERT_NO_FATAL_FAILURE(openList(listScreen, list));
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->boards()->rowCountValue() == 1; }, kWait));
  tap(shownNamed(s("eventCalendarBoard_") + boardId));
  board = openedBoard();
  ASSERT_NE(board, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return board->found() && board->eventCount() == 1; }, kWait));
  EXPECT_FALSE(board->canEdit());
  EXPECT_EQ(textOf(shownNamed(s("eventCalendarTime_") + eventId)), s("Ganztägig"));

  // Anna back on the device for the delete.
  ASSERT_NO_FATAL_FAILURE(signInInstead("anna-termine"));
  ASSERT_NO_FATAL_FAILURE(holdRing(space, *ring));
  ASSERT_NO_FATAL_FAILURE(openList(listScreen, list));
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->mayManage() && list->boards()->rowCountValue() == 1; }, kWait));

  // 5. The server refuses Anna's new event on the board, which now keeps its events in the space
  // room: her level there is lowered to 60 while the room asks 70 for events. The board still lets
  // her add (level 50); the snack bar says in the error colour that the server refused it, and
  // the event is not listed again, neither in the card's count nor on the board read anew.
  nlohmann::json lowered = stateOf(space, "m.room.power_levels", annaToken());
  ASSERT_FALSE(lowered.is_null());
  lowered["users"][graph->mirrorService().userId().value_or(QString()).toStdString()] = 60;
  lowered["events"][calendar::kEventCalendarEventType.toStdString()] = 70;
  ASSERT_FALSE(
      call("PUT", "/_matrix/client/v3/rooms/" + escaped(space) + "/state/m.room.power_levels/", annaToken(), lowered)
          .is_null());
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomsFacade().ownPowerLevel(space) == 60; }, kWait));
  tap(shownNamed(s("eventCalendarBoard_") + boardId));
  board = openedBoard();
  ASSERT_NE(board, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return board->found() && board->canEdit() && board->eventCount() == 1; }, kWait));
  SnackLog snacks;
  tap(shown("eventCalendarAddEvent"));
  ASSERT_TRUE(popupShown("eventCalendarNewEventDialog", true));
  ASSERT_NO_FATAL_FAILURE(type(shown("eventCalendarEventTitle"), s("Sommerfest")));
  tap(shown("eventCalendarEventSave"));
  ASSERT_TRUE(snacks.waitFor(plugins::refusedWriteText(), kWait)) << snacks.take().join(u'|').toStdString();
  EXPECT_EQ(ui::SnackBarHost::instance().kind(), ui::SnackBarHost::Kind::Error);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !popup("eventCalendarNewEventDialog")->property("visible").toBool(); }, kWait));
  ASSERT_NO_FATAL_FAILURE(back());
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("eventCalendarBoardScreen"); }, kWait));
  // The list made anew, from the space's module page.
  Router::instance().go(s("/space/") + space + s("/apps"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("eventCalendarListScreen"); }, kWait));
  ASSERT_NO_FATAL_FAILURE(openList(listScreen, list));
  ASSERT_NO_FATAL_FAILURE(boardFromCard(boardId, s("Bereich: Sport  ·  1"), 1, board));
  for (const QVariantMap& row : board->rows()->rows()) {
    EXPECT_NE(row.value(s("title")).toString(), s("Sommerfest")) << "the refused event is listed";
  }
  ASSERT_NO_FATAL_FAILURE(back());
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("eventCalendarBoardScreen"); }, kWait));

  // 6. The delete question: the list is empty, the event stays in the space room.
  tap(shownNamed(s("eventCalendarDelete_") + boardId));
  QQuickItem* deleteConfirm = shown("eventCalendarDeleteConfirm");
  ASSERT_NE(deleteConfirm, nullptr);
  saveShot(m_window, s("event-calendar-delete-dialog"));
  tap(deleteConfirm);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->boards()->rowCountValue() == 0; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_NE(shown("eventCalendarListEmpty"), nullptr);
  EXPECT_EQ(graph->roomStateAccess().readState(space, calendar::kEventCalendarConfigType, boardId),
            Json({{"deleted", true}}));
  EXPECT_TRUE(stored(space, calendar::kEventCalendarEventType, eventId, space).has_value());
  EXPECT_TRUE(m_qmlWarnings.isEmpty()) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace diz::app::event_calendar_flow
