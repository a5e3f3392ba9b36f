#pragma once

// What the families whose boards are second-generation entries of the space (one state event per
// board, its items in the board's room) write the same way: a new entry (id from
// generateLocalId, order = the number of boards now), the tombstone {"deleted": true}, and the
// move of the board's items from one room to another, type after type, each item taking the
// board's id under "board_id" on its way.

#include "plugins/framework/boards/move_state_entries.h"
#include "plugins/framework/boards/space_boards.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::backend {
class RoomStateAccess;
}

namespace diz::plugins {

// Written to the space with its default ring; the board as written.
QCoro::Task<SpaceBoard> createSpaceBoard(backend::RoomStateAccess& state, SpaceBoardKind kind, QString spaceId,
                                         QString name, PlaceKind place, QString targetId);
QCoro::Task<void> deleteSpaceBoard(backend::RoomStateAccess& state, SpaceBoardKind kind, QString spaceId,
                                   QString boardId);
std::optional<SpaceBoard> findSpaceBoard(backend::RoomStateAccess& state, const QString& spaceId, SpaceBoardKind kind,
                                         const QString& boardId);

struct BoardItemsMove {
  QString boardId;
  QString sourceRoom;
  QString targetRoom;
  // The ring both rooms' items are read and written with.
  QString ring;
  // In the order they move.
  QStringList types;
  // "[Kalender]": the log line "[Kalender] Umzug <type>: <counts>" per type.
  QString logTag;
};

// Moves the items of each type through `moveStateEntries`; stops after the first type with a
// failed item and gives its counts (failed > 0), else the sum of all types.
QCoro::Task<MoveCounts> moveBoardItems(StateDoor door, EntryFilter belongs, BoardItemsMove move);

}  // namespace diz::plugins
