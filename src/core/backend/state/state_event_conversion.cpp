#include "backend/state/state_event_conversion.h"

#include <QByteArray>
#include "backend/base/json.h"

namespace diz::backend {

Json objectContentOf(const QString& contentJson) {
  // Straight from the UTF-8 bytes: no second copy of every content on the way.
  const QByteArray utf8 = contentJson.toUtf8();
  Json value = Json::parse(utf8.constData(), utf8.constData() + utf8.size(), nullptr, false);
  // Returned by name, not through ?: (which would copy the parsed value).
  if (value.is_object()) return value;
  return Json::object();
}

FetchedStateEvent fetchedStateEventOf(const bridge::StateEventRecord& record) {
  return FetchedStateEvent{record.eventType, record.stateKey, record.senderId, objectContentOf(record.contentJson),
                           QDateTime::fromMSecsSinceEpoch(record.timestamp, Qt::UTC)};
}

}  // namespace diz::backend
