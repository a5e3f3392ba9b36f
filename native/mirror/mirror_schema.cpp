#include "mirror/mirror_schema.h"

#include "store/database.h"

namespace diz::native {

namespace {
// mirror_meta: owner (user_id, device_id), access_token, home_server, next_batch.
// mirror_rooms: one row per joined or invited room; left rooms are deleted.
// mirror_state: current state of joined rooms; membership is copied out of m.room.member
// content so counts need no JSON. Rows are kept small (no event ids, no rowid): the cost of
// an encrypted store grows with the bytes written.
// mirror_invite_state: the stripped state of invites, dropped when the room is joined or left.
// lm_*: the room's last message as the room list shows it; lm_edit_id is the edit whose text it
// shows, lm_redacted marks the redacted form (no text).
// members_complete: mirror_state holds every member of the room (a full member list was merged
// and no limited sync came since, which may have skipped member changes).
// mirror_to_device.decrypted: the message came Olm-encrypted; type, content and sender are the
// decrypted and checked ones.
// mirror_receipts: the newest unthreaded (or main-timeline) receipt of each user and type.
// mirror_made_encrypted: the m.room.encryption of each room this device made encrypted, which
// counts while mirror_state lacks it: a sync the server answered while the room was being made
// brings the room without it.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS mirror_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS mirror_rooms (
  room_id TEXT PRIMARY KEY,
  membership TEXT NOT NULL,
  inviter_id TEXT,
  notification_count INTEGER NOT NULL DEFAULT 0,
  highlight_count INTEGER NOT NULL DEFAULT 0,
  unread_count INTEGER,
  heroes TEXT,
  joined_count INTEGER,
  invited_count INTEGER,
  last_activity INTEGER NOT NULL DEFAULT 0,
  latest_event_id TEXT,
  lm_event_id TEXT,
  lm_ts INTEGER,
  lm_sender TEXT,
  lm_msgtype TEXT,
  lm_body TEXT,
  lm_type TEXT,
  lm_undecryptable INTEGER,
  lm_edit_id TEXT,
  lm_redacted INTEGER NOT NULL DEFAULT 0,
  fully_read TEXT,
  own_receipt TEXT,
  own_receipt_ts INTEGER,
  members_complete INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS mirror_state (
  room_id TEXT NOT NULL,
  type TEXT NOT NULL,
  state_key TEXT NOT NULL,
  content TEXT NOT NULL,
  sender TEXT NOT NULL,
  ts INTEGER NOT NULL,
  membership TEXT,
  PRIMARY KEY (room_id, type, state_key)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS mirror_invite_state (
  room_id TEXT NOT NULL,
  type TEXT NOT NULL,
  state_key TEXT NOT NULL,
  content TEXT NOT NULL,
  sender TEXT NOT NULL,
  ts INTEGER NOT NULL,
  membership TEXT,
  PRIMARY KEY (room_id, type, state_key)
);
CREATE TABLE IF NOT EXISTS mirror_room_account_data (
  room_id TEXT NOT NULL, type TEXT NOT NULL, content TEXT NOT NULL, PRIMARY KEY (room_id, type));
CREATE TABLE IF NOT EXISTS mirror_account_data (type TEXT PRIMARY KEY, content TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS mirror_presence (
  user_id TEXT PRIMARY KEY, presence TEXT NOT NULL, last_active_ts INTEGER, status_msg TEXT);
CREATE TABLE IF NOT EXISTS mirror_to_device (
  seq INTEGER PRIMARY KEY AUTOINCREMENT, sender TEXT NOT NULL, type TEXT NOT NULL,
  content TEXT NOT NULL, encrypted INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS mirror_pending_events (
  seq INTEGER PRIMARY KEY AUTOINCREMENT, room_id TEXT NOT NULL, event_id TEXT NOT NULL,
  sender TEXT NOT NULL, type TEXT NOT NULL, content TEXT NOT NULL, ts INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS mirror_receipts (
  room_id TEXT NOT NULL, user_id TEXT NOT NULL, receipt_type TEXT NOT NULL, event_id TEXT NOT NULL,
  ts INTEGER NOT NULL, PRIMARY KEY (room_id, user_id, receipt_type)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS mirror_snapshots (room_id TEXT PRIMARY KEY, snapshot TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS mirror_outbox (id INTEGER PRIMARY KEY CHECK (id = 1), content TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS mirror_made_encrypted (room_id TEXT PRIMARY KEY, content TEXT NOT NULL);
)sql";

// Columns that came after the first stores were written; such a store gets them in place.
struct LaterColumn {
  const char* table;
  const char* name;
  const char* definition;
};
constexpr LaterColumn kLaterColumns[] = {
    {"mirror_rooms", "lm_edit_id", "TEXT"},
    {"mirror_rooms", "lm_redacted", "INTEGER NOT NULL DEFAULT 0"},
    {"mirror_rooms", "members_complete", "INTEGER NOT NULL DEFAULT 0"},
    {"mirror_to_device", "decrypted", "INTEGER NOT NULL DEFAULT 0"},
    {"mirror_to_device", "sender_device", "TEXT NOT NULL DEFAULT ''"},
    {"mirror_to_device", "device_verified", "INTEGER NOT NULL DEFAULT 0"},
    {"mirror_pending_events", "handed_out", "INTEGER NOT NULL DEFAULT 0"},
};

}  // namespace

void MirrorSchema::ensure(store::Database& db) {
  store::Transaction tx(db);
  db.exec(kSchema);
  for (const LaterColumn& c : kLaterColumns) db.addColumnIfMissing(c.table, c.name, c.definition);
  tx.commit();
}

}  // namespace diz::native
