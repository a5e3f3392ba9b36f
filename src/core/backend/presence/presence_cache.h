#pragma once

#include "backend/base/backend_enums.h"
#include "bridge/records.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

namespace diz::backend {

// One user's presence as the sync reported it.
struct PresenceEntry {
  QString userId;
  DizPresence presence = DizPresence::offline;
  std::optional<QDateTime> lastActive{};

  // "online" and "unavailable" as they are; any other text counts as offline.
  static PresenceEntry fromRecord(const bridge::PresenceRecord& record);
  bool operator==(const PresenceEntry&) const = default;
};

// The presence of the users the account sees, by user id, with the stream the presence
// indicators watch. Filled by every sync cycle.
class PresenceCache : public QObject {
  Q_OBJECT

 public:
  explicit PresenceCache(QObject* parent = nullptr);

  // Stores the entry under its user id and announces it unless the stream is closed.
  void put(const PresenceEntry& entry);
  std::optional<PresenceEntry> presenceOf(const QString& userId) const;
  int size() const { return int(m_entries.size()); }
  // Sign-out or a closed store: every entry goes; the stream stays.
  void clear() { m_entries.clear(); }
  // Nothing is announced any more; entries are still kept.
  void closeStream() { m_streamClosed = true; }
  bool isStreamClosed() const { return m_streamClosed; }

 signals:
  void presenceChanged(const diz::backend::PresenceEntry& entry);

 private:
  QHash<QString, PresenceEntry> m_entries;
  bool m_streamClosed = false;
};

}  // namespace diz::backend
