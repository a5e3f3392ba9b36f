/*
 * Turns the stored rows of joined and invited rooms into the summaries of a room list.
 * Construction reads the direct partners and notification modes once from the account data;
 * summarize then combines them with a room's row and its state. That state comes from a list given
 * through knowState for a joined room, otherwise from the table for joined rooms or the one for
 * invites. The display name runs through several fallbacks that end at the room id. knowState has
 * to come before the build that should use its list.
 */
#include "mirror/room_summary_builder.h"

#include "event/json_fields.h"
#include "mirror/mirror_log.h"
#include "net/json.h"
#include "store/database.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace diz::native {

namespace {

// The state types a summary reads.
constexpr std::string_view kSummaryTypes[] = {"m.room.name",         "m.room.canonical_alias", "m.room.topic",
                                              "m.room.avatar",       "m.room.create",          "m.room.encryption",
                                              "m.room.power_levels", "m.space.parent"};

bool isSummaryType(std::string_view type) {
  return std::find(std::begin(kSummaryTypes), std::end(kSummaryTypes), type) != std::end(kSummaryTypes);
}

// The types as an SQL list: ('m.room.name', ...).
std::string summaryTypeList() {
  std::string list = "(";
  for (const std::string_view type : kSummaryTypes) {
    // The opening bracket alone has length 1, so the first type gets no comma before it.
    if (list.size() > 1) list += ", ";
    list.append("'").append(type).append("'");
  }
  return list + ")";
}

// The summary-relevant state of one room, as read from mirror_state or mirror_invite_state.
struct RoomState {
  // A content stays a null Json when the room has no such event. The has flags tell a missing
  // create or power level event from one with an empty content.
  Json name, alias, topic, avatar, create, encryption, powerLevels;
  std::string creator;
  bool hasCreate = false, hasPowerLevels = false, hasEncryption = false;
  List<Text> parents;
};

// Notification mode by room from m.push_rules: an enabled override rule of the room that does
// not notify mutes it, such a room rule leaves only mentions.
std::unordered_map<std::string, std::string> notificationModes(const Json& pushRules) {
  std::unordered_map<std::string, std::string> modes;
  const Json* global = jsonObject(pushRules, "global");
  if (!global) return modes;
  auto scan = [&](const char* kind, const char* mode) {
    const Json* rules = jsonArray(*global, kind);
    if (!rules) return;
    for (const Json& rule : *rules) {
      const std::string* id = jsonString(rule, "rule_id");
      const Json* enabled = jsonMember(rule, "enabled");
      const Json* actions = jsonArray(rule, "actions");
      // A rule without "enabled" counts as enabled; only an explicit false skips it. Missing
      // actions count as not notifying.
      if (!id || (enabled && enabled->is_boolean() && !enabled->get<bool>())) continue;
      bool notifies = false;
      if (actions) {
        for (const Json& a : *actions)
          notifies = notifies || (a.is_string() && a.get_ref<const std::string&>() == "notify");
      }
      // The first mode stored for an id stays. As override rules are scanned before room rules, a
      // room with a silent rule of both kinds is "mute", not "mentions".
      if (!notifies && !modes.count(*id)) modes[*id] = mode;
    }
  };
  scan("override", "mute");
  scan("room", "mentions");
  return modes;
}

}  // namespace

struct RoomSummaryBuilder::Impl {
  store::Database& db;
  std::string own;
  std::unordered_map<std::string, std::string> directPartner;  // room id → user id
  std::unordered_map<std::string, std::string> modes;
  std::unordered_map<std::string, const List<StateEventRecord>*> known;  // room id → its whole state

  // SQL cannot bind a table name as a parameter, so it is spliced into the text. Only the two
  // literals in queries() get here; room ids, user ids and memberships are bound.
  static std::string memberLookup(const char* table) {
    return std::string("SELECT content FROM ") + table +
           " WHERE room_id = ?1 AND type = 'm.room.member' AND state_key = ?2";
  }
  static std::string membersList(const char* table) {
    return std::string("SELECT state_key, content FROM ") + table +
           " WHERE room_id = ?1 AND type = 'm.room.member' AND membership IN ('join', 'invite')"
           " AND state_key <> ?2 ORDER BY state_key LIMIT ?3";
  }
  static std::string memberCount(const char* table) {
    return std::string("SELECT count(*) FROM ") + table +
           " WHERE room_id = ?1 AND type = 'm.room.member' AND membership = ?2";
  }
  static std::string stateQuery(const char* table) {
    return std::string("SELECT type, state_key, content, sender FROM ") + table + " WHERE room_id = ?1 AND type IN " +
           summaryTypeList();
  }

  // The texts of the statements on a joined room's state, or an invite's, made once.
  struct Queries {
    std::string state, member, members, count;
    explicit Queries(const char* table)
        : state(stateQuery(table)),
          member(memberLookup(table)),
          members(membersList(table)),
          count(memberCount(table)) {}
  };
  static const Queries& queries(bool invite) {
    // Static locals are built at the first call and shared by all builders; C++ makes that first
    // construction thread-safe.
    static const Queries joined("mirror_state");
    static const Queries invited("mirror_invite_state");
    return invite ? invited : joined;
  }

  // The account data is read only here. A builder that lives through a change of m.direct or
  // m.push_rules keeps giving the old partners and modes.
  Impl(store::Database& d, std::string ownUserId) : db(d), own(std::move(ownUserId)) {
    auto accountData =
        db.statement("SELECT type, content FROM mirror_account_data WHERE type IN ('m.direct', 'm.push_rules')");
    while (accountData->step()) {
      const Json content = storedObject(accountData->text(1));
      if (accountData->text(0) == "m.push_rules") {
        modes = notificationModes(content);
        continue;
      }
      // m.direct maps a user id to an array of room ids, and this loop turns it round for lookup
      // by room. emplace does not overwrite, so a room listed under two users keeps the one met
      // first.
      for (const auto& item : content.items()) {
        if (!item.value().is_array()) continue;
        for (const Json& roomId : item.value()) {
          if (roomId.is_string()) directPartner.emplace(roomId.get<std::string>(), item.key());
        }
      }
    }
  }

  // One stored state event of a summary type, in the store's key order (type, state key).
  template <class Sender>
  static void take(RoomState& st, const std::string& type, const std::string& key, Json content, const Sender& sender) {
    // The parent's room id is the state key. An event with empty content withdraws the link, so it
    // adds no parent.
    if (type == "m.space.parent") {
      if (!key.empty() && !content.empty()) st.parents.push_back(key);
      return;
    }
    // The remaining types describe the room only under the empty state key; the same type under
    // another key is ignored.
    if (!key.empty()) return;
    if (type == "m.room.name") st.name = std::move(content);
    else if (type == "m.room.canonical_alias") st.alias = std::move(content);
    else if (type == "m.room.topic") st.topic = std::move(content);
    else if (type == "m.room.avatar") st.avatar = std::move(content);
    else if (type == "m.room.create") {
      st.create = std::move(content);
      // The sender comes as a callable, so it is fetched for the create event alone and not for
      // every row.
      st.creator = sender();
      st.hasCreate = true;
    } else if (type == "m.room.encryption") {
      // The event alone is not enough: without an algorithm string in its content the room does
      // not count as encrypted.
      st.hasEncryption = jsonString(content, "algorithm") != nullptr;
    } else if (type == "m.room.power_levels") {
      st.powerLevels = std::move(content);
      st.hasPowerLevels = true;
    }
  }

  RoomState readState(const std::string& roomId, bool invite) {
    RoomState st;
    // A handed-over list serves joined rooms only. An invite is read from its own table even when
    // a list is known for the room.
    if (const auto it = known.find(roomId); !invite && it != known.end()) {
      // What the store holds of it: the last event of each type and state key, in key order.
      std::map<std::pair<std::string_view, std::string_view>, const StateEventRecord*> rows;
      // The map sorts by type and state key and keeps the later of two events with the same pair.
      // Its string_view keys point into the events of the list, so the list must not change while
      // the map is in use.
      for (const StateEventRecord& e : *it->second) {
        if (isSummaryType(e.eventType)) rows[{e.eventType, e.stateKey}] = &e;
      }
      for (const auto& row : rows) {
        const StateEventRecord& e = *row.second;
        take(st, e.eventType, e.stateKey, storedObject(e.contentJson), [&e] { return e.senderId; });
      }
      return st;
    }
    auto q = db.statement(queries(invite).state);
    q->bind(1, roomId);
    while (q->step()) {
      take(st, q->text(0), q->text(1), storedObject(q->text(2)), [&q] { return q->text(3); });
    }
    return st;
  }

  // A member's display name, "" when unknown.
  std::string memberName(const std::string& roomId, const std::string& userId, bool invite) {
    auto q = db.statement(queries(invite).member);
    q->bind(1, roomId).bind(2, userId);
    if (!q->step()) return {};
    const Json content = storedObject(q->text(0));
    const std::string* name = jsonString(content, "displayname");
    return name ? *name : std::string();
  }

  // An invitation the inviter marked as a direct chat (is_direct in the own member event).
  bool invitedAsDirect(const std::string& roomId) {
    // Reads the invite table directly, since summarize asks this only for invites. A missing own
    // member event, or an is_direct that is not a boolean true, means no direct chat.
    auto q = db.statement(queries(true).member);
    q->bind(1, roomId).bind(2, own);
    if (!q->step()) return false;
    const Json content = storedObject(q->text(0));
    const auto it = content.find("is_direct");
    return it != content.end() && it->is_boolean() && it->get<bool>();
  }

  // Stored members of a room, counted from its state: exact only without lazy loading.
  std::int64_t storedMembers(const std::string& roomId, bool invite, const char* membership) {
    auto c = db.statement(queries(invite).count);
    c->bind(1, roomId).bind(2, membership);
    return c->step() ? c->integer(0) : 0;
  }

  // Before the server ever named heroes: the first other members by user id.
  std::string nameFromMembers(const std::string& roomId, bool invite) {
    auto q = db.statement(queries(invite).members);
    q->bind(1, roomId).bind(2, own).bind(3, static_cast<std::int64_t>(kHeroesShown));
    std::vector<std::string> names;
    while (q->step()) {
      const Json content = storedObject(q->text(1));
      const std::string* name = jsonString(content, "displayname");
      // The user id stands in for a missing or empty display name, so no member leaves a gap in
      // the joined text.
      names.push_back(name && !name->empty() ? *name : q->text(0));
    }
    // Empty when the store holds no other joined or invited member; summarize then falls back to
    // the room id.
    return joinNames(names);
  }

  static std::string joinNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const auto& name : names) {
      if (!joined.empty()) joined += ", ";
      joined += name;
    }
    return joined;
  }

  // The heroes as the room list names them: by display name, by user id without one; heroes
  // sharing a display name get their user ids added.
  std::vector<std::string> heroNames(const std::string& roomId, const Json& heroes, bool invite) {
    std::vector<std::pair<std::string, std::string>> found;  // user id, display name
    for (const Json& h : heroes) {
      // Own id, repeated ids and non-strings are skipped before the limit is checked, so they take
      // no hero's place.
      if (!h.is_string() || h.get_ref<const std::string&>() == own) continue;
      const std::string id = h.get<std::string>();
      if (std::any_of(found.begin(), found.end(), [&](const auto& f) { return f.first == id; })) continue;
      found.emplace_back(id, memberName(roomId, id, invite));
      if (found.size() == kHeroesShown) break;
    }
    std::vector<std::string> names;
    for (const auto& [id, name] : found) {
      if (name.empty()) {
        names.push_back(id);
        continue;
      }
      // Captured by name: clang before 16 cannot capture a structured binding.
      const auto same =
          std::count_if(found.begin(), found.end(), [&name = name](const auto& f) { return f.second == name; });
      // The count includes the hero itself, hence more than 1. Heroes named A, A and B come out as
      // "A (id1)", "A (id2)" and "B".
      names.push_back(same > 1 ? name + " (" + id + ")" : name);
    }
    return names;
  }

  // A room without name or alias, named by its heroes and member counts.
  std::string nameFromHeroes(const std::string& roomId, const Json& heroes, bool invite,
                             std::optional<std::int64_t> joined, std::optional<std::int64_t> invited) {
    const std::vector<std::string> names = heroNames(roomId, heroes, invite);
    // Each count falls back on its own: a known joined count is used even when the invited one has
    // to be counted from the stored state.
    const std::int64_t members = (joined ? *joined : storedMembers(roomId, invite, "join")) +
                                 (invited ? *invited : storedMembers(roomId, invite, "invite"));
    // The total includes this user, so 1 means nobody else is there. Heroes the server still names
    // are then shown as former members.
    if (members <= 1) return names.empty() ? "Leerer Raum" : "Leerer Raum (war " + joinNames(names) + ")";
    if (names.empty()) return nameFromMembers(roomId, invite);
    std::string name = joinNames(names);
    // The 1 is this user. With 12 members and three names shown, 12 - 1 - 3 = 8 gives "und 8
    // weitere"; zero or a negative result adds nothing.
    const std::int64_t more = members - 1 - static_cast<std::int64_t>(names.size());
    if (more > 0) name += " und " + std::to_string(more) + " weitere";
    return name;
  }

  std::optional<RoomSummary> summarize(const std::string& roomId) {
    // The handle has to live until the end of the function: the last message columns are read from
    // this row after other statements have run for state and names.
    auto use = db.statement(
        "SELECT membership, inviter_id, notification_count, highlight_count, unread_count,"
        " heroes, joined_count, last_activity, latest_event_id, lm_event_id, lm_ts, lm_sender,"
        " lm_msgtype, lm_body, lm_type, lm_undecryptable, invited_count FROM mirror_rooms"
        " WHERE room_id = ?1");
    store::Statement& r = *use;
    r.bind(1, roomId);
    if (!r.step()) return std::nullopt;
    RoomSummary s;
    s.roomId = roomId;
    s.membership = r.text(0);
    // Only joined and invited rooms have a summary; another membership is answered like an unknown
    // room.
    if (s.membership != "join" && s.membership != "invite") return std::nullopt;
    const bool invite = s.membership == "invite";
    if (invite) s.inviterId = r.optionalText(1);
    s.notificationCount = static_cast<U64>(r.integer(2));
    s.highlightCount = static_cast<U64>(r.integer(3));
    // NULL means no separate unread count is stored, so the notification count is used; a stored 0
    // stays 0.
    s.unreadCount = r.isNull(4) ? s.notificationCount : static_cast<U64>(r.integer(4));
    // Heroes are known once the server named them (with lazy loading), even as an empty list.
    const Json heroes = r.isNull(5) ? Json() : Json::parse(r.text(5), nullptr, false);
    auto count = [&](int column) {
      // A negative stored count is treated as unknown, like NULL, so it never reaches the unsigned
      // member count or the name.
      return r.isNull(column) || r.integer(column) < 0 ? std::nullopt : std::optional<std::int64_t>(r.integer(column));
    };
    const std::optional<std::int64_t> joinedKnown = count(6);
    const std::optional<std::int64_t> invitedKnown = count(16);
    s.lastActivity = r.integer(7);
    s.latestEventId = r.optionalText(8);

    const RoomState st = readState(roomId, invite);
    s.topic = nonEmptyText(jsonString(st.topic, "topic"));
    s.avatarUrl = nonEmptyText(jsonString(st.avatar, "url"));
    s.canonicalAlias = nonEmptyText(jsonString(st.alias, "alias"));
    // Name, then alias, then heroes, then stored members. A heroes column that is NULL or not
    // valid JSON is no array and goes to the members, while a stored "[]" still goes through
    // nameFromHeroes.
    if (auto name = nonEmptyText(jsonString(st.name, "name"))) s.displayName = *name;
    else if (s.canonicalAlias) s.displayName = *s.canonicalAlias;
    else if (heroes.is_array()) s.displayName = nameFromHeroes(roomId, heroes, invite, joinedKnown, invitedKnown);
    else s.displayName = nameFromMembers(roomId, invite);
    if (s.displayName.empty()) s.displayName = roomId;

    s.roomType = nonEmptyText(jsonString(st.create, "type"));
    s.isSpace = s.roomType && *s.roomType == "m.space";
    // The creator is who sent the create event, not what its content claims.
    if (st.hasCreate && !st.creator.empty()) s.creatorId = st.creator;
    s.isEncrypted = st.hasEncryption;
    s.parentSpaceIds = st.parents;

    // Tells a level of 0 read from the event apart from a room whose power levels are not stored.
    s.powerLevelKnown = st.hasPowerLevels;
    if (st.hasPowerLevels) {
      const Json* users = jsonObject(st.powerLevels, "users");
      std::optional<std::int64_t> level = users ? jsonLevel(*users, own.c_str()) : std::nullopt;
      // The own entry wins, then users_default, then 0: with no own entry and a users_default of
      // 50 the level is 50.
      s.powerLevel = level ? *level : jsonLevel(st.powerLevels, "users_default").value_or(0);
    }

    // An entry in m.direct comes before the invitation's flag, so an invite already listed there
    // keeps the partner from the account data.
    if (const auto it = directPartner.find(roomId); it != directPartner.end()) {
      s.isDirect = true;
      s.directUserId = it->second;
    } else if (invite && s.inviterId && invitedAsDirect(roomId)) {
      // Not in m.direct until it is accepted: the invitation says who the partner is.
      s.isDirect = true;
      s.directUserId = s.inviterId;
    }
    const auto mode = modes.find(roomId);
    s.notificationMode = mode == modes.end() ? "all" : mode->second;

    s.joinedMemberCount = static_cast<U64>(joinedKnown ? *joinedKnown : storedMembers(roomId, invite, "join"));

    // lm_event_id decides whether there is a last message; while it is NULL the other lm_ columns
    // are not read.
    if (!r.isNull(9)) {
      LastMessageSummary lm;
      lm.eventId = r.text(9);
      lm.timestamp = r.integer(10);
      lm.senderId = r.text(11);
      lm.msgtype = r.text(12);
      lm.body = r.text(13);
      lm.eventType = r.text(14);
      lm.undecryptable = r.integer(15) != 0;
      lm.isMessage = true;
      // Looked up in the stored member events, so it is empty when the sender has none there or no
      // display name.
      lm.senderName = memberName(roomId, lm.senderId, invite);
      s.lastMessage = std::move(lm);
    }
    return s;
  }
};

RoomSummaryBuilder::RoomSummaryBuilder(store::Database& db, std::string ownUserId)
    : m_impl(std::make_unique<Impl>(db, std::move(ownUserId))) {}

// Defined here, where Impl is complete; unique_ptr could not delete the type from the header's
// forward declaration.
RoomSummaryBuilder::~RoomSummaryBuilder() = default;

void RoomSummaryBuilder::knowState(const std::string& roomId, const List<StateEventRecord>& events) {
  // Only the address is kept: the list must stay alive and in place for each later build of this
  // room. A second call for the room replaces the first list.
  m_impl->known[roomId] = &events;
}

List<RoomSummary> RoomSummaryBuilder::build(const std::vector<std::string>& roomIds) {
  List<RoomSummary> out;
  out.reserve(roomIds.size());
  for (const auto& id : roomIds) {
    // Rooms without a summary are left out, so the result keeps the order of the ids but can be
    // shorter, and positions need not match.
    if (auto s = m_impl->summarize(id)) out.push_back(std::move(*s));
  }
  return out;
}

List<RoomSummary> RoomSummaryBuilder::buildAll() {
  std::vector<std::string> ids;
  {
    // The ids are gathered in their own block, so this statement is released before build runs its
    // queries for each room.
    auto q = m_impl->db.statement(
        "SELECT room_id FROM mirror_rooms WHERE membership IN ('join', 'invite') ORDER BY room_id");
    while (q->step()) ids.push_back(q->text(0));
  }
  return build(ids);
}

}  // namespace diz::native
