#pragma once

// The boards of the first generation: one config entry per board in the space room (state key =
// board id; "name", "ziel_id" = the channel it hangs on, "order", member keys), the board's items
// as room state of that channel.

#include "backend/base/json.h"
#include "backend/state/state_content_map.h"

#include <QList>
#include <QString>

#include <functional>

namespace diz::backend {
class RoomStateAccess;
class RoomsFacade;
}  // namespace diz::backend

namespace diz::plugins {

struct PluginBoard {
  QString id;
  QString name;
  QString targetId;
  int order = 0;
  // The member's further keys, as read (written back unchanged); empty for the plain record.
  Json extra = Json::object();

  // {"name", "ziel_id", "order"} and then the member's further keys; never the id.
  Json toJson() const;
  bool operator==(const PluginBoard& other) const {
    return id == other.id && name == other.name && targetId == other.targetId && order == other.order &&
           extra == other.extra;
  }
};

struct BoardReadRule {
  QString configType;
  // The name of an entry without a text "name".
  QString defaultName;
  // The cash book and the member list also skip an entry under an empty state key.
  bool skipEmptyKey = false;
  // Keys kept from the content beside name, ziel_id and order.
  QStringList extraKeys;
  // A member whose records have a reader of their own (the cash book) reads the space's config
  // entries through it, in its order; empty: isBoardEntry and decodeBoard per entry, by order.
  std::function<QList<PluginBoard>(const backend::StateContentMap& entries)> readEntries = {};
};

// Whether a config entry is a board: content present and not {}, "deleted" not exactly true.
bool isBoardEntry(const QString& stateKey, const Json& content, const BoardReadRule& rule);
// One entry decoded; "order" of any number truncated towards zero, else 0; a "name" that is no
// text gives the default name, a "ziel_id" that is no text "".
PluginBoard decodeBoard(const QString& stateKey, const Json& content, const BoardReadRule& rule);
// The space's boards of the member, ascending by order (equal orders by id). A content that is no
// object is skipped with a log line.
QList<PluginBoard> readBoards(backend::RoomStateAccess& state, const QString& spaceId, const BoardReadRule& rule);

// A new board id: the time in microseconds in base 36, "_", a random number below 0xffff as
// four hex digits.
QString newBoardId();
// The second line of a board tile: "Kanal: {kanal}" with the channel's name, or its id when the
// room mirror does not know it.
QString boardChannelSubtitle(const PluginBoard& board, const backend::RoomsFacade& rooms);

inline const Json kDeletedBoard = Json{{"deleted", true}};

}  // namespace diz::plugins
