// The native-or-fallback call on the mirror handle, and the quiet native reads: which path
// runs, which error reaches the caller, and what is counted and logged.

#include "native_test_env.h"

#include "backend/base/backend_errors.h"
#include "backend/session/native_calls.h"
#include "bridge/native_errors.h"
#include "bridge/operations.h"
#include "failure_text.h"
#include "run_task.h"

#include <gtest/gtest.h>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::bridge::DizSpiegel;
using diz::testing::failureText;
using diz::testing::runTask;

namespace {

// A test picks the path by setting the flags below before it runs call(), as access() reads them
// only when its functions are invoked. resetEnvironment() leaves these members alone, so a test
// that loops over cases must set back itself whatever the previous case changed.
class NativeOrFallback : public NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    m_handle = openMirror();
  }

  MirrorAccess access() {
    // Both functions capture the fixture and read its members when asked, so a flag changed after
    // access() still takes effect. The MirrorAccess must therefore not outlive the test.
    return MirrorAccess{[this] { return m_hasHandle ? std::optional<DizSpiegel>(m_handle) : std::nullopt; },
                        [this] { return m_loaded; }};
  }

  // Operation 49 as the native call; the fallback answers or fails.
  QCoro::Task<QString> call(const QString& key) {
    return callNativeOrFallback<QString>(
        access(),
        [](DizSpiegel m) -> QCoro::Task<QString> {
          // The reply text is dropped and a fixed word returned, so the result names the path that
          // ran: a scripted "[]" still yields "native". An error reply throws here, and the return
          // is never reached.
          co_await diz::bridge::nativeReadOutbox(m);
          co_return s("native");
        },
        [this]() -> QCoro::Task<QString> {
          // Counted before the throw, so a fallback that fails still shows up as one run.
          ++m_fallbackRuns;
          if (m_fallbackFails) throw NoSdkPathError(s("rooms"));
          co_return s("fallback");
        },
        key);
  }

  DizSpiegel m_handle;
  bool m_hasHandle = true;
  bool m_loaded = true;
  bool m_fallbackFails = false;
  int m_fallbackRuns = 0;
};

TEST_F(NativeOrFallback, WithoutHandleOrBeforeTheRoomsLoadedTheFallbackAnswers) {
  struct Case {
    const char* name;
    bool hasHandle;
    bool loaded;
  };
  // Each row breaks just one of the two conditions, which shows that either alone is enough to
  // rule out the native path.
  for (const Case& c : {Case{"no handle", false, true}, Case{"not loaded", true, false}}) {
    resetEnvironment();
    m_hasHandle = c.hasHandle;
    m_loaded = c.loaded;
    EXPECT_EQ(runTask(call(s("rooms"))), s("fallback")) << c.name;
    // Zero calls means the native operation was not even tried, as opposed to tried and failed.
    EXPECT_EQ(callCountOf(49), 0) << c.name;
    EXPECT_EQ(counter(s("rooms")).fallbackCalls, 1) << c.name;
    EXPECT_EQ(debugLines(), QStringList{s("fallback rooms")}) << c.name << " — counted without detail";
  }
}

TEST_F(NativeOrFallback, ASuccessIsCountedNativeWithItsDuration) {
  theDouble().script(49, okText(s("[]")), 30);
  EXPECT_EQ(runTask(call(s("rooms"))), s("native"));
  EXPECT_EQ(counter(s("rooms")).nativeCalls, 1);
  EXPECT_EQ(counter(s("rooms")).timedCalls, 1);
  // The bound lies below the 30 scripted with the reply, which leaves room for a measured time
  // that comes out slightly short.
  EXPECT_GE(counter(s("rooms")).longestDurationMs, 25);
  EXPECT_EQ(m_fallbackRuns, 0);
}

TEST_F(NativeOrFallback, ARefusalIsPassedOnAndNoFallbackRuns) {
  // One text carries a Matrix code, the other the server's phrase; isServerRefusal() recognises
  // both forms.
  for (const char* refusal : {"M_FORBIDDEN: not a member", "the server returned an error"}) {
    resetEnvironment();
    theDouble().script(49, nativeError(s(refusal)));
    EXPECT_EQ(failureText<diz::bridge::NativeError>(call(s("rooms"))), s(refusal));
    EXPECT_EQ(m_fallbackRuns, 0) << refusal;
    // A refusal is an answer that came over the native path, so it counts as a timed native call
    // just as a success does.
    EXPECT_EQ(counter(s("rooms")).nativeCalls, 1) << refusal;
    EXPECT_EQ(counter(s("rooms")).timedCalls, 1) << refusal;
    EXPECT_EQ(counter(s("rooms")).fallbackCalls, 0) << refusal;
    EXPECT_TRUE(m_devLog.lines().isEmpty()) << refusal;
  }
}

TEST_F(NativeOrFallback, AnotherFailureFallsBackAndTheNativeErrorWinsWhenTheFallbackFails) {
  struct Case {
    const char* name;
    bool fallbackFails;
  };
  for (const Case& c : {Case{"fallback answers", false}, Case{"fallback fails", true}}) {
    resetEnvironment();
    m_fallbackFails = c.fallbackFails;
    // Without this the second row would add to the first and end at 2 instead of 1.
    m_fallbackRuns = 0;
    // This text has neither a Matrix code nor the server's phrase, so it is no refusal and the
    // fallback gets its turn.
    theDouble().script(49, nativeError(s("network unreachable")));
    if (c.fallbackFails) {
      // Not NoSdkPathError: the caller learns what went wrong natively.
      EXPECT_EQ(failureText<diz::bridge::NativeError>(call(s("rooms"))), s("network unreachable")) << c.name;
    } else {
      EXPECT_EQ(runTask(call(s("rooms"))), s("fallback")) << c.name;
    }
    EXPECT_EQ(m_fallbackRuns, 1) << c.name;
    EXPECT_EQ(counter(s("rooms")).fallbackCalls, 1) << c.name;
    // The failed native attempt leaves no trace in nativeCalls: a call answered by the fallback is
    // booked only there.
    EXPECT_EQ(counter(s("rooms")).nativeCalls, 0) << c.name;
    EXPECT_EQ(debugLines(), QStringList{s("fallback rooms: network unreachable")}) << c.name;
    EXPECT_EQ(m_devLog.lines(),
              QStringList{s("[Spiegel] Aufruf über Native fehlgeschlagen, nutze SDK: network unreachable")})
        << c.name;
  }
}

TEST_F(NativeOrFallback, HasAVoidForm) {
  theDouble().script(50, nativeError(s("disk full")));
  bool fellBack = false;
  // runTask() drives the task to its end inside this statement, so the reference to fellBack stays
  // valid for as long as the fallback can run.
  runTask(callNativeOrFallback<void>(
      access(), [](DizSpiegel m) { return diz::bridge::nativeWriteOutbox(std::move(m), s("[]")); },
      [&]() -> QCoro::Task<void> {
        fellBack = true;
        co_return;
      },
      s("korb")));
  EXPECT_TRUE(fellBack);
  EXPECT_EQ(counter(s("korb")).fallbackCalls, 1);
}

TEST_F(NativeOrFallback, QuietReadsNeverPassAFailureOn) {
  const auto read = [&](bool needsLoaded) {
    return quietNativeRead<QString>(
        access(), [](DizSpiegel m) { return diz::bridge::nativeReadOutbox(std::move(m)); },
        []() -> QCoro::Task<QString> { co_return s("fallback"); }, s("ereignis"), needsLoaded);
  };
  // Nothing is reset between the steps of this test, so the counters, log lines and recorded calls
  // add up until the final checks.
  theDouble().script(49, okText(s("native")));
  EXPECT_EQ(runTask(read(false)), s("native"));
  EXPECT_TRUE(diz::log::DebugLog::instance().counters().isEmpty()) << "a quiet read counts no success";

  theDouble().script(49, nativeError(s("M_FORBIDDEN")));
  EXPECT_EQ(runTask(read(false)), s("fallback")) << "even a refusal is answered by the fallback";
  EXPECT_EQ(debugLines(), QStringList{s("fallback ereignis: M_FORBIDDEN")});

  m_loaded = false;
  // The handle is still there; needsLoaded together with the unloaded rooms is what sends this
  // read to the fallback.
  EXPECT_EQ(runTask(read(true)), s("fallback"));
  m_hasHandle = false;
  EXPECT_EQ(runTask(read(false)), s("fallback"));
  EXPECT_EQ(counter(s("ereignis")).fallbackCalls, 1) << "without handle nothing is counted";
  // The two calls are the scripted success and the scripted refusal. The last two reads never
  // reached the double, and the single counted fallback is likewise the one from the refusal.
  EXPECT_EQ(callCountOf(49), 2);
}

}  // namespace
