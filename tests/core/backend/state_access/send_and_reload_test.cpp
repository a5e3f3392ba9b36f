// Sending room events through RoomStateAccess, the reload of the room's open timelines after a
// send, and the quiet full state load of a room into the cache.

#include "state_access_fixture.h"

#include "backend/timeline/open_timelines.h"
#include "backend/timeline/refresh_timelines_after_send.h"
#include "backend/timeline/room_timeline.h"
#include "bridge/native_errors.h"
#include "failure_text.h"
#include "run_task.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;
using diz::bridge::DizSpiegel;
using diz::bridge::testing::encodeAll;
using diz::bridge::testing::hex;
using diz::testing::failureText;
using diz::testing::runTask;

namespace {

const char* const kRoom = "!r:hs";

// The room id argument (after the mirror handle) of a recorded call.
QString roomArgument(const QByteArray& args) { return textAfterHandle(args); }

// The open timelines sit in a registry outside the fixture, reached through openTimelines(), so it
// is emptied at both ends of a test. A timeline left behind by another test would be reloaded by
// the next send to the same room and use up a scripted reply. Two tests below call SetUp and
// TearDown once per case, so both must bear being run repeatedly.
class Sending : public StateRoad {
 protected:
  void SetUp() override {
    StateRoad::SetUp();
    openTimelines().clear();
  }
  void TearDown() override {
    // These timelines were made with the graph's mirror handle, so the registry lets go of them
    // before the base class cleans up.
    openTimelines().clear();
    StateRoad::TearDown();
  }
  // Needs an open mirror: the handle is dereferenced unchecked, so openAccountMirror must come
  // first. The order of these calls is the order of registration, which decides the timeline that
  // gets the first scripted reload reply.
  std::shared_ptr<RoomTimeline> openTimeline(const char* room) {
    auto timeline = std::make_shared<RoomTimeline>(s(room), *m_graph->mirrorService().handle());
    openTimelines().add(timeline);
    return timeline;
  }
  // Runs one send to its end and returns the event id, if there is one. By default the send is
  // queued and goes out as operation 74; with immediate set it is operation 75.
  std::optional<QString> send(const char* type, bool immediate = false) {
    return runTask(m_access->sendEvent(s(kRoom), j(R"({"body":"hi"})"), s(type), immediate));
  }
};

TEST_F(Sending, ASendReloadsEveryOpenTimelineOfTheRoomEvenWhenOneFails) {
  openAccountMirror();
  const auto failing = openTimeline(kRoom);
  const auto other = openTimeline("!other:hs");
  const auto second = openTimeline(kRoom);
  QSignalSpy secondChanges(second.get(), &RoomTimeline::changed);
  QSignalSpy otherChanges(other.get(), &RoomTimeline::changed);
  theDouble().script(74, okText(s("$queued")));
  // Replies scripted for one operation are used up in order, so the timeline registered first
  // meets the error and the one registered third gets the window. The failure must not end the
  // round before the third is reached.
  theDouble().script(100, nativeError(s("timeline gone")));
  theDouble().script(100, windowReply({"$1", "$queued"}));

  EXPECT_EQ(send("com.diz.poll"), std::nullopt) << "a queued send has no event id yet";

  const QList<QByteArray> reloads = callsOf(100);
  // An assertion and not an expectation, because the lines after it index into the list. Two
  // reloads for three open timelines show that the one of the other room was passed over.
  ASSERT_EQ(reloads.size(), 2);
  EXPECT_EQ(roomArgument(reloads[0]), s(kRoom));
  EXPECT_EQ(roomArgument(reloads[1]), s(kRoom));
  EXPECT_EQ(second->messages().size(), 2);
  EXPECT_EQ(second->messages().value(0).eventId, s("$queued")) << "newest first";
  EXPECT_EQ(secondChanges.count(), 1) << "the reload after a send is not silent";
  EXPECT_EQ(otherChanges.count(), 0);
  EXPECT_TRUE(failing->messages().isEmpty());
  // The reload error stays out of the send's result and shows up only as this one log line, naming
  // the room and the error.
  EXPECT_EQ(m_devLog.linesWithTag(s("Zeitleiste")),
            QStringList{s("[Zeitleiste] Nachlesen nach dem Senden !r:hs: timeline gone")});
  EXPECT_EQ(counter(s("senden:com.diz.poll")).nativeCalls, 1);
}

TEST_F(Sending, AnEmptyWindowKeepsTheMessagesAndASilentRefreshAnnouncesNothing) {
  openAccountMirror();
  const auto timeline = openTimeline(kRoom);
  QSignalSpy changes(timeline.get(), &RoomTimeline::changed);
  // The first window brings one message and says that more exist; the second is empty and says
  // that none do. The second keeps the message but still moves hasMore from true to false.
  theDouble().script(100, windowReply({"$1"}, true));
  theDouble().script(100, windowReply({}));
  runTask(timeline->refresh(true));
  EXPECT_EQ(changes.count(), 0);
  EXPECT_TRUE(timeline->hasMore());
  runTask(refreshTimelinesAfterSend(s(kRoom)));
  EXPECT_EQ(timeline->messages().size(), 1);
  EXPECT_FALSE(timeline->hasMore()) << "the flag of a dropped window still counts";
  EXPECT_EQ(changes.count(), 0) << "a dropped window announces nothing";
  EXPECT_EQ(m_devLog.linesWithTag(s("Zeitleiste")),
            QStringList{s("[Zeitleiste] leerer Ausschnitt für !r:hs verworfen — 1 Nachrichten bleiben stehen")});
}

TEST_F(Sending, AnImmediateSendAnswersTheEventIdOrNoneForAnEmptyOne) {
  struct Case {
    const char* nativeId;
    std::optional<QString> answer;
  };
  // Each case gets a fresh graph, so counters and call counts start over and nativeCalls must be
  // exactly 1 in both. The framework's own SetUp has already run by then, which is fine because
  // SetUp first drops what an earlier run built.
  for (const Case& c : {Case{"$call", s("$call")}, Case{"", std::nullopt}}) {
    SetUp();
    openAccountMirror();
    theDouble().script(75, okText(s(c.nativeId)));
    EXPECT_EQ(send("m.call.invite", true), c.answer) << c.nativeId;
    EXPECT_EQ(callCountOf(74), 0);
    EXPECT_EQ(counter(s("senden-sofort:m.call.invite")).nativeCalls, 1);
    TearDown();
  }
}

// An error from the server counts as a native call even before the mirror has loaded, since the
// native side did its work. A network failure counts as native only once the mirror is loaded,
// otherwise as a fallback. In all three cases the caller gets the same NativeError text.
TEST_F(Sending, AFailedSendIsCountedByWhatItMeansAndReachesTheCallerUnchanged) {
  struct Case {
    const char* name;
    const char* error;
    bool mirrorLoaded;
    bool countedNative;
  };
  const Case cases[] = {
      {"refusal before the mirror loaded", "M_LIMIT_EXCEEDED: too many", false, true},
      {"network failure with the mirror loaded", "error sending request: reset", true, true},
      {"network failure before the mirror loaded", "error sending request: reset", false, false},
  };
  for (const Case& c : cases) {
    SetUp();
    openAccountMirror();
    // An empty room list is enough to make the mirror count as loaded.
    if (c.mirrorLoaded) m_mirror->replaceRooms({});
    theDouble().script(74, nativeError(s(c.error)));
    const QString text =
        failureText<diz::bridge::NativeError>(m_access->sendEvent(s(kRoom), j("{}"), s("com.diz.poll"), false));
    EXPECT_EQ(text, s(c.error)) << c.name;
    const auto count = counter(s("senden:com.diz.poll"));
    if (c.countedNative) {
      EXPECT_EQ(count.nativeCalls, 1) << c.name;
      EXPECT_EQ(count.fallbackCalls, 0) << c.name;
      EXPECT_TRUE(debugLines().contains(s("senden:com.diz.poll fehlgeschlagen: ") + s(c.error))) << c.name;
    } else {
      EXPECT_EQ(count.nativeCalls, 0) << c.name;
      EXPECT_EQ(count.fallbackCalls, 1) << c.name;
      EXPECT_TRUE(debugLines().contains(s("fallback senden:com.diz.poll: ") + s(c.error))) << c.name;
    }
    TearDown();
  }
}

TEST_F(Sending, WithoutAMirrorTheSendWaitsForItAndThenFailsWithoutSdkPath) {
  std::optional<std::chrono::milliseconds> waited;
  // Replacing the wait keeps the test from really waiting 30 seconds and records the limit that
  // was asked for. The hook writes to a local by reference, so it must not be called after this
  // test has returned.
  m_fill->setMirrorReadyWait([&](std::chrono::milliseconds limit) -> QCoro::Task<bool> {
    waited = limit;
    co_return false;
  });
  // The event type is left to its default, and the expected message shows that this is
  // m.room.message.
  const QString text = failureText<NoSdkPathError>(m_access->sendEvent(s(kRoom), j("{}")));
  EXPECT_EQ(waited, std::chrono::milliseconds(30'000));
  EXPECT_EQ(text, NoSdkPathError(s("Ereignis senden (m.room.message)")).message());
  EXPECT_EQ(callCountOf(74), 0);
}

TEST_F(Sending, AMirrorThatOpensDuringTheWaitTakesTheSend) {
  const DizSpiegel opened = openMirror();
  // Answers the outbox's read of its store, which follows as soon as the graph gets its handle.
  theDouble().script(49, okText(QString()));
  m_fill->setMirrorReadyWait([&](std::chrono::milliseconds) -> QCoro::Task<bool> {
    // The handle appears only inside the wait, so the send must look it up again afterwards. One
    // taken before the wait would still be empty and end in NoSdkPathError.
    m_graph->mirrorService().setHandle(opened);
    co_return true;
  });
  theDouble().script(74, okText(s("$q")));
  EXPECT_EQ(send("m.room.message"), std::nullopt);
  EXPECT_EQ(callCountOf(74), 1);
}

class FullState : public StateRoad {
 protected:
  // Builds a successful reply: a 00 byte, then the encoded records.
  QByteArray stateReply(const QList<diz::bridge::StateEventRecord>& records) { return hex("00") + encodeAll(records); }
};

// Without a handle the load ends early, counted neither as a native call nor as a fallback.
TEST_F(FullState, WithoutAMirrorNothingHappensAndNothingIsCounted) {
  runTask(m_rooms->loadFullState(s(kRoom)));
  EXPECT_EQ(theDouble().callCount(), 0);
  EXPECT_TRUE(diz::log::DebugLog::instance().counters().isEmpty());
}

TEST_F(FullState, TheRoomsStateReplacesTheCacheAndKeepsItsMembers) {
  openAccountMirror();
  seed(kRoom, "m.room.member", {stateEvent("m.room.member", "@a:hs", R"({"membership":"join"})")});
  seed(kRoom, "com.diz.old", {stateEvent("com.diz.old", "x", "{}")});
  theDouble().script(112, stateReply({{s("m.room.name"), QString(), s(R"({"name":"Raum"})"), s("@a:hs"), 1000},
                                      {s("com.diz.todo"), s("a"), s("not json"), s("@b:hs"), 2000},
                                      {s("com.diz.todo"), s("b"), s("[1]"), s("@b:hs"), 3000}}));
  runTask(m_rooms->loadFullState(s(kRoom)));

  const QByteArray args = callsOf(112).value(0);
  EXPECT_EQ(args.right(1).toHex(), QByteArray("00")) << "the refresh flag is false";
  EXPECT_TRUE(m_cache->isFullyLoaded(s(kRoom)));
  const auto todo = m_cache->statesOfType(s(kRoom), s("com.diz.todo"));
  ASSERT_TRUE(todo.has_value());
  EXPECT_EQ(todo->value(s("a")).content, Json::object()) << "unreadable content becomes {}";
  EXPECT_EQ(todo->value(s("b")).content, Json::object()) << "content that is no object becomes {}";
  EXPECT_EQ(todo->value(s("a")).sender, s("@b:hs"));
  EXPECT_EQ(todo->value(s("a")).time.toMSecsSinceEpoch(), 2000);
  EXPECT_EQ(m_cache->statesOfType(s(kRoom), s("m.room.name"))->value(QString()).content, j(R"({"name":"Raum"})"));
  const auto members = m_cache->statesOfType(s(kRoom), s("m.room.member"));
  ASSERT_TRUE(members.has_value()) << "members cached before are kept";
  EXPECT_TRUE(members->contains(s("@a:hs")));
  // The optional is dereferenced because a type missing from a fully loaded room is known to be
  // empty, which differs from a type not yet loaded.
  EXPECT_EQ(m_cache->statesOfType(s(kRoom), s("com.diz.old"))->size(), 0) << "the whole state was replaced";
  EXPECT_EQ(counter(s("loadFullState")).nativeCalls, 1);
  EXPECT_EQ(counter(s("loadFullState")).fallbackCalls, 0);
}

TEST_F(FullState, AFailingLoadCountsOneFallbackWithTheError) {
  openAccountMirror();
  theDouble().script(112, nativeError(s("store closed")));
  // The load swallows the native error: runTask returns normally, and the failure is seen only in
  // the counter, the log and the room still not being marked as fully loaded.
  runTask(m_rooms->loadFullState(s(kRoom)));
  EXPECT_EQ(counter(s("loadFullState")).fallbackCalls, 1);
  EXPECT_EQ(counter(s("loadFullState")).nativeCalls, 0);
  EXPECT_TRUE(debugLines().contains(s("fallback loadFullState: store closed")));
  EXPECT_FALSE(m_cache->isFullyLoaded(s(kRoom)));
}

}  // namespace
