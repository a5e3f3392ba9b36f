// runTask, the tests' way to wait for a task: a task that outlives its time-out fails the test
// and later finishes into state of its own, not into the frame of the runTask that gave up.

#include "run_task.h"
#include "coroutine_gate.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using diz::testing::CoroutineGate;
using diz::testing::runTask;
using diz::testing::TaskTimedOut;

namespace {

QCoro::Task<int> pass(CoroutineGate& gate) {
  co_await gate.wait();
  co_return 7;
}

TEST(RunTask, AFinishedTaskAnswersItsResult) {
  CoroutineGate gate;
  QCoro::Task<int> task = pass(gate);
  gate.open();
  EXPECT_EQ(runTask(std::move(task)), 7);
}

TEST(RunTask, ATaskThatOutlivesItsTimeOutFailsTheTestAndLaterFinishesIntoItsOwnState) {
  CoroutineGate gate;
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW(runTask(pass(gate), 1), TaskTimedOut), "did not finish within 1 ms");
  ASSERT_TRUE(gate.isWaiting());
  // Resumes the task long after its runTask returned: its result goes to state it shares.
  gate.open();
  EXPECT_FALSE(gate.isWaiting());
}

}  // namespace
