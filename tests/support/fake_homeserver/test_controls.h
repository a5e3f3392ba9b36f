// What tests steer from outside: failures, stalls and rate limits for requests whose path starts
// with a prefix, and a log of every request received and answered. Guarded by the server's one
// mutex.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace diz::testing::homeserver {

struct InjectedFailure {
  int status = 500;
  std::string body;
  std::string contentType = "application/json";
  std::string contentEncoding;  // the body is sent as it is, already encoded
};

class TestControls {
 public:
  using Clock = std::chrono::steady_clock;

  void failNext(std::string pathPrefix, int status, std::string body, int count);
  void answerNext(std::string pathPrefix, InjectedFailure answer, int count);
  void stallNext(std::string pathPrefix, std::chrono::milliseconds delay, int count);
  // At most allowedRequests matching requests are served within any span of `window`; a new
  // rule for the same prefix replaces the old one.
  void limitRate(std::string pathPrefix, int allowedRequests, std::chrono::milliseconds window);
  // GET requests only: the answer is made at arrival and held until the next release, which
  // also ends the holds not taken by then.
  void answerLateNext(std::string pathPrefix, int count);
  void releaseLateAnswers() {
    ++m_lateReleases;
    m_late.clear();
  }
  std::uint64_t lateReleases() const { return m_lateReleases; }

  // target: the path with its query, as sent.
  void record(const std::string& method, const std::string& path, const std::string& target);
  // The answer is made (the request's work done), whether it was served, failed or refused.
  void recordAnswer(const std::string& method, const std::string& path);
  int requestCount(const std::string& method, const std::string& pathPrefix) const;
  int answerCount(const std::string& method, const std::string& pathPrefix) const;
  std::vector<std::string> requestTargets(const std::string& method, const std::string& pathPrefix) const;

  // Each takes one use of the first armed entry matching the path.
  std::optional<std::chrono::milliseconds> takeStall(const std::string& path);
  std::optional<InjectedFailure> takeFailure(const std::string& path);
  bool takeLate(const std::string& method, const std::string& path);
  // The wait to tell a request over its rate limit; none when it may be served (it then counts
  // against the limit, a refused one does not).
  std::optional<std::chrono::milliseconds> takeRateLimit(const std::string& path, Clock::time_point now);

 private:
  struct Failure {
    std::string prefix;
    InjectedFailure failure;
    int remaining;
  };
  struct Stall {
    std::string prefix;
    std::chrono::milliseconds delay;
    int remaining;
  };
  struct RateLimit {
    std::string prefix;
    int allowed;
    std::chrono::milliseconds window;
    std::deque<Clock::time_point> served;  // within the window, oldest first
  };
  struct Request {
    std::string method;
    std::string path;
    std::string target;
  };

  std::vector<Failure> m_failures;
  std::vector<Stall> m_stalls;
  std::vector<Stall> m_late;  // without a delay: held until released
  std::uint64_t m_lateReleases = 0;
  std::vector<RateLimit> m_limits;
  std::vector<Request> m_requests;
  std::vector<Request> m_answers;  // without the target
};

}  // namespace diz::testing::homeserver
