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
  return text == QLatin1String("admin_only") ? ShoppingAssignMode::adminOnly : ShoppingAssignMode::everyone;
}

QString shoppingAssignModeText(ShoppingAssignMode mode) {
  return mode == ShoppingAssignMode::adminOnly ? QStringLiteral("admin_only") : QStringLiteral("everyone");
}

ShoppingAssignMode ShoppingList::readAssignMode(const Json& content) {
  return shoppingAssignModeFromText(recordText(content, "assign_mode"));
}

ShoppingList ShoppingList::fromJson(const Json& content) {
  ShoppingList list;
  list.id = recordText(content, "id");
  list.name = recordText(content, "name");
  list.assignMode = readAssignMode(content);
  list.createdBy = recordText(content, "created_by");
  list.createdAt = recordInteger(content, "created_at");
  return list;
}

Json ShoppingList::toJson() const {
  Json out = Json::object();
  out["id"] = toStdString(id);
  out["name"] = toStdString(name);
  out["assign_mode"] = toStdString(shoppingAssignModeText(assignMode));
  out["created_by"] = toStdString(createdBy);
  out["created_at"] = createdAt;
  return out;
}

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
  if (!quantity.isEmpty()) out["quantity"] = toStdString(quantity);
  out["category"] = toStdString(shoppingCategoryName(category));
  if (!assignedTo.isEmpty()) out["assigned_to"] = toStdString(assignedTo);
  out["done"] = done;
  if (!doneBy.isEmpty()) out["done_by"] = toStdString(doneBy);
  if (doneAt > 0) out["done_at"] = doneAt;
  out["created_by"] = toStdString(createdBy);
  out["created_at"] = createdAt;
  return out;
}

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

QList<ShoppingList> ShoppingRoomStore::listsNewestFirst() const {
  QList<ShoppingList> out = m_lists.values();
  std::stable_sort(out.begin(), out.end(),
                   [](const ShoppingList& a, const ShoppingList& b) { return a.createdAt > b.createdAt; });
  return out;
}

std::optional<ShoppingList> ShoppingRoomStore::list(const QString& listId) const {
  const auto it = m_lists.constFind(listId);
  if (it == m_lists.cend()) return std::nullopt;
  return it.value();
}

QList<ShoppingItem> ShoppingRoomStore::itemsOfList(const QString& listId) const {
  QList<ShoppingItem> out;
  for (const ShoppingItem& item : m_children) {
    if (item.listId == listId) out.append(item);
  }
  std::sort(out.begin(), out.end(), [](const ShoppingItem& a, const ShoppingItem& b) {
    if (a.createdAt != b.createdAt) return a.createdAt < b.createdAt;
    return a.id < b.id;
  });
  return out;
}

bool ShoppingRoomStore::mayAssign(const ShoppingList& list) const { return !list.isAdminOnly() || isOwnAdmin(); }

QCoro::Task<ShoppingList> ShoppingRoomStore::createList(ShoppingAssignMode mode, QString name) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  ShoppingList list;
  list.id = makeRecordId(QStringLiteral("list"));
  list.name = std::move(name);
  list.assignMode = mode;
  list.createdBy = currentUserId();
  list.createdAt = nowMs();
  co_await sendEvent(kShoppingListType, list.toJson());
  guard.check();
  m_lists.insert(list.id, list);
  bumpRevision();
  co_return list;
}

QCoro::Task<ShoppingItem> ShoppingRoomStore::addItem(QString assignee, QString listId, QString name) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  ShoppingItem item;
  item.id = makeRecordId(QStringLiteral("item"));
  item.listId = std::move(listId);
  item.category = detectShoppingCategory(name);
  item.name = std::move(name);
  item.assignedTo = std::move(assignee);
  item.createdBy = currentUserId();
  item.createdAt = nowMs();
  co_await sendEvent(kShoppingItemType, item.toJson());
  guard.check();
  m_children.insert(item.id, item);
  bumpRevision();
  co_return item;
}

QCoro::Task<void> ShoppingRoomStore::saveItem(ShoppingItem item) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  co_await sendEvent(kShoppingItemType, item.toJson());
  guard.check();
  m_children.insert(item.id, item);
  bumpRevision();
}

QCoro::Task<void> ShoppingRoomStore::toggleDone(ShoppingItem item) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  ShoppingItem::Changes changes;
  if (item.done) {
    changes.done = false;
    changes.doneBy = QString();
    changes.doneAt = 0;
  } else {
    changes.done = true;
    changes.doneBy = currentUserId();
    changes.doneAt = nowMs();
  }
  co_await saveItem(item.copyWith(changes));
}

QCoro::Task<void> ShoppingRoomStore::deleteItem(QString itemId) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  co_await sendTombstone(kShoppingItemType, itemId);
  guard.check();
  m_children.remove(itemId);
  bumpRevision();
}

QCoro::Task<void> ShoppingRoomStore::clearDone(QString listId) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  const QList<ShoppingItem> ofList = itemsOfList(listId);
  for (const ShoppingItem& item : ofList) {
    if (!item.done) continue;
    co_await sendTombstone(kShoppingItemType, item.id);
    guard.check();
    m_children.remove(item.id);
  }
  bumpRevision();
}

QCoro::Task<void> ShoppingRoomStore::deleteList(QString listId) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  const QList<ShoppingItem> ofList = itemsOfList(listId);
  for (const ShoppingItem& item : ofList) {
    co_await sendTombstone(kShoppingItemType, item.id);
    guard.check();
    m_children.remove(item.id);
  }
  co_await sendTombstone(kShoppingListType, listId);
  guard.check();
  m_lists.remove(listId);
  bumpRevision();
}

}  // namespace diz::plugins::lists
