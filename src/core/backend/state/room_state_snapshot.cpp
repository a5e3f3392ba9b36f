/*
 * Turns a room's state events into compact JSON text and back. Writing keeps the order of the
 * events it takes over; reading drops a malformed entry by itself and goes on with the next, while
 * text that cannot be parsed at all is an error for the caller.
 */
#include "backend/state/room_state_snapshot.h"

#include "backend/state/state_cache.h"
#include "base/text.h"

#include <stdexcept>

namespace diz::backend {

QString RoomStateSnapshot::write(const QList<FetchedStateEvent>& records) {
  Json entries = Json::array();
  for (const FetchedStateEvent& record : records) {
    if (record.type == StateCache::kMemberType) continue;
    Json entry = Json::object();
    entry["t"] = toStdString(record.type);
    entry["k"] = toStdString(record.stateKey);
    entry["s"] = toStdString(record.sender);
    // An invalid time is written as 0 and comes back from read() as 1970-01-01 00:00 UTC, which Qt
    // counts as a valid time.
    entry["z"] = record.time.isValid() ? record.time.toMSecsSinceEpoch() : qint64(0);
    entry["i"] = record.content;
    entries.push_back(std::move(entry));
  }
  return toQString(entries.dump());
}

QList<FetchedStateEvent> RoomStateSnapshot::read(const QString& snapshot) {
  const QByteArray utf8 = snapshot.toUtf8();
  // The last argument turns the parser's own exceptions off: bad text gives a discarded value
  // instead, which has to be checked before the entries are used.
  const Json entries = Json::parse(utf8.constData(), utf8.constData() + utf8.size(), nullptr, false);
  if (entries.is_discarded()) throw std::runtime_error("Zustands-Ablage ist kein JSON");
  QList<FetchedStateEvent> records;
  if (!entries.is_array()) return records;
  const auto text = [](const Json& entry, const char* key) {
    const auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? toQString(it->get_ref<const std::string&>()) : QString();
  };
  for (const Json& entry : entries) {
    if (!entry.is_object()) continue;
    const auto type = entry.find("t");
    const auto content = entry.find("i");
    if (type == entry.end() || !type->is_string() || content == entry.end() || !content->is_object()) continue;
    const auto time = entry.find("z");
    const qint64 ms = time != entry.end() && time->is_number_integer() ? time->get<qint64>() : 0;
    records.append(FetchedStateEvent{toQString(type->get_ref<const std::string&>()), text(entry, "k"), text(entry, "s"),
                                     *content, QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)});
  }
  return records;
}

}  // namespace diz::backend
