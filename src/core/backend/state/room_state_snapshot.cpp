#include "backend/state/room_state_snapshot.h"

#include "backend/state/state_cache.h"
#include "text.h"

namespace diz::backend {

QString RoomStateSnapshot::write(const QList<FetchedStateEvent>& records) {
  Json entries = Json::array();
  for (const FetchedStateEvent& record : records) {
    if (record.type == StateCache::kMemberType) continue;
    Json entry = Json::object();
    entry["t"] = toStdString(record.type);
    entry["k"] = toStdString(record.stateKey);
    entry["s"] = toStdString(record.sender);
    entry["z"] = record.time.isValid() ? record.time.toMSecsSinceEpoch() : qint64(0);
    entry["i"] = record.content;
    entries.push_back(std::move(entry));
  }
  return toQString(entries.dump());
}

}  // namespace diz::backend
