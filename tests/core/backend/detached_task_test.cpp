// Background steps started with startDetached: a failure reaches the sink the app installs (a
// developer log line before it is installed); ObjectGone, the end of a call whose object went,
// and success stay quiet.

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "coroutine_gate.h"
#include "dev_log_capture.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>
#include "test_text.h"

using namespace diz::backend;
using diz::backend::testing::DevLogCapture;

namespace {

// Fails, or not, once the gate opens: after it was left to itself.
QCoro::Task<int> pass(diz::testing::CoroutineGate& gate, std::exception_ptr failure) {
  co_await gate.wait();
  if (failure) std::rethrow_exception(failure);
  co_return 1;
}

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
      {"a failure of another kind",
       std::make_exception_ptr(std::runtime_error("roh")),
       false,
       {},
       {s("[Hintergrund] Unbehandelt: roh")}},
      {"the object went, sink installed", gone, true, {}, {}},
      {"the object went, no sink", gone, false, {}, {}},
      {"success", nullptr, true, {}, {}},
  };
  for (const Case& c : cases) {
    DevLogCapture log;
    QStringList reported;
    const DetachedFailureSink sink = [&](const std::exception_ptr& failure) { reported.append(errorText(failure)); };
    setDetachedFailureSink(c.sinkInstalled ? sink : DetachedFailureSink());
    diz::testing::CoroutineGate gate;
    startDetached(pass(gate, c.failure));
    EXPECT_TRUE(reported.isEmpty()) << c.name;
    gate.open();
    EXPECT_EQ(reported, c.reported) << c.name;
    EXPECT_EQ(log.lines(), c.logged) << c.name;
  }
  setDetachedFailureSink({});
}

}  // namespace
