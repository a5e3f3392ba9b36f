#pragma once

#include "backend/base/backend_models.h"
#include "backend/base/lifetime_token.h"
#include "native_handle.h"
#include "records.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace diz::backend {

// One open room timeline: the window of messages read from the native mirror. For now it opens,
// holds the window, applies new ones, reloads it and closes.
class RoomTimeline : public QObject {
  Q_OBJECT

 public:
  RoomTimeline(QString roomId, bridge::DizSpiegel mirror, QObject* parent = nullptr);

  // Opens the room's timeline in the core, reads its first window without announcing it and
  // adds it to the open timelines. A native failure is passed on; nothing is registered then.
  static QCoro::Task<std::shared_ptr<RoomTimeline>> open(QString roomId, bridge::DizSpiegel mirror);
  // Marks it closed, drops it from the open timelines and closes it in the core; a failure of
  // the core is only logged.
  QCoro::Task<void> close();

  QString roomId() const { return m_roomId; }
  bridge::DizSpiegel mirror() const { return m_mirror; }
  QList<DizMessage> messages() const { return m_messages; }
  bool hasOlder() const { return m_hasOlder; }
  bool isOpen() const { return m_open; }

  // Replaces the messages with the window (an empty window never wipes existing ones) and
  // announces a reload unless silent.
  void applyWindow(const bridge::TimelinePage& page, bool silent);
  // Reads the current window from the native mirror and applies it.
  QCoro::Task<void> refresh(bool silent = false);

 signals:
  void changed(const diz::backend::DizTimelineChange& change);

 private:
  QString m_roomId;
  bridge::DizSpiegel m_mirror;
  bool m_open = true;
  bool m_hasOlder = true;
  QList<DizMessage> m_messages;
  LifetimeToken m_lifetime{"RoomTimeline"};
};

}  // namespace diz::backend
