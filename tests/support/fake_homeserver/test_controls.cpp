/*
 * Arms canned answers, stalls, late answers and rate limits by path prefix, and hands them out as
 * requests arrive. Arming appends to a list; taking walks it from the front and uses up the first
 * entry whose prefix matches, so of two overlapping prefixes the one armed earlier goes first. An
 * entry leaves its list with its last use, so stored counts stay above zero. Rate limits instead
 * stay until replaced and remember when they served. Nothing here takes a lock itself.
 */
#include "test_controls.h"

#include <utility>

namespace diz::testing::homeserver {
namespace {
// A text shorter than the prefix simply compares unequal, and an empty prefix matches every path.
// The match knows no path segments: "/a/sync" also matches "/a/sync2".
bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// A template because the log's Request type is private to TestControls and cannot be named here.
// An empty method counts all methods.
template <class Request>
int countOf(const std::vector<Request>& requests, const std::string& method, const std::string& pathPrefix) {
  int count = 0;
  for (const Request& request : requests) {
    if ((method.empty() || request.method == method) && startsWith(request.path, pathPrefix)) ++count;
  }
  return count;
}
}  // namespace

void TestControls::failNext(std::string pathPrefix, int status, std::string body, int count) {
  InjectedFailure failure;
  failure.status = status;
  failure.body = std::move(body);
  answerNext(std::move(pathPrefix), std::move(failure), count);
}

// A count of zero or less arms nothing: takeFailure decrements before it compares, so an entry has
// to start with at least one use.
void TestControls::answerNext(std::string pathPrefix, InjectedFailure answer, int count) {
  if (count > 0) m_failures.push_back(Failure{std::move(pathPrefix), std::move(answer), count});
}

void TestControls::stallNext(std::string pathPrefix, std::chrono::milliseconds delay, int count) {
  if (count > 0) m_stalls.push_back(Stall{std::move(pathPrefix), delay, count});
}

void TestControls::answerLateNext(std::string pathPrefix, int count) {
  if (count > 0) m_late.push_back(Stall{std::move(pathPrefix), {}, count});
}

bool TestControls::takeLate(const std::string& method, const std::string& path) {
  // Checked before the list, so a POST to a matching path does not use up a hold meant for a GET.
  if (method != "GET") return false;
  for (auto it = m_late.begin(); it != m_late.end(); ++it) {
    if (!startsWith(path, it->prefix)) continue;
    if (--it->remaining == 0) m_late.erase(it);
    return true;
  }
  return false;
}

void TestControls::limitRate(std::string pathPrefix, int allowedRequests, std::chrono::milliseconds window) {
  // The old rule goes first, so a negative allowance or an empty window just lifts the limit. An
  // allowance of 0 is kept and refuses every matching request.
  std::erase_if(m_limits, [&](const RateLimit& limit) { return limit.prefix == pathPrefix; });
  if (allowedRequests < 0 || window <= std::chrono::milliseconds::zero()) return;
  m_limits.push_back(RateLimit{std::move(pathPrefix), allowedRequests, window, {}});
}

void TestControls::record(const std::string& method, const std::string& path, const std::string& target) {
  m_requests.push_back(Request{method, path, target});
}

void TestControls::recordAnswer(const std::string& method, const std::string& path) {
  m_answers.push_back(Request{method, path, {}});
}

int TestControls::requestCount(const std::string& method, const std::string& pathPrefix) const {
  return countOf(m_requests, method, pathPrefix);
}

int TestControls::answerCount(const std::string& method, const std::string& pathPrefix) const {
  return countOf(m_answers, method, pathPrefix);
}

std::vector<std::string> TestControls::requestTargets(const std::string& method, const std::string& pathPrefix) const {
  std::vector<std::string> targets;
  for (const Request& request : m_requests) {
    if ((method.empty() || request.method == method) && startsWith(request.path, pathPrefix))
      targets.push_back(request.target);
  }
  return targets;
}

std::optional<std::chrono::milliseconds> TestControls::takeStall(const std::string& path) {
  for (auto it = m_stalls.begin(); it != m_stalls.end(); ++it) {
    if (!startsWith(path, it->prefix)) continue;
    // Copied out first, since the erase below destroys the entry.
    const auto delay = it->delay;
    if (--it->remaining == 0) m_stalls.erase(it);
    return delay;
  }
  return std::nullopt;
}

std::optional<InjectedFailure> TestControls::takeFailure(const std::string& path) {
  for (auto it = m_failures.begin(); it != m_failures.end(); ++it) {
    if (!startsWith(path, it->prefix)) continue;
    if (--it->remaining > 0) return it->failure;
    // The last use takes the answer itself: a made sync answer is several megabytes.
    InjectedFailure failure = std::move(it->failure);
    m_failures.erase(it);
    return failure;
  }
  return std::nullopt;
}

// The first matching rule decides alone; later ones are neither asked nor charged.
std::optional<std::chrono::milliseconds> TestControls::takeRateLimit(const std::string& path, Clock::time_point now) {
  for (RateLimit& limit : m_limits) {
    if (!startsWith(path, limit.prefix)) continue;
    while (!limit.served.empty() && now - limit.served.front() >= limit.window) limit.served.pop_front();
    // With 2 allowed per 1000 ms and requests served at 0 and 300, one at 400 is told to wait 600;
    // at 1000 the first has left the window and the request is served.
    if (static_cast<int>(limit.served.size()) < limit.allowed) {
      limit.served.push_back(now);
      return std::nullopt;
    }
    if (limit.served.empty()) return limit.window;  // nothing allowed at all
    // Until the oldest served request leaves the window, rounded up to whole milliseconds.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(limit.served.front() + limit.window - now);
    return std::max(wait, std::chrono::milliseconds(1));
  }
  return std::nullopt;
}

}  // namespace diz::testing::homeserver
