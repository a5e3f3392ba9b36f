#pragma once

#include "backend/base/backend_models.h"

#include <QString>

#include <optional>

namespace diz::shared {

// Whether the own power level in the room is at least 50, through the installed backend's
// rooms. Throws the backend's state error when none is installed.
bool isRoomAdmin(const QString& roomId);

// The mirrored room of the room id a screen holds; none until the mirror has it. Throws the
// backend's state error when none is installed.
std::optional<backend::DizRoom> roomModelOf(const QString& roomId);

}  // namespace diz::shared
