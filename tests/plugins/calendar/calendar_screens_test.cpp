// The calendar screens' controllers: the month grid, dots, cards and headings as tables, the
// event editor's start values and checks, the filter chips and their fallback to the coming
// events over the installed account's store, the category sheet's form, the calendar editor's
// choices, the list's target names and the shared labels in every language.

#include "plugins/calendar/calendars/calendar_screens.h"
#include "plugins/calendar/calendars/calendar_list_screens.h"
#include "plugins/calendar/calendars/calendar_month.h"
#include "plugins/calendar/calendars/calendar_words.h"

#include "backend/base/json.h"
#include "chatlist_fixture.h"
#include "dev_log_capture.h"
#include "plugins/calendar/calendars/calendar_event_store.h"
#include "plugins/calendar/calendars/calendar_index.h"
#include "plugins/framework/screens/plugin_labels.h"
#include "run_task.h"
#include "ui/app_language.h"
#include "ui/formats.h"
#include "ui/snack_bar.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace diz::plugins::calendar::screens_test {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;

QString u8(const char* text) { return QString::fromUtf8(text); }

// The id doubles as the title, which lets a test name an event once. An empty category means an
// event without one.
CalendarEvent eventAt(const char* id, QDateTime start, QDateTime end, const char* category = "") {
  CalendarEvent event;
  event.id = u8(id);
  event.title = u8(id);
  event.start = std::move(start);
  event.end = std::move(end);
  event.categoryId = u8(category);
  return event;
}

// The id doubles as the name here too; a test that needs another name sets it afterwards.
CalendarCategory categoryOf(const char* id, quint32 color) {
  CalendarCategory category;
  category.id = u8(id);
  category.name = u8(id);
  category.color = color;
  return category;
}

// Where the non-empty cells of a month start and end (cell indexes 0 to 41).
struct GridCase {
  // Any day of the month will do, and the rows pass different ones on purpose: the grid must not
  // depend on the day.
  QDate month;
  int first;
  int last;
};

// The grid is a flat list of 42 cells, seven to a row from Monday on. A cell holds the day's
// number, or 0 where it lies outside the month.
TEST(CalendarMonthTest, TheGridStartsOnMondayAndAlwaysHasSixRows) {
  const GridCase cases[] = {
      {QDate(2026, 6, 15), 0, 29},   // June 2026 starts on a Monday
      {QDate(2026, 3, 5), 6, 36},    // 31 days from a Sunday: row 6, cell 2
      {QDate(2027, 2, 1), 0, 27},    // 28 days from a Monday: rows 5 and 6 empty
      {QDate(2026, 12, 31), 1, 31},  // December 2026 starts on a Tuesday
  };
  for (const GridCase& each : cases) {
    const QList<int> days = monthGridDays(each.month);
    ASSERT_EQ(days.size(), 42) << each.month.toString().toStdString();
    int first = -1;
    int last = -1;
    // One pass finds both ends: the first filled cell is kept, and the last one is overwritten
    // until the end. March 2026 begins on a Sunday, cell 6, so its 31 days end at 6 + 30 = 36.
    for (int cell = 0; cell < days.size(); ++cell) {
      if (days.at(cell) == 0) continue;
      if (first < 0) first = cell;
      last = cell;
    }
    EXPECT_EQ(first, each.first) << each.month.toString().toStdString();
    EXPECT_EQ(last, each.last) << each.month.toString().toStdString();
    EXPECT_EQ(days.at(first), 1);
    EXPECT_EQ(days.at(last), each.month.daysInMonth());
  }
  // Both steps land on the first of the month whatever day goes in. So January leads to December
  // of the year before, and 31 January leads to February without asking for a 31st there.
  EXPECT_EQ(previousMonth(QDate(2027, 1, 20)), QDate(2026, 12, 1));
  EXPECT_EQ(nextMonth(QDate(2026, 12, 31)), QDate(2027, 1, 1));
  EXPECT_EQ(nextMonth(QDate(2026, 1, 31)), QDate(2026, 2, 1));
}

TEST(CalendarMonthTest, DotsFollowTheStartOrderAndFallBackToOnePrimaryDot) {
  const QDate day(2026, 3, 10);
  const auto at = [&](int hour) { return QDateTime(day, QTime(hour, 0)); };
  // The colours are simply 1 to 4, so the number in an expected dot tells which category it came
  // from.
  const QList<CalendarCategory> categories = {categoryOf("a", 1), categoryOf("b", 2), categoryOf("c", 3),
                                              categoryOf("d", 4)};
  struct Case {
    const char* name;
    QList<CalendarEvent> events;
    QList<CalendarDot> dots;
  };
  // A dot written as {false, 3} has the category colour 3, and the empty one is the default,
  // primary dot. In the first case the events name c, a, d, b, which gives 3, 1, 4, and b is cut
  // off as the fourth. In the third case b appears twice but gives one dot, and the two events
  // without a category share one primary dot.
  const Case cases[] = {
      {"four categories give three in start order",
       {eventAt("1", at(9), at(10), "c"), eventAt("2", at(10), at(11), "a"), eventAt("3", at(11), at(12), "d"),
        eventAt("4", at(12), at(13), "b")},
       {{false, 3}, {false, 1}, {false, 4}}},
      {"a deleted category gives one primary dot", {eventAt("1", at(9), at(10), "gone")}, {{}}},
      {"a repeated category and an uncategorised event",
       {eventAt("1", at(9), at(10), "b"), eventAt("2", at(10), at(11), "b"), eventAt("3", at(11), at(12)),
        eventAt("4", at(12), at(13))},
       {{false, 2}, {}}},
      {"a day without events has none", {}, {}},
  };
  for (const Case& each : cases) {
    CalendarDayGroups groups;
    QList<CalendarEvent> events = each.events;
    // The event of the next day must show up neither in the dots nor in the count of the day that
    // is asked for.
    events.append(eventAt("other day", at(9).addDays(1), at(10).addDays(1), "a"));
    // Dots and events are read from what the last rebuild grouped, so it has to run before the two
    // questions below.
    groups.rebuild(events, categories);
    EXPECT_EQ(groups.dotsOn(day), each.dots) << each.name;
    // The limit of three applies to dots alone; the day still lists its four events.
    EXPECT_EQ(groups.eventsOn(day).size(), each.events.size()) << each.name;
  }
}

TEST(CalendarMonthTest, ACardRunsStrictlyInsideItsTimeAndIsOverAfterItsEnd) {
  const CalendarEvent meeting =
      eventAt("m", QDateTime(QDate(2026, 3, 5), QTime(10, 0)), QDateTime(QDate(2026, 3, 5), QTime(11, 0)));
  struct Case {
    QTime at;
    bool running;
    bool over;
  };
  // Both borders are strict. At exactly 10:00 the meeting is not yet running, and at exactly 11:00
  // it is neither running nor over, so two false answers do not mean that an event is still to
  // come.
  const Case cases[] = {{QTime(9, 59), false, false},
                        {QTime(10, 0), false, false},
                        {QTime(10, 30), true, false},
                        {QTime(11, 0), false, false},
                        {QTime(11, 1), false, true}};
  for (const Case& each : cases) {
    const QDateTime now(QDate(2026, 3, 5), each.at);
    EXPECT_EQ(eventRunning(meeting, now), each.running) << each.at.toString().toStdString();
    EXPECT_EQ(eventOver(meeting, now), each.over) << each.at.toString().toStdString();
  }
  EXPECT_EQ(eventTimeRange(meeting), u8("10:00 - 11:00"));
}

TEST(CalendarMonthTest, ComingEventsAreGroupedByDayUnderHeadingsInTheAppLanguage) {
  const QDate thursday(2026, 3, 5);
  // The events come in order of their start. The free day between the two dates gets no group, so
  // two entries come out and not three.
  const QList<UpcomingDay> days = upcomingByDay(
      {eventAt("a", QDateTime(thursday, QTime(9, 0)), QDateTime(thursday, QTime(10, 0))),
       eventAt("b", QDateTime(thursday, QTime(15, 0)), QDateTime(thursday, QTime(16, 0))),
       eventAt("c", QDateTime(thursday.addDays(2), QTime(8, 0)), QDateTime(thursday.addDays(2), QTime(9, 0)))});
  ASSERT_EQ(days.size(), 2);
  EXPECT_EQ(days.at(0).day, thursday);
  // The size is asserted first, because the next line reads the second event.
  ASSERT_EQ(days.at(0).events.size(), 2);
  EXPECT_EQ(days.at(0).events.at(1).id, u8("b"));
  // The language is an argument here and not the app's current one. The pattern stays the same in
  // both: the English heading also has the two-digit day with its dot.
  EXPECT_EQ(upcomingDayHeading(thursday, u8("de")), u8("Donnerstag, 05. März"));
  EXPECT_EQ(upcomingDayHeading(thursday, u8("en")), u8("Thursday, 05. March"));
  EXPECT_EQ(monthTitle(thursday, u8("de")), u8("März 2026"));
  EXPECT_EQ(monthTitle(thursday, u8("en")), u8("March 2026"));
  EXPECT_EQ(weekdayHeader(u8("en")).first(), u8("Mon"));
  EXPECT_EQ(weekdayHeader(u8("de")).size(), 7);
  // 29 March 2026 is a Sunday, the last column. The expected text is taken from QLocale, since the
  // short German day name depends on the locale data in use.
  EXPECT_EQ(weekdayHeader(u8("de")).last(), QLocale(u8("de")).toString(QDate(2026, 3, 29), u8("ddd")));
}

TEST(CalendarMonthTest, TheExportTextAddsTheCategoryOnlyWhileItExists) {
  CalendarEvent event =
      eventAt("e", QDateTime(QDate(2026, 3, 5), QTime(10, 0)), QDateTime(QDate(2026, 3, 5), QTime(11, 0)), "sport");
  event.description = u8("Halle 2");
  QList<CalendarCategory> named = {categoryOf("sport", 1)};
  named[0].name = u8("Sport");
  // The category's name follows in square brackets on a line of its own. If its id is not in the
  // list, as after a deletion, the line is left out and the bare id does not appear.
  EXPECT_EQ(exportDescription(event, named), u8("Halle 2\n[Sport]"));
  EXPECT_EQ(exportDescription(event, {}), u8("Halle 2"));
  event.description.clear();
  // Without a description there is no empty first line in front of the category.
  EXPECT_EQ(exportDescription(event, named), u8("[Sport]"));
  EXPECT_EQ(categoryPalette().size(), 8);
  // The text form is alpha, red, green, blue in capital hex digits. The category sheet's test
  // picks the same palette index 2 and expects this colour on its chip.
  EXPECT_EQ(argbText(categoryPalette().at(2)), u8("#FFF59E0B"));
}

TEST(CalendarLabelsTest, SharedLabelsSpeakEveryLanguageAndCustomKeysAreRecognised) {
  struct Case {
    ui::AppLanguage language;
    const char* today;
    const char* join;
    const char* all;
  };
  const Case cases[] = {{ui::AppLanguage::german, "Heute", "Beitreten", "Alle"},
                        {ui::AppLanguage::english, "Today", "Join", "All"},
                        {ui::AppLanguage::dutch, "Vandaag", "Deelnemen", "Alle"},
                        {ui::AppLanguage::french, "Aujourd’hui", "Rejoindre", "Tous"},
                        {ui::AppLanguage::spanish, "Hoy", "Unirse", "Todos"},
                        {ui::AppLanguage::italian, "Oggi", "Partecipa", "Tutti"},
                        {ui::AppLanguage::portuguese, "Hoje", "Participar", "Todos"}};
  for (const Case& each : cases) {
    // The labels take no language argument and follow the current one, which is shared by the
    // whole process, so it is set before they are read.
    ui::setCurrentLanguage(each.language);
    EXPECT_EQ(labelToday(), u8(each.today));
    EXPECT_EQ(labelJoin(), u8(each.join));
    EXPECT_EQ(labelAll(), u8(each.all));
    // These labels are only checked for having a text; exact words are compared for the three in
    // the table.
    for (const QString& label : {labelAllowedRoles(), labelVisibility(), labelExportFailed(), labelExportCsv(),
                                 labelExportPdf(), labelAddGuest(), labelGuestName(), labelTitle(), labelCategory()}) {
      EXPECT_FALSE(label.isEmpty());
    }
    EXPECT_FALSE(calendarWord(u8("noUpcoming")).isEmpty());
  }
  ui::setCurrentLanguage(ui::AppLanguage::english);
  EXPECT_EQ(labelCategory(), u8("Category"));
  // An unknown key gives an empty text and not the key, so a mistyped key would show as a blank
  // label.
  EXPECT_EQ(calendarWord(u8("unknown")), QString());
  // The prefix "custom::" decides, in exact case, and nothing has to follow it.
  EXPECT_TRUE(customCategoryKey(u8("custom::")));
  EXPECT_TRUE(customCategoryKey(u8("custom::anna")));
  EXPECT_FALSE(customCategoryKey(u8("Custom::x")));
  EXPECT_FALSE(customCategoryKey(QString()));
  // The shared language goes back to German, which the tests with German texts count on.
  ui::setCurrentLanguage(ui::AppLanguage::german);
}

TEST(CalendarLabelsTest, TheThemedErrorSnackShowsOnlyWhileItsScreenIsThere) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  const std::exception_ptr failure = std::make_exception_ptr(std::runtime_error("kaputt"));
  // The snack bar host is one object for the whole process. Showing an empty text clears what an
  // earlier test left there, so the check below sees this call's effect.
  ui::SnackBarHost::instance().show(QString());
  // The empty pointer stands for a screen that was closed while its work was still running.
  // QPointer becomes null by itself when its object is destroyed.
  showThemedErrorSnack(QPointer<QObject>(), failure);
  EXPECT_TRUE(ui::SnackBarHost::instance().text().isEmpty()) << "a closed screen shows nothing";
  QObject screen;
  showThemedErrorSnack(QPointer<QObject>(&screen), failure);
  EXPECT_FALSE(ui::SnackBarHost::instance().text().isEmpty());
  EXPECT_EQ(ui::SnackBarHost::instance().kind(), ui::SnackBarHost::Kind::Error);
}

TEST(CalendarLabelsTest, ATimeOfDayFollowsTheSystemClockKind) {
  ui::setCurrentLanguage(ui::AppLanguage::english);
  EXPECT_EQ(ui::formatTimeOfDay(9, 5, u8("HH:mm")), u8("09:05"));
  // Hours of 24 and more wrap around the day: 24:00 shows as 00:00 and 25:30 as 01:30. The event
  // editor hands out such hours when it starts late in the evening, as the next test shows.
  EXPECT_EQ(ui::formatTimeOfDay(24, 0, u8("HH:mm")), u8("00:00"));
  EXPECT_EQ(ui::formatTimeOfDay(25, 30, u8("H:mm")), u8("01:30"));
  EXPECT_EQ(ui::formatTimeOfDay(21, 15, u8("h:mm AP")), u8("9:15 PM"));
  ui::setCurrentLanguage(ui::AppLanguage::german);
}

TEST(CalendarEditorTest, TheEventEditorChecksTitleAndTimesAndRollsLateHoursIntoTheNextDay) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  CalendarEventEditorController editor;
  QDateTime now(QDate(2026, 3, 5), QTime(23, 10));
  // The clock is set before start(), which takes the day and the suggested hours from it.
  editor.setClock([&] { return now; });
  editor.start();
  // At 23:10 the next full hour is 24 and the end is one hour later. The hours are not wrapped, so
  // the date stays on 5 March until save() works out the real times.
  EXPECT_EQ(editor.startHour(), 24);
  EXPECT_EQ(editor.endHour(), 25);
  EXPECT_EQ(editor.firstDay(), u8("2026-03-05"));
  // The date can be chosen from today up to the same day one year later.
  EXPECT_EQ(editor.lastDay(), u8("2027-03-05"));
  EXPECT_EQ(editor.dateText(), u8("05.03.2026"));

  editor.setTitle(u8("   "));
  // The snack is cleared first to show that a blank title is refused without a message, unlike the
  // wrong times further down.
  ui::SnackBarHost::instance().show(QString());
  EXPECT_TRUE(editor.save().isEmpty()) << "a blank title does nothing";
  EXPECT_TRUE(ui::SnackBarHost::instance().text().isEmpty());

  editor.setTitle(u8("  Spät  Abends "));
  const QVariantMap late = editor.save();
  // An empty map is the sign that nothing was saved, so the test stops here before it reads values
  // from one.
  ASSERT_FALSE(late.isEmpty());
  // The ends are trimmed, while the two blanks inside the title stay.
  EXPECT_EQ(late.value(u8("title")).toString(), u8("Spät  Abends"));
  // Hour 24 on 5 March becomes 00:00 on 6 March and hour 25 becomes 01:00. Both keep their
  // distance because they are counted from the same chosen day.
  EXPECT_EQ(late.value(u8("startTime")).toDateTime(), QDateTime(QDate(2026, 3, 6), QTime(0, 0)));
  EXPECT_EQ(late.value(u8("endTime")).toDateTime(), QDateTime(QDate(2026, 3, 6), QTime(1, 0)));
  EXPECT_EQ(late.value(u8("categoryId")).toString(), QString()) << "without categories";

  struct Case {
    QTime start;
    QTime end;
    bool saved;
  };
  // The end must lie after the start: equal times are refused, and one minute is enough.
  const Case cases[] = {{QTime(10, 0), QTime(10, 0), false},
                        {QTime(10, 0), QTime(9, 59), false},
                        {QTime(10, 0), QTime(10, 1), true}};
  for (const Case& each : cases) {
    // Cleared for each row, or the message of a refused row would still stand when the saved one
    // expects none.
    ui::SnackBarHost::instance().show(QString());
    editor.setStartTime(each.start.hour(), each.start.minute());
    editor.setEndTime(each.end.hour(), each.end.minute());
    const QVariantMap result = editor.save();
    EXPECT_EQ(!result.isEmpty(), each.saved) << each.end.toString().toStdString();
    EXPECT_EQ(ui::SnackBarHost::instance().text(), each.saved ? QString() : u8("Endzeit muss nach Startzeit liegen"));
  }
  // The new date moves the event and keeps the 10:00 set by the last row above. Months count from
  // 1, so 4 is April.
  editor.setDate(2026, 4, 1);
  editor.setCategoryId(u8("cat_s"));
  const QVariantMap moved = editor.save();
  EXPECT_EQ(moved.value(u8("startTime")).toDateTime(), QDateTime(QDate(2026, 4, 1), QTime(10, 0)));
  EXPECT_EQ(moved.value(u8("categoryId")).toString(), u8("cat_s"));
}

// --- over the installed account ---

const QString kSpace = u8("!space:example.org");
// Noon on Thursday, 5 March 2026, in local time. The tests below count on what lies before and
// after this moment.
const QDateTime kNow(QDate(2026, 3, 5), QTime(12, 0));

// The fixture puts state into the installed account's store, so the screens run over the real
// event store and calendar index. A test puts its state first and opens a screen afterwards.
class CalendarScreensTest : public chatlist::testing::ChatListAccountTest {
 protected:
  void SetUp() override {
    // The base goes first, because it provides the graph that ownLevel writes to.
    ChatListAccountTest::SetUp();
    ui::setCurrentLanguage(ui::AppLanguage::german);
    // The role types are included because the right to edit depends on them. A test starts with
    // none of these states and adds just what it is about.
    for (const QString& type : {kCalendarType, kCalendarEventType, kCalendarCategoryType, u8("com.diz.role"),
                                u8("com.diz.member_roles"), u8("com.diz.role_config")}) {
      noState(kSpace, type);
    }
    // 50 is the level the content in ownLevel asks for calendars and, through state_default, for
    // categories. A test about an ordinary member lowers it.
    ownLevel(50);
  }
  // The own level stands in two places, in the mirrored room and in the power levels content, and
  // both are set together so that they cannot disagree. Events need level 0, calendars 50, and
  // categories have no entry and fall under state_default.
  void ownLevel(qint64 level) {
    backend::DizRoom space = roomOf(kSpace);
    space.isSpace = true;
    space.ownPowerLevel = level;
    space.powerLevelKnown = true;
    backend::DizRoom channel = roomOf(u8("!general:example.org"));
    channel.name = u8("Allgemein");
    // The call replaces the mirror's list of rooms, so the channel is passed again together with
    // the space.
    graph->roomMirror().replaceRooms({space, channel});
    const std::string content = R"({"users":{"@owner:x":100,"@ich:example.org":)" + std::to_string(level) +
                                R"(},"events":{"com.diz.calendar.event":0,"com.diz.calendar":50},"state_default":50})";
    putState(kSpace, u8("m.room.power_levels"), QString(), content.c_str());
  }
  // The id doubles as the title, and both are pasted into the JSON unescaped, so a quote in them
  // would break it. The creator in the content is never the sender, which lets a test tell which
  // of the two decides.
  void event(const char* id, const char* start, const char* end, const char* category, const QString& sender = kOwn) {
    const std::string content = std::string(R"({"title":")") + id + R"(","description":"","start":")" + start +
                                R"(","end":")" + end + R"(","creator":"@someone:x","calendar_id":"team",)" +
                                R"("category_id":")" + category + R"(","created_at":"2026-03-01T09:00:00.000Z"})";
    putState(kSpace, kCalendarEventType, u8(id), content.c_str(), sender);
  }
  // Here the model is built by hand and its load is run to the end, so a test can check the rows
  // right afterwards without waiting. The tests that need the screen's own way of loading call its
  // open() instead.
  void open(CalendarScreenController& screen) {
    // Screen and model read the same member, so a test that changes it moves the time for both.
    screen.setClock([this] { return now; });
    screen.setRoomId(kSpace);
    screen.useModel(std::make_unique<CalendarScreenModel>(CalendarEventStore::of(*graph), CalendarIndex::of(*graph),
                                                          kSpace, u8("team"), [this] { return now; }));
    testing::runTask(screen.model()->load());
  }
  // Reads one value out of each row as text. A row without that value gives an empty text, which
  // is how heading rows and event rows can be told apart in the expected lists.
  static QStringList column(const KeyedRowModel& rows, const char* name) {
    QStringList values;
    for (const QVariantMap& row : rows.rows()) values.append(row.value(u8(name)).toString());
    return values;
  }

  QDateTime now = kNow;
};

TEST_F(CalendarScreensTest, TheFilterChipsNarrowTheDayAndFallBackToTheComingEvents) {
  putState(kSpace, kCalendarType, u8("team"),
           R"({"name":"Team","target_type":"channel","target_id":"!general:example.org","edit_roles":[],"order":0})");
  putState(kSpace, kCalendarCategoryType, u8("cat_s"), R"({"name":"Sport","color":4294901760})");
  putState(kSpace, kCalendarCategoryType, u8("cat_m"), R"({"name":"Musik","color":4278255360})");
  // Local times of today (5 March) and two later days.
  const auto at = [](int day, int hour) {
    // The time is built as local time and stored as UTC text, so the event falls on the wanted day
    // in whatever zone the test runs.
    return calendarTimeText(QDateTime(QDate(2026, 3, day), QTime(hour, 0))).toStdString();
  };
  event("Lauf", at(5, 14).c_str(), at(5, 15).c_str(), "cat_s");
  event("Probe", at(7, 18).c_str(), at(7, 19).c_str(), "cat_m");
  event("Spiel", at(7, 10).c_str(), at(7, 11).c_str(), "cat_s");
  CalendarScreenController screen;
  open(screen);
  EXPECT_EQ(screen.title(), u8("Team"));
  EXPECT_EQ(screen.monthTitle(), u8("März 2026"));
  EXPECT_TRUE(screen.canEdit());
  // The chips are sorted by name: "Musik" stands first though it was stored second.
  EXPECT_EQ(column(*screen.chips(), "name"), (QStringList{u8("Musik"), u8("Sport")}));
  // After opening, today is the selected day.
  EXPECT_EQ(screen.dayHeading(), u8("05.03.2026"));
  EXPECT_EQ(column(*screen.entries(), "title"), QStringList{u8("Lauf")});
  EXPECT_TRUE(screen.allSelected());

  // Sport's chip: the day still has its run; Musik's: nothing today, the coming rehearsal.
  screen.chooseFilter(u8("cat_m"));
  EXPECT_FALSE(screen.allSelected());
  // With the filter set, 5 March has nothing left, so the list turns to the coming events: a row
  // with the heading alone, then the event's row with an empty heading.
  EXPECT_EQ(column(*screen.entries(), "heading"), (QStringList{u8("Samstag, 07. März"), QString()}));
  EXPECT_EQ(column(*screen.entries(), "title"), (QStringList{QString(), u8("Probe")}));
  screen.chooseFilter(u8("cat_m"));
  EXPECT_TRUE(screen.allSelected()) << "the set chip clears the filter";

  // An empty day shows the coming ones of every category, in start order under one heading.
  screen.selectDay(u8("2026-03-06"));
  EXPECT_EQ(column(*screen.entries(), "title"),
            (QStringList{QString(), u8("Lauf"), QString(), u8("Spiel"), u8("Probe")}));
  now = QDateTime(QDate(2026, 3, 8), QTime(9, 0));
  // Changing the time alone tells the screen nothing. Choosing the empty filter makes it build its
  // rows again, now from 8 March, when all three events lie in the past.
  screen.chooseFilter(QString());
  EXPECT_TRUE(screen.entries()->rows().isEmpty());
  EXPECT_TRUE(screen.nothingComing());
}

TEST_F(CalendarScreensTest, TheGridGroupsOncePerChangeAndShowsNoDotsOnTheSelectedDay) {
  putState(kSpace, kCalendarCategoryType, u8("cat_s"), R"({"name":"Sport","color":4294901760})");
  const std::string tomorrow = calendarTimeText(QDateTime(QDate(2026, 3, 6), QTime(18, 0))).toStdString();
  const std::string later = calendarTimeText(QDateTime(QDate(2026, 3, 6), QTime(19, 30))).toStdString();
  event("Training", tomorrow.c_str(), later.c_str(), "cat_s");
  CalendarScreenController screen;
  open(screen);
  // Finds a cell by its date, so the checks do not depend on its place in the grid. A date that is
  // not shown gives an empty map, whose values read as false or empty.
  const auto cellOf = [&](const char* date) {
    for (const QVariantMap& row : screen.cells()->rows()) {
      if (row.value(u8("date")).toString() == u8(date)) return row;
    }
    return QVariantMap();
  };
  // 4294901760 is 0xFFFF0000, so the category's red arrives as the text of the dot.
  EXPECT_EQ(cellOf("2026-03-06").value(u8("dots")).toStringList(), QStringList{u8("#FFFF0000")});
  EXPECT_TRUE(cellOf("2026-03-05").value(u8("today")).toBool());
  EXPECT_TRUE(cellOf("2026-03-05").value(u8("selected")).toBool());
  // The counter is read before the moves, since opening has grouped already; what matters is that
  // it does not rise afterwards.
  const int grouped = screen.groupings();
  screen.selectDay(u8("2026-03-06"));
  screen.showNextMonth();
  screen.showPreviousMonth();
  EXPECT_EQ(screen.groupings(), grouped) << "a day or month change regroups nothing";
  EXPECT_TRUE(cellOf("2026-03-06").value(u8("selected")).toBool());
  // The day still has its event, but a selected cell leaves out its dots.
  EXPECT_TRUE(cellOf("2026-03-06").value(u8("dots")).toStringList().isEmpty());
  screen.showNextMonth();
  EXPECT_EQ(screen.monthTitle(), u8("April 2026"));
  // The way back changes both the month shown and the selected day.
  screen.goToToday();
  EXPECT_EQ(screen.monthTitle(), u8("März 2026"));
  EXPECT_TRUE(cellOf("2026-03-05").value(u8("selected")).toBool());

  // Only the accepted sender deletes, whatever the content names.
  EXPECT_TRUE(screen.mayDelete(u8("Training")));
  // Both events name the same creator. "Training" was sent by the own account, the helper's
  // default, and this one by somebody else.
  event("Fremd", tomorrow.c_str(), later.c_str(), "", u8("@bernd:x"));
  // The new event went straight into the store, so the screen is given a freshly loaded model to
  // see it.
  open(screen);
  EXPECT_FALSE(screen.mayDelete(u8("Fremd")));
  // The delete checks the sender itself and does not rely on a hidden button.
  EXPECT_FALSE(testing::runTask(screen.runDelete(u8("Fremd"))));
  ASSERT_TRUE(testing::runTask(screen.runDelete(u8("Training"))));
  EXPECT_EQ(ui::SnackBarHost::instance().text(), u8("Termin gelöscht"));
}

TEST_F(CalendarScreensTest, AMemberWithTheEditRoleAddsEventsButManagesNoCategories) {
  // At level 0 the level opens nothing, so the answer depends on the roles alone.
  ownLevel(0);
  // The owner is the sender here, with level 100 in the power levels. At 0 the own account lies
  // below the 50 that calendars ask for.
  putState(kSpace, kCalendarType, u8("team"),
           R"({"name":"Team","target_type":"channel","target_id":"!general:example.org","edit_roles":["r1"],)"
           R"("order":0})",
           u8("@owner:x"));
  putState(kSpace, u8("com.diz.role"), u8("r1"), R"({"name":"Trainer","rank":1})", u8("@owner:x"));
  // An empty default role makes sure that the right comes from the assignment and not from a role
  // that everyone has.
  putState(kSpace, u8("com.diz.role_config"), QString(), R"({"default_role":""})", u8("@owner:x"));
  struct Case {
    const char* assignments;
    bool canEdit;
  };
  // The calendar asks for "r1". The role "r2" in the second row is an assignment too, but not one
  // that the calendar names.
  const Case cases[] = {{R"({"assignments":{"@ich:example.org":["r1"]}})", true},
                        {R"({"assignments":{"@ich:example.org":["r2"]}})", false}};
  for (const Case& each : cases) {
    putState(kSpace, u8("com.diz.member_roles"), QString(), each.assignments, u8("@owner:x"));
    CalendarScreenController screen;
    open(screen);
    EXPECT_EQ(screen.canEdit(), each.canEdit) << each.assignments;
    // The calendar's edit roles do not reach the categories: they need the state_default of 50 in
    // both rows.
    EXPECT_FALSE(screen.canManageCategories()) << "categories keep the room's level";
  }
}

TEST_F(CalendarScreensTest, TheOpenCalendarRereadsTheRoomWhenItsEventsChangeAndOnlyThen) {
  putState(kSpace, kCalendarType, u8("team"),
           R"({"name":"Team","target_type":"channel","target_id":"!general:example.org","edit_roles":[],"order":0})");
  const std::string start = calendarTimeText(QDateTime(QDate(2026, 3, 5), QTime(14, 0))).toStdString();
  const std::string end = calendarTimeText(QDateTime(QDate(2026, 3, 5), QTime(15, 0))).toStdString();
  event("Lauf", start.c_str(), end.c_str(), "");
  CalendarScreenController screen;
  screen.setClock([this] { return now; });
  screen.setRoomId(kSpace);
  // This test takes the screen's own open(), which finds the calendar by this id, because the
  // rereading after a change of the room is what it is about.
  screen.setCalendarId(u8("team"));
  screen.open();
  // The load runs on the event loop, so the test waits for its end, ten seconds at most.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.loading(); }, 10000));
  EXPECT_EQ(column(*screen.entries(), "title"), QStringList{u8("Lauf")});

  // Another member's event arrives: a notice of another type or room rereads nothing, one of the
  // events in the room shows it.
  event("Spiel", start.c_str(), end.c_str(), "", u8("@owner:x"));
  // The store holds "Spiel" already, but the screen learns of it through this signal. Neither the
  // other type nor the other room may lead to a reread.
  emit graph->roomMirror().roomChanged(backend::RoomChange{kSpace, {u8("com.diz.poll")}});
  emit graph->roomMirror().roomChanged(backend::RoomChange{u8("!other:example.org"), {kCalendarEventType}});
  // A reread caused by mistake would get its turn here, before the next line checks that the list
  // is unchanged.
  QCoreApplication::processEvents();
  EXPECT_EQ(column(*screen.entries(), "title"), QStringList{u8("Lauf")});
  emit graph->roomMirror().roomChanged(backend::RoomChange{kSpace, {kCalendarEventType}});
  // The rereading is not finished when the signal returns, so the test waits for the second row.
  ASSERT_TRUE(QTest::qWaitFor([&] { return column(*screen.entries(), "title").size() == 2; }, 10000));
  EXPECT_EQ(column(*screen.entries(), "title"), (QStringList{u8("Lauf"), u8("Spiel")}));
}

TEST_F(CalendarScreensTest, AnEventTheSyncBringsWhileTheFirstLoadIsOutIsShownAfterIt) {
  using backend::testing::okValue;
  using backend::testing::theDouble;
  putState(kSpace, kCalendarType, u8("team"),
           R"({"name":"Team","target_type":"channel","target_id":"!general:example.org","edit_roles":[],"order":0})");
  const std::string start = calendarTimeText(QDateTime(QDate(2026, 3, 5), QTime(14, 0))).toStdString();
  const std::string end = calendarTimeText(QDateTime(QDate(2026, 3, 5), QTime(15, 0))).toStdString();
  event("Lauf", start.c_str(), end.c_str(), "");
  // The scripted answer reuses the content as the store holds it, so "Lauf" is the same event in
  // both.
  const std::optional<Json> lauf = graph->roomStateAccess().readState(kSpace, kCalendarEventType, u8("Lauf"));
  ASSERT_TRUE(lauf);
  // The server's answer to the screen's read holds only "Lauf": it was made before another
  // member's "Spiel" was stored, and it comes after the sync brought "Spiel".
  // The session is open before: only that read is held.
  backend::testing::scriptSession();
  // The first scripted answer belongs to the read of another type on the next line. It opens the
  // session before replies are held, and the answer with "Lauf" is left for the screen.
  theDouble().script(5, okValue(QList<bridge::StateKeyContent>{}));
  testing::runTask(graph->roomStateAccess().fetchStates(kSpace, u8("com.diz.poll")));
  theDouble().script(5, okValue(QList<bridge::StateKeyContent>{{u8("Lauf"), QString::fromStdString(lauf->dump())}}));
  // From here on replies wait until they are released, which lets the test decide when the old
  // answer arrives.
  theDouble().setHold(true);
  CalendarScreenController screen;
  screen.setClock([this] { return now; });
  screen.setRoomId(kSpace);
  screen.setCalendarId(u8("team"));
  screen.open();
  // Replies are held in the order of their calls; the read of the events is the last one.
  ASSERT_TRUE(QTest::qWaitFor(
      [] { return theDouble().heldCount() >= 1 && theDouble().callFunction(theDouble().callCount() - 1) == 5; },
      10000));
  while (theDouble().heldCount() > 1) theDouble().release(0);
  // The load is still out, as the reply it needs is the one still held.
  EXPECT_TRUE(screen.loading());
  // "Spiel" is stored and announced during the load. A screen that ignored the notice because it
  // was loading would never show it.
  event("Spiel", start.c_str(), end.c_str(), "", u8("@owner:x"));
  emit graph->roomMirror().roomChanged(backend::RoomChange{kSpace, {kCalendarEventType}});
  // The old answer comes last and does not know "Spiel". It must not have the final word over what
  // the sync brought.
  theDouble().release(0);
  theDouble().setHold(false);
  // Two waits are needed: the first load may end with "Lauf" alone, and the second event can come
  // with a reread after it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.loading(); }, 10000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return column(*screen.entries(), "title").size() == 2; }, 10000))
      << column(*screen.entries(), "title").join(u8(", ")).toStdString();
  EXPECT_EQ(column(*screen.entries(), "title"), (QStringList{u8("Lauf"), u8("Spiel")}));
}

TEST_F(CalendarScreensTest, TheCardsJoinTheCallOfTheEventsRoomAndLogAFailedJoin) {
  const std::string start = calendarTimeText(QDateTime(QDate(2026, 3, 5), QTime(12, 30))).toStdString();
  const std::string end = calendarTimeText(QDateTime(QDate(2026, 3, 5), QTime(13, 30))).toStdString();
  event("Sitzung", start.c_str(), end.c_str(), "");
  CalendarScreenController screen;
  open(screen);
  QStringList voice;
  QStringList video;
  bool failing = false;
  CalendarCallRoad road;
  // A coroutine that notes the room before it may fail, so a failed attempt counts in the list
  // too. The flag and the lists are captured by reference, so the test can switch to failing after
  // the road was handed over.
  road.joinVoice = [&](QString roomId) -> QCoro::Task<void> {
    voice << roomId;
    if (failing) throw std::runtime_error("kein Medienserver");
    co_return;
  };
  road.joinVideo = [&](QString roomId, QString title) { video << roomId + u8(" ") + title; };
  screen.setCallRoad(road);
  testing::runTask(screen.runJoinCall(u8("Sitzung")));
  // A video call gets the event's title along with the room, a voice call the room alone.
  screen.joinVideo(u8("Sitzung"));
  EXPECT_EQ(voice, QStringList{kSpace});
  EXPECT_EQ(video, QStringList{kSpace + u8(" Sitzung")});
  failing = true;
  // The capture starts after the successful calls, so its lines belong to the failed join.
  backend::testing::DevLogCapture log;
  // The exception ends inside runJoinCall and does not reach the caller; the log is the one place
  // where it shows.
  testing::runTask(screen.runJoinCall(u8("Sitzung")));
  const QStringList lines = log.lines();
  EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [](const QString& line) {
    return line.contains(u8("CalendarScreen: _joinCall failed: "));
  })) << "the user sees nothing, the log says why";
  testing::runTask(screen.runJoinCall(u8("unbekannt")));
  // The two entries are the successful join and the failed one; the unknown id added none.
  EXPECT_EQ(voice.size(), 2) << "no call for an event the model does not hold";
}

TEST_F(CalendarScreensTest, TheCategorySheetResetsAfterEachChangeAndClearsTheFilterOfADeletedOne) {
  CalendarScreenController screen;
  open(screen);
  CategoryManagerController sheet;
  // The sheet works through the screen it is given, so its changes show up in that screen's chips
  // and filter.
  sheet.setScreen(&screen);
  sheet.setName(u8("   "));
  EXPECT_FALSE(testing::runTask(sheet.runCreate())) << "a blank name changes nothing";
  EXPECT_TRUE(screen.chips()->rows().isEmpty());

  // The form keeps the blanks while the user types. They are cut when the category is created, so
  // the chip reads "Sport".
  sheet.setName(u8(" Sport "));
  sheet.setColorIndex(2);
  EXPECT_EQ(sheet.name(), u8(" Sport ")) << "choosing a colour keeps the name";
  ASSERT_TRUE(testing::runTask(sheet.runCreate()));
  // After a successful creation the form is empty again, and the colour is back at the first of
  // the palette.
  EXPECT_EQ(sheet.name(), QString());
  EXPECT_EQ(sheet.colorIndex(), 0);
  ASSERT_EQ(screen.chips()->rows().size(), 1);
  EXPECT_EQ(column(*screen.chips(), "name"), QStringList{u8("Sport")});
  EXPECT_EQ(column(*screen.chips(), "color"), QStringList{u8("#FFF59E0B")});

  // The id is made when the category is created, so the test takes it from the chip.
  const QString id = screen.chips()->rows().at(0).value(u8("key")).toString();
  screen.chooseFilter(id);
  EXPECT_FALSE(screen.allSelected());
  // A half-typed name shows that a removal resets the form as well, not just a creation.
  sheet.setName(u8("halb"));
  ASSERT_TRUE(testing::runTask(sheet.runRemove(id)));
  // A filter left on the deleted category would hide events with no chip left to clear it.
  EXPECT_TRUE(screen.allSelected()) << "the deleted category's filter is cleared";
  EXPECT_TRUE(screen.chips()->rows().isEmpty());
  EXPECT_EQ(sheet.name(), QString());
}

TEST_F(CalendarScreensTest, TheCalendarEditorClearsTheTargetOnAKindSwitchAndFallsBackOnAFailedSectionLoad) {
  CalendarEditorController editor;
  editor.setSpaceId(kSpace);
  // The editor's data comes from these functions, so the test can let one of them fail without a
  // server.
  SpacePlacesSources sources;
  sources.space = [](const QString& id) -> std::optional<backend::DizRoom> {
    if (id == kSpace) return roomOf(kSpace);
    return std::nullopt;
  };
  sources.channels = [](const QString&) {
    backend::DizRoom general = roomOf(u8("!general:example.org"));
    general.name = u8("Allgemein");
    return QList<backend::DizRoom>{general};
  };
  sources.loadSections = [](QString) -> QCoro::Task<QList<rooms::SpaceSection>> {
    // The co_return after it is never reached but makes the function a coroutine. The exception is
    // therefore kept in the task and appears when the task is awaited, as with a real failed
    // request.
    throw std::runtime_error("offline");
    co_return QList<rooms::SpaceSection>{};
  };
  // These are the sections used when the load fails. They show up further down, once the kind is
  // switched.
  sources.cachedSections = [](const QString&) {
    rooms::SpaceSection section;
    section.id = u8("sec1");
    section.name = u8("Jugend");
    return QList<rooms::SpaceSection>{section};
  };
  sources.roles = [](const QString&) {
    rooms::SpaceRole trainer;
    trainer.id = u8("r1");
    trainer.name = u8("Trainer");
    return QMap<QString, rooms::SpaceRole>{{u8("r1"), trainer}};
  };
  ui::SnackBarHost::instance().show(QString());
  // The failed sections do not stop the rest: channels and roles are there afterwards, and the
  // user is told by the snack.
  testing::runTask(editor.loadChoices(sources));
  EXPECT_FALSE(editor.loading()) << "a failed section load does not leave the form loading";
  EXPECT_FALSE(ui::SnackBarHost::instance().text().isEmpty());
  // The editor begins with the kind channel, so the one target here is the channel and not the
  // cached section.
  EXPECT_EQ(editor.targets()->rows().size(), 1);
  EXPECT_EQ(editor.roles()->rows().size(), 1);

  editor.setName(u8(" Team "));
  EXPECT_TRUE(editor.submit().isEmpty()) << "no target yet";
  editor.setTargetId(u8("!general:example.org"));
  const QVariantMap channel = editor.submit();
  EXPECT_EQ(channel.value(u8("name")).toString(), u8("Team"));
  EXPECT_EQ(channel.value(u8("targetType")).toString(), u8("channel"));
  EXPECT_TRUE(channel.value(u8("editRoles")).toStringList().isEmpty()) << "no roles: every member";

  // The ids of channels and sections mean different things, so a target kept over the switch would
  // point to the wrong kind.
  editor.setTargetType(u8("section"));
  EXPECT_EQ(editor.targetId(), QString());
  EXPECT_TRUE(editor.submit().isEmpty()) << "switching the kind clears the choice";
  EXPECT_EQ(column(*editor.targets(), "name"), QStringList{u8("Jugend")}) << "the cached sections";
  editor.setTargetId(u8("sec1"));
  // One method both sets and removes a role: the first call puts "r1" into the list, and the
  // second takes it out again.
  editor.toggleRole(u8("r1"));
  EXPECT_EQ(editor.submit().value(u8("editRoles")).toStringList(), QStringList{u8("r1")});
  editor.toggleRole(u8("r1"));
  EXPECT_TRUE(editor.submit().value(u8("editRoles")).toStringList().isEmpty());

  // The same sources are used, but their space function knows only the test's own space. The
  // editor reports the unknown one and does not throw.
  CalendarEditorController unknown;
  unknown.setSpaceId(u8("!nowhere:x"));
  testing::runTask(unknown.loadChoices(sources));
  EXPECT_FALSE(unknown.spaceFound());
}

TEST_F(CalendarScreensTest, TheListNamesTargetsAndOffersWritesOnlyFromTheSpacesLevel) {
  rooms::SpaceSection youth;
  youth.id = u8("sec1");
  youth.name = u8("Jugend");
  struct Case {
    CalendarTargetType type;
    const char* target;
    const char* channelName;
    const char* line;
  };
  // Where a name is missing the raw id is shown, so the line is never left without a target. This
  // goes for a channel without a name and for a section that is not in the list.
  const Case cases[] = {{CalendarTargetType::channel, "!general:example.org", "Allgemein", "Channel: Allgemein"},
                        {CalendarTargetType::channel, "!unknown:x", "", "Channel: !unknown:x"},
                        {CalendarTargetType::section, "sec1", "", "Ordner: Jugend"},
                        {CalendarTargetType::section, "deleted", "", "Ordner: deleted"}};
  for (const Case& each : cases) {
    SpaceCalendar calendar;
    calendar.targetType = each.type;
    calendar.targetId = u8(each.target);
    EXPECT_EQ(calendarTargetLine(calendar, u8(each.channelName), {youth}), u8(each.line));
  }

  putState(kSpace, kCalendarType, u8("team"),
           R"({"name":"Team","target_type":"channel","target_id":"!general:example.org","edit_roles":[],"order":0})");
  // The channel "!left:x" is not among the rooms that ownLevel puts into the mirror, so its line
  // in the list shows the id.
  putState(kSpace, kCalendarType, u8("old"),
           R"({"name":"Alt","target_type":"channel","target_id":"!left:x","edit_roles":[],"order":1})");
  CalendarListController list;
  list.setSpaceId(kSpace);
  // Setting the space starts the loading, so the rows are read after the wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list.loading(); }));
  EXPECT_TRUE(list.canManage());
  EXPECT_EQ(column(*list.calendars(), "target"), (QStringList{u8("Channel: Allgemein"), u8("Channel: !left:x")}));

  // The level is lowered before the second controller is made, which then loads with the rights of
  // a plain member.
  ownLevel(0);
  CalendarListController member;
  member.setSpaceId(kSpace);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !member.loading(); }));
  EXPECT_FALSE(member.canManage()) << "below the space's level for calendars";
  // The creation is refused by the controller itself, although the name and the target given are
  // valid.
  EXPECT_FALSE(testing::runTask(member.runCreate(
      {{u8("name"), u8("X")}, {u8("targetType"), u8("channel")}, {u8("targetId"), u8("!general:example.org")}})));
  // The count in the index shows that the refused call stored nothing.
  EXPECT_EQ(CalendarIndex::of(*graph).calendarsOf(kSpace).size(), 2);

  CalendarListController nowhere;
  nowhere.setSpaceId(u8("!nowhere:x"));
  // No wait is needed here: that the space is unknown is clear as soon as it is set.
  EXPECT_FALSE(nowhere.spaceFound());
}

}  // namespace
}  // namespace diz::plugins::calendar::screens_test
