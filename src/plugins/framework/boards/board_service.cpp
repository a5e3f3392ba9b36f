/*
 * Creates, moves, renames and deletes boards, each kept as one state entry in the space under the
 * board's id, and builds the filters and transforms that a member descriptor can attach to its
 * item types. The descriptor's optional hooks run at fixed points around the writes. A move
 * carries the item entries over first and rewrites the board's own entry last, so that entry names
 * the new channel only once the items have arrived. Where a coroutine uses members again after an
 * await, a lifetime check comes in between.
 */
#include "plugins/framework/boards/board_service.h"

#include "backend/state/room_state_access.h"
#include "base/diz_error.h"
#include "base/text.h"

namespace diz::plugins {

// Works in two stages: the outer function fixes the field name, the inner one the board of a given
// move. Both values are captured as copies, so the filter depends on neither the key pointer nor
// the scope. A missing field or one that is not a string does not match.
std::function<EntryFilter(const MoveScope&)> entriesNaming(const char* key) {
  const std::string field = key;
  return [field](const MoveScope& scope) -> EntryFilter {
    const std::string id = toStdString(scope.board.id);
    return [field, id](const QString&, const Json& content) {
      const auto named = content.find(field);
      return named != content.end() && named->is_string() && named->get<std::string>() == id;
    };
  };
}

std::function<EntryFilter(const MoveScope&)> entriesNamingOneOf(const char* key) {
  const std::string field = key;
  return [field](const MoveScope& scope) -> EntryFilter {
    // The ids are those the member's collectIds returned for this move; without that hook the set
    // is empty and the filter matches nothing.
    return [field, ids = scope.ids](const QString&, const Json& content) {
      const auto named = content.find(field);
      return named != content.end() && named->is_string() && ids.contains(toQString(named->get<std::string>()));
    };
  };
}

// Compares the state key alone, for entries stored under the board's id; the content plays no
// part.
std::function<EntryFilter(const MoveScope&)> entryOfTheBoard() {
  return [](const MoveScope& scope) -> EntryFilter {
    return [id = scope.board.id](const QString& stateKey, const Json&) { return stateKey == id; };
  };
}

std::function<EntryTransform(const MoveScope&)> settingBoardId(const char* key) {
  const std::string field = key;
  return [field](const MoveScope& scope) -> EntryTransform {
    const std::string id = toStdString(scope.board.id);
    return [field, id](const Json& content) -> std::optional<Json> {
      // Works on a copy because the content is const; the field is overwritten or added, the other
      // fields stay, and a value is returned for every entry.
      Json copy = content;
      copy[field] = id;
      return copy;
    };
  };
}

// The state access and the rooms facade are held by reference and must outlive the service.
BoardService::BoardService(BoardMember member, backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                           std::shared_ptr<PluginPermissionService> permissions)
    : m_member(std::move(member)),
      m_state(state),
      m_rooms(rooms),
      m_permissions(std::move(permissions)),
      m_door(StateDoor::of(state)) {}

QList<PluginBoard> BoardService::loadBoards(const QString& spaceId) const {
  return readBoards(m_state, spaceId, m_member.read);
}

std::optional<PluginBoard> BoardService::findBoard(const QString& spaceId, const QString& boardId) const {
  for (const PluginBoard& board : loadBoards(spaceId)) {
    if (board.id == boardId) return board;
  }
  return std::nullopt;
}

QList<PluginBoard> BoardService::boardsInChannel(const QString& spaceId, const QString& channelId) const {
  QList<PluginBoard> inChannel;
  for (const PluginBoard& board : loadBoards(spaceId)) {
    if (board.targetId == channelId) inChannel.append(board);
  }
  return inChannel;
}

QString BoardService::channelSubtitle(const PluginBoard& board) const { return boardChannelSubtitle(board, m_rooms); }

void BoardService::checkPlace(bool isChannel) const {
  if (!isChannel && !m_member.placeError.isEmpty()) throw StateError(m_member.placeError);
}

Json BoardService::configOf(const QString& spaceId, const PluginBoard& board) const {
  if (m_member.encodeConfig) {
    // The encoder also gets what is stored under the board's id now, so it can take existing
    // content into account.
    return m_member.encodeConfig(board, m_state.readState(spaceId, m_member.read.configType, board.id));
  }
  Json content = board.toJson();
  if (!m_member.ordered) content.erase("order");
  return content;
}

QCoro::Task<PluginBoard> BoardService::createBoard(QString spaceId, bool isChannel, QString name, QString targetId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  checkPlace(isChannel);
  PluginBoard board;
  board.id = newBoardId();
  board.name = name;
  board.targetId = targetId;
  // The new board goes to the end: with three boards loaded it gets order 3. Members without an
  // order use 0, and configOf leaves the field out of the default encoding.
  board.order = m_member.ordered ? static_cast<int>(loadBoards(spaceId).size()) : 0;
  if (m_member.newExtra) board.extra = m_member.newExtra(isChannel);
  // Written before the hook and the power levels, so an error from either leaves the board's entry
  // in place.
  co_await m_state.writeState(spaceId, m_member.read.configType, board.id, configOf(spaceId, board));
  guard.check();
  if (m_member.afterCreate) {
    co_await m_member.afterCreate(spaceId, board);
    guard.check();
  }
  co_await ensurePowerLevels(targetId);
  guard.check();
  co_return board;
}

QCoro::Task<void> BoardService::moveBoard(QString spaceId, QString boardId, bool isChannel, QString targetId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  checkPlace(isChannel);
  const std::optional<PluginBoard> found = findBoard(spaceId, boardId);
  if (!found) throw StateError(m_member.notFoundText);
  co_await moveFound(spaceId, *found, targetId);
}

QCoro::Task<void> BoardService::moveBoard(QString spaceId, PluginBoard board, bool isChannel, QString targetId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  checkPlace(isChannel);
  co_await moveFound(spaceId, std::move(board), targetId);
}

QCoro::Task<void> BoardService::moveFound(QString spaceId, PluginBoard board, QString targetId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // The items may lie in another room than the record's targetId; sourceRoomOf then decides where
  // they are read.
  const QString source = m_member.sourceRoomOf ? m_member.sourceRoomOf(spaceId, board) : board.targetId;
  // The change goes into a copy because the hooks and the scope below still need the board as it
  // was.
  PluginBoard moved = board;
  moved.targetId = targetId;
  if (m_member.placeOnChannel) m_member.placeOnChannel(moved);
  // Equal rooms alone are not enough to stop: the record may still name another channel, or
  // placeOnChannel may have changed it, and then it has to be written.
  if (source == targetId && moved == board) co_return;
  if (m_member.beforeMove) {
    co_await m_member.beforeMove(spaceId, board, targetId);
    guard.check();
  }
  MoveScope scope{board, source, {}};
  // Collected once before the first item type moves, so the filters of all types work from the
  // same ids.
  if (m_member.collectIds) scope.ids = m_member.collectIds(m_door, board, source);
  for (const BoardItemType& item : m_member.itemTypes) {
    EntryFilter filter = item.filter ? item.filter(scope) : EntryFilter{};
    EntryTransform transform = item.transform ? item.transform(scope) : EntryTransform{};
    const MoveCounts counts = co_await moveStateEntries(m_door, std::move(filter), targetId, spaceId, item.type, source,
                                                        std::move(transform));
    guard.check();
    // The first type with failures ends the move: later types are not tried and the board's entry
    // is not rewritten.
    if (counts.failed > 0) {
      throw StateError(QStringLiteral("Umzug unvollständig (") + counts.text() + m_member.incompleteTail);
    }
  }
  co_await m_state.writeState(spaceId, m_member.read.configType, moved.id, configOf(spaceId, moved));
  guard.check();
  if (m_member.levelsAfterMove) co_await ensurePowerLevels(targetId);
}

QCoro::Task<void> BoardService::renameBoard(QString spaceId, PluginBoard board, QString name) {
  board.name = name;
  co_await saveBoard(std::move(spaceId), std::move(board));
}

QCoro::Task<void> BoardService::saveBoard(QString spaceId, PluginBoard board) {
  co_await m_state.writeState(spaceId, m_member.read.configType, board.id, configOf(spaceId, board));
}

QCoro::Task<void> BoardService::deleteBoard(QString spaceId, QString boardId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (m_member.beforeDelete) {
    // A board that is not found skips the hook, but the deletion is still written under its id.
    if (const std::optional<PluginBoard> found = findBoard(spaceId, boardId)) {
      co_await m_member.beforeDelete(spaceId, *found);
      guard.check();
    }
  }
  co_await m_state.writeState(spaceId, m_member.read.configType, boardId, kDeletedBoard);
}

QCoro::Task<void> BoardService::ensurePowerLevels(QString roomId) {
  // m_permissions is used only past this check, so a member without levels never reaches it.
  if (m_member.memberLevels.isEmpty() || roomId.isEmpty()) co_return;
  co_await m_permissions->ensureEventPowerLevels(roomId, m_member.memberLevels);
}

}  // namespace diz::plugins
