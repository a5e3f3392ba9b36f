#pragma once

// Questions about how a room hangs together with the own spaces, over the installed backend.
// Each fails with the backend's state error when none is installed.

#include "backend/base/backend_models.h"

#include <QString>

#include <optional>

namespace diz::people {

// Who invited the own user: the room model's inviter when it names one, else the facade's.
std::optional<QString> inviterOfRoom(const backend::DizRoom& room);
// Some joined space of the mirror lists the room as a child with non-empty content.
bool isInJoinedSpace(const QString& roomId);
// The space lists the room as a child: its m.space.child for the room has non-empty content.
bool spaceListsChild(const QString& spaceId, const QString& roomId);

}  // namespace diz::people
