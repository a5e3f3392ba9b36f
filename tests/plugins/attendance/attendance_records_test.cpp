// The attendance records read and written key by key, the reading rules and their defaults, the
// numbers per member, the CSV text and file, the PDF (read back with poppler's tools) and the
// share sheet's two actions.

#include "plugins/attendance/attendance_records.h"
#include "plugins/attendance/attendance_stats.h"
#include "plugins/framework/share/file_share_sheet.h"

#include "dev_log_capture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace diz::plugins::attendance::records_test {
namespace {

// Decodes the literal as UTF-8, so umlauts in expected texts and file names compare correctly.
QString s(const char* text) { return QString::fromUtf8(text); }

// A fixed instant, 2023-11-14T22:13:20Z, handed to the session readers as "now", so the fallback
// date can be compared exactly. It is built before any test changes the zone; comparing two
// QDateTime values compares instants, so a later zone change does not disturb it.
const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC).toLocalTime();

// The process's zone for one test, put back after it.
class LocalZone {
 public:
  // qgetenv gives an empty array both for an unset and for an empty TZ, so whether it was set is
  // kept separately. The C library rereads TZ only on tzset, hence the call after each change.
  explicit LocalZone(const char* zone) : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", zone);
    tzset();
  }
  ~LocalZone() {
    if (m_had) {
      qputenv("TZ", m_old);
    } else {
      // An unset TZ means the system's zone and an empty one does not, so writing back an empty
      // value here would leave later tests in another zone.
      qunsetenv("TZ");
    }
    tzset();
  }
  // A copy would put the zone back a second time when it is destroyed, possibly in the middle of
  // another test.
  LocalZone(const LocalZone&) = delete;
  LocalZone& operator=(const LocalZone&) = delete;

 private:
  QByteArray m_old;
  bool m_had;
};

// Reads JSON and dumps it again, comparing text with text, so the order of the keys counts as well
// as their values. Moving a field in toJson, or sorting the custom members, breaks this test.
TEST(AttendanceRecords, ListAndSessionReadAndWriteTheSameBytes) {
  const char* list =
      R"({"name":"Training","target_type":"section","target_id":"sec1","self_check_in":true,"stats_public":false,)"
      R"("order":2,"custom_members":{"custom::abc":"Carla","custom::abd":"Dora"},"min_view_level":10,)"
      R"("allowed_roles":["helfer","trainer"]})";
  const std::optional<AttendanceList> read = attendanceListFrom(s("l1"), Json::parse(list));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->id, s("l1"));
  EXPECT_EQ(read->customMembers.value(1).second, s("Dora"));
  EXPECT_EQ(read->toJson().dump(), list);

  const char* session =
      R"({"liste_id":"l1","title":"Halle","date":"2025-03-14T17:30:00.000Z","present_members":["@b:x","custom::abc"]})";
  const std::optional<AttendanceSession> termin = attendanceSessionFrom(s("t1"), Json::parse(session), kNow);
  ASSERT_TRUE(termin);
  // QDateTime's equality looks only at the instant and would accept a UTC value too; the next
  // check therefore asks for local time separately.
  EXPECT_EQ(termin->date, QDateTime(QDate(2025, 3, 14), QTime(17, 30), QTimeZone::utc()));
  EXPECT_EQ(termin->date.timeSpec(), Qt::LocalTime);
  EXPECT_EQ(termin->toJson().dump(), session);

  const char* micros = R"({"liste_id":"l1","title":"x","date":"2025-03-14T17:30:00.123456Z","present_members":[]})";
  const std::optional<AttendanceSession> fine = attendanceSessionFrom(s("t2"), Json::parse(micros), kNow);
  ASSERT_TRUE(fine);
  // QDateTime holds milliseconds only. Of .123456 the date keeps 123 and dateMicros the remaining
  // 456, which toJson appends again; the first session, with .000Z, is written with three digits.
  EXPECT_EQ(fine->dateMicros, 456);
  EXPECT_EQ(fine->toJson().dump(), micros) << "microsecond digits only when not zero, kept";

  // The new values differ from those read (self check-in was true, public stats false, two guests
  // entered), so a copy that ignored its arguments would fail. Id, name, order and target come
  // from the original.
  AttendanceList changed = read->copyWith(false, true, 0, QList<QPair<QString, QString>>{}, QStringList{});
  EXPECT_EQ(changed.id, read->id);
  EXPECT_EQ(changed.name, read->name);
  EXPECT_EQ(changed.order, read->order);
  EXPECT_EQ(changed.targetId, read->targetId);
  EXPECT_FALSE(changed.selfCheckIn);
  EXPECT_TRUE(changed.statsPublic);
  EXPECT_TRUE(changed.customMembers.isEmpty());
  // The given ids replace the old ones: two present members become one, they are not joined to
  // three.
  EXPECT_EQ(termin->withPresent({s("@c:x")}).toJson().at("present_members").dump(), R"(["@c:x"])");
}

// Each row goes through the reader and back through toJson, so the written text shows which
// defaults were filled in. A name or title is required and its absence gives no record; a missing
// liste_id only becomes an empty text.
TEST(AttendanceRecords, ReadingRulesAndDefaults) {
  struct Case {
    const char* name;
    // Chooses the reader: true for attendanceSessionFrom, false for attendanceListFrom.
    bool session;
    const char* content;
    // Whether a record comes back at all. When it is false, the written text stays empty and is
    // not compared.
    bool read;
    const char* written;  // the record's content as written again
  };
  // Session rows that are read carry a date, because without one kNow would be written. Numbers
  // inside the id and guest containers turn into text, 7 into "7", whereas a number as the name
  // itself is refused, as a later test shows.
  const Case cases[] = {
      {"an empty list content", false, R"({})", false, ""},
      {"a list without name", false, R"({"target_id":"!c"})", false, ""},
      {"a list with a null name", false, R"({"name":null})", false, ""},
      {"a list with only a name", false, R"({"name":"N"})", true,
       R"({"name":"N","target_type":"channel","target_id":"","self_check_in":false,"stats_public":false,"order":0,)"
       R"("custom_members":{},"min_view_level":0,"allowed_roles":[]})"},
      {"numbers taken as text", false, R"({"name":"N","custom_members":{"g":7},"allowed_roles":[3,"r"]})", true,
       R"({"name":"N","target_type":"channel","target_id":"","self_check_in":false,"stats_public":false,"order":0,)"
       R"("custom_members":{"g":"7"},"min_view_level":0,"allowed_roles":["3","r"]})"},
      {"a session without title", true, R"({"liste_id":"l"})", false, ""},
      {"a session with a title and no liste_id", true, R"({"title":"T","date":"2025-01-01T10:00:00.000Z"})", true,
       R"({"liste_id":"","title":"T","date":"2025-01-01T10:00:00.000Z","present_members":[]})"},
      {"the number 5 in present_members", true,
       R"({"title":"T","date":"2025-01-01T10:00:00.000Z","present_members":[5]})", true,
       R"({"liste_id":"","title":"T","date":"2025-01-01T10:00:00.000Z","present_members":["5"]})"},
  };
  for (const Case& c : cases) {
    const Json content = Json::parse(c.content);
    // The two readers return different record types; reducing both to optional JSON lets one set
    // of checks serve every row.
    std::optional<Json> written;
    if (c.session) {
      if (auto read = attendanceSessionFrom(s("k"), content, kNow)) written = read->toJson();
    } else {
      if (auto read = attendanceListFrom(s("k"), content)) written = read->toJson();
    }
    // Stops the test at the first row whose outcome differs, naming the row.
    ASSERT_EQ(written.has_value(), c.read) << c.name;
    if (written) {
      EXPECT_EQ(written->dump(), c.written) << c.name;
    }
  }
}

TEST(AttendanceRecords, DatesMissingOrNotIsoReadAsNowAndUtcShowsLocal) {
  // Four ways to have no usable date: missing, a word, empty, and a text in ISO shape with month
  // 13 and day 40. The session is still read, with the given now as its date.
  for (const char* content : {R"({"title":"T"})", R"({"title":"T","date":"gestern"})", R"({"title":"T","date":""})",
                              R"({"title":"T","date":"2025-13-40T10:00:00Z"})"}) {
    const std::optional<AttendanceSession> read = attendanceSessionFrom(s("k"), Json::parse(content), kNow);
    ASSERT_TRUE(read) << content;
    EXPECT_EQ(read->date, kNow) << content;
  }
  // Set only after the loop and kept until the end of the test, since the expected clock times
  // below hold for Berlin alone.
  const LocalZone berlin("Europe/Berlin");
  const std::optional<AttendanceSession> read =
      attendanceSessionFrom(s("k"), Json::parse(R"({"title":"T","date":"2025-03-14T23:00:00.000Z"})"), kNow);
  ASSERT_TRUE(read);
  // In mid-March Berlin is one hour ahead of UTC, so 23:00Z is shown as midnight of the following
  // day. Writing turns it back into UTC, and the stored text does not change.
  EXPECT_EQ(read->date.toString(s("dd.MM.yyyy HH:mm")), s("15.03.2025 00:00"));
  EXPECT_EQ(attendanceDateText(read->date), s("2025-03-14T23:00:00.000Z"));
  // An offset in the text is honoured: 23:00+01:00 is 22:00Z, which Berlin shows as 23:00 again.
  EXPECT_EQ(parseAttendanceDate(s("2025-03-14T23:00:00+01:00"))->first.toString(s("dd.MM.yyyy HH:mm")),
            s("14.03.2025 23:00"));
  EXPECT_EQ(parseAttendanceDate(s("2025-03-14T23:00:00"))->first.toString(s("HH:mm")), s("23:00"))
      << "a text without zone is local time";
}

// A missing field gets its default, but a field of the wrong JSON type drops its whole entry and
// reports key and field once. The other entries are read all the same.
TEST(AttendanceRecords, WrongJsonTypesSkipTheEntryWithOneLogLine) {
  const backend::testing::DevLogCapture log;
  backend::StateContentMap lists;
  lists.insert(s("a"), Json::parse(R"({"name":5})"));
  lists.insert(s("b"), Json::parse(R"({"name":"Gut","order":1})"));
  lists.insert(s("c"), Json::parse(R"({"name":"Auch","self_check_in":"ja"})"));
  lists.insert(s("d"), Json::parse(R"({"name":"Erst","order":0})"));
  // An entry with an empty key is left out without a report: it is neither among the two lists
  // read nor in the skipped notes.
  lists.insert(QString(), Json::parse(R"({"name":"ohne Schlüssel"})"));
  QStringList skipped;
  // Records each report for the comparison and also passes it to the real logging function, so one
  // run checks both the callback and the log line's wording.
  const auto note = [&](const QString& key, const QString& field) {
    skipped.append(key + QLatin1Char(':') + field);
    logSkippedAttendanceEntry(key, field);
  };
  const QList<AttendanceList> read = attendanceListsFrom(lists, note);
  ASSERT_EQ(read.size(), 2);
  // Key b comes before d, yet d is first because its order is 0 against 1.
  EXPECT_EQ(read.at(0).name, s("Erst")) << "ascending by order";
  EXPECT_EQ(read.at(1).name, s("Gut"));
  EXPECT_EQ(skipped, (QStringList{s("a:name"), s("c:self_check_in")}));
  EXPECT_TRUE(log.contains(s("[Anwesenheit] Eintrag a übersprungen: name"))) << log.lines().join(u'\n').toStdString();

  backend::StateContentMap sessions;
  // A date that is a number skips the session, unlike a date text that cannot be parsed, which
  // reads as now. Session t3 has no date at all and is the one that remains.
  sessions.insert(s("t1"), Json::parse(R"({"title":"A","date":5})"));
  sessions.insert(s("t2"), Json::parse(R"({"title":"B","present_members":"x"})"));
  sessions.insert(s("t3"), Json::parse(R"({"title":"C"})"));
  // The callback appends to this same list, so the reports about lists must go before sessions are
  // read.
  skipped.clear();
  EXPECT_EQ(attendanceSessionsFrom(sessions, kNow, note).size(), 1);
  EXPECT_EQ(skipped, (QStringList{s("t1:date"), s("t2:present_members")}));
}

// Looks up a list by target kind and id together, and picks a list's sessions out of a mixed set.
TEST(AttendanceRecords, TheFirstListOfATargetAndTheSessionsOfAList) {
  backend::StateContentMap lists;
  lists.insert(s("z"), Json::parse(R"({"name":"Zweite","target_id":"!h","order":1})"));
  lists.insert(s("a"), Json::parse(R"({"name":"Erste","target_id":"!h","order":0})"));
  lists.insert(s("s"), Json::parse(R"({"name":"Bereich","target_type":"section","target_id":"!h","order":0})"));
  const QList<AttendanceList> read = attendanceListsFrom(lists);
  // Two channel lists share the target !h; the one with order 0 wins over order 1. The section
  // list has the same target id and order 0 as well, but is found only under its own kind.
  EXPECT_EQ(attendanceListOf(read, kTargetChannel, s("!h"))->id, s("a"));
  EXPECT_EQ(attendanceListOf(read, kTargetSection, s("!h"))->id, s("s"));
  EXPECT_FALSE(attendanceListOf(read, kTargetChannel, s("!other")));

  AttendanceSession early{s("1"), s("a"), s("x"), kNow.addDays(-1), 0, {}};
  AttendanceSession late{s("2"), s("a"), s("y"), kNow, 0, {}};
  // The latest session of the three belongs to list b. It would come first in the result if
  // sessionsOfList sorted without filtering.
  AttendanceSession other{s("3"), s("b"), s("z"), kNow.addDays(1), 0, {}};
  const QList<AttendanceSession> ofList = sessionsOfList({early, other, late}, s("a"));
  ASSERT_EQ(ofList.size(), 2);
  EXPECT_EQ(ofList.at(0).id, s("2")) << "latest first";
  // The number is written in base 36 with digits 0 to 9 and a to z: 36 * 36 + 35 is 1 * 36² + 0 *
  // 36 + 35, which gives 10z.
  EXPECT_EQ(guestIdAt(36LL * 36 + 35), s("custom::10z"));
}

// Builds a session of the fixed list l without extra microseconds. The statistics, CSV and PDF
// tests pass sessions straight to the functions, so the list id plays no part there.
AttendanceSession sessionAt(const char* id, const QDateTime& date, QStringList present,
                            const char* title = "Training") {
  return AttendanceSession{s(id), s("l"), s(title), date, 0, std::move(present)};
}

// The total is the number of sessions given, the same for every member, and present is how many of
// them contain the member's id.
TEST(AttendanceStats, PresentCountsAndPercents) {
  const QDateTime day(QDate(2026, 3, 4), QTime(18, 0));
  const AttendanceMembers members{{s("@a:x"), s("Anna")}, {s("@b:x"), s("Bernd")}, {s("custom::1"), s("Carla")}};
  const QList<AttendanceSession> sessions{
      sessionAt("1", day, {s("@a:x"), s("@b:x"), s("@fremd:x")}),
      sessionAt("2", day.addDays(7), {s("@a:x")}),
      // In the future: it counts too.
      sessionAt("3", QDateTime::currentDateTime().addYears(5), {s("custom::1"), s("@a:x")}),
  };
  const QList<AttendanceMemberStat> stats = memberStats(sessions, members);
  EXPECT_EQ(stats, (QList<AttendanceMemberStat>{{s("Anna"), 3, 3}, {s("Bernd"), 1, 3}, {s("Carla"), 1, 3}}))
      << "by present, highest first; the id outside the members gets none";
  EXPECT_EQ(memberStats({}, members).value(0).total, 0);

  struct Case {
    int present;
    int total;
    int percent;
  };
  // Percentages round to the nearest whole number with halves going up: 1/8 is 12.5 and gives 13,
  // 3/8 is 37.5 and gives 38. A total of 0 gives 0 instead of a division by zero, and 5/4 is not
  // capped at 100.
  for (const Case c : {Case{2, 3, 67}, Case{1, 3, 33}, Case{0, 0, 0}, Case{1, 8, 13}, Case{3, 8, 38}, Case{0, 4, 0},
                       Case{4, 4, 100}, Case{5, 4, 125}}) {
    EXPECT_EQ(attendancePercent(c.present, c.total), c.percent) << c.present << "/" << c.total;
  }
}

TEST(AttendanceCsv, TheTextAsAWhole) {
  // The names are chosen for their edge cases: a separator, a formula, a carriage return, and an
  // empty name, for which the id takes its place. Rows are sorted without regard to case, so weber
  // stands before Zeile.
  const AttendanceMembers members{{s("@z:x"), s("weber; anna")},   {s("@a:x"), s("Anton")},
                                  {s("@f:x"), s("=HYPERLINK(1)")}, {s("custom::1"), s("Carla")},
                                  {s("@leer:x"), QString()},       {s("@cr:x"), s("Zeile\reins")}};
  const QDateTime day(QDate(2026, 3, 4), QTime(18, 0));
  // Given out of date order on purpose; the columns must come out from the earliest date to the
  // latest.
  const QList<AttendanceSession> sessions{
      sessionAt("2", day.addDays(5), {s("@a:x"), s("@nicht:x")}, "Spiel;\nHeim"),
      sessionAt("1", day, {s("@a:x"), s("@z:x")}),
      sessionAt("3", day.addDays(6), {}),
      sessionAt("4", day.addDays(12), {}, "+Extra"),
  };
  const QString csv = attendanceCsv(s("Training;\nJugend"), sessions, members);
  // The last row counts every id stored in a session, member or not. On 9 March it says 2 because
  // @nicht:x counts, although only Anton's row shows Anwesend. The last column counts only the
  // member's own sessions.
  const QString expected = QChar(0xFEFF) + s("Training, Jugend\n"
                                             "\n"
                                             "Mitglied;Training (2026-03-04);Spiel, Heim (2026-03-09);"
                                             "Training (2026-03-10);'+Extra (2026-03-16);Anwesend gesamt\n"
                                             "'=HYPERLINK(1);Abwesend;Abwesend;Abwesend;Abwesend;0 / 4\n"
                                             "'@leer:x;Abwesend;Abwesend;Abwesend;Abwesend;0 / 4\n"
                                             "Anton;Anwesend;Anwesend;Abwesend;Abwesend;2 / 4\n"
                                             "Carla;Abwesend;Abwesend;Abwesend;Abwesend;0 / 4\n"
                                             "weber, anna;Anwesend;Abwesend;Abwesend;Abwesend;1 / 4\n"
                                             "Zeile eins;Abwesend;Abwesend;Abwesend;Abwesend;0 / 4\n"
                                             "Anwesend gesamt;2;2;0;0\n");
  EXPECT_EQ(csv, expected) << csv.toStdString();
  // Rows end in a bare line feed, and a carriage return inside a name has become a space.
  EXPECT_FALSE(csv.contains(u'\r'));

  struct Cell {
    const char* in;
    const char* out;
  };
  // Semicolons become commas and line breaks become spaces. A leading =, +, -, @, tab or carriage
  // return gets an apostrophe, which keeps spreadsheet programs from taking the cell for a
  // formula. "\rCR" gives "' CR", so the original first character decides, not the space replacing
  // it. An = further inside changes nothing.
  for (const Cell c : {Cell{"Weber; Anna", "Weber, Anna"}, Cell{"a\nb", "a b"}, Cell{"=1+1", "'=1+1"},
                       Cell{"+49", "'+49"}, Cell{"-3", "'-3"}, Cell{"@x", "'@x"}, Cell{"\tTab", "'\tTab"},
                       Cell{"\rCR", "' CR"}, Cell{"Mitte=1", "Mitte=1"}, Cell{"", ""}}) {
    EXPECT_EQ(csvCell(s(c.in)), s(c.out)) << c.in;
  }
}

TEST(AttendanceCsv, TheFileNameAndTheWrittenBytes) {
  // The slash and the Ü each turn into one underscore; the space, hyphen and underscore in the
  // next example stay. In "../x" the dots and the slash are replaced too, so a list's name cannot
  // point to another folder.
  EXPECT_EQ(attendanceCsvFileName(s("Training Jugend/Ü18")), s("Training Jugend__18.csv"));
  EXPECT_EQ(attendanceCsvFileName(s("a-b_c 1")), s("a-b_c 1.csv"));
  EXPECT_EQ(attendanceCsvFileName(s("../x")), s("___x.csv"));
  // Writes other content under the same name first; the byte comparison below would show any of it
  // left over.
  const QString first = writeAttendanceCsv(s("Training Jugend/Ü18"), s("alt"));
  const QString path = writeAttendanceCsv(s("Training Jugend/Ü18"), QChar(0xFEFF) + s("Ü;x\n"));
  EXPECT_EQ(first, path) << "a file of that name is replaced";
  EXPECT_TRUE(path.endsWith(s("/Training Jugend__18.csv")));
  EXPECT_FALSE(path.startsWith(QDir::tempPath() + s("/Training"))) << "inside this run's own folder";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The byte order mark from the text arrives as EF BB BF and the Ü as C3 9C, so the file is UTF-8
  // and the line end is not translated.
  EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBF\xC3\x9C;x\n"));
  // Other users of the machine may neither list nor enter the folder that holds the file.
  EXPECT_EQ(QFileInfo(QFileInfo(path).path()).permissions() & (QFile::ReadOther | QFile::ExeOther), 0);
}

// The PDF's text through poppler's command-line tools.
QString popplerText(const QString& tool, const QStringList& arguments) {
  QProcess run;
  run.start(tool, arguments);
  // Waits up to 60 seconds. A failure or timeout yields an empty text, so the caller's checks for
  // expected content fail.
  if (!run.waitForFinished(60000) || run.exitCode() != 0) return {};
  return QString::fromUtf8(run.readAllStandardOutput());
}

class AttendancePdf : public ::testing::Test {
 protected:
  // Skipping here also skips the test body, so a machine without the two tools reports a skip and
  // not a failure.
  void SetUp() override {
    if (QStandardPaths::findExecutable(s("pdftotext")).isEmpty() ||
        QStandardPaths::findExecutable(s("pdfinfo")).isEmpty()) {
      GTEST_SKIP() << "poppler-utils (tools/packages.txt) is not installed";
    }
    ASSERT_TRUE(dir.isValid());
  }
  // Renders the document into the test's own folder under a fixed name, so a second call in one
  // test would overwrite the first file. The file is closed before the path is returned, because
  // another process reads it next. EXPECT is used since ASSERT cannot stand in a function that
  // returns a value.
  QString written(const shared::PdfDocument& document) {
    const QString path = dir.filePath(s("liste.pdf"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(shared::renderPdf(document));
    file.close();
    return path;
  }
  // Googletest builds a new fixture for each test, so every test gets its own folder, which is
  // deleted with the fixture.
  QTemporaryDir dir;
};

TEST_F(AttendancePdf, LandscapeWithMarginsTheTableAndPlainNames) {
  const QDateTime day(QDate(2026, 3, 14), QTime(18, 0));
  // Names that look like markup must be printed letter by letter. Taken as rich text, the tags
  // would vanish from the extracted text and the image tag would refer to a local file.
  const AttendanceMembers members{{s("@b:x"), s("<b>Bernd</b>")}, {s("@c:x"), s("<img src=\"/etc/passwd\">")}};
  const QList<AttendanceSession> sessions{sessionAt("1", day, {s("@b:x")}), sessionAt("2", day.addDays(7), {})};
  const auto document = attendancePdf(s("Training"), sessions, members);
  EXPECT_EQ(document->pageLayout.orientation(), QPageLayout::Landscape);
  // 56.69 points are 20 mm (20 / 25.4 * 72).
  EXPECT_EQ(document->pageLayout.margins(QPageLayout::Point), QMarginsF(56.69, 56.69, 56.69, 56.69));
  const QString path = written(*document);

  const QString info = popplerText(s("pdfinfo"), {path});
  // A4 in landscape, 841.89 by 595.28 points, as pdfinfo rounds it.
  EXPECT_TRUE(info.contains(QRegularExpression(s("Page size:\\s+842 x 595 pts")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(s("Pages:\\s+1\\n"))));
  // The final "-" makes pdftotext write to standard output, which popplerText reads.
  const QString text = popplerText(s("pdftotext"), {s("-layout"), path, s("-")});
  for (const char* expected : {"Training", "Mitglied", "14.03.", "21.03.", "Gesamt", "1/2", "0/2", "Anwesend", "X",
                               "<b>Bernd</b>", "<img src=\"/etc/passwd\">"}) {
    EXPECT_TRUE(text.contains(s(expected))) << expected << "\n" << text.toStdString();
  }
  // No word stands in the margins.
  const QString boxes = popplerText(s("pdftotext"), {s("-bbox"), path, s("-")});
  static const QRegularExpression kWord(
      s(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)")re"));
  int words = 0;
  for (auto it = kWord.globalMatch(boxes); it.hasNext();) {
    const QRegularExpressionMatch word = it.next();
    ++words;
    // Comparing with 56.0 and not 56.69 leaves a little over half a point for rounding in the word
    // boxes. Right and lower limits are the page size less the same 56 points.
    EXPECT_GE(word.captured(1).toDouble(), 56.0);
    EXPECT_GE(word.captured(2).toDouble(), 56.0);
    EXPECT_LE(word.captured(3).toDouble(), 841.89 - 56.0);
    EXPECT_LE(word.captured(4).toDouble(), 595.28 - 56.0);
  }
  // Without any match the loop above would check nothing and still pass; this makes sure that
  // words were found.
  EXPECT_GT(words, 10);
}

TEST_F(AttendancePdf, SixtyMembersFlowOverTwoPages) {
  AttendanceMembers members;
  // Ids are padded to two digits (@m07:x) while the names are not (Mitglied 7). Only @m00:x is
  // present in the single session.
  for (int i = 0; i < 60; ++i) members.append({s("@m%1:x").arg(i, 2, 10, QLatin1Char('0')), s("Mitglied %1").arg(i)});
  const QList<AttendanceSession> sessions{sessionAt("1", QDateTime(QDate(2026, 3, 14), QTime(18, 0)), {s("@m00:x")})};
  const QString path = written(*attendancePdf(s("Training"), sessions, members));
  const QString info = popplerText(s("pdfinfo"), {path});
  EXPECT_TRUE(info.contains(QRegularExpression(s("Pages:\\s+2\\n")))) << info.toStdString();
  const QString text = popplerText(s("pdftotext"), {s("-layout"), path, s("-")});
  // The last member must still appear after the page break, so the table is not cut off at the end
  // of page one.
  EXPECT_TRUE(text.contains(s("Mitglied 59")));
  // 60 members plus the header and the closing row.
  EXPECT_EQ(attendancePdfRows(sessions, members).size(), 62);
}

// Sessions come in latest first and members out of name order; the columns are sorted by date and
// the rows by name without regard to case.
TEST(AttendancePdfRows, HeaderMembersAndTheLastRow) {
  const QDateTime day(QDate(2026, 3, 14), QTime(18, 0));
  const AttendanceMembers members{{s("@b:x"), s("bernd")}, {s("@a:x"), s("Anna")}};
  const QList<AttendanceSession> sessions{sessionAt("2", day.addDays(1), {s("@a:x"), s("@x:x")}),
                                          sessionAt("1", day, {s("@b:x")})};
  // An absence is an empty cell. The closing row gives 2 for 15.03. because the unknown id @x:x
  // counts there without having a row of its own, and its last cell stays empty.
  EXPECT_EQ(attendancePdfRows(sessions, members),
            (QList<QStringList>{{s("Mitglied"), s("14.03."), s("15.03."), s("Gesamt")},
                                {s("Anna"), QString(), s("X"), s("1/2")},
                                {s("bernd"), s("X"), QString(), s("1/2")},
                                {s("Anwesend"), s("1"), s("2"), QString()}}));
}

// Walks one sheet through its states: a successful save or open puts it away, a failed one keeps
// it shown with a message, and each new attempt after a success needs another share.
TEST(FileShareSheetActions, SaveAsCopiesAndOpenAsksThePlatform) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString source = dir.filePath(s("Training.csv"));
  {
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBFTraining\n");
  }
  FileShareSheet sheet;
  QList<QUrl> opened;
  // Replaces the platform's opener, so no application starts and the urls handed over can be
  // checked.
  sheet.setOpener([&](const QUrl& url) {
    opened.append(url);
    return shared::OpenOutcome::Opened;
  });
  EXPECT_FALSE(sheet.shown());
  // With nothing shared, open fails without calling the opener; the comparison below finds only
  // the one url from the later call.
  EXPECT_FALSE(sheet.open()) << "nothing is shared yet";
  sheet.share({source, s("text/csv"), QRectF(400, 300, 1, 1), s("Training")});
  EXPECT_TRUE(sheet.shown());
  EXPECT_EQ(sheet.fileName(), s("Training.csv"));
  EXPECT_EQ(sheet.subject(), s("Training"));
  EXPECT_EQ(sheet.mimeType(), s("text/csv"));
  EXPECT_TRUE(sheet.proposedUrl().toLocalFile().endsWith(s("/Training.csv")));

  // Save as: a place that cannot be written keeps the sheet with the message, a good one copies.
  EXPECT_FALSE(sheet.saveTo(QUrl::fromLocalFile(dir.filePath(s("fehlt/ordner/x.csv")))));
  // The target's folders do not exist and are not created, so the save fails and the user can
  // choose another place.
  EXPECT_TRUE(sheet.shown());
  EXPECT_EQ(sheet.message(), s("Die Datei liess sich nicht speichern."));
  const QString target = dir.filePath(s("kopie.csv"));
  EXPECT_TRUE(sheet.saveTo(QUrl::fromLocalFile(target)));
  EXPECT_FALSE(sheet.shown());
  // The message of the failed attempt is gone after the successful one.
  EXPECT_TRUE(sheet.message().isEmpty());
  QFile copy(target);
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  // The copy has the same bytes as the source, byte order mark included.
  EXPECT_EQ(copy.readAll(), QByteArray("\xEF\xBB\xBFTraining\n"));

  // Open: the platform's answer.
  sheet.share({source, s("text/csv"), {}, s("Training")});
  EXPECT_TRUE(sheet.open());
  EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(source)}));
  EXPECT_FALSE(sheet.shown());
  // From here on the platform finds nothing to open the file with, which open reports as false.
  sheet.setOpener([](const QUrl&) { return shared::OpenOutcome::NothingOpened; });
  sheet.share({source, s("text/csv"), {}, s("Training")});
  EXPECT_FALSE(sheet.open());
  EXPECT_EQ(sheet.message(), s("Für diese Datei ist keine App eingerichtet."));
  EXPECT_TRUE(sheet.shown());
  // Dismissing works from the failed state too, without a save or open having succeeded.
  sheet.dismiss();
  EXPECT_FALSE(sheet.shown());
}

}  // namespace
}  // namespace diz::plugins::attendance::records_test
