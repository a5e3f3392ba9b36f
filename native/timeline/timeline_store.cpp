/*
 * Keeps each room's events in SQLite, ordered by an integer position, and records how far the
 * stored stretch reaches. Sync batches go on top with appendSync and older pages below with
 * prependPage, each in one transaction so that events, room row and gap record change together.
 * When a limited batch does not meet the stored events, the stretch is dropped, its newest event
 * becomes the edge of a gap and the room's generation rises, which makes pages requested earlier
 * be refused. Hidden rows stay out of the window queries but can still be found by id or relation.
 */
#include "timeline/timeline_store.h"

#include "store/database.h"

#include <algorithm>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace diz::native {
namespace {

// The events' secondary indexes: made with the table, and set aside while a first sync fills an
// empty table (see setIndexesAside).
constexpr const char* kIndexNames[] = {"timeline_events_order", "timeline_events_relation", "timeline_events_txn"};
// Run by the constructor and by restoreIndexes; IF NOT EXISTS lets either one run when the indexes
// are already there.
constexpr const char* kIndexes =
    "CREATE INDEX IF NOT EXISTS timeline_events_order ON timeline_events (room_id, hidden, pos);"
    "CREATE INDEX IF NOT EXISTS timeline_events_relation ON timeline_events (room_id, rel_target);"
    "CREATE INDEX IF NOT EXISTS timeline_events_txn ON timeline_events (room_id, txn_id);";

// readRow reads these columns by number, from event_id at 0 to unverified at 12, so a change of
// order here has to be made there as well.
constexpr const char* kColumns =
    "event_id, pos, sender, type, state_key, content, ts, txn_id, rel_type, rel_target, reaction_key, "
    "redacted, unverified";

TimelineEvent readRow(const store::Statement& s) {
  TimelineEvent e;
  e.eventId = s.text(0);
  e.position = s.integer(1);
  e.sender = s.text(2);
  e.type = s.text(3);
  e.stateKey = s.optionalText(4);
  // Parsing without exceptions: text that is not valid JSON, or is valid but no object, becomes an
  // empty object, so one bad row cannot make a whole window fail.
  Json content = Json::parse(s.text(5), nullptr, false);
  e.content = content.is_object() ? std::move(content) : Json::object();
  e.originServerTs = s.integer(6);
  e.transactionId = s.optionalText(7);
  e.relType = s.text(8);
  e.relTarget = s.text(9);
  e.reactionKey = s.text(10);
  e.redacted = s.integer(11) != 0;
  e.unverified = s.integer(12) != 0;
  return e;
}

std::vector<TimelineEvent> readAll(store::Statement& s) {
  std::vector<TimelineEvent> out;
  while (s.step()) out.push_back(readRow(s));
  return out;
}

}  // namespace

namespace {
// The column order is shared by insert, which binds parameters 1 to 15, and by
// insertIntoEmptyRoom, which binds the same columns at offsets 0 to 14. A new column needs its
// place in both and a higher kInsertColumns. OR IGNORE makes a repeated (room_id, event_id) a row
// that is simply not written.
constexpr const char* kInsertHead =
    "INSERT OR IGNORE INTO timeline_events (room_id, event_id, pos, sender, type, state_key, content, ts,"
    " txn_id, rel_type, rel_target, reaction_key, redacted, hidden, unverified)";
constexpr int kInsertColumns = 15;
}  // namespace

// Every update here writes one row by its key. "OR FAIL" spares SQLite the statement journal it
// keeps for an aborting one, whose pages SQLCipher would encrypt on every update; a single row
// fails or changes the same either way.

TimelineStore::TimelineStore(store::Database& db)
    : m_db(db), m_eventRows(std::make_unique<store::RowInserter>(db, kInsertHead, kInsertColumns)) {
  // Other users of the same database are kept out while the tables are made and the column is
  // added.
  std::lock_guard lock(m_db.lock());
  m_db.exec(
      "CREATE TABLE IF NOT EXISTS timeline_events ("
      " room_id TEXT NOT NULL, event_id TEXT NOT NULL, pos INTEGER NOT NULL,"
      " sender TEXT NOT NULL, type TEXT NOT NULL, state_key TEXT, content TEXT NOT NULL,"
      " ts INTEGER NOT NULL, txn_id TEXT, rel_type TEXT NOT NULL DEFAULT '',"
      " rel_target TEXT NOT NULL DEFAULT '', reaction_key TEXT NOT NULL DEFAULT '',"
      " redacted INTEGER NOT NULL DEFAULT 0, hidden INTEGER NOT NULL DEFAULT 0,"
      " unverified INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (room_id, event_id));" +
      std::string(kIndexes) +
      // top_pos: highest position handed out (never goes down, so positions of a dropped
      // stretch are not reused for newer events); bottom_pos: lowest stored position.
      "CREATE TABLE IF NOT EXISTS timeline_rooms ("
      " room_id TEXT PRIMARY KEY, prev_batch TEXT, at_start INTEGER NOT NULL DEFAULT 0,"
      " top_pos INTEGER NOT NULL DEFAULT 0, bottom_pos INTEGER NOT NULL DEFAULT 1,"
      " generation INTEGER NOT NULL DEFAULT 0);"
      // A limited sync dropped the stored stretch: edge_event_id was its newest event. The gap
      // closes when paging back brings that event again or reaches the room's start.
      "CREATE TABLE IF NOT EXISTS timeline_gaps (room_id TEXT PRIMARY KEY, edge_event_id TEXT NOT NULL);");
  // Stores written before events carried the mark get its column in place.
  m_db.addColumnIfMissing("timeline_events", "unverified", "INTEGER NOT NULL DEFAULT 0");
}

TimelineStore::~TimelineStore() = default;

// Looks at the events of all rooms, because the indexes span the whole table. While they are gone,
// queries give the same results, only slower: none of the three is unique, and the primary key
// keeps rejecting duplicates. A true answer obliges the caller to run restoreIndexes.
bool TimelineStore::setIndexesAside() {
  {
    // The inner scope ends this read before the drops, as SQLite refuses to drop an index while a
    // statement is still reading.
    auto any = m_db.statement("SELECT 1 FROM timeline_events LIMIT 1");
    if (any->step()) return false;
  }
  for (const char* name : kIndexNames) m_db.exec(std::string("DROP INDEX IF EXISTS ") + name);
  return true;
}

void TimelineStore::restoreIndexes() { m_db.exec(kIndexes); }

// True only when the room's row was made by this call. It then holds the defaults: top_pos 0,
// bottom_pos 1, no token, start not reached, generation 0.
bool TimelineStore::ensureRoom(const std::string& roomId) {
  m_db.statement("INSERT OR IGNORE INTO timeline_rooms (room_id) VALUES (?)")->bind(1, roomId).run();
  return m_db.changes() > 0;
}

// An unknown room gives the state as constructed. The generation and token read here are what
// prependPage later compares, so a caller fetching a page has to keep both from before the
// request.
TimelineStore::RoomState TimelineStore::roomState(const std::string& roomId) const {
  std::lock_guard lock(m_db.lock());
  auto s = m_db.statement("SELECT prev_batch, at_start, generation FROM timeline_rooms WHERE room_id = ?");
  s->bind(1, roomId);
  RoomState state;
  if (s->step()) {
    state.prevBatch = s->optionalText(0);
    state.atStart = s->integer(1) != 0;
    state.generation = s->integer(2);
  }
  return state;
}

// Writes one event and answers whether it was new; on false the caller must not use up the
// position. Redactions work in both orders: one that is already stored empties the event as it
// comes in, and one coming in empties the event already stored.
bool TimelineStore::insert(const std::string& roomId, const TimelineEvent& e, std::int64_t position) {
  const bool redactsOther = e.isRedaction() && !e.relTarget.empty();
  bool redacted = e.redacted;
  if (!redactsOther && !redacted) {
    // Paging backwards meets a redaction before the event it removed.
    auto redaction = m_db.statement(
        "SELECT 1 FROM timeline_events WHERE room_id = ? AND rel_target = ? AND type = 'm.room.redaction'");
    redaction->bind(1, roomId).bind(2, e.eventId);
    redacted = redaction->step();
  }
  {
    // A stored event keeps its place: the key decides, without a lookup of its own first.
    static const std::string kInsertOne = std::string(kInsertHead) + " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    auto s = m_db.statement(kInsertOne);
    // The room id and the event outlive this use; only a content written out here is copied.
    s->bindHeld(1, roomId).bindHeld(2, e.eventId).bind(3, position).bindHeld(4, e.sender).bindHeld(5, e.type);
    s->bindHeldOptional(6, e.stateKey);
    // A redacted event is written with an empty object, so its removed content does not enter the
    // table at all.
    if (redacted) s->bind(7, std::string_view("{}"));
    else if (e.contentText) s->bindHeld(7, *e.contentText);
    else s->bind(7, e.content.dump());
    s->bind(8, e.originServerTs);
    s->bindHeldOptional(9, e.transactionId);
    s->bindHeld(10, e.relType).bindHeld(11, e.relTarget).bindHeld(12, e.reactionKey);
    s->bindFlag(13, redacted).bindFlag(14, e.hidden()).bindFlag(15, e.unverified);
    s->run();
    // The event was stored before. Leaving here also skips the redaction below, which was applied
    // when the event first came.
    if (m_db.changes() == 0) return false;
  }
  // A redaction of itself found nothing stored before it came.
  if (redactsOther && e.relTarget != e.eventId) {
    // Changes nothing when the target is not stored; the lookup at the top then finds this
    // redaction once the target arrives.
    m_db.statement("UPDATE OR FAIL timeline_events SET redacted = 1, content = '{}' WHERE room_id = ? AND event_id = ?")
        ->bind(1, roomId)
        .bind(2, e.relTarget)
        .run();
  }
  return true;
}

// Does in memory for a whole batch what insert does with queries, which is possible because an
// empty room holds no duplicates or redactions outside the batch. Answers the new top. With top 10
// and the events A, B and a redaction of A, they get 11, 12 and 13, and A's row is emptied before
// anything is written.
std::int64_t TimelineStore::insertIntoEmptyRoom(const std::string& roomId, const std::vector<TimelineEvent>& events,
                                                std::int64_t top, bool& sawCreate) {
  struct Row {
    const TimelineEvent* event = nullptr;
    std::int64_t position = 0;
    bool redacted = false;
    const std::string* content = nullptr;  // unless redacted
  };
  std::vector<Row> rows;
  rows.reserve(events.size());
  std::vector<std::string> dumped;  // contents written out here; never more than the events
  // Rows keep pointers to these strings. Without the reservation a growing vector would move them
  // and leave the pointers dangling.
  dumped.reserve(events.size());
  // The keys are views into the caller's events, which therefore must stay unchanged until the
  // insert is done.
  std::unordered_map<std::string_view, std::size_t> rowOf;  // by event id
  std::unordered_set<std::string_view> redactedIds;         // targets of the batch's redactions so far
  for (const TimelineEvent& e : events) {
    // A second event of a stored id gives way, redactions and all.
    const auto [slot, fresh] = rowOf.try_emplace(e.eventId, rows.size());
    if (!fresh) continue;
    const bool redactsOther = e.isRedaction() && !e.relTarget.empty();
    // Covers a redaction that stands before its target in the batch; the opposite order is handled
    // at the end of the loop.
    const bool redacted = e.redacted || (!redactsOther && redactedIds.count(e.eventId) > 0);
    const std::string* content = nullptr;
    if (!redacted) {
      if (e.contentText) content = &*e.contentText;
      else content = &dumped.emplace_back(e.content.dump());
    }
    // The position is raised only here, after the duplicate check, so skipped events leave no
    // holes.
    rows.push_back(Row{&e, ++top, redacted, content});
    sawCreate = sawCreate || e.type == "m.room.create";
    if (!redactsOther) continue;
    redactedIds.insert(e.relTarget);
    // A redaction of an event before it in the batch, not of itself, empties that row.
    const auto target = rowOf.find(e.relTarget);
    if (target != rowOf.end() && target->second != slot->second) {
      rows[target->second].redacted = true;
      rows[target->second].content = nullptr;
    }
  }
  // Static because the text is bound without a copy and has to last until the statement has run.
  static const std::string kEmpty = "{}";
  // The room id, the events and the texts written out above outlive the insert.
  m_eventRows->insert(rows.size(), [&](store::Statement& s, int at, std::size_t i) {
    // The parameter number "at" is where row i begins, and the offsets follow the column order of
    // kInsertHead.
    const Row& row = rows[i];
    const TimelineEvent& e = *row.event;
    s.bindHeld(at, roomId).bindHeld(at + 1, e.eventId).bind(at + 2, row.position).bindHeld(at + 3, e.sender);
    s.bindHeld(at + 4, e.type)
        .bindHeldOptional(at + 5, e.stateKey)
        .bindHeld(at + 6, row.content ? *row.content : kEmpty);
    s.bind(at + 7, e.originServerTs).bindHeldOptional(at + 8, e.transactionId);
    s.bindHeld(at + 9, e.relType).bindHeld(at + 10, e.relTarget).bindHeld(at + 11, e.reactionKey);
    s.bindFlag(at + 12, row.redacted).bindFlag(at + 13, e.hidden()).bindFlag(at + 14, e.unverified);
  });
  return top;
}

// Adds a sync batch, oldest event first, above the stored ones. A limited batch that shares no
// event with the store leaves an unknown stretch between the two, so the old events are dropped
// instead of being shown as if they were adjacent.
TimelineStore::SyncOutcome TimelineStore::appendSync(const std::string& roomId,
                                                     const std::vector<TimelineEvent>& events, bool limited,
                                                     const std::optional<std::string>& prevBatch) {
  store::Transaction tx(m_db);
  const bool newRoom = ensureRoom(roomId);
  SyncOutcome outcome;
  bool roomEmpty = true;
  {
    auto any = m_db.statement("SELECT 1 FROM timeline_events WHERE room_id = ? LIMIT 1");
    any->bind(1, roomId);
    roomEmpty = !any->step();
  }
  // An empty batch proves no gap, and an empty room has nothing to drop, so neither causes a
  // reset.
  if (limited && !roomEmpty && !events.empty()) {
    bool overlaps = false;
    for (const TimelineEvent& e : events) {
      // One known event is enough: the batch then joins the stored stretch, and its known events
      // are ignored on insert.
      auto exists = m_db.statement("SELECT 1 FROM timeline_events WHERE room_id = ? AND event_id = ?");
      exists->bind(1, roomId).bind(2, e.eventId);
      if (exists->step()) {
        overlaps = true;
        break;
      }
    }
    if (!overlaps) {
      // An older gap stays the one to close: its edge lies further back.
      m_db.statement(
              "INSERT OR IGNORE INTO timeline_gaps (room_id, edge_event_id) SELECT room_id, event_id"
              " FROM timeline_events WHERE room_id = ? ORDER BY pos DESC LIMIT 1")
          ->bind(1, roomId)
          .run();
      // The edge has to be recorded before this, since it is read from the rows deleted here.
      m_db.statement("DELETE FROM timeline_events WHERE room_id = ?")->bind(1, roomId).run();
      // With positions 1 to 40 stored, top_pos stays 40 and bottom_pos becomes 41, so the batch
      // starts at 41. The higher generation invalidates page requests begun against the dropped
      // stretch.
      m_db.statement(
              "UPDATE OR FAIL timeline_rooms SET bottom_pos = top_pos + 1, at_start = 0, generation = generation + 1"
              " WHERE room_id = ?")
          ->bind(1, roomId)
          .run();
      roomEmpty = true;
      outcome.reset = true;
      outcome.changed = true;
    }
  }
  // The token of this batch now pages back from the oldest stored event: written with the new top
  // below.
  const bool newBottom = roomEmpty && !events.empty();
  // The conditions in the query keep a token that is already there and leave a room alone whose
  // start has been reached.
  if (!newBottom && roomEmpty && prevBatch) {
    // No events yet, but a way back into the room's history.
    m_db.statement(
            "UPDATE OR FAIL timeline_rooms SET prev_batch = ? WHERE room_id = ? AND prev_batch IS NULL AND at_start = "
            "0")
        ->bind(1, *prevBatch)
        .bind(2, roomId)
        .run();
  }
  std::int64_t top = 0;  // a room's new row starts there
  if (!newRoom) {
    auto s = m_db.statement("SELECT top_pos FROM timeline_rooms WHERE room_id = ?");
    s->bind(1, roomId);
    if (s->step()) top = s->integer(0);
  }
  const std::int64_t firstTop = top;
  bool sawCreate = false;
  if (roomEmpty) {
    top = insertIntoEmptyRoom(roomId, events, top, sawCreate);
  } else {
    for (const TimelineEvent& event : events) {
      const bool create = event.type == "m.room.create";
      // A duplicate does not raise top, so the next new event takes the position offered to it.
      if (insert(roomId, event, top + 1)) {
        ++top;
        sawCreate = sawCreate || create;
      }
    }
  }
  const bool moved = top != firstTop;
  outcome.changed = outcome.changed || moved;
  // One write of the room's row: a new bottom's token, the new top and whether the start came.
  const bool start = roomEmpty && sawCreate;
  if (newBottom || moved || start) {
    // The right-hand sides read the row's old values. In a room from -20 to 40, three new events
    // give top_pos 43, while bottom_pos stays at MIN(-20, 41) = -20. The token changes only with a
    // new bottom, because otherwise it would page back from the wrong place.
    m_db.statement(
            "UPDATE OR FAIL timeline_rooms SET prev_batch = CASE WHEN ?1 THEN ?2 ELSE prev_batch END,"
            " at_start = CASE WHEN ?3 THEN 1 WHEN ?1 THEN 0 ELSE at_start END,"
            " bottom_pos = CASE WHEN ?4 THEN MIN(bottom_pos, ?5) ELSE bottom_pos END, top_pos = ?6 WHERE room_id = ?7")
        ->bindFlag(1, newBottom)
        .bindOptional(2, prevBatch)
        .bindFlag(3, start)
        .bindFlag(4, moved)
        .bind(5, firstTop + 1)
        .bind(6, top)
        .bind(7, roomId)
        .run();
  }
  tx.commit();
  return outcome;
}

// Adds a page of older events below the stored ones, with positions counting down: from bottom_pos
// 1 they get 0, -1, -2. False means that the page no longer fits the room and none of its events
// were written.
bool TimelineStore::prependPage(const std::string& roomId, std::int64_t generation, const std::string& fromToken,
                                const std::vector<TimelineEvent>& newestFirst, const std::optional<std::string>& end) {
  store::Transaction tx(m_db);
  ensureRoom(roomId);
  std::int64_t bottom = 0;
  {
    auto s = m_db.statement("SELECT generation, prev_batch, bottom_pos FROM timeline_rooms WHERE room_id = ?");
    s->bind(1, roomId);
    // The room may have been reset, or another page stored, while this one was fetched. A room
    // without a token matches no page, which also covers one whose start was reached.
    if (!s->step() || s->integer(0) != generation || s->optionalText(1) != std::optional<std::string>(fromToken)) {
      return false;
    }
    bottom = s->integer(2);
  }
  // A page without an end token is the last one; the create event below proves the same even if
  // the server sent a token.
  bool reachedStart = !end.has_value();
  std::optional<std::string> edge;
  {
    auto s = m_db.statement("SELECT edge_event_id FROM timeline_gaps WHERE room_id = ?");
    s->bind(1, roomId);
    if (s->step()) edge = s->text(0);
  }
  bool bridged = false;
  for (const TimelineEvent& event : newestFirst) {
    // Known events are skipped and leave bottom as it is, so a page of duplicates or an empty one
    // still moves the token on.
    if (insert(roomId, event, bottom - 1)) --bottom;
    if (event.type == "m.room.create") reachedStart = true;
    // Compared by id, since the edge's own row was deleted in the reset and comes back as an
    // ordinary event of a page.
    bridged = bridged || (edge && event.eventId == *edge);
  }
  if (edge && (bridged || reachedStart)) {
    m_db.statement("DELETE FROM timeline_gaps WHERE room_id = ?")->bind(1, roomId).run();
  }
  // Reaching the start clears the token, so at_start and a usable token do not stand together
  // after a page.
  m_db.statement("UPDATE OR FAIL timeline_rooms SET bottom_pos = ?, prev_batch = ?, at_start = ? WHERE room_id = ?")
      ->bind(1, bottom)
      .bindOptional(2, reachedStart ? std::nullopt : end)
      .bindFlag(3, reachedStart)
      .bind(4, roomId)
      .run();
  tx.commit();
  return true;
}

std::vector<std::string> TimelineStore::roomsWithGaps() const {
  std::lock_guard lock(m_db.lock());
  std::vector<std::string> out;
  auto s = m_db.statement("SELECT room_id FROM timeline_gaps ORDER BY room_id");
  while (s->step()) out.push_back(s->text(0));
  return out;
}

// Sorting downwards makes the limit keep the newest events; the reversal then puts the oldest
// first for display.
std::vector<TimelineEvent> TimelineStore::newestVisible(const std::string& roomId, int limit) const {
  std::lock_guard lock(m_db.lock());
  auto s = m_db.statement(std::string("SELECT ") + kColumns +
                          " FROM timeline_events WHERE room_id = ? AND hidden = 0 ORDER BY pos DESC LIMIT ?");
  s->bind(1, roomId).bind(2, std::int64_t{limit});
  auto out = readAll(*s);
  std::reverse(out.begin(), out.end());
  return out;
}

// The limit cuts at the old end: with shown events at 5 to 14, starting from 5 with a limit of 4
// gives 11 to 14.
std::vector<TimelineEvent> TimelineStore::visibleFrom(const std::string& roomId, std::int64_t fromPosition,
                                                      int limit) const {
  std::lock_guard lock(m_db.lock());
  auto s = m_db.statement(std::string("SELECT ") + kColumns +
                          " FROM timeline_events WHERE room_id = ? AND hidden = 0 AND pos >= ?"
                          " ORDER BY pos DESC LIMIT ?");
  s->bind(1, roomId).bind(2, fromPosition).bind(3, std::int64_t{limit});
  auto out = readAll(*s);
  std::reverse(out.begin(), out.end());
  return out;
}

// Unlike the two readers above, the result stays newest first, and the event at the given position
// is not part of it.
std::vector<TimelineEvent> TimelineStore::visibleBefore(const std::string& roomId, std::int64_t position,
                                                        int limit) const {
  std::lock_guard lock(m_db.lock());
  auto s = m_db.statement(std::string("SELECT ") + kColumns +
                          " FROM timeline_events WHERE room_id = ? AND hidden = 0 AND pos < ?"
                          " ORDER BY pos DESC LIMIT ?");
  s->bind(1, roomId).bind(2, position).bind(3, std::int64_t{limit});
  return readAll(*s);
}

bool TimelineStore::hasVisibleBefore(const std::string& roomId, std::int64_t position) const {
  std::lock_guard lock(m_db.lock());
  auto s = m_db.statement("SELECT 1 FROM timeline_events WHERE room_id = ? AND hidden = 0 AND pos < ? LIMIT 1");
  s->bind(1, roomId).bind(2, position);
  return s->step();
}

// Encrypted events count as messages too, so one that is not decrypted yet can be the newest.
// State events are left out by their state_key, even when that key is empty.
std::optional<TimelineEvent> TimelineStore::newestMessage(const std::string& roomId) const {
  std::lock_guard lock(m_db.lock());
  auto s = m_db.statement(std::string("SELECT ") + kColumns +
                          " FROM timeline_events WHERE room_id = ? AND hidden = 0 AND redacted = 0"
                          " AND state_key IS NULL AND type IN ('m.room.message', 'm.sticker', 'm.room.encrypted')"
                          " ORDER BY pos DESC LIMIT 1");
  s->bind(1, roomId);
  if (!s->step()) return std::nullopt;
  return readRow(*s);
}

// The type filter is needed because redactions keep their target in rel_target as well. Hidden
// rows are included, and the order by position puts a later edit after an earlier one.
std::vector<TimelineEvent> TimelineStore::relationsOf(const std::string& roomId, const std::string& eventId) const {
  std::lock_guard lock(m_db.lock());
  auto s = m_db.statement(std::string("SELECT ") + kColumns +
                          " FROM timeline_events WHERE room_id = ? AND rel_target = ? AND redacted = 0"
                          " AND rel_type IN ('m.replace', 'm.annotation') ORDER BY pos");
  s->bind(1, roomId).bind(2, eventId);
  return readAll(*s);
}

// Hidden and redacted events are found as well; a redacted one comes back with empty content.
std::optional<TimelineEvent> TimelineStore::find(const std::string& roomId, const std::string& eventId) const {
  std::lock_guard lock(m_db.lock());
  auto s =
      m_db.statement(std::string("SELECT ") + kColumns + " FROM timeline_events WHERE room_id = ? AND event_id = ?");
  s->bind(1, roomId).bind(2, eventId);
  if (!s->step()) return std::nullopt;
  return readRow(*s);
}

bool TimelineStore::holdsEcho(const std::string& roomId, const std::string& transactionId,
                              const std::string& eventId) const {
  std::lock_guard lock(m_db.lock());
  // Without an event id only the transaction id can match. With one, either is enough, so an event
  // stored without its transaction id is still recognised.
  if (eventId.empty()) {
    auto s = m_db.statement("SELECT 1 FROM timeline_events WHERE room_id = ? AND txn_id = ? LIMIT 1");
    s->bind(1, roomId).bind(2, transactionId);
    return s->step();
  }
  auto s = m_db.statement("SELECT 1 FROM timeline_events WHERE room_id = ? AND (txn_id = ? OR event_id = ?) LIMIT 1");
  s->bind(1, roomId).bind(2, transactionId).bind(3, eventId);
  return s->step();
}

// Takes no lock of its own, unlike the readers above. The text search in SQL only narrows the
// rows, as the id could stand elsewhere in the content; the loop then compares the parsed
// session_id field.
std::vector<TimelineEvent> TimelineStore::encryptedOf(const std::string& roomId, const std::string& sessionId) const {
  auto s = m_db.statement(std::string("SELECT ") + kColumns +
                          " FROM timeline_events WHERE room_id = ? AND type = 'm.room.encrypted' AND redacted = 0"
                          " AND instr(content, ?) > 0 ORDER BY pos");
  s->bind(1, roomId).bind(2, sessionId);
  std::vector<TimelineEvent> out;
  for (TimelineEvent& e : readAll(*s)) {
    const auto id = e.content.find("session_id");
    if (id != e.content.end() && id->is_string() && *id == sessionId) out.push_back(std::move(e));
  }
  return out;
}

// Puts the decrypted form into the stored row, while position, sender, time and transaction id
// stay. Relation fields and the hidden flag are written anew because they can depend on the
// decrypted content. The redacted = 0 condition keeps a decryption that comes late from bringing
// removed content back.
void TimelineStore::replaceDecrypted(const std::string& roomId, const TimelineEvent& e) {
  auto s = m_db.statement(
      "UPDATE OR FAIL timeline_events SET type = ?, content = ?, rel_type = ?, rel_target = ?, reaction_key = ?, "
      "hidden = ?, unverified = ?"
      " WHERE room_id = ? AND event_id = ? AND redacted = 0");
  s->bind(1, e.type).bind(2, e.content.dump()).bind(3, e.relType).bind(4, e.relTarget).bind(5, e.reactionKey);
  s->bindFlag(6, e.hidden()).bindFlag(7, e.unverified).bind(8, roomId).bind(9, e.eventId);
  s->run();
}

}  // namespace diz::native
