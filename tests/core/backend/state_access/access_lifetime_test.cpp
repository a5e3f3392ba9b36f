// RoomStateAccess and the outbox, built outside an account graph (in one, a call on its way
// keeps them), destroyed while a write or a read is on its way. What resumes afterwards stops
// at its guard: no further native call, no outbox line, no refusal report, and an awaiting
// caller learns that the call was cut short.

#include "state_access_fixture.h"

#include "backend/base/lifetime_token.h"
#include "bridge/operations.h"
#include "run_task.h"

#include <gtest/gtest.h>

#include <functional>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::testing::runTask;

namespace {

const char* const kRoom = "!r:hs";
const char* const kType = "com.diz.todo";
const char* const kRing = "!space:hs#sec";

QCoro::Task<void> ignoreResult(QCoro::Task<StateContentMap> task) { co_await std::move(task); }

class AccessLifetime : public StateRoad {
 protected:
  QCoro::Task<void> write(const char* content, std::optional<QString> ring = std::nullopt) {
    return m_access->writeState(s(kRoom), s(kType), s("a"), j(content), std::move(ring));
  }
};

TEST_F(AccessLifetime, WhatResumesAfterTheAccessAndTheOutboxWentStopsAtItsGuard) {
  struct Case {
    const char* name;
    int heldAt;      // the operation on its way when the objects go
    bool callIsCut;  // the awaited call itself was still running (else only the send was)
    std::function<void()> prepare;
    std::function<QCoro::Task<void>()> start;
  };
  const auto failedSend = [] { theDouble().script(21, nativeError(s("error sending request: connection refused"))); };
  const Case cases[] = {
      {"the state write", 21, false, failedSend, [this] { return write(R"({"v":1})"); }},
      {"queueing after a failed send", 50, false, failedSend, [this] { return write(R"({"v":1})"); }},
      {"taking the queued entry out after a send", 50, false,
       [this] {
         theDouble().script(50, okUnit());
         runTask(m_outbox->enqueue(j(R"({"v":0})"), j(R"({"v":1})"), m_nowMs - 5000, s(kRoom), s("a"), std::nullopt,
                                   s(kType)));
         theDouble().script(21, okText(s("$w")));
       },
       [this] { return write(R"({"v":2})"); }},
      {"an open unlock prompt", 49, true,
       [this] {
         m_vault->closedRings.insert(s(kRing));
         m_slots->writeUnlockPrompt = [this](const QString&, const std::optional<QString>&) -> QCoro::Task<bool> {
           // The user answers while the reply is held.
           co_await diz::bridge::nativeReadOutbox(*m_outboxHandle);
           m_vault->closedRings.remove(s(kRing));
           co_return true;
         };
         theDouble().script(49, okText(QString()));
         theDouble().script(21, okText(s("$w")));
       },
       [this] { return write(R"({"v":1})", s(kRing)); }},
      {"fetching all items of a type", 5, true,
       [] {
         theDouble().script(5, diz::bridge::testing::hex("00") +
                                   diz::bridge::testing::encodeAll(QList<diz::bridge::StateKeyContent>{}));
       },
       [this] { return ignoreResult(m_access->fetchStates(s(kRoom), s(kType))); }},
  };
  for (const Case& c : cases) {
    SetUp();
    signIn();
    useOwnOutbox();
    m_outboxHandle = openMirror();
    theDouble().script(49, okText(QString()));
    runTask(m_outbox->reload());
    seed(kRoom, kType, {stateEvent(kType, "a", R"({"v":0})")});
    c.prepare();
    theDouble().script(50, okUnit());
    theDouble().setHold(1);
    QCoro::Task<void> call = c.start();
    ASSERT_TRUE(holdAt(c.heldAt)) << c.name;

    m_ownAccess.reset();
    m_ownOutbox.reset();
    m_devLog.clear();
    EXPECT_EQ(releaseAndCountCallsMeanwhile(*m_outboxHandle), 0) << c.name << ": no call after the objects went";
    EXPECT_EQ(m_devLog.linesWithTag(s("Ausgangskorb")), QStringList()) << c.name;
    EXPECT_EQ(m_refused, QStringList()) << c.name;
    ASSERT_TRUE(call.isReady()) << c.name;
    if (c.callIsCut) {
      EXPECT_THROW(runTask(std::move(call)), ObjectGone) << c.name;
    } else {
      EXPECT_NO_THROW(runTask(std::move(call))) << c.name << ": the write was accepted before it was sent";
    }
    TearDown();
  }
}

}  // namespace
