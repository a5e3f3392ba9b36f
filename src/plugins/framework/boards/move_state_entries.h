#pragma once

#include "backend/base/json.h"
#include "backend/state/state_content_map.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace diz::backend {
class RoomStateAccess;
}

namespace diz::plugins {

// What one move of a board's entries did: written to the target and cleared at the source,
// only cleared because the target held them already, and failed: not written to the target, or
// not cleared at the source, so that a copy stays there.
struct MoveCounts {
  int moved = 0;
  int alreadyThere = 0;
  int failed = 0;

  // "3 verschoben, 0 schon da, 1 fehlgeschlagen"
  QString text() const;
  bool operator==(const MoveCounts&) const = default;
};

// Which source entries belong to the board, and how a moved content is rewritten (none: as it is).
using EntryFilter = std::function<bool(const QString& stateKey, const Json& content)>;
using EntryTransform = std::function<std::optional<Json>(const Json& content)>;

// What a move reads and writes: the room state access's readStates and writeState, and, so that
// a moved entry keeps its author, the entries with their senders and each member's power level
// in a room (without them the entries move as they are).
struct StateDoor {
  std::function<backend::StateContentMap(const QString& room, const QString& type)> readStates;
  std::function<QCoro::Task<void>(QString room, QString type, QString stateKey, Json content)> writeState;
  std::function<backend::StateSenderMap(const QString& room, const QString& type)> readStatesWithSender{};
  std::function<qint64(const QString& room, const QString& userId)> levelIn{};

  static StateDoor of(backend::RoomStateAccess& state);
};

// The content key under which a moved entry names its author: the move writes the entry under the
// mover's identity, so the sender alone no longer tells who wrote it.
inline constexpr const char* kEntryAuthorKey = "urheber";
inline constexpr qint64 kMoverLevel = 50;

// Who wrote a board entry: the author its content names when the entry's sender is a manager
// (level 50 or more in the room, as every mover is), else the sender himself, so a member cannot
// hand his entry to someone else.
QString entryAuthor(const backend::ContentWithSender& entry, const std::function<qint64(const QString&)>& levelOf);

// Carries the entries of one type from the source room to the target room, entry by entry, each
// write awaited before the next: an entry the target lacks (or holds empty) is written there and
// cleared at the source; one the target holds already is only cleared (the target's content
// wins); an entry whose write fails stays at the source and counts as failed. A clearing that
// fails is logged and counts as failed too, as the copy at the source stays. Each copy names the
// entry's author (`entryAuthor` at the source) when the door reads senders. Equal rooms: nothing
// read or written.
QCoro::Task<MoveCounts> moveStateEntries(StateDoor state, EntryFilter filter, QString targetRoom, QString spaceId,
                                         QString type, QString sourceRoom, EntryTransform transform = {});

}  // namespace diz::plugins
