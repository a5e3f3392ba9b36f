/*
 * Numbers calls and lets one wait until no ordered call with a lower number is outstanding. take()
 * issues the ticket, a Scope makes it current on the thread that runs the call, and arrived() or
 * the Scope's end clears it and wakes the waiters. The shared state sits behind one mutex; only
 * the current ticket is per thread.
 */
#include "runtime/call_order.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <vector>

namespace diz::native {

namespace {

struct CallOrderState {
  std::mutex mutex;
  std::condition_variable arrivals;
  // Sorted, so the first element is the earliest outstanding ticket and the only one a waiter
  // needs to check.
  std::set<std::uint64_t> onTheirWay;
  std::vector<std::int32_t> ordered;
  std::uint64_t next = 0;
};

CallOrderState& callOrderState() {
  static CallOrderState state;
  return state;
}

thread_local std::uint64_t t_currentTicket = 0;

}  // namespace

void CallOrder::orderOperations(std::initializer_list<std::int32_t> functionIds) {
  CallOrderState& state = callOrderState();
  std::lock_guard lock(state.mutex);
  for (const std::int32_t id : functionIds) {
    if (std::find(state.ordered.begin(), state.ordered.end(), id) == state.ordered.end()) state.ordered.push_back(id);
  }
}

bool CallOrder::isOrdered(std::int32_t functionId) {
  CallOrderState& state = callOrderState();
  std::lock_guard lock(state.mutex);
  return std::find(state.ordered.begin(), state.ordered.end(), functionId) != state.ordered.end();
}

std::uint64_t CallOrder::take(std::int32_t functionId) {
  CallOrderState& state = callOrderState();
  std::lock_guard lock(state.mutex);
  // Numbering and announcing share one lock, so no later ticket can exist while an earlier ordered
  // one is still unannounced. Counting starts at 1, which leaves 0 for "no call".
  const std::uint64_t ticket = ++state.next;
  if (std::find(state.ordered.begin(), state.ordered.end(), functionId) != state.ordered.end()) {
    state.onTheirWay.insert(ticket);
  }
  return ticket;
}

std::uint64_t CallOrder::current() { return t_currentTicket; }

void CallOrder::arrived(std::uint64_t ticket) {
  if (ticket == 0) return;
  CallOrderState& state = callOrderState();
  {
    std::lock_guard lock(state.mutex);
    // Unordered tickets and second arrivals erase nothing and wake nobody.
    if (state.onTheirWay.erase(ticket) == 0) return;
  }
  // Waiters hold different tickets, so all must recheck.
  state.arrivals.notify_all();
}

void CallOrder::waitForEarlier(std::uint64_t ticket) {
  if (ticket == 0) return;
  CallOrderState& state = callOrderState();
  std::unique_lock lock(state.mutex);
  // With 3 and 5 outstanding, ticket 3 passes at once and 5 waits until 3 is erased; a call's own
  // ticket never blocks it.
  state.arrivals.wait(lock, [&] { return state.onTheirWay.empty() || *state.onTheirWay.begin() >= ticket; });
}

CallOrder::Scope::Scope(std::uint64_t ticket) : m_ticket(ticket), m_outer(t_currentTicket) { t_currentTicket = ticket; }

CallOrder::Scope::~Scope() {
  t_currentTicket = m_outer;
  arrived(m_ticket);
}

}  // namespace diz::native
