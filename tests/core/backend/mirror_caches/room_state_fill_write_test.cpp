// Local state writes and sends of RoomStateFill.

#include "backend/base/backend_errors.h"
#include "base/text.h"
#include "bridge/native_errors.h"
#include "failure_text.h"
#include "room_state_fill_fixture.h"
#include "run_task.h"

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;
namespace bridge = diz::bridge;
using diz::testing::failureText;
using diz::testing::runTask;

namespace {

const QString kTodo = s("com.diz.todo");

// The cache follows the server's answer: a write that went through becomes the item's content with
// the own user as sender and the clock's time, and a refused write leaves no trace. One
// scriptSession() serves the three writes.
TEST_F(RoomStateFillTest, ALocalWriteIsCachedOnlyAfterTheServerTookIt) {
  // The empty put marks the type as loaded. Without it statesOfType() would return no value, and
  // the dereferences below would have nothing to read.
  cache.putType(room, kTodo, {});
  scriptSession();
  theDouble().script(21, okValue(s("$neu")));
  runTask(fill.putLocalState(room, kTodo, s("a"), Json{{"titel", "Brot"}, {"menge", 2}}));
  const QList<int> writes = callsOf(21);
  ASSERT_EQ(writes.size(), 1);
  // The content is compared as exact text. titel stands before menge, which is the order of
  // insertion and not of the alphabet, so a serializer that sorted its keys would fail here.
  EXPECT_EQ(textArgsAfterHandle(writes.first()),
            (QStringList{room, kTodo, s("a"), s(R"({"titel":"Brot","menge":2})")}));
  const StateRecord record = cache.statesOfType(room, kTodo)->value(s("a"));
  EXPECT_EQ(record.content, (Json{{"titel", "Brot"}, {"menge", 2}}));
  EXPECT_EQ(record.sender, s("@ich:example.org"));
  EXPECT_EQ(record.time, clock.now());

  // The refusal has to reach the caller as a NativeError with its text unchanged, and key b must
  // not show up in the cache.
  theDouble().script(21, errorFrame(s("M_FORBIDDEN: keine Rechte")));
  EXPECT_EQ(failureText<bridge::NativeError>(fill.putLocalState(room, kTodo, s("b"), Json{{"titel", "Käse"}})),
            s("M_FORBIDDEN: keine Rechte"));
  EXPECT_FALSE(cache.statesOfType(room, kTodo)->contains(s("b")));

  // Without a known own user id the sender is empty.
  fill.setOwnUserId({});
  theDouble().script(21, okValue(s("$c")));
  runTask(fill.putLocalState(room, kTodo, s("c"), Json::object()));
  EXPECT_EQ(cache.statesOfType(room, kTodo)->value(s("c")).sender, QString());
}

// A finished write replaces the cached item if the sync brought nothing new, and gives way if it
// did. With alt cached and neu being written, a synced alt ends as neu, while a synced bert stays
// bert although the server accepted neu afterwards.
TEST_F(RoomStateFillTest, WhatTheSyncBringsWhileAWriteIsOutStaysWhenItIsOtherContent) {
  struct Case {
    const char* name;
    const char* sender;
    Json synced;
    Json expected;
  };
  const Json previous{{"kid", "alt"}};
  const Json written{{"kid", "neu"}};
  const Json others{{"kid", "bert"}};
  const std::vector<Case> cases = {
      {"the server's copy of the previous write gives way", "@ich:example.org", previous, written},
      {"the server's copy of this write stays", "@ich:example.org", written, written},
      {"another member's write stays", "@bert:example.org", others, others},
  };
  for (const Case& c : cases) {
    // The wait below expects exactly two calls of 21, one per write of this case, so calls
    // recorded by the case before must be gone.
    theDouble().reset();
    cache.clear();
    cache.putType(room, kTodo, {});
    scriptSession();
    theDouble().script(21, okValue(s("$alt")));
    runTask(fill.putLocalState(room, kTodo, s("a"), previous));
    ASSERT_EQ(cache.statesOfType(room, kTodo)->value(s("a")).content, previous) << c.name;

    // The held answer keeps the second write suspended, which opens the gap in which the sync item
    // is applied.
    theDouble().setHold(1);
    scriptSession();
    theDouble().script(21, okValue(s("$neu")));
    const diz::testing::StartedTask<void> writing(fill.putLocalState(room, kTodo, s("a"), written));
    // The sync item may come only after the write has reached the double. Applied earlier, it
    // would simply be the state found at the start of the write, and the overlap would go
    // untested.
    ASSERT_TRUE(QTest::qWaitFor([] { return callsOf(21).size() == 2 && theDouble().heldCount() == 1; }, 5000))
        << c.name;
    // The sync's item arrives while the server has not answered the write yet.
    cache.applyStateEvents(room, {FetchedStateEvent{kTodo, s("a"), s(c.sender), c.synced, clock.now()}});
    theDouble().setHold(0);
    ASSERT_EQ(theDouble().release(0), 0) << c.name;
    ASSERT_TRUE(writing.finish()) << c.name;
    EXPECT_FALSE(writing.error()) << c.name;
    EXPECT_EQ(cache.statesOfType(room, kTodo)->value(s("a")).content, c.expected) << c.name;
  }
}

class SendTest : public RoomStateFillTest {};

// A normal send goes through 74 and gives the caller no event id, even though the double answers
// with a text. An immediate send goes through 75 and hands the id on.
TEST_F(SendTest, NormalAndImmediateSends) {
  theDouble().script(74, okValue(s("$queued")));
  EXPECT_FALSE(runTask(fill.send(room, Json{{"body", "Hallo"}}, s("m.room.message"), false)));
  ASSERT_EQ(callsOf(74).size(), 1);
  EXPECT_EQ(textArgsAfterHandle(callsOf(74).first()),
            (QStringList{room, s("m.room.message"), s(R"({"body":"Hallo"})")}));
  EXPECT_EQ(counter("senden:m.room.message").nativeCalls, 1);

  theDouble().script(75, okValue(s("$call")));
  EXPECT_EQ(runTask(fill.send(room, Json::object(), s("m.call.invite"), true)), s("$call"));
  EXPECT_EQ(counter("senden-sofort:m.call.invite").nativeCalls, 1);

  // An empty id from 75 is reported as no value, not as an empty string.
  theDouble().script(75, okValue(QString()));
  EXPECT_FALSE(runTask(fill.send(room, Json::object(), s("m.call.invite"), true)));
}

// A failure counts as native if the server refused the event or if the mirror was loaded. Only a
// network failure without a loaded mirror counts as fallback. The caller gets the error in either
// case.
TEST_F(SendTest, FailuresAreCountedByRefusalAndMirrorStateAndAlwaysPassedOn) {
  struct Case {
    const char* name;
    const char* error;
    bool mirrorLoaded;
    bool immediate;
    int native;
    int fallback;
  };
  const std::vector<Case> cases = {
      {"refusal before the mirror loaded", "M_FORBIDDEN: nein", false, false, 1, 0},
      {"network failure before the mirror loaded", "Netz weg", false, false, 0, 1},
      {"network failure with the mirror loaded", "Netz weg", true, false, 1, 0},
      {"an immediate send counts under senden: too", "the server returned an error", false, true, 1, 0},
  };
  for (const Case& c : cases) {
    // The cases share one counter name and expect exact counts of 0 or 1, so counts and notes of
    // the previous case must not carry over.
    diz::log::DebugLog::instance().clear();
    if (c.mirrorLoaded) {
      mirror.replaceRooms({roomModel("!r:example.org")});
    } else {
      mirror.clear();
    }
    theDouble().script(c.immediate ? 75 : 74, errorFrame(s(c.error)));
    EXPECT_EQ(failureText<bridge::NativeError>(fill.send(room, Json::object(), s("com.diz.ping"), c.immediate)),
              s(c.error))
        << c.name;
    // Immediate failures are looked up under senden: as well, although a successful immediate send
    // counts under senden-sofort:.
    const auto count = counter("senden:com.diz.ping");
    EXPECT_EQ(count.nativeCalls, c.native) << c.name;
    EXPECT_EQ(count.fallbackCalls, c.fallback) << c.name;
    const QString note = s("senden:com.diz.ping fehlgeschlagen: ") + s(c.error);
    EXPECT_EQ(debugTexts().contains(note), c.native == 1) << c.name;
    EXPECT_EQ(debugTexts().contains(s("senden:com.diz.ping — ") + s(c.error)), c.fallback == 1) << c.name;
  }
}

TEST_F(SendTest, WithoutAHandleTheSendWaitsForTheMirrorUpToThirtySeconds) {
  // The copy keeps the open handle so that the second half of the test can put it back.
  const std::optional<bridge::DizSpiegel> opened = handle;
  handle.reset();
  std::vector<std::chrono::milliseconds> limits;
  // This lambda is a coroutine and reads its captures through the closure, so the closure must
  // outlive a running call. It is replaced further down, after the first send has ended.
  fill.setMirrorReadyWait([&](std::chrono::milliseconds limit) -> QCoro::Task<bool> {
    limits.push_back(limit);
    co_return false;
  });
  EXPECT_EQ(failureText<NoSdkPathError>(fill.send(room, Json::object(), s("m.room.message"), false)),
            s("Ohne SDK nicht möglich: Ereignis senden (m.room.message). Der Spiegel hätte das übernehmen müssen; "
              "dass er es nicht tat, ist der eigentliche Fehler."));
  ASSERT_EQ(limits.size(), 1u);
  EXPECT_EQ(limits[0], std::chrono::milliseconds(30'000));
  EXPECT_TRUE(callsOf(74).isEmpty());

  // The mirror opens while the send waits.
  fill.setMirrorReadyWait([&](std::chrono::milliseconds) -> QCoro::Task<bool> {
    handle = opened;
    co_return true;
  });
  theDouble().script(74, okValue(s("$spaeter")));
  // The send has to read the handle again after the wait. A copy taken before it would still be
  // empty, and 74 would not be called.
  EXPECT_FALSE(runTask(fill.send(room, Json::object(), s("m.room.message"), false)));
  EXPECT_EQ(callsOf(74).size(), 1);
}

}  // namespace
