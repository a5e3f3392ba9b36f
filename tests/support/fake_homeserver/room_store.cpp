/*
 * Holds the rooms and the lookups beside them: event ids, each user's rooms, aliases, used
 * transaction keys and relations. Events enter through append(), which stamps a draft, updates the
 * membership and relation lookups, moves the event into its room and then indexes the place it
 * got. An EventRef is a room pointer with an index, not a pointer to the event, so it depends on
 * the Room object staying alive and its events keeping their order.
 */
#include "room_store.h"

namespace diz::testing::homeserver {

RoomStore::RoomStore(StreamClock& clock, IdGenerator& ids) : m_clock(clock), m_ids(ids) {}

Room& RoomStore::create(const std::string& roomId, const std::string& version) {
  auto& slot = m_rooms[roomId];
  // A room already stored under this id is destroyed and replaced, which would leave earlier
  // references to it dangling, so the id must be new.
  slot = std::make_unique<Room>(roomId, version);
  return *slot;
}

Room* RoomStore::find(const std::string& roomId) {
  const auto it = m_rooms.find(roomId);
  return it == m_rooms.end() ? nullptr : it->second.get();
}

const Room* RoomStore::find(const std::string& roomId) const {
  const auto it = m_rooms.find(roomId);
  return it == m_rooms.end() ? nullptr : it->second.get();
}

RoomStore::EventRef RoomStore::append(Room& room, EventDraft draft) {
  StoredEvent event;
  event.position = m_clock.advance();
  event.eventId = m_ids.eventId();
  event.type = std::move(draft.type);
  event.sender = std::move(draft.sender);
  event.stateKey = std::move(draft.stateKey);
  event.content = std::move(draft.content);
  event.originServerTs = StreamClock::wallMillis();
  event.redacts = std::move(draft.redacts);
  event.txnDevice = std::move(draft.txnDevice);
  event.txnId = std::move(draft.txnId);

  // Filed under the state key, the user concerned, not the sender. Leaves and bans count too, so
  // the room stays listed until forget(), and a later member event lists it again.
  if (event.type == "m.room.member" && event.stateKey) m_roomsOfUser[*event.stateKey].insert(room.id());
  const auto relation = event.content.find("m.relates_to");
  if (relation != event.content.end() && relation->is_object()) {
    const auto parent = relation->find("event_id");
    const auto relType = relation->find("rel_type");
    // Both fields must be strings, so a plain reply, which has only m.in_reply_to, is not recorded
    // as a relation.
    if (parent != relation->end() && parent->is_string() && relType != relation->end() && relType->is_string()) {
      m_relations[parent->get<std::string>()].push_back(event.eventId);
    }
  }
  // Copied now because the event is moved into the room on the next line.
  const std::string eventId = event.eventId;
  const std::size_t index = room.append(std::move(event));
  EventRef ref{&room, index};
  m_eventIndex.emplace(eventId, ref);
  return ref;
}

std::optional<RoomStore::EventRef> RoomStore::findEvent(const std::string& eventId) const {
  const auto it = m_eventIndex.find(eventId);
  if (it == m_eventIndex.end()) return std::nullopt;
  return it->second;
}

const std::set<std::string>& RoomStore::roomsOf(const std::string& userId) const {
  // Stands in for unknown users, as the result is a reference. For known users it is the live set,
  // so forgetting rooms while looping over it needs a copy.
  static const std::set<std::string> none;
  const auto it = m_roomsOfUser.find(userId);
  return it == m_roomsOfUser.end() ? none : it->second;
}

void RoomStore::forget(const std::string& userId, const std::string& roomId) {
  const auto it = m_roomsOfUser.find(userId);
  if (it != m_roomsOfUser.end()) it->second.erase(roomId);
}

bool RoomStore::addAlias(const std::string& alias, const std::string& roomId) {
  // An alias already taken keeps its first room, and the answer is false.
  return m_aliases.emplace(alias, roomId).second;
}

std::optional<std::string> RoomStore::resolveAlias(const std::string& alias) const {
  const auto it = m_aliases.find(alias);
  if (it == m_aliases.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> RoomStore::transaction(const std::string& key) const {
  const auto it = m_transactions.find(key);
  if (it == m_transactions.end()) return std::nullopt;
  return it->second;
}

void RoomStore::rememberTransaction(const std::string& key, const std::string& eventId) {
  m_transactions[key] = eventId;
}

const std::vector<std::string>& RoomStore::relationsOf(const std::string& eventId) const {
  static const std::vector<std::string> none;
  const auto it = m_relations.find(eventId);
  return it == m_relations.end() ? none : it->second;
}

}  // namespace diz::testing::homeserver
