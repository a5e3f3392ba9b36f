/*
 * Converts between Qt and standard strings and picks single records out of decoded sync results
 * and timeline pages by linear search. The functions hold no state and return copies, so what they
 * find stays valid after the result is gone. Nothing found is an empty optional or an empty list,
 * never an error, which lets the tests use these lookups inside their waiting predicates.
 */
#include "sync_lookup.h"

#include "base/text.h"

namespace diz::testing {

QString q(const std::string& text) { return toQString(text); }
std::string s(const QString& text) { return toStdString(text); }

Json parse(const QString& jsonText) { return Json::parse(toStdString(jsonText), nullptr, false); }

std::optional<bridge::RoomSummary> findRoom(const bridge::SyncResult& result, const QString& roomId) {
  for (const bridge::RoomSummary& room : result.roomSummaries) {
    if (room.roomId == roomId) return room;
  }
  return std::nullopt;
}

QList<bridge::StateEventRecord> stateEvents(const bridge::SyncResult& result, const QString& roomId,
                                            const QString& type) {
  QList<bridge::StateEventRecord> found;
  for (const bridge::RoomStateBatch& batch : result.stateBatches) {
    // A room may appear in more than one batch; the matches of all of them are joined in the order
    // they came.
    if (batch.roomId != roomId) continue;
    for (const bridge::StateEventRecord& event : batch.events) {
      if (event.eventType == type) found.append(event);
    }
  }
  return found;
}

QList<QString> changedTypes(const bridge::SyncResult& result, const QString& roomId) {
  QList<QString> types;
  for (const bridge::StateTypeChange& change : result.changedStateTypes) {
    // Types are appended as reported, so one named by two changes of the room appears twice.
    if (change.roomId == roomId) types.append(change.types);
  }
  return types;
}

std::optional<bridge::EventRecord> findEvent(const bridge::TimelinePage& page, const QString& eventId) {
  for (const bridge::EventRecord& event : page.events) {
    if (event.eventId == eventId) return event;
  }
  return std::nullopt;
}

QList<QString> bodies(const bridge::TimelinePage& page, const QString& type) {
  QList<QString> found;
  for (const bridge::EventRecord& event : page.events) {
    if (event.eventType == type) found.append(event.body);
  }
  return found;
}

}  // namespace diz::testing
