#pragma once

// What the space operations reach of the installed backend: the room-state door, the rooms,
// the own user id and the account's clock. Each fails with the backend's state error when none
// is installed.

#include "backend/base/backend_clock.h"
#include "backend/base/json.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

namespace diz::backend {
class AccountGraph;
class RoomStateAccess;
class RoomsFacade;
}  // namespace diz::backend

namespace diz::rooms {

backend::AccountGraph& spaceGraph();
backend::RoomStateAccess& spaceState();
backend::RoomsFacade& spaceRooms();
// Empty while nobody is signed in.
QString spaceOwnUserId();
const backend::Clock& spaceClock();

// A pause on the account's clock that leaves the event loop free.
QCoro::Task<void> pauseFor(std::chrono::milliseconds delay);

// The room's "m.room.power_levels" under the empty key as the state door reads it.
std::optional<Json> powerLevelsOf(const QString& roomId);

// The Matrix id's server part: the text after the first ":", none without one.
std::optional<QString> serverNameOf(const QString& id);

}  // namespace diz::rooms
