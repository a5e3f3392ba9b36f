// The keyboard dictionary on an injected clock over the encrypted file store: which words it
// learns, their followers, display forms and case, the word list lookup, pruning, and the saved
// file's exact bytes after the quiet time.

#include "chat/storage/keyboard_dictionary.h"
#include "backend/base/json.h"
#include "backend/base/one_shot.h"
#include "backend/storage/in_memory_secure_store.h"
#include "chat/storage/encrypted_file_store.h"
#include "log_capture.h"
#include "manual_time.h"
#include "run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QCoroSignal>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include "test_text.h"

using diz::backend::InMemorySecureStore;
using diz::backend::testing::ManualClock;
using diz::chat::EncryptedFileStore;
using diz::chat::KeyboardDictionary;
using diz::testing::runTask;

namespace {

using namespace std::chrono_literals;

// 2023-11-14 22:13:20 UTC: day 19675.
constexpr qint64 kToday = 19675;

// Each test gets its own folder, key store and clock, so no learned word or saved file reaches the
// next one. The dictionaries made here share the fixture's file store and clock: moving the clock
// drives their saving, and a file written through the store beforehand is what they load.
class KeyboardDictionaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Besides proper entries the list has a comment, a blank line, a rank that is no number, a
    // word with no blank after it and a rank without a word. Five entries count, Haus to hauswand,
    // and they stand in ascending lower-case order because the lookup bisects.
    writeWordList(s("de"), {s("# Kommentar"), s(""), s("Haus 5"), s("haushalt 1"), s("hausmeister 2"), s("hausschuh x"),
                            s("hauswand 2"), s("ohneRang"), s(" 3")});
  }
  void writeWordList(const QString& code, const QStringList& lines) {
    QDir().mkpath(m_dir.filePath(s("lists")));
    QFile file(m_dir.filePath(s("lists/") + code + s(".txt")));
    // A fatal assertion returns from this helper alone, but since SetUp calls it, gtest then skips
    // the test body.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join(QLatin1Char('\n')).toUtf8());
  }
  // The code picks the list file by name: de finds the one from SetUp, xx has none, so tests with
  // xx see learned words alone. The lambda holds its own copy of the code, as it can be called
  // after this function has returned.
  std::unique_ptr<KeyboardDictionary> make(const QString& language = s("de")) {
    KeyboardDictionary::Parts parts{m_files, m_dir.filePath(s("lists")), [language] { return language; },
                                    m_clock.asClock()};
    return std::make_unique<KeyboardDictionary>(std::move(parts));
  }
  std::unique_ptr<KeyboardDictionary> loaded(const QString& language = s("de")) {
    auto dictionary = make(language);
    runTask(dictionary->ensureLoaded());
    return dictionary;
  }
  QByteArray savedPlaintext() { return runTask(m_files->readFile(KeyboardDictionary::kFileName)); }

  // Declared before m_files, which takes its path from it; members are destroyed in reverse order,
  // so the folder goes after the store.
  QTemporaryDir m_dir;
  // 1,700,000,000 s / 86,400 s = 19,675.9, which is cut to day 19675. The few seconds the saving
  // tests run stay within that day.
  ManualClock m_clock{QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC)};
  std::shared_ptr<EncryptedFileStore> m_files = std::make_shared<EncryptedFileStore>(EncryptedFileStore::Options{
      std::make_shared<InMemorySecureStore>(), m_dir.filePath(s("encrypted_media")), nullptr});
};

// The limits are 3 and 32 characters: the alphabet plus abcdef makes 26 + 6 = 32, and one letter
// more is refused. Apostrophe and hyphen are accepted inside a word but not at its ends. The last
// case holds combining accents, which are marks and not letters, and still passes.
TEST(KeyboardDictionaryRules, WhichWordsAreLearnable) {
  const std::pair<const char*, bool> cases[] = {
      {"ab", false},
      {"abc", true},
      {"Straße", true},
      {"geht's", true},
      {"Müller-Lüdenscheidt", true},
      {"4you", false},
      {"-abc", false},
      {"abc-", false},
      {"'abc", false},
      {"abc'", false},
      {"a2c", false},
      {"", false},
      {"abcdefghijklmnopqrstuvwxyzabcdef", true},
      {"abcdefghijklmnopqrstuvwxyzabcdefg", false},
      {"naïve", true},
      {"e\u0301te\u0301", true},
  };
  for (const auto& [word, learnable] : cases) {
    EXPECT_EQ(KeyboardDictionary::isLearnable(QString::fromUtf8(word)), learnable) << word;
  }
}

// The capitals of the prefix decide: HA turns the whole word to capitals, Ha or a single H raises
// just the first letter, and a lower-case, empty or digit-led prefix leaves the word as stored.
// The empty word checks that no first letter is read where there is none.
TEST(KeyboardDictionaryRules, SuggestionsFollowTheCaseOfThePrefix) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"hallo", "ha", "hallo"}, {"Hallo", "ha", "Hallo"}, {"hallo", "HA", "HALLO"}, {"hallo", "Ha", "Hallo"},
      {"hallo", "H", "Hallo"},  {"hallo", "", "hallo"},   {"hallo", "1a", "hallo"}, {"", "Ha", ""},
  };
  for (const auto& [word, prefix, shown] : cases) {
    EXPECT_EQ(KeyboardDictionary::matchSuggestionCase(QString::fromUtf8(word), QString::fromUtf8(prefix)),
              QString::fromUtf8(shown))
        << word << " / " << prefix;
  }
}

TEST_F(KeyboardDictionaryTest, ATextIsSplitIntoWordsAndNeighboursCountAsFollowers) {
  auto dictionary = loaded();
  dictionary->learnWords(s("Morgen, gehen wir?"));
  EXPECT_EQ(dictionary->wordCount(), 3);
  EXPECT_EQ(dictionary->followerCount(s("morgen"), s("gehen")), 1);
  EXPECT_EQ(dictionary->followerCount(s("gehen"), s("wir")), 1);
  // The two-letter am is not learned and also ends the chain, so heute gets no follower strand.
  // The 2 in Sonne2Wolken acts differently: it parts two words that still count as neighbours.
  dictionary->learnWords(s("Heute am Strand; Sonne2Wolken"));
  EXPECT_EQ(dictionary->followerCount(s("heute"), s("strand")), 0) << "a short word breaks the chain";
  EXPECT_TRUE(dictionary->words().contains(s("sonne")));
  EXPECT_TRUE(dictionary->words().contains(s("wolken"))) << "a digit separates words";
  EXPECT_EQ(dictionary->followerCount(s("sonne"), s("wolken")), 1);
}

TEST_F(KeyboardDictionaryTest, AWordIsSuggestedFromItsSecondUseAndNeverEqualToThePrefix) {
  auto dictionary = loaded(s("xx"));
  dictionary->learnTypedWord(s("Wolke"), std::nullopt);
  EXPECT_EQ(dictionary->suggest(s("wo"), std::nullopt), QStringList{});
  dictionary->learnTypedWord(s("Wolke"), std::nullopt);
  EXPECT_EQ(dictionary->suggest(s("wo"), std::nullopt), QStringList{s("Wolke")});
  EXPECT_EQ(dictionary->suggest(s("wolke"), std::nullopt), QStringList{}) << "the typed word itself";
  EXPECT_EQ(dictionary->suggest(s("WO"), std::nullopt), QStringList{s("WOLKE")});
}

TEST_F(KeyboardDictionaryTest, TheDisplayFormFollowsTheMostUsedSpelling) {
  auto dictionary = loaded(s("xx"));
  dictionary->learnTypedWord(s("Berlin"), std::nullopt);
  dictionary->learnTypedWord(s("berlin"), std::nullopt);
  // At one use each the stored spelling stays; the second berlin makes it 2 to 1 and changes it.
  // The uses of both spellings add up under one lower-case key.
  EXPECT_EQ(dictionary->words().value(s("berlin")).display, s("Berlin")) << "one lower-case use keeps it";
  dictionary->learnTypedWord(s("berlin"), std::nullopt);
  EXPECT_EQ(dictionary->words().value(s("berlin")).display, s("berlin"));
  EXPECT_EQ(dictionary->words().value(s("berlin")).uses, 3);
}

TEST_F(KeyboardDictionaryTest, FollowersAreSuggestedAfterABlankFromTheirSecondTime) {
  auto dictionary = loaded(s("xx"));
  dictionary->learnWords(s("guten Morgen"));
  EXPECT_EQ(dictionary->suggest(QString(), s("Guten")), QStringList{});
  dictionary->learnWords(s("guten Morgen guten Abend guten Abend guten Abend"));
  // The two texts add up: Morgen has followed guten 1 + 1 = 2 times and Abend 3 times, so both
  // reach the threshold of two and the higher count comes first.
  EXPECT_EQ(dictionary->suggest(QString(), s("guten")), (QStringList{s("Abend"), s("Morgen")}));
  EXPECT_EQ(dictionary->suggest(QString(), s("unbekannt")), QStringList{});
  EXPECT_EQ(dictionary->suggest(QString(), std::nullopt), QStringList{});
}

TEST_F(KeyboardDictionaryTest, TheWordListFillsUpCompletionsByRankThenLength) {
  auto dictionary = loaded();
  EXPECT_EQ(dictionary->wordListSize(), 5) << "comments, blank lines and lines without a word are skipped";
  // Haus equals the prefix and drops out. haushalt has rank 1; hauswand and hausmeister share rank
  // 2, so the shorter goes first; hausschuh with rank 3 would be the fourth, and three is the
  // limit.
  EXPECT_EQ(dictionary->lookupWordList(s("haus")), (QStringList{s("haushalt"), s("hauswand"), s("hausmeister")}));
  EXPECT_EQ(dictionary->lookupWordList(s("h")), QStringList{}) << "one character asks the list nothing";
  EXPECT_EQ(dictionary->suggest(s("h"), std::nullopt), QStringList{});
  dictionary->learnTypedWord(s("Hausboot"), std::nullopt);
  dictionary->learnTypedWord(s("Hausboot"), std::nullopt);
  // Learned words come first and the list fills the places left up to three, so hausmeister no
  // longer fits. The list words take on the capital of the prefix.
  EXPECT_EQ(dictionary->suggest(s("Haus"), std::nullopt), (QStringList{s("Hausboot"), s("Haushalt"), s("Hauswand")}));
  EXPECT_EQ(dictionary->lookupWordList(s("hausschuh")), QStringList{}) << "the word equal to the prefix";
  EXPECT_EQ(dictionary->lookupWordList(s("hauss")), QStringList{s("hausschuh")}) << "a rank that is no number is 3";
}

TEST_F(KeyboardDictionaryTest, WordsLearnedBeforeLoadingAreKeptInOrder) {
  // make() does not wait for the loading, and the test never calls ensureLoaded, so the dictionary
  // has to start loading by itself and hold the text until then.
  auto dictionary = make(s("xx"));
  dictionary->learnWords(s("erst dann"));
  EXPECT_EQ(dictionary->suggest(s("er"), std::nullopt), QStringList{}) << "still loading";
  ASSERT_TRUE(QTest::qWaitFor([&] { return dictionary->isLoaded(); }, 10000));
  EXPECT_EQ(dictionary->wordCount(), 2);
  EXPECT_EQ(dictionary->followerCount(s("erst"), s("dann")), 1);
}

TEST_F(KeyboardDictionaryTest, TheFileIsWrittenFiveSecondsAfterTheLastWord) {
  auto dictionary = loaded(s("xx"));
  dictionary->learnTypedWord(s("Hallo"), std::nullopt);
  m_clock.runFor(4s);
  dictionary->learnTypedWord(s("Welt"), s("Hallo"));
  // Now 8 s after the first word but 4 s after the second: a timer still running from the first
  // would have saved at 5 s.
  m_clock.runFor(4s);
  EXPECT_FALSE(runTask(m_files->exists(KeyboardDictionary::kFileName))) << "restarted by the second word";
  m_clock.runFor(1s);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return QFile::exists(m_dir.filePath(s("encrypted_media/keyboard_dictionary.json"))); }, 10000));
  // The bytes are compared whole, so key order and the absence of blanks belong to the format. The
  // row in n comes from the previous word passed with Welt; Hallo had none.
  EXPECT_EQ(savedPlaintext(), QByteArray(R"({"v":1,"w":{"hallo":{"d":"Hallo","c":1,"t":19675},)"
                                         R"("welt":{"d":"Welt","c":1,"t":19675}},"n":{"hallo":{"welt":1}}})"));
  EXPECT_EQ(dictionary->today(), kToday);
}

TEST_F(KeyboardDictionaryTest, ASavedFileLoadsWithItsDefaults) {
  // sonne has no fields and regen a fractional count. Loading fills in the key as display form,
  // one use and day 0, and cuts 4.9 to 4.
  runTask(m_files->writeFile(KeyboardDictionary::kFileName,
                             QByteArray(R"({"v":1,"w":{"sonne":{},"regen":{"d":"Regen","c":4.9,"t":19000}},)"
                                        R"("n":{"regen":{"sonne":2}}})")));
  auto dictionary = loaded(s("xx"));
  EXPECT_EQ(dictionary->words().value(s("sonne")).display, s("sonne"));
  EXPECT_EQ(dictionary->words().value(s("sonne")).uses, 1);
  EXPECT_EQ(dictionary->words().value(s("sonne")).lastDay, 0);
  EXPECT_EQ(dictionary->words().value(s("regen")).uses, 4) << "numbers are cut to whole ones";
  // sonne has one use, too few for a completion, yet it is suggested: for followers the count of
  // the pair decides, here 2.
  EXPECT_EQ(dictionary->suggest(QString(), s("Regen")), QStringList{s("sonne")});
}

TEST_F(KeyboardDictionaryTest, ADamagedFileStartsEmptyAndIsReplacedAtTheNextSave) {
  runTask(m_files->writeFile(KeyboardDictionary::kFileName, QByteArray("{kaputt")));
  diz::testing::LogCapture capture;
  auto dictionary = loaded(s("xx"));
  EXPECT_EQ(dictionary->wordCount(), 0);
  EXPECT_EQ(capture.linesStartingWith(s("[KeyboardDict] Laden fehlgeschlagen: ")).size(), 1);
  // The failed load still counts as ended, so the word is learned at once, and flushNow writes it
  // over the damaged file without the five seconds.
  dictionary->learnTypedWord(s("neu"), std::nullopt);
  runTask(dictionary->flushNow());
  EXPECT_EQ(savedPlaintext(), QByteArray(R"({"v":1,"w":{"neu":{"d":"neu","c":1,"t":19675}},"n":{}})"));
}

TEST_F(KeyboardDictionaryTest, PruningKeepsTheBestScoredWordsAndTheirFollowers) {
  auto dictionary = loaded(s("xx"));
  dictionary->learnWords(s("heute frisch"));
  // 19,998 more words of 4 letters, long ago, each following the one before.
  QString text;
  for (int i = 0; i < KeyboardDictionary::kMaxWords - 2; ++i) {
    QString word;
    // Writes i in base 26, lowest digit first, filled up with a to four letters: 0 gives aaaa, 1
    // gives baaa, 27 gives bbaa. Four letters allow 456,976 words, so these are all distinct, and
    // their length keeps them apart from the three real words.
    for (int n = i; word.size() < 4 || n > 0; n /= 26) word += QChar(u'a' + n % 26);
    text += word + QLatin1Char(' ');
  }
  // Going back gives these words the last day 19675 - 400 = 19275. Each word in this test is used
  // once, so their age is what sets them apart from the three recent ones.
  m_clock.advance(std::chrono::hours(-24 * 400));
  dictionary->learnWords(text);
  EXPECT_EQ(dictionary->wordCount(), KeyboardDictionary::kMaxWords);
  m_clock.advance(std::chrono::hours(24 * 400));
  dictionary->learnWords(s("morgen"));
  EXPECT_EQ(dictionary->wordCount(), KeyboardDictionary::kPrunedWords) << "the 20,001st word prunes";
  for (const char* kept : {"heute", "frisch", "morgen"}) {
    EXPECT_TRUE(dictionary->words().contains(QString::fromLatin1(kept))) << kept << " scores best";
  }
  EXPECT_EQ(dictionary->followerCount(s("heute"), s("frisch")), 1);
  runTask(dictionary->flushNow());
  const diz::Json saved = diz::Json::parse(savedPlaintext().toStdString());
  EXPECT_EQ(saved["w"].size(), std::size_t(KeyboardDictionary::kPrunedWords));
  // The kept words once as a set: the saved object keeps its order, so each lookup in it is a
  // walk through all of its words.
  std::set<std::string> keptWords;
  for (const auto& [word, entry] : saved["w"].items()) keptWords.insert(word);
  std::size_t rows = 0;
  for (const auto& [key, row] : saved["n"].items()) {
    EXPECT_TRUE(keptWords.contains(key)) << "the row of a dropped word: " << key;
    for (const auto& [follower, count] : row.items()) {
      EXPECT_TRUE(keptWords.contains(follower)) << "a dropped follower: " << key << " -> " << follower;
    }
    ++rows;
  }
  // A file without any rows would pass the loop above, so their number is checked too.
  EXPECT_GT(rows, 1000u) << "the rows of kept words stay";
}

TEST_F(KeyboardDictionaryTest, ClearForgetsTheWordsAndDeletesTheFile) {
  auto dictionary = loaded(s("xx"));
  dictionary->learnTypedWord(s("geheim"), std::nullopt);
  runTask(dictionary->flushNow());
  ASSERT_TRUE(runTask(m_files->exists(KeyboardDictionary::kFileName)));
  runTask(dictionary->clear());
  EXPECT_EQ(dictionary->wordCount(), 0);
  EXPECT_FALSE(runTask(m_files->exists(KeyboardDictionary::kFileName)));
  // Twice the quiet time, so a save still waiting would have run.
  m_clock.runFor(10s);
  EXPECT_FALSE(runTask(m_files->exists(KeyboardDictionary::kFileName))) << "no save left pending";
}

// A keychain that answers only once the test opens it, as one that is slow at the first use.
class GatedSecureStore : public diz::backend::SecureStore {
 public:
  explicit GatedSecureStore(std::shared_ptr<InMemorySecureStore> inner) : m_inner(std::move(inner)) {}
  void open() { m_gate->complete(); }
  // The local copy keeps the gate alive while the coroutine is suspended. isDone is asked first
  // because a signal sent earlier does not come again, and waiting for it would never end. The key
  // is taken by value and so lasts through the wait.
  QCoro::Task<std::optional<QString>> read(QString key) override {
    const std::shared_ptr<diz::backend::OneShot> gate = m_gate;
    if (!gate->isDone()) co_await qCoro(gate.get(), &diz::backend::OneShot::done);
    std::optional<QString> value = co_await m_inner->read(std::move(key));
    co_return value;
  }
  QCoro::Task<void> write(QString key, QString value) override {
    co_await m_inner->write(std::move(key), std::move(value));
  }
  QCoro::Task<void> remove(QString key) override { co_await m_inner->remove(std::move(key)); }

 private:
  std::shared_ptr<InMemorySecureStore> m_inner;
  std::shared_ptr<diz::backend::OneShot> m_gate = std::make_shared<diz::backend::OneShot>();
};

// A clear that comes while the saved file is still being loaded (the words learned meanwhile
// waiting for it) ends after the loading: neither the saved words nor the waiting ones survive
// it, and no save writes them back later.
TEST_F(KeyboardDictionaryTest, AClearDuringTheLoadingLeavesNothingOfTheSavedWords) {
  // Both stores use these secrets and the same folder: the first writes the file without a gate,
  // and the second can decrypt it once the gate opens.
  const auto secrets = std::make_shared<InMemorySecureStore>();
  const QString folder = m_dir.filePath(s("langsam"));
  auto first = std::make_shared<EncryptedFileStore>(EncryptedFileStore::Options{secrets, folder, nullptr});
  runTask(first->writeFile(KeyboardDictionary::kFileName,
                           QByteArray(R"({"v":1,"w":{"fahrrad":{"d":"Fahrrad","c":5,"t":19675}},"n":{}})")));
  const auto gated = std::make_shared<GatedSecureStore>(secrets);
  KeyboardDictionary::Parts parts{
      std::make_shared<EncryptedFileStore>(EncryptedFileStore::Options{gated, folder, nullptr}),
      m_dir.filePath(s("lists")), [] { return s("xx"); }, m_clock.asClock()};
  KeyboardDictionary dictionary(std::move(parts));
  dictionary.learnTypedWord(s("Sattel"), std::nullopt);
  // Starts the clear without waiting for its end; runTask would stay here, because the gate opens
  // further down.
  diz::testing::StartedTask<void> clearing(dictionary.clear());
  EXPECT_FALSE(clearing.done()) << "the loading has not ended";
  gated->open();
  ASSERT_TRUE(clearing.finish());
  ASSERT_FALSE(clearing.error());
  EXPECT_TRUE(dictionary.isLoaded());
  EXPECT_EQ(dictionary.wordCount(), 0);
  const QString file = QDir(folder).filePath(KeyboardDictionary::kFileName);
  EXPECT_FALSE(QFile::exists(file));
  m_clock.runFor(10s);
  // Both ways to save are tried: the time beyond the quiet period and an explicit flush.
  runTask(dictionary.flushNow());
  EXPECT_FALSE(QFile::exists(file)) << "nothing left to save";
  // Fahrrad was saved with 5 uses, above the threshold of two, so it would show up here had it
  // survived.
  EXPECT_EQ(dictionary.suggest(s("fahr"), std::nullopt), QStringList{});
}

TEST_F(KeyboardDictionaryTest, TheGeneratedWordListsAreOrderedForBisection) {
  const QString folder = KeyboardDictionary::defaultWordListFolder();
  for (const char* code : {"de", "en", "nl", "fr", "es", "it", "pt"}) {
    QFile file(QDir(folder).filePath(QString::fromLatin1(code) + s(".txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no generated list " << code << " in " << folder.toStdString();
    QString previous;
    int lines = 0;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      if (line.startsWith(QLatin1Char('#'))) continue;
      const QString lower = line.section(QLatin1Char(' '), 0, 0).toLower();
      // Strictly less, so a word listed twice fails too, even in another case. QString compares
      // code units, which puts ü after z, unlike the order of a printed dictionary. The first word
      // passes because the empty string sorts before it.
      ASSERT_LT(previous, lower) << code << ": " << line.toStdString();
      previous = lower;
      ++lines;
    }
    EXPECT_GT(lines, 50000) << code;
  }
  KeyboardDictionary::Parts parts{m_files, folder, [] { return s("de"); }, m_clock.asClock()};
  KeyboardDictionary german(std::move(parts));
  runTask(german.ensureLoaded());
  // Nothing has been learned here, so all three come from the list and are shown with the capital
  // that was typed.
  EXPECT_EQ(german.suggest(s("Kühl"), std::nullopt).size(), 3);
  for (const QString& word : german.suggest(s("Kühl"), std::nullopt)) EXPECT_TRUE(word.startsWith(s("Kühl")));
}

}  // namespace
