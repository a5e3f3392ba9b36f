#include "backend/base/backend_models.h"

#include <algorithm>

namespace diz::backend {

namespace {

DizMessageKind kindOf(const QString& eventType, const QString& msgtype) {
  if (eventType == u"m.sticker") return DizMessageKind::sticker;
  if (eventType != u"m.room.message") return DizMessageKind::other;
  if (msgtype.isEmpty() || msgtype == u"m.text") return DizMessageKind::text;
  if (msgtype == u"m.emote") return DizMessageKind::emote;
  if (msgtype == u"m.notice") return DizMessageKind::notice;
  if (msgtype == u"m.image") return DizMessageKind::image;
  if (msgtype == u"m.video") return DizMessageKind::video;
  if (msgtype == u"m.audio") return DizMessageKind::audio;
  if (msgtype == u"m.file") return DizMessageKind::file;
  if (msgtype == u"m.location") return DizMessageKind::location;
  return DizMessageKind::other;
}

}  // namespace

DizMessage DizMessage::fromEvent(const bridge::EventRecord& event, const QString& roomId) {
  DizMessage message;
  message.eventId = event.eventId;
  message.eventType = event.eventType;
  message.sendState = sendStateFromNative(event.sendState);
  message.roomId = roomId;
  message.senderId = event.senderId;
  message.body = event.body;
  return message;
}

DizMessage DizMessage::fromLastMessage(const bridge::LastMessageSummary& summary, const QString& roomId) {
  DizMessage m;
  m.eventId = summary.eventId;
  m.eventType = summary.eventType;
  m.sendState = DizSendState::synced;
  m.roomId = roomId;
  m.senderId = summary.senderId;
  if (!summary.senderName.isEmpty()) m.senderName = summary.senderName;
  m.kind = kindOf(summary.eventType, summary.msgtype);
  m.body = summary.body;
  m.displayText = summary.body;
  m.time = QDateTime::fromMSecsSinceEpoch(std::max<qint64>(0, summary.timestamp), Qt::UTC);
  m.flag = summary.isMessage;
  m.undecryptable = summary.undecryptable;
  return m;
}

}  // namespace diz::backend
