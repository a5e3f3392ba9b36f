#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/lifetime_token.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace diz::backend {
class OneShot;
}

namespace diz::chat {

class EncryptedFileStore;

// A letter, a combining mark, a hyphen or an apostrophe.
inline bool isWordCharacter(QChar c) {
  return c.isLetter() || c.isMark() || c == QLatin1Char('-') || c == QLatin1Char('\'');
}

// The word memory behind the in-app keyboard's suggestion bar: the words the user wrote with
// their uses, last day and the words that followed them, kept as "keyboard_dictionary.json" in
// the encrypted file store (saved 5 s after the last learned word), and the word list of the UI
// language that fills up completions.
class KeyboardDictionary : public QObject {
  Q_OBJECT

 public:
  static inline const QString kFileName = QStringLiteral("keyboard_dictionary.json");
  static constexpr int kMaxWords = 20000;
  static constexpr int kPrunedWords = 16000;
  static constexpr std::chrono::milliseconds kSaveDelay{5000};

  struct LearnedWord {
    QString display;
    int uses = 1;
    qint64 lastDay = 0;
    // Spellings seen besides the display form; never saved.
    QHash<QString, int> variants{};
  };

  struct Parts {
    // Empty: the installed one at each use.
    std::shared_ptr<EncryptedFileStore> store{};
    // The folder of "<language>.txt"; empty: wordListFolder().
    QString wordListFolder{};
    // The UI language's code at loading; empty: the app's language.
    std::function<QString()> language{};
    backend::Clock clock{};
  };

  // Over the installed file store, the generated word lists, the app's language and clock.
  KeyboardDictionary();
  explicit KeyboardDictionary(Parts parts, QObject* parent = nullptr);
  ~KeyboardDictionary() override;

  // The process's dictionary, made on first use over the installed file store.
  static KeyboardDictionary& instance();
  // Where the generated word lists lie: VYNORA_DATA_DIR, else the app's ../share/vynora, with
  // "/assets/dictionaries".
  static QString defaultWordListFolder();

  // 3 to 32 UTF-16 units, a letter first and last, letters, marks, hyphens, apostrophes between.
  static bool isLearnable(const QString& word);
  // The suggestion in the case the prefix was typed in.
  static QString matchSuggestionCase(const QString& word, const QString& prefix);
  static double wordScore(const LearnedWord& word, qint64 today);

  bool isLoaded() const { return m_loaded; }
  QCoro::Task<void> ensureLoaded();
  void learnWords(const QString& text);
  void learnTypedWord(const QString& word, const std::optional<QString>& previous);
  // Needs the dictionary loaded.
  void learnWord(const QString& word, const std::optional<QString>& previous);
  // At most three; before loading it starts the loading and answers none.
  QStringList suggest(const QString& prefix, const std::optional<QString>& previous);
  QCoro::Task<void> flushNow();
  // Forgets every learned word and deletes the file, after a loading or a write under way ended.
  QCoro::Task<void> clear();
  int wordCount() const { return int(m_words.size()); }

  // The word list's matches for a lower-case prefix of at least 2 characters, best rank first.
  QStringList lookupWordList(const QString& prefix) const;
  const QHash<QString, LearnedWord>& words() const { return m_words; }
  int followerCount(const QString& word, const QString& follower) const;
  int wordListSize() const { return int(m_listLower.size()); }
  qint64 today() const;

 signals:
  // Loading ended (also after a failed one).
  void loaded();
  void changed();

 private:
  struct PendingWord {
    QString word;
    std::optional<QString> previous;
  };
  struct Loading;

  QCoro::Task<void> load(std::shared_ptr<Loading> loading);
  void loadWordList();
  void readSaved(const QByteArray& bytes);
  QByteArray savedBytes() const;
  QCoro::Task<void> save();
  void prune();
  void restartSaveTimer();
  std::shared_ptr<EncryptedFileStore> store() const;
  void queue(const QString& word, const std::optional<QString>& previous);

  Parts m_parts;
  QHash<QString, LearnedWord> m_words;
  QHash<QString, QHash<QString, int>> m_followers;
  bool m_loaded = false;
  std::shared_ptr<Loading> m_loading;
  quint64 m_saveGeneration = 0;
  bool m_saveScheduled = false;
  bool m_dirty = false;
  // The write under way, else none or done.
  std::shared_ptr<backend::OneShot> m_saving;
  std::vector<PendingWord> m_pending;
  std::vector<QString> m_listLower;
  std::vector<QString> m_listWords;
  std::vector<int> m_listRanks;
  backend::LifetimeToken m_lifetime{"KeyboardDictionary"};
};

}  // namespace diz::chat
