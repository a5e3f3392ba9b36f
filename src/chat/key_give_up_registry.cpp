/*
 * Counts the days on which a session's room key was asked for and tells when the asking has ended.
 * The records live in a hash that is filled from the preferences on first use, so the lookups and
 * changes call load() first. noteAttempt() writes the whole hash back, while forget() takes just
 * one session's lines out of the stored list.
 */
#include "chat/key_give_up_registry.h"

#include "backend/base/error_text.h"
#include "log/dev_log.h"

#include <QDate>
#include <QStringList>

namespace diz::chat {

KeyGiveUpRegistry::KeyGiveUpRegistry(backend::StringListPrefs prefs, backend::Clock clock)
    : m_prefs(std::move(prefs)), m_clock(std::move(clock)) {}

qint64 KeyGiveUpRegistry::todayEpochDay(const QDateTime& now) {
  // Counts calendar days, not spans of 24 hours: 23:59 and 00:01 the next morning are one day
  // apart.
  return QDate(1970, 1, 1).daysTo(now.toLocalTime().date());
}

void KeyGiveUpRegistry::load() const {
  if (m_loaded) return;
  // Set before reading, so a failed read is not tried again on each lookup.
  m_loaded = true;
  if (!m_prefs.read) return;
  QStringList lines;
  try {
    if (m_prefs.write && !m_prefs.read(kOldPreferenceKey).isEmpty()) m_prefs.write(kOldPreferenceKey, {});
    lines = m_prefs.read(kPreferenceKey);
  } catch (...) {
    log::devLog(QStringLiteral("Ungelesen"),
                QStringLiteral("Aufgegebene Schlüssel nicht lesbar: ") + backend::errorText(std::current_exception()));
    return;
  }
  for (const QString& line : lines) {
    const QStringList parts = line.split(QLatin1Char('|'));
    // A session id that itself contains '|' splits into more than four parts and is skipped too.
    if (parts.size() != 4 || parts.at(0).isEmpty()) continue;
    bool ok1 = false;
    bool ok2 = false;
    bool ok3 = false;
    const Record record{parts.at(1).toInt(&ok1), parts.at(2).toLongLong(&ok2), parts.at(3).toLongLong(&ok3)};
    if (!ok1 || !ok2 || !ok3) continue;
    // With two lines for one session the later one wins.
    m_records.insert(parts.at(0), record);
  }
}

void KeyGiveUpRegistry::noteAttempt(const QString& sessionId) {
  if (sessionId.isEmpty()) return;
  load();
  const qint64 today = todayEpochDay(m_clock.now());
  const auto it = m_records.find(sessionId);
  if (it != m_records.end()) {
    // Asked on days 100, 101 and 102, the record goes from 1|100|100 to 2|100|101 and 3|100|102;
    // later calls change and write nothing.
    if (it->furtherDay == today || it->attempts >= 3) return;
    ++it->attempts;
    it->furtherDay = today;
  } else {
    m_records.insert(sessionId, Record{1, today, today});
  }
  persist();
}

void KeyGiveUpRegistry::persist() {
  if (!m_prefs.write) return;
  QStringList lines;
  for (auto it = m_records.cbegin(); it != m_records.cend(); ++it) {
    lines.append(it.key() + QLatin1Char('|') + QString::number(it->attempts) + QLatin1Char('|') +
                 QString::number(it->firstDay) + QLatin1Char('|') + QString::number(it->furtherDay));
  }
  // QHash has no fixed order; sorting gives the same records the same stored list.
  lines.sort();
  try {
    m_prefs.write(kPreferenceKey, lines);
  } catch (...) {
    log::devLog(QStringLiteral("Schlüssel"),
                QStringLiteral("Aufgabe-Vermerk nicht zu sichern: ") + backend::errorText(std::current_exception()));
  }
}

void KeyGiveUpRegistry::clear() {
  m_records.clear();
  // Marks the empty hash as loaded, so a later load() cannot bring stored lines back when the
  // write below fails.
  m_loaded = true;
  if (!m_prefs.write) return;
  try {
    m_prefs.write(kPreferenceKey, {});
  } catch (...) {
    log::devLog(QStringLiteral("Ungelesen"),
                QStringLiteral("Aufgegebene Schlüssel nicht geräumt: ") + backend::errorText(std::current_exception()));
  }
}

bool KeyGiveUpRegistry::forget(const QString& sessionId) {
  load();
  if (m_records.remove(sessionId) == 0) return false;
  if (!m_prefs.isConnected()) return true;
  try {
    QStringList lines = m_prefs.read(kPreferenceKey);
    // Compares the first field only, so malformed or repeated lines of this session go as well and
    // the other lines stay as stored.
    lines.removeIf([&sessionId](const QString& line) { return line.section(QLatin1Char('|'), 0, 0) == sessionId; });
    m_prefs.write(kPreferenceKey, lines);
  } catch (...) {
    log::devLog(QStringLiteral("Ungelesen"), QStringLiteral("Aufgegebener Schlüssel nicht freigegeben: ") +
                                                 backend::errorText(std::current_exception()));
  }
  return true;
}

std::optional<KeyGiveUpRegistry::Record> KeyGiveUpRegistry::record(const QString& sessionId) const {
  load();
  const auto it = m_records.constFind(sessionId);
  if (it == m_records.cend()) return std::nullopt;
  return *it;
}

bool KeyGiveUpRegistry::isGivenUp(const QString& sessionId) const {
  const std::optional<Record> found = record(sessionId);
  // With a first attempt on day 100 and three attempts, this turns true on day 107, since 107 -
  // 100 = 7.
  return found && found->attempts > 2 && todayEpochDay(m_clock.now()) - found->firstDay > 6;
}

}  // namespace diz::chat
