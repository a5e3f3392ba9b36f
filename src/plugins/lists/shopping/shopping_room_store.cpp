/*
 * Converts shopping lists and items to and from their JSON records and ties the shared
 * assignable-list store to these two types. Queries hand out items in a fixed order; writes build
 * a complete value and pass it to the base class's send functions. An edit, a tick and an
 * assignment therefore take the same road: a changed copy of the whole item goes through saveItem.
 * Deletions go out as tombstones instead, and deleting a list needs its items gathered first.
 */
#include "plugins/lists/shopping/shopping_room_store.h"

#include "base/text.h"

#include <algorithm>

namespace diz::plugins::lists {

namespace {

TimelineStoreOptions shoppingOptions() {
  TimelineStoreOptions options;
  options.historyLogLine = QStringLiteral("[Shopping] Historie unvollständig: ");
  options.coalesceRebuilds = true;
  return options;
}

}  // namespace

ShoppingAssignMode shoppingAssignModeFromText(const QString& text) {
  return assignModeFromText<ShoppingAssignMode>(text);
}

QString shoppingAssignModeText(ShoppingAssignMode mode) { return assignModeText(mode); }

ShoppingAssignMode ShoppingList::readAssignMode(const Json& content) {
  return shoppingAssignModeFromText(recordText(content, "assign_mode"));
}

ShoppingList ShoppingList::fromJson(const Json& content) { return assignableListFromJson<ShoppingList>(content); }

Json ShoppingList::toJson() const { return assignableListToJson(*this); }

ShoppingItem ShoppingItem::fromJson(const Json& content) {
  ShoppingItem item;
  item.id = recordText(content, "id");
  item.listId = recordText(content, "list_id");
  item.name = recordText(content, "name");
  item.quantity = recordText(content, "quantity");
  item.category = shoppingCategoryFromName(recordText(content, "category"));
  item.assignedTo = recordText(content, "assigned_to");
  item.done = recordFlag(content, "done");
  item.doneBy = recordText(content, "done_by");
  item.doneAt = recordInteger(content, "done_at");
  item.createdBy = recordText(content, "created_by");
  item.createdAt = recordInteger(content, "created_at");
  return item;
}

Json ShoppingItem::toJson() const {
  Json out = Json::object();
  out["id"] = toStdString(id);
  out["list_id"] = toStdString(listId);
  out["name"] = toStdString(name);
  // Optional keys are left out instead of written empty, so an item that was not ticked has
  // neither "done_by" nor "done_at". A doneAt of 0 stands for no tick time, while "created_at" is
  // written whatever its value.
  if (!quantity.isEmpty()) out["quantity"] = toStdString(quantity);
  // The record holds the category's name, not its enum number; fromJson reads it back through
  // shoppingCategoryFromName, so both functions must know the same names.
  out["category"] = toStdString(shoppingCategoryName(category));
  if (!assignedTo.isEmpty()) out["assigned_to"] = toStdString(assignedTo);
  out["done"] = done;
  if (!doneBy.isEmpty()) out["done_by"] = toStdString(doneBy);
  if (doneAt > 0) out["done_at"] = doneAt;
  out["created_by"] = toStdString(createdBy);
  out["created_at"] = createdAt;
  return out;
}

// An unset optional keeps the old value, but a set one replaces it even when it is empty. Changes
// with assignedTo set to an empty text thus clears the assignee, and toJson then drops
// "assigned_to".
ShoppingItem ShoppingItem::copyWith(const Changes& changes) const {
  ShoppingItem copy = *this;
  if (changes.name) copy.name = *changes.name;
  if (changes.quantity) copy.quantity = *changes.quantity;
  if (changes.category) copy.category = *changes.category;
  if (changes.assignedTo) copy.assignedTo = *changes.assignedTo;
  if (changes.done) copy.done = *changes.done;
  if (changes.doneBy) copy.doneBy = *changes.doneBy;
  if (changes.doneAt) copy.doneAt = *changes.doneAt;
  return copy;
}

ShoppingRoomStore::ShoppingRoomStore(QString roomId, TimelineStoreParts parts)
    : AssignableListStore(std::move(roomId), std::move(parts), shoppingOptions(),
                          Types{kShoppingListType, kShoppingItemType, QStringLiteral("[Shopping] ")}) {}

QList<ShoppingList> ShoppingRoomStore::listsNewestFirst() const { return listsNewestFirstOf(); }

std::optional<ShoppingList> ShoppingRoomStore::list(const QString& listId) const { return listOf(listId); }

QList<ShoppingItem> ShoppingRoomStore::itemsOfList(const QString& listId) const {
  return childrenOfList(listId, [](const ShoppingItem& a, const ShoppingItem& b) {
    // The id breaks ties: two items created in the same millisecond would otherwise have no
    // defined order between them and could swap places from one query to the next.
    if (a.createdAt != b.createdAt) return a.createdAt < b.createdAt;
    return a.id < b.id;
  });
}

bool ShoppingRoomStore::mayAssign(const ShoppingList& list) const { return mayAssignIn(list); }

QCoro::Task<ShoppingList> ShoppingRoomStore::createList(ShoppingAssignMode mode, QString name) {
  return sendNewList(mode, std::move(name));
}

QCoro::Task<ShoppingItem> ShoppingRoomStore::addItem(QString assignee, QString listId, QString name) {
  ShoppingItem item;
  item.id = makeRecordId(QStringLiteral("item"));
  item.listId = std::move(listId);
  // Must run before the name is moved into the item on the next line, otherwise the detection
  // would read a moved-from string.
  item.category = detectShoppingCategory(name);
  item.name = std::move(name);
  item.assignedTo = std::move(assignee);
  item.createdBy = currentUserId();
  item.createdAt = nowMs();
  return sendNewChild(std::move(item));
}

QCoro::Task<void> ShoppingRoomStore::saveItem(ShoppingItem item) { return sendChild(std::move(item)); }

QCoro::Task<void> ShoppingRoomStore::toggleDone(ShoppingItem item) { co_await saveItem(doneToggled(item)); }

QCoro::Task<void> ShoppingRoomStore::deleteItem(QString itemId) { return sendChildTombstone(std::move(itemId)); }

// Open items are in the passed list too, as itemsOfList does not filter. The temporary list is
// part of the co_await expression and so lives until the awaited send has finished.
QCoro::Task<void> ShoppingRoomStore::clearDone(QString listId) { co_await sendDoneTombstones(itemsOfList(listId)); }

QCoro::Task<void> ShoppingRoomStore::deleteList(QString listId) {
  // Gathered in a statement of its own: inside one call the order of the arguments is not fixed,
  // so listId could already be moved away when itemsOfList reads it.
  QList<ShoppingItem> ofList = itemsOfList(listId);
  return sendListTombstone(std::move(listId), std::move(ofList));
}

}  // namespace diz::plugins::lists
