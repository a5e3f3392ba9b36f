#pragma once

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVideoSink>

namespace diz::backend {
class MediaRoom;
}

namespace diz::calls {

// Feeds a video sink with one participant's track of a media room: the room, whose track (empty:
// the own) and its kind ("video" or "screen"). Any change moves the sink to the new track; a room
// that goes takes the feed's frames with it. Counts the pictures that arrived.
class CallVideoFeed : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* room READ room WRITE setRoom NOTIFY changed)
  Q_PROPERTY(QString participant READ participant WRITE setParticipant NOTIFY changed)
  Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
  Q_PROPERTY(QVideoSink* videoSink READ videoSink WRITE setVideoSink NOTIFY changed)
  Q_PROPERTY(int frameCount READ frameCount NOTIFY frameCountChanged)

 public:
  explicit CallVideoFeed(QObject* parent = nullptr);
  ~CallVideoFeed() override;

  QObject* room() const { return m_room.data(); }
  void setRoom(QObject* room);
  QString participant() const { return m_participant; }
  void setParticipant(const QString& participant);
  QString kind() const { return m_kind; }
  void setKind(const QString& kind);
  QVideoSink* videoSink() const { return m_sink.data(); }
  void setVideoSink(QVideoSink* sink);
  int frameCount() const { return m_frameCount; }

 signals:
  void changed();
  void frameCountChanged();

 private:
  void reattach();
  void detach();

  QPointer<QObject> m_room;
  QString m_participant;
  QString m_kind = QStringLiteral("video");
  QPointer<QVideoSink> m_sink;
  // The room and sink the frames go between now.
  QPointer<backend::MediaRoom> m_attachedRoom;
  QPointer<QVideoSink> m_attachedSink;
  QMetaObject::Connection m_frames;
  int m_frameCount = 0;
};

}  // namespace diz::calls
