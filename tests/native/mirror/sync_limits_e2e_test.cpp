// The sync engine's transfer limits against the fake home server: a first sync waits for a
// server busy building the whole account while an incremental one keeps its time-out, a repeat
// asks exactly what the failed cycle asked, the wake-up ends the long wait at once, and an
// answer past its size limit names the limit.
#include "mirror_server_fixture.h"

#include "fake_homeserver.h"
#include "handle/mirror_object.h"
#include "mirror/mirror_core.h"
#include "mirror/mirror_opening.h"
#include "mirror/sync_tuning.h"
#include "net/answer_limits.h"
#include "runtime/native_error.h"

#include <gmock/gmock.h>

#include <chrono>
#include <future>

namespace diz::native::testing {
namespace {

using diz::testing::FakeHomeserver;
using diz::testing::SeededUser;
using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kSyncPath = "/_matrix/client/v3/sync";

class SyncLimitsE2E : public MirrorServerTest {
 protected:
  DizSpiegel openMine(const SyncTuning& tuning = {}) {
    DizSpiegel mirror = openAs(m_me);
    core(mirror).setSyncTuning(tuning);
    return mirror;
  }
  std::vector<std::string> syncTargets() const { return m_server.requestTargets("GET", kSyncPath); }

  SeededUser m_me = m_server.seedUserWithRooms("ich", 3, 2);
};

TEST_F(SyncLimitsE2E, AFirstSyncWaitsForABusyServerWhileAnIncrementalOneTimesOut) {
  SyncTuning tuning;
  tuning.transferSlack = 300ms;
  const DizSpiegel m = openMine(tuning);

  m_server.stallNext(kSyncPath, 1000ms);
  const SyncResult first = core(m).catchUp(std::nullopt, 0);
  EXPECT_TRUE(first.roomListComplete);
  EXPECT_EQ(first.roomSummaries.size(), 3u);

  struct Case {
    const char* name;
    Opt<Text> since;
  };
  const Case cases[] = {{"token given", first.nextBatch}, {"token stored", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_server.stallNext(kSyncPath, 1000ms);
    const std::string text = failureText([&] { core(m).catchUp(c.since, 0); });
    EXPECT_THAT(text, HasSubstr("Zeitüberschreitung nach 300 ms"));
    EXPECT_THAT(text, Not(HasSubstr(m_me.accessToken)));
  }
}

TEST_F(SyncLimitsE2E, ARepeatedCycleSendsExactlyTheSameRequest) {
  const DizSpiegel m = openMine();
  m_server.failNext(kSyncPath, 502, R"({"errcode":"M_UNKNOWN","error":"Gateway weg"})");
  EXPECT_THAT(failureText([&] { core(m).catchUp(std::nullopt, 0); }), HasSubstr("502"));
  // The repeat is rate-limited once: the core waits and asks the same again on its own.
  m_server.failNext(kSyncPath, 429,
                    R"({"errcode":"M_LIMIT_EXCEEDED","error":"Too Many Requests","retry_after_ms":30})");
  const std::string since = core(m).catchUp(std::nullopt, 0).nextBatch;
  std::vector<std::string> sent = syncTargets();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1], sent[0]);
  EXPECT_EQ(sent[2], sent[0]);
  EXPECT_THAT(sent[0], HasSubstr("timeout=0"));
  EXPECT_THAT(sent[0], HasSubstr("filter="));
  EXPECT_THAT(sent[0], Not(HasSubstr("since=")));

  m_server.failNext(kSyncPath, 503, R"({"errcode":"M_UNKNOWN","error":"Wartung"})");
  EXPECT_THAT(failureText([&] { core(m).catchUp(since, 0); }), HasSubstr("503"));
  core(m).catchUp(since, 0);
  sent = syncTargets();
  ASSERT_EQ(sent.size(), 5u);
  EXPECT_EQ(sent[4], sent[3]);
  EXPECT_THAT(sent[3], HasSubstr("since="));
}

TEST_F(SyncLimitsE2E, TheWakeUpEndsTheLongFirstSyncWaitAtOnce) {
  const DizSpiegel m = openMine();  // the product's limits
  m_server.stallNext(kSyncPath, 60s);
  auto cycle = std::async(std::launch::async, [&] { return failureText([&] { core(m).catchUp(std::nullopt, 0); }); });
  ASSERT_TRUE(m_server.awaitRequests("GET", kSyncPath, 1));
  const auto woken = Clock::now();
  core(m).abortCatchUp();
  ASSERT_EQ(cycle.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(cycle.get(), "Abgleich abgebrochen (Weckruf)");
  EXPECT_LT(Clock::now() - woken, 1s);
}

TEST_F(SyncLimitsE2E, AnAnswerPastItsSizeLimitNamesTheLimit) {
  // A large account's first sync is far beyond what other JSON answers may weigh, yet bounded:
  // a small gzip body must not unpack into gigabytes every cycle.
  EXPECT_GT(SyncTuning{}.maxResponseBytes, net::kDefaultAnswerBytes);
  EXPECT_LE(SyncTuning{}.maxResponseBytes, std::size_t{64} << 20);

  SyncTuning tuning;
  tuning.maxResponseBytes = 2000;
  const DizSpiegel m = openMine(tuning);
  ::testing::internal::CaptureStderr();
  const std::string text = failureText([&] { core(m).catchUp(std::nullopt, 0); });
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(text, HasSubstr("Netzwerkfehler: Antwort größer als die Grenze von 2000 Bytes"));
  EXPECT_THAT(log,
              HasSubstr("[diz_matrix] Antwort größer als die Grenze von 2000 Bytes: GET " + std::string(kSyncPath)));

  tuning.maxResponseBytes = SyncTuning{}.maxResponseBytes;
  core(m).setSyncTuning(tuning);
  EXPECT_EQ(core(m).catchUp(std::nullopt, 0).roomSummaries.size(), 3u);
}

}  // namespace
}  // namespace diz::native::testing
