#pragma once

// The inventory's records: the inventories of a space ("com.diz.inventory.config" in the space
// room, state key = inventory id) and their items ("com.diz.inventory.item" in the item room: the
// inventory's channel, or the space room for a section inventory; state key = a lower-case
// version-4 UUID). An inventory is read by the framework's one reader of the space's boards
// (kind inventory); an item by `InventoryItem::fromJson`. A new item is written in its first form
// (with "available" and "lent_to"), every later version in the second form, which records the
// holder under "zugeordnet_an".

#include "backend/base/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::plugins {
struct SpaceBoard;
}

namespace diz::club {

inline const QString kInventoryConfigType = QStringLiteral("com.diz.inventory.config");
inline const QString kInventoryItemType = QStringLiteral("com.diz.inventory.item");
inline const QString kInventoryPluginId = QStringLiteral("inventory");
// The inventories of a space (the room plugin's screen) and one inventory ("inventory.board").
inline const QString kInventoryListScreenSource =
    QStringLiteral("qrc:/Vynora/Club/inventory/qml/InventoryBoardListScreen.qml");
inline const QString kInventoryScreenSource = QStringLiteral("qrc:/Vynora/Club/inventory/qml/InventoryScreen.qml");

enum class InventoryTargetType { channel, section };

struct InventoryBoard {
  QString id;
  QString name;
  InventoryTargetType targetType = InventoryTargetType::channel;
  QString targetId;
  int order = 0;

  // None for an empty key, an empty content, a tombstone or a missing name.
  static std::optional<InventoryBoard> fromJson(const QString& id, const Json& content);
  // The same inventory as the framework's reader of the space's boards gives it.
  static InventoryBoard fromSpaceBoard(const plugins::SpaceBoard& read);
  // "name", "target_type", "target_id", "order".
  Json toJson() const;
  bool operator==(const InventoryBoard&) const = default;
};

// The room the inventory's items lie in: its channel, or the space room for a section.
QString itemRoomOf(const InventoryBoard& board, const QString& spaceId);

// A creation time as its item carries it: microseconds since the epoch and whether the text
// named its zone (written in UTC with "Z"), else local time (written without zone).
struct InventoryTime {
  qint64 micros = 0;
  bool zoned = true;
  bool operator==(const InventoryTime&) const = default;
};
// The item's text of the time.
QString inventoryTimeText(const InventoryTime& time);

struct InventoryItem {
  QString id;
  QString name;
  std::optional<QString> category;
  qint64 quantity = 1;
  std::optional<QString> notes;
  std::optional<QString> icon;
  std::optional<QString> createdBy;
  InventoryTime createdAt;
  std::optional<QString> number;
  // A user id ("@…") or the free name of someone without the app.
  std::optional<QString> holder;
  // "zusatz": model, size or variant.
  std::optional<QString> kind;

  // None for an empty content or a value of the wrong JSON type (then `wrongType` is set). A
  // missing or unreadable creation time reads as `nowMicros` in local time.
  static std::optional<InventoryItem> fromJson(const QString& id, const Json& content, qint64 nowMicros,
                                               bool* wrongType = nullptr);
  bool hasMemberHolder() const { return holder && holder->startsWith(QLatin1Char('@')); }
  bool operator==(const InventoryItem&) const = default;
};

// The first write of an item: board, name, category, quantity, "available", "lent_to", notes,
// icon (null), number and kind only when set, creator, creation time.
Json newInventoryItemJson(const QString& boardId, const InventoryItem& item);
// Every later write: board, name, category, quantity, notes, icon, creator, creation time, then
// number, holder and kind only when set.
Json inventoryItemJson(const QString& boardId, const InventoryItem& item);
// Whether an item entry belongs to the inventory: its "board_id", or for a channel inventory
// also none.
bool itemBelongsTo(const Json& content, const InventoryBoard& board);

// The screen's line: "N Eintrag/Einträge" or "S Stück in N Einträgen", then " · K zugeordnet".
QString inventoryCountLine(qsizetype items, qint64 pieces, qsizetype held);
// The list card's addition: nothing without items, else "  ·  " and the same first part.
QString inventoryCountText(qsizetype items, qint64 pieces);

// One exported row, the holder already as shown.
struct InventoryExportRow {
  QString number;
  QString name;
  QString kind;
  QString category;
  qint64 quantity = 0;
  QString holder;
  QString notes;
};
// The CSV text: byte-order mark, the name, an empty line, the header, one line per row, each
// line ended by LF.
QString inventoryCsv(const QString& name, const QList<InventoryExportRow>& rows);
// The file name: every character but ASCII letters, digits, "_", white space and "-" becomes
// "_", then the extension ("csv").
QString inventoryFileName(const QString& name, const QString& extension);

}  // namespace diz::club
