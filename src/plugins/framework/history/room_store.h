#pragma once

// The per-room store of the list plugins (date polls, polls, shopping and to-do lists) and of the
// families that keep their records the same way: a timeline-backed store (one load, one fold,
// the clean-up of own superseded versions) that a plugin's RoomStoreRegistry hands out per room
// and drops when idle. It adds the hand-out time, the listener test of the sweep, the writes of
// one item event or tombstone, and the own admin check.

#include "backend/base/json.h"
#include "plugins/framework/history/timeline_record_store.h"

#include <QCoroTask>
#include <QString>

namespace diz::plugins {

// A new record id of the shopping and to-do lists: the prefix, "_" and the time in microseconds
// since the epoch in decimal.
QString newRecordId(const QString& prefix, qint64 nowMicros);

class RoomStore : public TimelineRecordStore {
  Q_OBJECT

 public:
  RoomStore(QString roomId, TimelineStoreParts parts, TimelineStoreOptions options);

  // Last use = now (every hand-out).
  void touch();
  // Milliseconds since the epoch of the last hand-out.
  qint64 lastUseMs() const { return m_lastUseMs; }
  // Whether a screen listens to the revision; such a store is never swept.
  bool hasListeners() const;

  // Sends one item event of the type to the room; the caller awaits the send. The event comes
  // back through the timeline like every other.
  QCoro::Task<void> sendEvent(QString type, Json content);
  // Sends the tombstone {"id": record id, "deleted": true} with the record's own type.
  QCoro::Task<void> sendTombstone(QString type, QString recordId);
  // Whether the own power level in the room is at least 50.
  bool isOwnAdmin() const;
  // The signed-in user's id, empty without one.
  QString currentUserId() const;
  // The current time in microseconds and in whole milliseconds since the epoch.
  qint64 nowMicros() const;
  qint64 nowMs() const { return nowMicros() / 1000; }
  // newRecordId with the current time; never the same id twice in one run.
  QString makeRecordId(const QString& prefix) const;

 private:
  qint64 m_lastUseMs = 0;
};

}  // namespace diz::plugins
