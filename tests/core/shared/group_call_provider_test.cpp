// The app's group call as the banner reads it: joining, the microphone, and the last one out
// marking the room's call as over.
#include "shared/group_call_provider.h"

#include "backend/base/json.h"
#include "run_task.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

using diz::Json;
using diz::shared::GroupCallProvider;

namespace {

struct StateWrites {
  QStringList written;
  bool failing = false;

  GroupCallProvider::StateWriter writer() {
    return [this](QString roomId, QString type, QString stateKey, Json content) -> QCoro::Task<void> {
      written << roomId + QLatin1Char('|') + type + QLatin1Char('|') + stateKey + QLatin1Char(' ') +
                     QString::fromStdString(content.dump());
      if (failing) throw std::runtime_error("abgelehnt");
      co_return;
    };
  }
};

TEST(GroupCall, ShowsNoCallUntilOneIsJoined) {
  StateWrites writes;
  GroupCallProvider call(writes.writer());
  EXPECT_FALSE(call.connected());
  EXPECT_TRUE(call.participants().isEmpty());
  call.toggleMicrophone();
  EXPECT_FALSE(call.microphoneOn());
  diz::testing::runTask(call.leaveCall());
  EXPECT_TRUE(writes.written.isEmpty()) << "without a call leaving does nothing";
}

TEST(GroupCall, ListsTheLocalParticipantFirstAndTogglesTheMicrophone) {
  StateWrites writes;
  GroupCallProvider call(writes.writer());
  QSignalSpy notices(&call, &GroupCallProvider::changed);
  call.joined(QStringLiteral("!r:hs"), QStringLiteral("Team"), QStringLiteral("@me:hs"));
  EXPECT_TRUE(call.connected());
  EXPECT_TRUE(call.microphoneOn());
  EXPECT_EQ(call.participants(), QStringList{QStringLiteral("@me:hs")});
  call.setRemoteParticipants({QStringLiteral("@b:hs"), QStringLiteral("@c:hs")});
  EXPECT_EQ(call.participants(),
            (QStringList{QStringLiteral("@me:hs"), QStringLiteral("@b:hs"), QStringLiteral("@c:hs")}));
  call.toggleMicrophone();
  EXPECT_FALSE(call.microphoneOn());
  call.toggleMicrophone();
  EXPECT_TRUE(call.microphoneOn());
  EXPECT_EQ(notices.size(), 4);
}

TEST(GroupCall, TheLastOneOutMarksTheRoomsCallAsOverEvenWhenTheWriteFails) {
  const struct {
    QStringList remote;
    bool failing;
    QStringList written;
  } cases[] = {
      {{}, false, {QStringLiteral("!r:hs|com.diz.active_call| {}")}},
      {{}, true, {QStringLiteral("!r:hs|com.diz.active_call| {}")}},
      {{QStringLiteral("@b:hs")}, false, {}},
  };
  for (const auto& c : cases) {
    StateWrites writes;
    writes.failing = c.failing;
    GroupCallProvider call(writes.writer());
    call.joined(QStringLiteral("!r:hs"), QStringLiteral("Team"), QStringLiteral("@me:hs"));
    call.setRemoteParticipants(c.remote);
    QSignalSpy notices(&call, &GroupCallProvider::changed);
    diz::testing::runTask(call.leaveCall());
    EXPECT_EQ(writes.written, c.written);
    EXPECT_FALSE(call.connected());
    EXPECT_TRUE(call.participants().isEmpty());
    EXPECT_FALSE(call.microphoneOn());
    EXPECT_EQ(notices.size(), 1);
  }
}

}  // namespace
