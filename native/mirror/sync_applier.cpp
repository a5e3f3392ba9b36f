#include "mirror/sync_applier.h"

#include "event/json_fields.h"
#include "event/server_event.h"
#include "mirror/last_message.h"
#include "mirror/mirror_log.h"
#include "mirror/sync_event.h"
#include "net/json.h"
#include "runtime/native_error.h"
#include "store/database.h"
#include "timeline/readable_event.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace diz::native {

namespace {

// The store's SQLite predates UPSERT; every column is written, so replacing the row is the same.
constexpr const char* kStateColumns =
    " (room_id, type, state_key, content, sender, ts, membership) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";
// Room state goes in as an insert that gives way and an update of every other column: a REPLACE
// made SQLite keep a statement journal for each row, each page of which SQLCipher encrypted,
// a quarter of a first sync's time. The row comes out the same.
const std::string kInsertState = std::string("INSERT OR IGNORE INTO mirror_state") + kStateColumns;
constexpr const char* kUpdateState =
    "UPDATE OR FAIL mirror_state SET content = ?4, sender = ?5, ts = ?6, membership = ?7"
    " WHERE room_id = ?1 AND type = ?2 AND state_key = ?3";
const std::string kUpsertInviteState = std::string("INSERT OR REPLACE INTO mirror_invite_state") + kStateColumns;

constexpr const char* kClearInviteState = "DELETE FROM mirror_invite_state WHERE room_id = ?1";

// Whether the timelines get an event: the timeline engine writes events out recursively, so none
// may nest beyond reason. contentWithin: its content is known to nest no deeper than
// kMaxContentDepth (as SyncEvent::of checked), and only the rest of it is looked at.
bool saneEvent(const Json& raw, bool contentWithin) {
  if (!contentWithin) return jsonDepthWithin(raw, kMaxContentDepth + 2);
  for (const auto& member : raw.get_ref<const Json::object_t&>()) {
    if (member.first != "content" && !jsonDepthWithin(member.second, kMaxContentDepth + 1)) return false;
  }
  return true;
}

// Counts from the server; a negative one is none.
std::optional<std::int64_t> nonNegative(std::optional<std::int64_t> v) { return v && *v >= 0 ? v : std::nullopt; }

// The newest own receipt of one m.receipt content: event id and time.
struct OwnReceipt {
  std::string eventId;
  std::int64_t ts = -1;
};

// What a joined room's answer says of its row beside membership, activity, receipts and last
// message, written in one update once the room is through.
struct RoomFacts {
  bool gap = false;      // a limited timeline: member changes may be missing
  bool counted = false;  // unread counts came: the unread count is set, even to none
  std::optional<std::int64_t> notifications, highlights, unread;  // unread_notifications, unread_count
  std::optional<std::string> heroes;                              // the summary's, as a JSON list
  std::optional<std::int64_t> joined, invited;                    // the summary's member counts

  bool any() const { return gap || counted || heroes || joined || invited; }
};

// The state types of one room's batch, in the order first seen.
struct RoomBatch {
  RoomStateBatch batch;
  std::vector<std::string> types;
  std::unordered_set<std::string> seen;

  void add(StateEventRecord record) {
    name(record.eventType);
    batch.events.push_back(std::move(record));
  }
  // A type the room's change notice names: a state event's, or a timeline event's that a
  // screen may follow (a plugin's pulse or record).
  void name(const std::string& type) {
    if (seen.insert(type).second) types.push_back(type);
  }
};

// The state of a joined room new to the store (none of its state stored before this answer),
// gathered from both sections: one row per type and state key with the values written last, as
// an insert that gives way followed by an update would leave it. The rows go in together, before
// anything reads the room's state.
class NewRoomState {
 public:
  // Gathers into records (the room's batch), or, without them, not at all.
  void start(const std::vector<StateEventRecord>* records) {
    m_records = records;
    m_rows.clear();
    m_slots = Slots(records ? records->size() : 0, KeyHash{records}, KeyEqual{records});
  }
  bool gathering() const { return m_records != nullptr; }

  // The record just added last; membership lives as long as the room's answer.
  void gather(const std::string* membership) {
    const std::size_t record = m_records->size() - 1;
    const auto [slot, fresh] = m_slots.try_emplace(record, m_rows.size());
    if (fresh) m_rows.push_back(Row{record, membership});
    else m_rows[slot->second] = Row{record, membership};
  }

  // Writes the gathered rows, in the order their keys first came, and gathers no more.
  void write(store::RowInserter& inserter, const std::string& roomId) {
    if (!m_records) return;
    const std::vector<StateEventRecord>& records = *m_records;
    // Every text bound here outlives the statement: the room's batch and its answer.
    inserter.insert(m_rows.size(), [&](store::Statement& s, int at, std::size_t i) {
      const Row& row = m_rows[i];
      const StateEventRecord& r = records[row.record];
      s.bindHeld(at, roomId).bindHeld(at + 1, r.eventType).bindHeld(at + 2, r.stateKey);
      s.bindHeld(at + 3, r.contentJson).bindHeld(at + 4, r.senderId).bind(at + 5, r.timestamp);
      if (row.membership) s.bindHeld(at + 6, *row.membership);
      else s.bindNull(at + 6);
    });
    start(nullptr);
  }

 private:
  struct Row {
    std::size_t record = 0;  // the latest of the key's records
    const std::string* membership = nullptr;
  };
  // A record's key is its type and state key.
  struct KeyHash {
    const std::vector<StateEventRecord>* records = nullptr;
    std::size_t operator()(std::size_t record) const noexcept {
      const StateEventRecord& r = (*records)[record];
      const std::size_t type = std::hash<std::string_view>{}(r.eventType);
      return type ^ (std::hash<std::string_view>{}(r.stateKey) + 0x9e3779b97f4a7c15ULL + (type << 6) + (type >> 2));
    }
  };
  struct KeyEqual {
    const std::vector<StateEventRecord>* records = nullptr;
    bool operator()(std::size_t a, std::size_t b) const noexcept {
      const StateEventRecord& x = (*records)[a];
      const StateEventRecord& y = (*records)[b];
      return x.eventType == y.eventType && x.stateKey == y.stateKey;
    }
  };
  using Slots = std::unordered_map<std::size_t, std::size_t, KeyHash, KeyEqual>;  // first record → row

  const std::vector<StateEventRecord>* m_records = nullptr;
  std::vector<Row> m_rows;
  Slots m_slots{0, KeyHash{}, KeyEqual{}};
};

// The own membership events of one joined room's answer, in order: the last invite's sender, unless
// the user left after it. `seen` once an invite or a leave was among them.
struct InviteTrace {
  bool seen = false;
  std::optional<std::string> inviter;

  void see(const SyncEvent& e, const std::string& own) {
    if (e.type != "m.room.member" || e.stateKey != own) return;
    const std::string* membership = jsonString(*e.content, "membership");
    if (!membership || *membership == "join") return;
    seen = true;
    inviter.reset();
    if (*membership == "invite" && plausibleUserId(e.sender)) inviter = e.sender;
  }
};

}  // namespace

struct SyncApplier::Impl {
  store::Database& db;
  std::string own;
  TimelineSink sink;
  DeviceEventDecryptor decryptor;
  PlainKeyEventHandler plainKeyEvent;
  SkipLog skips{"Abgleich"};

  LastMessageStore lastMessages;
  NewRoomState newState;
  store::RowInserter stateRows{
      db, "INSERT OR IGNORE INTO mirror_state (room_id, type, state_key, content, sender, ts, membership)", 7};

  Impl(store::Database& d, std::string ownUserId, TimelineSink s)
      : db(d), own(std::move(ownUserId)), sink(std::move(s)), lastMessages(db) {}

  // Every update of a room's row names it by its key, so "OR FAIL" changes nothing but spares
  // SQLite the statement journal, whose pages SQLCipher encrypts (a third of a cycle's pages).
  // A room new to the store has its membership from the insert (true).
  bool setRoomMembership(const std::string& roomId, const char* membership) {
    db.statement("INSERT OR IGNORE INTO mirror_rooms (room_id, membership) VALUES (?1, ?2)")
        ->bind(1, roomId)
        .bind(2, membership)
        .run();
    if (db.changes() > 0) return true;
    db.statement("UPDATE OR FAIL mirror_rooms SET membership = ?2 WHERE room_id = ?1")
        ->bind(1, roomId)
        .bind(2, membership)
        .run();
    return false;
  }

  // Whether the store holds any state of the room.
  bool holdsState(const std::string& roomId) {
    auto any = db.statement("SELECT 1 FROM mirror_state WHERE room_id = ?1 LIMIT 1");
    any->bind(1, roomId);
    return any->step();
  }

  // A state event into mirror_state (or the invite table); false when skipped. keep: where its
  // content's text is kept for a later writer.
  bool storeState(const std::string& roomId, const SyncEvent& e, bool invite, RoomBatch* batch,
                  std::optional<std::string>* keep = nullptr) {
    std::string content = jsonText(*e.content);
    if (content.size() > kMaxContentBytes) {
      skips.skip("Zustand " + e.type + " in " + roomId, "zu groß");
      return false;
    }
    const std::string* membership = e.type == "m.room.member" ? jsonString(*e.content, "membership") : nullptr;
    if (batch && !invite && newState.gathering()) {
      if (keep) *keep = content;
      batch->add(StateEventRecord{e.type, e.stateKey, std::move(content), e.sender, e.ts});
      newState.gather(membership);
      return true;
    }
    const auto write = [&](std::string_view sql) {
      auto s = db.statement(sql);
      // Every text bound here outlives the use: the event, its content tree and the text.
      s->bindHeld(1, roomId).bindHeld(2, e.type).bindHeld(3, e.stateKey).bindHeld(4, content).bindHeld(5, e.sender);
      s->bind(6, e.ts);
      if (membership) s->bindHeld(7, *membership);
      else s->bindNull(7);
      s->run();
    };
    if (invite) {
      write(kUpsertInviteState);
    } else {
      write(kInsertState);
      if (db.changes() == 0) write(kUpdateState);
    }
    if (keep) *keep = content;
    if (batch) batch->add(StateEventRecord{e.type, e.stateKey, std::move(content), e.sender, e.ts});
    return true;
  }

  template <class Fn>
  void eachEvent(const Json& section, const std::string& where, Fn&& fn) {
    const Json* events = jsonArray(section, "events");
    if (!events) return;
    for (const Json& ev : *events) {
      const char* why = "";
      auto e = SyncEvent::read(ev, &why);
      if (!e) {
        skips.skip("Ereignis in " + where, why);
        continue;
      }
      fn(*e);
    }
  }

  // The events of a timeline section, each read once: fn gets those the sync takes, with where
  // to keep the content's text it writes for the timelines. read gets every event that nests
  // within reason as read, for the timelines (none without a sink), with the texts fn left.
  template <class Fn>
  void eachTimelineEvent(const Json& section, const std::string& where, std::vector<SyncTimelineEvent>& read, Fn&& fn) {
    const Json* events = jsonArray(section, "events");
    if (!events) return;
    if (sink) read.reserve(events->size());
    for (const Json& raw : *events) {
      const ServerEvent ev = ServerEvent::read(raw);
      const char* why = "";
      std::optional<SyncEvent> e = SyncEvent::of(ev, &why);
      std::optional<std::string> contentText;
      if (e) fn(*e, contentText);
      else skips.skip("Ereignis in " + where, why);
      if (!sink || !saneEvent(raw, e.has_value())) continue;
      if (e) {
        EventTexts texts = e->takeTexts();
        read.emplace_back(raw, ev, &texts, std::move(contentText));
      } else {
        read.emplace_back(raw, ev);
      }
    }
  }

  void applyJoined(const std::string& roomId, const Json& room, const Options& options, SyncApplyOutcome& out) {
    // A room the answer names twice has its state from both: neither batch is all of it.
    const bool newRoom = setRoomMembership(roomId, "join");
    if (!newRoom) out.wholeStateRooms.erase(roomId);
    const bool whole = newRoom && !holdsState(roomId);
    db.statement(kClearInviteState)->bind(1, roomId).run();
    RoomBatch batch;
    batch.batch.roomId = roomId;
    RoomFacts facts;
    const Json* state = jsonObject(room, "state");
    const Json* timeline = jsonObject(room, "timeline");
    // Room for every event of both sections: most of a first sync's are state.
    std::size_t events = 0;
    for (const Json* section : {state, timeline}) {
      const Json* list = section ? jsonArray(*section, "events") : nullptr;
      events += list ? list->size() : 0;
    }
    batch.batch.events.reserve(events);
    newState.start(whole ? &batch.batch.events : nullptr);

    InviteTrace invite;
    if (state) {
      eachEvent(*state, roomId, [&](const SyncEvent& e) {
        if (!e.hasStateKey) {
          skips.skip("Zustand in " + roomId, "ohne Zustandsschlüssel");
        } else {
          storeState(roomId, e, false, &batch);
          invite.see(e, own);
        }
      });
    }
    if (timeline) applyTimeline(roomId, *timeline, options, batch, facts, out, invite);
    newState.write(stateRows, roomId);
    // Who invited the user, when this answer shows the invite that the join followed (a device
    // that was away meanwhile never saw the room among the invites).
    if (invite.seen) {
      db.statement("UPDATE OR FAIL mirror_rooms SET inviter_id = ?2 WHERE room_id = ?1")
          ->bind(1, roomId)
          .bindOptional(2, invite.inviter)
          .run();
    }
    if (const Json* ephemeral = jsonObject(room, "ephemeral")) applyEphemeral(roomId, *ephemeral, out);
    if (const Json* accountData = jsonObject(room, "account_data")) applyRoomAccountData(roomId, *accountData);
    countsOf(room, facts);
    if (const Json* summary = jsonObject(room, "summary")) summaryOf(*summary, facts);
    writeFacts(roomId, facts);

    if (!batch.types.empty()) out.changedStateTypes.push_back(StateTypeChange{roomId, batch.types});
    if (whole && !batch.batch.events.empty()) out.wholeStateRooms.insert(roomId);
    if (!batch.batch.events.empty()) out.stateBatches.push_back(std::move(batch.batch));
    out.changedRooms.push_back(roomId);
  }

  // The room's creation and the own join: the time a room without messages sorts by.
  bool startsOwnRoom(const SyncEvent& e) const {
    if (!e.hasStateKey) return false;
    if (e.type == "m.room.create") return true;
    if (e.type != "m.room.member" || e.stateKey != own) return false;
    const std::string* membership = jsonString(*e.content, "membership");
    return membership && *membership == "join";
  }

  // Only what the room list shows as a last message moves the room (activity time and latest
  // event); reactions, edits, redactions and state do not, but the room's start gives a room
  // without any its first time.
  void applyTimeline(const std::string& roomId, const Json& timeline, const Options& options, RoomBatch& batch,
                     RoomFacts& facts, SyncApplyOutcome& out, InviteTrace& invite) {
    std::int64_t newest = 0;
    std::int64_t started = 0;
    std::optional<std::string> latestId;
    bool any = false;
    bool shown = false;
    LastMessageFollower lastMessage(lastMessages, roomId);
    std::vector<SyncTimelineEvent> read;
    eachTimelineEvent(timeline, roomId, read, [&](const SyncEvent& e, std::optional<std::string>& contentText) {
      any = true;
      if (e.hasStateKey) {
        storeState(roomId, e, false, &batch, &contentText);
        invite.see(e, own);
      } else {
        batch.name(e.type);
      }
      lastMessage.see(e);
      if (isShownMessage(e)) {
        shown = true;
        newest = std::max(newest, e.ts);
        if (!e.eventId.empty()) latestId = e.eventId;
      } else if (startsOwnRoom(e)) {
        started = std::max(started, e.ts);
      }
      // Call signals go to the client too, an own device's end among them: it silences the ringing.
      // Another member's role request reaches the devices that may give the role.
      const bool queued = ((isMessageType(e.type) || isRoleRequest(e.type)) && e.sender != own) || isCallSignal(e.type);
      if (options.queueNotifications && queued && !e.eventId.empty()) {
        queueNotification(roomId, e);
      }
    });
    if (shown) {
      db.statement(
            "UPDATE OR FAIL mirror_rooms SET last_activity = max(last_activity, ?2),"
            " latest_event_id = coalesce(?3, latest_event_id) WHERE room_id = ?1")
          ->bind(1, roomId)
          .bind(2, newest)
          .bindOptional(3, latestId)
          .run();
    }
    if (started > 0) {
      // A new chat sorts by when it began until someone writes in it; a later own member event
      // (a new display name) moves nothing.
      db.statement("UPDATE OR FAIL mirror_rooms SET last_activity = ?2 WHERE room_id = ?1 AND last_activity = 0")
          ->bind(1, roomId)
          .bind(2, started)
          .run();
    }
    if (any) out.timelineRooms.push_back(roomId);
    // A gap may hide member changes that lazy loading leaves out of the state section.
    if (const Json* limited = jsonMember(timeline, "limited");
        limited && limited->is_boolean() && limited->get<bool>()) {
      facts.gap = true;
    }
    // The stored timelines may read the room's state.
    newState.write(stateRows, roomId);
    passTimeline(roomId, timeline, std::move(read));
    // After the stored timelines took the section: a redacted last message falls back to theirs.
    lastMessage.finish();
  }

  void passTimeline(const std::string& roomId, const Json& timeline, std::vector<SyncTimelineEvent> events) {
    if (!sink) return;
    // The timeline engine promises not to throw for bad data; a fault there must not stall
    // every later sync of the account on the same answer.
    try {
      sink(roomId, timeline, events);
    } catch (const std::exception& e) {
      nativeLog("Zeitleiste von " + roomId + " nicht übernommen: " + e.what());
    }
  }

  // A left room's timeline events, read for the timelines alone: the removal reads them quietly.
  static std::vector<SyncTimelineEvent> leftTimelineEvents(const Json& timeline) {
    std::vector<SyncTimelineEvent> read;
    const Json* events = jsonArray(timeline, "events");
    if (!events) return read;
    for (const Json& raw : *events) {
      if (saneEvent(raw, false)) read.emplace_back(raw, ServerEvent::read(raw));
    }
    return read;
  }

  void queueNotification(const std::string& roomId, const SyncEvent& e) {
    const std::string content = jsonText(*e.content);
    if (content.size() > kMaxContentBytes) return;
    auto s = db.statement(
        "INSERT INTO mirror_pending_events (room_id, event_id, sender, type, content, ts)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    s->bindHeld(1, roomId).bindHeld(2, e.eventId).bindHeld(3, e.sender).bindHeld(4, e.type);
    s->bindHeld(5, content).bind(6, e.ts).run();
  }

  void applyEphemeral(const std::string& roomId, const Json& ephemeral, SyncApplyOutcome& out) {
    const Json* events = jsonArray(ephemeral, "events");
    if (!events) return;
    OwnReceipt newest;
    for (const Json& ev : *events) {
      const std::string* type = jsonString(ev, "type");
      const Json* content = jsonObject(ev, "content");
      if (type && *type == "m.typing" && content) {
        out.typing.push_back(typingOf(roomId, *content));
        continue;
      }
      if (!type || *type != "m.receipt" || !content) continue;
      for (const auto& item : content->items()) {
        for (const char* kind : {"m.read", "m.read.private"}) {
          const Json* users = jsonObject(item.value(), kind);
          if (users) storeReceipts(roomId, item.key(), kind, *users);
          const Json* mine = users ? jsonObject(*users, own.c_str()) : nullptr;
          if (!mine) continue;
          const std::int64_t ts = jsonInteger(*mine, "ts").value_or(0);
          if (ts >= newest.ts) newest = OwnReceipt{item.key(), ts};
        }
      }
    }
    if (!newest.eventId.empty()) {
      db.statement(
            "UPDATE OR FAIL mirror_rooms SET own_receipt = ?2, own_receipt_ts = ?3"
            " WHERE room_id = ?1 AND coalesce(own_receipt_ts, -1) <= ?3")
          ->bind(1, roomId)
          .bind(2, newest.eventId)
          .bind(3, newest.ts)
          .run();
    }
  }

  // The users an m.typing content names; anything that is no user id is left out.
  static TypingRecord typingOf(const std::string& roomId, const Json& content) {
    TypingRecord record;
    record.roomId = roomId;
    if (const Json* ids = jsonArray(content, "user_ids")) {
      for (const Json& id : *ids) {
        if (id.is_string() && plausibleUserId(id.get_ref<const std::string&>()))
          record.userIds.push_back(id.get_ref<const std::string&>());
      }
    }
    return record;
  }

  // Each user's receipt of one type; a thread's own receipt says nothing about the room's
  // timeline, and one with an older time does not replace a newer one.
  void storeReceipts(const std::string& roomId, const std::string& eventId, const char* kind, const Json& users) {
    if (eventId.empty() || eventId.size() > 255) return;
    for (const auto& user : users.items()) {
      if (!plausibleUserId(user.key()) || !user.value().is_object()) continue;
      const std::string* thread = jsonString(user.value(), "thread_id");
      if (thread && *thread != "main") continue;
      db.statement(
            "INSERT OR REPLACE INTO mirror_receipts (room_id, user_id, receipt_type, event_id, ts)"
            " SELECT ?1, ?2, ?3, ?4, ?5 WHERE NOT EXISTS (SELECT 1 FROM mirror_receipts"
            " WHERE room_id = ?1 AND user_id = ?2 AND receipt_type = ?3 AND ts > ?5)")
          ->bind(1, roomId)
          .bind(2, user.key())
          .bind(3, kind)
          .bind(4, eventId)
          .bind(5, jsonInteger(user.value(), "ts").value_or(0))
          .run();
    }
  }

  void applyRoomAccountData(const std::string& roomId, const Json& section) {
    eachEvent(section, roomId, [&](const SyncEvent& e) {
      const std::string content = jsonText(*e.content);
      if (content.size() > kMaxContentBytes) {
        skips.skip("Raumdatum " + e.type + " in " + roomId, "zu groß");
        return;
      }
      db.statement(
            "INSERT OR REPLACE INTO mirror_room_account_data (room_id, type, content)"
            " VALUES (?1, ?2, ?3)")
          ->bind(1, roomId)
          .bind(2, e.type)
          .bind(3, content)
          .run();
      if (e.type == "m.fully_read") {
        if (const std::string* id = jsonString(*e.content, "event_id")) {
          db.statement("UPDATE OR FAIL mirror_rooms SET fully_read = ?2 WHERE room_id = ?1")
              ->bind(1, roomId)
              .bind(2, *id)
              .run();
        }
      }
    });
  }

  static void countsOf(const Json& room, RoomFacts& facts) {
    const Json* counts = jsonObject(room, "unread_notifications");
    std::optional<std::int64_t> unread = jsonInteger(room, "unread_count");
    if (!unread) unread = jsonInteger(room, "org.matrix.msc2654.unread_count");
    if (!counts && !unread) return;
    facts.counted = true;
    if (counts) {
      facts.notifications = nonNegative(jsonInteger(*counts, "notification_count"));
      facts.highlights = nonNegative(jsonInteger(*counts, "highlight_count"));
    }
    facts.unread = nonNegative(unread);
  }

  static void summaryOf(const Json& summary, RoomFacts& facts) {
    if (const Json* list = jsonArray(summary, "m.heroes")) {
      Json ids = Json::array();
      for (const Json& h : *list) {
        if (h.is_string() && plausibleUserId(h.get_ref<const std::string&>())) ids.push_back(h);
      }
      facts.heroes = jsonText(ids);
    }
    facts.joined = nonNegative(jsonInteger(summary, "m.joined_member_count"));
    facts.invited = nonNegative(jsonInteger(summary, "m.invited_member_count"));
  }

  // Counts and heroes keep what is stored where the answer names none.
  void writeFacts(const std::string& roomId, const RoomFacts& facts) {
    if (!facts.any()) return;
    db.statement(
          "UPDATE OR FAIL mirror_rooms SET members_complete = CASE WHEN ?2 THEN 0 ELSE members_complete END,"
          " notification_count = coalesce(?4, notification_count), highlight_count = coalesce(?5, highlight_count),"
          " unread_count = CASE WHEN ?3 THEN ?6 ELSE unread_count END, heroes = coalesce(?7, heroes),"
          " joined_count = coalesce(?8, joined_count), invited_count = coalesce(?9, invited_count)"
          " WHERE room_id = ?1")
        ->bind(1, roomId)
        .bindFlag(2, facts.gap)
        .bindFlag(3, facts.counted)
        .bindOptionalInteger(4, facts.notifications)
        .bindOptionalInteger(5, facts.highlights)
        .bindOptionalInteger(6, facts.unread)
        .bindOptional(7, facts.heroes)
        .bindOptionalInteger(8, facts.joined)
        .bindOptionalInteger(9, facts.invited)
        .run();
  }

  void applyInvited(const std::string& roomId, const Json& room, SyncApplyOutcome& out) {
    setRoomMembership(roomId, "invite");
    db.statement(kClearInviteState)->bind(1, roomId).run();
    std::optional<std::string> inviter;
    std::int64_t invitedAt = 0;
    if (const Json* state = jsonObject(room, "invite_state")) {
      eachEvent(*state, roomId, [&](const SyncEvent& e) {
        if (!e.hasStateKey) return;
        if (!storeState(roomId, e, true, nullptr)) return;
        const std::string* membership = jsonString(*e.content, "membership");
        if (e.type == "m.room.member" && e.stateKey == own && membership && *membership == "invite" &&
            plausibleUserId(e.sender)) {
          inviter = e.sender;
          invitedAt = e.ts;
        }
      });
    }
    db.statement(
          "UPDATE OR FAIL mirror_rooms SET inviter_id = ?2,"
          " last_activity = max(last_activity, ?3) WHERE room_id = ?1")
        ->bind(1, roomId)
        .bindOptional(2, inviter)
        .bind(3, invitedAt)
        .run();
    out.changedRooms.push_back(roomId);
  }

  // The own membership event of a left room: the newest in its timeline, else in its state.
  // Without one the room counts as left by the user himself (membership leave, no sender).
  RoomRemoval removalOf(const std::string& roomId, const Json& room) const {
    RoomRemoval removal{roomId, "leave", ""};
    bool found = false;
    const auto take = [&](const SyncEvent& e) {
      if (e.type != "m.room.member" || !e.hasStateKey || e.stateKey != own) return;
      const std::string* membership = jsonString(*e.content, "membership");
      if (!membership || (*membership != "leave" && *membership != "ban")) return;
      removal.membership = *membership;
      removal.senderId = e.sender;
      found = true;
    };
    // Read quietly: the timeline's own pass counts what it skips.
    const auto each = [&](const char* section) {
      const Json* part = jsonObject(room, section);
      const Json* events = part ? jsonArray(*part, "events") : nullptr;
      if (!events) return;
      for (const Json& ev : *events) {
        const char* why = "";
        if (auto e = SyncEvent::read(ev, &why)) take(*e);
      }
    };
    each("timeline");
    if (!found) each("state");
    return removal;
  }

  void applyLeft(const std::string& roomId, const Json& room, SyncApplyOutcome& out) {
    out.removals.push_back(removalOf(roomId, room));
    if (const Json* timeline = jsonObject(room, "timeline")) {
      passTimeline(roomId, *timeline, sink ? leftTimelineEvents(*timeline) : std::vector<SyncTimelineEvent>());
    }
    for (const char* table : {"mirror_rooms", "mirror_state", "mirror_invite_state", "mirror_room_account_data",
                              "mirror_snapshots", "mirror_receipts", "mirror_made_encrypted"}) {
      db.statement(std::string("DELETE FROM ") + table + " WHERE room_id = ?1")->bind(1, roomId).run();
    }
    out.removedRoomIds.push_back(roomId);
  }

  template <class Fn>
  void eachRoom(const Json& response, const RoomSource& source, const char* section, Fn&& fn) {
    const auto checked = [&](const std::string& roomId, const Json& room) {
      if (!plausibleRoomId(roomId) || !room.is_object()) {
        skips.skip("Raum in " + std::string(section), "ungültige Raum-ID oder kein Objekt");
        return;
      }
      fn(roomId, room);
    };
    if (source) {
      source(section, checked);
      return;
    }
    const Json* rooms = jsonObject(response, "rooms");
    const Json* map = rooms ? jsonObject(*rooms, section) : nullptr;
    if (!map) return;
    for (const auto& item : map->items()) checked(item.key(), item.value());
  }

  void applyGlobalAccountData(const Json& section, SyncApplyOutcome& out) {
    eachEvent(section, "Kontodaten", [&](const SyncEvent& e) {
      std::string content = jsonText(*e.content);
      if (content.size() > kMaxContentBytes) {
        skips.skip("Kontodatum " + e.type, "zu groß");
        return;
      }
      db.statement("INSERT OR REPLACE INTO mirror_account_data (type, content) VALUES (?1, ?2)")
          ->bind(1, e.type)
          .bind(2, content)
          .run();
      if (e.type == "m.direct" || e.type == "m.push_rules") out.allRoomsChanged = true;
      out.accountData.push_back(AccountDataRecord{e.type, std::move(content)});
    });
  }

  void applyPresence(const Json& section, const Options& options, SyncApplyOutcome& out) {
    eachEvent(section, "Anwesenheit", [&](const SyncEvent& e) {
      const std::string* presence = jsonString(*e.content, "presence");
      if (e.type != "m.presence" || !plausibleUserId(e.sender) || !presence) {
        skips.skip("Anwesenheit", "unvollständig");
        return;
      }
      PresenceRecord record{e.sender, *presence, std::nullopt, std::nullopt};
      if (auto ago = jsonInteger(*e.content, "last_active_ago"); ago && *ago >= 0) {
        record.lastActiveTs = options.nowMs - *ago;
      }
      if (const std::string* status = jsonString(*e.content, "status_msg")) record.statusMessage = *status;
      db.statement(
            "INSERT OR REPLACE INTO mirror_presence (user_id, presence, last_active_ts,"
            " status_msg) VALUES (?1, ?2, ?3, ?4)")
          ->bind(1, record.userId)
          .bind(2, record.presence)
          .bindOptionalInteger(3, record.lastActiveTs)
          .bindOptional(4, record.statusMessage)
          .run();
      out.presence.push_back(std::move(record));
    });
  }

  void applyToDevice(const Json& section) {
    eachEvent(section, "Gerätenachrichten", [&](const SyncEvent& e) {
      const std::string content = jsonText(*e.content);
      if (e.sender.empty() || content.size() > kMaxContentBytes) {
        skips.skip("Gerätenachricht " + e.type, "ohne Absender oder zu groß");
        return;
      }
      const bool encrypted = e.type == "m.room.encrypted";
      if (!encrypted && plainKeyEvent && plainKeyEvent(e.sender, e.type, *e.content)) return;
      if (!encrypted || !decryptor) {
        queueDeviceMessage(crypto::DecryptedDeviceEvent{e.sender, {}, {}, {}, e.type, {}, false}, content, encrypted,
                           false);
        return;
      }
      const std::optional<crypto::DecryptedDeviceEvent> plain = decryptor(e.sender, *e.content);
      if (!plain) return;
      const std::string decrypted = jsonText(plain->content);
      if (decrypted.size() > kMaxContentBytes) {
        skips.skip("Gerätenachricht " + plain->type, "zu groß");
        return;
      }
      queueDeviceMessage(*plain, decrypted, false, true);
    });
  }

  // The sending device and its trust only for what was decrypted: a plain message proves neither.
  void queueDeviceMessage(const crypto::DecryptedDeviceEvent& from, const std::string& content, bool encrypted,
                          bool decrypted) {
    db.statement(
          "INSERT INTO mirror_to_device (sender, type, content, encrypted, decrypted, sender_device, device_verified)"
          " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")
        ->bind(1, from.sender)
        .bind(2, from.type)
        .bind(3, content)
        .bindFlag(4, encrypted)
        .bindFlag(5, decrypted)
        .bind(6, decrypted ? from.senderDevice : std::string())
        .bindFlag(7, decrypted && from.senderVerified)
        .run();
  }

  void trimQueues() {
    db.statement("DELETE FROM mirror_pending_events WHERE seq <= (SELECT max(seq) FROM mirror_pending_events) - ?1")
        ->bind(1, std::int64_t{kPendingEventsKept})
        .run();
    db.statement("DELETE FROM mirror_to_device WHERE seq <= (SELECT max(seq) FROM mirror_to_device) - ?1")
        ->bind(1, std::int64_t{kDeviceMessagesKept})
        .run();
  }
};

SyncApplier::SyncApplier(store::Database& db, std::string ownUserId, TimelineSink sink)
    : m_impl(std::make_unique<Impl>(db, std::move(ownUserId), std::move(sink))) {}

SyncApplier::~SyncApplier() = default;

void SyncApplier::setDeviceEventDecryptor(DeviceEventDecryptor decryptor) { m_impl->decryptor = std::move(decryptor); }

void SyncApplier::setPlainKeyEventHandler(PlainKeyEventHandler handler) { m_impl->plainKeyEvent = std::move(handler); }

SyncApplyOutcome SyncApplier::apply(const Json& response, const Options& options, const RoomSource& rooms) {
  const std::string* next = jsonString(response, "next_batch");
  if (!next || next->empty()) throw NativeError("Sync-Antwort ohne next_batch");
  SyncApplyOutcome out;
  out.nextBatch = *next;
  Impl& m = *m_impl;
  const std::size_t skippedBefore = m.skips.count();

  m.eachRoom(response, rooms, "join",
             [&](const std::string& id, const Json& room) { m.applyJoined(id, room, options, out); });
  m.eachRoom(response, rooms, "invite",
             [&](const std::string& id, const Json& room) { m.applyInvited(id, room, out); });
  m.eachRoom(response, rooms, "leave", [&](const std::string& id, const Json& room) { m.applyLeft(id, room, out); });
  if (const Json* section = jsonObject(response, "account_data")) m.applyGlobalAccountData(*section, out);
  if (const Json* section = jsonObject(response, "presence")) m.applyPresence(*section, options, out);
  if (const Json* section = jsonObject(response, "to_device")) m.applyToDevice(*section);
  m.trimQueues();

  // A room both joined and left within one answer is gone.
  if (!out.removedRoomIds.empty()) {
    const std::unordered_set<std::string> gone(out.removedRoomIds.begin(), out.removedRoomIds.end());
    std::erase_if(out.changedRooms, [&](const std::string& id) { return gone.count(id) > 0; });
  }
  out.skipped = m.skips.count() - skippedBefore;
  return out;
}

}  // namespace diz::native
