/*
 * Learns the words a user types and suggests completions or likely next words. Learned words and
 * their follower counts live in memory, are read once from the encrypted file store, and are
 * written back by a delayed save after changes. Words arriving before the load has finished wait
 * in m_pending and are learned at its end. Suggestions rank learned words by use and recency, then
 * fill up from a fixed word list for the language. Lookups use lower-case keys, while the display
 * spelling is kept beside them.
 */
#include "chat/storage/keyboard_dictionary.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/base/one_shot.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "chat/storage/encrypted_file_store.h"
#include "log/dev_log.h"
#include "ui/app_language.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace diz::chat {

namespace {

const QString kDictionaryTag = QStringLiteral("KeyboardDict");
constexpr qint64 kDictionaryDayMs = 86400000;
constexpr int kMaxSuggestions = 3;
// Used for a list line whose rank is not a number; lower ranks are suggested first.
constexpr int kDefaultRank = 3;

// A word starts with a letter and ends with one, which may carry combining marks; hyphens and
// apostrophes may stand only inside. "don't" matches, "-abc" and "abc-" do not.
const QRegularExpression& learnablePattern() {
  static const QRegularExpression pattern(QStringLiteral("^\\p{L}[\\p{L}\\p{M}\\-']*\\p{L}\\p{M}*$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
  return pattern;
}

// Hyphen, apostrophe and combining marks do not separate, so "don't" stays one piece; digits,
// blanks and other punctuation do.
const QRegularExpression& separatorPattern() {
  static const QRegularExpression pattern(QStringLiteral("[^\\p{L}\\p{M}\\-']+"),
                                          QRegularExpression::UseUnicodePropertiesOption);
  return pattern;
}

// Fractions are cut towards zero, so 2.9 gives 2; anything that is not a number gives the
// fallback.
qint64 savedWholeNumber(const Json& value, qint64 fallback) {
  if (value.is_number_integer()) return value.get<qint64>();
  if (value.is_number()) return qint64(std::trunc(value.get<double>()));
  return fallback;
}

}  // namespace

struct KeyboardDictionary::Loading {
  std::shared_ptr<backend::OneShot> done = std::make_shared<backend::OneShot>();
};

KeyboardDictionary::KeyboardDictionary() : KeyboardDictionary(Parts{}) {}

KeyboardDictionary::KeyboardDictionary(Parts parts, QObject* parent) : QObject(parent), m_parts(std::move(parts)) {}

KeyboardDictionary::~KeyboardDictionary() = default;

// Never deleted, so no destructor runs for it when the process ends.
KeyboardDictionary& KeyboardDictionary::instance() {
  static KeyboardDictionary* dictionary = new KeyboardDictionary();
  return *dictionary;
}

// Without the variable, the folder is found relative to the program: a binary in /opt/x/bin leads
// to /opt/x/share/vynora/assets/dictionaries.
QString KeyboardDictionary::defaultWordListFolder() {
  QString data = qEnvironmentVariable("VYNORA_DATA_DIR");
  if (data.isEmpty()) data = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/vynora");
  return QDir::cleanPath(data + QStringLiteral("/assets/dictionaries"));
}

// The size counts UTF-16 units, so a letter written with a separate combining mark counts as two.
bool KeyboardDictionary::isLearnable(const QString& word) {
  return word.size() >= 3 && word.size() <= 32 && learnablePattern().match(word).hasMatch();
}

// Fits a suggestion to the case typed so far. With "haus" as the word, "h" leaves it as it is, "H"
// gives "Haus" and "HA" gives "HAUS". A lower-case prefix never lowers the word: "ha" still shows
// a stored "Haus".
QString KeyboardDictionary::matchSuggestionCase(const QString& word, const QString& prefix) {
  if (prefix.isEmpty() || word.isEmpty()) return word;
  const QString first = prefix.left(1);
  if (first == first.toLower()) return word;
  if (prefix.size() >= 2 && prefix == prefix.toUpper()) return word.toUpper();
  return word.left(1).toUpper() + word.mid(1);
}

// Weighs uses by recency: a word used today counts four times, one from yesterday 2.5 times, and
// very old ones barely more than once. So 5 uses today score 20, while 10 uses two days ago also
// score 20. The clamp keeps the divisor positive when the clock has been set back and lastDay lies
// in the future.
double KeyboardDictionary::wordScore(const LearnedWord& word, qint64 today) {
  const qint64 age = std::clamp<qint64>(today - word.lastDay, 0, 3650);
  return double(word.uses) * (1.0 + 3.0 / double(age + 1));
}

qint64 KeyboardDictionary::today() const { return m_parts.clock.nowMs() / kDictionaryDayMs; }

// Looked up at each use, so a store installed after this object was made is still found. load,
// save and clear call it inside their try blocks, where a missing store is logged like any other
// file error.
std::shared_ptr<EncryptedFileStore> KeyboardDictionary::store() const {
  if (m_parts.store) return m_parts.store;
  std::shared_ptr<EncryptedFileStore> installed = EncryptedFileStore::installed();
  if (!installed) throw StateError(QStringLiteral("Kein verschlüsselter Dateispeicher"));
  return installed;
}

QCoro::Task<void> KeyboardDictionary::ensureLoaded() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (m_loaded) co_return;
  // Held before the load starts: a load that finishes at once has already let go of m_loading.
  std::shared_ptr<Loading> loading = m_loading;
  if (!loading) {
    loading = std::make_shared<Loading>();
    m_loading = loading;
    backend::startDetached(load(loading));
  }
  // A load that finished without suspending has already sent its signal, and waiting for it would
  // never end.
  if (!loading->done->isDone()) co_await qCoro(loading->done.get(), &backend::OneShot::done);
  guard.check();
}

// Reads word list and saved words, then learns what was queued meanwhile. A failed read is logged
// and leaves an empty dictionary that counts as loaded, so the load is not repeated.
QCoro::Task<void> KeyboardDictionary::load(std::shared_ptr<Loading> loading) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  loadWordList();
  try {
    const std::shared_ptr<EncryptedFileStore> files = store();
    const bool present = co_await files->exists(kFileName);
    guard.check();
    if (present) {
      const QByteArray bytes = co_await files->readFile(kFileName);
      guard.check();
      readSaved(bytes);
    }
  } catch (const backend::ObjectGone&) {
    // Wakes the waiters, whose own guards then stop them; members must not be touched here, as the
    // object is gone.
    loading->done->complete();
    throw;
  } catch (...) {
    log::devLog(kDictionaryTag,
                QStringLiteral("Laden fehlgeschlagen: ") + backend::errorText(std::current_exception()));
    // readSaved may have thrown halfway, so what it had already inserted is dropped.
    m_words.clear();
    m_followers.clear();
  }
  // Set before the queued words are learned, because learnWord emits changed and a listener may
  // call suggest at once. Waiters are released only afterwards and so find the queued words
  // counted.
  m_loaded = true;
  m_loading.reset();
  std::vector<PendingWord> pending = std::exchange(m_pending, {});
  for (const PendingWord& word : pending) learnWord(word.word, word.previous);
  loading->done->complete();
  emit loaded();
  emit changed();
}

// Fills three parallel vectors that share one index. A line reads "Haus 1": word, blank, rank;
// empty lines, lines starting with "#" and lines without a blank after a word are skipped. The
// file's order is kept, and lookupWordList searches it by halving, so the file must be sorted by
// the lower-case words in QString order. If the file cannot be opened, the list stays empty and
// only learned words are suggested.
void KeyboardDictionary::loadWordList() {
  m_listLower.clear();
  m_listWords.clear();
  m_listRanks.clear();
  const QString code = m_parts.language ? m_parts.language() : ui::languageCode(ui::currentLanguage());
  const QString folder = m_parts.wordListFolder.isEmpty() ? defaultWordListFolder() : m_parts.wordListFolder;
  QFile file(QDir(folder).filePath(code + QStringLiteral(".txt")));
  if (!file.open(QIODevice::ReadOnly)) return;
  const QString text = QString::fromUtf8(file.readAll());
  for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
    const QStringView trimmed = line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line;
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) continue;
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    if (blank <= 0) continue;
    const QString word = trimmed.left(blank).toString();
    bool ok = false;
    const int rank = trimmed.mid(blank + 1).toInt(&ok);
    m_listLower.push_back(word.toLower());
    m_listWords.push_back(word);
    // "Haus x" is kept with rank 3 instead of being skipped.
    m_listRanks.push_back(ok ? rank : kDefaultRank);
  }
}

// Reads "w", the words with display "d", uses "c" and last day "t", and "n", the follower counts
// per word. Missing or mistyped fields fall back to the key as display, one use and day 0, which
// wordScore treats as old. Bad UTF-8, bad JSON or a top level that is no object throws, and load
// then starts empty.
void KeyboardDictionary::readSaved(const QByteArray& bytes) {
  QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = strict(bytes);
  if (strict.hasError()) throw DizError(QStringLiteral("kein gültiges UTF-8"));
  const Json saved = Json::parse(toStdString(decoded));
  if (!saved.is_object()) throw DizError(QStringLiteral("kein JSON-Objekt"));
  if (const auto w = saved.find("w"); w != saved.end() && w->is_object()) {
    for (const auto& [key, entry] : w->items()) {
      LearnedWord word;
      const QString qkey = toQString(key);
      word.display = entry.is_object() && entry.contains("d") && entry["d"].is_string()
                         ? toQString(entry["d"].get<std::string>())
                         : qkey;
      word.uses = entry.is_object() && entry.contains("c") ? int(savedWholeNumber(entry["c"], 1)) : 1;
      word.lastDay = entry.is_object() && entry.contains("t") ? savedWholeNumber(entry["t"], 0) : 0;
      m_words.insert(qkey, word);
    }
  }
  if (const auto n = saved.find("n"); n != saved.end() && n->is_object()) {
    for (const auto& [key, row] : n->items()) {
      if (!row.is_object()) continue;
      QHash<QString, int>& followers = m_followers[toQString(key)];
      for (const auto& [follower, count] : row.items())
        followers.insert(toQString(follower), int(savedWholeNumber(count, 0)));
    }
  }
}

// The word is queued before the load starts, since a load that finishes at once takes m_pending
// along. Later calls join the same load through ensureLoaded.
void KeyboardDictionary::queue(const QString& word, const std::optional<QString>& previous) {
  m_pending.push_back({word, previous});
  backend::startDetached(ensureLoaded());
}

// Learns each piece of a text with the one before it. A piece that is not learnable breaks the
// chain: in "Haus am See" the two-letter "am" is skipped, and "See" is learned without a previous
// word.
void KeyboardDictionary::learnWords(const QString& text) {
  if (text.isEmpty()) return;
  std::optional<QString> previous;
  for (const QString& piece : text.split(separatorPattern(), Qt::SkipEmptyParts)) {
    if (!isLearnable(piece)) {
      previous.reset();
      continue;
    }
    // Asked anew for each piece, because queueing the first one may already have completed the
    // load.
    if (m_loaded) {
      learnWord(piece, previous);
    } else {
      queue(piece, previous);
    }
    previous = piece;
  }
}

void KeyboardDictionary::learnTypedWord(const QString& word, const std::optional<QString>& previous) {
  if (!isLearnable(word)) return;
  if (m_loaded) {
    learnWord(word, previous);
  } else {
    queue(word, previous);
  }
}

void KeyboardDictionary::learnWord(const QString& word, const std::optional<QString>& previous) {
  const QString key = word.toLower();
  const qint64 day = today();
  auto it = m_words.find(key);
  if (it == m_words.end()) {
    m_words.insert(key, LearnedWord{word, 1, day, {}});
  } else {
    LearnedWord& entry = *it;
    ++entry.uses;
    entry.lastDay = day;
    // The display changes once another spelling has been counted more often; the current one
    // counts as 1 until it has a count of its own. With "haus" shown, the first "Haus" gives 1
    // against 1 and changes nothing, the second gives 2 and becomes the display. Uses that match
    // the display do not raise its count.
    if (word != entry.display) {
      const int count = ++entry.variants[word];
      if (entry.variants.value(entry.display, 1) < count) entry.display = word;
    }
  }
  if (previous && isLearnable(*previous)) ++m_followers[previous->toLower()][key];
  m_dirty = true;
  // May remove entries of m_words, so the iterator from above must not be used after this.
  if (m_words.size() > kMaxWords) prune();
  restartSaveTimer();
  emit changed();
}

// Cuts down to the kPrunedWords best scores, then removes follower rows and followers whose word
// was dropped.
void KeyboardDictionary::prune() {
  const qint64 day = today();
  std::vector<std::pair<double, QString>> scored;
  scored.reserve(std::size_t(m_words.size()));
  for (auto it = m_words.cbegin(); it != m_words.cend(); ++it)
    scored.emplace_back(wordScore(it.value(), day), it.key());
  const auto keep = std::min<std::size_t>(scored.size(), kPrunedWords);
  // Only splits the best from the rest without sorting either part, which is all the removal
  // needs.
  std::nth_element(scored.begin(), scored.begin() + std::ptrdiff_t(keep), scored.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = keep; i < scored.size(); ++i) m_words.remove(scored[i].second);
  for (auto row = m_followers.begin(); row != m_followers.end();) {
    if (!m_words.contains(row.key())) {
      row = m_followers.erase(row);
      continue;
    }
    for (auto follower = row->begin(); follower != row->end();) {
      // Both branches yield the next valid iterator, since erasing invalidates the current one.
      follower = m_words.contains(follower.key()) ? std::next(follower) : row->erase(follower);
    }
    ++row;
  }
}

// Each call outdates the timers before it through the generation, so a run of learned words leads
// to one save, kSaveDelay after the last of them. flushNow and clear raise the generation too and
// thereby cancel a waiting save.
void KeyboardDictionary::restartSaveTimer() {
  const quint64 generation = ++m_saveGeneration;
  m_saveScheduled = true;
  m_parts.clock.callLater(kSaveDelay, this, [this, generation] {
    if (generation != m_saveGeneration) return;
    m_saveScheduled = false;
    backend::startDetached(save());
  });
}

namespace {

// Appends a member whose key the object does not hold yet. The ordered object looks a key up by
// walking its members, so adding thousands through operator[] took quadratic time.
void appendNewMember(Json& object, const QString& key, Json value) {
  Json::object_t& members = object.get_ref<Json::object_t&>();
  // Goes to the vector beneath the ordered object, which does not check for duplicates: a key
  // given twice would appear twice in the output.
  static_cast<Json::object_t::Container&>(members).emplace_back(toStdString(key), std::move(value));
}

}  // namespace

// Sorting makes equal contents give equal bytes whatever the hash order. The counts of spelling
// variants are not written, so after a restart they begin again from the saved display.
QByteArray KeyboardDictionary::savedBytes() const {
  // Keys come sorted from a hash, so each is new to its object.
  Json words = Json::object();
  QStringList keys = m_words.keys();
  keys.sort();
  for (const QString& key : keys) {
    const LearnedWord& word = m_words[key];
    appendNewMember(words, key, Json{{"d", toStdString(word.display)}, {"c", word.uses}, {"t", word.lastDay}});
  }
  Json followers = Json::object();
  QStringList rows = m_followers.keys();
  rows.sort();
  for (const QString& key : rows) {
    const QHash<QString, int>& row = m_followers[key];
    QStringList next = row.keys();
    next.sort();
    Json counts = Json::object();
    for (const QString& follower : next) appendNewMember(counts, follower, row[follower]);
    appendNewMember(followers, key, std::move(counts));
  }
  const Json saved{{"v", 1}, {"w", std::move(words)}, {"n", std::move(followers)}};
  const std::string text = saved.dump();
  return QByteArray(text.data(), qsizetype(text.size()));
}

QCoro::Task<void> KeyboardDictionary::save() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_dirty) co_return;
  // Cleared before the write suspends, so a word learned meanwhile marks the dictionary dirty
  // again and is not lost to the next save.
  m_dirty = false;
  // Told when this write ended, so that a clear deletes the file only after it.
  const std::shared_ptr<backend::OneShot> saving = std::make_shared<backend::OneShot>();
  m_saving = saving;
  try {
    const QByteArray bytes = savedBytes();
    const std::shared_ptr<EncryptedFileStore> files = store();
    QCoro::Task<QString> writing = files->writeFile(kFileName, bytes);
    co_await std::move(writing);
    guard.check();
  } catch (const backend::ObjectGone&) {
    // Also completed when the object is gone, or a waiting clear would never resume.
    saving->complete();
    throw;
  } catch (...) {
    log::devLog(kDictionaryTag,
                QStringLiteral("Speichern fehlgeschlagen: ") + backend::errorText(std::current_exception()));
    // The changes stay marked, so the next save or flushNow tries them again; no timer is started
    // here.
    m_dirty = true;
  }
  saving->complete();
}

// Writes changes without waiting for the timer; with nothing marked dirty it returns at once.
QCoro::Task<void> KeyboardDictionary::flushNow() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  ++m_saveGeneration;
  m_saveScheduled = false;
  if (!m_dirty) co_return;
  co_await save();
  guard.check();
}

QCoro::Task<void> KeyboardDictionary::clear() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // A loading under way would bring the saved words back after the delete, and a write under
  // way would put the file back: both end first.
  if (const std::shared_ptr<Loading> loading = m_loading; loading && !loading->done->isDone()) {
    co_await qCoro(loading->done.get(), &backend::OneShot::done);
    guard.check();
  }
  if (const std::shared_ptr<backend::OneShot> saving = m_saving; saving && !saving->isDone()) {
    co_await qCoro(saving.get(), &backend::OneShot::done);
    guard.check();
  }
  // Outdates a waiting save timer. This comes after both waits, because a load that ends learns
  // its queued words and starts such a timer itself.
  ++m_saveGeneration;
  m_saveScheduled = false;
  m_words.clear();
  m_followers.clear();
  m_dirty = false;
  emit changed();
  try {
    const std::shared_ptr<EncryptedFileStore> files = store();
    QCoro::Task<void> deleting = files->deleteFile(kFileName);
    co_await std::move(deleting);
    guard.check();
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    log::devLog(kDictionaryTag,
                QStringLiteral("Löschen fehlgeschlagen: ") + backend::errorText(std::current_exception()));
  }
}

// With a prefix, completes it from learned words and then from the word list; without one, offers
// words that have followed the previous word. Before the load has finished it starts the load and
// returns nothing, and the loaded signal tells when asking again is worthwhile.
QStringList KeyboardDictionary::suggest(const QString& prefix, const std::optional<QString>& previous) {
  if (!m_loaded) {
    backend::startDetached(ensureLoaded());
    return {};
  }
  if (!prefix.isEmpty()) {
    const QString p = prefix.toLower();
    const qint64 day = today();
    std::vector<std::pair<double, const LearnedWord*>> candidates;
    for (auto it = m_words.cbegin(); it != m_words.cend(); ++it) {
      // Words used once are held back, so a single typing error is not suggested; the prefix
      // itself is no completion.
      if (it.key().size() > p.size() && it->uses >= 2 && it.key().startsWith(p)) {
        candidates.emplace_back(wordScore(it.value(), day), &it.value());
      }
    }
    const auto top = std::min<std::size_t>(candidates.size(), kMaxSuggestions);
    std::partial_sort(candidates.begin(), candidates.begin() + std::ptrdiff_t(top), candidates.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList chosen;
    for (std::size_t i = 0; i < top; ++i) chosen << candidates[i].second->display;
    if (chosen.size() < kMaxSuggestions) {
      // Compared in lower case, so a learned "Haus" keeps the list's "haus" out.
      QStringList lower;
      for (const QString& word : chosen) lower << word.toLower();
      for (const QString& word : lookupWordList(p)) {
        if (chosen.size() >= kMaxSuggestions) break;
        if (lower.contains(word.toLower())) continue;
        chosen << word;
        lower << word.toLower();
      }
    }
    for (QString& word : chosen) word = matchSuggestionCase(word, prefix);
    return chosen;
  }
  if (!previous) return {};
  const auto row = m_followers.constFind(previous->toLower());
  if (row == m_followers.cend()) return {};
  std::vector<std::pair<int, QString>> followers;
  for (auto it = row->cbegin(); it != row->cend(); ++it) {
    // A pair seen once is not offered yet; it takes two.
    if (it.value() >= 2) followers.emplace_back(it.value(), it.key());
  }
  const auto top = std::min<std::size_t>(followers.size(), kMaxSuggestions);
  std::partial_sort(followers.begin(), followers.begin() + std::ptrdiff_t(top), followers.end(),
                    [](const auto& a, const auto& b) { return a.first > b.first; });
  QStringList shown;
  for (std::size_t i = 0; i < top; ++i) {
    const auto word = m_words.constFind(followers[i].second);
    // A follower without an entry of its own is shown by its lower-case key.
    shown << (word == m_words.cend() ? followers[i].second : word->display);
  }
  return shown;
}

// Expects a lower-case prefix of at least two characters. The search jumps to the first entry not
// below the prefix and walks on while entries start with it, leaving out the prefix itself.
QStringList KeyboardDictionary::lookupWordList(const QString& prefix) const {
  if (m_listLower.empty() || prefix.size() < 2) return {};
  auto it = std::lower_bound(m_listLower.begin(), m_listLower.end(), prefix);
  std::vector<std::size_t> matches;
  for (; it != m_listLower.end() && it->startsWith(prefix); ++it) {
    if (*it != prefix) matches.push_back(std::size_t(it - m_listLower.begin()));
  }
  const auto top = std::min<std::size_t>(matches.size(), kMaxSuggestions);
  std::partial_sort(matches.begin(), matches.begin() + std::ptrdiff_t(top), matches.end(),
                    [this](std::size_t a, std::size_t b) {
                      // Lower rank first, then the shorter word: with equal ranks "Haus" comes
                      // before "Hausarzt".
                      if (m_listRanks[a] != m_listRanks[b]) return m_listRanks[a] < m_listRanks[b];
                      return m_listLower[a].size() < m_listLower[b].size();
                    });
  QStringList words;
  for (std::size_t i = 0; i < top; ++i) words << m_listWords[matches[i]];
  return words;
}

// Works on copies from value(), so asking for an unknown word gives 0 and adds no row.
int KeyboardDictionary::followerCount(const QString& word, const QString& follower) const {
  return m_followers.value(word.toLower()).value(follower.toLower(), 0);
}

}  // namespace diz::chat

#include "moc_keyboard_dictionary.cpp"
