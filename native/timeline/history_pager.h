// Pages a room's history backwards from the server (GET /rooms/{room}/messages, dir=b) into
// the stored timeline, below its oldest stored event. Runs without any lock while the request
// is under way; the store drops a page that a parallel page or a fresh start overtook.
#pragma once

#include "net/matrix_client.h"
#include "timeline/timeline_event.h"
#include "timeline/timeline_store.h"
#include "timeline/timeline_tuning.h"

#include <optional>
#include <string>
#include <vector>

namespace diz::native {

namespace crypto {
class RoomEncryption;
}

class HistoryPager {
 public:
  HistoryPager(TimelineStore& store, const net::MatrixClient& client, const TimelineTuning& tuning)
      : m_store(store), m_client(client), m_tuning(tuning) {}

  // Encrypted events of a page are decrypted with it; null: they stay as they came.
  void setEncryption(crypto::RoomEncryption* crypto) { m_crypto = crypto; }

  // One page before the oldest stored event. False when there is nothing further back (the
  // room's start, or no token to page with).
  bool fetchOlderPage(const std::string& roomId);

  struct Page {
    std::vector<TimelineEvent> events;  // newest first, malformed ones skipped
    std::optional<std::string> end;     // none: the room's start was reached
  };
  // One page of GET /messages dir=b; from empty: from the room's newest event.
  Page fetchPage(const std::string& roomId, const std::string& from, int limit) const;
  // The page in a /messages answer that was asked from `from`.
  static Page pageOf(const Json& answer, const std::string& roomId, const std::string& from,
                     crypto::RoomEncryption* crypto = nullptr);

 private:
  TimelineStore& m_store;
  const net::MatrixClient& m_client;
  const TimelineTuning& m_tuning;
  crypto::RoomEncryption* m_crypto = nullptr;
};

}  // namespace diz::native
