// Rate limits through MatrixClient against a loopback server that answers 429 as scripted:
// the wait the server names (body or Retry-After header) is waited out and the same request
// sent again, a wait past the call's bound throws at once, the abort flag ends a wait.
#include "net/rate_limit.h"
#include "net/json.h"
#include "net/matrix_client.h"
#include "runtime/runtime_stopping.h"

#include "loopback_server.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>

namespace diz::native::net {
namespace {

using diz::testing::LoopbackServer;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// One scripted response. An empty retryAfter sends no header at all, so a case can name its wait
// in the body, in the header or in both.
struct Answer {
  int status = 429;
  std::string body;
  std::string retryAfter;  // header value; none when empty
};

// A 429 that names its wait in the body alone: limited(150) ends in "retry_after_ms":150} and
// carries no Retry-After header.
Answer limited(int retryAfterMs) {
  return {429,
          R"({"errcode":"M_LIMIT_EXCEEDED","error":"Too Many Requests","retry_after_ms":)" +
              std::to_string(retryAfterMs) + "}",
          ""};
}

// The route handler runs on a server thread while the test thread reads what it recorded, so
// m_mutex guards the script, the arrivals and the targets together. The accessors return copies,
// which stay valid after the lock is gone.
class RateLimitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_server.routes().Get("/_matrix/client/v3/limited", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(m_mutex);
      m_arrivals.push_back(Clock::now());
      m_targets.push_back(req.target);
      // The nth request since script() gets the nth answer, and requests past the end succeed.
      // With one scripted answer, request 0 is limited and request 1 gets {"ok":true}.
      const std::size_t index = m_arrivals.size() - 1;
      if (index < m_script.size()) {
        const Answer& answer = m_script[index];
        res.status = answer.status;
        if (!answer.retryAfter.empty()) res.set_header("Retry-After", answer.retryAfter);
        res.set_content(answer.body, "application/json");
      } else {
        res.set_content(R"({"ok":true})", "application/json");
      }
      // Signalled before the response has gone out, so a test woken here knows that the request
      // arrived, not that the client has read the answer.
      m_arrived.notify_all();
    });
    m_server.start();
    m_client.emplace(m_http, m_server.base(), "syt_token_1234");
  }

  // Clearing the arrivals restarts the index at 0. Without it, the second case of a loop would
  // begin past the end of its script and succeed at once.
  void script(std::vector<Answer> answers) {
    std::lock_guard lock(m_mutex);
    m_script = std::move(answers);
    m_arrivals.clear();
    m_targets.clear();
  }
  std::vector<Clock::time_point> arrivals() {
    std::lock_guard lock(m_mutex);
    return m_arrivals;
  }
  std::vector<std::string> targets() {
    std::lock_guard lock(m_mutex);
    return m_targets;
  }
  // False after 10 s without enough requests. The predicate is checked before sleeping, so a
  // request that came earlier is not missed.
  bool awaitArrivals(std::size_t count) {
    std::unique_lock lock(m_mutex);
    return m_arrived.wait_for(lock, 10s, [&] { return m_arrivals.size() >= count; });
  }
  // The space in the query value makes its encoding visible in the recorded target.
  Json callLimited(const CallOptions& options = {}) {
    return m_client->get("/_matrix/client/v3/limited", {{"q", "gleich bleibt"}}, options);
  }

  LoopbackServer m_server;
  std::shared_ptr<HttpClient> m_http = std::make_shared<HttpClient>(std::vector<std::string>{});
  // Empty until SetUp, because the client is built from the base address of the started server.
  std::optional<MatrixClient> m_client;

  std::mutex m_mutex;
  std::condition_variable m_arrived;
  std::vector<Answer> m_script;
  std::vector<Clock::time_point> m_arrivals;
  std::vector<std::string> m_targets;
};

TEST_F(RateLimitTest, WaitsAsTheServerAsksAndSendsTheSameRequestAgain) {
  struct Case {
    const char* name;
    Answer answer;
    // Only a lower bound per case, since a busy machine can stretch a gap but must not shorten it.
    std::chrono::milliseconds leastGap;
  };
  const Case cases[] = {
      {"retry_after_ms in the body", limited(150), 150ms},
      {"Retry-After in seconds", {429, R"({"errcode":"M_LIMIT_EXCEEDED","error":"Too Many Requests"})", "1"}, 1000ms},
      {"Retry-After as a date in the past, no Matrix body",
       {429, "<html>Too Many Requests</html>", "Wed, 21 Oct 2015 07:28:00 GMT"},
       0ms},
      // The body's milliseconds are finer than the header's seconds.
      {"body before header", {429, limited(100).body, "30"}, 100ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script({c.answer});
    const auto start = Clock::now();
    EXPECT_EQ(callLimited(), (Json{{"ok", true}}));
    const auto seen = arrivals();
    // Fatal, because seen[1] and sent[1] are read below.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_GE(seen[1] - seen[0], c.leastGap);
    // This ceiling also decides the last case: its body asks for 100 ms and its header for 30 s,
    // so waiting by the header would break it.
    EXPECT_LT(Clock::now() - start, 10s);
    const auto sent = targets();
    EXPECT_EQ(sent[0], sent[1]);
    EXPECT_NE(sent[0].find("q=gleich%20bleibt"), std::string::npos) << sent[0];
  }
}

// The bound covers the sum of a call's waits, not each one. With 300 ms answers and a 700 ms
// bound, the waits reach 300 and then 600; a third would make 900, so the third answer throws
// without being waited out.
TEST_F(RateLimitTest, AWaitPastTheBoundThrowsWithTheWaitReadable) {
  struct Case {
    const char* name;
    std::vector<Answer> answers;
    std::chrono::milliseconds bound;
    // Requests the server sees, including the one whose answer makes the call throw.
    std::size_t requests;
    // The wait named by the last answer, not the total: 300 in the second case, although 600 ms
    // have already been waited.
    std::int64_t retryAfterMs;
  };
  const Case cases[] = {
      {"one wait longer than the bound", {limited(5000)}, 1000ms, 1, 5000},
      {"waits that add up past the bound", {limited(300), limited(300), limited(300)}, 700ms, 3, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script(c.answers);
    CallOptions options;
    options.rateLimitWait = c.bound;
    try {
      callLimited(options);
      ADD_FAILURE() << "no MatrixError";
    } catch (const MatrixError& error) {
      EXPECT_EQ(error.status(), 429);
      EXPECT_EQ(error.errcode(), "M_LIMIT_EXCEEDED");
      EXPECT_EQ(error.retryAfterMs(), c.retryAfterMs);
      // The text must carry the code and the wait as well, next to each other and in this order,
      // apart from the accessors checked above.
      EXPECT_NE(std::string(error.what())
                    .find("[DIZ_ERRCODE=M_LIMIT_EXCEEDED] [DIZ_RETRY_AFTER_MS=" + std::to_string(c.retryAfterMs) + "]"),
                std::string::npos)
          << error.what();
    }
    EXPECT_EQ(arrivals().size(), c.requests);
  }
}

TEST_F(RateLimitTest, TheAbortFlagEndsTheWait) {
  script({limited(30000)});
  // Declared before the future: a future from std::async waits for its task when destroyed, so the
  // flag and the options outlive the thread that uses them.
  std::atomic<bool> abort{false};
  CallOptions options;
  options.abort = &abort;
  // Only a TransportError becomes a value. A normal return gives nullopt and fails the comparison,
  // and any other exception comes out of call.get().
  auto call = std::async(std::launch::async, [&]() -> std::optional<TransportFailure> {
    try {
      callLimited(options);
    } catch (const TransportError& error) {
      return error.kind();
    }
    return std::nullopt;
  });
  // Raising the flag before the request has arrived could end the call with nothing sent, and the
  // count of one at the end would not hold.
  ASSERT_TRUE(awaitArrivals(1));
  const auto aborted = Clock::now();
  abort = true;
  ASSERT_EQ(call.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(call.get(), TransportFailure::Aborted);
  // The server asked for 30 s, so returning within one shows that the wait was cut short.
  EXPECT_LT(Clock::now() - aborted, 1s);
  EXPECT_EQ(arrivals().size(), 1u);
}

TEST(RateLimitWait, EndsWhenTheFlagRises) {
  std::atomic<bool> abort{false};
  auto wait = std::async(std::launch::async, [&] { return waitUnlessAborted(30s, &abort); });
  const auto raised = Clock::now();
  // The task may or may not have begun its wait by now; the result has to be false in both orders.
  abort = true;
  ASSERT_EQ(wait.wait_for(10s), std::future_status::ready);
  EXPECT_FALSE(wait.get());
  EXPECT_LT(Clock::now() - raised, 1s);

  // True means that the wait ran its full length. A null flag is allowed and leaves only the time
  // and the runtime's stop to end it.
  EXPECT_TRUE(waitUnlessAborted(0ms, nullptr));
  abort = true;
  EXPECT_FALSE(waitUnlessAborted(30s, &abort)) << "a flag up beforehand ends it at once";
}

TEST(RateLimitWait, EndsWhenTheRuntimeStops) {
  auto wait = std::async(std::launch::async, [] { return waitUnlessAborted(30s, nullptr); });
  {
    // The result is awaited inside the braces because the stop lasts only as long as this scope. A
    // wait that missed it would run its whole 30 s.
    const StoppingScope stopping;
    ASSERT_EQ(wait.wait_for(10s), std::future_status::ready);
  }
  EXPECT_FALSE(wait.get());
  EXPECT_TRUE(waitUnlessAborted(1ms, nullptr)) << "the flag is down again once the runtime has stopped";
}

TEST(RetryAfterHeader, ReadsSecondsAndDates) {
  // 2015-10-21 07:28:00 UTC, the date below.
  const std::chrono::system_clock::time_point date{std::chrono::seconds(1445412480)};
  // Used as the current time, so each of the three date forms has to come out as 5000 ms. Plain
  // seconds do not depend on it: "120" is 120000.
  const auto fiveBefore = date - 5s;
  struct Case {
    std::string value;
    // nullopt marks a value that cannot be read, which is different from 0, a wait that is already
    // over.
    std::optional<std::int64_t> ms;
  };
  const Case cases[] = {
      {"0", 0},
      {"120", 120000},
      {"Wed, 21 Oct 2015 07:28:00 GMT", 5000},
      {"Wednesday, 21-Oct-15 07:28:00 GMT", 5000},
      {"Wed Oct 21 07:28:00 2015", 5000},
      {"", std::nullopt},
      {"bald", std::nullopt},
      {"-5", std::nullopt},
      {"1.5", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(retryAfterHeaderMs(c.value, fiveBefore), c.ms) << c.value;
  // An hour late gives 0, not -3600000.
  EXPECT_EQ(retryAfterHeaderMs("Wed, 21 Oct 2015 07:28:00 GMT", date + 1h), 0) << "a date in the past";
}

}  // namespace
}  // namespace diz::native::net
