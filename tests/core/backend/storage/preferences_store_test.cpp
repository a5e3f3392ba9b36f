// The preferences file, in temporary folders: every type's values coming back from a second
// store over the same file, the exact bytes written, values of another type, torn and malformed
// files put aside, a file that cannot be read left alone, failed writes, the change signal, and
// readers of the file while one store writes it.

#include "backend/storage/preferences_store.h"
#include "base/diz_error.h"
#include "log_capture.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <latch>
#include <limits>
#include <thread>
#include <variant>
#include <vector>
#include "test_text.h"

using namespace diz::backend;
using diz::testing::LogCapture;

namespace {

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray bytesOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// Truncate drops earlier content, so a shorter text leaves no rest of a longer one behind. The
// file is closed when the function returns, before a store opens it.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// Each case gets its own fixture and so its own folder, which QTemporaryDir deletes with its
// content at the end. The preferences file does not exist until a case or a store writes it.
class PreferencesFile : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
  QString path() const { return m_dir.filePath(QStringLiteral("preferences.json")); }

  QTemporaryDir m_dir;
};

using Value = std::variant<bool, qint64, QString, QStringList>;

// A variant holds one alternative at a time, so exactly one of these setters runs. There is no
// conversion between them: a qint64 of 0 goes to setInt and never to setBool.
void setValue(PreferencesStore& store, const QString& key, const Value& value) {
  if (const auto* b = std::get_if<bool>(&value)) store.setBool(key, *b);
  if (const auto* i = std::get_if<qint64>(&value)) store.setInt(key, *i);
  if (const auto* t = std::get_if<QString>(&value)) store.setString(key, *t);
  if (const auto* l = std::get_if<QStringList>(&value)) store.setStringList(key, *l);
}

// The value under key, read with the getter of the type `like` has.
std::optional<Value> valueLike(const PreferencesStore& store, const QString& key, const Value& like) {
  // Just the type of `like` matters here, its content is ignored. A getter that answers nothing
  // falls through to the nullopt at the end, so "not set" looks the same for all four types.
  if (std::holds_alternative<bool>(like)) {
    if (auto v = store.getBool(key)) return Value(*v);
  } else if (std::holds_alternative<qint64>(like)) {
    if (auto v = store.getInt(key)) return Value(*v);
  } else if (std::holds_alternative<QString>(like)) {
    if (auto v = store.getString(key)) return Value(*v);
  } else if (auto v = store.getStringList(key)) {
    return Value(*v);
  }
  return std::nullopt;
}

struct RoundTrip {
  const char* key;
  Value value;
};

// The order counts, since the test compares it with keys(). Empty list, empty text, false and 0
// must come back as set values, not as absent ones. The largest qint64, 9223372036854775807, has
// no exact double, so a store that passed integers through doubles would fail on it.
const std::vector<RoundTrip> kRoundTrips = {
    {"diz_gefragte_zustands_typen", QStringList{s("com.diz.todo"), s("m.room.topic")}},
    {"diz_gefragte_konto_typen", QStringList{}},
    {"diz_install_id", s("9f1c2e")},
    {"note_draft_!raum:hs.example", s("Grüße „zitiert“ \\ \"quoted\"\nzweite Zeile ✓")},
    {"leer", s("")},
    {"showOnlineStatus", false},
    {"diz_onboarding_fertig_@ich:hs.example", true},
    {"null", qint64(0)},
    {"minus", qint64(-1)},
    {"mute_until_!r:hs", qint64(1'766'000'000'123)},
    {"groesste", std::numeric_limits<qint64>::max()},
    {"kleinste", std::numeric_limits<qint64>::min()},
};

TEST_F(PreferencesFile, EveryKeyComesBackFromTheFileAsItWasSet) {
  QStringList written;
  {
    // The writing store is gone before the second one opens the file, so the values can reach it
    // through the file alone.
    PreferencesStore store(path());
    for (const RoundTrip& c : kRoundTrips) {
      setValue(store, s(c.key), c.value);
      written.append(s(c.key));
    }
  }
  const PreferencesStore reread(path());
  EXPECT_EQ(reread.keys(), written) << "the file keeps the order the keys were set in";
  for (const RoundTrip& c : kRoundTrips) {
    // Comparing variants compares the type as well as the value: false and qint64(0) would not be
    // equal.
    EXPECT_EQ(valueLike(reread, s(c.key), c.value), std::optional<Value>(c.value)) << c.key;
    EXPECT_TRUE(reread.contains(s(c.key))) << c.key;
  }
  EXPECT_FALSE(reread.contains(s("DIZ_INSTALL_ID"))) << "keys are taken exactly as named";
  EXPECT_EQ(reread.getString(s("fehlt")), std::nullopt);
}

TEST_F(PreferencesFile, TheFileIsOneIndentedObject) {
  PreferencesStore store(path());
  store.setBool(s("a"), true);
  store.setStringList(s("b"), {s("x")});
  store.setInt(s("c"), 5);
  store.setString(s("d"), s("ü"));
  EXPECT_EQ(bytesOf(path()),
            QByteArray("{\n  \"a\": true,\n  \"b\": [\n    \"x\"\n  ],\n  \"c\": 5,\n  \"d\": \"ü\"\n}\n"));
}

// The file's mode bits as the system has them.
unsigned modeOf(const QString& file) {
  struct stat info {};
  // A failed stat gives 0, which equals none of the modes expected below, so a missing file fails
  // the check.
  if (::stat(QFile::encodeName(file).constData(), &info) != 0) return 0;
  // Drops the file type bits and keeps the permissions: 0100644 becomes 0644.
  return info.st_mode & 07777U;
}

TEST_F(PreferencesFile, OnlyTheUserMayReadTheFile) {
  // Made fresh, and a file an earlier version left readable to others: both 0600 once written.
  const mode_t before = ::umask(022);
  {
    // With the umask 022 set above, a file created with the usual 0666 would end up as 0644.
    // Finding 0600 therefore shows that the store narrows the mode itself.
    PreferencesStore store(path());
    store.setString(s("diz_install_id"), s("9f1c2e"));
    EXPECT_EQ(modeOf(path()), 0600U);
  }
  ASSERT_TRUE(QFile::setPermissions(
      path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
  // Confirms the starting point; if the wider mode had not been applied, the last check would
  // prove nothing about existing files.
  ASSERT_EQ(modeOf(path()), 0644U);
  PreferencesStore again(path());
  again.setBool(s("showOnlineStatus"), false);
  EXPECT_EQ(modeOf(path()), 0600U);
  ::umask(before);
}

TEST_F(PreferencesFile, AValueOfAnotherTypeReadsAsNotSetAndIsLogged) {
  // One mismatch for each key: a number is no truth value, 1.5 is not whole, 18446744073709551615
  // is 2^64 - 1 and lies beyond the largest qint64, and null fits no type.
  writeBytes(path(), R"({"b": 1, "i": 1.5, "gross": 18446744073709551615, "t": 3, "l": "x", "n": null,
                        "gemischt": ["a", 2, null, "b"]})");
  LogCapture capture;
  const PreferencesStore store(path());
  struct Case {
    const char* key;
    Value like;
    const char* typeName;
  };
  const std::vector<Case> cases = {
      {"b", false, "Wahrheitswert"}, {"i", qint64(0), "ganze Zahl"},    {"gross", qint64(0), "ganze Zahl"},
      {"t", s(""), "Text"},          {"l", QStringList{}, "Textliste"}, {"n", false, "Wahrheitswert"},
  };
  for (const Case& c : cases) {
    // The complaint comes from the read, not from opening the file, so the log is emptied before
    // each getter and must then hold exactly one line.
    capture.clear();
    EXPECT_EQ(valueLike(store, s(c.key), c.like), std::nullopt) << c.key;
    EXPECT_EQ(capture.lines(), QStringList{s("[Einstellungen] ") + s(c.key) + s(" ist kein ") + s(c.typeName) +
                                           s(" — gilt als nicht gesetzt")})
        << c.key;
  }
  capture.clear();
  // A list with some foreign entries is still a list: "a" and "b" stay in their order, while 2 and
  // null are left out and counted, hence the 2 in the log line.
  EXPECT_EQ(store.getStringList(s("gemischt")), (QStringList{s("a"), s("b")}));
  EXPECT_EQ(capture.lines(), QStringList{s("[Einstellungen] gemischt: 2 Einträge ohne Text übergangen")});
}

TEST_F(PreferencesFile, ATornOrMalformedFileIsPutAsideAndTheStoreStartsEmpty) {
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  // These break at different points: no content at all, a cut inside a key, valid JSON whose root
  // is a list or null, bytes that never occur in UTF-8, and a complete object with more text after
  // it, which a parser that stops at the first end would accept.
  const std::vector<Case> cases = {
      {"empty", QByteArray()},
      {"torn", QByteArray(R"({"diz_install_id": "9f1c2e", "showOnlineSta)")},
      {"not an object", QByteArray(R"(["diz_install_id"])")},
      {"null", QByteArray("null")},
      {"not UTF-8", QByteArray("{\"a\": \"\xff\xfe\"}")},
      {"two objects", QByteArray(R"({"a": 1}{"b": 2})")},
  };
  const QString aside = path() + s(".broken");
  for (const Case& c : cases) {
    // Removes the copy of the previous case, so the bytes compared below are this case's own.
    QFile::remove(aside);
    writeBytes(path(), c.bytes);
    LogCapture capture;
    // Opening is enough to move the file aside; no change has to be made first.
    PreferencesStore store(path());
    EXPECT_TRUE(store.keys().isEmpty()) << c.name;
    EXPECT_FALSE(QFile::exists(path())) << c.name;
    EXPECT_EQ(bytesOf(aside), c.bytes) << c.name << ": the broken file is kept as it was";
    const QStringList lines = capture.lines();
    ASSERT_EQ(lines.size(), 1) << c.name;
    EXPECT_TRUE(lines.first().startsWith(s("[Einstellungen] ") + path() + s(" ist beschädigt (")))
        << lines.first().toStdString();
    // Only the start and the end of the line are compared, because the reason in the brackets
    // differs from case to case.
    EXPECT_TRUE(lines.first().endsWith(s(") — liegt jetzt als ") + aside + s(", es gilt ein leerer Stand")))
        << lines.first().toStdString();

    // The store stays usable after the loss: its next change creates a new file under the old
    // name.
    store.setBool(s("showOnlineStatus"), true);
    EXPECT_EQ(PreferencesStore(path()).getBool(s("showOnlineStatus")), true) << c.name;
    EXPECT_EQ(bytesOf(aside), c.bytes) << c.name << ": the next write leaves the copy alone";
    QFile::remove(path());
  }
}

// A path that cannot be opened for reading (here a folder, which even root cannot read as a file).
TEST_F(PreferencesFile, AFileThatCannotBeReadIsLeftAloneAndNothingIsWrittenOverIt) {
  // Makes a folder at the very path of the file, so the path exists but cannot be opened as a
  // file.
  ASSERT_TRUE(QDir().mkpath(path()));
  LogCapture capture;
  PreferencesStore store(path());
  EXPECT_TRUE(store.keys().isEmpty());
  const QStringList lines = capture.lines();
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines.first().startsWith(s("[Einstellungen] ") + path() + s(" nicht lesbar (")))
      << lines.first().toStdString();
  EXPECT_TRUE(lines.first().endsWith(s(") — leerer Stand, Änderungen werden nicht gespeichert")));

  // Attached before the attempt, so that a signal sent for the failed change would be counted.
  QSignalSpy changed(&store, &PreferencesStore::changed);
  try {
    store.setBool(s("a"), true);
    ADD_FAILURE() << "the write went through";
  } catch (const diz::DizError& e) {
    // The path is followed by the reason of the failure, which is left open here.
    EXPECT_TRUE(e.message().startsWith(s("Einstellungen nicht gespeichert: ") + path() + s(": ")))
        << e.message().toStdString();
  }
  // The new value must not stay in memory either, or the store would show something the file never
  // held.
  EXPECT_EQ(store.getBool(s("a")), std::nullopt);
  EXPECT_EQ(changed.count(), 0);
  // Not being readable is treated differently from being malformed: the path is neither replaced
  // nor renamed to ".broken".
  EXPECT_TRUE(QFileInfo(path()).isDir());
  EXPECT_FALSE(QFile::exists(path() + s(".broken")));
}

TEST_F(PreferencesFile, AFailedWriteThrowsAndLeavesTheStoreAsItWas) {
  // The folder the file should go to is a plain file, so it cannot be made.
  const QString blocker = m_dir.filePath(s("kein_ordner"));
  writeBytes(blocker, "x");
  // A path below a plain file can be neither read nor created, yet the constructor does not throw;
  // the error appears at the first change.
  PreferencesStore store(QDir(blocker).filePath(s("preferences.json")));
  QSignalSpy changed(&store, &PreferencesStore::changed);
  EXPECT_THROW(store.setStringList(s("diz_gefragte_konto_typen"), {s("m.direct")}), diz::DizError);
  // After the throw the store answers as before the call: no value, no key and no signal.
  EXPECT_EQ(store.getStringList(s("diz_gefragte_konto_typen")), std::nullopt);
  EXPECT_FALSE(store.contains(s("diz_gefragte_konto_typen")));
  EXPECT_EQ(changed.count(), 0);
}

TEST_F(PreferencesFile, AMissingFolderIsMadeOnTheFirstWrite) {
  const QString nested = m_dir.filePath(s("a/b/preferences.json"));
  // The missing folders do not hinder opening. The write below creates both levels, a and a/b.
  PreferencesStore store(nested);
  store.setInt(s("n"), 1);
  EXPECT_EQ(PreferencesStore(nested).getInt(s("n")), 1);
}

TEST_F(PreferencesFile, ChangesSignalTheirKeyOnceTheFileHoldsThem) {
  writeBytes(path(), R"({"zahl": 5.0, "da": "x"})");
  PreferencesStore store(path());
  QStringList signalled;
  // The listener opens a second store on the file while the signal is being delivered. For a new
  // key both must contain it, for a removed key neither may; a signal sent before the write would
  // show a difference.
  QObject::connect(&store, &PreferencesStore::changed, [&](const QString& key) {
    signalled.append(key);
    EXPECT_TRUE(PreferencesStore(path()).contains(key) == store.contains(key)) << "signalled after the write";
  });
  struct Step {
    const char* what;
    std::function<void()> change;
    QStringList expected;
  };
  // The steps build on one another and must keep their order: "the same value again" is only the
  // same because the step before set it. An empty list means that no signal is expected.
  const std::vector<Step> steps = {
      {"a new key", [&] { store.setBool(s("neu"), true); }, {s("neu")}},
      {"the same value again", [&] { store.setBool(s("neu"), true); }, {}},
      {"another value", [&] { store.setBool(s("neu"), false); }, {s("neu")}},
      {"the same text", [&] { store.setString(s("da"), s("x")); }, {}},
      {"a whole number over the same number as a fraction", [&] { store.setInt(s("zahl"), 5); }, {s("zahl")}},
      {"a list", [&] { store.setStringList(s("liste"), {s("a")}); }, {s("liste")}},
      {"the same list", [&] { store.setStringList(s("liste"), {s("a")}); }, {}},
      {"removing a key", [&] { store.remove(s("da")); }, {s("da")}},
      {"removing an absent key", [&] { store.remove(s("da")); }, {}},
  };
  for (const Step& step : steps) {
    signalled.clear();
    step.change();
    // The signal reaches the listener directly within the call, as both are in one thread, so the
    // list is complete as soon as change() returns.
    EXPECT_EQ(signalled, step.expected) << step.what;
  }
  const PreferencesStore reread(path());
  // An overwritten key keeps its place, so "zahl" stays first; "da" is removed and the new keys
  // follow in the order they were added.
  EXPECT_EQ(reread.keys(), (QStringList{s("zahl"), s("neu"), s("liste")}));
  EXPECT_EQ(reread.getInt(s("zahl")), 5);
}

TEST_F(PreferencesFile, TheStringListPrefsOfAStoreRememberInItsFile) {
  auto store = std::make_shared<PreferencesStore>(path());
  const StringListPrefs prefs = stringListPrefsOf(store);
  ASSERT_TRUE(prefs.isConnected());
  // Through these prefs a key that was never set reads as an empty list, where the store's own
  // getter would answer nullopt.
  EXPECT_EQ(prefs.read(s("diz_gefragte_zustands_typen")), QStringList());
  prefs.appendOnce(s("diz_gefragte_zustands_typen"), s("com.diz.todo"));
  prefs.appendOnce(s("diz_gefragte_zustands_typen"), s("com.diz.poll"));
  // The repeated entry is neither added again nor moved to the end, so two entries remain from
  // three calls.
  prefs.appendOnce(s("diz_gefragte_zustands_typen"), s("com.diz.todo"));
  EXPECT_EQ(PreferencesStore(path()).getStringList(s("diz_gefragte_zustands_typen")),
            (QStringList{s("com.diz.todo"), s("com.diz.poll")}));
}

// Other stores over the same file (a background worker's, say) read it while one store rewrites
// it: each read finds a whole file, never a part, and none of them takes it for broken.
TEST_F(PreferencesFile, ReadersOfTheFileNeverSeeAPartialWrite) {
  constexpr int kWrites = 60;
  constexpr int kReaders = 4;
  // Long enough that a write takes more than one block.
  constexpr qsizetype kEntries = 2000;
  QStringList values;
  for (int i = 0; i < kEntries; ++i) values.append(s("com.diz.typ.") + QString::number(i));
  PreferencesStore writer(path());
  // Both keys must be in the file before the first reader starts, since a reader counts a missing
  // key as a bad read.
  writer.setInt(s("runde"), 0);
  writer.setStringList(s("liste"), values);

  // The writer waits until all four reader threads are running, so the reads overlap with the
  // writes.
  std::latch readersStarted(kReaders);
  std::atomic<bool> writing{true};
  std::atomic<int> badReads{0};
  std::atomic<int> reads{0};
  std::vector<std::thread> readers;
  readers.reserve(kReaders);
  for (int r = 0; r < kReaders; ++r) {
    readers.emplace_back([&] {
      readersStarted.count_down();
      // The loop tests its condition at the end, so each reader reads at least once even if the
      // writer has already finished; the lower bound on reads relies on that.
      do {
        const PreferencesStore reader(path());
        const std::optional<QStringList> list = reader.getStringList(s("liste"));
        // A store that took the file for broken would start empty and lack both keys, so this
        // condition catches a torn file as well as a list of the wrong length.
        if (!reader.getInt(s("runde")) || !list || list->size() != kEntries) ++badReads;
        ++reads;
      } while (writing.load());
    });
  }
  readersStarted.wait();
  for (int round = 1; round <= kWrites; ++round) {
    writer.setInt(s("runde"), round);
    // Replaces the last entry, so the content changes with each round while the length stays at
    // 2000, the number the readers check.
    values.last() = s("com.diz.runde.") + QString::number(round);
    writer.setStringList(s("liste"), values);
  }
  writing = false;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(badReads.load(), 0);
  EXPECT_GE(reads.load(), kReaders);
  EXPECT_FALSE(QFile::exists(path() + s(".broken")));

  // After the last write, readers at once all find it.
  std::vector<std::optional<qint64>> seen(kReaders);
  std::vector<std::thread> after;
  after.reserve(kReaders);
  for (int r = 0; r < kReaders; ++r) {
    // r is captured by value because the loop goes on changing it. Each thread writes to its own
    // slot of a vector already at full size, so no lock is needed.
    after.emplace_back([&, r] { seen[static_cast<std::size_t>(r)] = PreferencesStore(path()).getInt(s("runde")); });
  }
  for (std::thread& reader : after) reader.join();
  for (const std::optional<qint64>& value : seen) EXPECT_EQ(value, kWrites);
  const QStringList entries = QDir(m_dir.path()).entryList(QDir::Files);
  // The listing also shows that no ".broken" copy was made.
  EXPECT_EQ(entries, QStringList{s("preferences.json")}) << "no temporary file is left behind";
}

// Two stores over one file, each with the values it read at its start: a change of one writes
// only its key into the file as it is now, so what the other wrote stays; a reload shows it.
TEST_F(PreferencesFile, AChangeMergesItsKeyIntoTheFileAsItIsNow) {
  writeBytes(path(), R"({"alt": 1})");
  // Both stores are opened while the file holds just "alt", so from the first change on each has a
  // view that the other can make outdated.
  PreferencesStore app(path());
  PreferencesStore worker(path());
  worker.setString(s("ntfy_last_msg_id"), s("m1"));
  // At this point the app's memory lacks the worker's "ntfy_last_msg_id". Writing out that memory
  // as a whole would delete the key from the file.
  app.setBool(s("diz_dienst_halten"), true);
  worker.setInt(s("ntfy_badge_count"), 3);
  EXPECT_EQ(app.getInt(s("ntfy_badge_count")), std::nullopt) << "a read without reload keeps what was read";
  // Removing "alt" brings the app's other values up to date too, which is why the count of 3
  // appears without a reload.
  app.remove(s("alt"));
  EXPECT_EQ(app.getInt(s("ntfy_badge_count")), 3) << "a change reads the file as it is";

  const PreferencesStore reread(path());
  EXPECT_EQ(reread.getString(s("ntfy_last_msg_id")), s("m1")) << "the app's write kept the worker's key";
  EXPECT_EQ(reread.getBool(s("diz_dienst_halten")), true);
  EXPECT_EQ(reread.getInt(s("ntfy_badge_count")), 3);
  EXPECT_FALSE(reread.contains(s("alt")));
  worker.setInt(s("ntfy_badge_count"), 4);
  app.reload();
  EXPECT_EQ(app.getInt(s("ntfy_badge_count")), 4);
  EXPECT_EQ(app.getString(s("ntfy_last_msg_id")), s("m1"));

  // A file removed by another store reads as empty; one broken meanwhile leaves the values.
  QFile::remove(path());
  // For a reload, an absent file is a valid empty state, so the worker drops its values instead of
  // keeping them.
  worker.reload();
  EXPECT_TRUE(worker.keys().isEmpty());
  writeBytes(path(), "{kaputt");
  // A reload of malformed content keeps the last good values, here the 4. Unlike opening a store,
  // it does not move the file aside: the listing below has no ".broken" entry.
  app.reload();
  EXPECT_EQ(app.getInt(s("ntfy_badge_count")), 4);
  const QStringList entries = QDir(m_dir.path()).entryList(QDir::Files);
  EXPECT_EQ(entries, QStringList{s("preferences.json")}) << "the lock is gone after each change";
}

// Counting under the lock from several stores at once (workers with their own memory) loses no
// step: each read-and-write runs on the file as it is and no other change comes between.
TEST_F(PreferencesFile, UpdatesOfSeveralStoresAtOnceLoseNoStep) {
  constexpr int kWorkers = 4;
  constexpr int kSteps = 25;
  std::latch started(kWorkers);
  std::atomic<int> failures{0};
  std::vector<std::thread> workers;
  workers.reserve(kWorkers);
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      PreferencesStore store(path());
      // The threads go on together once all have opened their stores, so the values read at
      // opening are soon outdated and the steps compete for the file.
      started.arrive_and_wait();
      for (int step = 0; step < kSteps; ++step) {
        try {
          // The reads and both writes form one step under the lock. Without it, two stores could
          // both read 7 and both write 8, and one count would be lost. The setters called inside
          // work within the lock already held.
          store.update([&] {
            store.setInt(s("ntfy_badge_count"), store.getInt(s("ntfy_badge_count")).value_or(0) + 1);
            QStringList handled = store.getStringList(s("diz_notified_event_ids")).value_or(QStringList());
            // Worker and step make each entry unique, "$2_17" for instance, so a lost or doubled
            // entry can be noticed at the end.
            handled.append(s("$%1_%2").arg(w).arg(step));
            store.setStringList(s("diz_notified_event_ids"), handled);
          });
        } catch (const diz::DizError&) {
          // An exception that left the thread's function would end the whole program, so it is
          // counted and checked after the join.
          ++failures;
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(failures.load(), 0);
  const PreferencesStore reread(path());
  // 4 workers with 25 steps each must give exactly 100.
  EXPECT_EQ(reread.getInt(s("ntfy_badge_count")), kWorkers * kSteps);
  const QStringList handled = reread.getStringList(s("diz_notified_event_ids")).value_or(QStringList());
  EXPECT_EQ(handled.size(), kWorkers * kSteps);
  // The set drops duplicates, so 100 here as well means that no entry was written twice in place
  // of another.
  EXPECT_EQ(QSet<QString>(handled.begin(), handled.end()).size(), kWorkers * kSteps);
}

// A listener of a change may write through another store over the same file: the change is
// signalled once the lock is let go.
TEST_F(PreferencesFile, AListenerMayWriteThroughAnotherStoreOfTheFile) {
  PreferencesStore first(path());
  PreferencesStore second(path());
  // This runs inside first.setBool. If the first store still held the lock while signalling, the
  // second store's write could not get it. The test for "a" limits the reaction to that key.
  QObject::connect(&first, &PreferencesStore::changed, [&](const QString& key) {
    if (key == s("a")) second.setBool(s("b"), true);
  });
  first.setBool(s("a"), true);
  const PreferencesStore reread(path());
  // Both keys are in the file: the write from within the signal kept the one that had caused it.
  EXPECT_EQ(reread.getBool(s("a")), true);
  EXPECT_EQ(reread.getBool(s("b")), true);
}

}  // namespace
