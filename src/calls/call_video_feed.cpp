/*
 * Binds one participant's track of a media room to a video sink. Each setter ignores an unchanged
 * value; otherwise it stores the new one and runs reattach, which undoes the old binding and makes
 * a new one once room, sink and kind are all there.
 */
#include "calls/call_video_feed.h"

#include "backend/calls/media_room.h"

#include <QVideoFrame>

namespace diz::calls {

CallVideoFeed::CallVideoFeed(QObject* parent) : QObject(parent) {}

CallVideoFeed::~CallVideoFeed() { detach(); }

void CallVideoFeed::setRoom(QObject* room) {
  if (m_room == room) return;
  m_room = room;
  reattach();
  emit changed();
}

void CallVideoFeed::setParticipant(const QString& participant) {
  if (m_participant == participant) return;
  m_participant = participant;
  reattach();
  emit changed();
}

void CallVideoFeed::setKind(const QString& kind) {
  if (m_kind == kind) return;
  m_kind = kind;
  reattach();
  emit changed();
}

void CallVideoFeed::setVideoSink(QVideoSink* sink) {
  if (m_sink == sink) return;
  m_sink = sink;
  reattach();
  emit changed();
}

void CallVideoFeed::detach() {
  disconnect(m_frames);
  // Uses the remembered pair, since a setter has already overwritten the current room or sink.
  if (m_attachedRoom && m_attachedSink) m_attachedRoom->detachVideoSink(m_attachedSink);
  m_attachedRoom.clear();
  m_attachedSink.clear();
}

void CallVideoFeed::reattach() {
  detach();
  auto* room = qobject_cast<backend::MediaRoom*>(m_room.data());
  if (!room || !m_sink || m_kind.isEmpty()) {
    if (m_sink) m_sink->setVideoFrame(QVideoFrame());
    return;
  }
  m_attachedRoom = room;
  m_attachedSink = m_sink;
  // Connected before the attach, so a picture the room delivers at once is counted too. Blanking
  // frames are invalid and don't count.
  m_frames = connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
    if (!frame.isValid()) return;
    ++m_frameCount;
    emit frameCountChanged();
  });
  room->attachVideoSink(m_participant, m_kind, m_sink);
}

}  // namespace diz::calls

#include "moc_call_video_feed.cpp"  // NOLINT(bugprone-suspicious-include): moc output
