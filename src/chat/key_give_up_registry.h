#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/string_list_prefs.h"

#include <QHash>
#include <QString>

#include <optional>

namespace diz::chat {

// The room-key requests that were given up, by session id, as the room round check records
// them: one line per session, "session|attempts|first day|further day" (days since 1970-01-01
// of the local date). The room round check counts an attempt at most once a day and three times
// in all; malformed lines are skipped.
class KeyGiveUpRegistry {
 public:
  struct Record {
    int attempts = 0;
    qint64 firstDay = 0;
    qint64 furtherDay = 0;
  };

  static inline const QString kPreferenceKey = QStringLiteral("diz_schluessel_aufgegeben_v2");
  // The earlier record, whose lines are not taken over: removed at the first load.
  static inline const QString kOldPreferenceKey = QStringLiteral("diz_schluessel_aufgegeben");

  explicit KeyGiveUpRegistry(backend::StringListPrefs prefs, backend::Clock clock = {});

  // More than 2 attempts, and today is more than 6 days after the first.
  bool isGivenUp(const QString& sessionId) const;
  std::optional<Record> record(const QString& sessionId) const;

  static qint64 todayEpochDay(const QDateTime& now);

  // The user asks for the session's key again: its record goes, also the stored one, so the
  // automatic retry asks again. True when there was one; a failed write is only logged.
  bool forget(const QString& sessionId);

  // One more day on which the session's key was asked for (at most one a day, three in all);
  // written at once.
  void noteAttempt(const QString& sessionId);
  // All records written; a failed write is only logged.
  void persist();

  // Sign-out: every record goes, also the stored ones; a failed write is only logged.
  void clear();

 private:
  void load() const;

  backend::StringListPrefs m_prefs;
  backend::Clock m_clock;
  mutable bool m_loaded = false;
  mutable QHash<QString, Record> m_records;
};

}  // namespace diz::chat
