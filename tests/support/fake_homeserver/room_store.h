// Every room of the server, the event id index, room aliases, transaction ids already used and
// which events relate to which. Not thread-safe; the server's one mutex guards it.
#pragma once

#include "id_generator.h"
#include "room.h"
#include "stream_clock.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace diz::testing::homeserver {

struct EventDraft {
  std::string type;
  std::string sender;
  std::optional<std::string> stateKey;
  Json content = Json::object();
  std::string redacts;
  std::string txnDevice;
  std::string txnId;
};

class RoomStore {
 public:
  struct EventRef {
    Room* room = nullptr;
    std::size_t index = 0;
    StoredEvent& event() const { return room->eventAt(index); }
  };

  RoomStore(StreamClock& clock, IdGenerator& ids);

  Room& create(const std::string& roomId, const std::string& version);
  Room* find(const std::string& roomId);
  const Room* find(const std::string& roomId) const;

  // Stamps the draft with the next stream position, a new event id and the time, and appends it.
  EventRef append(Room& room, EventDraft draft);
  std::optional<EventRef> findEvent(const std::string& eventId) const;

  // Rooms in which the user has a membership of any kind (and has not forgotten).
  const std::set<std::string>& roomsOf(const std::string& userId) const;
  void forget(const std::string& userId, const std::string& roomId);

  bool addAlias(const std::string& alias, const std::string& roomId);
  std::optional<std::string> resolveAlias(const std::string& alias) const;

  std::optional<std::string> transaction(const std::string& key) const;
  void rememberTransaction(const std::string& key, const std::string& eventId);

  // Ids of the events whose m.relates_to named this event, in stream order.
  const std::vector<std::string>& relationsOf(const std::string& eventId) const;

 private:
  StreamClock& m_clock;
  IdGenerator& m_ids;
  std::map<std::string, std::unique_ptr<Room>> m_rooms;
  std::unordered_map<std::string, EventRef> m_eventIndex;
  std::unordered_map<std::string, std::set<std::string>> m_roomsOfUser;
  std::map<std::string, std::string> m_aliases;
  std::unordered_map<std::string, std::string> m_transactions;
  std::unordered_map<std::string, std::vector<std::string>> m_relations;
};

}  // namespace diz::testing::homeserver
