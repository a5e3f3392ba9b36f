/*
 * Reads and rewrites the room's list of pinned event ids. Unpinning takes the whole path:
 * pinnedEventIds() reads the state and throws on an unreadable list, the id is removed, and
 * writePinnedEvents() sends the full remaining list.
 */
#include "chat/indicators/pinned_events.h"

#include "backend/base/backend_errors.h"
#include "backend/base/json.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"

namespace diz::chat {

std::optional<QStringList> pinnedEventIdsOf(const std::optional<Json>& content) {
  if (!content || !content->is_object()) return QStringList{};
  const auto pinned = content->find("pinned");
  if (pinned == content->end() || !pinned->is_array()) return QStringList{};
  QStringList ids;
  for (const Json& id : *pinned) {
    // One element that is not a text makes the whole list unreadable: ["$a", 5] gives none, not a
    // shortened list.
    if (!id.is_string()) return std::nullopt;
    ids << toQString(id.get<std::string>());
  }
  return ids;
}

QStringList pinnedEventIds(backend::RoomStateAccess& state, const QString& roomId) {
  const std::optional<QStringList> ids = pinnedEventIdsOf(state.readState(roomId, kPinnedEventsType, QString()));
  if (!ids) throw DizError(QStringLiteral("pinned holds an id that is not a text in ") + roomId);
  return *ids;
}

QString pinnedPreviewText(const backend::DizMessage& message) { return message.displayText.trimmed(); }

QCoro::Task<void> writePinnedEvents(backend::RoomStateAccess& state, QString roomId, QStringList eventIds) {
  Json pinned = Json::array();
  for (const QString& id : eventIds) pinned.push_back(toStdString(id));
  Json content = Json::object();
  content["pinned"] = std::move(pinned);
  co_await state.writeState(std::move(roomId), kPinnedEventsType, QString(), std::move(content));
}

QCoro::Task<void> unpinMessage(backend::RoomStateAccess& state, QString roomId, QString eventId) {
  // Throws before anything is written, so a list that could not be read is not overwritten.
  QStringList ids = pinnedEventIds(state, roomId);
  // [$a, $b, $a] without $a is [$b, $a]; an id that is not pinned leaves the list as it was, and
  // it is still written.
  ids.removeOne(eventId);
  co_await writePinnedEvents(state, std::move(roomId), std::move(ids));
}

}  // namespace diz::chat
