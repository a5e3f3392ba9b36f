// What screens decide at their start and on a new configuration: scroll positions, the stored
// sort of a member list, the calculator history's elements, the encrypted preview's requests.

#include "app/shell/screen_hooks.h"
#include "backend/base/json.h"
#include "base/diz_error.h"

#include <gtest/gtest.h>
#include "test_text.h"

using namespace diz::app;

namespace {

// An expected std::nullopt means that the element is dropped from the history.
struct HistoryCase {
  const char* json;
  std::optional<CalculatorHistoryEntry> expected;
};

class CalculatorHistory : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(CalculatorHistory, KeepsElementsWithTextsAndTheirTime) {
  EXPECT_EQ(calculatorHistoryEntryFromJson(diz::Json::parse(GetParam().json)), GetParam().expected) << GetParam().json;
}

// Stands for the time of an entry whose "t" is missing or is not a whole number.
const QDateTime kEpoch = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);

// The two texts decide whether there is an entry at all: a numeric "r", a missing "e" or an array
// instead of an object gives none. A bad time is milder: "gestern" and 1.5 keep the entry and fall
// back to the epoch.
INSTANTIATE_TEST_SUITE_P(
    ScreenHooks, CalculatorHistory,
    ::testing::Values(
        HistoryCase{R"({"e": "2+2", "r": "4", "t": 1700000000000})",
                    CalculatorHistoryEntry{s("2+2"), s("4"), QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC)}},
        HistoryCase{R"({"e": "2+2", "r": "4"})", CalculatorHistoryEntry{s("2+2"), s("4"), kEpoch}},
        HistoryCase{R"({"e": "2+2", "r": "4", "t": "gestern"})", CalculatorHistoryEntry{s("2+2"), s("4"), kEpoch}},
        HistoryCase{R"({"e": "2+2", "r": "4", "t": 1.5})", CalculatorHistoryEntry{s("2+2"), s("4"), kEpoch}},
        HistoryCase{R"({"e": "2+2", "r": 4, "t": 1})", std::nullopt}, HistoryCase{R"({"r": "4"})", std::nullopt},
        HistoryCase{R"(["2+2", "4"])", std::nullopt}));

// A whole number too large for a date is an error, unlike an unreadable time, which falls back to
// the epoch. The first value still fits a signed 64-bit integer, the second only an unsigned one,
// so both number ranges are covered.
TEST(ScreenHooks, ACalculatorTimeOutsideTheDateRangeFails) {
  EXPECT_THROW(calculatorHistoryEntryFromJson(diz::Json::parse(R"({"e": "1", "r": "1", "t": 9000000000000000000})")),
               diz::ArgumentError);
  EXPECT_THROW(calculatorHistoryEntryFromJson(diz::Json::parse(R"({"e": "1", "r": "1", "t": 18000000000000000000})")),
               diz::ArgumentError);
}

TEST(ScreenHooks, TheWeekGridCentresTodayOrStartsAtTheBeginning) {
  const QDate monday(2026, 12, 14);
  // Seven columns of 200 in a view 500 wide: the largest offset is 900.
  EXPECT_DOUBLE_EQ(shiftWeekScrollOffset(monday, QDate(2026, 12, 17), 900, 500), 3 * 200 - (500 - 200) / 2.0);
  // Monday is column 0, and centring it would give 0 - 150 = -150, which is raised to 0.
  EXPECT_DOUBLE_EQ(shiftWeekScrollOffset(monday, QDate(2026, 12, 14), 900, 500), 0);
  // Sunday is column 6: 6 * 200 - 150 = 1050, which is cut to the largest offset of 900.
  EXPECT_DOUBLE_EQ(shiftWeekScrollOffset(monday, QDate(2026, 12, 20), 900, 500), 900);
  // One day past the week. Clamping alone would give 900 here, so the 0 shows that a day outside
  // the week is recognised as such.
  EXPECT_DOUBLE_EQ(shiftWeekScrollOffset(monday, QDate(2026, 12, 21), 900, 500), 0);
  EXPECT_DOUBLE_EQ(shiftWeekScrollOffset(monday, QDate(2026, 12, 13), 900, 500), 0);
}

TEST(ScreenHooks, TheDayListScrollsToTheCurrentHourOfToday) {
  const QDate today(2026, 12, 16);
  EXPECT_DOUBLE_EQ(bookingDayScrollOffset(today, QDateTime(today, QTime(6, 30)), 2000), 0);
  EXPECT_DOUBLE_EQ(bookingDayScrollOffset(today, QDateTime(today, QTime(13, 10)), 2000), 372);
  // The last argument is the largest offset: late in the day the position would lie beyond 500 and
  // is cut to it.
  EXPECT_DOUBLE_EQ(bookingDayScrollOffset(today, QDateTime(today, QTime(23, 0)), 500), 500);
  // Same time as the case that gives 372, but the list shows tomorrow, so it stays at the top.
  EXPECT_DOUBLE_EQ(bookingDayScrollOffset(today.addDays(1), QDateTime(today, QTime(13, 10)), 2000), 0);
}

struct SortCase {
  const char* stored;
  MemberListSort expected;
};

class MemberListSorts : public ::testing::TestWithParam<SortCase> {};

TEST_P(MemberListSorts, AreReadFromTheStoredText) {
  EXPECT_EQ(memberListSortFrom(s(GetParam().stored)), GetParam().expected) << GetParam().stored;
}

// The text before the bar is the sort key, and an empty one becomes std::nullopt. The flag is true
// only for "ab" after the bar; "auf" or no bar at all gives false.
INSTANTIATE_TEST_SUITE_P(ScreenHooks, MemberListSorts,
                         ::testing::Values(SortCase{"name|ab", {s("name"), true}},
                                           SortCase{"|ab", {std::nullopt, true}}, SortCase{"name", {s("name"), false}},
                                           SortCase{"name|auf", {s("name"), false}},
                                           SortCase{"", {std::nullopt, false}}));

// shouldAsk only answers; the caller reports the start of a request with asked() and its end with
// answered(). The steps build on each other, so their order matters.
TEST(ScreenHooks, TheEncryptedPreviewIsAskedForOncePerMessage) {
  DecryptedPreviewGate gate;
  const QString encrypted = s("m.room.encrypted");
  EXPECT_FALSE(gate.shouldAsk(s("m.room.message"), s("$1")));
  ASSERT_TRUE(gate.shouldAsk(encrypted, s("$1")));
  gate.asked();
  EXPECT_FALSE(gate.shouldAsk(encrypted, s("$1"))) << "a request runs";
  gate.answered(s("$1"));
  EXPECT_FALSE(gate.shouldAsk(encrypted, s("$1"))) << "held for this message";
  EXPECT_TRUE(gate.shouldAsk(encrypted, s("$2")));
  // The gate still holds the answer for "$1" while this request for "$2" runs. An empty answer
  // ends the request without marking "$2" as done.
  gate.asked();
  gate.answered(std::nullopt);
  EXPECT_TRUE(gate.shouldAsk(encrypted, s("$2"))) << "no message answered: asked again";
}

}  // namespace
