#pragma once

// The room's pinned messages: the list of event ids under "pinned" in m.room.pinned_events
// (empty state key), in stored order; the banner shows the last one.

#include "backend/base/diz_message.h"
#include "backend/base/json_fwd.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::backend {
class RoomStateAccess;
}  // namespace diz::backend

namespace diz::chat {

inline const QString kPinnedEventsType = QStringLiteral("m.room.pinned_events");

// The ids of a pinned-events content: none when "pinned" is a list with an element that is not
// a text (nothing can be said then); an empty list without content, without "pinned" or when it
// is not a list.
std::optional<QStringList> pinnedEventIdsOf(const std::optional<Json>& content);
// The room's pinned ids as the state holds them; throws when the list cannot be read.
QStringList pinnedEventIds(backend::RoomStateAccess& state, const QString& roomId);
// The message's display text trimmed; empty when it holds nothing to show (the caller shows its
// attachment text then).
QString pinnedPreviewText(const backend::DizMessage& message);

// Writes the room's pinned list as given.
QCoro::Task<void> writePinnedEvents(backend::RoomStateAccess& state, QString roomId, QStringList eventIds);
// Removes the first occurrence of the id from the room's pinned list and writes the rest.
QCoro::Task<void> unpinMessage(backend::RoomStateAccess& state, QString roomId, QString eventId);

}  // namespace diz::chat
