#pragma once

// The shopping lists of one chat: lists ("com.diz.shopping.list", written once at creation) and
// their items ("com.diz.shopping.item", a full new version on every edit, tick and assignment),
// folded from the room's timeline; the queries of the screens and the writes, which change the
// local maps at once after their send returned.

#include "plugins/lists/assignable_list_store.h"
#include "plugins/lists/shopping/shopping_category.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace diz::plugins::lists {

inline const QString kShoppingFamily = QStringLiteral("shopping");
inline const QString kShoppingListType = QStringLiteral("com.diz.shopping.list");
inline const QString kShoppingItemType = QStringLiteral("com.diz.shopping.item");

enum class ShoppingAssignMode { everyone, adminOnly };

// "admin_only" is admin-only; any other text, and none, is everyone.
ShoppingAssignMode shoppingAssignModeFromText(const QString& text);
QString shoppingAssignModeText(ShoppingAssignMode mode);

struct ShoppingList {
  QString id;
  QString name;
  ShoppingAssignMode assignMode = ShoppingAssignMode::everyone;
  QString createdBy;
  qint64 createdAt = 0;

  bool isAdminOnly() const { return assignMode == ShoppingAssignMode::adminOnly; }
  // Throws RecordFormatError for a key of the wrong type.
  static ShoppingList fromJson(const Json& content);
  static ShoppingAssignMode readAssignMode(const Json& content);
  // All five keys, in their order.
  Json toJson() const;
  bool operator==(const ShoppingList&) const = default;
};

struct ShoppingItem {
  QString id;
  QString listId;
  QString name;
  QString quantity;
  ShoppingCategory category = ShoppingCategory::other;
  QString assignedTo;
  bool done = false;
  QString doneBy;
  qint64 doneAt = 0;
  QString createdBy;
  qint64 createdAt = 0;

  // What copyWith replaces; the rest (id, list, creator, creation time) stays.
  struct Changes {
    std::optional<QString> name{};
    std::optional<QString> quantity{};
    std::optional<ShoppingCategory> category{};
    std::optional<QString> assignedTo{};
    std::optional<bool> done{};
    std::optional<QString> doneBy{};
    std::optional<qint64> doneAt{};
  };
  ShoppingItem copyWith(const Changes& changes) const;

  static ShoppingItem fromJson(const Json& content);
  // "quantity", "assigned_to", "done_by" only when not empty, "done_at" only when above 0.
  Json toJson() const;
  bool operator==(const ShoppingItem&) const = default;
};

class ShoppingRoomStore : public AssignableListStore<ShoppingList, ShoppingItem> {
 public:
  using AssignableListStore::mayDeleteList;
  ShoppingRoomStore(QString roomId, TimelineStoreParts parts);

  // By creation time, newest first.
  QList<ShoppingList> listsNewestFirst() const;
  std::optional<ShoppingList> list(const QString& listId) const;
  // By creation time, then id.
  QList<ShoppingItem> itemsOfList(const QString& listId) const;
  const QHash<QString, ShoppingItem>& items() const { return children(); }
  // Everyone: true; admin-only: the own level in the room is at least 50.
  bool mayAssign(const ShoppingList& list) const;

  QCoro::Task<ShoppingList> createList(ShoppingAssignMode mode, QString name);
  QCoro::Task<ShoppingItem> addItem(QString assignee, QString listId, QString name);
  QCoro::Task<void> saveItem(ShoppingItem item);
  QCoro::Task<void> toggleDone(ShoppingItem item);
  QCoro::Task<void> deleteItem(QString itemId);
  // The list's done items' tombstones one after another; the revision raised once at the end.
  QCoro::Task<void> clearDone(QString listId);
  // Every item's tombstone, then the list's; the revision raised once at the end.
  QCoro::Task<void> deleteList(QString listId);
};

}  // namespace diz::plugins::lists
