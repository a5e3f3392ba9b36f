/*
 * Assembles a sync answer as text, with rooms appended straight into the output and the smaller
 * sections built as JSON and dumped in between. With a since position, presence and account data
 * are limited to entries after it; without one, everything current is sent. The build also records
 * whether there was anything to report, which empty() gives out afterwards. It reads many stores
 * and the clock in turn, so the server's lock must be held throughout for them to agree.
 */
#include "sync_builder.h"

#include "device_lists.h"
#include "event_format.h"
#include "push_evaluator.h"
#include "room_section.h"
#include "stream_token.h"

namespace diz::testing::homeserver {

// The state is held by reference and must outlive the builder.
SyncBuilder::SyncBuilder(ServerState& state, UserDevice who, SyncRequest request)
    : m_state(state), m_who(std::move(who)), m_request(request) {}

bool SyncBuilder::sharesRoom(const ServerState& state, const std::string& a, const std::string& b) {
  if (a == b) return true;
  for (const std::string& roomId : state.rooms.roomsOf(a)) {
    const Room* room = state.rooms.find(roomId);
    // Both memberships are checked, as a user who was only invited or has left does not count as
    // sharing the room.
    if (room != nullptr && room->membership(a) == "join" && room->membership(b) == "join") return true;
  }
  return false;
}

Json SyncBuilder::presence() const {
  Json events = Json::array();
  const std::int64_t now = StreamClock::wallMillis();
  for (const auto& [user, presence] : m_state.presence.all()) {
    // A position equal to the since token was covered by the previous answer, so only later ones
    // count: with since 7, an entry at 7 is skipped and one at 8 is sent.
    if (m_request.since && presence.position <= *m_request.since) continue;
    // sharesRoom() is true for a user and themselves, so the user's own presence is included even
    // without any room.
    if (!sharesRoom(m_state, m_who.userId, user)) continue;
    Json content = Json{{"presence", presence.state},
                        {"last_active_ago", now - presence.lastActiveMs},
                        {"currently_active", presence.state == "online"}};
    if (!presence.statusMsg.empty()) content["status_msg"] = presence.statusMsg;
    events.push_back(Json{{"type", "m.presence"}, {"sender", user}, {"content", std::move(content)}});
  }
  return events;
}

Json SyncBuilder::accountData() const {
  Json events = Json::array();
  for (const auto& [type, entry] : m_state.userData.globalOf(m_who.userId)) {
    if (!m_request.since || entry.position > *m_request.since) {
      events.push_back(Json{{"type", type}, {"content", entry.content}});
    }
  }
  // Push rules live in their own store with their own position, and are presented here as one more
  // account data event.
  if (!m_request.since || m_state.pushRules.position(m_who.userId) > *m_request.since) {
    const Account* account = m_state.accounts.find(m_who.userId);
    events.push_back(Json{{"type", "m.push_rules"},
                          {"content", m_state.pushRules.ruleSet(m_who.userId, account ? account->localpart : "")}});
  }
  return events;
}

Json SyncBuilder::toDevice() const {
  Json events = Json::array();
  // The since position plays no part: every message the store returns for the device is sent, and
  // none is removed here.
  for (const ToDeviceMessage& message : m_state.userData.toDevice(m_who.userId, m_who.deviceId)) {
    events.push_back(message.event);
  }
  return events;
}

std::size_t SyncBuilder::appendRooms(std::string& out, RoomSection& section, const std::string& membership) const {
  std::size_t count = 0;
  out += '{';
  for (const std::string& roomId : m_state.rooms.roomsOf(m_who.userId)) {
    const Room* room = m_state.rooms.find(roomId);
    if (room == nullptr) continue;
    const std::string current = room->membership(m_who.userId);
    // A ban is reported in the "leave" section, as /sync has no section of its own for it.
    const bool wanted = membership == "leave" ? (current == "leave" || current == "ban") : current == membership;
    if (!wanted) continue;
    // The mark is set before the comma, so a room the section declines to write is cut away whole,
    // along with its separator and id. The comma depends on rooms actually written, which keeps
    // the JSON valid when the first one is dropped.
    const std::size_t mark = out.size();
    if (count > 0) out += ',';
    EventFormat::appendQuoted(out, roomId);
    out += ':';
    const bool written = membership == "join"     ? section.joined(*room, out)
                         : membership == "invite" ? section.invited(*room, out)
                                                  : section.left(*room, out);
    if (written) {
      ++count;
    } else {
      out.resize(mark);
    }
  }
  out += '}';
  return count;
}

std::string SyncBuilder::build() {
  const Account* account = m_state.accounts.find(m_who.userId);
  const Json rules = m_state.pushRules.ruleSet(m_who.userId, account ? account->localpart : "");
  const PushEvaluator evaluator(rules, m_who.userId);
  RoomSection section(m_state, m_who, m_request, evaluator, m_state.pushRules.position(m_who.userId));

  // A first sync gets room for the usual answer up front: untouched capacity costs nothing,
  // regrowing a multi-megabyte text does.
  std::string out;
  std::size_t expected = std::size_t{1} << 16;
  if (!m_request.since || m_request.fullState) {
    // A rough guess in bytes: 10 rooms with a timeline limit of 20 give 65536 + 10 * 28 * 400 =
    // 177536. A wrong guess costs only memory or a regrowth, not correctness.
    expected += m_state.rooms.roomsOf(m_who.userId).size() * (m_request.timelineLimit + 8) * 400;
  }
  out.reserve(expected);
  out += "{\"next_batch\":";
  EventFormat::appendQuoted(out, StreamToken::encode(m_state.clock.current()));
  out += ",\"rooms\":{\"join\":";
  std::size_t rooms = appendRooms(out, section, "join");
  out += ",\"invite\":";
  rooms += appendRooms(out, section, "invite");
  out += ",\"leave\":";
  rooms += appendRooms(out, section, "leave");
  Json presenceEvents = presence();
  Json accountEvents = accountData();
  // Both flags are taken before the filters run, so they tell whether there were events at all,
  // not whether the filter left some.
  const bool noPresence = presenceEvents.empty();
  const bool noAccountData = accountEvents.empty();
  SectionFilter(m_request, "presence").apply(presenceEvents);
  SectionFilter(m_request, "account_data").apply(accountEvents);
  const Json toDeviceEvents = toDevice();
  DeviceListChanges deviceLists;
  // A first sync has no starting point to compare with, so its device lists stay at their default.
  if (m_request.since) {
    deviceLists = DeviceListChanges::between(m_state, m_who.userId, *m_request.since, m_state.clock.current());
  }
  // The first brace closes the "rooms" object opened above; each later piece likewise closes the
  // section before it, so the order of these appends matters.
  out += "},\"presence\":{\"events\":";
  out += presenceEvents.dump();
  out += "},\"account_data\":{\"events\":";
  out += accountEvents.dump();
  out += "},\"to_device\":{\"events\":";
  out += toDeviceEvents.dump();
  out += "},\"device_lists\":";
  out += deviceLists.toJson().dump();
  out += ",\"device_one_time_keys_count\":";
  out += m_state.deviceKeys.oneTimeKeyCounts(m_who.userId, m_who.deviceId).dump();
  out += ",\"device_unused_fallback_key_types\":";
  out += m_state.deviceKeys.unusedFallbackKeyTypes(m_who.userId, m_who.deviceId).dump();
  out += '}';
  // The key counts and fallback types are written into every answer and so do not count as news
  // here.
  m_empty = rooms == 0 && noPresence && noAccountData && toDeviceEvents.empty() && deviceLists.empty();
  return out;
}

}  // namespace diz::testing::homeserver
