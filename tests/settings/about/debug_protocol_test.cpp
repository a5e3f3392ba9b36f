// The debug protocol's status table, its export and its lines model, over a log of their own
// with a fixed clock.
#include "settings/about/debug_protocol.h"
#include "settings/about/debug_log_lines.h"
#include "settings/about/debug_log_screen_state.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace diz::about {
namespace {

using log::DebugLog;
using log::DebugLogEntry;

// The literals hold umlauts, dashes and arrows as UTF-8 bytes. Decoding them as UTF-8 here is what
// lets them compare equal to the QString values the code under test returns.
QString s(const char* text) { return QString::fromUtf8(text); }

// The clock keeps the pointer and reads through it on each call, so a test moves time by assigning
// to its own variable. That variable has to outlive the log, which is why the tests declare it
// first.
DebugLog::Clock fixedClock(QDateTime* now) {
  return [now] { return *now; };
}

// An absent token and an empty one give the same placeholder. A token of up to twelve characters
// appears whole, still with the ellipsis in front: "abcdefgh" becomes "…abcdefgh". Of the forty
// digits the last twelve remain, "890123456789".
TEST(DebugProtocol, TheContinuationTokenShowsItsLastTwelveCharacters) {
  struct Case {
    std::optional<QString> token;
    QString shown;
  };
  const Case cases[] = {
      {std::nullopt, s("(noch keine)")},
      {QString(), s("(noch keine)")},
      {s("s12345_abcd"), s("…s12345_abcd")},
      {s("abcdefgh"), s("…abcdefgh")},
      {s("0123456789012345678901234567890123456789"), s("…890123456789")},
  };
  // The token may be absent, so the failure message falls back to "-" instead of dereferencing an
  // empty optional.
  for (const Case& c : cases) EXPECT_EQ(tokenTail(c.token), c.shown) << c.token.value_or(s("-")).toStdString();
}

TEST(DebugProtocol, TheStatusTableHasItsNineteenRowsInOrderAndSaysWhatIsMissing) {
  QDateTime now(QDate(2026, 12, 18), QTime(9, 5, 7));
  DebugLog debugLog(fixedClock(&now));
  // Device id and fingerprint are handed in rather than looked up: nullopt stands for no device
  // and turns into "(keines)", while the fingerprint text passes into its row unchanged.
  const StatusTable table = statusTable(readStatusFacts(debugLog, s("0.1.0+7"), std::nullopt, s("(nicht lesbar)")));
  // This has to be an ASSERT, because the checks below index up to row 18 and would run past the
  // end of a shorter table.
  ASSERT_EQ(table.size(), 19);
  const QStringList labels = [&] {
    QStringList out;
    for (const auto& row : table) out << row.first;
    return out;
  }();
  // The order matters beyond display: the screen state tests below address version, device and
  // fingerprint as rows 0, 6 and 16, so a row inserted further up shifts them.
  EXPECT_EQ(labels, (QStringList{s("Version"), s("Schreibpfade (Block A)"), s("Spiegel (Block B)"),
                                 s("Rückfall ins SDK"), s("Bedeutung „SDK\""), s("Konto"), s("Nativ-Gerät"),
                                 s("Abgleich läuft"), s("Fortsetzungsmarke"), s("Spiegel abgeglichen"),
                                 s("Räume im Spiegel"), s("Räume ohne Zeitstempel"), s("Räume mit Zustand"),
                                 s("Zustands-Typen geladen"), s("Konto-Einträge"), s("Protokoll seit"),
                                 s("Datenbankschlüssel"), s("Zustand Block A"), s("Kurzfassung")}));
  // No account installed: the rows say so instead of the whole table failing.
  EXPECT_EQ(table.at(0).second, s("0.1.0+7"));
  EXPECT_EQ(table.at(5).second, s("(keines)"));
  EXPECT_EQ(table.at(6).second, s("(keines)"));
  EXPECT_EQ(table.at(7).second, s("nein"));
  EXPECT_EQ(table.at(8).second, s("(noch keine)"));
  EXPECT_EQ(table.at(10).second, s("0"));
  // The time comes from the log's injected clock and is zero-padded, 9:05:07 giving "09:05:07".
  EXPECT_EQ(table.at(15).second, s("09:05:07 (dieser App-Start)"));
  EXPECT_EQ(table.at(16).second, s("(nicht lesbar)"));
  EXPECT_EQ(table.at(18).second, s("noch nichts aufgezeichnet"));
}

// The ratio counts distinct keys, not calls. Two keys ran natively at least once (raum, zustand)
// and one only fell back (profil), hence 2 of 3, although just two of the four calls were native.
// An earlier fallback does not disqualify a key, as zustand shows.
TEST(DebugProtocol, TheSummaryCountsTheKeysThatRanNatively) {
  DebugLog debugLog;
  EXPECT_EQ(summaryText(debugLog), s("noch nichts aufgezeichnet"));
  debugLog.recordNative(s("raum:lesen"));
  debugLog.recordFallback(s("zustand:lesen"));
  debugLog.recordNative(s("zustand:lesen"));
  debugLog.recordFallback(s("profil:lesen"));
  EXPECT_EQ(summaryText(debugLog), s("2 von 3 Aufrufarten über Nativ"));
}

// The mean is rounded, not truncated: 10 and 15 ms make 25 / 2 = 12.5, which becomes 13, where
// integer division would give 12. A counter without timed calls yields 0 instead of dividing by
// zero.
TEST(DebugProtocol, AveragesRoundHalvesAwayFromZero) {
  DebugLog debugLog;
  debugLog.recordNative(s("a"), std::chrono::milliseconds(10));
  debugLog.recordNative(s("a"), std::chrono::milliseconds(15));
  const log::OperationCounter& a = debugLog.counters().value(s("a"));
  EXPECT_EQ(averageDurationMs(a), 13);
  EXPECT_EQ(a.longestDurationMs, 15);
  debugLog.recordNative(s("b"), std::chrono::milliseconds(10));
  debugLog.recordNative(s("b"), std::chrono::milliseconds(11));
  debugLog.recordNative(s("b"), std::chrono::milliseconds(11));
  EXPECT_EQ(averageDurationMs(debugLog.counters().value(s("b"))), 11) << "10.67 rounds up, 32 / 3";
  EXPECT_EQ(averageDurationMs(log::OperationCounter{}), 0);
}

TEST(DebugProtocol, TheExportPadsItsCountersAndAppendsThePreviousRunOnlyWhenThereIsOne) {
  QDateTime now(QDate(2026, 12, 18), QTime(10, 0, 0));
  DebugLog debugLog(fixedClock(&now));
  for (int i = 0; i < 3; ++i) debugLog.recordNative(s("raum:lesen"));
  debugLog.recordNative(s("zeit"), std::chrono::milliseconds(10));
  debugLog.recordNative(s("zeit"), std::chrono::milliseconds(15));
  // This fallback carries no duration, so it raises the SDK count to 1 and leaves the average at
  // 25 / 2, shown as 13 ms.
  debugLog.recordFallback(s("zeit"), s("leer"));
  const StatusTable table = {{s("Version"), s("1+2")}};

  const QString text = exportText(debugLog, table);
  const QStringList lines = text.split(QLatin1Char('\n'));
  EXPECT_TRUE(text.endsWith(QLatin1Char('\n')));
  EXPECT_EQ(lines.at(0), s("=== DIZ Debug-Protokoll ==="));
  EXPECT_EQ(lines.at(1), s("Version: 1+2"));
  EXPECT_EQ(lines.at(2), QString());
  EXPECT_EQ(lines.at(3), s("--- Was läuft womit ---"));
  // Keys are padded to the longest one, here the ten characters of "raum:lesen", so that the
  // counts line up below each other.
  EXPECT_EQ(lines.at(4), s("raum:lesen  Nativ     3   SDK     0")) << "nothing after a key without timed calls";
  EXPECT_EQ(lines.at(5), s("zeit        Nativ     2   SDK     1   ø 13ms  max 15ms"));
  EXPECT_EQ(lines.at(6), QString());
  EXPECT_EQ(lines.at(7), s("--- Die letzten Zeilen ---"));
  // The export runs from oldest to newest, so the first recorded call leads. The lines model
  // tested further down shows the reverse order.
  EXPECT_EQ(lines.at(8), s("10:00:00  NATV  raum:lesen"));
  EXPECT_FALSE(text.contains(s("--- Voriger Lauf (letzte Zeilen) ---"))) << "a fresh start has no previous run";

  debugLog.setPreviousRunText(s("09:59:58  NATV  alt\n09:59:59  NATV  letzte"));
  const QString withPrevious = exportText(debugLog, table);
  // The previous run closes the export exactly as it was set, without a newline added after it. An
  // export without that section does end in a newline.
  EXPECT_TRUE(
      withPrevious.endsWith(s("\n--- Voriger Lauf (letzte Zeilen) ---\n09:59:58  NATV  alt\n09:59:59  NATV  letzte")))
      << withPrevious.toStdString();

  // The time has to move before clear(), because clearing takes the new start time from the clock:
  // 10:00:00 plus 65 seconds is 10:01:05.
  now = now.addSecs(65);
  debugLog.clear();
  // Clearing drops counters and lines together. Both headings stay in the export, each followed by
  // its own placeholder.
  const QString cleared = exportText(debugLog, table);
  EXPECT_TRUE(cleared.contains(s("--- Was läuft womit ---\n(noch nichts aufgezeichnet)\n")));
  EXPECT_TRUE(cleared.contains(s("--- Die letzten Zeilen ---\n(leer)\n")));
  EXPECT_EQ(debugLog.startTime().time(), QTime(10, 1, 5));
  EXPECT_EQ(summaryText(debugLog), s("noch nichts aufgezeichnet"));
}

TEST(DebugProtocol, TheCounterRowsCarryTheirTimingOnlyWithTimedCalls) {
  DebugLog debugLog;
  debugLog.recordNative(s("b"), std::chrono::milliseconds(10));
  debugLog.recordNative(s("b"), std::chrono::milliseconds(15));
  debugLog.recordFallback(s("a"));
  // The rows come sorted by key: "b" was recorded first and still stands second.
  const QVariantList rows = counterRows(debugLog);
  ASSERT_EQ(rows.size(), 2);
  const QVariantMap a = rows.at(0).toMap();
  const QVariantMap b = rows.at(1).toMap();
  EXPECT_EQ(a.value(s("key")).toString(), s("a"));
  EXPECT_FALSE(a.value(s("native")).toBool());
  EXPECT_EQ(a.value(s("nativeText")).toString(), s("Nativ 0"));
  EXPECT_EQ(a.value(s("fallbackText")).toString(), s("SDK 1"));
  // A key without timed calls keeps an empty timing text, so a row can tell that there is nothing
  // to show.
  EXPECT_EQ(a.value(s("timing")).toString(), QString());
  EXPECT_TRUE(b.value(s("native")).toBool());
  EXPECT_EQ(b.value(s("timing")).toString(), s("ø 13ms  ↑15"));
}

TEST(DebugLogLinesModel, ANewLineIsOneRowOnTopAndTheOldestGoAtTheBottom) {
  QDateTime now(QDate(2026, 12, 18), QTime(8, 0, 0));
  DebugLog debugLog(fixedClock(&now));
  // Written before the model exists, this line checks that the model takes over the entries
  // already in the log.
  debugLog.note(s("erste"));
  DebugLogLines lines(debugLog);
  ASSERT_EQ(lines.rowCount(), 1);
  // Argument 0 of both signals is the parent index, 1 the first row and 2 the last row. The checks
  // below pick their values by these positions.
  QSignalSpy inserted(&lines, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&lines, &QAbstractItemModel::rowsRemoved);

  debugLog.recordFallback(s("profil:lesen"), s("leer"));
  debugLog.recordFallback(s("profil:lesen"));  // no line: a second fallback without reason
  debugLog.recordFallback(s("raum:lesen"));
  // Three fallbacks give two insertions, as the repeated one without a reason counts but writes no
  // line.
  ASSERT_EQ(inserted.size(), 2);
  EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
  EXPECT_EQ(lines.rowCount(), 3);
  const auto line = [&lines](int row) { return lines.data(lines.index(row), DebugLogLines::LineRole).toString(); };
  const auto kind = [&lines](int row) { return lines.data(lines.index(row), DebugLogLines::KindRole).toInt(); };
  EXPECT_EQ(line(0), s("08:00:00  SDK   raum:lesen"));
  // The reason decides the kind: a fallback without one is quiet, a fallback with one is a
  // failure, and a plain note counts as success.
  EXPECT_EQ(kind(0), DebugLogLines::Quiet);
  EXPECT_EQ(line(1), s("08:00:00  SDK   profil:lesen  — leer"));
  EXPECT_EQ(kind(1), DebugLogLines::Failure);
  EXPECT_EQ(kind(2), DebugLogLines::Success);

  // Starting at the three rows already there, the loop fills the log exactly to its limit, so no
  // row may have been removed yet.
  for (qsizetype i = lines.rowCount(); i < DebugLog::kMaxEntries; ++i) debugLog.note(s("füllend"));
  EXPECT_EQ(lines.rowCount(), DebugLog::kMaxEntries);
  EXPECT_TRUE(removed.isEmpty());
  debugLog.note(s("neueste"));
  ASSERT_EQ(removed.size(), 1);
  // This index also fixes the order of signals. The full model drops its last row before it
  // inserts the new one; with the insertion first, the oldest row would have moved down to
  // kMaxEntries.
  EXPECT_EQ(removed.at(0).at(1).toInt(), DebugLog::kMaxEntries - 1) << "the oldest row is the last one";
  EXPECT_EQ(lines.rowCount(), DebugLog::kMaxEntries);
  EXPECT_EQ(line(0), s("08:00:00  NATV  neueste"));
  EXPECT_EQ(line(DebugLog::kMaxEntries - 1), s("08:00:00  SDK   profil:lesen  — leer")) << "\"erste\" went";

  debugLog.clear();
  // Clearing is announced as one removal spanning all rows, not as one signal per row.
  ASSERT_EQ(removed.size(), 2);
  EXPECT_EQ(removed.at(1).at(2).toInt(), DebugLog::kMaxEntries - 1);
  EXPECT_EQ(lines.rowCount(), 0);
}

TEST(DebugLogLinesModel, TheHeadStandsAboveTheLinesAndChangesOnlyTheRowsThatDiffer) {
  DebugLog debugLog;
  debugLog.note(s("eins"));
  DebugLogLines lines(debugLog);
  const auto row = [](const char* type, const char* text) {
    return QVariantMap{{s("type"), s(type)}, {s("text"), s(text)}};
  };
  // Three head rows plus the one logged line make four rows, and the log's lines start at row 3.
  lines.setHead({row("heading", "Stand"), row("status", "a"), row("status", "b")});
  ASSERT_EQ(lines.rowCount(), 4);
  EXPECT_EQ(lines.data(lines.index(0), DebugLogLines::RowTypeRole).toString(), s("heading"));
  EXPECT_EQ(lines.data(lines.index(3), DebugLogLines::RowTypeRole).toString(), s("line"));

  QSignalSpy changed(&lines, &QAbstractItemModel::dataChanged);
  QSignalSpy inserted(&lines, &QAbstractItemModel::rowsInserted);
  lines.setHead({row("heading", "Stand"), row("status", "a"), row("status", "c")});
  // Only "b" became "c", so a single signal covers row 2 alone and the equal rows stay untouched.
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 2);
  EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), 2);
  EXPECT_TRUE(inserted.isEmpty());

  debugLog.note(s("zwei"));
  ASSERT_EQ(inserted.size(), 1);
  EXPECT_EQ(inserted.at(0).at(1).toInt(), 3) << "a new line goes right under the head";
  EXPECT_TRUE(lines.data(lines.index(3), DebugLogLines::LineRole).toString().endsWith(s("zwei")));
  EXPECT_TRUE(lines.data(lines.index(4), DebugLogLines::LineRole).toString().endsWith(s("eins")));
}

TEST(DebugLogLinesModel, AHeadRowOfAnotherTypeComesAsANewRowNotAsChangedData) {
  DebugLog debugLog;
  DebugLogLines lines(debugLog);
  const auto row = [](const char* type, const char* text) {
    return QVariantMap{{s("type"), s(type)}, {s("text"), s(text)}};
  };
  lines.setHead({row("heading", "Stand"), row("counter", "raum:lesen"), row("heading", "Zeilen")});
  // The spies are attached after the first head is set, so they record the second call alone.
  QSignalSpy changed(&lines, &QAbstractItemModel::dataChanged);
  QSignalSpy removed(&lines, &QAbstractItemModel::rowsRemoved);
  QSignalSpy inserted(&lines, &QAbstractItemModel::rowsInserted);
  // As many rows as before, the counter gone for a note: the view needs the note's own delegate.
  lines.setHead({row("heading", "Stand"), row("note", "(noch nichts aufgezeichnet)"), row("heading", "Zeilen")});
  EXPECT_TRUE(changed.isEmpty());
  // One removal and one insertion cancel out in the row count, which stays at 3. Comparing sizes
  // alone would therefore miss the change.
  EXPECT_EQ(removed.size(), 1);
  EXPECT_EQ(inserted.size(), 1);
  ASSERT_EQ(lines.rowCount(), 3);
  EXPECT_EQ(lines.data(lines.index(1), DebugLogLines::RowTypeRole).toString(), s("note"));
}

TEST(DebugLogScreenStateTest, LoadingFillsVersionDeviceAndFingerprintAndCopyingExportsTheProtocol) {
  QDateTime now(QDate(2026, 12, 18), QTime(8, 0, 0));
  DebugLog debugLog(fixedClock(&now));
  QString clipboard;
  bool traceMoved = false;
  DebugLogScreenState::Sources sources;
  sources.version = [] { return s("0.1.0+42"); };
  sources.deviceId = []() -> QCoro::Task<std::optional<QString>> { co_return s("GERAET1"); };
  sources.deviceSecret = []() -> QCoro::Task<QString> { co_return s("geheimnis"); };
  // The coroutine refers to locals of the test. They are declared before the state and so are
  // destroyed after it.
  sources.moveServiceTrace = [&traceMoved, &debugLog]() -> QCoro::Task<void> {
    traceMoved = true;
    debugLog.note(s("Dienst: zugestellt"));
    co_return;
  };
  sources.putOnClipboard = [&clipboard](const QString& text) { clipboard = text; };
  DebugLogScreenState state(debugLog, sources);
  // Until loading has run, version and fingerprint show an ellipsis, which differs from the texts
  // for a missing or unreadable value.
  EXPECT_EQ(state.statusTable().at(0).second, s("…"));
  EXPECT_EQ(state.statusTable().at(16).second, s("…"));

  state.loadStatus();
  // qWaitFor keeps the event loop running, so that the loading coroutines can finish; it gives up
  // after five seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return state.loaded(); }, 5000));
  EXPECT_TRUE(traceMoved);
  const StatusTable table = state.statusTable();
  EXPECT_EQ(table.at(0).second, s("0.1.0+42"));
  EXPECT_EQ(table.at(6).second, s("GERAET1"));
  // SHA-256 of "geheimnis", its first 16 hex digits.
  EXPECT_EQ(table.at(16).second,
            QString::fromLatin1(
                QCryptographicHash::hash(QByteArrayLiteral("geheimnis"), QCryptographicHash::Sha256).toHex().left(16)));

  state.copyProtocol();
  // The comparison can be exact because the fixed clock gives both exports the same times.
  EXPECT_EQ(clipboard, exportText(debugLog, state.statusTable()));
  EXPECT_TRUE(clipboard.contains(s("NATV  Dienst: zugestellt")));
}

TEST(DebugLogScreenStateTest, AFingerprintThatCannotBeHadIsNotReadable) {
  DebugLog debugLog;
  DebugLogScreenState::Sources sources;
  // The co_return after the throw is what makes this lambda a coroutine. Without it the exception
  // would leave the call itself instead of being stored in the task and rethrown where the task is
  // awaited.
  sources.deviceSecret = []() -> QCoro::Task<QString> {
    throw std::runtime_error("kein Schlüsselbund");
    co_return QString();
  };
  DebugLogScreenState state(debugLog, sources);
  state.loadStatus();
  // A failing source must not leave the screen loading: loaded() still becomes true, and the
  // failure shows in the fingerprint row alone.
  ASSERT_TRUE(QTest::qWaitFor([&] { return state.loaded(); }, 5000));
  EXPECT_EQ(state.statusTable().at(16).second, s("(nicht lesbar)"));
  // No device source was set here, and the row reads the same as for a missing device id.
  EXPECT_EQ(state.statusTable().at(6).second, s("(keines)"));
}

}  // namespace
}  // namespace diz::about
