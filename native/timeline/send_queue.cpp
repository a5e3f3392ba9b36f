/*
 * Sends a room's events one at a time while showing each as a local echo. send() puts the same
 * shared entry into two lists: m_echoes, which is what echoes() shows, and m_lines, which decides
 * whose turn it is. The calling thread blocks until its entry heads the room's line, makes the
 * request without holding the mutex, then leaves the line and wakes the others. cancel(),
 * dropEchoes() and shutdown() change the same lists or flags under m_mutex, and a waiting send
 * notices this when it wakes.
 */
#include "timeline/send_queue.h"

#include "runtime/call_order.h"
#include "runtime/native_error.h"
#include "timeline/server_call.h"

#include <algorithm>

namespace diz::native {

SendQueue::SendQueue(const net::MatrixClient& client, std::string userId, const TimelineTuning& tuning,
                     ChangeHandler onChange)
    : m_client(client), m_userId(std::move(userId)), m_tuning(tuning), m_onChange(std::move(onChange)) {}

SendQueue::~SendQueue() { shutdown(); }

std::string SendQueue::put(const std::string& roomId, const std::string& type, const std::string& txn,
                           const Json& content) {
  // m_outgoing may change the type as well as the content, so the path below is built from
  // out.first and not from type.
  std::pair<std::string, Json> out = m_outgoing ? m_outgoing(roomId, type, content) : std::make_pair(type, content);
  const std::string path = "/_matrix/client/v3/rooms/" + net::MatrixClient::escape(roomId) + "/send/" +
                           net::MatrixClient::escape(out.first) + "/" + net::MatrixClient::escape(txn);
  const Json answer = putWithRetries(m_client, path, out.second, m_tuning);
  const auto id = answer.find("event_id");
  if (id == answer.end() || !id->is_string() || id->get<std::string>().empty()) {
    throw NativeError("Senden: Antwort des Servers ohne event_id");
  }
  return id->get<std::string>();
}

std::string SendQueue::send(const std::string& roomId, const std::string& type, const Json& content) {
  auto entry = std::make_shared<Entry>();
  entry->ticket = CallOrder::current();
  const std::string txn = m_client.newTransactionId();
  // The echo carries the same transaction id as the request path, which is how cancel() and
  // dropEchoes() find it.
  entry->echo.event = TimelineEvent::local(m_userId, type, content, txn, nowMillis());
  {
    std::lock_guard lock(m_mutex);
    if (m_stopping) throw NativeError("Senden: die Zeitleiste ist geschlossen");
    // By the order the client made the calls, behind what left already.
    const auto isLater = [&](const std::shared_ptr<Entry>& queued) {
      // With tickets 3 and 7 waiting, a new 5 goes in before 7. A waiting entry without a ticket
      // is passed by a ticketed one, while a new entry without a ticket goes to the end. Started,
      // confirmed and failed entries are not passed.
      return !queued->started && queued->echo.state == DizSendezustand::unterwegs && entry->ticket != 0 &&
             (queued->ticket == 0 || queued->ticket > entry->ticket);
    };
    auto& echoes = m_echoes[roomId];
    echoes.insert(std::find_if(echoes.begin(), echoes.end(), isLater), entry);
    auto& line = m_lines[roomId];
    line.insert(std::find_if(line.begin(), line.end(), isLater), entry);
  }
  // Every send the client made before this one is in its line now (or ended without).
  CallOrder::arrived(entry->ticket);
  // Waits outside m_mutex, because the earlier sends need that mutex to take their place in the
  // line.
  CallOrder::waitForEarlier(entry->ticket);
  m_onChange(roomId);
  {
    std::unique_lock lock(m_mutex);
    m_turn.wait(lock, [&] {
      // The line is looked up anew at each wake, since cancel() may have erased it from the map in
      // the meantime.
      const auto line = m_lines.find(roomId);
      return entry->cancelled || m_stopping ||
             (line != m_lines.end() && !line->second.empty() && line->second.front() == entry);
    });
    // cancel() has already taken the entry out of both lists, so nothing is left to tidy here.
    if (entry->cancelled) throw NativeError("Senden abgebrochen");
    if (m_stopping) {
      auto& line = m_lines[roomId];
      line.erase(std::remove(line.begin(), line.end(), entry), line.end());
      entry->echo.state = DizSendezustand::gescheitert;
      throw NativeError("Senden: die Zeitleiste ist geschlossen");
    }
    // Set under the same lock that saw the turn come: from here on cancel() refuses the entry and
    // later arrivals no longer sort in before it.
    entry->started = true;
  }
  // Runs after success and failure alike, so a failed send does not hold up the ones behind it.
  auto finish = [&](DizSendezustand state, const std::string& eventId) {
    {
      std::lock_guard lock(m_mutex);
      auto& line = m_lines[roomId];
      line.erase(std::remove(line.begin(), line.end(), entry), line.end());
      if (line.empty()) m_lines.erase(roomId);
      entry->echo.state = state;
      entry->echo.event.eventId = eventId;
      // A failed edit or reaction is not shown anywhere, so nothing could ever cancel it.
      if (state == DizSendezustand::gescheitert && entry->echo.event.hidden()) {
        auto& list = m_echoes[roomId];
        list.erase(std::remove(list.begin(), list.end(), entry), list.end());
        if (list.empty()) m_echoes.erase(roomId);
      }
    }
    // All rooms share one condition variable; waking a single thread could hit one from another
    // room and leave the next send asleep.
    m_turn.notify_all();
    m_onChange(roomId);
  };
  try {
    std::string eventId = put(roomId, type, txn, content);
    // The change handler runs inside this try: an exception from it would turn the confirmed echo
    // into a failed one, hence the rule that it must not throw.
    finish(DizSendezustand::bestaetigt, eventId);
    return eventId;
  } catch (...) {
    finish(DizSendezustand::gescheitert, "");
    rethrowAsNativeError("Senden");
  }
}

std::string SendQueue::sendNow(const std::string& roomId, const std::string& type, const Json& content) {
  // Still passes through m_outgoing, but has no entry, so cancel() cannot find it.
  return serverCall("Senden", [&] { return put(roomId, type, m_client.newTransactionId(), content); });
}

bool SendQueue::cancel(const std::string& roomId, const std::string& transactionId) {
  {
    std::lock_guard lock(m_mutex);
    const auto room = m_echoes.find(roomId);
    if (room == m_echoes.end()) return false;
    auto& list = room->second;
    const auto it = std::find_if(list.begin(), list.end(), [&](const std::shared_ptr<Entry>& e) {
      return e->echo.event.transactionId == transactionId;
    });
    if (it == list.end()) return false;
    // A copy of the pointer, because the iterator is invalid after list.erase and the entry is
    // still needed to clear the line.
    const std::shared_ptr<Entry> entry = *it;
    const bool waiting = entry->echo.state == DizSendezustand::unterwegs && !entry->started;
    if (!waiting && entry->echo.state != DizSendezustand::gescheitert) return false;
    entry->cancelled = true;
    list.erase(it);
    if (list.empty()) m_echoes.erase(room);
    if (const auto line = m_lines.find(roomId); line != m_lines.end()) {
      auto& q = line->second;
      q.erase(std::remove(q.begin(), q.end(), entry), q.end());
      if (q.empty()) m_lines.erase(line);
    }
  }
  m_turn.notify_all();
  m_onChange(roomId);
  return true;
}

std::vector<SendQueue::Echo> SendQueue::echoes(const std::string& roomId) const {
  std::lock_guard lock(m_mutex);
  std::vector<Echo> out;
  const auto room = m_echoes.find(roomId);
  if (room == m_echoes.end()) return out;
  for (const auto& entry : room->second) out.push_back(entry->echo);
  return out;
}

void SendQueue::dropEchoes(const std::string& roomId, const std::vector<std::string>& transactionIds) {
  if (transactionIds.empty()) return;
  std::lock_guard lock(m_mutex);
  const auto room = m_echoes.find(roomId);
  if (room == m_echoes.end()) return;
  auto& list = room->second;
  // A send still on its way may go too (its copy came first); its thread holds the entry.
  std::erase_if(list, [&](const std::shared_ptr<Entry>& e) {
    // The entry leaves m_echoes but keeps its place in m_lines, so the order of sending is
    // unaffected.
    return std::find(transactionIds.begin(), transactionIds.end(), e->echo.event.transactionId) != transactionIds.end();
  });
  if (list.empty()) m_echoes.erase(room);
}

void SendQueue::shutdown() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  // Waiting sends wake, see m_stopping and throw; a started one no longer checks the flag.
  m_turn.notify_all();
}

}  // namespace diz::native
