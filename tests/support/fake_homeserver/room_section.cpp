/*
 * Writes one room's entry of a sync answer as JSON text for one device, in the joined, invited or
 * left form. For joined rooms, and for left ones the user had been in, a window is worked out
 * first: a range of event indices and the state that goes with it. State, account data and, for
 * joined rooms, ephemeral events are then gathered, cut by the request's section filters and
 * appended to the caller's string. Whether the room appears is settled before filtering and before
 * the first write, so a false answer leaves the string as it was.
 */
#include "room_section.h"

#include "event_format.h"
#include "stream_token.h"

#include <algorithm>
#include <map>
#include <set>

namespace diz::testing::homeserver {

namespace {

// Whether a type matches a filter's pattern ("m.room.*" ends in a wildcard).
bool typeMatches(const std::string& type, const std::string& pattern) {
  // Compares only the part before the star: for "m.room.*" that is seven characters, so
  // "m.room.name" matches and the shorter "m.room" does not. A lone "*" matches every type.
  if (!pattern.empty() && pattern.back() == '*')
    return type.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
  return type == pattern;
}

}  // namespace

SectionFilter::SectionFilter(const SyncRequest& request, const char* name) {
  if (!request.sections.is_object()) return;
  const auto section = request.sections.find(name);
  if (section == request.sections.end() || !section->is_object()) return;
  // The pointer leads into the request's own JSON, so the request must outlive this filter and its
  // sections must not change meanwhile.
  if (const auto types = section->find("types"); types != section->end() && types->is_array()) m_types = &*types;
  if (const auto limit = section->find("limit"); limit != section->end() && limit->is_number_integer()) {
    // A negative limit becomes 0, which is still a limit and keeps nothing. A missing or
    // non-integer one leaves m_limit empty, which means no cut.
    m_limit = static_cast<std::size_t>(std::max<std::int64_t>(0, limit->get<std::int64_t>()));
  }
}

bool SectionFilter::keeps(const std::string& type) const {
  // A missing types array lets everything through, while an empty one matches nothing.
  if (m_types == nullptr) return true;
  for (const nlohmann::json& pattern : *m_types) {
    if (pattern.is_string() && typeMatches(type, pattern.get_ref<const std::string&>())) return true;
  }
  return false;
}

bool SectionFilter::apply(Json& events) const {
  if (!events.is_array()) return false;
  if (m_types != nullptr) {
    Json kept = Json::array();
    for (Json& event : events) {
      const auto type = event.find("type");
      // With a types filter set, an event that has no string type is dropped too.
      if (type != event.end() && type->is_string() && keeps(type->get_ref<const std::string&>())) {
        kept.push_back(std::move(event));
      }
    }
    events = std::move(kept);
  }
  // The surplus goes from the front, so the end of the list survives: five events with a limit of
  // 2 lose the first three. Only this cut answers true; events dropped by type do not count.
  if (!m_limit || events.size() <= *m_limit) return false;
  events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(events.size() - *m_limit));
  return true;
}

bool SectionFilter::apply(const Room& room, std::vector<std::size_t>& indices) const {
  if (m_types != nullptr) {
    std::erase_if(indices, [&](std::size_t index) { return !keeps(room.events()[index].type); });
  }
  if (!m_limit || indices.size() <= *m_limit) return false;
  indices.erase(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(indices.size() - *m_limit));
  return true;
}

// State, device, request and push rules are held by reference and must outlive this object. The
// wall clock is read once, so all events written through this object are formatted against the
// same moment.
RoomSection::RoomSection(ServerState& state, const UserDevice& who, const SyncRequest& request,
                         const PushEvaluator& rules, std::uint64_t rulesPosition)
    : m_state(state),
      m_who(who),
      m_request(request),
      m_rules(rules),
      m_rulesPosition(rulesPosition),
      m_now(StreamClock::wallMillis()),
      m_stateFilter(request, "state"),
      m_timelineFilter(request, "timeline"),
      m_ephemeralFilter(request, "ephemeral"),
      m_accountDataFilter(request, "room_account_data") {}

RoomSection::Window RoomSection::window(const Room& room, std::size_t end, bool full) const {
  const std::size_t limit = m_request.timelineLimit;
  Window out;
  out.end = end;
  // The min keeps `from` at or below `end`; the sizes are unsigned, so `end - from` would
  // otherwise wrap to a huge number.
  const std::size_t from = full || !m_request.since ? 0 : std::min(room.firstAfter(*m_request.since), end);
  // With a limit of 20, `from` 100 and `end` 150, the timeline covers 130 to 149 and is limited,
  // because 100 to 129 are skipped.
  out.begin = end - from > limit ? end - limit : from;
  out.limited = out.begin > from;
  // A full window carries the whole state as it was before its first event. An incremental one
  // without a gap carries none, since every change after `since` is in the timeline itself.
  if (full) {
    out.state = room.stateBefore(out.begin);
  } else if (out.limited) {
    // State that changed in the gap the timeline skips; the last change of each key wins.
    std::map<Room::StateKey, std::size_t> gap;
    for (std::size_t i = from; i < out.begin; ++i) {
      const StoredEvent& event = room.events()[i];
      if (event.stateKey) gap[{event.type, *event.stateKey}] = i;
    }
    for (const auto& [key, index] : gap) out.state.push_back(index);
    // The map is ordered by state key, so sorting the indices restores stream order.
    std::sort(out.state.begin(), out.state.end());
  }
  return out;
}

void RoomSection::appendEvents(std::string& out, const Room& room, const std::vector<std::size_t>& indices) const {
  out += '[';
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (i > 0) out += ',';
    EventFormat::appendClient(out, room, room.events()[indices[i]], m_who, false, m_now);
  }
  out += ']';
}

void RoomSection::appendTimeline(std::string& out, const Room& room, const Window& window) const {
  std::vector<std::size_t> shown;
  shown.reserve(window.end - window.begin);
  for (std::size_t i = window.begin; i < window.end; ++i) {
    const StoredEvent& event = room.events()[i];
    // Messages from ignored senders are hidden, but their state events stay, because the room's
    // state would be incomplete without them.
    if (!event.stateKey && m_state.userData.ignores(m_who.userId, event.sender)) continue;
    shown.push_back(i);
  }
  const bool cut = m_timelineFilter.apply(room, shown);
  out += "{\"events\":";
  appendEvents(out, room, shown);
  std::uint64_t before = m_request.since.value_or(0);
  // The token points just before the window's first event, even if that event is not shown:
  // position 41 gives 40. An empty window falls back to `since`, or 0 without one.
  if (window.begin < window.end) before = room.events()[window.begin].position - 1;
  out += ",\"limited\":";
  out += window.limited || cut ? "true" : "false";
  out += ",\"prev_batch\":";
  EventFormat::appendQuoted(out, StreamToken::encode(before));
  out += '}';
}

Json RoomSection::ephemeral(const Room& room, bool full) const {
  Json events = Json::array();
  const auto since = m_request.since.value_or(0);
  if (full || room.typingPosition() > since) {
    const auto typing = room.typingUsers(Room::Clock::now());
    // An incremental sync sends even an empty list, which tells the client that typing has
    // stopped. On a full one there is nothing to take back, so it is left out.
    if (!full || !typing.empty()) {
      events.push_back(Json{{"type", "m.typing"}, {"content", {{"user_ids", typing}}}});
    }
  }
  if (full || room.receiptPosition() > since) {
    Json content = Json::object();
    for (const auto& [key, receipt] : room.receipts()) {
      const auto& [user, type, thread] = key;
      if (!full && receipt.position <= since) continue;
      // Private read receipts go only to the user who set them.
      if (type == "m.read.private" && user != m_who.userId) continue;
      Json entry = Json{{"ts", receipt.ts}};
      if (!thread.empty()) entry["thread_id"] = thread;
      content[receipt.eventId][type][user] = std::move(entry);
    }
    // This can be empty although the receipt position moved, namely when the only new receipts are
    // other users' private ones.
    if (!content.empty()) events.push_back(Json{{"type", "m.receipt"}, {"content", std::move(content)}});
  }
  return events;
}

Json RoomSection::accountData(const Room& room, bool full) const {
  Json events = Json::array();
  for (const auto& [type, entry] : m_state.userData.roomOf(m_who.userId, room.id())) {
    if (full || !m_request.since || entry.position > *m_request.since) {
      events.push_back(Json{{"type", type}, {"content", entry.content}});
    }
  }
  return events;
}

std::vector<std::size_t> RoomSection::stateEvents(const Room& room, const Window& window,
                                                  const std::vector<std::string>& heroes) const {
  if (!m_request.lazyMembers) return window.state;
  std::set<std::string> senders(heroes.begin(), heroes.end());
  // Heroes and timeline senders share one set, so a person who is both is handled once.
  for (std::size_t i = window.begin; i < window.end; ++i) senders.insert(room.events()[i].sender);
  std::vector<std::size_t> out;
  std::set<std::string> included;
  for (const std::size_t index : window.state) {
    const StoredEvent& event = room.events()[index];
    if (event.type == "m.room.member" && event.stateKey) {
      // The own membership passes even if the user wrote nothing in this timeline.
      if (*event.stateKey != m_who.userId && senders.count(*event.stateKey) == 0) continue;
      included.insert(*event.stateKey);
    }
    out.push_back(index);
  }
  // A sender's (or a hero's) membership as the timeline starts, also when it did not change since
  // the last sync: nothing here remembers which members this device was sent before.
  for (const std::string& sender : senders) {
    if (included.count(sender) > 0) continue;
    // Looks only before the window. A sender whose first membership event is inside the timeline
    // gets nothing here, as the client reads it there.
    if (const auto index = room.stateIndexBefore("m.room.member", sender, window.begin)) out.push_back(*index);
  }
  return out;
}

// Only for lazy loading, and only when membership may have changed since the last sync (as real
// servers do); otherwise an empty object.
Json RoomSection::summary(const Room& room, bool full) const {
  if (!m_request.lazyMembers) return Json::object();
  // joined() passes `full` as true whenever `since` is empty, so `since` has a value inside this
  // branch; a new caller must keep to that.
  if (!full) {
    bool changed = false;
    for (std::size_t i = room.firstAfter(*m_request.since); i < room.events().size() && !changed; ++i) {
      changed = room.events()[i].type == "m.room.member";
    }
    if (!changed) return Json::object();
  }
  Json heroes = Json::array();
  for (std::string& id : heroIds(room)) heroes.push_back(std::move(id));
  return Json{{"m.heroes", std::move(heroes)},
              {"m.joined_member_count", room.count("join")},
              {"m.invited_member_count", room.count("invite")}};
}

// Up to five other members by when their membership was set: joined or invited ones, else
// those who left or were banned.
std::vector<std::string> RoomSection::heroIds(const Room& room) const {
  std::vector<std::pair<std::uint64_t, std::string>> active;
  std::vector<std::pair<std::uint64_t, std::string>> former;
  for (const auto& [user, membership] : room.members()) {
    if (user == m_who.userId) continue;
    const StoredEvent* event = room.state("m.room.member", user);
    const std::uint64_t position = event != nullptr ? event->position : 0;
    if (membership == "join" || membership == "invite") active.emplace_back(position, user);
    else former.emplace_back(position, user);
  }
  // Former members are taken only when nobody else is joined or invited; the two groups are never
  // mixed.
  auto& pick = active.empty() ? former : active;
  // Pairs compare by position first, so the memberships set longest ago lead and the user id
  // breaks ties.
  std::sort(pick.begin(), pick.end());
  std::vector<std::string> ids;
  for (std::size_t i = 0; i < pick.size() && i < 5; ++i) ids.push_back(pick[i].second);
  return ids;
}

// A room named by m.room.name or its canonical alias needs no heroes to be named.
bool RoomSection::named(const Room& room) {
  for (const auto& [type, key] : {std::pair{"m.room.name", "name"}, std::pair{"m.room.canonical_alias", "alias"}}) {
    if (const StoredEvent* event = room.state(type, "")) {
      const auto it = event->content.find(key);
      // An empty name counts as none, so a room whose name was cleared is still checked for an
      // alias.
      if (it != event->content.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) return true;
    }
  }
  return false;
}

std::string RoomSection::displayName(const Room& room) const {
  if (const StoredEvent* me = room.state("m.room.member", m_who.userId)) {
    const auto it = me->content.find("displayname");
    // The name in this room's member event wins even when it is empty; the account's name serves
    // only if the event has no string there.
    if (it != me->content.end() && it->is_string()) return it->get<std::string>();
  }
  const Account* account = m_state.accounts.find(m_who.userId);
  return account != nullptr ? account->displayName : std::string();
}

bool RoomSection::joined(const Room& room, std::string& out) {
  const StoredEvent* me = room.state("m.room.member", m_who.userId);
  if (me == nullptr) return false;
  // An own member event newer than `since` also forces a full answer, because a device that has
  // just joined has no earlier state to build on. With `since` 50, a join at 60 is full and one at
  // 40 is incremental.
  const bool full = !m_request.since || m_request.fullState || me->position > *m_request.since;
  const Window win = window(room, room.events().size(), full);
  const Json summaryObject = summary(room, full);
  // Whoever the summary names must be known by name too when the room is named after them.
  const std::vector<std::string> heroes =
      summaryObject.contains("m.heroes") && !named(room) ? heroIds(room) : std::vector<std::string>();
  std::vector<std::size_t> state = stateEvents(room, win, heroes);
  Json ephemeralEvents = ephemeral(room, full);
  Json accountEvents = accountData(room, full);
  // A full answer is written even if all its parts are empty. An incremental one needs something
  // in these four parts; changed unread counts alone do not bring the room in.
  if (!full && win.begin == win.end && state.empty() && ephemeralEvents.empty() && accountEvents.empty()) {
    return false;
  }
  // The filter shapes what is written, not whether the room is: as the built answer was cut.
  m_stateFilter.apply(room, state);
  m_ephemeralFilter.apply(ephemeralEvents);
  m_accountDataFilter.apply(accountEvents);
  // The display name goes along because push rules can match messages that mention it.
  const UnreadCounts unread = m_state.unread.count(room, m_who.userId, displayName(room), m_rules, m_rulesPosition);
  out += "{\"summary\":";
  out += summaryObject.dump();
  out += ",\"state\":{\"events\":";
  appendEvents(out, room, state);
  out += "},\"timeline\":";
  appendTimeline(out, room, win);
  out += ",\"ephemeral\":{\"events\":";
  out += ephemeralEvents.dump();
  out += "},\"account_data\":{\"events\":";
  out += accountEvents.dump();
  out += "},\"unread_notifications\":";
  out += Json{{"notification_count", unread.notifications}, {"highlight_count", unread.highlights}}.dump();
  out += '}';
  return true;
}

bool RoomSection::invited(const Room& room, std::string& out) const {
  const StoredEvent* me = room.state("m.room.member", m_who.userId);
  // With `since` 50, an invite at position 50 or earlier counts as delivered and is not repeated.
  // Without `since`, every pending invite is written.
  if (me == nullptr || (m_request.since && me->position <= *m_request.since)) return false;
  Json list = Json::array();
  for (const char* type : {"m.room.create", "m.room.join_rules", "m.room.canonical_alias", "m.room.avatar",
                           "m.room.encryption", "m.room.name", "m.room.topic"}) {
    if (const StoredEvent* event = room.state(type)) list.push_back(EventFormat::stripped(*event));
  }
  // The pointer comparison keeps the own event from being listed twice when the user is also its
  // sender.
  if (const StoredEvent* inviter = room.state("m.room.member", me->sender); inviter != nullptr && inviter != me) {
    list.push_back(EventFormat::stripped(*inviter));
  }
  list.push_back(EventFormat::stripped(*me));
  out += Json{{"invite_state", {{"events", std::move(list)}}}}.dump();
  return true;
}

bool RoomSection::left(const Room& room, std::string& out) const {
  const auto index = room.stateIndex("m.room.member", m_who.userId);
  if (!index) return false;
  const StoredEvent& me = room.events()[*index];
  // An incremental sync reports a leave only if it is newer than `since`; an initial one reports
  // left rooms only when the request asks for them.
  if (m_request.since ? me.position <= *m_request.since : !m_request.includeLeave) return false;
  // Someone who was never joined (a declined or withdrawn invite) sees only the membership change.
  const bool wasJoined =
      me.replacesState >= 0 &&
      room.events()[static_cast<std::size_t>(me.replacesState)].content.value("membership", "") == "join";
  Window win;
  if (wasJoined) {
    // The window ends right behind the leave event, so later events never reach someone who left:
    // a leave at index 80 gives an `end` of 81.
    win = window(room, *index + 1, !m_request.since || m_request.fullState);
  } else {
    // The window holds this one event and its state list stays empty, so no other room state is
    // disclosed.
    win.begin = *index;
    win.end = *index + 1;
  }
  std::vector<std::size_t> state = wasJoined ? stateEvents(room, win, {}) : win.state;
  m_stateFilter.apply(room, state);
  Json accountEvents = accountData(room, !m_request.since);
  m_accountDataFilter.apply(accountEvents);
  out += "{\"state\":{\"events\":";
  appendEvents(out, room, state);
  out += "},\"timeline\":";
  appendTimeline(out, room, win);
  out += ",\"account_data\":{\"events\":";
  out += accountEvents.dump();
  out += "}}";
  return true;
}

}  // namespace diz::testing::homeserver
