#pragma once

#include "backend/base/json.h"
#include "plugins/timetracking/time_service_client.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

namespace diz::timetracking {

// The account's time-tracking state beside the rooms: the boards' snapshots as the time service
// last gave them (keyed channel + "|" + board id) and the board calls to the service.
class TimeTrackingStore : public QObject {
  Q_OBJECT

 public:
  explicit TimeTrackingStore(TimeServiceClient client) : m_client(std::move(client)) {}

  static QString snapshotKey(const QString& channelId, const QString& boardId);

  void putSnapshot(const QString& channelId, const QString& boardId, const Json& snapshot);
  bool hasSnapshot(const QString& channelId, const QString& boardId) const;

  // "umziehen" {"space", "kanal", "brett", "von_kanal"}; then the old snapshot goes.
  QCoro::Task<void> moveBoardOnServer(QString spaceId, QString boardId, QString fromChannel, QString toChannel);
  // "brett/loeschen" {"space", "kanal", "brett"}; then the snapshot goes.
  QCoro::Task<void> deleteBoardOnServer(QString spaceId, QString boardId, QString channelId);

  void notifyChanged() { emit changed(); }

 signals:
  void changed();

 private:
  void dropSnapshot(const QString& channelId, const QString& boardId);

  TimeServiceClient m_client;
  QHash<QString, Json> m_snapshots;
};

}  // namespace diz::timetracking
