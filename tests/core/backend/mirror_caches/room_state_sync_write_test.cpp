// Power-level tests, local state writes, redactions and sends of RoomStateSync.

#include "backend/base/backend_errors.h"
#include "failure_text.h"
#include "native_errors.h"
#include "room_state_sync_fixture.h"
#include "run_task.h"
#include "text.h"

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;
namespace bridge = diz::bridge;
using diz::testing::failureText;
using diz::testing::runTask;

namespace {

const QString kTodo = s("com.diz.todo");
const QString kPowerLevels = s("m.room.power_levels");

class CanWriteTest : public RoomStateSyncTest {
 protected:
  // Passing no content still puts the type, with an empty list. That makes the power levels loaded
  // but absent, which canWrite() treats differently from power levels that were not loaded.
  void putPowerLevels(const std::optional<Json>& content) {
    QList<FetchedStateEvent> items;
    if (content) items.append(FetchedStateEvent{kPowerLevels, QString(), s("@chef:x"), *content, clock.now()});
    cache.putType(room, kPowerLevels, items);
  }
};

// The needed level is the type's own entry in events, else state_default or events_default, else
// 50 for state and 0 for messages. If the room has no power-levels event at all, state needs 0
// too. The answer is true when the own level reaches the needed one and the user has joined.
TEST_F(CanWriteTest, RequiredLevelsAndMembership) {
  struct Case {
    const char* name;
    std::optional<Json> powerLevels;
    DizMembership membership;
    qint64 ownLevel;
    bool levelKnown;
    bool isStateEvent;
    bool expected;
  };
  // The users list does not name the own user. The level held comes from the room model that the
  // loop sets up.
  const Json noDefaults = {{"users", {{"@chef:x", 100}}}};
  // The entry 25 lies below state_default and above events_default, so both kinds show that it
  // wins: a state event passes with 25 where the default would ask for 100, and a message fails
  // with 24 where the default would ask for 10.
  const Json withEvents = {{"state_default", 100}, {"events_default", 10}, {"events", {{"com.diz.todo", 25}}}};
  // The level 30 tells the two readings apart. Read as a number, the text "25" would let the write
  // pass; ignored, it leaves state_default 100 in force and the answer is false.
  const Json textEntry = {{"state_default", 100}, {"events", {{"com.diz.todo", "25"}}}};
  const std::vector<Case> cases = {
      {"state event, no state_default: 50 needed, 50 held", noDefaults, DizMembership::join, 50, true, true, true},
      {"state event, no state_default: 50 needed, 49 held", noDefaults, DizMembership::join, 49, true, true, false},
      {"message event, no events_default: 0 needed", noDefaults, DizMembership::join, 0, true, false, true},
      {"message event, events_default 10, 9 held", Json{{"events_default", 10}}, DizMembership::join, 9, true, false,
       false},
      {"message event, fractional events_default counts as absent", Json{{"events_default", 10.5}}, DizMembership::join,
       0, true, false, true},
      {"the type's own entry wins for state", withEvents, DizMembership::join, 25, true, true, true},
      {"the type's own entry wins for messages", withEvents, DizMembership::join, 24, true, false, false},
      {"a text entry is no level", textEntry, DizMembership::join, 30, true, true, false},
      {"state_default 0", Json{{"state_default", 0}}, DizMembership::join, 0, true, true, true},
      {"power levels loaded but absent: state needs 0", std::nullopt, DizMembership::join, 0, true, true, true},
      {"power levels loaded but absent: message needs 0", std::nullopt, DizMembership::join, 0, true, false, true},
      {"empty power-levels content: state needs 50", Json::object(), DizMembership::join, 0, true, true, false},
      {"not a member", noDefaults, DizMembership::invite, 100, true, false, false},
      {"unknown own level counts as 0", Json{{"state_default", 1}}, DizMembership::join, 100, false, true, false},
  };
  for (const Case& c : cases) {
    mirror.replaceRooms({roomModel("!r:example.org", c.membership, c.ownLevel, c.levelKnown)});
    putPowerLevels(c.powerLevels);
    EXPECT_EQ(sync.canWrite(room, kTodo, c.isStateEvent), c.expected) << c.name;
  }
  // An answer worked out from loaded data counts as native even if it is a refusal. The kind picks
  // the counter: 8 state cases and 6 message cases add up to the 14 in the table.
  EXPECT_EQ(counter("zustand:canWriteState").nativeCalls + counter("zustand:canWrite").nativeCalls,
            qint64(cases.size()));
}

// Both calls answer false and count as fallback, but for different reasons. An unknown room starts
// no request, while a known room without loaded power levels starts one call of 111 for them.
TEST_F(CanWriteTest, UnknownRoomsAndUnloadedPowerLevelsAnswerFalseAndAskForThem) {
  // The hold leaves the request unanswered, so the checks see what canWrite() returns at once,
  // before any power levels could arrive.
  theDouble().setHold(1);
  EXPECT_FALSE(sync.canWrite(s("!fremd:x"), kTodo, true));
  EXPECT_EQ(counter("zustand:canWriteState").fallbackCalls, 1);
  EXPECT_TRUE(callsOf(111).isEmpty());

  EXPECT_FALSE(sync.canWrite(room, kTodo, false));
  EXPECT_EQ(counter("zustand:canWrite").fallbackCalls, 1);
  ASSERT_EQ(callsOf(111).size(), 1);
  EXPECT_EQ(textArgsAfterHandle(callsOf(111).first()), (QStringList{room, kPowerLevels}));
}

// The loop makes six refused calls, three per kind, and two notes may remain. Repeated checks of
// the same room, type and kind must not fill the log.
TEST_F(CanWriteTest, TheRefusalNoteIsWrittenOncePerRoomTypeAndKind) {
  const QString longRoom = s("!abcdefghijklmnop:example.org");
  // The model carries level 80 but marks it as unknown, so the note has to show 0 and say that the
  // level is unknown. The membership leave adds the last part of the text.
  mirror.replaceRooms({roomModel("!abcdefghijklmnop:example.org", DizMembership::leave, 80, false)});
  // Empty content is not the same as an absent event: state needs 50 here and messages need 0,
  // which gives the two notes different texts.
  cache.putType(longRoom, kPowerLevels,
                {FetchedStateEvent{kPowerLevels, QString(), s("@chef:x"), Json::object(), clock.now()}});
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(sync.canWrite(longRoom, kTodo, true));
    EXPECT_FALSE(sync.canWrite(longRoom, kTodo, false));
  }
  const QStringList texts = debugTexts();
  // The id is cut to its first 12 characters, the exclamation mark included, followed by an
  // ellipsis.
  EXPECT_EQ(texts.count(s("Nicht erlaubt: com.diz.todo in !abcdefghijk… — eigener Rang 0 (UNBEKANNT, gilt als 0), "
                          "noetig 50, nicht Mitglied")),
            1)
      << texts.join(u'\n').toStdString();
  // Own level 0 meets the needed 0, so this refusal rests on the missing membership alone.
  EXPECT_EQ(texts.count(s("Nicht erlaubt: com.diz.todo in !abcdefghijk… — eigener Rang 0 (UNBEKANNT, gilt als 0), "
                          "noetig 0, nicht Mitglied")),
            1);

  // A short id stays whole; a member with a known level gets no suffixes.
  mirror.replaceRooms({roomModel("!kurz:x", DizMembership::join, 10, true)});
  cache.putType(s("!kurz:x"), kPowerLevels,
                {FetchedStateEvent{kPowerLevels, QString(), s("@chef:x"), Json{{"state_default", 20}}, clock.now()}});
  // The level decides here: 10 is below the state_default of 20, and the user is a known member.
  EXPECT_FALSE(sync.canWrite(s("!kurz:x"), kTodo, true));
  EXPECT_TRUE(debugTexts().contains(s("Nicht erlaubt: com.diz.todo in !kurz:x — eigener Rang 10, noetig 20")));
}

// putLocalState() touches the cache after the server has answered, so readers of the cache do not
// see content that was refused. Sender and time are filled in locally, from the own user id and
// the clock.
TEST_F(RoomStateSyncTest, ALocalWriteIsCachedOnlyAfterTheServerTookIt) {
  // Loading the type as empty lets the later lookups return a value that can be dereferenced.
  cache.putType(room, kTodo, {});
  scriptSession();
  theDouble().script(21, okValue(s("$neu")));
  runTask(sync.putLocalState(room, kTodo, s("a"), Json{{"titel", "Brot"}, {"menge", 2}}));
  const QList<int> writes = callsOf(21);
  ASSERT_EQ(writes.size(), 1);
  EXPECT_EQ(textArgsAfterHandle(writes.first()),
            (QStringList{room, kTodo, s("a"), s(R"({"titel":"Brot","menge":2})")}));
  const StateRecord record = cache.statesOfType(room, kTodo)->value(s("a"));
  EXPECT_EQ(record.content, (Json{{"titel", "Brot"}, {"menge", 2}}));
  EXPECT_EQ(record.sender, s("@ich:example.org"));
  EXPECT_EQ(record.time, clock.now());

  theDouble().script(21, errorFrame(s("M_FORBIDDEN: keine Rechte")));
  EXPECT_EQ(failureText<bridge::NativeError>(sync.putLocalState(room, kTodo, s("b"), Json{{"titel", "Käse"}})),
            s("M_FORBIDDEN: keine Rechte"));
  // The type stays loaded after the failed write, and it is just the refused key that is missing.
  EXPECT_FALSE(cache.statesOfType(room, kTodo)->contains(s("b")));

  // Without a known own user id the sender is empty.
  sync.setOwnUserId({});
  theDouble().script(21, okValue(s("$c")));
  runTask(sync.putLocalState(room, kTodo, s("c"), Json::object()));
  EXPECT_EQ(cache.statesOfType(room, kTodo)->value(s("c")).sender, QString());
}

// Redaction, state log and fetching a whole type share the session scripted at the start. Content
// arrives as JSON text and is parsed on the way out; text that gives no object becomes an empty
// object, and the entry itself is kept.
TEST_F(RoomStateSyncTest, RedactAndStateLogRunOnTheSession) {
  scriptSession();
  theDouble().script(11, okValue(s("$redaktion")));
  EXPECT_EQ(runTask(api.redact(room, s("$alt"), s("com.diz.plugin.cleanup"))), s("$redaktion"));
  ASSERT_EQ(callsOf(11).size(), 1);
  EXPECT_EQ(counter("redact").nativeCalls, 1);

  // The second entry holds 7, which is valid JSON but not an object.
  theDouble().script(
      6, okValue(QList<bridge::StateLogEntry>{{s("com.diz.todo"), s("a"), s("@anna:x"), s(R"({"v":1})"), 5'000},
                                              {s("com.diz.todo"), s("b"), s("@anna:x"), s("7"), 6'000}}));
  const QList<FetchedStateEvent> log = runTask(api.fetchStateLog(room));
  ASSERT_EQ(log.size(), 2);
  // The log's time is in milliseconds since the epoch: 5'000 becomes five seconds past it, in UTC.
  EXPECT_EQ(log[0], (FetchedStateEvent{kTodo, s("a"), s("@anna:x"), Json{{"v", 1}},
                                       QDateTime::fromMSecsSinceEpoch(5'000, Qt::UTC)}));
  EXPECT_EQ(log[1].content, Json::object());
  EXPECT_EQ(counter("fetchStateLog").nativeCalls, 1);

  // The text of b does not parse at all. One broken entry must neither fail the fetch nor drop its
  // key.
  theDouble().script(5, okValue(QList<bridge::StateKeyContent>{{s("a"), s(R"({"v":1})")}, {s("b"), s("kaputt")}}));
  const StateContentMap all = runTask(api.fetchAll(room, kTodo));
  EXPECT_EQ(all.value(s("a")), (Json{{"v", 1}}));
  EXPECT_EQ(all.value(s("b")), Json::object());
  EXPECT_EQ(counter("fetchAll").nativeCalls, 1);
}

class SendTest : public RoomStateSyncTest {};

// The last argument picks the path. With false, 74 is called and the result is empty whatever the
// double answered; with true, 75 is called and its event id comes back.
TEST_F(SendTest, NormalAndImmediateSends) {
  theDouble().script(74, okValue(s("$queued")));
  EXPECT_FALSE(runTask(sync.send(room, Json{{"body", "Hallo"}}, s("m.room.message"), false)));
  ASSERT_EQ(callsOf(74).size(), 1);
  EXPECT_EQ(textArgsAfterHandle(callsOf(74).first()),
            (QStringList{room, s("m.room.message"), s(R"({"body":"Hallo"})")}));
  EXPECT_EQ(counter("senden:m.room.message").nativeCalls, 1);

  theDouble().script(75, okValue(s("$call")));
  EXPECT_EQ(runTask(sync.send(room, Json::object(), s("m.call.invite"), true)), s("$call"));
  EXPECT_EQ(counter("senden-sofort:m.call.invite").nativeCalls, 1);

  // An empty id counts as no id, so the caller can test the result without comparing strings.
  theDouble().script(75, okValue(QString()));
  EXPECT_FALSE(runTask(sync.send(room, Json::object(), s("m.call.invite"), true)));
}

// Two questions decide the counter: did the server refuse the event, and was the mirror loaded. A
// yes to either makes the failure native, so "Netz weg" is a fallback before the mirror loaded and
// native afterwards. The error is passed on each time.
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
    // Without this clear, the single native failure expected per case would add up over the table,
    // and old notes would satisfy the text checks.
    diz::log::DebugLog::instance().clear();
    if (c.mirrorLoaded) {
      mirror.replaceRooms({roomModel("!r:example.org")});
    } else {
      mirror.clear();
    }
    theDouble().script(c.immediate ? 75 : 74, errorFrame(s(c.error)));
    EXPECT_EQ(failureText<bridge::NativeError>(sync.send(room, Json::object(), s("com.diz.ping"), c.immediate)),
              s(c.error))
        << c.name;
    const auto count = counter("senden:com.diz.ping");
    EXPECT_EQ(count.nativeCalls, c.native) << c.name;
    EXPECT_EQ(count.fallbackCalls, c.fallback) << c.name;
    // A native failure is noted with "fehlgeschlagen", a fallback with a dash before the error.
    // The two checks below make sure that a failure leaves one form and not the other.
    const QString note = s("senden:com.diz.ping fehlgeschlagen: ") + s(c.error);
    EXPECT_EQ(debugTexts().contains(note), c.native == 1) << c.name;
    EXPECT_EQ(debugTexts().contains(s("senden:com.diz.ping — ") + s(c.error)), c.fallback == 1) << c.name;
  }
}

// A send without a handle first awaits the mirror. If the wait answers false, the send ends with
// NoSdkPathError and 74 is not called; if it answers true, the send goes on with the handle opened
// meanwhile.
TEST_F(SendTest, WithoutAHandleTheSendWaitsForTheMirrorUpToThirtySeconds) {
  const std::optional<bridge::DizSpiegel> opened = handle;
  handle.reset();
  std::vector<std::chrono::milliseconds> limits;
  // The lambda keeps a reference to limits, which therefore has to outlive the send. Recording the
  // limit shows that the wait was asked once and with which bound.
  sync.setMirrorReadyWait([&](std::chrono::milliseconds limit) -> QCoro::Task<bool> {
    limits.push_back(limit);
    co_return false;
  });
  EXPECT_EQ(failureText<NoSdkPathError>(sync.send(room, Json::object(), s("m.room.message"), false)),
            s("Ohne SDK nicht möglich: Ereignis senden (m.room.message). Der Spiegel hätte das übernehmen müssen; "
              "dass er es nicht tat, ist der eigentliche Fehler."));
  ASSERT_EQ(limits.size(), 1u);
  EXPECT_EQ(limits[0], std::chrono::milliseconds(30'000));
  EXPECT_TRUE(callsOf(74).isEmpty());

  // The mirror opens while the send waits.
  sync.setMirrorReadyWait([&](std::chrono::milliseconds) -> QCoro::Task<bool> {
    handle = opened;
    co_return true;
  });
  theDouble().script(74, okValue(s("$spaeter")));
  // This passes only if send() looks at the handle after the wait, since the handle is still empty
  // when the call starts.
  EXPECT_FALSE(runTask(sync.send(room, Json::object(), s("m.room.message"), false)));
  EXPECT_EQ(callsOf(74).size(), 1);
}

}  // namespace
