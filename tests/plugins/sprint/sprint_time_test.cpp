// Availability and hour bookings: the readers and writers of both records byte for byte, the
// capacity of a sprint with its exceptions, the members a sprint counts (a forged key left out),
// the time service over an installed account whose state cache the tests fill (the own records,
// the item's remaining after bookings and deletions), and the states of the tabs and dialogs.

#include "plugins/sprint/sprint_capacity.h"
#include "plugins/sprint/sprint_service.h"
#include "plugins/sprint/sprint_time_records.h"
#include "plugins/sprint/sprint_time_screens.h"
#include "plugins/sprint/sprint_time_service.h"
#include "plugins/sprint/sprint_time_texts.h"

#include "backend/base/json.h"
#include "backend/base/user_message_error.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "chatlist_fixture.h"
#include "dev_log_capture.h"
#include "plugins/framework/account_plugins.h"
#include "run_task.h"
#include "ui/app_language.h"
#include "ui/i18n.h"

#include <QCoroTimer>

#include <gtest/gtest.h>

#include <chrono>

namespace diz::sprint::time_test {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;
using testing::runTask;

// Decodes as UTF-8 because expected texts hold characters such as „ “ – and ·; read as Latin-1
// they would come out as several wrong characters and the comparisons would fail.
QString s(const char* text) { return QString::fromUtf8(text); }
Json j(const char* text) { return Json::parse(text); }
QDate day(int y, int m, int d) { return QDate(y, m, d); }
void registerTimeTexts() {
  for (const ui::TranslationBlock& block : sprintTimeTexts()) ui::addTranslations(block);
}

// --- the records -------------------------------------------------------------------------------

struct AvailabilityCase {
  // Names the row in the failure output through SCOPED_TRACE.
  const char* name;
  const char* content;  // nullptr: no event
  // Key looked up in the record that was read; rows whose written is nullptr never use it.
  const char* planning;
  // Expected hours after reading, Monday first. Rows with an entry list seven values, since the
  // reader pads or cuts to a week; rows without an entry leave it empty.
  QList<double> weekly;
  qsizetype exceptions;
  const char* written;  // the planning's entry written back; nullptr: the record holds none
};

// Hours and minutes are two spellings of one value: 8 under "weekly" is written back as 480 under
// "weekly_minutes", and where both stand the minutes win, so 30 gives 0.5 and the 8 is ignored. A
// list in place of the plannings object gives no entry at all, while a planning whose value is the
// number 5 keeps its key with zero hours. The output is compared as text, so the order of the keys
// counts too.
TEST(SprintTimeRecords, TheAvailabilityReaderTable) {
  const QList<AvailabilityCase> cases{
      {"older weekly hours",
       R"({"plannings":{"p":{"weekly":[8,8,8,8,8]}}})",
       "p",
       {8, 8, 8, 8, 8, 0, 0},
       0,
       R"({"weekly_minutes":[480,480,480,480,480,0,0],"exceptions":[]})"},
      {"nine entries keep seven",
       R"({"plannings":{"p":{"weekly_minutes":[60,120,180,240,300,360,420,480,540]}}})",
       "p",
       {1, 2, 3, 4, 5, 6, 7},
       0,
       R"({"weekly_minutes":[60,120,180,240,300,360,420],"exceptions":[]})"},
      {"minutes before the older key",
       R"({"plannings":{"p":{"weekly_minutes":[30],"weekly":[8]}}})",
       "p",
       {0.5, 0, 0, 0, 0, 0, 0},
       0,
       R"({"weekly_minutes":[30,0,0,0,0,0,0],"exceptions":[]})"},
      {"no event", nullptr, "p", {}, 0, nullptr},
      {"plannings a list", R"({"plannings":[{"weekly":[8]}]})", "p", {}, 0, nullptr},
      {"an entry a number",
       R"({"plannings":{"p":5}})",
       "p",
       {0, 0, 0, 0, 0, 0, 0},
       0,
       R"({"weekly_minutes":[0,0,0,0,0,0,0],"exceptions":[]})"},
      {"an exception without dates",
       R"({"plannings":{"p":{"exceptions":[{"minutes":90}]}}})",
       "p",
       {0, 0, 0, 0, 0, 0, 0},
       1,
       R"({"weekly_minutes":[0,0,0,0,0,0,0],"exceptions":[{"from":"2000-01-01","to":"2000-01-01","minutes":90,"note":""}]})"},
  };
  for (const AvailabilityCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The optional owns the parsed content for the length of the iteration, so the pointer handed
    // to fromJson on the next line stays valid; an empty optional becomes nullptr, which stands
    // for a missing event.
    const std::optional<Json> content = c.content ? std::optional<Json>(j(c.content)) : std::nullopt;
    const AvailabilityRecord record = AvailabilityRecord::fromJson(content ? &*content : nullptr);
    // Without an entry there is nothing to look up, so such a row checks the bare record and its
    // written form and leaves the loop early.
    if (!c.written) {
      EXPECT_TRUE(record.plannings.isEmpty());
      EXPECT_EQ(record.toJson().dump(), R"({"plannings":{}})");
      continue;
    }
    ASSERT_TRUE(record.plannings.contains(s(c.planning)));
    const PlanningAvailability& entry = record.plannings.value(s(c.planning));
    EXPECT_EQ(entry.weeklyHours, c.weekly);
    EXPECT_EQ(entry.exceptions.size(), c.exceptions);
    EXPECT_EQ(entry.toJson().dump(), c.written);
  }
}

// A value of the wrong type falls back alone and its neighbours survive: "acht" turns into 0
// between two 8s, a numeric "from" into 2000-01-01, "viel" into 0 hours, while the valid "to" and
// the note are kept. The callback runs once for the planning, with the failing keys of the week
// and of its exceptions joined in reading order.
TEST(SprintTimeRecords, AWrongTypeDefaultsTheValueAndIsToldOncePerEntry) {
  const Json content = j(R"({"plannings":{"p":{"weekly_minutes":[480,"acht",480],
      "exceptions":[{"from":20260302,"to":"2026-03-03","minutes":"viel","note":"Urlaub"}]}}})");
  QStringList told;
  const AvailabilityRecord record = AvailabilityRecord::fromJson(
      &content, [&told](const QString& entry, const QString& keys) { told << entry + s(": ") + keys; });
  const PlanningAvailability entry = record.plannings.value(s("p"));
  EXPECT_EQ(entry.weeklyHours, (QList<double>{8, 0, 8, 0, 0, 0, 0}));
  ASSERT_EQ(entry.exceptions.size(), 1);
  EXPECT_EQ(entry.exceptions.first(), (AvailabilityException{day(2000, 1, 1), day(2026, 3, 3), 0.0, s("Urlaub")}));
  EXPECT_EQ(told, QStringList{s("p: weekly_minutes, from, minutes")});

  // Three kinds of damage: a booking with a bad field is kept with that field empty and told as
  // "p/tb_1", a list element that is no object is dropped and told under its planning, and a
  // planning that is an object instead of a list reads as empty.
  const Json bookings = j(R"({"plannings":{"p":[{"id":"tb_1","date":"2026-03-04","minutes":120,"sprint_id":7},
      "kaputt"],"q":{"id":"x"}}})");
  // The second lambda appends to the same list, so the message from the availability half has to
  // go first.
  told.clear();
  const BookingRecord read = BookingRecord::fromJson(
      &bookings, [&told](const QString& entry, const QString& keys) { told << entry + s(": ") + keys; });
  ASSERT_EQ(read.bookingsOf(s("p")).size(), 1);
  EXPECT_EQ(read.bookingsOf(s("p")).first().sprintId, QString());
  EXPECT_EQ(read.bookingsOf(s("p")).first().hours, 2.0);
  EXPECT_TRUE(read.bookingsOf(s("q")).isEmpty());
  EXPECT_EQ(told, (QStringList{s("p/tb_1: sprint_id"), s("p: plannings"), s("q: plannings")}));
}

// Each pair is input and expected output. A complete booking comes back unchanged; a sparse one is
// filled up, with the older "hours" of 1.5 becoming 90 minutes and a missing or unreadable date
// becoming 2000-01-01. A planning holding an object instead of a list keeps its key with an empty
// list, whereas a string in place of the plannings loses them all.
TEST(SprintTimeRecords, BookingsReadAndWriteByteForByte) {
  const QList<std::pair<const char*, const char*>> cases{
      {R"({"plannings":{"p":[{"id":"tb_1","date":"2026-03-04","minutes":270,"sprint_id":"s1","item_id":"i1","comment":"Satz"}]}})",
       R"({"plannings":{"p":[{"id":"tb_1","date":"2026-03-04","minutes":270,"sprint_id":"s1","item_id":"i1","comment":"Satz"}]}})"},
      {R"({"plannings":{"p":[{"hours":1.5}]}})",
       R"({"plannings":{"p":[{"id":"","date":"2000-01-01","minutes":90,"sprint_id":"","item_id":"","comment":""}]}})"},
      {R"({"plannings":{"p":[{"date":"gestern"}]}})",
       R"({"plannings":{"p":[{"id":"","date":"2000-01-01","minutes":0,"sprint_id":"","item_id":"","comment":""}]}})"},
      {R"({"plannings":"p"})", R"({"plannings":{}})"},
      {R"({"plannings":{"p":{"id":"tb_1"}}})", R"({"plannings":{"p":[]}})"},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    const Json content = j(in);
    EXPECT_EQ(BookingRecord::fromJson(&content).toJson().dump(), out);
  }
  // A missing event must read as an empty record, and asking it for an unknown planning gives an
  // empty list rather than a failure.
  EXPECT_TRUE(BookingRecord::fromJson(nullptr).plannings.isEmpty());
  EXPECT_TRUE(BookingRecord::fromJson(nullptr).bookingsOf(s("p")).isEmpty());
}

// The week is brought to exactly seven values: short lists are filled with 0 at the end, and an
// eighth value is dropped.
TEST(SprintTimeRecords, NormalisingAndEmptiness) {
  EXPECT_EQ(normalizeWeeklyHours({}), (QList<double>{0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(normalizeWeeklyHours({1, 2}), (QList<double>{1, 2, 0, 0, 0, 0, 0}));
  EXPECT_EQ(normalizeWeeklyHours({1, 2, 3, 4, 5, 6, 7, 8}), (QList<double>{1, 2, 3, 4, 5, 6, 7}));
  PlanningAvailability empty;
  EXPECT_TRUE(empty.isEmpty());
  PlanningAvailability weekly;
  // Writing index 6 relies on a default-constructed availability already having its seven values.
  // Half an hour on Sunday alone is enough to make it non-empty.
  weekly.weeklyHours[6] = 0.5;
  EXPECT_FALSE(weekly.isEmpty());
  PlanningAvailability away;
  // An absence has 0 hours but still counts as content. If emptiness looked at hours alone, saving
  // this entry would remove the planning and lose the absence.
  away.exceptions.append(AvailabilityException{day(2026, 3, 2), day(2026, 3, 3), 0.0, {}});
  EXPECT_FALSE(away.isEmpty());
}

// --- the capacity ------------------------------------------------------------------------------

PlanningAvailability fullTime(QList<AvailabilityException> exceptions = {}) {
  // A 40-hour week shared by the capacity tests. The exceptions keep the order they are passed in,
  // because that order decides which one applies to a day covered twice.
  PlanningAvailability availability;
  availability.weeklyHours = {8, 8, 8, 8, 8, 0, 0};
  availability.exceptions = std::move(exceptions);
  return availability;
}

// 2 March 2026 is a Monday and both ends of the span count, so up to Sunday the 15th there are ten
// working days, 10 × 8 = 80. In the overlapping row the 2nd and 3rd are worked 2 hours each (12
// lost) and the 4th not at all (8 lost), giving 60; the 3rd lies in both exceptions and takes the
// first. The worked Saturday adds 4.5 to a week of 40, so an exception can raise a day as well as
// lower it.
TEST(SprintTimeCapacity, TheCapacityTable) {
  struct Case {
    const char* name;
    PlanningAvailability availability;
    // A missing start or end gives a capacity of 0, not an open-ended span.
    std::optional<QDate> start;
    std::optional<QDate> end;
    double capacity;
  };
  const QList<Case> cases{
      {"two weeks of 8 h Monday to Friday", fullTime(), day(2026, 3, 2), day(2026, 3, 15), 80.0},
      {"a week off", fullTime({{day(2026, 3, 2), day(2026, 3, 6), 0.0, {}}}), day(2026, 3, 2), day(2026, 3, 15), 40.0},
      {"overlapping, the first stored wins",
       fullTime({{day(2026, 3, 2), day(2026, 3, 3), 2.0, {}}, {day(2026, 3, 3), day(2026, 3, 4), 0.0, {}}}),
       day(2026, 3, 2), day(2026, 3, 15), 80.0 - 12.0 - 8.0},
      {"Bis before Von covers nothing", fullTime({{day(2026, 3, 6), day(2026, 3, 2), 0.0, {}}}), day(2026, 3, 2),
       day(2026, 3, 15), 80.0},
      {"a weekend day worked", fullTime({{day(2026, 3, 7), day(2026, 3, 7), 4.5, {}}}), day(2026, 3, 2),
       day(2026, 3, 8), 44.5},
      {"no start", fullTime(), std::nullopt, day(2026, 3, 15), 0.0},
      {"no end", fullTime(), day(2026, 3, 2), std::nullopt, 0.0},
      {"end before start", fullTime(), day(2026, 3, 15), day(2026, 3, 2), 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(sprintMemberCapacity(c.availability, c.start, c.end), c.capacity);
  }
  // The overload taking a sprint has to agree with the one taking days: the same two weeks give
  // 80, and a sprint that loses its end drops to 0.
  Sprint sprint;
  sprint.startDate = plugins::RecordTime{QDateTime(day(2026, 3, 2), QTime(0, 0)), 0};
  sprint.endDate = plugins::RecordTime{QDateTime(day(2026, 3, 15), QTime(0, 0)), 0};
  EXPECT_DOUBLE_EQ(sprintMemberCapacity(fullTime(), sprint), 80.0);
  sprint.endDate.reset();
  EXPECT_DOUBLE_EQ(sprintMemberCapacity(fullTime(), sprint), 0.0);
}

// Rows are written as key, sender, content, while the map stores content before sender. A row
// whose first two values differ stands for a record placed under a key that is not the sender's.
backend::StateSenderMap senders(const QList<std::tuple<const char*, const char*, const char*>>& rows) {
  backend::StateSenderMap map;
  for (const auto& [key, sender, content] : rows) map.insert(s(key), {j(content), s(sender)});
  return map;
}

// Builds an item with at most one sprint. The allocation itself carries 0.0 hours, yet the
// capacity test below expects the estimate of 6 as the planned hours.
SprintItem assigned(const char* id, const char* assignee, const char* sprintId, double estimate) {
  SprintItem item;
  item.id = s(id);
  item.assignee = s(assignee);
  item.estimatedHours = estimate;
  // An empty id means no allocation. The first character is read directly, so a null pointer must
  // not be passed.
  if (*sprintId) item.allocations.append(SprintAllocation{s(sprintId), 0.0});
  return item;
}

// Three separate ways lead into the list: @anna by availability, @bea by a booking in s1, @carl by
// an assigned item. @dora's item lies in s2 and i3 has no assignee, so neither adds a name.
TEST(SprintTimeCapacity, TheMembersOfASprintLeaveForgedKeysOut) {
  const QList<SprintItem> items{assigned("i1", "@carl:x", "s1", 6), assigned("i2", "@dora:x", "s2", 4),
                                assigned("i3", "", "s1", 2)};
  // The last two rows are sent by @bea under other keys and must count for nobody. @bea has no
  // availability of her own here, so her capacity of 0 further down also shows that the 24-hour
  // entries did not reach her by way of the sender.
  const backend::StateSenderMap availabilities =
      senders({{"@anna:x", "@anna:x", R"({"plannings":{"p":{"weekly":[8,8,8,8,8]}}})"},
               {"x@example", "@bea:x", R"({"plannings":{"p":{"weekly":[24,24,24,24,24,24,24]}}})"},
               {"@anna2:x", "@bea:x", R"({"plannings":{"p":{"weekly":[24]}}})"}});
  const backend::StateSenderMap bookings =
      senders({{"@bea:x", "@bea:x", R"({"plannings":{"p":[{"id":"tb_1","minutes":90,"sprint_id":"s1"},
                   {"id":"tb_2","minutes":60,"sprint_id":"s2"}]}})"}});
  EXPECT_EQ(sprintCapacityMembers(items, s("s1"), availabilities, bookings),
            (QStringList{s("@anna:x"), s("@bea:x"), s("@carl:x")}));

  // One week, Monday 2 to Sunday 8 March, which gives @anna 5 × 8 = 40. Of @bea's bookings only
  // tb_1 belongs to s1, so 90 minutes make 1.5 booked hours and the 60 minutes in s2 stay out.
  Sprint sprint;
  sprint.id = s("s1");
  sprint.startDate = plugins::RecordTime{QDateTime(day(2026, 3, 2), QTime(0, 0)), 0};
  sprint.endDate = plugins::RecordTime{QDateTime(day(2026, 3, 8), QTime(0, 0)), 0};
  const QList<MemberCapacity> rows = sprintCapacities(items, sprint, s("p"), availabilities, bookings);
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows.at(0).userId, s("@anna:x"));
  EXPECT_DOUBLE_EQ(rows.at(0).capacity, 40.0);
  EXPECT_DOUBLE_EQ(rows.at(1).booked, 1.5);
  EXPECT_DOUBLE_EQ(rows.at(1).capacity, 0.0);
  EXPECT_DOUBLE_EQ(rows.at(2).planned, 6.0);
}

// The line shows the first number minus the second: 36 − 0 leaves 36, and 10 − 10 still reads as 0
// hours free. Only a negative rest switches to the overbooked wording, with its sign dropped: 4 −
// 6.5 becomes "2,5h".
TEST(SprintTimeCapacity, ThePickersHourLines) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  EXPECT_EQ(memberHoursLine(36.0, 0.0, s("Sprint 1")), s("Noch 36h frei in „Sprint 1“"));
  EXPECT_EQ(memberHoursLine(10.0, 10.0, s("Sprint 1")), s("Noch 0h frei in „Sprint 1“"));
  EXPECT_EQ(memberHoursLine(4.0, 6.5, s("S")), s("2,5h überbucht in „S“"));
}

// A day's hours, as the capacity of a one-day span counts them: the first covering exception in
// stored order, also at 0, else the weekday's value.
TEST(SprintTimeCapacity, TheHoursOfOneDay) {
  struct Case {
    const char* name;
    QList<AvailabilityException> exceptions;
    QDate day;
    double hours;
  };
  // 3 March 2026 is a Tuesday, worth 8 hours in the full-time week, so an expected value other
  // than 8 must come from an exception.
  const QDate tuesday = day(2026, 3, 3);
  const QList<Case> cases{
      {"no exception: the weekday", {}, tuesday, 8.0},
      {"a Saturday without hours", {}, day(2026, 3, 7), 0.0},
      {"an absence at 0 before a later 4",
       {{tuesday, tuesday, 0.0, {}}, {day(2026, 3, 2), day(2026, 3, 4), 4.0, {}}},
       tuesday,
       0.0},
      {"a 4 before a later absence",
       {{day(2026, 3, 2), day(2026, 3, 4), 4.0, {}}, {tuesday, tuesday, 0.0, {}}},
       tuesday,
       4.0},
      {"an exception of other days", {{day(2026, 3, 4), day(2026, 3, 6), 0.0, {}}}, tuesday, 8.0},
      {"Bis before Von, then a covering one",
       {{day(2026, 3, 5), day(2026, 3, 1), 0.0, {}}, {tuesday, tuesday, 2.5, {}}},
       tuesday,
       2.5},
      {"a Sunday worked", {{day(2026, 3, 8), day(2026, 3, 8), 3.0, {}}}, day(2026, 3, 8), 3.0},
  };
  // Start and end are the same day, so the capacity is that day's hours. The two rows with an
  // absence and a 4 hold the same exceptions in swapped order and expect 0 and 4; the row with the
  // reversed span shows that an exception covering nothing is passed over and the search goes on
  // to the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(sprintMemberCapacity(fullTime(c.exceptions), c.day, c.day), c.hours);
  }
}

// Both end days belong to the exception. With the ends reversed not even the two named days are
// covered, and the span from 31 December to 1 January shows that whole dates are compared, not day
// or month numbers.
TEST(SprintTimeRecords, WhichDaysAnExceptionCovers) {
  struct Case {
    const char* name;
    AvailabilityException exception;
    QList<std::pair<QDate, bool>> days;
  };
  const QList<Case> cases{
      {"3 to 5 May",
       {day(2026, 5, 3), day(2026, 5, 5), 0.0, {}},
       {{day(2026, 5, 2), false},
        {day(2026, 5, 3), true},
        {day(2026, 5, 4), true},
        {day(2026, 5, 5), true},
        {day(2026, 5, 6), false}}},
      {"5 to 3 May covers nothing",
       {day(2026, 5, 5), day(2026, 5, 3), 0.0, {}},
       {{day(2026, 5, 3), false}, {day(2026, 5, 4), false}, {day(2026, 5, 5), false}}},
      {"one day", {day(2026, 5, 4), day(2026, 5, 4), 2.0, {}}, {{day(2026, 5, 3), false}, {day(2026, 5, 4), true}}},
      {"over the turn of the year",
       {day(2026, 12, 31), day(2027, 1, 1), 0.0, {}},
       {{day(2026, 12, 31), true}, {day(2027, 1, 1), true}, {day(2027, 1, 2), false}}},
  };
  for (const Case& c : cases) {
    for (const auto& [checked, covered] : c.days) {
      EXPECT_EQ(c.exception.covers(checked), covered) << c.name << " " << checked.toString(Qt::ISODate).toStdString();
    }
  }
}

// --- the service on an installed account -------------------------------------------------------

const QString kRoom = s("!space:example.org");
// Sends the power levels and the prepared items, so that these events come from someone other than
// the own user.
const QString kAdmin = s("@admin:x");

// Runs both services against one room whose state sits in the account's cache. What a service
// writes goes through write(), which notes it and puts it back into that cache as sent by the own
// user, so a later load sees the result of an earlier save without a server.
class SprintTimeServiceTest : public chatlist::testing::ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    ui::setCurrentLanguage(ui::AppLanguage::german);
    registerTimeTexts();
    for (const QString& type : {kItemType, kSprintType, kAvailabilityType, kBookingType}) noState(kRoom, type);
    backend::DizRoom room = roomOf(kRoom);
    room.ownPowerLevel = 0;
    room.powerLevelKnown = true;
    graph->roomMirror().replaceRooms({room});
    // The own user has level 0, so asking for 0 lets the tests write; those about refusal raise it
    // to 50 afterwards.
    levels(0);
    SprintService::Parts parts;
    // Reads the member at the time of the call, not at set-up, so a test can clear own halfway
    // through and both services see the change.
    parts.ownUserId = [this] { return std::optional<QString>(own); };
    parts.writeState = [this](QString roomId, QString type, QString key, Json content) {
      return write(roomId, type, key, content);
    };
    sprints = std::make_unique<SprintService>(graph->roomStateAccess(),
                                              plugins::AccountPlugins::of(*graph).sharedPermissions(), parts);
    SprintTimeService::Parts timeParts;
    // Both services share the same two functions, so a booking's own event and the change to its
    // item land in the one list of writes.
    timeParts.ownUserId = parts.ownUserId;
    timeParts.writeState = parts.writeState;
    // The time service is handed the sprint service itself, so the latter has to be built first
    // and must outlive it.
    times = std::make_unique<SprintTimeService>(graph->roomStateAccess(), *sprints, timeParts);
  }
  void TearDown() override {
    // Reverse order of construction: the time service goes before the sprint service it was given,
    // and both go before the base class tears down the account they work on.
    times.reset();
    sprints.reset();
    ChatListAccountTest::TearDown();
  }
  // The level the room asks of the two time types; the own user has 0.
  void levels(int timeLevel) {
    // The own user is not listed under "users" and therefore falls to the Matrix default of 0.
    // "state_default" is 0 as well, so item events remain writable while the two time types ask
    // for the given level.
    const std::string text = R"({"users":{"@admin:x":100},"state_default":0,"events":{"com.diz.time.availability":)" +
                             std::to_string(timeLevel) + R"(,"com.diz.time.booking":)" + std::to_string(timeLevel) +
                             "}}";
    putState(kRoom, s("m.room.power_levels"), QString(), text.c_str(), kAdmin);
  }
  // The parameters are taken by value because the coroutine suspends before it uses them;
  // references to the caller's temporaries could be gone by the time it resumes.
  QCoro::Task<void> write(QString roomId, QString type, QString key, Json content) {
    // The short wait makes the write truly suspend. A service that carried on without awaiting it
    // would leave the cache unchanged at the moment a test looks.
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    // Noted before the cache is changed, as type, key and content separated by spaces. An empty
    // list is how the tests show that something was refused before writing.
    writes.append(type + s(" ") + key + s(" ") + toQString(content.dump()));
    putState(roomId, type, key, content.dump().c_str(), own);
  }
  // A missing event gives a default Json instead of a failure, so a comparison of the dumped text
  // simply does not match.
  Json stateOf(const QString& type, const QString& key) {
    return graph->roomStateAccess().readState(kRoom, type, key).value_or(Json());
  }
  // The two durations are pasted in as text and must be valid JSON numbers, in minutes: "300"
  // stands for five hours. The id doubles as the title, which lets a later check see that the
  // title was left alone.
  void item(const char* id, const char* estimate, const char* remaining) {
    const std::string text = std::string(R"({"title":")") + id + R"(","planning_id":"p","estimated_minutes":)" +
                             estimate + R"(,"remaining_minutes":)" + remaining + "}";
    putState(kRoom, kItemType, s(id), text.c_str(), kAdmin);
  }
  // Goes through the sprint service rather than the raw event, so it gives hours as the program
  // reads them. For an unknown id the failure is recorded, and −2 equals none of the expected
  // values.
  double remainingOf(const char* id) {
    for (const SprintItem& found : sprints->loadItems(kRoom, s("p"))) {
      if (found.id == s(id)) return found.remainingHours;
    }
    ADD_FAILURE() << id;
    return -2;
  }

  // Clearing this plays the part of no account: the services then receive an empty string, not an
  // empty optional.
  QString own = kOwn;
  std::unique_ptr<SprintService> sprints;
  std::unique_ptr<SprintTimeService> times;
  QStringList writes;
};

// Planning q starts in the older spelling with 2 hours. Saving p rewrites the whole event, so q
// comes out as 120 minutes though nobody edited it, and it has to survive both saves.
TEST_F(SprintTimeServiceTest, SavingAnEmptyAvailabilityRemovesOnlyThatPlanning) {
  putState(kRoom, kAvailabilityType, kOwn,
           R"({"plannings":{"p":{"weekly_minutes":[480,0,0,0,0,0,0],"exceptions":[]},"q":{"weekly":[2]}}})", kOwn);
  PlanningAvailability edited;
  // Five values on purpose: the saved entry must hold seven, with the weekend filled in as 0.
  edited.weeklyHours = {4.5, 4.5, 4.5, 4.5, 4.5};
  edited.exceptions.append(AvailabilityException{day(2026, 3, 2), day(2026, 3, 3), 0.0, s("Umzug")});
  runTask(times->saveOwnAvailability(kRoom, s("p"), edited));
  EXPECT_EQ(
      stateOf(kAvailabilityType, kOwn).dump(),
      R"({"plannings":{"p":{"weekly_minutes":[270,270,270,270,270,0,0],"exceptions":[{"from":"2026-03-02",)"
      R"("to":"2026-03-03","minutes":0,"note":"Umzug"}]},"q":{"weekly_minutes":[120,0,0,0,0,0,0],"exceptions":[]}}})");
  EXPECT_EQ(times->loadOwnAvailability(kRoom).plannings.value(s("p")),
            (PlanningAvailability{{4.5, 4.5, 4.5, 4.5, 4.5, 0, 0}, edited.exceptions}));
  // An empty availability takes the key p out altogether instead of storing a week of zeros.
  runTask(times->saveOwnAvailability(kRoom, s("p"), PlanningAvailability{}));
  EXPECT_EQ(stateOf(kAvailabilityType, kOwn).dump(),
            R"({"plannings":{"q":{"weekly_minutes":[120,0,0,0,0,0,0],"exceptions":[]}}})");
}

// A record counts when its state key equals its sender. @bea's own entry is read, but what she put
// under @carl:x and under "x@example" reads as empty, and the own user, who has no booking event,
// gets an empty record too.
TEST_F(SprintTimeServiceTest, OnlyRecordsFromTheUserOfTheirKeyCount) {
  putState(kRoom, kAvailabilityType, s("@bea:x"), R"({"plannings":{"p":{"weekly":[8]}}})", s("@bea:x"));
  putState(kRoom, kAvailabilityType, s("@carl:x"), R"({"plannings":{"p":{"weekly":[24]}}})", s("@bea:x"));
  putState(kRoom, kBookingType, s("x@example"), R"({"plannings":{"p":[{"id":"tb","minutes":60}]}})", s("@bea:x"));
  EXPECT_EQ(times->loadAvailability(kRoom, s("@bea:x")).plannings.value(s("p")).weeklyHours.first(), 8.0);
  EXPECT_TRUE(times->loadAvailability(kRoom, s("@carl:x")).plannings.isEmpty());
  EXPECT_TRUE(times->loadBookings(kRoom, s("x@example")).plannings.isEmpty());
  EXPECT_TRUE(times->loadOwnBookings(kRoom).plannings.isEmpty());
}

TEST_F(SprintTimeServiceTest, AMalformedRecordIsLoggedOnce) {
  putState(kRoom, kBookingType, kOwn, R"({"plannings":{"p":[{"id":"tb_1","minutes":"zwei"}]}})", kOwn);
  // Set up before the first load, since that is the read expected to log.
  backend::testing::DevLogCapture log;
  EXPECT_EQ(times->loadOwnBookings(kRoom).bookingsOf(s("p")).first().hours, 0.0);
  // The same content is read a second time; the line must still appear once, or each refresh of a
  // view would repeat it.
  times->loadOwnBookings(kRoom);
  EXPECT_EQ(log.lines().filter(s("mit Vorgabewerten gelesen")).size(), 1) << log.lines().join(u'\n').toStdString();
}

TEST_F(SprintTimeServiceTest, BookingsMoveTheItemsRemaining) {
  struct Case {
    const char* item;
    const char* estimate;
    const char* remaining;
    double hours;
    double afterBooking;
    double afterDelete;
  };
  // In the first row a stored −60 counts as not set, so the booking starts from the estimate: 5 −
  // 2 = 3, and deleting gives 3 + 2 = 5. In the second, 3 − 6 stops at 0, and deleting adds the
  // full 6 back: the result is 6, neither the earlier 3 nor capped at the estimate of 5.
  const QList<Case> cases{{"unset", "300", "-60", 2.0, 3.0, 5.0}, {"three", "300", "180", 6.0, 0.0, 6.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    item(c.item, c.estimate, c.remaining);
    const HourBooking booking =
        runTask(times->createBooking(kRoom, s("p"), day(2026, 3, 4), c.hours, s("s1"), s(c.item), s("Satz")));
    EXPECT_TRUE(booking.id.startsWith(s("tb_")));
    EXPECT_DOUBLE_EQ(remainingOf(c.item), c.afterBooking);
    // Exactly one booking also shows that the previous row's booking was really deleted, as all
    // rows share the same planning.
    ASSERT_EQ(times->loadOwnBookings(kRoom).bookingsOf(s("p")).size(), 1);
    runTask(times->deleteBooking(kRoom, s("p"), booking));
    EXPECT_DOUBLE_EQ(remainingOf(c.item), c.afterDelete);
    EXPECT_TRUE(times->loadOwnBookings(kRoom).bookingsOf(s("p")).isEmpty());
    // Only the remaining changed on the item.
    const Json written = stateOf(kItemType, s(c.item));
    EXPECT_EQ(written.at("title"), c.item);
    EXPECT_EQ(written.at("estimated_minutes"), std::stoi(c.estimate));
  }
}

TEST_F(SprintTimeServiceTest, ABookingOnAMissingItemIsStoredAndWithoutAnAccountNothingHappens) {
  // The item does not exist, yet the booking has to be kept. The single write counted below is the
  // booking event, so no item event was created along the way.
  const HourBooking booking =
      runTask(times->createBooking(kRoom, s("p"), day(2026, 3, 4), 1.0, s("s1"), s("item_gone"), QString()));
  const Json written = stateOf(kBookingType, kOwn);
  // The id is generated on booking, so the expected text is built around the returned one.
  EXPECT_EQ(written.dump(),
            (R"({"plannings":{"p":[{"id":")" + booking.id.toStdString() +
             R"(","date":"2026-03-04","minutes":60,"sprint_id":"s1","item_id":"item_gone","comment":""}]}})"));
  EXPECT_EQ(writes.size(), 1);
  // From here on there is no account. Saving, booking and deleting must return quietly without
  // throwing, and the count of writes stays at 1.
  own.clear();
  runTask(times->saveOwnAvailability(kRoom, s("p"), PlanningAvailability{{8}, {}}));
  runTask(times->createBooking(kRoom, s("p"), day(2026, 3, 4), 1.0, {}, {}, {}));
  runTask(times->deleteBooking(kRoom, s("p"), booking));
  EXPECT_EQ(writes.size(), 1);
  EXPECT_TRUE(times->loadOwnAvailability(kRoom).plannings.isEmpty());
}

// The room asks for 50 and the own user has 0. Both calls must throw from the awaited task, and
// the empty list shows that the check comes before the write.
TEST_F(SprintTimeServiceTest, AWriteWithoutTheRoomsLevelIsRefusedBeforeWriting) {
  levels(50);
  EXPECT_THROW(runTask(times->saveOwnAvailability(kRoom, s("p"), PlanningAvailability{{8}, {}})), SprintRightsError);
  EXPECT_THROW(runTask(times->createBooking(kRoom, s("p"), day(2026, 3, 4), 1.0, {}, {}, {})), SprintRightsError);
  EXPECT_TRUE(writes.isEmpty());
}

// A member's bookings of every planning lie in one event: a booking that would make it larger than
// the server takes (inside its vault envelope) is refused before anything is written, with the way
// out; deleting a booking of the record still works.
TEST_F(SprintTimeServiceTest, ABookingRecordBeyondOneEventIsRefusedBeforeWriting) {
  Json list = Json::array();
  int n = 0;
  // Takes the list by reference, so each call wraps the bookings collected so far.
  const auto record = [&list] { return Json{{"plannings", {{"alt", list}}}}; };
  // Measures the content as it would be sent plus the event's frame, and stops once fewer than 200
  // bytes or so remain. The booking tried below has a comment of 200 characters besides its other
  // fields, so it is bound to go over the limit.
  while (sentContentBytes(record(), kRoom, kBookingType, kOwn) + kStateEventFrameBytes < kMaxStateEventBytes - 200) {
    HourBooking old;
    old.id = QStringLiteral("tb_%1").arg(++n);
    old.date = day(2025, 1, 6);
    old.hours = 1.5;
    old.sprintId = s("s_old");
    old.comment = s("Abstimmung mit dem Team");
    list.push_back(old.toJson());
  }
  // Plain, the content is smaller than its envelope.
  EXPECT_LT(static_cast<qsizetype>(record().dump().size()), sentContentBytes(record(), kRoom, kBookingType, kOwn));
  // Put straight into the cache, past the service, so the list of writes is still empty when the
  // refused booking is checked.
  putState(kRoom, kBookingType, kOwn, record().dump().c_str(), kOwn);
  const std::string before = stateOf(kBookingType, kOwn).dump();
  HourBooking failed;
  try {
    // Caught by hand instead of with EXPECT_THROW because the text shown to the user is compared
    // as well; the failure after the call covers the case that nothing is thrown.
    runTask(
        times->createBooking(kRoom, s("p"), day(2026, 3, 4), 2.0, s("s1"), QString(), QString(200, QLatin1Char('x'))));
    ADD_FAILURE() << "the booking was written";
  } catch (const backend::UserMessageError& error) {
    EXPECT_EQ(error.message(), kBookingsTooLargeText);
  }
  EXPECT_TRUE(writes.isEmpty());
  EXPECT_EQ(stateOf(kBookingType, kOwn).dump(), before);
  // The way out: an old booking deleted.
  runTask(times->deleteBooking(kRoom, s("alt"), HourBooking::fromJson(list.at(0))));
  EXPECT_EQ(writes.size(), 1);
  EXPECT_EQ(times->loadOwnBookings(kRoom).bookingsOf(s("alt")).size(), n - 1);
}

// --- the tabs and dialogs ----------------------------------------------------------------------

TEST(SprintTimeTabs, TheExceptionCardsAndTheDialogsDays) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  registerTimeTexts();
  // Typed text goes the whole way: "4,5" is parsed to 4.5 hours and stored as 270 minutes. The
  // title spans both dates, and an exception with 0 hours is shown as an absence instead of "0h".
  const AvailabilityException typed{day(2026, 3, 2), day(2026, 3, 3), parseHoursText(s("4,5")), {}};
  EXPECT_EQ(typed.toJson().dump(), R"({"from":"2026-03-02","to":"2026-03-03","minutes":270,"note":""})");
  EXPECT_EQ(AvailabilityTabController::exceptionTitle(typed), s("02.03.2026 – 03.03.2026"));
  EXPECT_EQ(AvailabilityTabController::exceptionSubtitle(typed), s("4,5h/Tag"));
  EXPECT_EQ(AvailabilityTabController::exceptionSubtitle({day(2026, 3, 2), day(2026, 3, 2), 0.0, s("Arzt")}),
            s("Abwesend · Arzt"));
  ui::setCurrentLanguage(ui::AppLanguage::english);
  // Only the words change with the language; the decimal comma stays in English too.
  EXPECT_EQ(AvailabilityTabController::exceptionSubtitle(typed), s("4,5h/day"));
  EXPECT_EQ(AvailabilityScreenController::emptyText(),
            s("No sprint plannings yet.\nAvailability and bookings always belong to a planning of the sprint module."));
  ui::setCurrentLanguage(ui::AppLanguage::german);

  ExceptionDialogState days;
  // The limits follow the clock, so they are worked out from today: 1 January of last year up to 1
  // January two years ahead, for instance 2025-01-01 and 2028-01-01 during 2026.
  const QDate today = QDate::currentDate();
  EXPECT_FALSE(days.canAdd());
  EXPECT_EQ(days.initialDay(true), today.toString(Qt::ISODate));
  EXPECT_EQ(days.firstDay(), QDate(today.year() - 1, 1, 1).toString(Qt::ISODate));
  EXPECT_EQ(days.lastDay(), QDate(today.year() + 2, 1, 1).toString(Qt::ISODate));
  days.setDate(true, 2026, 3, 2);
  EXPECT_EQ(days.toText(), s("02.03.2026"));
  EXPECT_TRUE(days.canAdd());
  // An end one day before the start blocks adding but is not corrected, and reopening the picker
  // starts from that chosen day.
  days.setDate(false, 2026, 3, 1);
  EXPECT_FALSE(days.canAdd());
  EXPECT_EQ(days.initialDay(false), s("2026-03-01"));
  days.setDate(false, 2026, 3, 3);
  // The end is already set here, so choosing the start again must leave it at 3 March.
  days.setDate(true, 2026, 3, 1);
  EXPECT_EQ(days.to(), s("2026-03-03"));
  days.clear();
  EXPECT_EQ(days.fromText(), QString());
}

TEST(SprintTimeTabs, TheBookingDialog) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  registerTimeTexts();
  Sprint open;
  open.id = s("s1");
  open.name = s("Sprint 1");
  // Copied after the id and name are set, so the done sprint differs from the open one only in id
  // and status; being left out can then be put down to the status.
  Sprint done = open;
  done.id = s("s0");
  done.status = SprintStatus::done;
  Sprint other = open;
  other.id = s("s2");
  other.name = s("Sprint 2");
  SprintItem flyer = assigned("i1", "", "s1", 3);
  flyer.title = s("Flyer");
  SprintItem finished = assigned("i2", "", "s1", 1);
  finished.status = SprintItemStatus::done;
  BookingDialogState dialog;
  const QDate today(2026, 3, 10);
  dialog.openWith({done, open, other}, {flyer, finished, assigned("i3", "", "s2", 1)}, today);
  EXPECT_EQ(dialog.date(), s("2026-03-10"));
  EXPECT_EQ(dialog.lastDay(), s("2026-03-10"));
  EXPECT_EQ(dialog.firstDay(), s("2025-01-01"));
  // The day after the given today is ignored and the date stays put; the day before is accepted.
  // Passing today in keeps this independent of the clock.
  dialog.setDate(2026, 3, 11);
  EXPECT_EQ(dialog.date(), s("2026-03-10"));
  dialog.setDate(2026, 3, 9);
  EXPECT_EQ(dialog.dateText(), s("09.03.2026"));
  const QVariantList sprintChoices = dialog.sprintChoices();
  // Three choices from three sprints: the done one is missing and an entry for no sprint stands
  // first. Until a sprint is chosen there are no items to offer.
  ASSERT_EQ(sprintChoices.size(), 3);
  EXPECT_EQ(sprintChoices.first().toMap().value(s("name")).toString(), s("Kein Sprint (allgemein)"));
  EXPECT_EQ(sprintChoices.at(1).toMap().value(s("id")).toString(), s("s1"));
  EXPECT_TRUE(dialog.itemChoices().isEmpty());
  dialog.chooseSprint(s("s1"));
  const QVariantList items = dialog.itemChoices();
  // "Kein Item" and the flyer remain: the finished item is left out for its status, i3 because it
  // belongs to s2.
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items.first().toMap().value(s("name")).toString(), s("Kein Item"));
  EXPECT_EQ(items.at(1).toMap().value(s("name")).toString(), s("Flyer"));
  dialog.chooseItem(s("i1"));
  dialog.chooseSprint(s("s2"));
  EXPECT_EQ(dialog.itemId(), QString());
  // Booking needs a number above 0. Empty text, words, zero and negative values are refused, and a
  // comma works as the decimal sign.
  for (const auto& [typed, allowed] : QList<std::pair<const char*, bool>>{{"", false},
                                                                          {"0", false},
                                                                          {"abc", false},
                                                                          {"-1", false},
                                                                          {"0,25", true},
                                                                          {"2", true}}) {
    dialog.setHours(s(typed));
    EXPECT_EQ(dialog.canBook(), allowed) << typed;
  }
  // With nothing but a done sprint the list is completely empty, without even the general entry.
  // Opening again also clears the "2" left over from the loop above.
  dialog.openWith({done}, {}, today);
  EXPECT_TRUE(dialog.sprintChoices().isEmpty());
  EXPECT_EQ(dialog.hours(), QString());

  HourBooking booking;
  booking.itemId = s("i1");
  booking.sprintId = s("s2");
  // The label falls back in steps: the item's title if the item is found, else the sprint's name,
  // else the general text. Ids that no longer lead anywhere are passed over, so a booking outlives
  // its item and sprint.
  EXPECT_EQ(BookingsTabController::bookingLabel(booking, {flyer}, {other}), s("Flyer"));
  booking.itemId = s("gone");
  EXPECT_EQ(BookingsTabController::bookingLabel(booking, {flyer}, {other}), s("Sprint 2"));
  booking.sprintId = s("gone");
  EXPECT_EQ(BookingsTabController::bookingLabel(booking, {flyer}, {other}), s("Allgemein"));
}

// The exception dialog's two pickers: the chosen "Von" becomes "Bis" too while "Bis" is unset; a
// "Bis" before "Von" is kept as chosen (adding it stays off).
TEST(SprintTimeTabs, TheExceptionDialogsPickers) {
  struct Pick {
    // True sets "Von", false sets "Bis".
    bool from;
    QDate chosen;
  };
  struct Case {
    const char* name;
    // Applied in order, which matters: "Bis" follows "Von" only if it has not been set yet.
    QList<Pick> picks;
    QString from;
    QString to;
    bool canAdd;
  };
  // In the row "Von again keeps Bis", the first pick sets both to 2 March and the second moves
  // only "Von" to the 4th. "Bis" counts as set from the first pick on, so the span is now reversed
  // and cannot be added.
  const QList<Case> cases{
      {"Von alone", {{true, day(2026, 3, 2)}}, s("2026-03-02"), s("2026-03-02"), true},
      {"Von after Bis", {{false, day(2026, 3, 6)}, {true, day(2026, 3, 2)}}, s("2026-03-02"), s("2026-03-06"), true},
      {"Von again keeps Bis",
       {{true, day(2026, 3, 2)}, {true, day(2026, 3, 4)}},
       s("2026-03-04"),
       s("2026-03-02"),
       false},
      {"Bis alone", {{false, day(2026, 3, 6)}}, QString(), s("2026-03-06"), false},
      {"Bis before Von", {{true, day(2026, 3, 6)}, {false, day(2026, 3, 2)}}, s("2026-03-06"), s("2026-03-02"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExceptionDialogState dialog;
    for (const Pick& pick : c.picks)
      dialog.setDate(pick.from, pick.chosen.year(), pick.chosen.month(), pick.chosen.day());
    EXPECT_EQ(dialog.from(), c.from);
    EXPECT_EQ(dialog.to(), c.to);
    EXPECT_EQ(dialog.canAdd(), c.canAdd);
  }
}

// The booking dialog offers the sprints not done, then the chosen sprint's items not done; another
// sprint clears the item.
TEST(SprintTimeTabs, TheBookingDialogsChoices) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  registerTimeTexts();
  const auto sprintOf = [](const char* id, SprintStatus status) {
    Sprint sprint;
    sprint.id = s(id);
    sprint.name = s(id);
    sprint.status = status;
    return sprint;
  };
  const auto itemOf = [](const char* id, QStringList sprints, SprintItemStatus status) {
    SprintItem item;
    item.id = s(id);
    item.title = s(id);
    item.status = status;
    for (const QString& sprintId : sprints) item.allocations.append(SprintAllocation{sprintId, 0.0});
    return item;
  };
  const QList<Sprint> sprints{sprintOf("geplant", SprintStatus::planning), sprintOf("aktiv", SprintStatus::active),
                              sprintOf("fertig", SprintStatus::done)};
  // "beide" lies in two sprints and must show up under each; "erledigt" shares a sprint with
  // "offen" but is done; "backlog" has no sprint and "alt" only a done one, so neither is ever
  // offered.
  const QList<SprintItem> items{
      itemOf("beide", {s("geplant"), s("aktiv")}, SprintItemStatus::doing),
      itemOf("offen", {s("aktiv")}, SprintItemStatus::todo), itemOf("erledigt", {s("aktiv")}, SprintItemStatus::done),
      itemOf("backlog", {}, SprintItemStatus::todo), itemOf("alt", {s("fertig")}, SprintItemStatus::todo)};
  // Reduces the choices to their ids. The leading entry for no sprint or no item has an empty id,
  // which is why the expected lists begin with an empty string.
  const auto ids = [](const QVariantList& choices) {
    QStringList found;
    for (const QVariant& choice : choices) found << choice.toMap().value(s("id")).toString();
    return found;
  };
  BookingDialogState dialog;
  dialog.openWith(sprints, items, day(2026, 3, 10));
  EXPECT_EQ(ids(dialog.sprintChoices()), (QStringList{QString(), s("geplant"), s("aktiv")}));
  struct Case {
    const char* sprint;
    QStringList items;
  };
  // The same dialog goes through all three, so each list must be worked out afresh from the sprint
  // now chosen. Without a sprint the list is empty and lacks the entry for no item.
  for (const Case& c :
       QList<Case>{{"", {}}, {"geplant", {QString(), s("beide")}}, {"aktiv", {QString(), s("beide"), s("offen")}}}) {
    dialog.chooseSprint(s(c.sprint));
    EXPECT_EQ(ids(dialog.itemChoices()), c.items) << c.sprint;
  }
  dialog.chooseSprint(s("aktiv"));
  dialog.chooseItem(s("offen"));
  EXPECT_EQ(dialog.itemId(), s("offen"));
  dialog.chooseSprint(s("geplant"));
  EXPECT_EQ(dialog.itemId(), QString()) << "another sprint clears the item";
  // Leaves a sprint and an item chosen, so that the reopening on the next line has something to
  // clear.
  dialog.chooseItem(s("beide"));
  dialog.openWith(sprints, items, day(2026, 3, 10));
  EXPECT_EQ(dialog.sprintId(), QString()) << "opened anew: general";
  EXPECT_EQ(dialog.itemId(), QString());
}

TEST_F(SprintTimeServiceTest, AFailedSaveKeepsTheTabsState) {
  // Level 50 against the own 0 makes the save further down fail, while loading and editing still
  // work.
  levels(50);
  AvailabilityTabController tab;
  tab.setSpaceId(kRoom);
  tab.setPlanningId(s("p"));
  EXPECT_EQ(tab.fields(), QStringList(7));
  EXPECT_FALSE(tab.dirty());
  tab.setField(0, s("4,5"));
  tab.setField(1, s("4,5"));
  EXPECT_EQ(tab.weekTotal(), s("9h pro Woche"));
  // No hours typed means an absence, and the spaces around the note are trimmed. The next call has
  // no start date and is ignored, which keeps the list at one entry.
  tab.addException(s("2026-03-02"), s("2026-03-03"), QString(), s(" Umzug "));
  tab.addException(s(""), s("2026-03-03"), QString(), QString());
  ASSERT_EQ(tab.exceptionList().size(), 1);
  EXPECT_EQ(tab.exceptions()->rows().first().value(s("subtitle")).toString(), s("Abwesend · Umzug"));
  EXPECT_TRUE(tab.dirty());
  // The refusal comes back as false instead of an exception. What was typed stays, and the tab
  // stays dirty, so the user can try again without entering it anew.
  EXPECT_FALSE(runTask(tab.runSave()));
  EXPECT_TRUE(tab.dirty());
  EXPECT_EQ(tab.fields().first(), s("4,5"));
  EXPECT_EQ(tab.exceptionList().size(), 1);
  EXPECT_EQ(tab.edited().weeklyHours, (QList<double>{4.5, 4.5, 0, 0, 0, 0, 0}));
  // Editing goes on after the failed save, here by the entry's position in the list.
  tab.removeException(0);
  EXPECT_TRUE(tab.exceptionList().isEmpty());
  EXPECT_TRUE(writes.isEmpty());
}

TEST_F(SprintTimeServiceTest, TheTabOpensWithTheOwnEntryAndTheBookingsNewestFirst) {
  putState(
      kRoom, kAvailabilityType, kOwn,
      R"({"plannings":{"p":{"weekly_minutes":[270,480,0,0,0,0,30],"exceptions":[{"from":"2026-03-02","to":"2026-03-03","minutes":0,"note":""}]}}})",
      kOwn);
  putState(kRoom, kBookingType, kOwn,
           R"({"plannings":{"p":[{"id":"tb_old","date":"2026-03-02","minutes":60,"comment":"alt"},
               {"id":"tb_new","date":"2026-03-05","minutes":90,"sprint_id":"s1"}]}})",
           kOwn);
  AvailabilityTabController tab;
  tab.setSpaceId(kRoom);
  tab.setPlanningId(s("p"));
  // Minutes become the text of the fields: 270 gives "4,5" and 30 gives "0,5", while days with 0
  // stay blank instead of showing "0". The total is 270 + 480 + 30 = 780 minutes, 13 hours, and
  // freshly loaded values do not make the tab dirty.
  EXPECT_EQ(tab.initialFields(), (QStringList{s("4,5"), s("8"), {}, {}, {}, {}, s("0,5")}));
  EXPECT_EQ(tab.weekTotal(), s("13h pro Woche"));
  EXPECT_EQ(tab.exceptions()->rows().first().value(s("title")).toString(), s("02.03.2026 – 03.03.2026"));
  EXPECT_FALSE(tab.dirty());

  BookingsTabController bookings;
  bookings.setSpaceId(kRoom);
  bookings.setPlanningId(s("p"));
  ASSERT_EQ(bookings.bookings()->rowCountValue(), 2);
  // Stored second but dated later, so it comes first.
  EXPECT_EQ(bookings.bookings()->rows().first().value(s("key")).toString(), s("tb_new"));
  EXPECT_EQ(bookings.bookings()->rows().first().value(s("hours")).toString(), s("1,5h"));
  // The booking names s1, but the test puts no such sprint into the room, so the label falls back
  // to the general text.
  EXPECT_EQ(bookings.bookings()->rows().first().value(s("label")).toString(), s("Allgemein"));
  EXPECT_EQ(bookings.bookings()->rows().last().value(s("subtitle")).toString(), s("02.03.2026 · alt"));
  // Sums both bookings, 60 + 90 minutes.
  EXPECT_EQ(bookings.total(), s("Gesamt: 2,5h"));
}

}  // namespace
}  // namespace diz::sprint::time_test
