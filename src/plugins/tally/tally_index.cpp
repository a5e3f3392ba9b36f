/*
 * Reads a room's tally sheets and items from its state and writes changes back, each record as one
 * entry under its own key. A read prefers the room's working list; without one it goes to the
 * state, for sheets through a memo and for one sheet's items through remembered keys while these
 * hold. Creating a record starts the matching working list from a full read and adds the record
 * before the write is awaited, so the next read already shows it. Other changes touch a working
 * list only where one exists. Deleting writes an empty object, which the record readers refuse.
 */
#include "plugins/tally/tally_index.h"

#include "backend/composition/account_graph.h"
#include "backend/mirror/room_change.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "base/text.h"
#include "plugins/framework/family_services.h"
#include "shared/local_id.h"

#include <algorithm>

namespace diz::plugins::tally {

namespace {

// Stable, so records of equal order keep the sequence they came in; for a read from the state that
// is the state-key order.
template <class Record>
void sortByOrder(QList<Record>& records) {
  std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a.order < b.order; });
}

}  // namespace

TallyIndex::TallyIndex(backend::RoomStateAccess& state, backend::RoomMirror* changes, backend::StateCache* cache)
    : m_state(state), m_cache(cache) {
  if (changes) {
    m_changes = connect(changes, &backend::RoomMirror::roomChanged, this,
                        [this](const backend::RoomChange& change) { onRoomChange(change); });
  }
}

// Cut here because the handler uses the working lists: the QObject base would end the connection
// only after those members are destroyed.
TallyIndex::~TallyIndex() { disconnect(m_changes); }

// Later calls for the same graph get the kept index, so its callers share the working lists, the
// item keys and the wrote signal.
TallyIndex& TallyIndex::of(backend::AccountGraph& graph) {
  if (TallyIndex* existing = graph.kept<TallyIndex>()) return *existing;
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  return keepFamilyService(
      graph, std::make_shared<TallyIndex>(graph.roomStateAccess(), &graph.roomMirror(), &graph.stateCache()));
}

void TallyIndex::onRoomChange(const backend::RoomChange& change) {
  // A room without working lists has nothing to drop, so its notices end here.
  if (!m_sheets.contains(change.roomId) && !m_items.contains(change.roomId)) return;
  // One tally type in the notice is enough, and both lists go even when only sheets or only items
  // changed.
  const bool tallyType = std::any_of(change.types.cbegin(), change.types.cend(),
                                     [](const QString& type) { return type.startsWith(kTallyTypePrefix); });
  if (tallyType) invalidate(change.roomId);
}

// The entries are read on each call; the memo only spares turning them into sorted sheets again
// when it has a list for the same entries.
QList<TallySheet> TallyIndex::readSheets(const QString& spaceId) {
  const backend::StateContentMap entries = m_state.readStates(spaceId, kTallySheetType);
  if (const QList<TallySheet>* kept = m_readSheets.find(spaceId, entries)) return *kept;
  return m_readSheets.keep(spaceId, talliesFromState(entries), entries);
}

// Entries the record reader refuses, deletions among them, are left out, so the list can be
// shorter than the entries.
QList<TallyItem> TallyIndex::readItems(const QString& spaceId) {
  QList<TallyItem> items;
  const backend::StateContentMap entries = m_state.readStates(spaceId, kTallyItemType);
  items.reserve(entries.size());
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    if (std::optional<TallyItem> item = TallyItem::fromState(it.key(), it.value())) items.append(std::move(*item));
  }
  return items;
}

// An existing working list is the whole answer, never merged with the state; that is why it has to
// start from a full read.
QList<TallySheet> TallyIndex::talliesOf(const QString& spaceId) {
  const auto working = m_sheets.constFind(spaceId);
  if (working != m_sheets.cend()) return QList<TallySheet>(working->cbegin(), working->cend());
  return readSheets(spaceId);
}

std::optional<TallySheet> TallyIndex::tallyForChannel(const QString& spaceId, const QString& channelId) {
  return tallyForChannelIn(talliesOf(spaceId), channelId);
}

// With several sheets on one section the first by order wins.
std::optional<TallySheet> TallyIndex::tallyForSection(const QString& spaceId, const QString& sectionId) {
  for (const TallySheet& sheet : talliesOf(spaceId)) {
    if (sheet.targetType == BierdeckelTargetType::section && sheet.targetId == sectionId) return sheet;
  }
  return std::nullopt;
}

std::optional<TallySheet> TallyIndex::findTally(const QString& spaceId, const QString& sheetId) {
  // A working list decides alone: a sheet missing from it counts as not there, even if the state
  // still holds its entry because its deletion is being written.
  if (const auto working = m_sheets.constFind(spaceId); working != m_sheets.cend()) {
    for (const TallySheet& sheet : *working) {
      if (sheet.id == sheetId) return sheet;
    }
    return std::nullopt;
  }
  // The one entry, as the room's read would hold it.
  if (sheetId.isEmpty()) return std::nullopt;
  const std::optional<Json> content = m_state.readState(spaceId, kTallySheetType, sheetId);
  return content ? TallySheet::fromState(sheetId, *content) : std::nullopt;
}

QList<TallyItem> TallyIndex::itemsOfRoom(const QString& spaceId) {
  const auto working = m_items.constFind(spaceId);
  if (working != m_items.cend()) return QList<TallyItem>(working->cbegin(), working->cend());
  return readItems(spaceId);
}

namespace {

// The sheet an item's content names under "bierdeckel_id"; null for none.
const std::string* namedSheet(const Json& content) {
  const auto named = content.is_object() ? content.find("bierdeckel_id") : content.end();
  return named != content.end() && named->is_string() ? &named->get_ref<const std::string&>() : nullptr;
}

bool namesSheet(const Json& content, const std::string& wanted) {
  const std::string* named = namedSheet(content);
  return named && *named == wanted;
}

}  // namespace

// Tries three sources in turn: the working list, the remembered keys, a whole read of the room's
// items. They are sorted at the end whichever source served, since the working list covers the
// whole room and the other two yield state-key order.
QList<TallyItem> TallyIndex::itemsOf(const QString& spaceId, const QString& sheetId) {
  QList<TallyItem> items;
  const auto keep = [&](const TallyItem& item) {
    if (item.bierdeckelId == sheetId) items.append(item);
  };
  const auto working = m_items.constFind(spaceId);
  if (working != m_items.cend()) {
    for (const TallyItem& item : *working) keep(item);
  } else if (std::optional<QList<TallyItem>> byKey = itemsByKey(spaceId, sheetId)) {
    items = std::move(*byKey);
  } else {
    // Only the sheet's entries are turned into items: those whose "bierdeckel_id" names it.
    const std::string wanted = toStdString(sheetId);
    // Taken before the entries are read: if the cache moves on in between, the older version is
    // kept with the newer entries, and the next itemsByKey sees a mismatch and gives way to a
    // whole read. The other way round, old keys would pass as current.
    const std::optional<backend::StateItems> cached =
        m_cache ? m_cache->statesOfType(spaceId, kTallyItemType) : std::nullopt;
    const backend::StateContentMap entries = m_state.readStates(spaceId, kTallyItemType);
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
      if (!namesSheet(it.value(), wanted)) continue;
      if (std::optional<TallyItem> item = TallyItem::fromState(it.key(), it.value())) keep(*item);
    }
    keepItemKeys(spaceId, entries, cached);
  }
  sortByOrder(items);
  return items;
}

// Remembers which state keys belong to which sheet, so that the next itemsOf can read just those.
// The keys are kept only together with the version of the cached items they were found in.
void TallyIndex::keepItemKeys(const QString& spaceId, const backend::StateContentMap& entries,
                              const std::optional<backend::StateItems>& cached) {
  // Every cached item must have been read: one this device could not read yet (its ring closed)
  // may be read later without the cache changing. Both are in state-key order.
  bool everyOne = cached.has_value();
  // Walks both sorted sequences once. With a, b, d cached and a, b, c, d read, c is passed over as
  // an entry that is not in the cache, and the keys are kept; with only a, b read, d is missing
  // and nothing is kept.
  if (everyOne) {
    auto read = entries.cbegin();
    for (const backend::StateItems::Item& item : *cached) {
      while (read != entries.cend() && read.key() < item.stateKey) ++read;
      if (read == entries.cend() || read.key() != item.stateKey) {
        everyOne = false;
        break;
      }
    }
  }
  // Older keys go too, so the next itemsOf reads the room whole again.
  if (!everyOne) {
    m_itemKeys.remove(spaceId);
    return;
  }
  ItemKeys keys;
  keys.cachedVersion = cached->version();
  // A sheet's keys begin with its id, so its items mostly follow each other.
  const std::string* lastSheet = nullptr;
  // Points into the hash, where an insert can move the values. It is set anew after each access
  // that may insert, so it is not used across one.
  QStringList* lastKeys = nullptr;
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    const std::string* named = namedSheet(it.value());
    // Entries naming no sheet, emptied ones among them, belong to no list of keys.
    if (!named) continue;
    if (!lastSheet || *lastSheet != *named) {
      lastSheet = named;
      lastKeys = &keys.bySheet[toQString(*named)];
    }
    lastKeys->append(it.key());
  }
  m_itemKeys.emplace(spaceId, std::move(keys));
}

// None means "not known", and itemsOf then reads everything; an empty list is a real answer, a
// sheet without items.
std::optional<QList<TallyItem>> TallyIndex::itemsByKey(const QString& spaceId, const QString& sheetId) {
  const auto known = m_itemKeys.constFind(spaceId);
  if (known == m_itemKeys.cend() || !m_cache) return std::nullopt;
  const std::optional<backend::StateItems> cached = m_cache->statesOfType(spaceId, kTallyItemType);
  // Any other version means the cached items changed, so a key may be missing from the remembered
  // ones.
  if (!cached || cached->version() != known->cachedVersion) return std::nullopt;
  const std::string wanted = toStdString(sheetId);
  // The sheet's keys of the whole read, and those of this device's writes that lie over the cache
  // now and name the sheet; each is read as readStates would answer it, in state-key order.
  QStringList keys = known->bySheet.value(sheetId);
  const auto addOver = [&](const backend::StateContentMap& over) {
    for (auto it = over.cbegin(); it != over.cend(); ++it) {
      if (namesSheet(it.value(), wanted)) keys.append(it.key());
    }
  };
  addOver(m_state.pendingOverlay(spaceId, kTallyItemType, {}));
  addOver(m_state.pendingWrites(spaceId, kTallyItemType));
  // A key can come from several of the sources: s_1, s_2 remembered and s_2, s_3 pending give s_1,
  // s_2, s_2, s_3, and after sorting and unique s_1, s_2, s_3. unique drops only neighbours, so
  // the sort must come first.
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  QList<TallyItem> items;
  items.reserve(keys.size());
  for (const QString& key : std::as_const(keys)) {
    const std::optional<Json> content = m_state.readState(spaceId, kTallyItemType, key);
    // A key only says where to look. An item since emptied, or now naming another sheet, is
    // dropped by what its entry holds at this moment.
    if (!content || !namesSheet(*content, wanted)) continue;
    if (std::optional<TallyItem> item = TallyItem::fromState(key, *content)) items.append(std::move(*item));
  }
  return items;
}

// The single way out for changes of sheets and items. If the write throws, wrote is not emitted.
QCoro::Task<void> TallyIndex::write(QString spaceId, QString type, QString stateKey, Json content) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Copied before the content is moved into the write, because the signal needs it afterwards.
  const Json written = content;
  QCoro::Task<void> writing = m_state.writeState(spaceId, type, stateKey, std::move(content));
  co_await std::move(writing);
  // The index may have been released while the write was awaited, so the guard is asked before a
  // member or signal is used again.
  guard.check();
  emit wrote(type, stateKey, written);
}

QCoro::Task<TallySheet> TallyIndex::createTally(QString spaceId, QString name, QString targetId,
                                                BierdeckelTargetType type) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  TallySheet sheet;
  sheet.id = shared::generateLocalId();
  sheet.name = name;
  sheet.targetType = type;
  sheet.targetId = targetId;
  // Read before the new sheet is added: with three sheets present the new one gets order 3 and
  // goes last, and the same list, still without it, starts the working list.
  const QList<TallySheet> now = talliesOf(spaceId);
  sheet.order = now.size();
  if (!m_sheets.contains(spaceId)) m_sheets.insert(spaceId, now);
  m_sheets[spaceId].append(sheet);
  QCoro::Task<void> writing = write(spaceId, kTallySheetType, sheet.id, sheet.toContent());
  co_await std::move(writing);
  guard.check();
  co_return sheet;
}

// The sheet leaves the working list at once, its items only after all their entries are emptied. A
// write that throws ends the run before the sheet's own entry is emptied, so the state still holds
// the sheet and the deletion can be repeated.
QCoro::Task<void> TallyIndex::deleteTally(QString spaceId, QString sheetId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (auto working = m_sheets.find(spaceId); working != m_sheets.end()) {
    working->removeIf([&](const TallySheet& sheet) { return sheet.id == sheetId; });
  }
  // The loop runs over its own list, so a notice that drops the working lists during an await does
  // not disturb it.
  for (const TallyItem& item : itemsOf(spaceId, sheetId)) {
    QCoro::Task<void> emptying = write(spaceId, kTallyItemType, item.stateKey, Json::object());
    co_await std::move(emptying);
    guard.check();
  }
  // Looked up only after the awaits, as a notice may have removed the list meanwhile.
  if (auto working = m_items.find(spaceId); working != m_items.end()) {
    working->removeIf([&](const TallyItem& item) { return item.bierdeckelId == sheetId; });
  }
  QCoro::Task<void> emptying = write(spaceId, kTallySheetType, sheetId, Json::object());
  co_await std::move(emptying);
}

QCoro::Task<TallyItem> TallyIndex::addItem(QString spaceId, QString sheetId, QString name, qint64 priceCents) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  TallyItem item;
  item.id = shared::generateLocalId();
  item.bierdeckelId = sheetId;
  // Sheet id, underscore, item id: sheet "a" and item "b" give "a_b". tallyItemIdFromKey takes the
  // item id back out of it.
  item.stateKey = sheetId + QStringLiteral("_") + item.id;
  item.name = name;
  item.priceCents = priceCents;
  item.count = 0;
  // Counted within the sheet, while the working list started below covers all items of the room.
  item.order = itemsOf(spaceId, sheetId).size();
  if (!m_items.contains(spaceId)) m_items.insert(spaceId, itemsOfRoom(spaceId));
  m_items[spaceId].append(item);
  QCoro::Task<void> writing = write(spaceId, kTallyItemType, item.stateKey, item.toContent());
  co_await std::move(writing);
  guard.check();
  co_return item;
}

// Nothing of the index is used after the await, so no guard is needed here.
QCoro::Task<void> TallyIndex::deleteItem(QString spaceId, TallyItem item) {
  if (auto working = m_items.find(spaceId); working != m_items.end()) {
    working->removeIf([&](const TallyItem& held) { return held.id == item.id; });
  }
  QCoro::Task<void> emptying = write(spaceId, kTallyItemType, item.stateKey, Json::object());
  co_await std::move(emptying);
}

// An entry with content that cannot be read as an item also gives none, and writeCount then goes
// on from the caller's copy.
std::optional<TallyItem> TallyIndex::storedItem(const QString& spaceId, const TallyItem& item) {
  const std::optional<Json> content = m_state.readState(spaceId, kTallyItemType, item.stateKey);
  if (!content) return std::nullopt;
  if (content->is_object() && content->empty()) return TallyItem{};
  return TallyItem::fromState(item.stateKey, *content);
}

// Without a working list there is nothing to do, as reads then go to the state.
void TallyIndex::replaceWorkingItem(const QString& spaceId, const TallyItem& item) {
  const auto working = m_items.find(spaceId);
  if (working == m_items.end()) return;
  for (TallyItem& held : *working) {
    if (held.id == item.id) held = item;
  }
}

QCoro::Task<void> TallyIndex::writeCount(QString spaceId, TallyItem item, int step) {
  TallyItem changed = item;
  if (const std::optional<TallyItem> stored = storedItem(spaceId, item)) {
    // Deleted meanwhile: a stroke does not bring it back.
    if (stored->id.isEmpty()) co_return;
    // Name, price and order come from the state too, so a stroke from an outdated screen does not
    // write old values back: with 4 stored and 3 on the screen, a stroke writes 5.
    changed = *stored;
  }
  if (step == 0) {
    changed.count = 0;
  } else if (step > 0) {
    changed.count += 1;
  } else {
    if (changed.count <= 0) co_return;
    changed.count -= 1;
  }
  // Before the write, so a read during the await already shows the new count.
  replaceWorkingItem(spaceId, changed);
  QCoro::Task<void> writing = write(spaceId, kTallyItemType, changed.stateKey, changed.toContent());
  co_await std::move(writing);
}

QCoro::Task<void> TallyIndex::incrementItem(QString spaceId, TallyItem item) {
  QCoro::Task<void> writing = writeCount(std::move(spaceId), std::move(item), 1);
  co_await std::move(writing);
}

QCoro::Task<void> TallyIndex::decrementItem(QString spaceId, TallyItem item) {
  QCoro::Task<void> writing = writeCount(std::move(spaceId), std::move(item), -1);
  co_await std::move(writing);
}

// Works from one list taken at the start and writes each item as it was in that list, apart from
// the count; unlike writeCount it does not read the entry again before writing.
QCoro::Task<void> TallyIndex::resetCounts(QString spaceId, QString sheetId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  for (TallyItem item : itemsOf(spaceId, sheetId)) {
    item.count = 0;
    replaceWorkingItem(spaceId, item);
    QCoro::Task<void> writing = write(spaceId, kTallyItemType, item.stateKey, item.toContent());
    co_await std::move(writing);
    guard.check();
  }
}

// The sheet memo and the item keys may stay, because both are checked against the current state or
// cache at each use.
void TallyIndex::invalidate(const QString& spaceId) {
  m_sheets.remove(spaceId);
  m_items.remove(spaceId);
}

bool TallyIndex::mayTally(const QString& spaceId) { return m_state.canWriteState(spaceId, kTallyItemType); }

// Either list can exist alone: createTally starts only the sheets, addItem only the items.
bool TallyIndex::hasWorkingLists(const QString& spaceId) const {
  return m_sheets.contains(spaceId) || m_items.contains(spaceId);
}

}  // namespace diz::plugins::tally

#include "moc_tally_index.cpp"  // NOLINT(bugprone-suspicious-include): moc output
