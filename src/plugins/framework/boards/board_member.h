#pragma once

#include "plugins/framework/boards/move_state_entries.h"
#include "plugins/framework/boards/plugin_board.h"
#include "plugins/framework/permissions/plugin_permission_service.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace diz::plugins {

// What a move knows before the first type moves: the board, where its items are, and the ids a
// member collected there (the video library's courses, the folder board's folders).
struct MoveScope {
  PluginBoard board;
  QString sourceRoom;
  QSet<QString> ids;
};

// What moves with a board: one item type, the test which of its entries belong to the board and
// how a moved content is rewritten (none: unchanged).
struct BoardItemType {
  QString type;
  std::function<EntryFilter(const MoveScope& scope)> filter;
  std::function<EntryTransform(const MoveScope& scope)> transform;
};

// Keeps the entries whose text under the key is the board's id ("brett_id" = board id).
std::function<EntryFilter(const MoveScope&)> entriesNaming(const char* key);
// Keeps the entries whose text under the key is one of the collected ids.
std::function<EntryFilter(const MoveScope&)> entriesNamingOneOf(const char* key);
// Keeps the entry whose state key is the board's id.
std::function<EntryFilter(const MoveScope&)> entryOfTheBoard();
// Writes the board's id under the key of the moved copy.
std::function<EntryTransform(const MoveScope&)> settingBoardId(const char* key);

// The parameters that make one board plugin out of the shared flows.
struct BoardMember {
  BoardReadRule read;
  // The state error of the channel-only place check; empty: every place is taken.
  QString placeError;
  QString notFoundText;
  // Ends the "Umzug unvollständig (" message, e.g. ") — die Agenda bleibt, wo sie ist."
  QString incompleteTail;
  QString moveTitle;
  // Empty: "Verschoben nach {kanal}"; the member list shows none (noSuccessSnack).
  QString successText;
  bool noSuccessSnack = false;
  QList<BoardItemType> itemTypes;
  // Opened at these levels in the board's channel after creating and (when set) after moving.
  EventLevels memberLevels;
  bool levelsAfterMove = true;
  // The config entry has no "order" (cash book, member list).
  bool ordered = true;
  // The member's keys of a new board beside name, ziel_id and order.
  std::function<Json(bool isChannel)> newExtra;
  // The config content of a board as the member writes it, given the entry the room holds now
  // (the cash book: its key order, and only the list's own changes over the stored book); empty:
  // PluginBoard::toJson.
  std::function<Json(const PluginBoard& board, const std::optional<Json>& stored)> encodeConfig;
  // Ids read in the source room before anything moves (empty: none).
  std::function<QSet<QString>(const StateDoor& door, const PluginBoard& board, const QString& sourceRoom)> collectIds;
  // Where the board's items are (the roster on a section keeps them in the space room); empty:
  // the board's channel.
  std::function<QString(const QString& spaceId, const PluginBoard& board)> sourceRoomOf;
  // The board's record after the move to the channel (the roster also sets "ziel_art").
  std::function<void(PluginBoard& board)> placeOnChannel;
  // Extras around the flows (the time board tells the time service first; writes its calendar).
  std::function<QCoro::Task<void>(QString spaceId, PluginBoard board)> afterCreate;
  std::function<QCoro::Task<void>(QString spaceId, PluginBoard board, QString newChannel)> beforeMove;
  std::function<QCoro::Task<void>(QString spaceId, PluginBoard board)> beforeDelete;
};

}  // namespace diz::plugins
