#include "backend/state/state_event_conversion.h"

#include "backend/base/json.h"
#include "text.h"

namespace diz::backend {

Json objectContentOf(const QString& contentJson) {
  Json value = Json::parse(toStdString(contentJson), nullptr, false);
  return value.is_object() ? value : Json::object();
}

FetchedStateEvent fetchedStateEventOf(const bridge::StateEventRecord& record) {
  return FetchedStateEvent{record.eventType, record.stateKey, record.senderId, objectContentOf(record.contentJson),
                           QDateTime::fromMSecsSinceEpoch(record.timestamp, Qt::UTC)};
}

}  // namespace diz::backend
