// The in-memory debug protocol: its cap, its counters and its line format.

#include "log/debug_log.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>

using namespace diz::log;
using namespace std::chrono_literals;

namespace {

// Hour, minute and second are all single digits, so the format tests also show the zero padding:
// 9, 5 and 7 must print as 09:05:07.
const QDateTime kMorning(QDate(2024, 3, 3), QTime(9, 5, 7));

class DebugLogTest : public ::testing::Test {
 protected:
  // Declared first: the log reads the clock while it is made.
  QDateTime m_now = kMorning;
  // The log gets a callback, not a fixed time, and the callback reads m_now whenever it is called.
  // A test therefore moves time by assigning m_now, without waiting.
  DebugLog log{[this] { return m_now; }};
};

TEST_F(DebugLogTest, KeepsTheNewest1500EntriesAndCountsEveryLine) {
  // One note more than the cap: n0 drops out at the front, so the list runs from n1 to n1500,
  // while linesWritten still counts the dropped line and reaches 1501.
  for (int i = 0; i < 1501; ++i) log.note(QStringLiteral("n%1").arg(i));
  const QList<DebugLogEntry> entries = log.entriesSnapshot();
  ASSERT_EQ(entries.size(), 1500);
  EXPECT_EQ(entries.first().text, QStringLiteral("n1"));
  EXPECT_EQ(entries.last().text, QStringLiteral("n1500"));
  EXPECT_EQ(log.linesWritten(), 1501);
}

TEST_F(DebugLogTest, ANativeKeyIsListedOnItsFirstCallOnly) {
  QSignalSpy changed(&log, &DebugLog::changed);
  // Ten calls with one key raise its counter to 10 but write a single line, so linesWritten
  // follows the listed lines and not the calls.
  for (int i = 0; i < 10; ++i) log.recordNative(QStringLiteral("zustand:read"));
  ASSERT_EQ(log.entriesSnapshot().size(), 1);
  EXPECT_TRUE(log.entriesSnapshot().first().native);
  EXPECT_EQ(log.entriesSnapshot().first().text, QStringLiteral("zustand:read"));
  EXPECT_EQ(log.counters().value(QStringLiteral("zustand:read")).nativeCalls, 10);
  EXPECT_EQ(log.linesWritten(), 1);
  // Every call tells the screen, listed or not.
  EXPECT_EQ(changed.count(), 10);
}

TEST_F(DebugLogTest, FallbacksAreListedFirstTimeAndWheneverTheyBringADetail) {
  for (int i = 0; i < 10; ++i) log.recordFallback(QStringLiteral("konto:readSicher"));
  // Each of these calls carries a detail, so the repeated key is listed every time: 1 entry from
  // the first loop plus 10 from this one make the 11 below, in the order of the calls.
  for (int i = 0; i < 10; ++i) log.recordFallback(QStringLiteral("lesemarke"), QStringLiteral("Fehler %1").arg(i));
  const QList<DebugLogEntry> entries = log.entriesSnapshot();
  ASSERT_EQ(entries.size(), 11);
  EXPECT_EQ(entries[0].text, QStringLiteral("konto:readSicher"));
  EXPECT_FALSE(entries[0].native);
  EXPECT_FALSE(entries[0].detail.has_value());
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(entries[1 + i].text, QStringLiteral("lesemarke"));
    EXPECT_EQ(entries[1 + i].detail, QStringLiteral("Fehler %1").arg(i));
  }
  EXPECT_EQ(log.counters().value(QStringLiteral("konto:readSicher")).fallbackCalls, 10);
  EXPECT_EQ(log.counters().value(QStringLiteral("lesemarke")).fallbackCalls, 10);
}

TEST_F(DebugLogTest, AFallbackWithoutDetailAfterOneWithDetailIsNotListed) {
  // This call already uses up the key's first listing, so the next one, neither new nor with a
  // detail, only counts.
  log.recordFallback(QStringLiteral("anwesenheit"), QStringLiteral("Zeitüberschreitung"));
  log.recordFallback(QStringLiteral("anwesenheit"));
  EXPECT_EQ(log.entriesSnapshot().size(), 1);
}

TEST_F(DebugLogTest, DurationsCountInWholeMillisecondsRoundedDown) {
  const QString key = QStringLiteral("abgleich:anwenden");
  // Each duration is cut to whole milliseconds before it is added: 1999, 7000 and 2500 µs become
  // 1, 7 and 2, together 10. Adding first would give 11499 µs and so 11.
  log.recordNative(key, 1999us);
  log.recordNative(key, 7000us);
  log.recordNative(key, 2500us);
  // A call without a duration raises nativeCalls but not timedCalls, so the average divides 10 by
  // 3, not by 4.
  log.recordNative(key);
  const OperationCounter counter = log.counters().value(key);
  EXPECT_EQ(counter.nativeCalls, 4);
  EXPECT_EQ(counter.timedCalls, 3);
  EXPECT_EQ(counter.totalDurationMs, 1 + 7 + 2);
  EXPECT_EQ(counter.longestDurationMs, 7);
  EXPECT_DOUBLE_EQ(counter.averageDurationMs(), 10.0 / 3.0);
}

TEST_F(DebugLogTest, ASingleDurationOf1999MicrosecondsIsOneMillisecond) {
  log.recordNative(QStringLiteral("k"), 1999us);
  EXPECT_EQ(log.counters().value(QStringLiteral("k")).totalDurationMs, 1);
  EXPECT_EQ(log.counters().value(QStringLiteral("k")).longestDurationMs, 1);
}

TEST(DebugLogEntryFormat, Lines) {
  struct Case {
    DebugLogEntry entry;
    const char* expected;
  };
  // The side's tag is padded so that the text starts in the same column for NATV and SDK. The dash
  // appears only when the entry has a detail.
  const Case cases[] = {
      {{kMorning, QStringLiteral("zustand:read"), true, std::nullopt}, "09:05:07  NATV  zustand:read"},
      {{kMorning, QStringLiteral("konto:readSicher"), false, std::nullopt}, "09:05:07  SDK   konto:readSicher"},
      {{QDateTime(QDate(2024, 1, 1), QTime(23, 0, 0)), QStringLiteral("senden:m.room.message"), false,
        QStringLiteral("M_FORBIDDEN")},
       "23:00:00  SDK   senden:m.room.message  — M_FORBIDDEN"},
      {{QDateTime(QDate(2024, 1, 1), QTime(0, 0, 9)), QStringLiteral("Notiz"), true, QStringLiteral("mehr")},
       "00:00:09  NATV  Notiz  — mehr"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.entry.format().toStdString(), c.expected);
}

TEST_F(DebugLogTest, ClearEmptiesCountersAndEntriesAndRestartsTheClockButKeepsLinesWritten) {
  log.recordNative(QStringLiteral("a"));
  log.note(QStringLiteral("b"));
  // Made after the two writes, so the spy counts only the signal of clear().
  QSignalSpy changed(&log, &DebugLog::changed);
  // The clock must move before clear(), or the new start time could not be told from the old one.
  m_now = kMorning.addSecs(3600);
  log.clear();
  EXPECT_TRUE(log.entriesSnapshot().isEmpty());
  EXPECT_TRUE(log.counters().isEmpty());
  EXPECT_EQ(log.startTime(), kMorning.addSecs(3600));
  EXPECT_EQ(log.linesWritten(), 2);
  EXPECT_EQ(changed.count(), 1);
  // A key counted before the clear is listed again on its next first call.
  log.recordNative(QStringLiteral("a"));
  EXPECT_EQ(log.entriesSnapshot().size(), 1);
}

TEST_F(DebugLogTest, NotesUseTheClockAndTheNativeSide) {
  log.note(QStringLiteral("Start"));
  const DebugLogEntry entry = log.entriesSnapshot().first();
  EXPECT_EQ(entry.time, kMorning);
  EXPECT_TRUE(entry.native);
  EXPECT_EQ(entry.format(), QStringLiteral("09:05:07  NATV  Start"));
}

TEST_F(DebugLogTest, PreviousRunTextIsEmptyUntilSet) {
  // The text is optional: before it is set there is no value at all, which differs from an empty
  // string.
  EXPECT_FALSE(log.previousRunText().has_value());
  log.setPreviousRunText(QStringLiteral("alt\n"));
  EXPECT_EQ(log.previousRunText(), QStringLiteral("alt\n"));
}

// Comparing addresses proves that both calls return the same object. The fixture's tests build
// their own log instead, so their counts start from zero.
TEST(DebugLogInstance, IsOneForTheProcess) { EXPECT_EQ(&DebugLog::instance(), &DebugLog::instance()); }

}  // namespace
