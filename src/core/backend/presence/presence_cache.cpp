/*
 * Turns presence records from the bridge into entries and keeps the latest one per user; each put
 * also emits a signal until the stream is closed.
 */
#include "backend/presence/presence_cache.h"

namespace diz::backend {

PresenceEntry PresenceEntry::fromRecord(const bridge::PresenceRecord& record) {
  PresenceEntry entry;
  entry.userId = record.userId;
  if (record.presence == QLatin1String("online")) {
    entry.presence = DizPresence::online;
  } else if (record.presence == QLatin1String("unavailable")) {
    entry.presence = DizPresence::unavailable;
  }
  // Without a timestamp lastActive stays empty instead of showing the epoch.
  if (record.lastActiveTs) entry.lastActive = QDateTime::fromMSecsSinceEpoch(*record.lastActiveTs, Qt::UTC);
  return entry;
}

PresenceCache::PresenceCache(QObject* parent) : QObject(parent) {}

void PresenceCache::put(const PresenceEntry& entry) {
  // Stored before the signal, so a directly connected slot that asks presenceOf() gets the new
  // entry.
  m_entries.insert(entry.userId, entry);
  if (!m_streamClosed) emit presenceChanged(entry);
}

std::optional<PresenceEntry> PresenceCache::presenceOf(const QString& userId) const {
  const auto it = m_entries.constFind(userId);
  if (it == m_entries.cend()) return std::nullopt;
  return *it;
}

}  // namespace diz::backend

#include "moc_presence_cache.cpp"  // NOLINT(bugprone-suspicious-include): moc output
