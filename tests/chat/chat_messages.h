#pragma once

// Messages for the chat's tests, made as a window of the core would give them.

#include "backend/base/diz_message.h"

#include <QDateTime>
#include <QString>

#include <ostream>
#include "test_text.h"

namespace diz::chat::testing {

// Noon of a fixed local day, plus minutes.
inline QDateTime at(int minutes, int dayOffset = 0) {
  return QDateTime(QDate(2026, 3, 10).addDays(dayOffset), QTime(12, 0)).addSecs(qint64(minutes) * 60);
}

inline backend::DizMessage message(const char* eventId, const char* sender = "@anna:hs", QDateTime time = at(0)) {
  backend::DizMessage m;
  m.eventId = s(eventId);
  m.eventType = s("m.room.message");
  m.sendState = backend::DizSendState::synced;
  m.roomId = s("!r:hs");
  m.senderId = s(sender);
  m.kind = backend::DizMessageKind::text;
  m.body = s(eventId);
  m.displayText = m.body;
  m.content = Json{{"msgtype", "m.text"}, {"body", eventId}};
  m.time = std::move(time);
  return m;
}

inline backend::DizMessage typed(backend::DizMessage m, const char* type) {
  m.eventType = s(type);
  return m;
}

inline backend::DizMessage image(const char* eventId, const char* sender, QDateTime time,
                                 backend::DizSendState state = backend::DizSendState::synced) {
  backend::DizMessage m = message(eventId, sender, std::move(time));
  m.kind = backend::DizMessageKind::image;
  m.sendState = state;
  m.content = Json{{"msgtype", "m.image"}, {"url", "mxc://hs/a"}};
  return m;
}

// An edit of `target` by `sender` with this new text; a new content map unless told otherwise.
inline backend::DizMessage edit(const char* eventId, const char* target, const char* sender, const char* newBody,
                                bool withNewContent = true) {
  backend::DizMessage m = message(eventId, sender);
  Json content{{"msgtype", "m.text"}, {"body", std::string("* ") + newBody}};
  if (withNewContent) content["m.new_content"] = Json{{"msgtype", "m.notice"}, {"body", newBody}};
  content["m.relates_to"] = Json{{"rel_type", "m.replace"}, {"event_id", target}};
  m.content = content;
  m.body = s(newBody);
  m.displayText = m.body;
  m.kind = withNewContent ? backend::DizMessageKind::notice : backend::DizMessageKind::text;
  m.isEdit = true;
  m.replacesEventId = s(target);
  return m;
}

}  // namespace diz::chat::testing
