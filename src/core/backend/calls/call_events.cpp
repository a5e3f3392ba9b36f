/*
 * Builds the random identifiers and the JSON bodies that one-to-one calls put into their events;
 * nothing is kept between calls, and sending is left to the caller.
 */
#include "backend/calls/call_events.h"

#include "backend/base/json.h"
#include "base/text.h"

#include <QByteArray>
#include <QRandomGenerator>

namespace diz::backend {

QString newCallId() {
  static constexpr char kDigits[] = "0123456789abcdef";
  QString id;
  id.reserve(16);
  // bounded(16) yields 0 to 15, so the index stays on the digits and does not reach the
  // terminating zero of the array.
  for (int i = 0; i < 16; ++i) id.append(QLatin1Char(kDigits[QRandomGenerator::system()->bounded(16)]));
  return id;
}

QString newMediaKey() {
  QByteArray key(32, '\0');
  // Each byte is drawn from the full range 0 to 255; Base64 then turns the 32 bytes into 44
  // characters, the last being padding.
  for (char& byte : key) byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
  return QString::fromLatin1(key.toBase64());
}

Json callInviteContent(const QString& callId, const QString& mediaKey, bool video) {
  return Json{{"call_id", toStdString(callId)},
              {"version", "1"},
              {"lifetime", 60000},
              {"com.diz.livekit", true},
              {"com.diz.livekit.key", toStdString(mediaKey)},
              {"diz_kind", video ? "video" : "voice"}};
}

Json callHangupContent(const QString& callId) {
  return Json{{"call_id", toStdString(callId)}, {"version", "1"}, {"com.diz.livekit", true}};
}

Json callAnsweredContent(const QString& invitationId, const QString& roomId) {
  return Json{{"einladung", toStdString(invitationId)}, {"raum", toStdString(roomId)}};
}

}  // namespace diz::backend
