/*
 * Tells the time service of board moves and deletions and keeps the boards' snapshots in memory.
 * Both calls post first and drop the snapshot afterwards, so a refused call throws and leaves the
 * snapshot in place.
 */
#include "plugins/timetracking/time_tracking_store.h"

namespace diz::timetracking {

QString TimeTrackingStore::snapshotKey(const QString& channelId, const QString& boardId) {
  return channelId + QLatin1Char('|') + boardId;
}

void TimeTrackingStore::putSnapshot(const QString& channelId, const QString& boardId, const Json& snapshot) {
  // Replaces an earlier snapshot of the board without emitting changed(), unlike dropSnapshot().
  m_snapshots.insert(snapshotKey(channelId, boardId), snapshot);
}

bool TimeTrackingStore::hasSnapshot(const QString& channelId, const QString& boardId) const {
  return m_snapshots.contains(snapshotKey(channelId, boardId));
}

void TimeTrackingStore::dropSnapshot(const QString& channelId, const QString& boardId) {
  m_snapshots.remove(snapshotKey(channelId, boardId));
  // Emitted even when no snapshot was held.
  notifyChanged();
}

QCoro::Task<void> TimeTrackingStore::moveBoardOnServer(QString spaceId, QString boardId, QString fromChannel,
                                                       QString toChannel) {
  // "kanal" is the destination here, "von_kanal" the channel being left.
  const Json body{{"space", spaceId.toStdString()},
                  {"kanal", toChannel.toStdString()},
                  {"brett", boardId.toStdString()},
                  {"von_kanal", fromChannel.toStdString()}};
  co_await m_client.post(QStringLiteral("umziehen"), body);
  // Only the key with the old channel goes; one under the new channel stays.
  dropSnapshot(fromChannel, boardId);
}

QCoro::Task<void> TimeTrackingStore::deleteBoardOnServer(QString spaceId, QString boardId, QString channelId) {
  const Json body{{"space", spaceId.toStdString()},
                  {"kanal", channelId.toStdString()},
                  {"brett", boardId.toStdString()}};
  co_await m_client.post(QStringLiteral("brett/loeschen"), body);
  dropSnapshot(channelId, boardId);
}

}  // namespace diz::timetracking

#include "moc_time_tracking_store.cpp"  // NOLINT(bugprone-suspicious-include): moc output
