// The default space's channels fetched in the background: the child entries read again on the
// account's clock until they are there, each channel joined at most once, a refused join kept
// out for good.

#include "spaces/tab/service_channels.h"
#include "chatlist_fixture.h"
#include "people/invites/join_memory.h"
#include "run_task.h"

#include "backend/storage/in_memory_secure_store.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace diz::spacenav;
using namespace diz::chatlist::testing;
using diz::invites::JoinMemory;
using diz::testing::StartedTask;

namespace {

const QString kServiceSpace = QStringLiteral("!dienst:example.org");

class ServiceChannelsTest : public ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    memory = std::make_unique<JoinMemory>(JoinMemory::Parts{store, nullptr, {}, {}});
    DizRoom space = roomOf(kServiceSpace);
    space.isSpace = true;
    DizRoom joined = roomOf(s("!drin:example.org"));
    DizRoom left = roomOf(s("!weg:example.org"));
    left.membership = DizMembership::leave;
    graph->roomMirror().replaceRooms({space, joined, left});
  }
  void TearDown() override {
    memory.reset();
    ChatListAccountTest::TearDown();
  }
  ServiceChannelParts parts() {
    ServiceChannelParts made{*graph, *memory, kServiceSpace, {}};
    made.requestsChannelOf = [](const QString& spaceId) -> std::optional<QString> {
      if (spaceId != kServiceSpace) return std::nullopt;
      return s("!anfragen:example.org");
    };
    return made;
  }
  // Lets the task reach its next pause, then lets that pause pass.
  void pass(std::chrono::milliseconds pause) {
    ASSERT_TRUE(QTest::qWaitFor([this] { return clock.pendingCount() > 0; }, 5000));
    clock.runFor(pause);
  }
  void child(const char* id) { putState(kServiceSpace, s("m.space.child"), s(id), R"({"via": ["example.org"]})"); }

  diz::backend::InMemorySecureStore store;
  std::unique_ptr<JoinMemory> memory;
};

TEST_F(ServiceChannelsTest, TheEntriesAreReadFiveTimesAtMostThenNothingIsJoined) {
  noState(kServiceSpace, s("m.space.child"));
  StartedTask<ServiceChannelReport> task(joinServiceChannels(parts()));
  for (const std::chrono::milliseconds pause : kServiceChannelRetries) {
    EXPECT_FALSE(task.done());
    pass(pause);
  }
  ASSERT_TRUE(task.finish());
  ASSERT_FALSE(task.error());
  EXPECT_EQ(task.result()->channels, 0);
  EXPECT_TRUE(diz::testing::runTask(memory->loadJoinedServiceChannels()).isEmpty());
}

TEST_F(ServiceChannelsTest, EntriesArrivingLaterAreJoinedOnceAndARefusalIsRemembered) {
  noState(kServiceSpace, s("m.space.child"));
  diz::testing::runTask(memory->saveJoinedServiceChannels({s("!frueher:example.org")}));
  diz::testing::runTask(memory->saveDeclinedServiceChannels({s("!abgelehnt:example.org")}));
  StartedTask<ServiceChannelReport> task(joinServiceChannels(parts()));
  pass(kServiceChannelRetries[0]);
  EXPECT_FALSE(task.done());
  for (const char* id : {"!drin:example.org", "!weg:example.org", "!anfragen:example.org", "!frueher:example.org",
                         "!abgelehnt:example.org", "!neu:example.org"})
    child(id);
  pass(kServiceChannelRetries[1]);
  ASSERT_TRUE(task.finish());
  ASSERT_FALSE(task.error());
  const ServiceChannelReport report = *task.result();
  EXPECT_EQ(report.channels, 6);
  EXPECT_EQ(report.fetchedBefore, 1);
  EXPECT_EQ(report.declinedBefore, 1);
  // The double answers no join: the only channel tried is refused and kept out from now on.
  EXPECT_EQ(report.joined, 0);
  EXPECT_EQ(report.failed, QStringList{s("!neu:example.org")});
  EXPECT_EQ(diz::testing::runTask(memory->loadDeclinedServiceChannels()),
            (QStringList{s("!abgelehnt:example.org"), s("!neu:example.org")}));
  // The channel the mirror already holds as joined counts as fetched.
  EXPECT_EQ(diz::testing::runTask(memory->loadJoinedServiceChannels()),
            (QStringList{s("!frueher:example.org"), s("!drin:example.org")}));

  // A second run tries nothing again.
  const ServiceChannelReport again = diz::testing::runTask(joinServiceChannels(parts()));
  EXPECT_TRUE(again.failed.isEmpty());
  EXPECT_EQ(again.declinedBefore, 2);
  EXPECT_EQ(again.fetchedBefore, 1);
}

}  // namespace
