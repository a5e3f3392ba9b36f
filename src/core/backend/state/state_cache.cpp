/*
 * Holds the rooms' state events in memory, grouped by type in lists that are kept sorted and
 * searched by bisection. A type becomes loaded through its own fill (putType) or a whole-room fill
 * (replaceRoomState); events that arrive singly are stored only for loaded types, so a partly
 * known type does not pass for a complete one. While a FillMark lives, arriving events are also
 * collected and laid over the fill's result. Changes are gathered and announced together after a
 * delay.
 */
#include "backend/state/state_cache.h"

#include <QMetaMethod>

#include <algorithm>
#include <string_view>
#include <utility>

namespace diz::backend {

namespace {

// QString's order (by UTF-16 code unit), compared inline: the type names share their first
// characters, and each read searches a room's types.
std::u16string_view unitsOf(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.constData()), std::size_t(text.size())};
}

template <class List>
auto typeLowerBound(List& types, const QString& type) {
  const std::u16string_view wanted = unitsOf(type);
  return std::lower_bound(types.begin(), types.end(), wanted,
                          [](const auto& slot, std::u16string_view t) { return unitsOf(slot.type) < t; });
}

void insertSorted(QStringList& list, const QString& value) {
  const auto at = std::lower_bound(list.begin(), list.end(), value);
  if (at == list.end() || *at != value) list.insert(at, value);
}

}  // namespace

const StateCache::TypeSlot* StateCache::RoomEntry::slot(const QString& type) const {
  const auto it = typeLowerBound(types, type);
  return it != types.cend() && unitsOf(it->type) == unitsOf(type) ? &*it : nullptr;
}

// Inserts at the bisected position, which keeps types in the order slot() relies on. The reference
// holds only until types next changes, so it is for immediate use.
StateCache::TypeSlot& StateCache::RoomEntry::slotFor(const QString& type) {
  const qsizetype at = typeLowerBound(types, type) - types.begin();
  if (at == types.size() || types.at(at).type != type) types.insert(at, TypeSlot{type, {}});
  return types[at];
}

StateCache::StateCache(Clock clock, QObject* parent) : QObject(parent), m_clock(std::move(clock)) {}

// Hands out the first QString seen with this text, so that through Qt's implicit sharing the slots
// of many rooms can use one buffer for the same type name.
QString StateCache::interned(const QString& type) {
  const auto it = m_typeNames.constFind(type);
  if (it != m_typeNames.cend()) return *it;
  m_typeNames.insert(type);
  return type;
}

// Loaded means the items are known, even if there are none: after a whole-room fill, a type
// without events is loaded and empty. Only the member type can still be open then, when that fill
// came without members and they were not loaded on their own.
bool StateCache::isTypeLoaded(const RoomEntry& room, const QString& type) {
  if (std::binary_search(room.loadedTypes.cbegin(), room.loadedTypes.cend(), type)) return true;
  return room.fullyLoaded && !(room.membersMissing && type == kMemberType);
}

bool StateCache::isTypeLoaded(const QString& roomId, const QString& type) const {
  const auto room = m_rooms.constFind(roomId);
  return room != m_rooms.cend() && isTypeLoaded(*room, type);
}

bool StateCache::isFullyLoaded(const QString& roomId) const {
  const auto room = m_rooms.constFind(roomId);
  return room != m_rooms.cend() && room->fullyLoaded;
}

std::optional<StateCache::TypeStates> StateCache::statesOfType(const QString& roomId, const QString& type) const {
  const auto room = m_rooms.constFind(roomId);
  if (room == m_rooms.cend() || !isTypeLoaded(*room, type)) return std::nullopt;
  const TypeSlot* slot = room->slot(type);
  // Loaded without a slot gives an empty result rather than none, because none tells the caller to
  // fetch.
  return slot ? slot->items : TypeStates{};
}

bool StateCache::holdsNoItemOf(const QString& roomId, const QString& type) const {
  const auto room = m_rooms.constFind(roomId);
  if (room == m_rooms.cend()) return false;
  // A slot is only ever made for a loaded type.
  if (const TypeSlot* slot = room->slot(type)) return slot->items.isEmpty();
  return isTypeLoaded(*room, type);
}

void StateCache::replaceRoomState(const QString& roomId, const QList<FetchedStateEvent>& records,
                                  bool membersIncluded) {
  RoomEntry& room = m_rooms[roomId];
  // Members the fill left out are carried over, copied here because room.types is replaced below.
  // An empty member list is not carried over and leaves membersMissing true.
  std::optional<StateItems> keptMembers;
  if (!membersIncluded) {
    const TypeSlot* members = room.slot(kMemberType);
    if (members && !members->items.isEmpty()) keptMembers = members->items;
  }

  // Group by type in one pass over the records sorted by type; equal keys keep the last event.
  QList<const FetchedStateEvent*> order;
  order.reserve(records.size());
  for (const FetchedStateEvent& event : records) order.append(&event);
  const auto byType = [](const FetchedStateEvent* a, const FetchedStateEvent* b) { return a->type < b->type; };
  // Stable, so that records of one type keep their order and the last one can win: b1, a1, b2
  // becomes a1, b1, b2, and if b1 and b2 share a state key, b2 remains.
  if (!std::is_sorted(order.cbegin(), order.cend(), byType)) std::stable_sort(order.begin(), order.end(), byType);
  QList<TypeSlot> types;
  for (qsizetype i = 0; i < order.size();) {
    const QString& type = order.at(i)->type;
    QList<StateItems::Item> items;
    for (; i < order.size() && order.at(i)->type == type; ++i) {
      const FetchedStateEvent& e = *order.at(i);
      items.append(StateItems::Item{e.stateKey, StateRecord{e.content, e.sender, e.time}});
    }
    types.append(TypeSlot{interned(type), StateItems::fromUnsorted(std::move(items))});
  }
  room.types = std::move(types);
  if (keptMembers) room.slotFor(kMemberType).items = *keptMembers;
  room.fullyLoaded = true;
  room.membersMissing = !(membersIncluded || keptMembers);
  // Has to follow the flags set above, since it skips events whose type does not count as loaded.
  applyArrivedSinceFill(roomId, room);
  noteChanged(roomId);
}

void StateCache::putType(const QString& roomId, const QString& type, const QList<FetchedStateEvent>& records) {
  QList<StateItems::Item> items;
  items.reserve(records.size());
  for (const FetchedStateEvent& e : records)
    items.append(StateItems::Item{e.stateKey, StateRecord{e.content, e.sender, e.time}});
  RoomEntry& room = m_rooms[roomId];
  const QString name = interned(type);
  room.slotFor(name).items = StateItems::fromUnsorted(std::move(items));
  insertSorted(room.loadedTypes, name);
  if (type == kMemberType) room.membersMissing = false;
  applyArrivedSinceFill(roomId, room);
  noteChanged(roomId);
}

bool StateCache::applyStateEvents(const QString& roomId, const QList<FetchedStateEvent>& records) {
  // A shared copy: its items are copied only as they are taken over.
  return applyStateEvents(roomId, QList<FetchedStateEvent>(records));
}

bool StateCache::applyStateEvents(const QString& roomId, QList<FetchedStateEvent>&& records) {
  return applyEvents(roomId, std::move(records), true);
}

// Takes the same path as arriving events but without itemArrived; the delayed change signals still
// follow.
bool StateCache::applyOwnWrite(const QString& roomId, FetchedStateEvent record) {
  return applyEvents(roomId, {std::move(record)}, false);
}

bool StateCache::applyEvents(const QString& roomId, QList<FetchedStateEvent>&& records, bool announceArrivals) {
  if (records.isEmpty()) return false;
  // Kept for the fill's end: also events of types not loaded yet, which the fill will load.
  if (const auto fills = m_fills.find(roomId); fills != m_fills.end()) fills->arrived.append(records);
  // The collecting above comes before this return, so events for a room not yet cached still reach
  // the fill that creates it. It also comes before the loop, which moves content and sender out of
  // the records.
  auto room = m_rooms.find(roomId);
  if (room == m_rooms.end()) return false;
  bool stored = false;
  // Looked up once: a sync's thousands of events pay nothing for it while nobody listens.
  static const QMetaMethod arrivedSignal = QMetaMethod::fromSignal(&StateCache::itemArrived);
  const bool announce = announceArrivals && isSignalConnected(arrivedSignal);
  for (FetchedStateEvent& e : records) {
    if (!isTypeLoaded(*room, e.type)) continue;
    // Only content and sender are moved; type and state key are still needed for the signal below.
    room->slotFor(interned(e.type))
        .items.insert(e.stateKey, StateRecord{std::move(e.content), std::move(e.sender), e.time});
    stored = true;
    if (!announce) continue;
    emit itemArrived(roomId, e.type, e.stateKey);
    // A listener reads; should it have put or dropped a room meanwhile, the room is found again.
    room = m_rooms.find(roomId);
    if (room == m_rooms.end()) break;
  }
  if (stored) noteChanged(roomId);
  return stored;
}

void StateCache::applyArrivedSinceFill(const QString& roomId, RoomEntry& room) {
  const auto fills = m_fills.constFind(roomId);
  if (fills == m_fills.cend()) return;
  // In the order they arrived; an item the fill holds newer stays as the fill put it.
  for (const FetchedStateEvent& e : fills->arrived) {
    if (!isTypeLoaded(room, e.type)) continue;
    StateItems& items = room.slotFor(interned(e.type)).items;
    const StateRecord* held = items.find(e.stateKey);
    // A held item from 12:00:05 stays against an arrival from 12:00:03. With equal times, or if
    // either time is invalid, the arrival wins.
    if (held && held->time.isValid() && e.time.isValid() && held->time > e.time) continue;
    items.insert(e.stateKey, StateRecord{e.content, e.sender, e.time});
  }
}

// Fills of one room may overlap, so they are counted: with two out, the first to end leaves 1, and
// the collected events stay for the second.
void StateCache::endFill(const QString& roomId) {
  const auto fills = m_fills.find(roomId);
  if (fills == m_fills.end()) return;
  if (--fills->count <= 0) m_fills.erase(fills);
}

StateCache::FillMark::FillMark(StateCache& cache, QString roomId) : m_cache(&cache), m_roomId(std::move(roomId)) {
  ++cache.m_fills[m_roomId].count;
}

StateCache::FillMark::~FillMark() {
  if (m_cache) m_cache->endFill(m_roomId);
}

// The emptied mark holds null, so its destructor does not count the same fill down twice.
StateCache::FillMark::FillMark(FillMark&& other) noexcept
    : m_cache(std::exchange(other.m_cache, nullptr)), m_roomId(std::move(other.m_roomId)) {}

StateCache::FillMark& StateCache::FillMark::operator=(FillMark&& other) noexcept {
  if (this == &other) return *this;
  if (m_cache) m_cache->endFill(m_roomId);
  m_cache = std::exchange(other.m_cache, nullptr);
  m_roomId = std::move(other.m_roomId);
  return *this;
}

void StateCache::forgetRoom(const QString& roomId) {
  m_rooms.remove(roomId);
  // The entry stays because living FillMarks still count on it. Only its events go, or a running
  // fill would bring back what was just forgotten.
  if (const auto fills = m_fills.find(roomId); fills != m_fills.end()) fills->arrived.clear();
  noteChanged(roomId);
}

void StateCache::clear() {
  m_rooms.clear();
  // The fills out go on and end as they will; what arrived before is gone with the rest.
  for (FillsOut& fills : m_fills) fills.arrived.clear();
  m_typeNames.clear();
  scheduleNotify();
}

QList<FetchedStateEvent> StateCache::recordsOf(const QString& roomId) const {
  QList<FetchedStateEvent> out;
  const auto room = m_rooms.constFind(roomId);
  if (room == m_rooms.cend()) return out;
  for (const TypeSlot& slot : room->types) {
    for (const StateItems::Item& item : slot.items) {
      out.append(
          FetchedStateEvent{slot.type, item.stateKey, item.record.sender, item.record.content, item.record.time});
    }
  }
  return out;
}

int StateCache::roomCount() const {
  int count = 0;
  for (const RoomEntry& room : m_rooms) {
    if (room.fullyLoaded || !room.loadedTypes.isEmpty()) ++count;
  }
  return count;
}

// Counts only types filled through putType; a whole-room fill adds nothing here.
int StateCache::loadedTypeCount() const {
  qsizetype count = 0;
  for (const RoomEntry& room : m_rooms) count += room.loadedTypes.size();
  return int(count);
}

void StateCache::scheduleNotify() {
  m_changedAll = true;
  notifyLater();
}

void StateCache::noteChanged(const QString& roomId) {
  if (!m_changedAll) m_changedRooms.insert(roomId);
  notifyLater();
}

void StateCache::notifyLater() {
  if (m_notifyPending) return;
  m_notifyPending = true;
  auto fire = [this] {
    // Flag and collected rooms are reset before the signals go out, so a change made by a listener
    // schedules a new notice instead of getting lost. Changes in rooms A, B and A within one delay
    // give a single roomsChanged with A and B; after clear() the list is empty and all is true.
    m_notifyPending = false;
    const QSet<QString> rooms = std::exchange(m_changedRooms, {});
    const bool all = std::exchange(m_changedAll, false);
    emit roomsChanged(all ? QStringList() : QStringList(rooms.cbegin(), rooms.cend()), all);
    emit changed();
  };
  m_clock.callLater(kNotifyDelay, this, fire);
}

}  // namespace diz::backend

#include "moc_state_cache.cpp"  // NOLINT(bugprone-suspicious-include): moc output
