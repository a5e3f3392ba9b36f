#pragma once

// What kind of room a room is, and the m.direct note of a new direct chat.

#include "backend/base/json.h"

#include <QString>

#include <optional>

namespace diz::rooms {

// The room is mirrored and its room type is the status room type. Fails with the backend's
// state error when none is installed.
bool isStatusRoom(const QString& roomId);

// The m.direct content with the room added to the user's list: entries whose value is no list
// are dropped, lists keep only their non-empty texts, and the room is not added twice. No
// content counts as empty. The caller writes the result (AccountDataStore::write).
Json addDirectRoom(const std::optional<Json>& current, const QString& userId, const QString& roomId);

}  // namespace diz::rooms
