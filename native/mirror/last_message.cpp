/*
 * Turns events into a room's compact last message and keeps it current in two stages. While a
 * section is followed, see changes only the copy in memory, loading the saved row at the first
 * event that needs it, and notes in m_settle what the sync alone cannot decide. finish then asks
 * the stored timelines for that and writes the row, so it has to run after the section's events
 * are stored there. Sync events and stored ones both pass through messageOf, which applies the
 * same rules for redacted and encrypted events to either.
 */
#include "mirror/last_message.h"

#include "event/json_fields.h"
#include "mirror/sync_event.h"
#include "store/database.h"
#include "timeline/event_record_builder.h"
#include "timeline/timeline_store.h"

namespace diz::native {

namespace {

constexpr const char* kEncrypted = "m.room.encrypted";

std::string textOf(const Json& content, const char* key) {
  const std::string* value = jsonString(content, key);
  return value ? *value : std::string();
}

// The last message an event makes. An encrypted event shows no text of its own (what it says is
// not known yet), a redacted one none at all; an edit shows its new content's text.
LastMessage messageOf(const std::string& eventId, std::int64_t ts, const std::string& sender, const std::string& type,
                      const Json& content, bool redacted, const TimelineEvent* edit) {
  LastMessage m;
  m.eventId = eventId;
  m.ts = ts;
  m.sender = sender;
  m.type = type;
  m.undecryptable = type == kEncrypted && !redacted;
  m.redacted = redacted;
  // Leaves msgtype, body and editId empty, even when an edit was passed in.
  if (m.redacted || m.undecryptable) return m;
  const Json* shown = &content;
  if (edit) {
    // at throws when the key is absent, so an edit handed in must carry m.new_content.
    shown = &edit->content.at("m.new_content");
    m.editId = edit->eventId;
  }
  m.msgtype = textOf(*shown, "msgtype");
  m.body = textOf(*shown, "body");
  return m;
}

LastMessage fromSync(const SyncEvent& e) {
  return messageOf(e.eventId, e.ts, e.sender, e.type, *e.content, false, nullptr);
}

LastMessage fromTimeline(const TimelineEvent& e, const std::vector<TimelineEvent>& relations) {
  return messageOf(e.eventId, e.originServerTs, e.sender, e.type, e.content, e.redacted,
                   EventRecordBuilder::latestEdit(e, relations));
}

// Rebuilds from empty content, which also drops editId and the undecryptable mark; id, time,
// sender and type stay.
LastMessage redactedForm(const LastMessage& m) {
  return messageOf(m.eventId, m.ts, m.sender, m.type, Json::object(), true, nullptr);
}

}  // namespace

LastMessageStore::LastMessageStore(store::Database& db) : m_db(db) {}

LastMessageStore::~LastMessageStore() = default;

std::optional<LastMessage> LastMessageStore::load(const std::string& roomId) {
  // A room row whose lm_event_id is NULL has no last message and loads as none.
  auto q = m_db.statement(
      "SELECT lm_event_id, lm_ts, lm_sender, lm_msgtype, lm_body, lm_type, lm_undecryptable,"
      " lm_edit_id, lm_redacted FROM mirror_rooms WHERE room_id = ?1 AND lm_event_id IS NOT NULL");
  q->bind(1, roomId);
  if (!q->step()) return std::nullopt;
  LastMessage m;
  m.eventId = q->text(0);
  m.ts = q->isNull(1) ? 0 : q->integer(1);
  m.sender = q->text(2);
  m.msgtype = q->text(3);
  m.body = q->text(4);
  m.type = q->text(5);
  m.undecryptable = !q->isNull(6) && q->integer(6) != 0;
  m.editId = q->isNull(7) ? std::string() : q->text(7);
  m.redacted = !q->isNull(8) && q->integer(8) != 0;
  return m;
}

void LastMessageStore::save(const std::string& roomId, const LastMessage& m) {
  // Changes an existing row only: for a room not in mirror_rooms nothing is stored.
  auto s = m_db.statement(
      "UPDATE OR FAIL mirror_rooms SET lm_event_id = ?2, lm_ts = ?3, lm_sender = ?4, lm_msgtype = ?5,"
      " lm_body = ?6, lm_type = ?7, lm_undecryptable = ?8, lm_edit_id = ?9, lm_redacted = ?10"
      " WHERE room_id = ?1");
  s->bind(1, roomId).bind(2, m.eventId).bind(3, m.ts).bind(4, m.sender).bind(5, m.msgtype).bind(6, m.body);
  s->bind(7, m.type).bindFlag(8, m.undecryptable).bindOptional(9, nonEmptyText(&m.editId)).bindFlag(10, m.redacted);
  s->run();
}

TimelineStore& LastMessageStore::timelines() {
  if (!m_timelines) m_timelines = std::make_unique<TimelineStore>(m_db);
  return *m_timelines;
}

std::optional<LastMessage> LastMessageStore::fromStored(const std::string& roomId,
                                                        const std::optional<TimelineEvent>& event) {
  if (!event) return std::nullopt;
  return fromTimeline(*event, timelines().relationsOf(roomId, event->eventId));
}

std::optional<LastMessage> LastMessageStore::stored(const std::string& roomId, const std::string& eventId) {
  return fromStored(roomId, timelines().find(roomId, eventId));
}

std::optional<LastMessage> LastMessageStore::newestStored(const std::string& roomId) {
  return fromStored(roomId, timelines().newestMessage(roomId));
}

LastMessageFollower::LastMessageFollower(LastMessageStore& store, std::string roomId)
    : m_store(store), m_roomId(std::move(roomId)) {}

bool LastMessageFollower::current() {
  if (!m_loaded) {
    m_current = m_store.load(m_roomId);
    // Set even when no row was found, so the query runs at most once per follower.
    m_loaded = true;
  }
  return m_current.has_value();
}

void LastMessageFollower::see(const SyncEvent& e) {
  if (isShownMessage(e)) {
    m_current = fromSync(e);
    m_loaded = true;
    m_changed = true;
    // Whatever was still to settle concerned the message just replaced.
    m_settle = Settle::Nothing;
    return;
  }
  if (e.hasStateKey) return;
  if (e.type == "m.room.redaction") {
    redaction(e.redacts);
  } else if (e.relType == "m.replace") {
    edit(e);
  }
}

void LastMessageFollower::redaction(const std::string& target) {
  if (target.empty() || !current()) return;
  LastMessage& m = *m_current;
  if (m.eventId == target) {
    m = redactedForm(m);
    m_changed = true;
    // The redacted form stands until finish has looked for another message; a new message later in
    // the section cancels that search.
    m_settle = Settle::Previous;
  } else if (!m.editId.empty() && m.editId == target) {
    // The shown text was the redacted edit's: none until the stored timelines tell what is left.
    m.msgtype.clear();
    m.body.clear();
    m.editId.clear();
    m_changed = true;
    if (m_settle == Settle::Nothing) m_settle = Settle::Refold;
  }
}

// Only the original's own sender may replace its text, and only with an event of its type.
void LastMessageFollower::edit(const SyncEvent& e) {
  if (e.relatesTo.empty() || !current()) return;
  LastMessage& m = *m_current;
  // For an undecryptable message the edits are folded in by finish, once the stored timelines hold
  // it decrypted.
  if (m.redacted || m.undecryptable || m.eventId != e.relatesTo || m.sender != e.sender || m.type != e.type) return;
  const Json* replacement = jsonObject(*e.content, "m.new_content");
  if (!replacement) return;
  m.msgtype = textOf(*replacement, "msgtype");
  m.body = textOf(*replacement, "body");
  m.editId = e.eventId;
  m_changed = true;
  // The new edit supplies the text, so the stored timelines need not be asked: if $e1 is redacted
  // and $e2 then edits the same message, $e2's text stays.
  if (m_settle == Settle::Refold) m_settle = Settle::Nothing;
}

void LastMessageFollower::finish() {
  // Saves the write for a section that left the last message alone.
  if (!m_changed || !m_current) return;
  if (m_settle == Settle::Previous) {
    std::optional<LastMessage> previous = m_store.newestStored(m_roomId);
    // With $a stored before a redacted $b, $a takes over; if no unredacted message is stored, the
    // redacted $b is saved.
    if (previous && previous->eventId != m_current->eventId) m_current = std::move(*previous);
  } else if (m_settle == Settle::Refold) {
    std::optional<LastMessage> stored = m_store.stored(m_roomId, m_current->eventId);
    // When the stored timelines do not know the message, it is saved with the text already
    // cleared.
    if (stored && !stored->redacted) m_current = std::move(*stored);
  }
  if (m_current->undecryptable) {
    // The stored timelines hold it decrypted once its key was there.
    std::optional<LastMessage> stored = m_store.stored(m_roomId, m_current->eventId);
    if (stored && !stored->undecryptable && !stored->redacted) m_current = std::move(*stored);
  }
  m_store.save(m_roomId, *m_current);
}

}  // namespace diz::native
