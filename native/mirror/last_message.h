// The last message of a room as the room list shows it (mirror_rooms.lm_*), followed through each
// timeline section of a sync answer: a new message replaces it, an edit by its own sender shows
// the edit's text, a redaction leaves the previous message the stored timelines know, else the
// redacted form (the event kept, no text). Reactions, other edits and redactions leave it alone.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace diz::native {

namespace store {
class Database;
}  // namespace store

class TimelineStore;
struct SyncEvent;
struct TimelineEvent;

struct LastMessage {
  std::string eventId;
  std::int64_t ts = 0;
  std::string sender;
  std::string msgtype;
  std::string body;
  std::string type;
  bool undecryptable = false;
  std::string editId;  // the edit whose text is shown; "" for the original text
  bool redacted = false;
};

// The stored last messages and what the stored timelines know. The caller holds the database
// lock and the cycle's transaction for the store's whole life.
class LastMessageStore {
 public:
  explicit LastMessageStore(store::Database& db);
  ~LastMessageStore();
  LastMessageStore(const LastMessageStore&) = delete;
  LastMessageStore& operator=(const LastMessageStore&) = delete;

  std::optional<LastMessage> load(const std::string& roomId);
  void save(const std::string& roomId, const LastMessage& message);

  // From the stored timelines, with the latest edit by the message's own sender folded in; none
  // when they do not hold it.
  std::optional<LastMessage> stored(const std::string& roomId, const std::string& eventId);
  // The newest stored message that is not redacted.
  std::optional<LastMessage> newestStored(const std::string& roomId);

 private:
  TimelineStore& timelines();
  // The stored event as the room list shows it, with its edits folded in.
  std::optional<LastMessage> fromStored(const std::string& roomId, const std::optional<TimelineEvent>& event);

  store::Database& m_db;
  std::unique_ptr<TimelineStore> m_timelines;  // made when first asked: most cycles never do
};

// One room's timeline section, event by event in stream order.
class LastMessageFollower {
 public:
  LastMessageFollower(LastMessageStore& store, std::string roomId);

  void see(const SyncEvent& e);
  // After the section went into the stored timelines: settles what only they know and stores a
  // changed last message.
  void finish();

 private:
  enum class Settle { Nothing, Previous, Refold };

  bool current();
  void redaction(const std::string& target);
  void edit(const SyncEvent& e);

  LastMessageStore& m_store;
  std::string m_roomId;
  std::optional<LastMessage> m_current;
  bool m_loaded = false;
  bool m_changed = false;
  Settle m_settle = Settle::Nothing;
};

}  // namespace diz::native
