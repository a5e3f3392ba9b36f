#pragma once

#include "backend/base/backend_models.h"

#include <QList>
#include <QObject>
#include <QString>

namespace diz::backend {

// A message the core fetched for notifications, with its room.
struct FetchedRoomMessage {
  DizMessage message;
  QString roomId;
};

// The rooms' stream of events fetched outside the timelines, which notifications listen to.
class RoomEventStream : public QObject {
  Q_OBJECT

 public:
  explicit RoomEventStream(QObject* parent = nullptr) : QObject(parent) {}

  // Each record goes out in order, unless the stream is closed.
  void emitFetchedEvents(const QList<FetchedRoomMessage>& events) {
    for (const FetchedRoomMessage& event : events) {
      if (m_closed) return;
      emit eventFetched(event.message, event.roomId);
    }
  }
  void close() { m_closed = true; }
  bool isClosed() const { return m_closed; }

 signals:
  void eventFetched(const diz::backend::DizMessage& message, const QString& roomId);

 private:
  bool m_closed = false;
};

}  // namespace diz::backend
