/*
 * Remembers which old sessions have arrived, as one list of ids in the preferences, and filters
 * the old store's sessions against it. sessionsToMove reads the sessions and hands them to
 * notYetMoved; add extends the list after an import and clear drops it. notYetMoved and add catch
 * their own failures, so a marker that is lost or cannot be read means a session is moved again,
 * not skipped.
 */
#include "umzug/run/umzug_markers.h"

#include "backend/base/error_text.h"
#include "backend/storage/preferences_store.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

#include <QSet>

namespace diz::umzug {

UmzugMarkers::UmzugMarkers(std::shared_ptr<backend::PreferencesStore> preferences)
    : m_preferences(std::move(preferences)) {}

QList<MigrationSessionRecord> UmzugMarkers::notYetMoved(const QList<MigrationSessionRecord>& all) const {
  if (all.isEmpty() || !m_preferences) return all;
  try {
    const QStringList listed = m_preferences->getStringList(kKey).value_or(QStringList());
    if (listed.isEmpty()) return all;
    // The set only answers the lookups; the order of the result comes from walking all.
    const QSet<QString> moved(listed.cbegin(), listed.cend());
    QList<MigrationSessionRecord> remaining;
    for (const MigrationSessionRecord& record : all) {
      if (!moved.contains(record.sessionId)) remaining.append(record);
    }
    if (remaining.size() < all.size()) {
      log::DebugLog::instance().note(QStringLiteral("Umzug: ") + QString::number(remaining.size()) +
                                     QStringLiteral(" von ") + QString::number(all.size()) +
                                     QStringLiteral(" Sitzungen sind neu"));
    }
    return remaining;
  } catch (...) {
    log::devLog(QStringLiteral("Umzug"),
                QStringLiteral("Vermerk nicht lesbar, nehme alle: ") + backend::errorText(std::current_exception()));
    return all;
  }
}

void UmzugMarkers::add(const QStringList& ids) const {
  if (ids.isEmpty() || !m_preferences) return;
  try {
    QStringList listed = m_preferences->getStringList(kKey).value_or(QStringList());
    // known takes in each new id as well, so an id given twice is appended once: a, b listed and
    // b, c, c given leaves a, b, c.
    QSet<QString> known(listed.cbegin(), listed.cend());
    for (const QString& id : ids) {
      if (known.contains(id)) continue;
      known.insert(id);
      listed.append(id);
    }
    m_preferences->setStringList(kKey, listed);
  } catch (...) {
    log::devLog(QStringLiteral("Umzug"),
                QStringLiteral("Vermerk nicht zu schreiben: ") + backend::errorText(std::current_exception()));
  }
}

// Unlike add, this has no catch: an exception from the preferences reaches the caller.
void UmzugMarkers::clear() const {
  if (m_preferences) m_preferences->remove(kKey);
}

QCoro::Task<QList<MigrationSessionRecord>> sessionsToMove(const LegacyStore& store, const UmzugMarkers& markers) {
  const QList<MigrationSessionRecord> all = co_await store.allSessions();
  co_return markers.notYetMoved(all);
}

}  // namespace diz::umzug
