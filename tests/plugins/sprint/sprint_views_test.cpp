// The figures of the sprint's detail, its workload and the planning's timeline without a room:
// the available hours over calendar days, the workload's rows, lines and bars, the done points'
// percentage, the timeline's layout and bar texts, and the day scale's labels by language.

#include "plugins/sprint/sprint_views.h"
#include "plugins/sprint/sprint_records.h"
#include "plugins/sprint/sprint_time_records.h"
#include "plugins/sprint/timeline_header_painter.h"
#include "ui/app_language.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <ctime>
#include <vector>

namespace diz::sprint::views_test {
namespace {

// Decodes the literal as UTF-8, because the expected texts hold characters beyond ASCII such as
// "·", "ü" and "ä".
QString s(const char* text) { return QString::fromUtf8(text); }

const QString kPlanning = QStringLiteral("q3");
// Has to stay equal to the literal "s1" that datedSprint defaults to and that the booking cases
// name. Otherwise items, bookings and sprint no longer meet and the expected rows come out empty.
const QString kSprint = QStringLiteral("s1");

// The zone with summer time the checks across its change run in.
class BerlinTime : public ::testing::Test {
 protected:
  // The old value is read before it is overwritten, and tzset makes the C library take up the new
  // zone. The case tables are built inside the test bodies, so their local times are made only
  // after this has run.
  void SetUp() override {
    m_old = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    // The expected summaries and bar texts are German, with a decimal comma as in "2,5h", so the
    // language has to be set before any text is formed.
    ui::setCurrentLanguage(ui::AppLanguage::german);
  }
  void TearDown() override {
    // qgetenv gives an empty array for an unset variable, so an empty value is restored by
    // removing TZ again. The closing tzset is needed on both branches.
    if (m_old.isEmpty()) {
      qunsetenv("TZ");
    } else {
      qputenv("TZ", m_old);
    }
    tzset();
  }

 private:
  QByteArray m_old;
};

// Without a zone argument QDateTime takes local time, so under BerlinTime these are Berlin times
// and a span can contain the change of time.
QDateTime local(int year, int month, int day, int hour = 0) {
  return QDateTime(QDate(year, month, day), QTime(hour, 0));
}

plugins::RecordTime at(const QDate& day) { return plugins::RecordTime{QDateTime(day, QTime(0, 0)), 0}; }

// The list runs from Monday to Sunday: five equal days, then Saturday and Sunday at 0. A full
// Monday to Friday week therefore gives five times the hours.
PlanningAvailability weekdays(double hours) {
  PlanningAvailability profile;
  profile.weeklyHours = {hours, hours, hours, hours, hours, 0, 0};
  return profile;
}

// Both ends are included, so equal dates cover exactly one day. The hours replace the weekday's
// own figure and are not added to it.
AvailabilityException exception(const QDate& from, const QDate& to, double hours) {
  AvailabilityException entry;
  entry.from = from;
  entry.to = to;
  entry.hours = hours;
  return entry;
}

// --- availableHours ----------------------------------------------------------------------------

struct AvailableCase {
  const char* name;
  QList<AvailabilityException> exceptions;
  QDateTime start;
  // The end day itself counts: Monday 2 March to Wednesday 4 March is three days.
  QDateTime end;
  double hours;
};

using AvailableHours = BerlinTime;

// Each expected figure is a sum over dates. With two exceptions on Tuesday 3 March the sum is 8 +
// 0 + 8 = 16; taking the second one would give 20. Friday 6 to Sunday 8 March with 3 hours on the
// Saturday gives 8 + 3 + 0 = 11.
TEST_F(AvailableHours, CountsEveryCalendarDayOnce) {
  // The two change-of-time cases catch counting by elapsed time. From Friday 27 to Tuesday 31
  // March at midnight only 95 hours pass, which cut to whole days is 3 instead of 4; Tuesday would
  // be lost and the result would be 16, not 24.
  const std::vector<AvailableCase> cases = {
      {"NoDates", {}, QDateTime(), QDateTime(), 0.0},
      {"NoEnd", {}, local(2026, 3, 2), QDateTime(), 0.0},
      {"EndBeforeStart", {}, local(2026, 3, 13), local(2026, 3, 2), 0.0},
      // Monday 2 March to Friday 13 March: ten weekdays.
      {"TwoWeeks", {}, local(2026, 3, 2), local(2026, 3, 13), 80.0},
      {"TimesOfDayCutToDates", {}, local(2026, 3, 2, 23), local(2026, 3, 3, 1), 16.0},
      // The first covering exception in stored order counts, also at 0.
      {"TwoExceptionsOnOneDay",
       {exception(QDate(2026, 3, 3), QDate(2026, 3, 3), 0.0), exception(QDate(2026, 3, 3), QDate(2026, 3, 3), 4.0)},
       local(2026, 3, 2),
       local(2026, 3, 4),
       16.0},
      {"ExceptionOnAWeekend",
       {exception(QDate(2026, 3, 7), QDate(2026, 3, 7), 3.0)},
       local(2026, 3, 6),
       local(2026, 3, 8),
       11.0},
      // From 5 to 3 May covers no day.
      {"BackwardExceptionCoversNothing",
       {exception(QDate(2026, 5, 5), QDate(2026, 5, 3), 0.0)},
       local(2026, 5, 4),
       local(2026, 5, 6),
       24.0},
      // Summer time begins on Sunday 29 March 2026: Friday to Tuesday are five days.
      {"IntoSummerTime", {}, local(2026, 3, 27), local(2026, 3, 31), 24.0},
      {"IntoWinterTime", {}, local(2026, 10, 23), local(2026, 10, 27), 24.0},
  };
  for (const AvailableCase& c : cases) {
    // A fresh profile for each case keeps the exceptions of one case out of the next.
    PlanningAvailability profile = weekdays(8.0);
    profile.exceptions = c.exceptions;
    EXPECT_DOUBLE_EQ(availableHours(profile, c.start, c.end), c.hours) << c.name;
  }
}

// --- the workload's rows -----------------------------------------------------------------------

SprintItem item(const char* id, const char* assignee, double estimate, QList<SprintAllocation> shares = {{kSprint, 0}},
                SprintItemStatus status = SprintItemStatus::todo) {
  SprintItem made;
  made.id = s(id);
  made.title = s(id);
  made.assignee = s(assignee);
  made.estimatedHours = estimate;
  // The default is one share in the sprint with the figure 0, and the whole estimate still counts
  // as planned: the items of 4 and 1 hours for "@bea:x" add up to 5.
  made.allocations = std::move(shares);
  made.status = status;
  made.planningId = kPlanning;
  return made;
}

// Builds a user's availability record, with the profile filed under the planning's id. The sender
// is given apart from the map key under which a case stores the record, so that the two can differ
// as in "ForeignRecordIgnored".
backend::ContentWithSender availabilityOf(const PlanningAvailability& profile, const char* sender) {
  Json plannings = Json::object();
  plannings[kPlanning.toStdString()] = profile.toJson();
  return {Json{{"plannings", plannings}}, s(sender)};
}

// Takes pairs of sprint id and hours and files them as one list under the planning. One record can
// thus hold bookings of several sprints: of 3 hours in "s1" and 5 in "s2", only the 3 count for
// the sprint under test.
backend::ContentWithSender bookingsOf(const QList<std::pair<const char*, double>>& bookings, const char* sender) {
  Json list = Json::array();
  int n = 0;
  for (const auto& entry : bookings) {
    HourBooking booking;
    // The ids are unique within one record only; the count starts again at tb_1 with the next
    // call.
    booking.id = QStringLiteral("tb_%1").arg(++n);
    // All bookings share one date inside the sprint, so the sprint id alone decides which of them
    // count.
    booking.date = QDate(2026, 3, 3);
    booking.hours = entry.second;
    booking.sprintId = s(entry.first);
    list.push_back(booking.toJson());
  }
  Json plannings = Json::object();
  plannings[kPlanning.toStdString()] = list;
  return {Json{{"plannings", plannings}}, s(sender)};
}

// Both dates are set at local midnight, and the end date is the sprint's last day, not the day
// after it.
Sprint datedSprint(const QDate& start, const QDate& end, const char* id = "s1", const char* name = "S1") {
  Sprint sprint;
  sprint.id = s(id);
  sprint.name = s(name);
  sprint.startDate = at(start);
  sprint.endDate = at(end);
  sprint.planningId = kPlanning;
  return sprint;
}

struct RowCase {
  const char* name;
  QList<SprintItem> items;
  backend::StateSenderMap availabilities;
  backend::StateSenderMap bookings;
  // "user:available/planned/booked" in row order.
  QStringList rows;
};

QString nameOf(const QString& userId) {
  // A member the mirror does not know shows the short user name.
  if (userId == QStringLiteral("@anna:x")) return QStringLiteral("Anna");
  // Drops the leading "@" and keeps what stands before the first colon: "@zoe:elsewhere" becomes
  // "zoe".
  return userId.mid(1).section(QLatin1Char(':'), 0, 0);
}

using WorkloadRows = BerlinTime;

// Equal planned hours keep the order in which the items name their assignees, so bea stays before
// Anna at 5 hours each. In "ThreeZerosLeftOut" each member has some record or item, yet none of it
// gives hours in this sprint, so no row remains.
TEST_F(WorkloadRows, OrdersCountsAndLeavesOutMembersWithoutFigures) {
  // The span holds ten weekdays, which is where the expected availabilities come from: 2 hours a
  // day give 20, 8 hours give 80.
  const Sprint sprint = datedSprint(QDate(2026, 3, 2), QDate(2026, 3, 13));
  const std::vector<RowCase> cases = {
      {"AssigneesInItemOrder",
       {item("a", "@bea:x", 4), item("b", "@anna:x", 5), item("c", "@bea:x", 1)},
       {},
       {},
       {s("bea:0/5/0"), s("Anna:0/5/0")}},
      {"AssigneesBeforeTimeData",
       {item("a", "@bea:x", 6)},
       {{s("@anna:x"), availabilityOf(weekdays(2), "@anna:x")}},
       {},
       {s("bea:0/6/0"), s("Anna:20/0/0")}},
      {"OnlyBookings", {}, {}, {{s("@carl:x"), bookingsOf({{"s1", 3}, {"s2", 5}}, "@carl:x")}}, {s("carl:0/0/3")}},
      {"ThreeZerosLeftOut",
       {item("a", "@bea:x", 0), item("b", "@dora:x", 4, {{s("s2"), 0}})},
       {{s("@anna:x"), availabilityOf(weekdays(0), "@anna:x")}},
       {{s("@carl:x"), bookingsOf({{"s2", 5}}, "@carl:x")}},
       {}},
      {"OverbookedFirst",
       {item("a", "@bea:x", 10), item("b", "@anna:x", 24)},
       {{s("@anna:x"), availabilityOf(weekdays(2), "@anna:x")}, {s("@bea:x"), availabilityOf(weekdays(8), "@bea:x")}},
       {},
       {s("Anna:20/24/0"), s("bea:80/10/0")}},
      {"ThenByPlannedHours",
       {item("a", "@bea:x", 2), item("b", "@anna:x", 5), item("c", "@carl:x", 3)},
       {},
       {},
       {s("Anna:0/5/0"), s("carl:0/3/0"), s("bea:0/2/0")}},
      // A record written by someone else for the user does not speak for him.
      {"ForeignRecordIgnored",
       {},
       {{s("@anna:x"), availabilityOf(weekdays(8), "@mallory:x")}},
       {{s("@anna:x"), bookingsOf({{"s1", 3}}, "@mallory:x")}},
       {}},
      {"UnknownToTheMirror", {item("a", "@zoe:elsewhere", 2)}, {}, {}, {s("zoe:0/2/0")}},
  };
  for (const RowCase& c : cases) {
    QStringList shown;
    for (const SprintWorkloadRow& row :
         sprintWorkloadRows(c.items, sprint, kPlanning, c.availabilities, c.bookings, nameOf)) {
      // QString::arg writes a whole double without decimals, so 20.0 reads "20" in the expected
      // rows.
      shown << QStringLiteral("%1:%2/%3/%4").arg(row.name).arg(row.available).arg(row.planned).arg(row.booked);
    }
    // Comparing the whole lists checks the order and the number of rows along with their figures.
    EXPECT_EQ(shown, c.rows) << c.name;
  }
}

TEST_F(WorkloadRows, ASprintWithoutEndHasNoAvailability) {
  Sprint sprint = datedSprint(QDate(2026, 3, 2), QDate(2026, 3, 13));
  // Only the end is taken away; the start and the 8 hours a day remain. The availability has to
  // drop to 0 for want of a closed span, while the 4 planned hours keep the row in the list.
  sprint.endDate.reset();
  const QList<SprintWorkloadRow> rows =
      sprintWorkloadRows({item("a", "@anna:x", 4)}, sprint, kPlanning,
                         {{s("@anna:x"), availabilityOf(weekdays(8), "@anna:x")}}, {}, nameOf);
  // Stops the test here if the count differs, since first() must not be called on an empty list.
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.first().available, 0.0);
  EXPECT_EQ(rows.first().planned, 4.0);
}

// --- the lines and bars ------------------------------------------------------------------------

struct SummaryCase {
  const char* name;
  double available;
  double planned;
  double booked;
  const char* summary;
  const char* team;
};

using WorkloadLines = BerlinTime;

// The two lines differ in two ways: the team's line takes no booked hours and so never ends in
// "gebucht", and without availability it uses the plural "Verfügbarkeiten". Full to the hour still
// counts as free, with "0h frei", not as overbooked.
TEST_F(WorkloadLines, NameWhatIsFreeOverbookedOrMissing) {
  const std::vector<SummaryCase> cases = {
      {"Free", 64, 6, 0, "6h von 64h verplant · 58h frei", "6h von 64h verplant · 58h frei"},
      {"FreeAndBooked", 64, 6, 3, "6h von 64h verplant · 58h frei · 3h gebucht", "6h von 64h verplant · 58h frei"},
      {"Overbooked", 20, 24, 0, "24h von 20h verplant · 4h überbucht", "24h von 20h verplant · 4h überbucht"},
      {"ExactlyFull", 8, 8, 0, "8h von 8h verplant · 0h frei", "8h von 8h verplant · 0h frei"},
      {"NoAvailability", 0, 8, 0, "8h verplant · keine Verfügbarkeit hinterlegt",
       "8h verplant · keine Verfügbarkeiten hinterlegt"},
      {"OnlyBooked", 0, 0, 3, "0h verplant · keine Verfügbarkeit hinterlegt · 3h gebucht",
       "0h verplant · keine Verfügbarkeiten hinterlegt"},
      {"Halves", 7.5, 2.5, 0, "2,5h von 7,5h verplant · 5h frei", "2,5h von 7,5h verplant · 5h frei"},
  };
  for (const SummaryCase& c : cases) {
    SprintWorkloadRow row;
    row.available = c.available;
    row.planned = c.planned;
    row.booked = c.booked;
    EXPECT_EQ(workloadMemberSummary(row), s(c.summary)) << c.name;
    EXPECT_EQ(workloadTeamLine(c.available, c.planned), s(c.team)) << c.name;
  }
}

// The divisor is the largest of the three figures, but at least 1. With 20 available and 25
// planned it is 25, giving 20/25 = 0.8, 25/25 = 1 and 5/25 = 0.2 for the excess. The lower limit
// keeps 0.5 hours at half a bar and avoids a division by zero when all are 0.
TEST(WorkloadBarsTest, AreFractionsOfTheLargestFigureAndOneHour) {
  struct Case {
    const char* name;
    double available, planned, booked;
    // Expected fractions for available, planned, over and booked, in this order. The third has no
    // input of its own, as it follows from planned and available.
    double fa, fp, fo, fb;
  };
  const std::vector<Case> cases = {
      {"PlannedUnderAvailable", 40, 10, 5, 1.0, 0.25, 0.0, 0.125},
      {"Overbooked", 20, 25, 0, 0.8, 1.0, 0.2, 0.0},
      {"BookedLargest", 0, 2, 8, 0.0, 0.25, 0.0, 1.0},
      {"AllBelowOneHour", 0.5, 0.25, 0, 0.5, 0.25, 0.0, 0.0},
      {"Nothing", 0, 0, 0, 0.0, 0.0, 0.0, 0.0},
      // Without availability nothing counts as over.
      {"NoAvailability", 0, 6, 0, 0.0, 1.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    const WorkloadBars bars = workloadBars(c.available, c.planned, c.booked);
    EXPECT_DOUBLE_EQ(bars.available, c.fa) << c.name;
    EXPECT_DOUBLE_EQ(bars.planned, c.fp) << c.name;
    EXPECT_DOUBLE_EQ(bars.over, c.fo) << c.name;
    EXPECT_DOUBLE_EQ(bars.booked, c.fb) << c.name;
  }
}

// 1 of 8 is 12.5 and 1 of 200 is 0.5; rounding halves to the even number would give 12 and 0
// instead. A total of 0 has no percentage, so the text is empty rather than "0%".
TEST(DonePercent, RoundsHalvesAwayFromZero) {
  EXPECT_EQ(donePercentText(1, 8), QStringLiteral("13%"));
  EXPECT_EQ(donePercentText(1, 3), QStringLiteral("33%"));
  EXPECT_EQ(donePercentText(8, 8), QStringLiteral("100%"));
  EXPECT_EQ(donePercentText(0, 5), QStringLiteral("0%"));
  EXPECT_EQ(donePercentText(1, 200), QStringLiteral("1%"));
  EXPECT_EQ(donePercentText(0, 0), QString());
}

TEST(StatusCycle, GoesTodoDoingDoneAndBack) {
  EXPECT_EQ(SprintDetailController::nextStatus(SprintItemStatus::todo), SprintItemStatus::doing);
  EXPECT_EQ(SprintDetailController::nextStatus(SprintItemStatus::doing), SprintItemStatus::done);
  EXPECT_EQ(SprintDetailController::nextStatus(SprintItemStatus::done), SprintItemStatus::todo);
}

// --- the timeline ------------------------------------------------------------------------------

using Timeline = BerlinTime;

TEST_F(Timeline, LaysTheDatedSprintsOutOnCalendarDays) {
  // A sprint from 3 to 9 June seen on 1 June.
  const TimelineLayout june = timelineLayout({datedSprint(QDate(2026, 6, 3), QDate(2026, 6, 9))}, QDate(2026, 6, 1));
  // The scale begins seven days before the earlier of today and the first start, here 1 June, and
  // ends seven days after the later of today and the last end, here 9 June. That is 25 May to 16
  // June, 23 days with both ends, at 18 px each 414 px.
  EXPECT_EQ(june.scaleStart, QDate(2026, 5, 25));
  EXPECT_EQ(june.days, 23);
  EXPECT_EQ(june.width, 414);
  // One row of 56 px between the 44 px above it and the 16 px below it.
  EXPECT_EQ(june.height, 116);
  // Today's mark stands in the middle of its day's column, hence the extra 9 px.
  EXPECT_EQ(june.todayX, 7 * 18 + 9);
  ASSERT_EQ(june.bars.size(), 1);
  EXPECT_EQ(june.bars.first().x, 9 * 18);
  // Both end days belong to the bar: 3 to 9 June are seven columns.
  EXPECT_EQ(june.bars.first().width, 7 * 18);
  EXPECT_EQ(june.bars.first().y, 52);
  EXPECT_TRUE(june.undated.isEmpty());

  // One day is 48 px wide, not 18.
  const TimelineLayout oneDay = timelineLayout({datedSprint(QDate(2026, 6, 3), QDate(2026, 6, 3))}, QDate(2026, 6, 3));
  ASSERT_EQ(oneDay.bars.size(), 1);
  // The least width applies to the bar only; its left edge stays on the day's column.
  EXPECT_EQ(oneDay.bars.first().width, 48);
  EXPECT_EQ(oneDay.bars.first().x, 7 * 18);

  // Today after the last sprint widens the scale to it.
  const TimelineLayout later = timelineLayout({datedSprint(QDate(2026, 6, 3), QDate(2026, 6, 9))}, QDate(2026, 6, 20));
  EXPECT_EQ(later.scaleStart, QDate(2026, 5, 27));
  // 27 May to 27 June, seven days past today and not past the sprint's end on 9 June.
  EXPECT_EQ(later.days, 32);
  EXPECT_EQ(later.todayX, 24 * 18 + 9);
}

TEST_F(Timeline, CountsDaysAcrossTheChangeOfTime) {
  // The scale starts in winter time, the second sprint in summer time (and the reverse in autumn).
  struct Case {
    const char* name;
    QDate today;
    QDate start;
    QDate end;
    // Counted in dates from the scale's start, 13 March to 30 March is 17 days. At midnight only
    // 407 hours have passed, which cut to whole days would put the bar one column too far left.
    int x;
    int width;
  };
  const std::vector<Case> cases = {
      {"IntoSummer", QDate(2026, 3, 20), QDate(2026, 3, 30), QDate(2026, 4, 3), 17 * 18, 5 * 18},
      {"IntoWinter", QDate(2026, 10, 20), QDate(2026, 10, 26), QDate(2026, 10, 30), 13 * 18, 5 * 18},
  };
  for (const Case& c : cases) {
    const TimelineLayout layout = timelineLayout({datedSprint(c.start, c.end)}, c.today);
    ASSERT_EQ(layout.bars.size(), 1) << c.name;
    EXPECT_EQ(layout.scaleStart, c.today.addDays(-7)) << c.name;
    EXPECT_EQ(layout.bars.first().x, c.x) << c.name;
    EXPECT_EQ(layout.bars.first().width, c.width) << c.name;
    EXPECT_EQ(layout.todayX, 7 * 18 + 9) << c.name;
  }
}

TEST_F(Timeline, SortsByStartAndNamesTheUndated) {
  Sprint undated;
  undated.id = s("s2");
  undated.name = s("S2");
  // A start alone is not enough for a bar: this sprint has to appear among the undated ones, in
  // the order given.
  Sprint onlyStart = undated;
  onlyStart.id = s("s3");
  onlyStart.name = s("S3");
  onlyStart.startDate = at(QDate(2026, 6, 1));
  const TimelineLayout layout =
      timelineLayout({datedSprint(QDate(2026, 6, 10), QDate(2026, 6, 12), "late", "L"), undated, onlyStart,
                      datedSprint(QDate(2026, 6, 2), QDate(2026, 6, 5), "early", "E")},
                     QDate(2026, 6, 3));
  ASSERT_EQ(layout.bars.size(), 2);
  EXPECT_EQ(layout.bars.at(0).sprintId, s("early"));
  EXPECT_EQ(layout.bars.at(1).sprintId, s("late"));
  // Each further bar lies one row of 56 px lower, counted after sorting; "late" was passed first
  // and still takes the second row.
  EXPECT_EQ(layout.bars.at(1).y, 44 + 8 + 56);
  EXPECT_EQ(layout.height, 2 * 56 + 44 + 16);
  EXPECT_EQ(layout.undated, (QStringList{s("S2"), s("S3")}));

  const TimelineLayout none = timelineLayout({undated}, QDate(2026, 6, 3));
  EXPECT_TRUE(none.bars.isEmpty());
  // With no dated sprint there is no scale at all, although today is given.
  EXPECT_EQ(none.days, 0);
  EXPECT_EQ(none.undated, QStringList{s("S2")});
}

// Planned hours come first, then the available ones. Nothing planned leaves the text empty
// whatever is available, and planned hours without availability read "verplant" instead of being
// called overbooked.
TEST_F(Timeline, BarTexts) {
  EXPECT_EQ(timelineBarText(12, 40), s("12h/40h"));
  EXPECT_EQ(timelineBarText(10, 84), s("10h/84h"));
  EXPECT_EQ(timelineBarText(50, 40), s("50h/40h überbucht"));
  EXPECT_EQ(timelineBarText(6, 0), s("6h verplant"));
  EXPECT_EQ(timelineBarText(0, 40), QString());
  EXPECT_EQ(timelineBarText(0, 0), QString());
}

// The locale is handed in for each call, so this test needs neither the fixture's language nor its
// zone.
TEST(TimelineHeader, LabelsMondaysAndMonthsInTheLanguage) {
  // 25 May 2026 is a Monday; the scale runs into June.
  const QList<TimelineHeaderPainter::Label> german =
      TimelineHeaderPainter::labelsOf(QDate(2026, 5, 25), 23, 18, QLocale(QStringLiteral("de")));
  QStringList texts;
  QList<int> xs;
  for (const TimelineHeaderPainter::Label& label : german) {
    texts << label.text;
    xs << label.x;
  }
  // A day that gets both labels lists the month before the Monday, as 25 May at the scale's start
  // and 1 June do.
  EXPECT_EQ(texts, (QStringList{s("Mai 2026"), s("25.5."), s("Juni 2026"), s("1.6."), s("8.6."), s("15.6.")}));
  EXPECT_EQ(xs, (QList<int>{0, 0, 7 * 18, 7 * 18, 14 * 18, 21 * 18}));
  EXPECT_TRUE(german.at(0).month);
  EXPECT_FALSE(german.at(1).month);

  const QList<TimelineHeaderPainter::Label> english =
      TimelineHeaderPainter::labelsOf(QDate(2026, 5, 28), 7, 18, QLocale(QStringLiteral("en")));
  // The scale starts on Thursday 28 May, so the first day gets its month label in the middle of
  // the month, but no day label. The day label keeps the form "1.6." in English too.
  ASSERT_EQ(english.size(), 3);
  EXPECT_EQ(english.at(0).text, s("May 2026"));
  EXPECT_EQ(english.at(1).text, s("Jun 2026"));
  EXPECT_EQ(english.at(2).text, s("1.6."));
  const QList<TimelineHeaderPainter::Label> french =
      TimelineHeaderPainter::labelsOf(QDate(2026, 5, 28), 1, 18, QLocale(QStringLiteral("fr")));
  ASSERT_EQ(french.size(), 1);
  EXPECT_EQ(french.at(0).text, s("mai 2026"));

  // The Mondays are days 0, 7, 14 and 21 of the 23, each times 18 px.
  EXPECT_EQ(TimelineHeaderPainter::mondayLines(QDate(2026, 5, 25), 23, 18), (QList<int>{0, 126, 252, 378}));
  // An invalid start date gives no labels even though ten days are asked for.
  EXPECT_TRUE(TimelineHeaderPainter::labelsOf(QDate(), 10, 18, QLocale()).isEmpty());
}

}  // namespace
}  // namespace diz::sprint::views_test
