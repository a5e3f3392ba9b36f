// runTask, the tests' way to wait for a task: a task that outlives its time-out fails the test
// and later finishes into state of its own, not into the frame of the runTask that gave up.

#include "run_task.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <coroutine>

using diz::testing::runTask;
using diz::testing::TaskTimedOut;

namespace {

// Holds the task until open() resumes it, without an event loop.
class Gate {
 public:
  QCoro::Task<int> pass() {
    co_await Wait{this};
    co_return 7;
  }
  void open() { std::exchange(m_waiting, nullptr).resume(); }
  bool isWaiting() const { return bool(m_waiting); }

 private:
  struct Wait {
    Gate* gate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) { gate->m_waiting = waiting; }
    void await_resume() const noexcept {}
  };
  std::coroutine_handle<> m_waiting;
};

TEST(RunTask, AFinishedTaskAnswersItsResult) {
  Gate gate;
  QCoro::Task<int> task = gate.pass();
  gate.open();
  EXPECT_EQ(runTask(std::move(task)), 7);
}

TEST(RunTask, ATaskThatOutlivesItsTimeOutFailsTheTestAndLaterFinishesIntoItsOwnState) {
  Gate gate;
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW(runTask(gate.pass(), 1), TaskTimedOut), "did not finish within 1 ms");
  ASSERT_TRUE(gate.isWaiting());
  // Resumes the task long after its runTask returned: its result goes to state it shares.
  gate.open();
  EXPECT_FALSE(gate.isWaiting());
}

}  // namespace
