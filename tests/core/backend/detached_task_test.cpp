// Background steps started with startDetached: a failure reaches the sink the app installs (a
// developer log line before it is installed); ObjectGone, the end of a call whose object went,
// and success stay quiet.

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "dev_log_capture.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <coroutine>
#include <stdexcept>

using namespace diz::backend;
using diz::backend::testing::DevLogCapture;

namespace {

// Holds the task until open(), so that it fails after it was left to itself.
class Gate {
 public:
  QCoro::Task<int> pass(std::exception_ptr failure) {
    co_await Wait{this};
    if (failure) std::rethrow_exception(failure);
    co_return 1;
  }
  void open() { std::exchange(m_waiting, nullptr).resume(); }

 private:
  struct Wait {
    Gate* gate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) { gate->m_waiting = waiting; }
    void await_resume() const noexcept {}
  };
  std::coroutine_handle<> m_waiting;
};

QString s(const char* text) { return QString::fromUtf8(text); }

TEST(DetachedTask, AFailureReachesTheSinkOrTheLogAndObjectGoneStaysQuiet) {
  struct Case {
    const char* name;
    std::exception_ptr failure;
    bool sinkInstalled;
    QStringList reported;  // the texts the sink got
    QStringList logged;
  };
  const auto broken = std::make_exception_ptr(diz::StateError(s("Nachfüllen kaputt")));
  const auto gone = std::make_exception_ptr(ObjectGone("RoomStateSync"));
  const Case cases[] = {
      {"a failure with the sink installed", broken, true, {s("Nachfüllen kaputt")}, {}},
      {"a failure before any sink", broken, false, {}, {s("[Hintergrund] Unbehandelt: Nachfüllen kaputt")}},
      {"a failure of another kind", std::make_exception_ptr(std::runtime_error("roh")), false, {},
       {s("[Hintergrund] Unbehandelt: roh")}},
      {"the object went, sink installed", gone, true, {}, {}},
      {"the object went, no sink", gone, false, {}, {}},
      {"success", nullptr, true, {}, {}},
  };
  for (const Case& c : cases) {
    DevLogCapture log;
    QStringList reported;
    setDetachedFailureSink(c.sinkInstalled ? DetachedFailureSink([&](std::exception_ptr failure) {
      reported.append(errorText(failure));
    })
                                           : DetachedFailureSink());
    Gate gate;
    startDetached(gate.pass(c.failure));
    EXPECT_TRUE(reported.isEmpty()) << c.name;
    gate.open();
    EXPECT_EQ(reported, c.reported) << c.name;
    EXPECT_EQ(log.lines(), c.logged) << c.name;
  }
  setDetachedFailureSink({});
}

}  // namespace
