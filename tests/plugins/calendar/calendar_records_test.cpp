// The calendar family's records and files without an account: calendars, events, categories
// and the chat notice byte for byte, the reading rule of each (defaults, skipped entries and
// their log line, the order), the edit rule over levels and roles, and the iCalendar file with
// its export through a test's opener.

#include "plugins/calendar/calendars/calendar_records.h"
#include "plugins/calendar/calendar_family.h"
#include "plugins/calendar/calendar_texts.h"
#include "plugins/calendar/calendars/calendar_ics.h"
#include "plugins/framework/catalog/builtin_catalog.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/family_registry.h"
#include "ui/i18n.h"
#include "ui/translation_table.h"

#include "dev_log_capture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>

namespace diz::plugins::calendar::records_test {
namespace {

// Literals are read as UTF-8, so the umlauts in contents and expected texts compare as characters
// and not as single bytes.
QString t(const char* text) { return QString::fromUtf8(text); }

// Each pair is a state key and the JSON text of its content, which is the shape the fromState
// readers take. The text is parsed here, so a row must be valid JSON; rule breaks are tested with
// wrong fields, not with broken text.
backend::StateContentMap entriesOf(std::initializer_list<std::pair<const char*, const char*>> rows) {
  backend::StateContentMap map;
  for (const auto& row : rows) map.insert(t(row.first), Json::parse(row.second));
  return map;
}

// For a row with listed false the last three values are placeholders: the loop leaves such a row
// before it compares them.
struct CalendarCase {
  const char* content;
  bool listed;
  const char* name;
  CalendarTargetType type;
  QStringList roles;
};

// A name is what makes an entry a calendar. A missing or null name drops it, while an empty text
// still counts as a name and is listed.
TEST(CalendarRecords, ACalendarIsReadByItsRule) {
  // The target type is matched exactly: "Section" with a capital, "folder" and a missing type end
  // up as channel. Inside edit_roles the number 5 becomes the text "5", but a plain text in place
  // of the list refuses the whole calendar, as does a number for the name.
  const CalendarCase cases[] = {
      {R"({"target_type":"channel","target_id":"!c","edit_roles":[],"order":1})", false, "", {}, {}},
      {R"({"name":null,"target_id":"!c"})", false, "", {}, {}},
      {R"({"name":"","target_type":"channel","target_id":"!c"})", true, "", CalendarTargetType::channel, {}},
      {R"({"name":"A","target_type":"Section","target_id":"s"})", true, "A", CalendarTargetType::channel, {}},
      {R"({"name":"A","target_type":"folder"})", true, "A", CalendarTargetType::channel, {}},
      {R"({"name":"A"})", true, "A", CalendarTargetType::channel, {}},
      {R"({"name":"A","target_type":"section","edit_roles":[5,"r1"]})",
       true,
       "A",
       CalendarTargetType::section,
       {t("5"), t("r1")}},
      {R"({"name":"A","edit_roles":"r1"})", false, "", {}, {}},
      {R"({"name":7})", false, "", {}, {}},
      {"{}", false, "", {}, {}},
  };
  for (const CalendarCase& row : cases) {
    // The list is new for each row, so the check for emptiness at the end of the loop speaks about
    // this row alone.
    QStringList skipped;
    const std::optional<SpaceCalendar> read = SpaceCalendar::fromJson(
        t("k1"), Json::parse(row.content),
        [&](const QString& key, const QString& field) { skipped.append(key + t(":") + field); });
    // The check stops the test on a mismatch, because the lines below reach into the value. For a
    // row that is rightly refused the loop goes on without touching it.
    ASSERT_EQ(read.has_value(), row.listed) << row.content;
    if (!read) continue;
    EXPECT_EQ(read->id, t("k1"));
    EXPECT_EQ(read->name, t(row.name)) << row.content;
    EXPECT_EQ(read->targetType, row.type) << row.content;
    EXPECT_EQ(read->editRoles, row.roles) << row.content;
    // A target type that fell back to channel is not reported either; the callback stays silent
    // for a calendar that is listed.
    EXPECT_TRUE(skipped.isEmpty());
  }
  // A refused entry is reported with its state key and the field at fault, here "k2:edit_roles",
  // though its name was fine.
  QStringList skipped;
  SpaceCalendar::fromJson(t("k2"), Json::parse(R"({"name":"A","edit_roles":"r1"})"),
                          [&](const QString& key, const QString& field) { skipped.append(key + t(":") + field); });
  EXPECT_EQ(skipped, QStringList{t("k2:edit_roles")});
  // This text carries the type's name in front and differs from the plain "section" and "channel"
  // that toJson writes, so the two cannot stand in for each other.
  EXPECT_EQ(calendarTargetTypeText(CalendarTargetType::section), t("CalendarTargetType.section"));
  EXPECT_EQ(calendarTargetTypeText(CalendarTargetType::channel), t("CalendarTargetType.channel"));
}

// The comparison is on the dumped text, so the order of the keys counts as well as their values.
// The id is not part of the content: it is the state key and has to be given to fromJson again.
TEST(CalendarRecords, ACalendarIsWrittenWithItsFiveKeys) {
  SpaceCalendar calendar{t("id"), t("Team"), CalendarTargetType::section, t("sec"), {t("r1")}, 3};
  EXPECT_EQ(calendar.toJson().dump(),
            R"({"name":"Team","target_type":"section","target_id":"sec","edit_roles":["r1"],"order":3})");
  // Changing the kind leaves target_id at "sec", since writing does not tie the two together. An
  // empty role list is written as [] and not left out.
  calendar.targetType = CalendarTargetType::channel;
  calendar.editRoles.clear();
  EXPECT_EQ(calendar.toJson().dump(),
            R"({"name":"Team","target_type":"channel","target_id":"sec","edit_roles":[],"order":3})");
  EXPECT_EQ(SpaceCalendar::fromJson(t("id"), calendar.toJson()), calendar);
}

// A section and a channel may carry the same target id, here "!c", so a look-up has to compare the
// kind too.
TEST(CalendarRecords, TheLookUpsOfChannelAndSectionKeepToTheirKind) {
  // The order field sorts the result: "b" with 0 comes before "a" with 2, against the order of
  // their keys. "d" has no name and is dropped, which leaves three.
  const QList<SpaceCalendar> calendars = calendarsFromState(entriesOf({
      {"b", R"({"name":"Ordner","target_type":"section","target_id":"!c","order":0})"},
      {"a", R"({"name":"Kanal","target_type":"channel","target_id":"!c","order":2})"},
      {"c", R"({"name":"Zweiter","target_type":"channel","target_id":"!c","order":5})"},
      {"d", R"({"target_type":"channel","target_id":"!d","order":1})"},
  }));
  ASSERT_EQ(calendars.size(), 3);
  EXPECT_EQ(calendars.at(0).id, t("b"));
  EXPECT_EQ(calendars.at(1).id, t("a"));
  // Both "a" (order 2) and "c" (order 5) belong to the channel "!c"; the first one in the sorted
  // list wins.
  EXPECT_EQ(calendarForChannelIn(calendars, t("!c"))->id, t("a"));
  EXPECT_EQ(calendarForSectionIn(calendars, t("!c"))->id, t("b"));
  EXPECT_FALSE(calendarForChannelIn(calendars, t("!d"))) << "no name is no calendar";
  EXPECT_FALSE(calendarForSectionIn(calendars, t("sec")));
}

TEST(CalendarRecords, TimesAreUtcTextWithMicrosecondsOnlyWhenThereAreAny) {
  // The number form of calendarTimeText counts microseconds since the epoch, hence the factor 1000
  // on Qt's milliseconds.
  const qint64 at = QDateTime(QDate(2026, 3, 5), QTime(13, 0), Qt::UTC).toMSecsSinceEpoch() * 1000;
  EXPECT_EQ(calendarTimeText(at), t("2026-03-05T13:00:00.000Z"));
  // 123'000 microseconds are 123 whole milliseconds and need three digits. With 456 microseconds
  // left over the text grows to six digits, and 7 alone gives ".000007" with its leading zeros.
  EXPECT_EQ(calendarTimeText(at + 123'000), t("2026-03-05T13:00:00.123Z"));
  EXPECT_EQ(calendarTimeText(at + 123'456), t("2026-03-05T13:00:00.123456Z"));
  EXPECT_EQ(calendarTimeText(at + 7), t("2026-03-05T13:00:00.000007Z"));
  // The zone lies 3600 seconds ahead of UTC, so 14:00 there is written as 13:00.
  const QDateTime zoned(QDate(2026, 3, 5), QTime(14, 0), QTimeZone(3600));
  EXPECT_EQ(calendarTimeText(zoned), t("2026-03-05T13:00:00.000Z"));
}

TEST(CalendarRecords, AnEventAndItsNoticeAreWrittenByteForByte) {
  CalendarEvent event;
  event.id = t("m1_00ff");
  event.title = t("Training");
  event.description = t("Halle 2");
  // A QDateTime made from date and time alone is local time. Its UTC text therefore depends on the
  // zone of the machine that runs the test.
  event.start = QDateTime(QDate(2026, 3, 5), QTime(14, 0));
  event.end = QDateTime(QDate(2026, 3, 5), QTime(15, 30));
  event.creator = t("@b:x");
  event.createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0, 0, 250));
  event.roomId = t("!space");
  event.calendarId = t("cal");
  event.categoryId = t("cat_1");
  // The expected UTC texts come from calendarTimeText, because a fixed text would hold in one time
  // zone only. The test above checks that function with fixed values.
  const QString start = calendarTimeText(event.start);
  const QString end = calendarTimeText(event.end);
  const QString created = calendarTimeText(event.createdAt);
  EXPECT_TRUE(start.endsWith(t(".000Z")));
  // Neither the event's id nor its room is in the content; both come from where the state is
  // stored and are passed to fromState below.
  EXPECT_EQ(event.toJson().dump(),
            (t(R"({"title":"Training","description":"Halle 2","start":")") + start + t(R"(","end":")") + end +
             t(R"(","creator":"@b:x","calendar_id":"cal","category_id":"cat_1","created_at":")") + created + t(R"("})"))
                .toStdString());
  // The range is shown in local time and names the date once, for the start.
  EXPECT_EQ(noticeTimeRange(event.start, event.end), t("05.03.2026 14:00 - 15:30"));
  // The body joins title and range with a line break. The notice carries the event's id in
  // event_id, since here it is not the state key, and leaves out creator, calendar and category.
  EXPECT_EQ(calendarNoticeContent(event).dump(),
            (t(R"({"msgtype":"com.diz.calendar.notice","body":"Training\n05.03.2026 14:00 - 15:30",)") +
             t(R"("event_id":"m1_00ff","title":"Training","description":"Halle 2","start":")") + start +
             t(R"(","end":")") + end + t(R"("})"))
                .toStdString());
  // Read back: local times, the room that was read.
  const std::optional<CalendarEvent> read =
      CalendarEvent::fromState(event.id, event.roomId, event.toJson(), QDateTime::currentDateTime());
  ASSERT_TRUE(read);
  // The comparison covers the created time with its 250 milliseconds too, so they survive the way
  // through the text.
  EXPECT_EQ(*read, event);
  // Two QDateTime values are equal when they mean the same instant, so the comparison above would
  // not notice a start left in UTC. The kind of time is checked on its own.
  EXPECT_EQ(read->start.timeSpec(), Qt::LocalTime);
  EXPECT_EQ(read->start.time(), QTime(14, 0));
}

TEST(CalendarRecords, EventsAreReadByTheirRule) {
  // A fixed moment of reading makes the fallback start of an event comparable.
  const QDateTime now(QDate(2026, 1, 1), QTime(8, 0));
  QStringList skipped;
  // Entries without a title, empty ones, deleted ones and the one with an empty key are dropped
  // silently. The title 5 has the wrong type and is the one that is reported. A start that is
  // missing or unreadable does not drop the event.
  const QList<CalendarEvent> events = eventsFromState(
      entriesOf({
          {"late", R"({"title":"Spät","start":"2026-03-06T10:00:00.000Z","end":"2026-03-06T11:00:00.000Z"})"},
          {"early", R"({"title":"Früh","start":"2026-03-05T10:00:00.000123Z"})"},
          {"nostart", R"({"title":"Ohne Beginn"})"},
          {"notitle", R"({"description":"x","start":"2026-03-05T10:00:00.000Z"})"},
          {"empty", "{}"},
          {"deleted", R"({"deleted":true})"},
          {"number", R"({"title":5,"start":"2026-03-05T10:00:00.000Z"})"},
          {"badtime", R"({"title":"Kaputt","start":"gestern"})"},
          {"", R"({"title":"Ohne Schlüssel"})"},
      }),
      t("!r"), now, [&](const QString& key, const QString& field) { skipped.append(key + t(":") + field); });
  QStringList ids;
  for (const CalendarEvent& event : events) ids.append(event.id);
  // The list is sorted by start. "badtime" and "nostart" both got the moment of reading, 1
  // January, and so stand before the March events, between themselves in the order of their keys.
  EXPECT_EQ(ids, (QStringList{t("badtime"), t("nostart"), t("early"), t("late")}));
  EXPECT_EQ(events.at(0).start, now) << "a time that does not read is the moment of reading";
  EXPECT_EQ(events.at(1).start, now);
  EXPECT_EQ(events.at(1).description, QString());
  // The stored start has 123 microseconds. QDateTime keeps milliseconds, so it reads as exactly
  // 10:00 UTC, given in local time.
  EXPECT_EQ(events.at(2).start, QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC).toLocalTime());
  EXPECT_EQ(skipped, QStringList{t("number:title")});
  // The calendar id must match as a whole: "ab", an empty id and a missing one do not belong to
  // "a", which leaves one event of four.
  EXPECT_EQ(eventsOfCalendarIn(eventsFromState(entriesOf({{"a", R"({"title":"A","calendar_id":"a"})"},
                                                          {"b", R"({"title":"B","calendar_id":""})"},
                                                          {"c", R"({"title":"C","calendar_id":"ab"})"},
                                                          {"d", R"({"title":"D"})"}}),
                                               t("!r"), now),
                               t("a"))
                .size(),
            1);
}

TEST(CalendarRecords, CategoriesAreReadAndWrittenByTheirRule) {
  // The colour is an unsigned 32-bit value with alpha in front, written as a decimal number:
  // 0xFF6366F1 is 4284704497, which is too large for a signed 32-bit integer.
  CalendarCategory sport{t("cat_1"), t("Sport"), 0xFF6366F1U};
  EXPECT_EQ(sport.toJson().dump(), R"({"name":"Sport","color":4284704497})");
  // A category is deleted by writing this content under its key; the reader below drops "cat_d"
  // for it without a report.
  EXPECT_EQ(deletedCategoryContent().dump(), R"({"deleted":true})");
  QStringList skipped;
  // A missing name gives "Kategorie" and a missing colour the default, yet a colour of the wrong
  // type drops the entry with a report. So "cat_n" is listed and "cat_t" is not.
  const QList<CalendarCategory> categories =
      categoriesFromState(entriesOf({
                              {"cat_a", R"({"name":"apfel","color":4278190335})"},
                              {"cat_z", R"({"name":"Zoo"})"},
                              {"cat_n", R"({"color":4294901760})"},
                              {"cat_d", R"({"deleted":true})"},
                              {"cat_e", "{}"},
                              {"cat_t", R"({"name":"Text","color":"rot"})"},
                              {"cat_u", R"({"name":"Über","color":1})"},
                          }),
                          [&](const QString& key, const QString& field) { skipped.append(key + t(":") + field); });
  QStringList names;
  for (const CalendarCategory& category : categories) names.append(category.name);
  // Names are ordered by character code and not by alphabet: "Zoo" comes before "apfel" because
  // capitals have lower codes, and "Über" comes last.
  EXPECT_EQ(names, (QStringList{t("Kategorie"), t("Zoo"), t("apfel"), t("Über")}));
  EXPECT_EQ(categories.at(1).color, kDefaultCategoryColor) << "no colour: the default";
  EXPECT_EQ(categories.at(0).color, 0xFFFF0000U);
  EXPECT_EQ(categories.at(2).color, 0xFF0000FFU);
  EXPECT_EQ(skipped, QStringList{t("cat_t:color")});
}

TEST(CalendarRecords, TheSkippedEntryWritesItsLogLine) {
  // The capture exists before the call, so the line falls within its span.
  const backend::testing::DevLogCapture log;
  logSkippedCalendarEntry(kCalendarEventType, t("e1"), t("title"));
  EXPECT_TRUE(log.contains(t("[Kalender] com.diz.calendar.event/e1 übersprungen: \"title\" hat den falschen Typ")))
      << log.lines().join(u'\n').toStdString();
}

// defaultRole is a role id, with an empty text for none. The check counts it as if the member had
// been given that role.
struct EditCase {
  qint64 level;
  QStringList memberRoles;
  const char* defaultRole;
  QStringList editRoles;
  bool allowed;
};

TEST(CalendarRecords, TheEditRuleWalksLevelRolesAndDefaultRole) {
  // Level 99 is enough without a role and 98 is not. Below that a calendar with no edit roles is
  // open to a member at level 0, while one with roles needs a match in exact spelling: "R1" does
  // not open "r1". A level of 50 helps nobody here.
  const EditCase cases[] = {
      {99, {}, "", {t("r1")}, true},  {98, {}, "", {t("r1")}, false},      {100, {}, "", {t("r1")}, true},
      {0, {}, "", {}, true},          {0, {t("r1")}, "", {t("r1")}, true}, {0, {t("R1")}, "", {t("r1")}, false},
      {0, {}, "r1", {t("r1")}, true}, {0, {}, "r2", {t("r1")}, false},     {50, {t("r2")}, "", {t("r1")}, false},
  };
  for (const EditCase& row : cases) {
    SpaceCalendar calendar;
    calendar.editRoles = row.editRoles;
    EXPECT_EQ(mayEditCalendar(row.level, row.memberRoles, t(row.defaultRole), calendar), row.allowed)
        << row.level << " " << row.memberRoles.join(t(",")).toStdString() << " " << row.defaultRole;
  }
  // An entry for the type wins over state_default even when it is 0. Without an entry
  // state_default counts, and without any content the level is 50.
  EXPECT_EQ(
      stateLevelFor(Json::parse(R"({"events":{"com.diz.calendar.event":0},"state_default":50})"), kCalendarEventType),
      0);
  EXPECT_EQ(stateLevelFor(Json::parse(R"({"events":{},"state_default":40})"), kCalendarCategoryType), 40);
  EXPECT_EQ(stateLevelFor(std::nullopt, kCalendarEventType), 50);
}

const QString kCrLf = t("\r\n");

// The whole file is compared, since the order of its lines and the CRLF after each are part of the
// format.
TEST(CalendarFile, TheFifteenLinesAreWrittenByteForByte) {
  // The zone is two hours ahead of UTC, so 10:30 is written as 083000Z and 12:00 as 100000Z.
  const QDateTime start(QDate(2026, 6, 1), QTime(10, 30), QTimeZone(7200));
  const QDateTime end(QDate(2026, 6, 1), QTime(12, 0), QTimeZone(7200));
  // The 900 milliseconds are cut off and not rounded: the stamp stays at second 09.
  const QDateTime stamp(QDate(2026, 5, 20), QTime(7, 5, 9, 900), Qt::UTC);
  EXPECT_EQ(formatIcsUtc(start), t("20260601T083000Z"));
  EXPECT_EQ(formatIcsUtc(stamp), t("20260520T070509Z"));
  // Mind the order of the arguments: description, end, id, location, title, start, stamp. The end
  // comes before the start, and swapping them still compiles. Description and location lose their
  // outer blanks before they are escaped.
  EXPECT_EQ(
      buildIcsEvent(t(" Bitte\r\npünktlich "), end, t("diz-e1"), t(" Halle, Nord "), t("Spiel; Heim"), start, stamp),
      t("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//DIZ Technologies//Vynora//DE\r\nCALSCALE:GREGORIAN\r\n"
        "METHOD:PUBLISH\r\nBEGIN:VEVENT\r\nUID:diz-e1\r\nDTSTAMP:20260520T070509Z\r\n"
        "DTSTART:20260601T083000Z\r\nDTEND:20260601T100000Z\r\nSUMMARY:Spiel\\; Heim\r\n"
        "DESCRIPTION:Bitte\\npünktlich\r\nLOCATION:Halle\\, Nord\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"));
  // A line break inside the UID would otherwise start a line of its own in the file. The id loses
  // its control characters, while a description keeps its break in escaped form.
  const QString bare = buildIcsEvent(t("   "), end, t("diz-\r\ne1\x01"), QString(), QString(), start, stamp);
  EXPECT_FALSE(bare.contains(t("DESCRIPTION"))) << "a blank description writes no line";
  EXPECT_FALSE(bare.contains(t("LOCATION")));
  EXPECT_TRUE(bare.contains(t("\r\nUID:diz-e1\r\n"))) << "no control character of the UID reaches the file";
  // An empty title still writes its line, unlike description and location, so the fifteen lines
  // shrink by two and thirteen line ends remain.
  EXPECT_TRUE(bare.contains(t("\r\nSUMMARY:\r\n")));
  EXPECT_EQ(bare.count(kCrLf), 13);
}

// Both sides are C++ literals, so a doubled backslash stands for one character in the text.
struct EscapeCase {
  const char* text;
  const char* escaped;
};

TEST(CalendarFile, TextsAreEscapedInTheirOrder) {
  // The backslash has to be escaped before the others, or the ones added for comma, semicolon and
  // line break would be doubled again. A typed backslash followed by n thus stays apart from a
  // real break, and CRLF gives one break, not two.
  const EscapeCase cases[] = {
      {"a,b;c", "a\\,b\\;c"}, {"a\r\nb", "a\\nb"}, {"a\nb", "a\\nb"},      {"a\rb", "a\\nb"},
      {"a\\nb", "a\\\\nb"},   {"\\;", "\\\\\\;"},  {"ä ö ü ß", "ä ö ü ß"},
  };
  for (const EscapeCase& row : cases) EXPECT_EQ(escapeIcsText(t(row.text)), t(row.escaped)) << row.text;
}

struct NameCase {
  const char* title;
  const char* name;
};

TEST(CalendarFile, TheFileNameKeepsAsciiLettersDigitsAndBlanks) {
  // One character gives one underscore: the ü, the ß and the exclamation mark of "Grüße!" become
  // three. Slashes and dots are replaced too, so a title cannot lead out of the folder. A title
  // that is blank after trimming becomes "Termin".
  const NameCase cases[] = {
      {"Training 5-a_b", "Training 5-a_b"},
      {"Grüße!", "Gr__e_"},
      {"äöü", "___"},
      {"", "Termin"},
      {"   ", "Termin"},
      {" Team ", "Team"},
      {"a/../b", "a____b"},
  };
  for (const NameCase& row : cases) EXPECT_EQ(icsFileName(t(row.title)), t(row.name)) << row.title;
}

TEST(CalendarFile, TheExportWritesThePrivateFileAndHandsItToTheOpener) {
  // The texts come translated, the family's own through its rows.
  for (const ui::TranslationBlock& block : calendarTexts()) ui::addTranslations(block);
  // The messages expected below are the English ones, so the test stops here if the language or
  // the added rows are not in place.
  ASSERT_EQ(ui::I18n::translate(t("Die Datei liess sich nicht öffnen.")), t("The file could not be opened."))
      << "the tests run in English";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QDateTime start(QDate(2026, 6, 1), QTime(10, 30), QTimeZone(7200));
  QList<QUrl> opened;
  IcsExportRoad road;
  road.folder = folder.path();
  // The opener records the address and starts no program; its return value decides what the export
  // reports.
  road.opener = [&](const QUrl& url) {
    opened.append(url);
    return shared::OpenOutcome::Opened;
  };
  // No value means success, and a text is the message for the user. The fourth argument is the
  // title; it is empty here, which gives the file name "Termin.ics".
  EXPECT_EQ(exportEventToCalendar(t("x"), start.addSecs(3600), t("diz-1"), QString(), start, QString(), road),
            std::nullopt);
  ASSERT_EQ(opened.size(), 1);
  const QString path = QDir(folder.path()).filePath(t("Termin.ics"));
  EXPECT_EQ(opened.at(0), QUrl::fromLocalFile(path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith("BEGIN:VCALENDAR\r\n"));
  file.close();

  // Nothing opened it, the request failed, the write failed.
  road.opener = [](const QUrl&) { return shared::OpenOutcome::NothingOpened; };
  EXPECT_EQ(exportEventToCalendar(t("x"), start, t("diz-1"), t("Ä"), start, QString(), road),
            t("No app is set up for this file."));
  // The file is written before the opener is asked and stays when nothing opens it. The title "Ä"
  // became one underscore.
  EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath(t("_.ics"))));
  // An exception from the opener does not leave the export; it comes back as a message like the
  // other failures.
  road.opener = [](const QUrl&) -> shared::OpenOutcome { throw std::runtime_error("kaputt"); };
  EXPECT_EQ(exportEventToCalendar(t("x"), start, t("diz-1"), t("A"), start, QString(), road),
            t("The file could not be opened."));
  // The export does not create missing folders, so the write fails, and its message differs from
  // that of a failed opening.
  road.folder = QDir(folder.path()).filePath(t("fehlt/gar"));
  EXPECT_EQ(exportEventToCalendar(t("x"), start, t("diz-1"), t("A"), start, QString(), road),
            t("The event could not be handed to the calendar."));
  // A folder that was set to an empty text is a failed write. The run folder steps in where the
  // road's folder was never set, as the next test shows.
  road.folder = QString();
  EXPECT_EQ(exportEventToCalendar(t("x"), start, t("diz-1"), t("A"), start, QString(), road),
            t("The event could not be handed to the calendar."));
}

TEST(CalendarFile, WithoutAFolderOfItsOwnTheRunFolderTakesTheFile) {
  const QDateTime start(QDate(2026, 6, 1), QTime(10, 30));
  QList<QUrl> opened;
  IcsExportRoad road;
  road.opener = [&](const QUrl& url) {
    opened.append(url);
    return shared::OpenOutcome::Opened;
  };
  EXPECT_EQ(exportEventToCalendar(QString(), start, t("diz-1"), t("Lauf"), start, QString(), road), std::nullopt);
  ASSERT_EQ(opened.size(), 1);
  const QFileInfo file(opened.at(0).toLocalFile());
  EXPECT_EQ(file.fileName(), t("Lauf.ics"));
  EXPECT_TRUE(file.absolutePath().contains(t("kalender-"))) << file.absolutePath().toStdString();
  // The folder itself must be closed to group and others, since the file holds the texts of a
  // private event.
  EXPECT_EQ(QFileInfo(file.absolutePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
            QFileDevice::Permissions());
}

TEST(CalendarFamily, ItsRegistrationAloneNamesItsServicesAndBringsItsTexts) {
  PluginCatalog catalog;
  // The built-in row exists before the family registers but has no state store yet, so the name
  // checked below can only come from the registration.
  registerBuiltins(catalog, nullptr);
  ASSERT_TRUE(catalog.roomPlugins.byId(t("calendar")));
  EXPECT_TRUE(catalog.roomPlugins.byId(t("calendar"))->stateStore.isEmpty());
  FamilyRegistry families(catalog);
  registerFamilies(families, {registerFamily});
  EXPECT_EQ(families.families(), QStringList{t("calendar")});
  // The row is fetched again after the registration, so the checks see what the catalog holds now.
  const std::shared_ptr<const RoomPluginDescriptor> row = catalog.roomPlugins.byId(t("calendar"));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->stateStore, t("calendar"));
  EXPECT_EQ(row->name, t("Kalender")) << "the built-in row's texts stay";
  // The translations are looked up under the message itself, so the constant must stay the same as
  // the key in the family's rows.
  EXPECT_TRUE(families.translationsOf(t("calendar")).contains(kIcsExportFailed));
}

}  // namespace
}  // namespace diz::plugins::calendar::records_test
