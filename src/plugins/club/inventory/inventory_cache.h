#pragma once

// The inventories of one signed-in account: the inventories of a space, their items with this
// device's unconfirmed new ones laid over, the writes, the move of an inventory with its items
// and the rights. Every read and write of items names the space as the vault ring, also when the
// items lie in a channel; the configurations are read and written without one. An item's versions
// count only from its creator (its `created_by`, as its first accepted version names it) or from a
// member of level 50 or more in the item room (the framework's rule for records that members
// write), on every client and after every restart. Kept by the account graph and released at sign-out with its
// pending items, so the next account never sees them.

#include "backend/base/lifetime_token.h"
#include "plugins/club/inventory/inventory_records.h"
#include "plugins/framework/boards/accepted_states.h"
#include "plugins/framework/boards/move_state_entries.h"
#include "plugins/framework/records/read_memo.h"
#include "plugins/framework/space_record_parts.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace diz::backend {
class AccountGraph;
class RoomStateAccess;
class RoomsFacade;
}  // namespace diz::backend

namespace diz::club {

// A change of one field: unset keeps the value read; set to none clears it.
using InventoryFieldChange = std::optional<std::optional<QString>>;

struct InventoryItemChanges {
  std::optional<QString> name;
  std::optional<qint64> quantity;
  InventoryFieldChange category;
  InventoryFieldChange notes;
  InventoryFieldChange number;
  InventoryFieldChange holder;
  InventoryFieldChange kind;
};

// The input of a new item; empty texts are none.
struct NewInventoryItem {
  QString name;
  std::optional<QString> category;
  std::optional<QString> number;
  std::optional<QString> notes;
  qint64 quantity = 1;
  std::optional<QString> kind;
};

class InventoryCache {
 public:
  InventoryCache(backend::RoomStateAccess& state, backend::RoomsFacade& rooms, plugins::SpaceRecordParts parts);

  // The account's, made on first use; gone at sign-out.
  static InventoryCache& of(backend::AccountGraph& graph);

  QList<InventoryBoard> loadBoards(const QString& spaceId);
  std::optional<InventoryBoard> findBoard(const QString& spaceId, const QString& boardId);
  QList<InventoryBoard> boardsInChannel(const QString& spaceId, const QString& channelId);
  QCoro::Task<InventoryBoard> createBoard(QString spaceId, QString name, QString targetId,
                                          InventoryTargetType targetType);
  QCoro::Task<void> deleteBoard(QString spaceId, QString boardId);
  // Carries the items to the new place, then rewrites the configuration; fails with a
  // UserMessageError when the inventory is gone or an item could not be written (it stays).
  QCoro::Task<plugins::MoveCounts> moveBoard(QString spaceId, QString boardId, InventoryTargetType targetType,
                                             QString targetId);

  // The inventory's items (of the category when one is given), sorted by the name in lower case.
  QList<InventoryItem> loadItems(const QString& spaceId, const InventoryBoard& board,
                                 const std::optional<QString>& category = std::nullopt);
  // The distinct non-empty categories of all items, in code-unit order.
  QStringList categoriesOf(const QString& spaceId, const InventoryBoard& board);
  qsizetype itemCount(const QString& spaceId, const InventoryBoard& board);
  qint64 totalQuantity(const QString& spaceId, const InventoryBoard& board);
  std::optional<InventoryItem> findItem(const QString& spaceId, const QString& itemRoom, const QString& itemId);
  // The new item's id once its write is recorded locally; a refused write drops the pending item,
  // is logged and is passed on.
  QCoro::Task<QString> createItem(QString spaceId, InventoryBoard board, NewInventoryItem input);
  // Nothing is written when the item is not found.
  QCoro::Task<void> updateItem(QString spaceId, InventoryBoard board, QString itemId, InventoryItemChanges changes);
  QCoro::Task<void> deleteItem(QString spaceId, InventoryBoard board, QString itemId);

  bool canManageBoards(const QString& spaceId) const;
  bool canWriteItems(const QString& spaceId, const InventoryBoard& board) const;

  // Item room id + ":" + item id → the content of an item created here and not yet read back.
  const QHash<QString, Json>& pendingItems() const { return m_pending; }

  // The write of an item (RoomStateAccess::writeState with the ring); tests refuse writes here.
  using WriteItem = std::function<QCoro::Task<void>(QString room, QString itemId, Json content, QString ring)>;
  void setWriteItem(WriteItem write) { m_writeItem = std::move(write); }

 private:
  // The accepted item contents of the room, read with the space's ring: as the accepted reads hold
  // them (valid until the next read), and a copy.
  const plugins::AcceptedStates::AcceptedItems& followItems(const QString& spaceId, const QString& room);
  backend::StateContentMap acceptedItems(const QString& spaceId, const QString& room);
  std::optional<InventoryItem> readItem(const QString& room, const QString& itemId, const Json& content);
  // The items of the inventory the room's accepted state holds, by name, with the ids of all of
  // them.
  struct HeldItems {
    QList<InventoryItem> items;
    QSet<QString> listed;
  };
  HeldItems heldItems(const QString& spaceId, const QString& room, const InventoryBoard& board);
  QCoro::Task<void> writeItem(QString room, QString itemId, Json content, QString ring);
  QCoro::Task<void> writeConfig(QString spaceId, QString boardId, Json content);
  plugins::StateDoor ringDoor(const QString& spaceId);
  qint64 nowMicros() const;
  QString ownUserId() const;

  backend::RoomStateAccess& m_state;
  backend::RoomsFacade& m_rooms;
  plugins::SpaceRecordParts m_parts;
  plugins::AcceptedStates m_items;
  QHash<QString, Json> m_pending;
  // The last items made of each inventory's accepted state, while the room holds it unchanged.
  plugins::ReadMemo<HeldItems, plugins::AcceptedStates::AcceptedItems> m_listed;
  // Each inventory's items as read from their contents, by the same key.
  QHash<QString, plugins::DecodedByContent<std::optional<InventoryItem>>> m_readItems;
  WriteItem m_writeItem;
  backend::LifetimeToken m_lifetime{"InventoryCache"};
};

}  // namespace diz::club
