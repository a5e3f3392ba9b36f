// The room operations: one native call each on the mirror handle, counted under its key; without
// the native side a NoSdkPathError naming the operation, a refusal by the server passed on, any
// other failure as the core's own error. Creating a room notes a direct chat in m.direct.

#include "backend/account_data/account_data_api.h"
#include "backend/account_data/account_data_cache.h"
#include "backend/account_data/account_data_store.h"
#include "backend/base/backend_errors.h"
#include "backend/services/rooms_facade.h"
#include "backend/session/native_session_provider.h"
#include "bridge/native_errors.h"
#include "dev_log_capture.h"
#include "failure_text.h"
#include "rooms_fixture.h"
#include "run_task.h"

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;
using diz::testing::failureText;
using diz::testing::runTask;
namespace bridge = diz::bridge;

namespace {

// Each test scripts the answer of a numbered native call on theDouble(), runs a RoomsFacade
// operation to its end and then checks three places: the arguments the call carried, the counters
// and debug texts under the operation's key, and the mirrored room. Answers must be scripted
// before the operation runs. A table covers what the simple operations share; typing, notify
// level, leaving, read markers and room creation have tests of their own.
const QString kRoom = QStringLiteral("!r:example.org");
const QString kUser = QStringLiteral("@bert:example.org");

// One row of the table that two tests walk through: the first expects a native call, the second a
// failure for lack of the native side. A new operation with that behaviour needs only a new row.
struct OperationCase {
  const char* name;
  // The number under which the call is scripted and later found with callsOf.
  int id;
  // The counter key, which must also appear in the debug texts when the native side is missing.
  const char* key;
  // The name inside the error text: "Beitreten" gives a message that starts with "Ohne SDK nicht
  // möglich: Beitreten."
  const char* germanName;
  std::function<QCoro::Task<void>(RoomsFacade&)> call;
  // An empty list skips the argument check, as for the power level, where a number is among the
  // arguments.
  QStringList texts;  // the text arguments after the handle, where all of them are texts
};

std::vector<OperationCase> operationCases() {
  return {
      {"join", 34, "beitreten", "Beitreten", [](RoomsFacade& f) { return f.join(kRoom); }, {kRoom}},
      {"leave", 99, "verlassen", "Verlassen", [](RoomsFacade& f) { return f.leaveRoom(kRoom); }, {kRoom}},
      {"forget", 96, "vergessen", "Raum vergessen", [](RoomsFacade& f) { return f.forgetRoom(kRoom); }, {kRoom}},
      {"invite", 38, "einladen", "Einladen", [](RoomsFacade& f) { return f.inviteUser(kRoom, kUser); }, {kRoom, kUser}},
      {"kick", 70, "rauswerfen", "Hinauswerfen", [](RoomsFacade& f) { return f.kick(kRoom, kUser); }, {}},
      {"ban", 95, "verbannen", "Sperren", [](RoomsFacade& f) { return f.ban(kRoom, kUser); }, {}},
      {"unban",
       39,
       "entbannen",
       "Sperre aufheben",
       [](RoomsFacade& f) { return f.unban(kRoom, kUser); },
       {kRoom, kUser}},
      {"power level",
       54,
       "machtstufe",
       "Machtstufe setzen",
       [](RoomsFacade& f) { return f.setPowerLevel(kRoom, kUser, 50); },
       {}},
      {"name",
       66,
       "raumName",
       "Raumnamen setzen",
       [](RoomsFacade& f) { return f.setRoomName(kRoom, s("Neu")); },
       {kRoom, s("Neu")}},
      {"topic",
       67,
       "raumThema",
       "Raumthema setzen",
       [](RoomsFacade& f) { return f.setRoomTopic(kRoom, s("Thema")); },
       {kRoom, s("Thema")}},
      {"avatar",
       65,
       "raumBild",
       "Raumbild setzen",
       [](RoomsFacade& f) { return f.setRoomAvatar(kRoom, s("mxc://example.org/bild")); },
       {kRoom, s("mxc://example.org/bild")}},
      {"encryption",
       102,
       "verschluesselung",
       "Verschlüsselung einschalten",
       [](RoomsFacade& f) { return f.enableEncryption(kRoom); },
       {kRoom}},
      {"notify level",
       35,
       "benachrichtigungStufe",
       "Benachrichtigungsstufe setzen",
       [](RoomsFacade& f) { return f.setNotifyLevel(kRoom, DizNotifyState::mentionsOnly); },
       {kRoom, s("erwaehnungen")}},
      {"read marker",
       53,
       "lesemarke",
       "Lesemarke setzen",
       [](RoomsFacade& f) { return f.setReadMarker(kRoom, s("$e"), true); },
       {}},
      {"report",
       56,
       "reportEvent",
       "Melden",
       [](RoomsFacade& f) { return f.reportEvent(kRoom, s("$e"), s("Spam")); },
       {kRoom, s("$e"), s("Spam")}},
      {"to devices",
       29,
       "sendToDevices",
       "An Geräte senden",
       [](RoomsFacade& f) {
         return f.sendToDevices({kUser}, s("com.diz.test"), Json{{"a", 1}});
       },
       {}},
  };
}

class RoomOperationsTest : public RoomsFacadeTest {};

TEST_F(RoomOperationsTest, EachOperationIsOneCountedNativeCall) {
  for (const OperationCase& c : operationCases()) {
    // Calls and counters start from nothing in each round, so the expected count of 1 belongs to
    // this case alone.
    theDouble().reset();
    diz::log::DebugLog::instance().clear();
    handle = openMirror();
    // The room has to be mirrored: with an empty mirror the same operations fail with
    // NoSdkPathError, as the next test shows.
    mirrorRooms({kRoom});
    theDouble().script(c.id, okFrame());
    runTask(c.call(*facade));
    // ASSERT rather than EXPECT, because first() below needs a call to exist.
    ASSERT_EQ(callsOf(c.id).size(), 1) << c.name;
    if (!c.texts.isEmpty()) {
      EXPECT_EQ(textArgsAfterHandle(callsOf(c.id).first()), c.texts) << c.name;
    }
    EXPECT_EQ(counter(c.key).nativeCalls, 1) << c.name;
    EXPECT_EQ(counter(c.key).fallbackCalls, 0) << c.name;
  }
}

// Clearing the mirror is enough to make the operations fail; the test leaves the handle alone.
// Each attempt counts as one fallback call under the operation's key.
TEST_F(RoomOperationsTest, WithoutTheNativeSideEachFailsNamingItself) {
  for (const OperationCase& c : operationCases()) {
    diz::log::DebugLog::instance().clear();
    mirror.clear();
    EXPECT_TRUE(failureText<NoSdkPathError>([&] {
                  runTask(c.call(*facade));
                }).startsWith(s("Ohne SDK nicht möglich: ") + s(c.germanName) + s(".")))
        << c.name;
    EXPECT_EQ(counter(c.key).fallbackCalls, 1) << c.name;
    EXPECT_TRUE(debugTexts().contains(s(c.key))) << c.name;
  }
  EXPECT_TRUE(callsOf(34).isEmpty());
}

// Both failures reach the caller as a NativeError with the text unchanged; they differ in the
// bookkeeping. The refusal counts as a native call and not as a fallback, the network failure as a
// fallback with a debug text and a dev log line.
TEST_F(RoomOperationsTest, ARefusalIsPassedOnAndAnyOtherFailureIsTheCoresOwn) {
  mirrorRooms({kRoom});
  DevLogCapture devLog;
  const QString refusal = s("the server returned an error: HTTP 403 M_FORBIDDEN: nein [DIZ_ERRCODE=M_FORBIDDEN]");
  theDouble().script(70, errorFrame(refusal));
  EXPECT_EQ(failureText<bridge::NativeError>([&] { runTask(facade->kick(kRoom, kUser)); }), refusal);
  EXPECT_EQ(counter("rauswerfen").nativeCalls, 1);
  EXPECT_EQ(counter("rauswerfen").fallbackCalls, 0);

  theDouble().script(70, errorFrame(s("Netzwerkfehler: weg")));
  EXPECT_EQ(failureText<bridge::NativeError>([&] { runTask(facade->kick(kRoom, kUser)); }), s("Netzwerkfehler: weg"));
  // The log is not cleared between the two halves: the refusal added 0, so the 1 comes from the
  // network failure.
  EXPECT_EQ(counter("rauswerfen").fallbackCalls, 1);
  EXPECT_TRUE(debugTexts().contains(s("rauswerfen — Netzwerkfehler: weg")));
  EXPECT_TRUE(devLog.contains(s("[Spiegel] Aufruf über Native fehlgeschlagen, nutze SDK: Netzwerkfehler: weg")));
}

TEST_F(RoomOperationsTest, TypingOnlyInJoinedRoomsAndNeverFailingForLackOfTheCore) {
  // An invited room is in the mirror but not joined, so it tests the membership and not merely
  // whether the room is known.
  DizRoom invited = DizRoom::fromSummary(summaryOf(kRoom, 1000, "invite"));
  mirror.replaceRooms({invited});
  runTask(facade->sendTyping(kRoom, true));
  runTask(facade->sendTyping(s("!unbekannt:example.org"), true));
  EXPECT_TRUE(callsOf(92).isEmpty());
  // Typing in such rooms is dropped before any counting, so not even a fallback is noted.
  EXPECT_TRUE(diz::log::DebugLog::instance().counters().isEmpty());

  mirrorRooms({kRoom});
  theDouble().script(92, okFrame());
  runTask(facade->sendTyping(kRoom, true));
  EXPECT_EQ(callsOf(92).size(), 1);
  // Without the handle typing returns normally where the operations in the table throw, and the
  // fallback counter is the only trace.
  handle.reset();
  runTask(facade->sendTyping(kRoom, false));
  EXPECT_EQ(counter("tippen").fallbackCalls, 1);
}

TEST_F(RoomOperationsTest, TheNotifyLevelIsMirroredOnlyWhenItChanged) {
  mirrorRooms({kRoom});
  int changes = 0;
  QObject::connect(&mirror, &RoomMirror::changed, [&changes] { ++changes; });
  theDouble().script(35, okFrame());
  // The mirrored room starts at the level all, so setting all again must not emit changed. The
  // step from all to none then emits it once.
  runTask(facade->setNotifyLevel(kRoom, DizNotifyState::all));
  EXPECT_EQ(changes, 0);
  theDouble().script(35, okFrame());
  runTask(facade->setNotifyLevel(kRoom, DizNotifyState::none));
  // The level travels as a text: none becomes "nichts", as mentionsOnly becomes "erwaehnungen" in
  // the table.
  EXPECT_EQ(textArgsAfterHandle(callsOf(35).last()), (QStringList{kRoom, s("nichts")}));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(mirror.room(kRoom)->notifyState, DizNotifyState::none);
}

TEST_F(RoomOperationsTest, LeavingNotesTheRoomFirst) {
  mirrorRooms({kRoom});
  QStringList order;
  // The recorder is a coroutine and takes the room id by value, so its frame holds its own copy
  // across suspensions. The list it fills lives in the test and must outlast the task.
  facade->setSelfLeftRecorder([&order](QString roomId) -> QCoro::Task<void> {
    order.append(s("gemerkt ") + roomId);
    co_return;
  });
  theDouble().script(99, okFrame());
  runTask(facade->leaveRoom(kRoom));
  EXPECT_EQ(order, QStringList{s("gemerkt !r:example.org")});
  EXPECT_EQ(callsOf(99).size(), 1);
}

// The counters go to 0 when the marker is set on the latest event or the latest event is unknown.
// In the third case the latest is $neuer while the marker goes to $e: the position still moves,
// but unread stays 2 and notifications stay 1, since something newer is unread.
TEST_F(RoomOperationsTest, ASetReadMarkerMovesThePositionAndClearsTheCountersOfTheLatest) {
  struct Case {
    const char* name;
    bool isPublic;
    std::optional<QString> latest;
    qint64 unread;
    bool cleared;
    // The debug text shortens the room id to its first 12 characters and an ellipsis, so
    // "!r:example.org" appears as "!r:example.o…". A private marker adds the remark in brackets.
    QString note;
  };
  const std::vector<Case> cases = {
      {"public, latest", true, s("$e"), 3, true, s("Lesemarke gesetzt !r:example.o… → $e")},
      {"private, latest unknown", false, std::nullopt, 2, true,
       s("Lesemarke gesetzt !r:example.o… → $e (PRIVAT — für den Absender unsichtbar)")},
      {"newer event arrived", true, s("$neuer"), 2, false, s("Lesemarke gesetzt !r:example.o… → $e")},
  };
  for (const Case& c : cases) {
    diz::log::DebugLog::instance().clear();
    DizRoom room = DizRoom::fromSummary(summaryOf(kRoom));
    room.latestEventId = c.latest;
    room.unreadCount = c.unread;
    // Starts above 0 so that clearing it can be seen.
    room.notificationCount = 1;
    mirror.replaceRooms({room});
    theDouble().script(53, okFrame());
    runTask(facade->setReadMarker(kRoom, s("$e"), c.isPublic));
    EXPECT_TRUE(debugTexts().contains(c.note)) << c.name;
    EXPECT_EQ(mirror.ownReadMarker(kRoom), s("$e")) << c.name;
    EXPECT_EQ(mirror.room(kRoom)->unreadCount == 0, c.cleared) << c.name;
    EXPECT_EQ(mirror.room(kRoom)->notificationCount == 0, c.cleared) << c.name;
  }
}

// A marker is due unless the message is still being sent, or the own position is already on it and
// the counter is 0. With the position on $neu and 1 notification left, a marker goes out again,
// which is what brings the counter down.
TEST_F(RoomOperationsTest, MarkingReadSendsAMarkerOnlyWhenOneIsDue) {
  const DizMessage confirmed = messageOf("$neu", DizSendState::synced);
  const DizMessage sending = messageOf("$neu", DizSendState::sending);
  struct Case {
    const char* name;
    // With no message, markRead has to get the room's latest event through the fetcher.
    std::optional<DizMessage> message;
    std::optional<QString> position;  // the own read position known before
    qint64 notifications;
    bool receiptsPublic;
    // Holds both whether a marker is expected and its visibility, which follows receiptsPublic.
    std::optional<bool> sentPublic;  // none: no marker
  };
  const std::vector<Case> cases = {
      {"the latest, fetched", std::nullopt, std::nullopt, 2, true, true},
      {"private receipts", std::nullopt, std::nullopt, 2, false, false},
      {"still being sent", sending, std::nullopt, 2, true, std::nullopt},
      {"read up to it, counters 0", confirmed, s("$neu"), 0, true, std::nullopt},
      {"read up to it, a counter left", confirmed, s("$neu"), 1, true, true},
  };
  for (const Case& c : cases) {
    theDouble().reset();
    handle = openMirror();
    // A mirror and a facade of its own for each case, so no read position or counter carries over
    // from the one before.
    RoomMirror rooms{clock.asClock()};
    RoomsFacade marking{[] { return std::optional<QString>(kOwnUser); }, [this] { return handle; }, rooms, cache};
    QStringList fetched;
    marking.setEventFetcher(
        [&fetched, confirmed](QString roomId, QString eventId) -> QCoro::Task<std::optional<DizMessage>> {
          // Notes room and event id, so the test can tell that the latest event, $neu, was asked
          // for.
          fetched.append(roomId + s(" ") + eventId);
          co_return confirmed;
        });
    marking.setReadReceiptsPreference([&c] { return c.receiptsPublic; });
    DizRoom room = DizRoom::fromSummary(summaryOf(kRoom));
    room.latestEventId = s("$neu");
    room.notificationCount = c.notifications;
    rooms.replaceRooms({room});
    rooms.loadReadMarkers({{kRoom, c.position.value_or(QString())}});
    if (c.position) rooms.setOwnReadMarker(kRoom, *c.position);
    theDouble().script(53, okFrame());
    runTask(marking.markRead(kRoom, c.message));
    // A message handed in must be used as it is: the fetcher runs only in the cases without one.
    EXPECT_EQ(fetched, c.message ? QStringList{} : QStringList{s("!r:example.org $neu")}) << c.name;
    if (!c.sentPublic) {
      EXPECT_TRUE(callsOf(53).isEmpty()) << c.name;
      // No marker was sent, so there are no arguments to decode below.
      continue;
    }
    ASSERT_EQ(callsOf(53).size(), 1) << c.name;
    // The reader starts behind the first 8 bytes. The values must then be read in the order they
    // were written: room id, event id, visibility.
    const QByteArray args = theDouble().callArgs(callsOf(53).first()).mid(8);
    diz::wire::Reader r(reinterpret_cast<const std::uint8_t*>(args.constData()), std::size_t(args.size()), nullptr);
    QString roomId;
    QString eventId;
    // Starts as the opposite of the expected value. If the read left it untouched, the comparison
    // below would fail instead of passing by chance.
    bool isPublic = !*c.sentPublic;
    bridge::readValue(r, roomId);
    bridge::readValue(r, eventId);
    bridge::readValue(r, isPublic);
    EXPECT_EQ(eventId, s("$neu")) << c.name;
    EXPECT_EQ(isPublic, *c.sentPublic) << c.name;
    EXPECT_EQ(rooms.room(kRoom)->notificationCount, 0) << c.name;
  }
  // An unknown room: nothing at all.
  const int calls = theDouble().callCount();
  // This uses the fixture's facade and compares the total number of calls before and after, so a
  // call of any kind would be noticed.
  runTask(facade->markRead(s("!unbekannt:example.org"), confirmed));
  EXPECT_EQ(theDouble().callCount(), calls);
}

// The facade is destroyed while two of its operations wait for their answers. The answers arrive
// afterwards, and both tasks must end with ObjectGone and not touch the facade again.
TEST_F(RoomOperationsTest, AnOperationWhoseFacadeWentFailsWithObjectGone) {
  mirrorRooms({kRoom});
  theDouble().setHold(1);
  theDouble().script(64, okValue(s("!neu:example.org")));
  theDouble().script(35, okFrame());
  // QCoro tasks start at once, so the call is already under way before anyone awaits the task.
  QCoro::Task<QString> create = facade->createRoom({});
  QCoro::Task<void> notify = facade->setNotifyLevel(kRoom, DizNotifyState::none);
  // Both calls must be held before the facade goes; otherwise an operation could have finished
  // already and the test would prove nothing.
  ASSERT_TRUE(waitFor([] { return theDouble().heldCount() == 2; }));
  facade.reset();
  // Holding ends first, so later calls are not held; the loop then releases the waiting ones from
  // the front until none is left.
  theDouble().setHold(0);
  while (theDouble().heldCount() > 0) theDouble().release(0);
  // A task can only be moved, and the exception surfaces when runTask awaits it.
  EXPECT_THROW(runTask(std::move(create)), ObjectGone);
  EXPECT_THROW(runTask(std::move(notify)), ObjectGone);
  // The notify level that went through is not mirrored by a facade that is gone.
  EXPECT_EQ(mirror.room(kRoom)->notifyState, DizNotifyState::all);
}

// Three ways to get no message, none of which throws. Without a handle nothing is counted, an
// empty answer counts as a native call, and a failure is swallowed but leaves a debug text.
TEST_F(RoomOperationsTest, TheServersLatestMessageOrNone) {
  handle.reset();
  EXPECT_FALSE(runTask(facade->latestServerMessage(kRoom)));
  EXPECT_TRUE(diz::log::DebugLog::instance().counters().isEmpty());
  handle = openMirror();
  theDouble().script(76, okValue(std::optional<bridge::EventRecord>()));
  EXPECT_FALSE(runTask(facade->latestServerMessage(kRoom)));
  EXPECT_EQ(counter("serverLatest").nativeCalls, 1);
  theDouble().script(76, errorFrame(s("Netzwerkfehler: weg")));
  EXPECT_FALSE(runTask(facade->latestServerMessage(kRoom)));
  EXPECT_TRUE(debugTexts().contains(s("serverLatest — Netzwerkfehler: weg")));
}

// What op 64 carried, argument by argument.
struct CreateArgs {
  std::optional<QString> name, topic;
  bool encrypted = false, isSpace = false, isDirect = false, open = false;
  QList<QString> invitees;
  QString initialState;
  std::optional<QString> creationContent, powerLevels;
};

// Takes the position of the call among those of the double, as callsOf returns it, not "the nth
// creation". The reads must keep the order in which the arguments were written, because each one
// starts where the last ended.
CreateArgs createArgsOf(int index) {
  const QByteArray args = theDouble().callArgs(index).mid(8);
  diz::wire::Reader r(reinterpret_cast<const std::uint8_t*>(args.constData()), std::size_t(args.size()), nullptr);
  CreateArgs a;
  bridge::readValue(r, a.name);
  bridge::readValue(r, a.topic);
  bridge::readValue(r, a.encrypted);
  bridge::readValue(r, a.isSpace);
  bridge::readValue(r, a.isDirect);
  bridge::readValue(r, a.open);
  bridge::readValue(r, a.invitees);
  bridge::readValue(r, a.initialState);
  bridge::readValue(r, a.creationContent);
  bridge::readValue(r, a.powerLevels);
  // Nothing may be left over: an argument added to the call but not read here fails each test that
  // decodes one.
  EXPECT_TRUE(r.atEnd());
  return a;
}

// Creating a room needs a mirror that is not empty. Without the room mirrored here, createRoom
// would fail with NoSdkPathError, as the last test shows.
class CreateRoomTest : public RoomsFacadeTest {
 protected:
  void SetUp() override {
    // The override replaces the fixture's own SetUp, so that has to be called explicitly, and
    // before the mirror is filled.
    RoomsFacadeTest::SetUp();
    mirrorRooms({kRoom});
  }
};

// Pins the defaults: encryption is on, the other flags are off, and optional texts are absent. The
// initial state is the exception, sent as an empty JSON list "[]" and not left out.
TEST_F(CreateRoomTest, WithoutArgumentsAnUnnamedEncryptedRoom) {
  theDouble().script(64, okValue(s("!neu:example.org")));
  EXPECT_EQ(runTask(facade->createRoom({})), s("!neu:example.org"));
  const CreateArgs a = createArgsOf(callsOf(64).first());
  EXPECT_FALSE(a.name);
  EXPECT_FALSE(a.topic);
  EXPECT_TRUE(a.encrypted);
  EXPECT_FALSE(a.isSpace || a.isDirect || a.open);
  EXPECT_TRUE(a.invitees.isEmpty());
  EXPECT_EQ(a.initialState, s("[]"));
  EXPECT_FALSE(a.creationContent);
  EXPECT_FALSE(a.powerLevels);
  EXPECT_EQ(counter("raumAnlegen").nativeCalls, 1);
  EXPECT_TRUE(callsOf(48).isEmpty());
}

TEST_F(CreateRoomTest, EveryArgumentTravelsInOrder) {
  theDouble().script(64, okValue(s("!neu:example.org")));
  NewRoomOptions o;
  o.name = s("Kanal");
  o.topic = s("Worum es geht");
  // The four flags alternate: encrypted false, space true, direct false, open true. If two
  // neighbours were swapped on the way, at least one check below would fail.
  o.encrypted = false;
  o.isSpace = true;
  o.open = true;
  o.invitees = {kUser, s("@carla:example.org")};
  // The events travel as one JSON text. The comparison below is on the exact text, so the order of
  // the events and of the keys type, state_key and content matters too.
  o.initialState = {InitialStateEvent{s("com.diz.space_security"), s(""), Json{{"require_invite_approval", true}}},
                    InitialStateEvent{s("m.room.history_visibility"), s(""), Json{{"history_visibility", "shared"}}}};
  // Creation content and power levels are each sent as compact JSON text, without spaces.
  o.creationContent = Json{{"type", "m.space"}};
  o.powerLevelOverride = Json{{"invite", 50}};
  runTask(facade->createRoom(o));
  const CreateArgs a = createArgsOf(callsOf(64).first());
  EXPECT_EQ(a.name, s("Kanal"));
  EXPECT_EQ(a.topic, s("Worum es geht"));
  EXPECT_FALSE(a.encrypted);
  EXPECT_TRUE(a.isSpace);
  EXPECT_FALSE(a.isDirect);
  EXPECT_TRUE(a.open);
  EXPECT_EQ(a.invitees, (QList<QString>{kUser, s("@carla:example.org")}));
  EXPECT_EQ(a.initialState,
            s(R"([{"type":"com.diz.space_security","state_key":"","content":{"require_invite_approval":true}},)"
              R"({"type":"m.room.history_visibility","state_key":"","content":{"history_visibility":"shared"}}])"));
  EXPECT_EQ(a.creationContent, s(R"({"type":"m.space"})"));
  EXPECT_EQ(a.powerLevels, s(R"({"invite":50})"));
}

// The native core notes a direct chat in m.direct from the server's current list; the client
// writes no second copy from its cache, which could drop another device's fresh entry.
TEST_F(CreateRoomTest, ADirectChatIsNotedByTheCoreAlone) {
  // One invitee, two, and a single null id: in each case the direct flag is passed on, and calls
  // 48 and 22 must not happen.
  const std::vector<QStringList> invitees = {{kUser}, {kUser, s("@carla:example.org")}, {QString()}};
  for (const QStringList& list : invitees) {
    // Resets the double so that the absence checks below cover this list only.
    theDouble().reset();
    handle = openMirror();
    theDouble().script(64, okValue(s("!neu:example.org")));
    NewRoomOptions o;
    o.isDirect = true;
    o.invitees = list;
    EXPECT_EQ(runTask(facade->createRoom(o)), s("!neu:example.org")) << list.join(s(",")).toStdString();
    ASSERT_EQ(callsOf(64).size(), 1) << list.join(s(",")).toStdString();
    EXPECT_TRUE(createArgsOf(callsOf(64).first()).isDirect);
    EXPECT_TRUE(callsOf(48).isEmpty()) << list.join(s(",")).toStdString();
    EXPECT_TRUE(callsOf(22).isEmpty()) << list.join(s(",")).toStdString();
  }
}

// The caller gets the error with its text unchanged, and the dev log gets a line of its own. This
// refusal counts as a fallback call, unlike the one for kick above, whose text also carries a
// DIZ_ERRCODE tag.
TEST_F(CreateRoomTest, AFailedCreationRethrows) {
  DevLogCapture devLog;
  const QString refusal = s("the server returned an error: HTTP 403 M_FORBIDDEN: nein");
  theDouble().script(64, errorFrame(refusal));
  EXPECT_EQ(failureText<bridge::NativeError>([&] { runTask(facade->createRoom({})); }), refusal);
  EXPECT_TRUE(devLog.contains(s("[Spiegel] Raum anlegen über Native fehlgeschlagen: ") + refusal));
  EXPECT_EQ(counter("raumAnlegen").fallbackCalls, 1);

  // Without the native side nothing is asked and nothing counted.
  mirror.clear();
  // Removes the fallback counted just above, since the last check expects no counters at all.
  diz::log::DebugLog::instance().clear();
  EXPECT_TRUE(failureText<NoSdkPathError>([&] {
                runTask(facade->createRoom({}));
              }).startsWith(s("Ohne SDK nicht möglich: Raum anlegen.")));
  // The operations in the table differ here: for them a missing native side counts as one fallback
  // call.
  EXPECT_TRUE(diz::log::DebugLog::instance().counters().isEmpty());
}

}  // namespace
