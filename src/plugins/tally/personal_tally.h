#pragma once

// The personal tally: sheets kept on this device for the signed-in user alone, as one JSON text
// in the preferences under "bierdeckel_solo_sessions" + "_" + the user id, newest first, written
// whole after every change.

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace diz::backend {
class PreferencesStore;
}  // namespace diz::backend

namespace diz::plugins::tally {

inline const QString kSoloTallyKey = QStringLiteral("bierdeckel_solo_sessions");
// Where a stored text that could not be read is put aside before the first save overwrites it.
inline const QString kSoloTallyUnreadableKey = QStringLiteral("bierdeckel_solo_sessions_unlesbar");

struct TallySessionItem {
  QString name;
  qint64 priceCents = 0;
  qint64 count = 0;
  bool operator==(const TallySessionItem&) const = default;
};

struct TallySession {
  // The creation time in milliseconds since the epoch, as decimal digits.
  QString id;
  QString title;
  // "dd.MM.yyyy".
  QString createdAt;
  QList<TallySessionItem> items;

  // Sum of price × count.
  qint64 totalCents() const;
  bool operator==(const TallySession&) const = default;
};

// The stored JSON text: "id", "title", "createdAt", "items" with "name", "priceCents", "count".
QString tallySessionsToJson(const QList<TallySession>& sessions);
// Fails (throws UserMessageError) unless the text is a list of sheets with their texts and item
// list and each item has a text name and an integer price; a missing "count" reads as 0.
QList<TallySession> tallySessionsFromJson(const QString& text);

// A new sheet made now: id the milliseconds, createdAt the local date.
TallySession newTallySession(const QString& title, const QDateTime& now);

// The key of the user's sheets (the base key + "_" + the user id).
QString soloTallyKey(const QString& userId);
QString soloTallyUnreadableKey(const QString& userId);

// The user's sheets in the preferences, and the rewrite after each change.
class SoloTallyStore {
 public:
  struct Loaded {
    QList<TallySession> sessions;
    // Why the stored text could not be read; none when it could (or there was none).
    std::optional<QString> error;
  };

  SoloTallyStore(backend::PreferencesStore& preferences, QString userId);

  // Reads the stored sheets (absent: none).
  Loaded load();
  // Writes the whole list; before the first save after a failed load the unreadable text is put
  // aside once under the "_unlesbar" key (and logged). A failing write is logged, not thrown.
  bool save(const QList<TallySession>& sessions);

 private:
  backend::PreferencesStore& m_preferences;
  QString m_userId;
  std::optional<QString> m_unreadable;
};

// Loads the user's sheets through a store over the preferences.
SoloTallyStore::Loaded loadSoloTallySessions(backend::PreferencesStore& preferences, const QString& userId);

}  // namespace diz::plugins::tally
