// The calendars in the app as its start composes it, with the real native library against the
// local servers, through the app's own openers: the space's module page opens the calendar list,
// its editor makes "Team" for the channel "Allgemein"; the channel's module entry names the
// calendar's route, which opens the calendar screen; "Kategorien verwalten" adds "Sport" in the
// third colour; the editor adds "Training" tomorrow 18:00 to 19:30 in Sport ("Termin erstellt",
// one dot in Sport's colour); a second member's event, written through the server, offers Anna
// only its export, whose file reaches the test's opener; the list deletes "Team" behind the shown
// code. Pictures of each screen are saved.

#include "chats/visible_channels.h"
#include "plugin_flow_fixture.h"
#include "plugins/calendar/calendars/calendar_event_store.h"
#include "plugins/calendar/calendars/calendar_list_screens.h"
#include "plugins/calendar/calendars/calendar_screens.h"
#include "plugins/modules/space_module_entries.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/space_creation.h"
#include "ui/snack_bar.h"

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace diz::app::calendar_app_flow {
namespace {

using diz::testing::runTask;

QString s(const char* text) { return QString::fromUtf8(text); }

class CalendarAppFlow : public PluginScreensFlow {
 protected:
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
  auto* calendar = page->property("controller").value<plugins::calendar::CalendarScreenController*>();
  ASSERT_NE(calendar, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !calendar->loading(); }, kWait));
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

  // 3. "Training" tomorrow 18:00 to 19:30 in Sport.
  ASSERT_NO_FATAL_FAILURE(tapShown("calendarAdd"));
  ASSERT_TRUE(popupShown("calendarEventEditor", true));
  ASSERT_NO_FATAL_FAILURE(type(shown("calendarEditorTitle"), s("Training")));
  auto* form =
      popup("calendarEventEditor")->property("controller").value<plugins::calendar::CalendarEventEditorController*>();
  ASSERT_NE(form, nullptr);
  const QDate tomorrow = QDate::currentDate().addDays(1);
  form->setDate(tomorrow.year(), tomorrow.month(), tomorrow.day());
  form->setStartTime(18, 0);
  form->setEndTime(19, 30);
  form->setCategoryId(sport);
  saveShot(m_window, s("calendar-event-editor-app"));
  ui::SnackBarHost::instance().show(QString());
  ASSERT_NO_FATAL_FAILURE(tapShown("calendarEditorCreate"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui::SnackBarHost::instance().text() == s("Termin erstellt"); }, kWait));
  const QByteArray cellName = (s("calendarCell_") + tomorrow.toString(Qt::ISODate)).toUtf8();
  if (tomorrow.month() == QDate::currentDate().month()) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          for (const QVariantMap& row : calendar->cells()->rows()) {
            if (row.value(s("date")).toString() == tomorrow.toString(Qt::ISODate)) {
              return row.value(s("dots")).toStringList() == QStringList{s("#FFF59E0B")};
            }
          }
          return false;
        },
        kWait));
    ASSERT_NO_FATAL_FAILURE(tapShown(cellName.constData()));
  } else {
    calendar->selectDay(tomorrow.toString(Qt::ISODate));
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("calendarEventTitle") == QStringList{s("Training")}; }, kWait));
  EXPECT_EQ(visibleTexts("calendarEventTime"), QStringList{s("18:00 - 19:30")});
  saveShot(m_window, s("calendar-screen-app"));

  // 5. A second member's event: Anna's sheet offers only its export, whose file opens.
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(space) + "/invite", annaToken(),
                    {{"user_id", bernd.userId.toStdString()}})
                   .is_null());
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(space) + "/join", bernd.token).is_null());
  // Bernd holds the calendar's edit role, given by Anna.
  ASSERT_FALSE(call("PUT", "/_matrix/client/v3/rooms/" + escaped(space) + "/state/com.diz.member_roles/", annaToken(),
                    {{"assignments", {{bernd.userId.toStdString(), {moderator.toStdString()}}}}})
                   .is_null());
  const QDateTime start(tomorrow, QTime(20, 0));
  const nlohmann::json content{{"title", "Grillen"},
                               {"description", "Am Platz"},
                               {"start", plugins::calendar::calendarTimeText(start).toStdString()},
                               {"end", plugins::calendar::calendarTimeText(start.addSecs(3600)).toStdString()},
                               {"creator", "@anna-kalender:fake.test"},
                               {"calendar_id", calendarId.toStdString()},
                               {"category_id", sport.toStdString()},
                               {"created_at", plugins::calendar::calendarTimeText(start).toStdString()}};
  ASSERT_FALSE(call("PUT", "/_matrix/client/v3/rooms/" + escaped(space) + "/state/com.diz.calendar.event/bernd1",
                    bernd.token, content)
                   .is_null());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QList<plugins::calendar::CalendarEvent> events =
            plugins::calendar::CalendarEventStore::of(*graph).events(space);
        return std::any_of(events.cbegin(), events.cend(),
                           [](const plugins::calendar::CalendarEvent& event) { return event.id == s("bernd1"); });
      },
      kWait));
  // The list's card opens the calendar again, which reads the room anew; the day without events
  // lists the coming ones.
  Router::instance().go(s("/space/") + space + s("/calendars"));
  ASSERT_NE(shown("calendarListScreen"), nullptr);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return findItems(m_window->contentItem(), s("calendarPluginScreen")).isEmpty(); }, kWait));
  const QByteArray card = (s("calendarCard_") + calendarId).toUtf8();
  ASSERT_NO_FATAL_FAILURE(tapShown(card.constData()));
  page = shown("calendarPluginScreen");
  ASSERT_NE(page, nullptr);
  calendar = page->property("controller").value<plugins::calendar::CalendarScreenController*>();
  ASSERT_NE(calendar, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !calendar->loading(); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return visibleTexts("calendarEventTitle") == (QStringList{s("Training"), s("Grillen")});
      },
      kWait))
      << visibleTexts("calendarEventTitle").join(s(", ")).toStdString();
  EXPECT_EQ(visibleTexts("calendarUpcomingHeading").size(), 1) << "both under tomorrow's heading";
  calendar->setExportRoad(road);
  EXPECT_FALSE(calendar->mayDelete(s("bernd1"))) << "the sender is the creator, not the content's field";
  ASSERT_NO_FATAL_FAILURE(tapShown("calendarEventCard_bernd1"));
  ASSERT_TRUE(popupShown("calendarEventActions", true));
  EXPECT_TRUE(hidden("calendarDeleteEvent"));
  saveShot(m_window, s("calendar-event-actions-app"));
  ASSERT_NO_FATAL_FAILURE(tapShown("calendarExportEvent"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }, kWait));
  EXPECT_TRUE(opened.first().endsWith(s("Grillen.ics")));

  // 6. Back on the list, "Team" goes behind the shown code.
  ASSERT_TRUE(Router::instance().back());
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return findItems(m_window->contentItem(), s("calendarPluginScreen")).isEmpty(); }, kWait));
  tap(findItem(shown(card.constData()), s("calendarCardDelete")));
  QQuickItem* field = shown("codeConfirmField");
  ASSERT_NE(field, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(field, textOf(find("codeConfirmCode"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("codeConfirmOk")->isEnabled(); }, kWait));
  tap(find("codeConfirmOk"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return textOf(find("calendarListEmptyText")) == s("Noch keine Kalender eingerichtet") &&
               find("calendarListEmptyText")->isVisible();
      },
      kWait));
  saveShot(m_window, s("calendar-list-deleted-app"));
}

}  // namespace
}  // namespace diz::app::calendar_app_flow
