// Sign-out and an account switch destroy the outbox and its sender while their calls are on
// their way. The call that resumes afterwards stops at its guard: it touches nothing of the
// gone objects, makes no further native call and tells its caller that it was cut short.

#include "native_test_env.h"

#include "backend/base/lifetime_token.h"
#include "backend/outbox/state_outbox.h"
#include "backend/outbox/state_outbox_sender.h"
#include "bridge/operations.h"
#include "bridge/records.h"
#include "outbox_road.h"
#include "run_task.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;
using diz::bridge::DizSpiegel;
using diz::bridge::StateKeyContent;
using diz::bridge::testing::encodeAll;
using diz::bridge::testing::hex;
using diz::testing::runTask;

namespace {

QCoro::Task<void> ignoreCount(QCoro::Task<int> task) { co_await std::move(task); }

class OutboxLifetime : public NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    m_handle = openMirror();
    m_provider = takenOverSessionProvider();
    m_outbox = std::make_unique<StateOutbox>([this] { return std::optional<DizSpiegel>(m_handle); });
    m_sender = std::make_unique<StateOutboxSender>(*m_outbox, nativeRoad(*m_provider));
  }

  void loadWithOneEntry() {
    theDouble().script(49, okText(QString()));
    runTask(m_outbox->reload());
    theDouble().script(50, okUnit());
    runTask(m_outbox->enqueue(std::nullopt, Json::parse(R"({"v":1})"), 10, s("!r"), s("a"), std::nullopt, s("t")));
  }

  DizSpiegel m_handle;
  std::unique_ptr<NativeSessionProvider> m_provider;
  std::unique_ptr<StateOutbox> m_outbox;
  std::unique_ptr<StateOutboxSender> m_sender;
};

TEST_F(OutboxLifetime, ACallThatReturnsAfterTheOutboxWentStopsAtItsGuard) {
  struct Case {
    const char* name;
    bool loaded;  // the stored entries were read and one entry is queued
    int heldAt;   // the operation on its way when the objects go
    std::function<QCoro::Task<void>()> start;
  };
  const auto enqueueB = [this] {
    return m_outbox->enqueue(std::nullopt, Json::parse(R"({"v":2})"), 20, s("!r"), s("b"), std::nullopt, s("t"));
  };
  const auto deliver = [this] { return ignoreCount(m_sender->run()); };
  const QByteArray serverHasNothing = hex("00") + encodeAll(QList<StateKeyContent>{});
  const Case cases[] = {
      {"the first read of the store", false, 49, [this] { return m_outbox->reload(); }},
      {"a write of the store", true, 50, enqueueB},
      {"a removal written to the store", true, 50, [this] { return m_outbox->remove(s("!r|t|a")); }},
      {"the sender's fetch", true, 5, deliver},
      {"the sender's write", true, 21, deliver},
      {"the rewrite after a delivered group", true, 50, deliver},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.loaded) loadWithOneEntry();
    theDouble().script(49, okText(QString()));
    theDouble().script(5, serverHasNothing);
    theDouble().script(21, okText(s("$e")));
    theDouble().script(50, okUnit());
    theDouble().setHold(1);
    QCoro::Task<void> call = c.start();
    ASSERT_TRUE(holdAt(c.heldAt)) << c.name;

    m_sender.reset();
    m_outbox.reset();
    EXPECT_EQ(releaseAndCountCallsMeanwhile(m_handle), 0) << c.name << ": no call after the objects went";
    ASSERT_TRUE(call.isReady()) << c.name << ": the call ends instead of waiting forever";
    EXPECT_THROW(runTask(std::move(call)), ObjectGone) << c.name;
  }
}

}  // namespace
