// Own events on their way out. Each send first shows as a local echo (state "unterwegs"), waits
// behind the earlier sends of its room (in the order the client made the calls, whatever order
// the workers run them in) so that a room's events leave in order, and then goes
// out as PUT /rooms/{room}/send/{type}/{txn}. The echo turns "bestaetigt" with the event id or
// "gescheitert"; it disappears once the server's copy of the event is stored (sync or paging),
// which the owner checks by transaction id and event id, so an event is never shown twice.
// The queue's mutex is never held while the database lock is taken.
#pragma once

#include "net/matrix_client.h"
#include "runtime/native_types.h"
#include "timeline/timeline_event.h"
#include "timeline/timeline_tuning.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace diz::native {

class SendQueue {
 public:
  // Called without the queue's lock; must not throw.
  using ChangeHandler = std::function<void(const std::string& roomId)>;
  // What goes out for an event (its encrypted form); called in the room's turn, right before
  // the request, so that a room's events are encrypted in the order they leave. May throw: the
  // send then fails.
  using Outgoing = std::function<std::pair<std::string, Json>(const std::string& roomId, const std::string& type,
                                                              const Json& content)>;

  SendQueue(const net::MatrixClient& client, std::string userId, const TimelineTuning& tuning, ChangeHandler onChange);
  ~SendQueue();

  // Queues, shows and sends one event; answers its event id. NativeError when the send failed
  // (the echo stays as "gescheitert") or was cancelled before it went out.
  std::string send(const std::string& roomId, const std::string& type, const Json& content);
  // Sends at once, beside the queue and without an echo (call invitations).
  std::string sendNow(const std::string& roomId, const std::string& type, const Json& content);

  // Removes a send that has not gone out yet, or a failed one; false when it is on its way,
  // done, or unknown.
  bool cancel(const std::string& roomId, const std::string& transactionId);

  struct Echo {
    TimelineEvent event;  // eventId empty until confirmed; transactionId set
    DizSendezustand state = DizSendezustand::unterwegs;
  };
  std::vector<Echo> echoes(const std::string& roomId) const;
  // Drops the echoes whose transaction ids are given (their server copies are stored).
  // Calling it for a send still on its way is fine: that send finishes without its echo.
  void dropEchoes(const std::string& roomId, const std::vector<std::string>& transactionIds);

  // Set once, before the first send; empty: events go out as they are.
  void setOutgoing(Outgoing outgoing) { m_outgoing = std::move(outgoing); }

  // Queued sends give up; sends on their way finish.
  void shutdown();

 private:
  struct Entry {
    Echo echo;
    bool started = false;
    bool cancelled = false;
    std::uint64_t ticket = 0;  // the client's call order; 0: none (sent from within the core)
  };
  std::string put(const std::string& roomId, const std::string& type, const std::string& txn, const Json& content);

  const net::MatrixClient& m_client;
  const std::string m_userId;
  const TimelineTuning& m_tuning;
  ChangeHandler m_onChange;
  Outgoing m_outgoing;

  mutable std::mutex m_mutex;
  std::condition_variable m_turn;
  std::map<std::string, std::vector<std::shared_ptr<Entry>>> m_echoes;  // room → echoes in send order
  std::map<std::string, std::deque<std::shared_ptr<Entry>>> m_lines;    // room → sends not yet done
  bool m_stopping = false;
};

}  // namespace diz::native
