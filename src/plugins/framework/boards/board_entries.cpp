/*
 * Writes, looks up and moves boards that live as state entries of a space. Creating and finding
 * both go through readSpaceBoards, while deleting writes straight over the entry under the board's
 * id without looking it up. The move works on the items alone and leaves the board's own entry
 * untouched.
 */
#include "plugins/framework/boards/board_entries.h"

#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "shared/local_id.h"

#include <algorithm>

namespace diz::plugins {

QCoro::Task<SpaceBoard> createSpaceBoard(backend::RoomStateAccess& state, SpaceBoardKind kind, QString spaceId,
                                         QString name, PlaceKind place, QString targetId) {
  SpaceBoard board;
  board.id = shared::generateLocalId();
  board.name = std::move(name);
  board.placeKind = place;
  board.targetType = place == PlaceKind::section ? QStringLiteral("section") : QStringLiteral("channel");
  board.targetId = std::move(targetId);
  // Counted before the write, so the new board is not included: three boards read give order 3.
  board.order = static_cast<int>(readSpaceBoards(state, spaceId, kind).size());
  co_await state.writeState(spaceId, spaceBoardType(kind), board.id, spaceBoardToJson(kind, board));
  co_return board;
}

QCoro::Task<void> deleteSpaceBoard(backend::RoomStateAccess& state, SpaceBoardKind kind, QString spaceId,
                                   QString boardId) {
  Json tombstone = Json::object();
  tombstone["deleted"] = true;
  co_await state.writeState(std::move(spaceId), spaceBoardType(kind), std::move(boardId), std::move(tombstone));
}

std::optional<SpaceBoard> findSpaceBoard(backend::RoomStateAccess& state, const QString& spaceId, SpaceBoardKind kind,
                                         const QString& boardId) {
  const QList<SpaceBoard> boards = readSpaceBoards(state, spaceId, kind);
  const auto found =
      std::find_if(boards.cbegin(), boards.cend(), [&](const SpaceBoard& board) { return board.id == boardId; });
  if (found == boards.cend()) return std::nullopt;
  // A copy, since the list it was found in ends with this call.
  return *found;
}

QCoro::Task<MoveCounts> moveBoardItems(StateDoor door, EntryFilter belongs, BoardItemsMove move) {
  const QString boardId = move.boardId;
  // Works on a copy of the content, replaces a "board_id" already there and never answers none.
  const EntryTransform withBoard = [boardId](const Json& content) -> std::optional<Json> {
    Json written = content;
    written["board_id"] = toStdString(boardId);
    return written;
  };
  MoveCounts total;
  for (const QString& type : move.types) {
    // Every argument is a named value: the compiler destroys temporaries of an awaited call twice.
    const QString movedType = type;
    const MoveCounts counts =
        co_await moveStateEntries(door, belongs, move.targetRoom, move.ring, movedType, move.sourceRoom, withBoard);
    log::devLog(move.logTag + QStringLiteral(" Umzug ") + movedType + QStringLiteral(": ") + counts.text());
    // Ends with this type's counts alone, after its log line. If the first type moved 4 and the
    // second moved 2 with 1 failed, the caller gets moved 2, failed 1; the first type's 4 stay
    // moved and later types are not started.
    if (counts.failed > 0) co_return counts;
    total.moved += counts.moved;
    total.alreadyThere += counts.alreadyThere;
  }
  co_return total;
}

}  // namespace diz::plugins
