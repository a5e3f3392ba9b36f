#include "test_controls.h"

namespace diz::testing::homeserver {
namespace {
bool startsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }
}  // namespace

void TestControls::failNext(std::string pathPrefix, int status, std::string body, int count) {
  if (count > 0) m_failures.push_back(Failure{std::move(pathPrefix), InjectedFailure{status, std::move(body)}, count});
}

void TestControls::stallNext(std::string pathPrefix, std::chrono::milliseconds delay, int count) {
  if (count > 0) m_stalls.push_back(Stall{std::move(pathPrefix), delay, count});
}

void TestControls::record(const std::string& method, const std::string& path) { m_requests.emplace_back(method, path); }

int TestControls::requestCount(const std::string& method, const std::string& pathPrefix) const {
  int count = 0;
  for (const auto& [m, path] : m_requests) {
    if ((method.empty() || m == method) && startsWith(path, pathPrefix)) ++count;
  }
  return count;
}

std::optional<std::chrono::milliseconds> TestControls::takeStall(const std::string& path) {
  for (auto it = m_stalls.begin(); it != m_stalls.end(); ++it) {
    if (!startsWith(path, it->prefix)) continue;
    const auto delay = it->delay;
    if (--it->remaining == 0) m_stalls.erase(it);
    return delay;
  }
  return std::nullopt;
}

std::optional<InjectedFailure> TestControls::takeFailure(const std::string& path) {
  for (auto it = m_failures.begin(); it != m_failures.end(); ++it) {
    if (!startsWith(path, it->prefix)) continue;
    InjectedFailure failure = it->failure;
    if (--it->remaining == 0) m_failures.erase(it);
    return failure;
  }
  return std::nullopt;
}

}  // namespace diz::testing::homeserver
