/*
 * Reads and writes a space's inventories and their items as room state, and joins the accepted
 * items with those created here that the state does not hold yet. The inventory and the space give
 * the item room; the room's accepted contents are decoded into a list sorted by name, kept until
 * that state changes, and the pending entries are laid over it at each call. Lists, counts, sums
 * and categories all go through loadItems, so they agree with each other. A created item is
 * pending before its write starts and leaves again when the write is refused or a read finds it
 * accepted. Moving an inventory writes its items first and its configuration last.
 */
#include "plugins/club/inventory/inventory_cache.h"

#include "backend/base/error_text.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/boards/board_entries.h"
#include "plugins/framework/boards/space_boards.h"
#include "plugins/framework/family_services.h"
#include "plugins/framework/history/owner_book.h"
#include "plugins/framework/records/iso_micros.h"
#include "shared/local_id.h"

#include <QSet>
#include <QUuid>

#include <algorithm>
#include <numeric>
#include <utility>

namespace diz::club {

namespace {

// A room id may contain colons itself, an item id must not: loadItems splits the key at its last
// colon to get both parts back.
QString pendingKey(const QString& room, const QString& itemId) { return room + QLatin1Char(':') + itemId; }

// An item is deleted by writing an empty object, so its key can still be present in the room
// state. Readers use this test to pass over such entries.
bool isEmptyContent(const Json& content) { return !content.is_object() || content.empty(); }

// The outer optional says whether to change, the inner one is the new value. Unset leaves the
// field, a set but empty inner value clears it, and a text replaces it.
void applyChange(std::optional<QString>& field, const InventoryFieldChange& change) {
  if (change) field = *change;
}

// Sorts positions instead of items, then moves the items into that order. "b", "A", "a" are
// lowered to "b", "a", "a", the order becomes 1, 2, 0 and the result is "A", "a", "b". The stable
// sort leaves names that differ only in case as they came in.
void sortByName(QList<InventoryItem>& items) {
  // Each name lowered once, not at every comparison.
  QStringList lowered;
  lowered.reserve(items.size());
  for (const InventoryItem& item : items) lowered.append(item.name.toLower());
  QList<qsizetype> order(items.size());
  std::iota(order.begin(), order.end(), qsizetype(0));
  std::stable_sort(order.begin(), order.end(), [&lowered](qsizetype a, qsizetype b) {
    return QString::compare(lowered.at(a), lowered.at(b), Qt::CaseSensitive) < 0;
  });
  QList<InventoryItem> sorted;
  sorted.reserve(items.size());
  // Each position occurs exactly once in the order, so no item is moved from twice.
  for (const qsizetype at : order) sorted.append(std::move(items[at]));
  items = std::move(sorted);
}

}  // namespace

// The item reader is built from m_parts, as the parameter has been moved from by then. This relies
// on m_parts being declared before m_items in the class.
InventoryCache::InventoryCache(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                               plugins::SpaceRecordParts parts)
    : m_state(state),
      m_rooms(rooms),
      m_parts(std::move(parts)),
      m_items(m_parts.owners, m_parts.history, kInventoryItemType) {}

InventoryCache& InventoryCache::of(backend::AccountGraph& graph) {
  if (InventoryCache* existing = graph.kept<InventoryCache>()) return *existing;
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  plugins::SpaceRecordParts parts = plugins::accountSpaceRecordParts(graph);
  // Must be set before the construction below, because the constructor hands the owner book on to
  // the reader of accepted items.
  parts.owners = plugins::accountOwnerBook(graph, kInventoryPluginId);
  return plugins::keepFamilyService(
      graph, std::make_shared<InventoryCache>(graph.roomStateAccess(), graph.roomsFacade(), std::move(parts)));
}

// Empty when no source of the id is set or it yields none; createItem then leaves the creator
// unset.
QString InventoryCache::ownUserId() const {
  return m_parts.ownUserId ? m_parts.ownUserId().value_or(QString()) : QString();
}

qint64 InventoryCache::nowMicros() const { return plugins::currentMicros(); }

QList<InventoryBoard> InventoryCache::loadBoards(const QString& spaceId) {
  QList<InventoryBoard> boards;
  for (const plugins::SpaceBoard& read :
       plugins::readSpaceBoards(m_state, spaceId, plugins::SpaceBoardKind::inventory)) {
    boards.append(InventoryBoard::fromSpaceBoard(read));
  }
  return boards;
}

// Returns a copy, since the list searched lives only for this call.
std::optional<InventoryBoard> InventoryCache::findBoard(const QString& spaceId, const QString& boardId) {
  const QList<InventoryBoard> boards = loadBoards(spaceId);
  const auto found =
      std::find_if(boards.cbegin(), boards.cend(), [&](const InventoryBoard& board) { return board.id == boardId; });
  if (found == boards.cend()) return std::nullopt;
  return *found;
}

QList<InventoryBoard> InventoryCache::boardsInChannel(const QString& spaceId, const QString& channelId) {
  QList<InventoryBoard> mine;
  for (const InventoryBoard& board : loadBoards(spaceId)) {
    if (board.targetType == InventoryTargetType::channel && board.targetId == channelId) mine.append(board);
  }
  return mine;
}

QCoro::Task<void> InventoryCache::writeConfig(QString spaceId, QString boardId, Json content) {
  co_await m_state.writeState(std::move(spaceId), kInventoryConfigType, std::move(boardId), std::move(content));
}

QCoro::Task<InventoryBoard> InventoryCache::createBoard(QString spaceId, QString name, QString targetId,
                                                        InventoryTargetType targetType) {
  InventoryBoard board;
  board.id = shared::generateLocalId();
  board.name = std::move(name);
  board.targetType = targetType;
  board.targetId = std::move(targetId);
  // Counted before the new configuration is written: the first inventory gets 0, one added to
  // three gets 3.
  board.order = static_cast<int>(loadBoards(spaceId).size());
  co_await writeConfig(spaceId, board.id, board.toJson());
  co_return board;
}

QCoro::Task<void> InventoryCache::deleteBoard(QString spaceId, QString boardId) {
  co_await plugins::deleteSpaceBoard(m_state, plugins::SpaceBoardKind::inventory, std::move(spaceId),
                                     std::move(boardId));
}

// The functions hold a plain pointer to this cache and must not be called after its end. They
// ignore the type they are given and always handle inventory items. Writing through writeItem
// means that a replaced item write also applies to moves.
plugins::StateDoor InventoryCache::ringDoor(const QString& spaceId) {
  // Both rooms are read and written with the space's ring; only accepted versions move.
  plugins::StateDoor door;
  door.readStates = [this, spaceId](const QString& room, const QString&) { return acceptedItems(spaceId, room); };
  door.writeState = [this, spaceId](QString room, const QString&, QString key, Json content) {
    return writeItem(std::move(room), std::move(key), std::move(content), spaceId);
  };
  return door;
}

QCoro::Task<plugins::MoveCounts> InventoryCache::moveBoard(QString spaceId, QString boardId,
                                                           InventoryTargetType targetType, QString targetId) {
  // Taken before the first suspension. The check after the awaited move stands before any further
  // use of members, as the account may have signed out meanwhile.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<InventoryBoard> found = findBoard(spaceId, boardId);
  if (!found) throw backend::UserMessageError(QStringLiteral("Eintrag nicht gefunden"));
  // Already at the wanted place: zero counts are returned and nothing is written.
  if (found->targetType == targetType && found->targetId == targetId) co_return plugins::MoveCounts{};
  // Every argument is a named value: the compiler destroys temporaries of an awaited call twice.
  const InventoryBoard& before = *found;
  InventoryBoard moved = before;
  moved.targetType = targetType;
  moved.targetId = targetId;
  const plugins::StateDoor door = ringDoor(spaceId);
  // Membership is tested against the inventory as it was before the move, because the stored items
  // still describe that place. The copy is captured by value to outlast the suspension.
  const plugins::EntryFilter bound = [before](const QString&, const Json& content) {
    return itemBelongsTo(content, before);
  };
  const QString movedId = moved.id;
  // Only the inventory's id is set anew; the other fields of the content are carried over
  // untouched, including those InventoryItem does not know.
  const plugins::EntryTransform withBoard = [movedId](const Json& content) -> std::optional<Json> {
    Json written = content;
    written["board_id"] = toStdString(movedId);
    return written;
  };
  const QString source = itemRoomOf(before, spaceId);
  const QString target = itemRoomOf(moved, spaceId);
  const plugins::MoveCounts counts =
      co_await plugins::moveStateEntries(door, bound, target, spaceId, kInventoryItemType, source, withBoard);
  guard.check();
  log::devLog(QStringLiteral("[Brett] Umzug ") + kInventoryItemType + QStringLiteral(": ") + counts.text());
  // Throwing before the configuration is written keeps the inventory pointing at its old place, so
  // a repeated call finds it there and takes up the move again.
  if (counts.failed > 0) {
    throw backend::UserMessageError(QStringLiteral("Umzug unvollständig (") + counts.text() +
                                    QStringLiteral(") — das Brett bleibt, wo es ist. Erneut versuchen setzt fort."));
  }
  co_await writeConfig(spaceId, moved.id, moved.toJson());
  co_return counts;
}

const plugins::AcceptedStates::AcceptedItems& InventoryCache::followItems(const QString& spaceId, const QString& room) {
  return plugins::followRoomItems(m_items, m_state, room, kInventoryItemType, spaceId, ownUserId(), "created_by");
}

// A copy for the move: the reference from followItems holds only until the next read, and a move
// deals with two rooms.
backend::StateContentMap InventoryCache::acceptedItems(const QString& spaceId, const QString& room) {
  return followItems(spaceId, room).contents;
}

// Yields none for content that cannot be read as an item, so one bad entry drops out without
// failing the whole list.
std::optional<InventoryItem> InventoryCache::readItem(const QString& room, const QString& itemId, const Json& content) {
  bool wrongType = false;
  std::optional<InventoryItem> item = InventoryItem::fromJson(itemId, content, nowMicros(), &wrongType);
  if (wrongType) {
    // Static, so a wrongly typed item is logged once per room and id for the life of the process,
    // not at every redraw or for every cache.
    static QSet<QString> noted;
    const QString key = pendingKey(room, itemId);
    if (!noted.contains(key)) {
      noted.insert(key);
      log::devLog(QStringLiteral("Inventar"), QStringLiteral("Gegenstand ") + itemId + QStringLiteral(" in ") + room +
                                                  QStringLiteral(" übersprungen: ein Wert hat den falschen Typ"));
    }
  }
  return item;
}

// Works with two layers: m_listed holds the finished list for an unchanged accepted state, and
// m_readItems holds the single decoded items for when the state did change. One changed item among
// 200 thus costs one decoding, plus a new pass and sort.
InventoryCache::HeldItems InventoryCache::heldItems(const QString& spaceId, const QString& room,
                                                    const InventoryBoard& board) {
  // Held by the accepted reads and changed in place after a change: only its versions are kept.
  const plugins::AcceptedStates::AcceptedItems& accepted = followItems(spaceId, room);
  const backend::StateContentMap& entries = accepted.contents;
  // The same accepted state as the inventory's last read: its items again, not read anew.
  const QString key =
      room + QLatin1Char('|') + board.id + QLatin1Char('|') + QString::number(static_cast<int>(board.targetType));
  if (const HeldItems* kept = m_listed.find(key, accepted)) return *kept;
  HeldItems made;
  // After a change only the changed items are read anew.
  plugins::DecodedByContent<std::optional<InventoryItem>>& read = m_readItems[key];
  read.beginPass();
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    if (isEmptyContent(it.value()) || !itemBelongsTo(it.value(), board)) continue;
    const std::optional<InventoryItem>& item = read.decode(it.key(), accepted.versions.value(it.key()), it.value(),
                                                           [&] { return readItem(room, it.key(), it.value()); });
    // An unreadable item does not enter the listed ids either, so a pending entry of the same id
    // is not dropped on its account.
    if (!item) continue;
    made.listed.insert(it.key());
    made.items.append(*item);
  }
  read.endPass();
  // Sorted before it is kept, so loadItems sorts again only when it adds a pending item.
  sortByName(made.items);
  return m_listed.keep(key, std::move(made), accepted);
}

// Takes the accepted items, filters them by category, then walks the pending ones. The walk also
// clears pending entries that have been accepted, so even a count or a sum can change m_pending.
QList<InventoryItem> InventoryCache::loadItems(const QString& spaceId, const InventoryBoard& board,
                                               const std::optional<QString>& category) {
  const QString room = itemRoomOf(board, spaceId);
  const auto wanted = [&category](const InventoryItem& item) { return !category || item.category == *category; };
  const HeldItems held = heldItems(spaceId, room, board);
  QList<InventoryItem> items;
  if (category) {
    std::copy_if(held.items.cbegin(), held.items.cend(), std::back_inserter(items), wanted);
  } else {
    items = held.items;
  }
  bool added = false;
  for (auto it = m_pending.begin(); it != m_pending.end();) {
    // For "!r:host:ab-1" the last colon gives the room "!r:host" and the item "ab-1"; splitting at
    // the first one would cut the room id.
    const qsizetype colon = it.key().lastIndexOf(QLatin1Char(':'));
    if (colon < 0 || it.key().left(colon) != room) {
      ++it;
      continue;
    }
    const QString itemId = it.key().mid(colon + 1);
    // The ids cover the inventory's items of every category. An accepted item is therefore dropped
    // from the pending ones even when the category asked for hides it. erase returns the next
    // position, hence no increment here.
    if (held.listed.contains(itemId)) {
      it = m_pending.erase(it);
      continue;
    }
    if (itemBelongsTo(it.value(), board)) {
      std::optional<InventoryItem> item = readItem(room, itemId, it.value());
      if (item && wanted(*item)) {
        items.append(std::move(*item));
        added = true;
      }
    }
    ++it;
  }
  // The state's items are in order already; a pending one goes among them.
  if (added) sortByName(items);
  return items;
}

QStringList InventoryCache::categoriesOf(const QString& spaceId, const InventoryBoard& board) {
  QSet<QString> seen;
  QStringList categories;
  for (const InventoryItem& item : loadItems(spaceId, board)) {
    if (!item.category || item.category->isEmpty() || seen.contains(*item.category)) continue;
    seen.insert(*item.category);
    categories.append(*item.category);
  }
  // Compared by code unit, so capitals come before small letters: "Zelte" stands before "alt".
  std::sort(categories.begin(), categories.end(),
            [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
  return categories;
}

qsizetype InventoryCache::itemCount(const QString& spaceId, const InventoryBoard& board) {
  return loadItems(spaceId, board).size();
}

// Pending items count too; an inventory without items gives 0.
qint64 InventoryCache::totalQuantity(const QString& spaceId, const InventoryBoard& board) {
  qint64 total = 0;
  for (const InventoryItem& item : loadItems(spaceId, board)) total += item.quantity;
  return total;
}

// Looks up by room and id alone, without testing which inventory the item belongs to. The accepted
// content wins over a pending one and removes it.
std::optional<InventoryItem> InventoryCache::findItem(const QString& spaceId, const QString& itemRoom,
                                                      const QString& itemId) {
  const backend::StateContentMap& entries = followItems(spaceId, itemRoom).contents;
  const auto stored = entries.constFind(itemId);
  const QString key = pendingKey(itemRoom, itemId);
  // An emptied entry counts as not stored, so the search goes on to the pending items.
  if (stored != entries.cend() && !isEmptyContent(*stored)) {
    m_pending.remove(key);
    return readItem(itemRoom, itemId, *stored);
  }
  const auto pending = m_pending.constFind(key);
  if (pending != m_pending.cend()) return readItem(itemRoom, itemId, *pending);
  return std::nullopt;
}

QCoro::Task<void> InventoryCache::writeItem(QString room, QString itemId, Json content, QString ring) {
  if (m_writeItem) {
    // A local copy keeps the function alive while its coroutine is suspended, even if setWriteItem
    // replaces the member meanwhile.
    const WriteItem write = m_writeItem;
    co_await write(std::move(room), std::move(itemId), std::move(content), std::move(ring));
    co_return;
  }
  co_await m_state.writeState(std::move(room), kInventoryItemType, std::move(itemId), std::move(content),
                              std::move(ring));
}

QCoro::Task<QString> InventoryCache::createItem(QString spaceId, InventoryBoard board, NewInventoryItem input) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QString room = itemRoomOf(board, spaceId);
  InventoryItem item;
  item.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
  item.name = std::move(input.name);
  item.category = std::move(input.category);
  item.quantity = input.quantity;
  item.notes = std::move(input.notes);
  item.number = std::move(input.number);
  item.kind = std::move(input.kind);
  if (const QString own = ownUserId(); !own.isEmpty()) item.createdBy = own;
  item.createdAt = {nowMicros(), true};
  Json content = newInventoryItemJson(board.id, item);
  const QString key = pendingKey(room, item.id);
  // Inserted before the write is awaited, so lists show the item at once. After a successful write
  // it stays until loadItems or findItem meets the accepted version.
  m_pending.insert(key, content);
  // When the cache is gone the error passes through without touching members. For other failures
  // the guard is checked first, and only then is the pending entry removed.
  try {
    co_await writeItem(room, item.id, std::move(content), spaceId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    guard.check();
    m_pending.remove(key);
    log::devLog(QStringLiteral("Item creation failed: ") + backend::errorText(std::current_exception()));
    throw;
  }
  co_return std::as_const(item.id);
}

// Reads the item, pending ones included, applies the changes and writes the whole record again,
// not just the changed fields.
QCoro::Task<void> InventoryCache::updateItem(QString spaceId, InventoryBoard board, QString itemId,
                                             InventoryItemChanges changes) {
  const QString room = itemRoomOf(board, spaceId);
  std::optional<InventoryItem> item = findItem(spaceId, room, itemId);
  if (!item) co_return;
  // Name and quantity can be replaced but not cleared; their change has only one optional level.
  if (changes.name) item->name = *changes.name;
  if (changes.quantity) item->quantity = *changes.quantity;
  applyChange(item->category, changes.category);
  applyChange(item->notes, changes.notes);
  applyChange(item->number, changes.number);
  applyChange(item->holder, changes.holder);
  applyChange(item->kind, changes.kind);
  co_await writeItem(room, itemId, inventoryItemJson(board.id, *item), spaceId);
}

QCoro::Task<void> InventoryCache::deleteItem(QString spaceId, InventoryBoard board, QString itemId) {
  // The room is worked out before spaceId is moved into the write as its ring.
  const QString room = itemRoomOf(board, spaceId);
  co_await writeItem(room, std::move(itemId), Json::object(), std::move(spaceId));
}

bool InventoryCache::canManageBoards(const QString& spaceId) const { return m_rooms.isAdmin(spaceId); }

// Asks for the right in the room where the items lie, which for an inventory in a channel can
// differ from the right in the space.
bool InventoryCache::canWriteItems(const QString& spaceId, const InventoryBoard& board) const {
  return m_rooms.isAdmin(itemRoomOf(board, spaceId));
}

}  // namespace diz::club
