// The stop signal of a mirror's cycle with an injected clock, the summary poll's wake-ups and
// the device session's forms.
#include "mirror/abort_switch.h"
#include "mirror/device_session.h"
#include "mirror/summary_changes.h"
#include "runtime/native_error.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace diz::native {
namespace {

class AbortSwitchTest : public ::testing::Test {
 protected:
  // The clock that the switch reads. Tests move it by hand instead of sleeping, and it is declared
  // before m_switch so that it is initialised before the lambda can read it.
  AbortSwitch::Clock::time_point m_now{std::chrono::hours(1)};
  AbortSwitch m_switch{[this] { return m_now; }};
};

TEST_F(AbortSwitchTest, WakeDuringACycleRaisesTheFlagThatTheTransferPolls) {
  ASSERT_EQ(m_switch.begin(), AbortSwitch::Start::Run);
  EXPECT_FALSE(m_switch.flag()->load());
  m_switch.requestAbort();
  EXPECT_TRUE(m_switch.flag()->load());
  EXPECT_STREQ(m_switch.stopText(), "Abgleich abgebrochen (Weckruf)");
  m_switch.end();
  // end() clears the flag of a mere wake, so the next cycle starts fresh.
  EXPECT_FALSE(m_switch.flag()->load());
  EXPECT_EQ(m_switch.begin(), AbortSwitch::Start::Run) << "a wake during a cycle is used up by it";
}

TEST_F(AbortSwitchTest, WakeJustBeforeTheCycleEndsItAtOnce) {
  m_switch.requestAbort();
  // 1.5 seconds still lie within kEarlyWakeWindow, so the wake counts for the cycle about to
  // begin.
  m_now += std::chrono::milliseconds(1500);
  EXPECT_EQ(m_switch.begin(), AbortSwitch::Start::Aborted);
  EXPECT_EQ(m_switch.begin(), AbortSwitch::Start::Run) << "only once";
}

TEST_F(AbortSwitchTest, AnOldWakeIsForgotten) {
  m_switch.requestAbort();
  // One millisecond past the window, the smallest step at which the wake must no longer count.
  m_now += AbortSwitch::kEarlyWakeWindow + std::chrono::milliseconds(1);
  EXPECT_EQ(m_switch.begin(), AbortSwitch::Start::Run);
  EXPECT_FALSE(m_switch.flag()->load());
}

TEST_F(AbortSwitchTest, SupersedingEndsTheRunningAndEveryLaterCycle) {
  ASSERT_EQ(m_switch.begin(), AbortSwitch::Start::Run);
  m_switch.supersede();
  EXPECT_TRUE(m_switch.flag()->load());
  EXPECT_STREQ(m_switch.stopText(), "Abgleich abgelöst: ein neuerer Client führt diesen Speicher");
  m_switch.end();
  // Unlike a wake, being superseded is final: end() leaves the flag raised.
  EXPECT_TRUE(m_switch.flag()->load());
  EXPECT_EQ(m_switch.begin(), AbortSwitch::Start::Superseded);
  // A later wake must not turn the final state into a one-time abort.
  m_switch.requestAbort();
  EXPECT_EQ(m_switch.begin(), AbortSwitch::Start::Superseded);
}

TEST_F(AbortSwitchTest, ClosingEndsEveryLaterCycle) {
  m_switch.close();
  EXPECT_EQ(m_switch.begin(), AbortSwitch::Start::Closed);
  EXPECT_STREQ(m_switch.stopText(), kClosedText);
}

TEST(SummaryChangesTest, WaiterWakesOnNoteAndOnEnd) {
  SummaryChanges changes;
  std::vector<std::string> got;
  std::thread waiter([&] { got = changes.wait(std::chrono::seconds(30)); });
  // This may run before the waiter has begun to wait, so changes have to be kept for the next
  // wait. Three names with one repeated come back as two.
  changes.note({"!a:hs", "!b:hs", "!a:hs"});
  // The join also makes it safe to read got, which the other thread writes.
  waiter.join();
  EXPECT_EQ(got, (std::vector<std::string>{"!a:hs", "!b:hs"}));

  std::thread ended([&] { got = changes.wait(std::chrono::seconds(30)); });
  changes.end();
  ended.join();
  EXPECT_TRUE(got.empty());
  changes.note({"!c:hs"});
  EXPECT_TRUE(changes.wait(std::chrono::seconds(30)).empty()) << "an ended mirror answers at once";
}

TEST(SummaryChangesTest, AStoppingRuntimeEndsTheLongPoll) {
  // Shutting down joins the workers: a poll that slept on until its time ran out would hold the
  // process's exit that long.
  SummaryChanges changes;
  // std::launch::async forces a thread of its own; a deferred call would not start before get(),
  // and the loop below would spin forever.
  auto poll = std::async(std::launch::async, [&] { return changes.wait(std::chrono::seconds(60)); });
  while (changes.waiterCount() == 0) std::this_thread::yield();
  {
    const StoppingScope stopping;
    // Ten seconds are well below the poll's 60, so being ready shows that it was woken and did not
    // just run out.
    ASSERT_EQ(poll.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(changes.wait(std::chrono::seconds(60)).empty()) << "a poll while stopping answers at once";
  }
  EXPECT_TRUE(poll.get().empty());
  changes.note({"!a:hs"});
  EXPECT_EQ(changes.wait(std::chrono::seconds(1)), (std::vector<std::string>{"!a:hs"}))
      << "the mirror itself did not end";
}

TEST(DeviceSessionTest, NestedValuesWinOverTopLevelOnes) {
  // meta.user_id beats the outer one, while meta.device_id is the number 5 and therefore gives way
  // to "D".
  const DeviceSession s = DeviceSession::parse(
      R"({"user_id":"@alt:hs","meta":{"user_id":"@neu:hs","device_id":5},"device_id":"D","tokens":{"x":1},"access_token":"T"})");
  EXPECT_EQ(s.userId, "@neu:hs");
  EXPECT_EQ(s.deviceId, "D") << "a number in meta falls back to the top level";
  EXPECT_EQ(s.accessToken, "T");
  EXPECT_EQ(DeviceSession::parse(s.toJson()).userId, "@neu:hs");
  const DeviceSession empty = DeviceSession::parse("{}");
  EXPECT_TRUE(empty.userId.empty() && empty.deviceId.empty() && empty.accessToken.empty());
  // An empty object is accepted with empty fields, but JSON that is not an object is refused.
  EXPECT_THROW(DeviceSession::parse("\"text\""), NativeError);
}

}  // namespace
}  // namespace diz::native
