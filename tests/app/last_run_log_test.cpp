// The last-run log against real files in a temporary directory, with a fixed clock.

#include "app/last_run_log.h"
#include "log/debug_log.h"
#include "log_capture.h"
#include "run_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace diz::app;
using namespace diz::log;
using diz::testing::LogCapture;

namespace {

// The log and the LastRunLog under test read the same m_now through m_clock, so moving it shifts
// entry times and header times together. Each test builds its own LastRunLog as a local, which
// therefore dies before the log it refers to.
class LastRunLogTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

  QString path() const { return QDir(m_dir.path()).filePath(QStringLiteral("protokoll_letzter_lauf.txt")); }

  // Closing the file at the end of the scope flushes the bytes, so start() must come after this
  // returns. A failing ASSERT leaves only this helper, not the test that called it.
  void writeFile(const QByteArray& bytes) const {
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  // A missing file and an empty one both give an empty array; tests that care about the difference
  // ask QFileInfo::exists.
  QByteArray readFile() const {
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
  }
  QStringList fileLines() const {
    QStringList lines = QString::fromUtf8(readFile()).split(QLatin1Char('\n'));
    // Every line ends with "\n", the last one too.
    EXPECT_EQ(lines.last(), QString());
    lines.removeLast();
    return lines;
  }

  // The tests look at the log and the file right after these helpers, so the coroutine has to be
  // finished by then.
  void start(LastRunLog& lastRun) { diz::testing::runTask(lastRun.start()); }
  void flush(LastRunLog& lastRun) { diz::testing::runTask(lastRun.flush()); }

  QTemporaryDir m_dir;
  // A run begun at 08:59:30 on 3 March; writes happen at m_now.
  QDateTime m_now{QDate(2024, 3, 3), QTime(8, 59, 30)};
  // Reads m_now at the time of each call, so a later assignment reaches objects already built. It
  // must stay declared above m_log, which is initialised from it.
  LastRunLog::Clock m_clock = [this] { return m_now; };
  DebugLog m_log{m_clock};
  LogCapture m_capture;
};

TEST_F(LastRunLogTest, FirstStartWithoutFileHasNoPreviousTextAndWritesOnlyAfterAnEntry) {
  LastRunLog lastRun(m_log, m_dir.path(), m_clock);
  start(lastRun);
  EXPECT_EQ(lastRun.filePath(), path());
  EXPECT_FALSE(m_log.previousRunText().has_value());
  flush(lastRun);
  EXPECT_FALSE(QFileInfo::exists(path()));

  m_log.note(QStringLiteral("erste Zeile"));
  // Moving the clock between the entry and the write tells the times apart: the entry keeps
  // 08:59:30, while "Stand" takes the 09:05:07 of the flush.
  m_now = QDateTime(QDate(2024, 3, 3), QTime(9, 5, 7));
  flush(lastRun);
  EXPECT_EQ(QString::fromUtf8(readFile()), QStringLiteral("Stand 09:05:07 am 3.3. — Lauf seit 08:59:30\n"
                                                          "08:59:30  NATV  erste Zeile\n"));
  // The text goes through a ".tmp" sibling, which must be gone after a successful write.
  EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral(".tmp")));
  EXPECT_TRUE(m_capture.linesStartingWith(QStringLiteral("[Protokoll]")).isEmpty());
}

TEST_F(LastRunLogTest, StartsAFifteenSecondTimerOnce) {
  LastRunLog lastRun(m_log, m_dir.path(), m_clock);
  EXPECT_EQ(lastRun.flushTimer(), nullptr);
  start(lastRun);
  const QTimer* timer = lastRun.flushTimer();
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 15000);
  // A second start has to keep the same timer object; a new one would mean a second tick or a
  // dangling pointer for whoever holds the first.
  start(lastRun);
  EXPECT_EQ(lastRun.flushTimer(), timer);
}

TEST_F(LastRunLogTest, AFileWithTextIsHandedOverExactlyAsRead) {
  // The leading blanks, the double blanks and the two closing newlines would each be lost if the
  // text were trimmed or rebuilt line by line.
  const QByteArray previous = "  Stand 10:00:00 am 2.3. — Lauf seit 09:00:00\n10:00:00  SDK   lesemarke  — weg\n\n";
  writeFile(previous);
  LastRunLog lastRun(m_log, m_dir.path(), m_clock);
  start(lastRun);
  ASSERT_TRUE(m_log.previousRunText().has_value());
  EXPECT_EQ(m_log.previousRunText()->toUtf8(), previous);
}

TEST_F(LastRunLogTest, ABlankFileGivesNoPreviousText) {
  writeFile(" \n\t\n  \r\n");
  LastRunLog lastRun(m_log, m_dir.path(), m_clock);
  start(lastRun);
  EXPECT_FALSE(m_log.previousRunText().has_value());
  EXPECT_TRUE(m_capture.linesStartingWith(QStringLiteral("[Protokoll]")).isEmpty());
}

TEST_F(LastRunLogTest, AFileThatIsNotUtf8IsLoggedAndLaterReplaced) {
  // 0xC3 opens a two-byte UTF-8 sequence and needs a byte from 0x80 to 0xBF next; 0x28 is a plain
  // "(", so strict decoding fails.
  writeFile(QByteArray("alt \xC3\x28 kaputt\n"));
  LastRunLog lastRun(m_log, m_dir.path(), m_clock);
  start(lastRun);
  EXPECT_FALSE(m_log.previousRunText().has_value());
  const QStringList logged = m_capture.linesStartingWith(QStringLiteral("[Protokoll] Vorlauf nicht lesbar: "));
  ASSERT_EQ(logged.size(), 1);
  EXPECT_TRUE(logged.first().contains(path())) << logged.first().toStdString();

  m_log.note(QStringLiteral("neu"));
  flush(lastRun);
  EXPECT_EQ(fileLines(), (QStringList{QStringLiteral("Stand 08:59:30 am 3.3. — Lauf seit 08:59:30"),
                                      QStringLiteral("08:59:30  NATV  neu")}));
}

TEST_F(LastRunLogTest, WritesEveryEntryUpTo120AndOnlyTheNewest120Beyond) {
  struct Case {
    int entries;
    int firstWritten;
  };
  // Beyond 120 the first line kept is entries - 120: 121 entries drop only "Zeile 0", and 300 keep
  // "Zeile 180" to "Zeile 299".
  for (const Case c : {Case{119, 0}, Case{120, 0}, Case{121, 1}, Case{300, 180}}) {
    SCOPED_TRACE(c.entries);
    // A log of its own per case, as m_log would carry the entries of the case before into the
    // count. The file is shared, so each flush also has to replace the longer or shorter text
    // already there.
    DebugLog log(m_clock);
    LastRunLog lastRun(log, m_dir.path(), m_clock);
    start(lastRun);
    for (int i = 0; i < c.entries; ++i) log.note(QStringLiteral("Zeile %1").arg(i));
    flush(lastRun);
    const QStringList lines = fileLines();
    const int written = std::min(c.entries, 120);
    ASSERT_EQ(lines.size(), 1 + written);
    for (int k = 0; k < written; ++k) {
      EXPECT_EQ(lines[1 + k], QStringLiteral("08:59:30  NATV  Zeile %1").arg(c.firstWritten + k));
    }
  }
}

TEST_F(LastRunLogTest, TicksWithoutNewEntriesLeaveTheFileUntouched) {
  LastRunLog lastRun(m_log, m_dir.path(), m_clock);
  start(lastRun);
  m_log.recordNative(QStringLiteral("zustand:read"));
  flush(lastRun);
  const QByteArray written = readFile();
  // Without this check, a file that was never written would pass the comparison below as empty
  // against empty.
  ASSERT_TRUE(written.startsWith("Stand 08:59:30 "));

  // The clock moves before each idle flush, so that a needless rewrite would show as a new "Stand"
  // time. Two steps of 15 s lead from 08:59:30 to the 09:00:00 expected at the end.
  m_now = m_now.addSecs(15);
  flush(lastRun);
  // Counting a known native key changes the log but adds no line.
  m_log.recordNative(QStringLiteral("zustand:read"));
  m_now = m_now.addSecs(15);
  flush(lastRun);
  EXPECT_EQ(readFile(), written);

  m_log.note(QStringLiteral("neu"));
  flush(lastRun);
  EXPECT_TRUE(readFile().startsWith("Stand 09:00:00 ")) << readFile().constData();
}

TEST_F(LastRunLogTest, HeaderWritesDayAndMonthWithoutAndTimesWithLeadingZeros) {
  struct Case {
    QDateTime start;
    QDateTime write;
    const char* header;
  };
  const Case cases[] = {
      {QDateTime(QDate(2024, 3, 3), QTime(8, 59, 30)), QDateTime(QDate(2024, 3, 3), QTime(9, 5, 7)),
       "Stand 09:05:07 am 3.3. — Lauf seit 08:59:30"},
      {QDateTime(QDate(2024, 12, 30), QTime(0, 0, 1)), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)),
       "Stand 23:59:59 am 31.12. — Lauf seit 00:00:01"},
      {QDateTime(QDate(2024, 1, 9), QTime(7, 3, 0)), QDateTime(QDate(2024, 1, 9), QTime(10, 0, 5)),
       "Stand 10:00:05 am 9.1. — Lauf seit 07:03:00"},
  };
  for (const Case& c : cases) {
    // Set before the log is built, because "Lauf seit" names the time the log began.
    m_now = c.start;
    DebugLog log(m_clock);
    LastRunLog lastRun(log, m_dir.path(), m_clock);
    start(lastRun);
    log.note(QStringLiteral("x"));
    m_now = c.write;
    flush(lastRun);
    EXPECT_EQ(fileLines().value(0).toStdString(), c.header);
  }
}

TEST_F(LastRunLogTest, AfterClearingTheFileWaitsForTheNextEntryAndNamesTheClearingTime) {
  LastRunLog lastRun(m_log, m_dir.path(), m_clock);
  start(lastRun);
  m_log.note(QStringLiteral("vorher"));
  flush(lastRun);
  const QByteArray beforeClear = readFile();

  m_now = QDateTime(QDate(2024, 3, 3), QTime(10, 15, 0));
  m_log.clear();
  // The emptied log must not wipe the stored text: the old file stays until there is an entry to
  // replace it with.
  flush(lastRun);
  EXPECT_EQ(readFile(), beforeClear);

  m_now = QDateTime(QDate(2024, 3, 3), QTime(10, 16, 2));
  m_log.note(QStringLiteral("nachher"));
  flush(lastRun);
  EXPECT_EQ(fileLines(), (QStringList{QStringLiteral("Stand 10:16:02 am 3.3. — Lauf seit 10:15:00"),
                                      QStringLiteral("10:16:02  NATV  nachher")}));
}

TEST_F(LastRunLogTest, AFailedWriteIsLoggedAndNotRepeatedForTheSameState) {
  LastRunLog lastRun(m_log, m_dir.path(), m_clock);
  start(lastRun);
  // A directory where the temporary file should go makes the write fail.
  ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("protokoll_letzter_lauf.txt.tmp")));
  m_log.note(QStringLiteral("eins"));
  flush(lastRun);
  // Nothing was added since the failed attempt, so this flush must not try and log again;
  // otherwise every tick would repeat the message.
  flush(lastRun);
  EXPECT_EQ(m_capture.linesStartingWith(QStringLiteral("[Protokoll] Ablage fehlgeschlagen: ")).size(), 1);
  EXPECT_FALSE(QFileInfo::exists(path()));

  ASSERT_TRUE(QDir(m_dir.path()).rmdir(QStringLiteral("protokoll_letzter_lauf.txt.tmp")));
  m_log.note(QStringLiteral("zwei"));
  flush(lastRun);
  // The header, "eins" and "zwei": the entry whose write failed is still in the log and arrives
  // with the next successful write.
  EXPECT_EQ(fileLines().size(), 3);
}

TEST_F(LastRunLogTest, WithoutAUsableDirectoryNothingIsEverWritten) {
  // A file where the directory should be.
  const QString blocked = QDir(m_dir.path()).filePath(QStringLiteral("belegt"));
  {
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // No folder can be made below a regular file, so start() is left without a place to write. The
  // timer still runs, but a flush then neither writes nor reports a failure.
  LastRunLog lastRun(m_log, blocked + QStringLiteral("/unter"), m_clock);
  start(lastRun);
  EXPECT_EQ(m_capture.linesStartingWith(QStringLiteral("[Protokoll] Vorlauf nicht lesbar: ")).size(), 1);
  EXPECT_TRUE(lastRun.filePath().isEmpty());
  ASSERT_NE(lastRun.flushTimer(), nullptr);
  m_log.note(QStringLiteral("eins"));
  flush(lastRun);
  EXPECT_TRUE(m_capture.linesStartingWith(QStringLiteral("[Protokoll] Ablage")).isEmpty());
}

TEST_F(LastRunLogTest, TheTimerTickWritesTheFile) {
  LastRunLog lastRun(m_log, m_dir.path(), m_clock);
  start(lastRun);
  m_log.note(QStringLiteral("per Takt"));
  // Fire the tick at once instead of waiting 15 s.
  QMetaObject::invokeMethod(const_cast<QTimer*>(lastRun.flushTimer()), "timeout", Qt::DirectConnection);
  EXPECT_EQ(fileLines().value(1), QStringLiteral("08:59:30  NATV  per Takt"));
}

}  // namespace

TEST_F(LastRunLogTest, TheFileAndItsFolderAreTheOwnersOnly) {
  // A folder made before with the usual 0755, and a leftover temporary file of 0644.
  const QString folder = QDir(m_dir.path()).filePath(QStringLiteral("daten"));
  ASSERT_TRUE(QDir().mkpath(folder));
  // Set explicitly, since the mode mkpath gives depends on the umask of the process.
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
  const QString leftover = QDir(folder).filePath(QStringLiteral("protokoll_letzter_lauf.txt.tmp"));
  {
    QFile file(leftover);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  ASSERT_EQ(::chmod(QFile::encodeName(leftover).constData(), 0644), 0);

  LastRunLog lastRun(m_log, folder, m_clock);
  start(lastRun);
  m_log.note(QStringLiteral("Passwort falsch"));
  flush(lastRun);
  // The mask 0777 strips the file type bits from st_mode, leaving just the permissions to compare.
  const auto modeOf = [](const QString& path) {
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 0777;
  };
  // The finished file must not inherit the 0644 of the leftover temporary file, nor may the
  // existing folder keep its 0755.
  EXPECT_EQ(modeOf(lastRun.filePath()), 0600u);
  EXPECT_EQ(modeOf(folder), 0700u);
}
