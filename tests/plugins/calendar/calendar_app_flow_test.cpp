// The calendars in the app as its start composes it, with the real native library against the
// local servers, through the app's own openers, two members on one device, each signed in on a
// fresh start after the other signed out: the space's module page opens Anna's calendar list, its
// editor makes "Team" for the channel "Allgemein"; the channel's module entry names the calendar's
// route, which opens the calendar screen; "Kategorien verwalten" adds "Sport" in the third colour;
// the editor adds "Training" the day after tomorrow 18:00 to 19:30 in Sport ("Termin erstellt",
// one dot in Sport's colour), whose notice in the space's chat offers "Beitreten" from 17:45 by
// the account's clock, held by the server only sealed; a pasted description too large to be sent
// is not saved, which the snack bar says. Bernd (level 0, holding the calendar's role)
// opens it from the channel's module entry with the add button and without the category
// manager, adds "Grillen", whose sheet offers him its deletion. Anna's sheet of Bernd's event
// offers only its export, whose file reaches the test's opener; she raises the events' level to
// 50: Bernd's add button goes, and his deletion of "Grillen" is refused by the server, which the
// snack bar says, and the card stays. The list deletes "Team" behind the shown code, and Bernd's
// list is empty.
// Pictures of each screen are saved.

#include "backend/outbox/state_outbox.h"
#include "chats/visible_channels.h"
#include "plugin_flow_fixture.h"
#include "plugins/calendar/calendars/calendar_event_store.h"
#include "plugins/calendar/calendars/calendar_list_screens.h"
#include "plugins/calendar/calendars/calendar_screens.h"
#include "plugins/framework/screens/room_state_watch.h"
#include "plugins/modules/space_module_entries.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/space_creation.h"
#include "ui/snack_bar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace diz::app::calendar_app_flow {
namespace {

using diz::testing::runTask;

QString s(const char* text) { return QString::fromUtf8(text); }

// The account's clock, which the test sets forward: the system's time moved by a shift, its
// delayed calls on Qt timers as in the app; a jump runs at once what fell due on the way.
class ShiftedClock {
 public:
  backend::Clock clock() {
    return backend::Clock([this] { return now(); },
                          [this](std::chrono::milliseconds delay, QObject* context, std::function<void()> action) {
                            auto once = std::make_shared<std::function<void()>>(std::move(action));
                            std::erase_if(m_due, [](const Due& due) { return !*due.action; });
                            m_due.push_back({now().addMSecs(delay.count()), context, once});
                            QTimer::singleShot(delay, context, [once] {
                              if (const std::function<void()> run = std::exchange(*once, {})) run();
                            });
                          });
  }
  QDateTime now() const { return QDateTime::currentDateTimeUtc().addMSecs(m_shiftMs); }
  void jumpTo(const QDateTime& when) {
    m_shiftMs = QDateTime::currentDateTimeUtc().msecsTo(when);
    const std::vector<Due> due = m_due;
    for (const Due& call : due) {
      if (call.at > when || !call.context) continue;
      if (const std::function<void()> run = std::exchange(*call.action, {})) run();
    }
  }
  void reset() { m_shiftMs = 0; }

 private:
  struct Due {
    QDateTime at;
    QPointer<QObject> context;
    std::shared_ptr<std::function<void()>> action;
  };
  qint64 m_shiftMs = 0;
  std::vector<Due> m_due;
};

class CalendarAppFlow : public PluginScreensFlow {
 protected:
  // The refusal slot as the start fills it, and the clock the test moves.
  void adjustGraph(backend::AccountGraph::Options& options) override {
    options.clock = m_clock.clock();
    options.startSlots.refusedWriteReport = [this](const QString& writeKey, const QString& error) {
      m_refusals << writeKey + QStringLiteral(" — ") + error;
      pluginWriteFailureHook(writeKey, error);
    };
  }
  // The writes the server refused, with its answer.
  QStringList m_refusals;
  ShiftedClock m_clock;
  bool hidden(const char* name) {
    return QTest::qWaitFor([&] { return !find(name) || !find(name)->isVisible(); }, kWait);
  }
  void tapShown(const char* name) {
    QQuickItem* item = shown(name);
    ASSERT_NE(item, nullptr) << name;
    tap(item);
  }
  QObject* popup(const char* name) const { return m_window->findChild<QObject*>(s(name)); }
  bool popupShown(const char* name, bool shown) {
    return QTest::qWaitFor([&] { return popup(name) && popup(name)->property("opened").toBool() == shown; }, kWait);
  }
  // The calendar through the route the channel's module entry names, once it has loaded.
  void openFromChannelEntry(const QString& space, const QString& channel, const QString& calendarId,
                            plugins::calendar::CalendarScreenController*& calendar) {
    QString route;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          for (const plugins::ModuleEntry& entry :
               plugins::spaceModuleEntries(plugins::installedModuleSources(), space, channel)) {
            if (entry.pluginId == s("calendar")) route = entry.open.route;
          }
          return route == plugins::calendar::calendarRoute(space, calendarId);
        },
        kWait));
    Router::instance().go(route);
    QQuickItem* page = shown("calendarPluginScreen");
    ASSERT_NE(page, nullptr);
    calendar = page->property("controller").value<plugins::calendar::CalendarScreenController*>();
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !calendar->loading(); }, kWait));
  }
  // The editor opened by the add button, filled for the day and created.
  void addEvent(const QString& title, QDate day, QTime start, QTime end, const QString& categoryId,
                const QString& description) {
    ASSERT_NO_FATAL_FAILURE(tapShown("calendarAdd"));
    ASSERT_TRUE(popupShown("calendarEventEditor", true));
    ASSERT_NO_FATAL_FAILURE(type(shown("calendarEditorTitle"), title));
    if (!description.isEmpty()) ASSERT_NO_FATAL_FAILURE(type(shown("calendarEditorDescription"), description));
    auto* form =
        popup("calendarEventEditor")->property("controller").value<plugins::calendar::CalendarEventEditorController*>();
    ASSERT_NE(form, nullptr);
    form->setDate(day.year(), day.month(), day.day());
    form->setStartTime(start.hour(), start.minute());
    form->setEndTime(end.hour(), end.minute());
    if (!categoryId.isEmpty()) form->setCategoryId(categoryId);
    ui::SnackBarHost::instance().show(QString());
    ASSERT_NO_FATAL_FAILURE(tapShown("calendarEditorCreate"));
    ASSERT_TRUE(popupShown("calendarEventEditor", false));
  }
};

TEST_F(CalendarAppFlow, TheListCalendarEditorSheetAndDeletionOpenThroughTheAppsOwnOpeners) {
  Member bernd;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-kalender", "bernd-kalender", bernd));
  registered("space-bot");
  const QString space = runTask(rooms::createSpace(s("Sportverein"), std::nullopt), kWait);
  const QString channel = runTask(rooms::createChannel(s("Allgemein"), space), kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const backend::DizRoom& known : chatlist::visibleChannelsOfSpace(space)) {
          if (known.roomId == channel) return true;
        }
        return false;
      },
      kWait));
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, s("calendar")), kWait);

  // 1. The space's module "Kalender": the list, "+" and the editor.
  Router::instance().go(s("/space/") + space + s("/apps"));
  ASSERT_NO_FATAL_FAILURE(tapShown("spaceModule_calendar"));
  QQuickItem* listScreen = shown("calendarListScreen");
  ASSERT_NE(listScreen, nullptr);
  auto* list = listScreen->property("controller").value<plugins::calendar::CalendarListController*>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->spaceId(), space);
  EXPECT_EQ(textOf(shown("calendarListEmptyText")), s("Noch keine Kalender eingerichtet"));
  ASSERT_NO_FATAL_FAILURE(tapShown("calendarListAdd"));
  ASSERT_NO_FATAL_FAILURE(type(shown("calendarEditorName"), s("Team")));
  const QByteArray target = (s("calendarTarget_") + channel).toUtf8();
  ASSERT_NO_FATAL_FAILURE(tapShown(target.constData()));
  // The space's "Moderator" role edits its events.
  auto* editor = find("calendarEditor")->property("controller").value<plugins::calendar::CalendarEditorController*>();
  ASSERT_NE(editor, nullptr);
  QString moderator;
  for (const QVariantMap& row : editor->roles()->rows()) {
    if (row.value(s("name")).toString() == s("Moderator")) moderator = row.value(s("key")).toString();
  }
  ASSERT_FALSE(moderator.isEmpty());
  const QByteArray roleChip = (s("calendarRole_") + moderator).toUtf8();
  ASSERT_NO_FATAL_FAILURE(tapShown(roleChip.constData()));
  EXPECT_EQ(editor->selectedRoles(), QStringList{moderator});
  saveShot(m_window, s("calendar-editor-app"));
  tap(find("calendarEditorSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("calendarCardName") == QStringList{s("Team")}; }, kWait));
  EXPECT_EQ(visibleTexts("calendarCardTarget"), QStringList{s("Channel: Allgemein")});
  saveShot(m_window, s("calendar-list-app"));
  const QString calendarId = list->calendars()->rowAt(0).value(s("key")).toString();
  ASSERT_FALSE(calendarId.isEmpty());

  // The channel's module entry names the calendar's route; it opens the calendar screen.
  plugins::calendar::CalendarScreenController* calendar = nullptr;
  ASSERT_NO_FATAL_FAILURE(openFromChannelEntry(space, channel, calendarId, calendar));
  QQuickItem* page = nullptr;
  QStringList opened;
  QTemporaryDir folder;
  plugins::calendar::IcsExportRoad road;
  road.folder = folder.path();
  road.opener = [&](const QUrl& file) {
    opened << file.toLocalFile();
    return shared::OpenOutcome::Opened;
  };
  calendar->setExportRoad(road);
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("calendarTitle")) == s("Team"); }, kWait));

  // 2. "Kategorien verwalten": "Sport" in the third colour.
  ASSERT_NO_FATAL_FAILURE(tapShown("calendarManageCategories"));
  ASSERT_TRUE(popupShown("categoryManagerSheet", true));
  ASSERT_NO_FATAL_FAILURE(type(shown("categoryName"), s("Sport")));
  ASSERT_NO_FATAL_FAILURE(tapShown("categoryColor_2"));
  ASSERT_NO_FATAL_FAILURE(tapShown("categoryCreate"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("categoryRowName") == QStringList{s("Sport")}; }, kWait));
  saveShot(m_window, s("calendar-categories-app"));
  ASSERT_NO_FATAL_FAILURE(tapShown("categorySheetClose"));
  ASSERT_TRUE(popupShown("categoryManagerSheet", false));
  const QString sport = calendar->chips()->rowAt(0).value(s("key")).toString();

  // 3. "Training" the day after tomorrow 18:00 to 19:30 in Sport.
  ASSERT_NO_FATAL_FAILURE(tapShown("calendarAdd"));
  ASSERT_TRUE(popupShown("calendarEventEditor", true));
  ASSERT_NO_FATAL_FAILURE(type(shown("calendarEditorTitle"), s("Training")));
  auto* form =
      popup("calendarEventEditor")->property("controller").value<plugins::calendar::CalendarEventEditorController*>();
  ASSERT_NE(form, nullptr);
  // Read once and two days ahead: however the run falls around midnight, every event of the
  // flow lands on this one day, and a screen opened after midnight still lists it as coming.
  const QDate eventDay = QDate::currentDate().addDays(2);
  form->setDate(eventDay.year(), eventDay.month(), eventDay.day());
  form->setStartTime(18, 0);
  form->setEndTime(19, 30);
  form->setCategoryId(sport);
  saveShot(m_window, s("calendar-event-editor-app"));
  ui::SnackBarHost::instance().show(QString());
  ASSERT_NO_FATAL_FAILURE(tapShown("calendarEditorCreate"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui::SnackBarHost::instance().text() == s("Termin erstellt"); }, kWait));
  const QByteArray cellName = (s("calendarCell_") + eventDay.toString(Qt::ISODate)).toUtf8();
  // The grid shows the month the screen opened on: the day's cell is there unless the day lies
  // in the next month.
  const QList<QVariantMap> shownCells = calendar->cells()->rows();
  if (std::any_of(shownCells.cbegin(), shownCells.cend(), [&](const QVariantMap& cell) {
        return cell.value(s("date")).toString() == eventDay.toString(Qt::ISODate);
      })) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          for (const QVariantMap& row : calendar->cells()->rows()) {
            if (row.value(s("date")).toString() == eventDay.toString(Qt::ISODate)) {
              return row.value(s("dots")).toStringList() == QStringList{s("#FFF59E0B")};
            }
          }
          return false;
        },
        kWait));
    ASSERT_NO_FATAL_FAILURE(tapShown(cellName.constData()));
  } else {
    calendar->selectDay(eventDay.toString(Qt::ISODate));
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("calendarEventTitle") == QStringList{s("Training")}; }, kWait));
  EXPECT_EQ(visibleTexts("calendarEventTime"), QStringList{s("18:00 - 19:30")});
  saveShot(m_window, s("calendar-screen-app"));

  // The calendar's event is held by the server only sealed: the space's vault is on.
  QString trainingId;
  for (const plugins::calendar::CalendarEvent& event :
       plugins::calendar::CalendarEventStore::of(*graph).events(space)) {
    if (event.title == s("Training")) trainingId = event.id;
  }
  ASSERT_FALSE(trainingId.isEmpty());
  nlohmann::json held;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        held = stateOf(space, "com.diz.calendar.event", annaToken(), trainingId);
        return !held.is_null();
      },
      kWait));
  EXPECT_TRUE(held.contains("ct")) << held.dump();
  EXPECT_EQ(held.dump().find("Training"), std::string::npos);
  const std::optional<backend::VaultKeyRing> ring = runTask(graph->vaultRingStore().loadRing(space), 30000);
  ASSERT_TRUE(ring) << "the space's vault is on";

  // A description pasted from elsewhere, about 90,000 characters: sealed it is over the servers'
  // size bound, which the native core refuses before sending. The snack bar says it was not
  // saved, the card goes and nothing waits to be sent again.
  ASSERT_NO_FATAL_FAILURE(tapShown("calendarAdd"));
  ASSERT_TRUE(popupShown("calendarEventEditor", true));
  ASSERT_NO_FATAL_FAILURE(type(shown("calendarEditorTitle"), s("Protokoll")));
  ASSERT_NO_FATAL_FAILURE(tap(shown("calendarEditorDescription")));
  QGuiApplication::clipboard()->setText(QString(90000, QLatin1Char('x')));
  press(Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(shown("calendarEditorDescription")->property("text").toString().size(), 90000);
  form =
      popup("calendarEventEditor")->property("controller").value<plugins::calendar::CalendarEventEditorController*>();
  ASSERT_NE(form, nullptr);
  form->setDate(eventDay.year(), eventDay.month(), eventDay.day());
  form->setStartTime(16, 0);
  form->setEndTime(17, 0);
  m_refusals.clear();
  SnackLog tooLarge;
  ASSERT_NO_FATAL_FAILURE(tapShown("calendarEditorCreate"));
  ASSERT_TRUE(popupShown("calendarEventEditor", false));
  ASSERT_TRUE(tooLarge.waitFor(plugins::refusedWriteText(), kWait)) << tooLarge.take().join(s(" / ")).toStdString();
  ASSERT_EQ(m_refusals.size(), 1);
  EXPECT_TRUE(m_refusals[0].contains(s(" ist zu groß ("))) << m_refusals[0].toStdString();
  calendar->selectDay(eventDay.toString(Qt::ISODate));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("calendarEventTitle") == QStringList{s("Training")}; }, kWait))
      << visibleTexts("calendarEventTitle").join(s(", ")).toStdString();
  for (const plugins::calendar::CalendarEvent& event :
       plugins::calendar::CalendarEventStore::of(*graph).events(space)) {
    EXPECT_NE(event.title, s("Protokoll"));
  }
  EXPECT_TRUE(graph->outbox().entries().isEmpty());

  // The chat of the room that holds the calendar shows the event's notice; its join button comes
  // a quarter of an hour before the start, when the account's clock gets there.
  Router::instance().go(s("/chat/") + space);
  QQuickItem* notice = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (QQuickItem* bubble : findItems(m_window->contentItem(), s("calendarEventBubble"))) {
          const QList<QQuickItem*> titles = findItems(bubble, s("calendarTitle"));
          if (bubble->isVisible() && !titles.isEmpty() && textOf(titles.first()) == s("Training")) notice = bubble;
        }
        return notice != nullptr;
      },
      kWait));
  const auto joinShown = [&] {
    const QList<QQuickItem*> join = findItems(notice, s("calendarJoin"));
    return !join.isEmpty() && join.first()->isVisible();
  };
  EXPECT_FALSE(joinShown());
  const QDateTime startsAt(eventDay, QTime(18, 0));
  m_clock.jumpTo(startsAt.addSecs(-17 * 60).toUTC());
  EXPECT_FALSE(joinShown()) << "17 minutes before the start";
  m_clock.jumpTo(startsAt.addSecs(-15 * 60).toUTC());
  ASSERT_TRUE(QTest::qWaitFor(joinShown, kWait)) << "at 17:45";
  saveShot(m_window, s("calendar-notice-join-app"));
  m_clock.jumpTo(startsAt.addSecs(90 * 60).toUTC());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !joinShown(); }, kWait)) << "after its end at 19:30";
  m_clock.reset();

  // Bernd joins the space and the channel and holds the calendar's edit role, given by Anna; at
  // level 0 the list offers him neither "+" nor deletion.
  for (const QString& room : {space, channel}) {
    ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(room) + "/invite", annaToken(),
                      {{"user_id", bernd.userId.toStdString()}})
                     .is_null());
    ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(room) + "/join", bernd.token).is_null());
  }
  ASSERT_FALSE(call("PUT", "/_matrix/client/v3/rooms/" + escaped(space) + "/state/com.diz.member_roles/", annaToken(),
                    {{"assignments", {{bernd.userId.toStdString(), {moderator.toStdString()}}}}})
                   .is_null());

  // 4. Bernd on the same device after Anna's sign-out, on his own screens: the channel's module
  // entry opens "Team" with the add button and without "Kategorien verwalten".
  ASSERT_NO_FATAL_FAILURE(signInInstead("bernd-kalender"));
  ASSERT_NO_FATAL_FAILURE(holdRing(space, *ring));
  ASSERT_NO_FATAL_FAILURE(openFromChannelEntry(space, channel, calendarId, calendar));
  EXPECT_EQ(textOf(shown("calendarTitle")), s("Team"));
  ASSERT_NE(shown("calendarAdd"), nullptr);
  EXPECT_TRUE(hidden("calendarManageCategories"));
  calendar->setExportRoad(road);

  // He adds "Grillen" on the same day 20:00 to 21:00 in Sport: "Termin erstellt".
  ASSERT_NO_FATAL_FAILURE(addEvent(s("Grillen"), eventDay, QTime(20, 0), QTime(21, 0), sport, s("Am Platz")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui::SnackBarHost::instance().text() == s("Termin erstellt"); }, kWait));
  calendar->selectDay(eventDay.toString(Qt::ISODate));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return visibleTexts("calendarEventTitle") == (QStringList{s("Training"), s("Grillen")});
      },
      kWait))
      << visibleTexts("calendarEventTitle").join(s(", ")).toStdString();
  QString grillId;
  for (const plugins::calendar::CalendarEvent& event :
       plugins::calendar::CalendarEventStore::of(*graph).events(space)) {
    if (event.title == s("Grillen")) grillId = event.id;
  }
  ASSERT_FALSE(grillId.isEmpty());
  // His sheet of his own event offers "Termin löschen"; of Anna's it does not.
  const QByteArray grillCard = (s("calendarEventCard_") + grillId).toUtf8();
  ASSERT_NO_FATAL_FAILURE(tapShown(grillCard.constData()));
  ASSERT_TRUE(popupShown("calendarEventActions", true));
  ASSERT_NE(shown("calendarDeleteEvent"), nullptr);
  saveShot(m_window, s("calendar-event-actions-member-app"));
  press(Qt::Key_Escape);
  ASSERT_TRUE(popupShown("calendarEventActions", false));
  const QByteArray trainingCard = (s("calendarEventCard_") + trainingId).toUtf8();
  ASSERT_NO_FATAL_FAILURE(tapShown(trainingCard.constData()));
  ASSERT_TRUE(popupShown("calendarEventActions", true));
  EXPECT_TRUE(hidden("calendarDeleteEvent"));
  press(Qt::Key_Escape);
  ASSERT_TRUE(popupShown("calendarEventActions", false));

  // The server holds Bernd's event before he signs out.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !stateOf(space, "com.diz.calendar.event", bernd.token, grillId).is_null(); },
                              kWait));

  // Bernd, as a hostile client would write through the server, names Anna as the creator of his
  // event "Aufräumen".
  const QDateTime cleanUp(eventDay, QTime(21, 30));
  const nlohmann::json content{{"title", "Aufräumen"},
                               {"description", "Am Platz"},
                               {"start", plugins::calendar::calendarTimeText(cleanUp).toStdString()},
                               {"end", plugins::calendar::calendarTimeText(cleanUp.addSecs(1800)).toStdString()},
                               {"creator", "@anna-kalender:fake.test"},
                               {"calendar_id", calendarId.toStdString()},
                               {"category_id", sport.toStdString()},
                               {"created_at", plugins::calendar::calendarTimeText(cleanUp).toStdString()}};
  ASSERT_FALSE(call("PUT", "/_matrix/client/v3/rooms/" + escaped(space) + "/state/com.diz.calendar.event/bernd1",
                    bernd.token, content)
                   .is_null());

  // 5. Anna back on the device: Bernd's event under the day's heading, her sheet offers only its
  // export, whose file opens.
  ASSERT_NO_FATAL_FAILURE(signInInstead("anna-kalender"));
  ASSERT_NO_FATAL_FAILURE(holdRing(space, *ring));
  // The list's card opens the calendar, which reads the room anew; the day without events lists
  // the coming ones.
  Router::instance().go(s("/space/") + space + s("/calendars"));
  ASSERT_NE(shown("calendarListScreen"), nullptr);
  const QByteArray card = (s("calendarCard_") + calendarId).toUtf8();
  ASSERT_NO_FATAL_FAILURE(tapShown(card.constData()));
  page = shown("calendarPluginScreen");
  ASSERT_NE(page, nullptr);
  calendar = page->property("controller").value<plugins::calendar::CalendarScreenController*>();
  ASSERT_NE(calendar, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !calendar->loading(); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return visibleTexts("calendarEventTitle") == (QStringList{s("Training"), s("Grillen"), s("Aufräumen")});
      },
      kWait))
      << visibleTexts("calendarEventTitle").join(s(", ")).toStdString() << " | " <<
      [&] {
        std::string seen;
        for (const auto& [key, entry] :
             graph->roomStateAccess().readStatesWithSender(space, s("com.diz.calendar.event")).asKeyValueRange()) {
          seen += key.toStdString() + ":" + entry.sender.toStdString() + ":" +
                  entry.content.value("title", std::string("?")) + " ";
        }
        for (const plugins::calendar::CalendarEvent& event :
             plugins::calendar::CalendarEventStore::of(*graph).events(space)) {
          seen += "[" + event.title.toStdString() + "]";
        }
        return seen + " roles " +
               graph->roomStateAccess().readState(space, s("com.diz.member_roles"), QString()).value_or(Json()).dump();
      }();
  EXPECT_EQ(visibleTexts("calendarUpcomingHeading").size(), 1) << "all under the day's heading";
  calendar->setExportRoad(road);
  EXPECT_FALSE(calendar->mayDelete(grillId));
  EXPECT_FALSE(calendar->mayDelete(s("bernd1"))) << "the sender is the creator, not the content's field";
  ASSERT_NO_FATAL_FAILURE(tapShown(grillCard.constData()));
  ASSERT_TRUE(popupShown("calendarEventActions", true));
  EXPECT_TRUE(hidden("calendarDeleteEvent"));
  saveShot(m_window, s("calendar-event-actions-app"));
  ASSERT_NO_FATAL_FAILURE(tapShown("calendarExportEvent"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }, kWait));
  EXPECT_TRUE(opened.first().endsWith(s("Grillen.ics")));

  // Anna raises the level for the calendars' events to 50 in the space.
  nlohmann::json levels = stateOf(space, "m.room.power_levels", annaToken());
  ASSERT_FALSE(levels.is_null());
  levels["events"]["com.diz.calendar.event"] = 50;
  ASSERT_FALSE(
      call("PUT", "/_matrix/client/v3/rooms/" + escaped(space) + "/state/m.room.power_levels/", annaToken(), levels)
          .is_null());

  // Bernd at level 0 again: the add button has gone; his sheet still offers deleting his own
  // event, which the server refuses: "Termin gelöscht", then the snack bar tells the refusal and
  // the card is back.
  ASSERT_NO_FATAL_FAILURE(signInInstead("bernd-kalender"));
  ASSERT_NO_FATAL_FAILURE(holdRing(space, *ring));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<Json> held = graph->roomStateAccess().readState(space, s("m.room.power_levels"), QString());
        return held && held->value("events", Json::object()).value("com.diz.calendar.event", 0) == 50;
      },
      kWait));
  ASSERT_NO_FATAL_FAILURE(openFromChannelEntry(space, channel, calendarId, calendar));
  EXPECT_FALSE(calendar->canEdit());
  EXPECT_TRUE(hidden("calendarAdd"));
  calendar->selectDay(eventDay.toString(Qt::ISODate));
  ASSERT_NO_FATAL_FAILURE(tapShown(grillCard.constData()));
  ASSERT_TRUE(popupShown("calendarEventActions", true));
  SnackLog snacks;
  m_refusals.clear();
  ASSERT_NO_FATAL_FAILURE(tapShown("calendarDeleteEvent"));
  ASSERT_TRUE(snacks.waitFor(plugins::refusedWriteText(), kWait))
      << snacks.take().join(s(" / ")).toStdString() << " refused " << m_refusals.join(s(" / ")).toStdString();
  EXPECT_EQ(m_refusals.size(), 1);
  EXPECT_TRUE(m_refusals.value(0).contains(s("M_FORBIDDEN"))) << m_refusals.value(0).toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("calendarEventTitle").contains(s("Grillen")); }, kWait))
      << visibleTexts("calendarEventTitle").join(s(", ")).toStdString();
  saveShot(m_window, s("calendar-delete-refused-app"));

  // 6. Anna on the list: "Team" goes behind the shown code.
  ASSERT_NO_FATAL_FAILURE(signInInstead("anna-kalender"));
  ASSERT_NO_FATAL_FAILURE(holdRing(space, *ring));
  Router::instance().go(s("/space/") + space + s("/calendars"));
  ASSERT_NE(shown("calendarListScreen"), nullptr);
  tap(findItem(shown(card.constData()), s("calendarCardDelete")));
  QQuickItem* field = shown("codeConfirmField");
  ASSERT_NE(field, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(field, textOf(find("codeConfirmCode"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("codeConfirmOk")->isEnabled(); }, kWait));
  const nlohmann::json kept = stateOf(space, "com.diz.calendar", annaToken(), calendarId);
  ASSERT_FALSE(kept.is_null());
  tap(find("codeConfirmOk"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return textOf(find("calendarListEmptyText")) == s("Noch keine Kalender eingerichtet") &&
               find("calendarListEmptyText")->isVisible();
      },
      kWait));
  saveShot(m_window, s("calendar-list-deleted-app"));
  // The server holds the deletion before Anna signs out.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return stateOf(space, "com.diz.calendar", annaToken(), calendarId) != kept; }, kWait));

  // Bernd's reopened list after his sign-in: no calendar.
  ASSERT_NO_FATAL_FAILURE(signInInstead("bernd-kalender"));
  ASSERT_NO_FATAL_FAILURE(holdRing(space, *ring));
  Router::instance().go(s("/space/") + space + s("/calendars"));
  // The earlier account's pages may linger hidden: the shown ones count.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleTexts("calendarListEmptyText") == QStringList{s("Noch keine Kalender eingerichtet")}; },
      kWait))
      << visibleTexts("calendarListEmptyText").join(s(", ")).toStdString();
  EXPECT_TRUE(visibleTexts("calendarListAdd").isEmpty());
}

}  // namespace
}  // namespace diz::app::calendar_app_flow
