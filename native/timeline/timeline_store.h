// The stored timelines of all rooms in the shared database (tables "timeline_events" and
// "timeline_rooms"). Every room's events carry a position: appends from sync count up, pages
// fetched backwards count down, so "ORDER BY pos" is the room's order. Every function takes the
// database lock itself; writes run in a store::Transaction, which joins the caller's.
#pragma once

#include "timeline/timeline_event.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace diz::native {

namespace store {
class Database;
class RowInserter;
}  // namespace store

class TimelineStore {
 public:
  explicit TimelineStore(store::Database& db);
  ~TimelineStore();
  TimelineStore(const TimelineStore&) = delete;
  TimelineStore& operator=(const TimelineStore&) = delete;

  store::Database& db() const { return m_db; }

  struct RoomState {
    std::optional<std::string> prevBatch;  // pages further back than the oldest stored event
    bool atStart = false;                  // the oldest stored event is the room's first
    std::int64_t generation = 0;           // counts the times the room's timeline started afresh
  };
  RoomState roomState(const std::string& roomId) const;

  struct SyncOutcome {
    bool changed = false;  // an event was stored
    bool reset = false;    // a gap: the older stored events were dropped
  };
  // For a caller about to write many rooms' events at once, inside its transaction: while no
  // event is stored, the events' secondary indexes are dropped (true), so that restoreIndexes
  // builds each from the written rows in one pass instead of every row going into each. Reads
  // meanwhile find the same rows, without the indexes' help. The transaction must restore them
  // before it commits; a rollback brings them back by itself.
  bool setIndexesAside();
  void restoreIndexes();

  // Appends the events of one sync timeline (oldest first). limited with none of the events
  // already stored means a gap: the room's timeline starts afresh from prevBatch.
  SyncOutcome appendSync(const std::string& roomId, const std::vector<TimelineEvent>& events, bool limited,
                         const std::optional<std::string>& prevBatch);

  // Stores one page fetched backwards (newest first) below the oldest stored event, unless the
  // room's timeline started afresh meanwhile (generation) or another page already went in
  // (fromToken no longer the stored token). end: the token for the next page; none at the start.
  bool prependPage(const std::string& roomId, std::int64_t generation, const std::string& fromToken,
                   const std::vector<TimelineEvent>& newestFirst, const std::optional<std::string>& end);

  // Rooms where a limited sync dropped the stored events and paging back has not yet brought
  // the newest of them again (nor reached the room's start): their stored history has a gap.
  std::vector<std::string> roomsWithGaps() const;

  // Shown events (not hidden), oldest first.
  std::vector<TimelineEvent> newestVisible(const std::string& roomId, int limit) const;
  std::vector<TimelineEvent> visibleFrom(const std::string& roomId, std::int64_t fromPosition, int limit) const;
  // Up to limit shown events older than position, newest first.
  std::vector<TimelineEvent> visibleBefore(const std::string& roomId, std::int64_t position, int limit) const;
  bool hasVisibleBefore(const std::string& roomId, std::int64_t position) const;
  // The newest shown message (m.room.message, m.sticker, m.room.encrypted; no state) that is
  // not redacted.
  std::optional<TimelineEvent> newestMessage(const std::string& roomId) const;

  // Edits and annotations pointing at eventId that are not redacted, in room order.
  std::vector<TimelineEvent> relationsOf(const std::string& roomId, const std::string& eventId) const;
  std::optional<TimelineEvent> find(const std::string& roomId, const std::string& eventId) const;
  // The room's stored events that are still encrypted with the session (not redacted).
  std::vector<TimelineEvent> encryptedOf(const std::string& roomId, const std::string& sessionId) const;
  // Puts the decrypted form of a stored event in its place (same id and position).
  void replaceDecrypted(const std::string& roomId, const TimelineEvent& event);

  // Whether the sync copy of an own echo is stored (by transaction id or event id).
  bool holdsEcho(const std::string& roomId, const std::string& transactionId, const std::string& eventId) const;

 private:
  // Stores the event at position; false when it is stored already.
  bool insert(const std::string& roomId, const TimelineEvent& event, std::int64_t position);
  // Stores a sync's events into a room that holds none, from position top + 1 on, several rows
  // to a statement; the rows are those insert() would leave, one event after another. A
  // redaction of an event can only be one of the batch then, and the store is not asked.
  // Answers the new top; sawCreate when m.room.create went in.
  std::int64_t insertIntoEmptyRoom(const std::string& roomId, const std::vector<TimelineEvent>& events,
                                   std::int64_t top, bool& sawCreate);
  bool ensureRoom(const std::string& roomId);  // true: the room's row is new

  store::Database& m_db;
  std::unique_ptr<store::RowInserter> m_eventRows;
};

}  // namespace diz::native
