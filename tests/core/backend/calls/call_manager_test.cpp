// The call manager over rooms and sends held in memory, with its ring deadline on a clock the
// test moves: which ends belong to a call, which rooms ring, what an invitation must carry, the
// roads into the check, accepting, declining, hanging up and the lifetime of its calls.

#include "backend/calls/call_manager.h"

#include "backend/base/detached_task.h"
#include "backend/base/json.h"
#include "backend/calls/call_events.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "call_fakes.h"
#include "coroutine_gate.h"
#include "log/debug_log.h"
#include "manual_time.h"
#include "run_task.h"

#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace diz::backend {
namespace {

using testing::CallFakes;
using testing::ManualClock;

// Drives a CallManager through its public entry points and checks the call it holds, what it sent
// and the notes it wrote to the debug log. The fixture gives it in-memory ports, counters for
// ringtone and native call screen, and a manual clock, so ring deadlines pass without waiting. The
// first tests check the static rules for ends, rooms and ids; the fixture tests then follow
// invitations from arrival to their end. A second fixture adds a fake media room for the switches
// of a running call. The log is shared by the whole process and is cleared for each new manager.
QString s(const char* text) { return QString::fromUtf8(text); }

// Returns the call notes written since the log was last cleared, oldest entry of the snapshot
// first, without their prefix. Notes with another prefix are left out.
QStringList callNotes() {
  QStringList notes;
  for (const log::DebugLogEntry& entry : log::DebugLog::instance().entriesSnapshot()) {
    // The prefix has 7 characters, so "Anruf: Kamera: abgelehnt" becomes "Kamera: abgelehnt".
    if (entry.text.startsWith(QStringLiteral("Anruf: "))) notes.append(entry.text.mid(7));
  }
  return notes;
}

const QString kRoom = QStringLiteral("!zweier:hs");
const QString kAnna = QStringLiteral("@anna:hs");
// Milliseconds since the epoch at which the test clock starts. Event times are given relative to
// it: kStart - 61'000 is an event 61 seconds old.
constexpr qint64 kStart = 1'700'000'000'000;

class CallManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }
  // A new manager over one two-member room.
  void fresh() {
    // Tests look for exact notes, so entries of an earlier manager must not be left in the log.
    log::DebugLog::instance().clear();
    // Assigns into the same object, so all fields go back to their defaults while its address
    // stays valid for the ports.
    fakes = CallFakes{};
    nativeEnds.clear();
    fakes.addRoom(kRoom);
    manager = std::make_unique<CallManager>(clock.asClock());
    manager->setPorts(fakes.ports());
    // No token source and no media room are lent here, so calls in this fixture run without media.
    // CallMediaTest adds both.
    CallManager::Lent lent;
    lent.endNativeCallUi = [this](const QString& roomId) { nativeEnds.append(roomId); };
    lent.startRingtone = [this] { ++ringtones; };
    lent.stopRingtone = [this] { ++ringtoneStops; };
    manager->setLent(lent);
  }

  // The partner's invitation, checked as a road hands it over.
  void ring(const char* eventId = "$einladung", const char* callId = "vorgang-1") {
    // Stamped with the clock's current time, so the invitation is fresh when it is checked.
    fakes.addInvite(kRoom, s(eventId), s(callId), kAnna, clock.now().toMSecsSinceEpoch());
    diz::testing::runTask(manager->checkIncomingInvite(fakes.rooms.first(), s(eventId), kAnna));
  }

  ManualClock clock{QDateTime::fromMSecsSinceEpoch(kStart, Qt::UTC)};
  // Declared before the manager and so destroyed after it; the manager's ports and its clock refer
  // to these objects to the end.
  CallFakes fakes;
  std::unique_ptr<CallManager> manager;
  QStringList nativeEnds;
  // fresh() does not set the two counters back, so they run over the whole test.
  int ringtones = 0;
  int ringtoneStops = 0;
};

TEST(CallEnds, EndAppliesByRoomSenderCallIdAndTime) {
  const QDateTime start = QDateTime::fromMSecsSinceEpoch(kStart, Qt::UTC);
  const QString own = s("@ich:hs");
  // The fields are the room, the partner, the own user, whether the call still rings, its call id
  // and its start. The four variants differ in the ringing flag, the partner or the start, so each
  // case below tests one rule.
  const CallManager::EndMatch ringing{kRoom, kAnna, own, true, s("v1"), start};
  const CallManager::EndMatch running{kRoom, kAnna, own, false, s("v1"), start};
  const CallManager::EndMatch noPartner{kRoom, std::nullopt, own, false, s("v1"), start};
  const CallManager::EndMatch noStart{kRoom, kAnna, own, false, s("v1"), std::nullopt};
  struct Case {
    const char* name;
    CallManager::EndMatch call;
    QString room;
    QString sender;
    std::optional<QString> callId;
    std::optional<QDateTime> at;
    bool applies;
  };
  // An end must not belong to an earlier call, so its time is compared with the start, with 30
  // seconds of tolerance: 30 seconds before still applies, 31 does not. The check is skipped when
  // either time is unknown, which is why an end an hour early applies to the call without a start.
  // A missing or empty call id likewise leaves the decision to room and sender.
  const QList<Case> cases{
      {"the partner's end of the call", running, kRoom, kAnna, s("v1"), start.addSecs(5), true},
      {"another room", running, s("!anders:hs"), kAnna, s("v1"), start, false},
      {"a stranger in the room", running, kRoom, s("@fremd:hs"), s("v1"), start, false},
      {"the own user ends a running call", running, kRoom, own, s("v1"), start, false},
      {"the own user ends a ringing one on another device", ringing, kRoom, own, s("v1"), start, true},
      {"the partner ends the ringing call", ringing, kRoom, kAnna, s("v1"), start, true},
      {"without a known partner anyone but the own user", noPartner, kRoom, s("@jemand:hs"), s("v1"), start, true},
      {"without a known partner not the own user", noPartner, kRoom, own, s("v1"), start, false},
      {"another call id", running, kRoom, kAnna, s("v2"), start, false},
      {"no call id: room and sender alone", running, kRoom, kAnna, std::nullopt, start, true},
      {"an empty call id: room and sender alone", running, kRoom, kAnna, s(""), start, true},
      {"no time on the end", running, kRoom, kAnna, s("v1"), std::nullopt, true},
      {"no start of the call", noStart, kRoom, kAnna, s("v1"), start.addSecs(-3600), true},
      {"29 s before the start", running, kRoom, kAnna, s("v1"), start.addSecs(-29), true},
      {"30 s before the start", running, kRoom, kAnna, s("v1"), start.addSecs(-30), true},
      {"31 s before the start", running, kRoom, kAnna, s("v1"), start.addSecs(-31), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CallManager::endApplies(c.call, c.room, c.sender, c.callId, c.at), c.applies) << c.name;
  }
  // The table above has already written notes about foreign calls; they would spoil the exact
  // comparison below.
  log::DebugLog::instance().clear();
  CallManager::endApplies(running, kRoom, kAnna, s("v9"), start);
  EXPECT_EQ(callNotes(), QStringList{s("Ende für fremden Vorgang v9 übergangen (hier läuft v1)")});
}

TEST(CallRooms, RingsOnlyInSmallRoomsOutsideSpaces) {
  struct Case {
    const char* name;
    bool space;
    QStringList parents;
    std::optional<QString> type;
    qint64 joined;
    bool rings;
  };
  // The limit lies between eight joined members, which ring, and nine, which do not. The other
  // refusals use two members, so the count cannot be what refuses them.
  const QList<Case> cases{
      {"two members", false, {}, std::nullopt, 2, true},
      {"eight members", false, {}, std::nullopt, 8, true},
      {"nine members", false, {}, std::nullopt, 9, false},
      {"a space", true, {}, std::nullopt, 2, false},
      {"a channel of a space", false, {s("!space:hs")}, std::nullopt, 2, false},
      {"a room with a type", false, {}, s("com.diz.status"), 2, false},
      {"an empty type counts as none", false, {}, s(""), 2, true},
  };
  for (const Case& c : cases) {
    DizRoom room;
    room.isSpace = c.space;
    room.parentSpaceIds = c.parents;
    room.roomType = c.type;
    room.joinedMemberCount = c.joined;
    EXPECT_EQ(CallManager::ringsInRoom(room), c.rings) << c.name;
  }
}

TEST(CallIds, HexIdsAndBase64KeysAreFreshEachTime) {
  const QRegularExpression hex(QStringLiteral("^[0-9a-f]{16}$"));
  QSet<QString> ids;
  QSet<QString> keys;
  for (int i = 0; i < 50; ++i) {
    const QString id = newCallId();
    EXPECT_TRUE(hex.match(id).hasMatch()) << id.toStdString();
    ids.insert(id);
    const QString key = newMediaKey();
    // 32 bytes in base64 make 44 characters: ten groups of three bytes give 40, and the last two
    // bytes give three more and one padding sign.
    ASSERT_EQ(key.size(), 44) << key.toStdString();
    // With this option a wrong character makes the result empty, so the size check also covers the
    // alphabet.
    EXPECT_EQ(QByteArray::fromBase64(key.toLatin1(), QByteArray::AbortOnBase64DecodingErrors).size(), 32);
    keys.insert(key);
  }
  // A set drops duplicates, so a single repeated id among the 50 would leave fewer entries.
  EXPECT_EQ(ids.size(), 50);
  EXPECT_EQ(keys.size(), 50);
  // Compares the exact text, so the order of the keys counts as well. The lifetime of 60000 ms
  // equals the 60 seconds after which ringing stops.
  EXPECT_EQ(callInviteContent(s("0123456789abcdef"), s("a2V5"), true).dump(),
            R"({"call_id":"0123456789abcdef","version":"1","lifetime":60000,"com.diz.livekit":true,)"
            R"("com.diz.livekit.key":"a2V5","diz_kind":"video"})");
  EXPECT_EQ(callHangupContent(s("v1")).dump(), R"({"call_id":"v1","version":"1","com.diz.livekit":true})");
}

// What an invitation must be to ring, and which refusals leave it for a later look.
TEST_F(CallManagerTest, TheInvitationChecksRingRetryOrPassOver) {
  // The complete content; the two variants below each take one key away, so a refusal can be
  // traced to that key.
  const Json withKey = callInviteContent(s("v1"), s("a2V5"), true);
  Json noMarker = withKey;
  noMarker.erase("com.diz.livekit");
  Json noKey = withKey;
  noKey.erase("com.diz.livekit.key");
  struct Case {
    const char* name;
    std::optional<Json> content;
    bool encrypted;
    qint64 joined;
    // endedBefore lets the end of the call arrive ahead of its invitation. staysSeen tells a final
    // answer from a delay: an id that leaves the seen set can be checked again when it turns up
    // later.
    bool endedBefore;
    bool rings;
    bool staysSeen;
    const char* note;
  };
  // Two refusals are temporary, the event that cannot be fetched yet and the key that is absent in
  // an encrypted room; both take the id out of the seen set. Without encryption the absent key
  // does not stop the ringing. The other refusals are final and keep the id.
  const QList<Case> cases{
      {"a proper invitation", withKey, true, 2, false, true, true,
       "Eingehend von @anna:hs in !zweier:hs (Video) — es klingelt"},
      {"not fetchable yet", std::nullopt, true, 2, false, false, false,
       "Einladung noch nicht abrufbar — später erneut"},
      {"without the app's marker", noMarker, true, 2, false, false, true,
       "Einladung ohne Kennzeichen — nicht angenommen (alter Bau auf der Gegenseite?)"},
      {"no media key in an encrypted room", noKey, true, 2, false, false, false,
       "Einladung ohne Medienschlüssel — später erneut"},
      {"no media key in an unencrypted room", noKey, false, 2, false, true, true,
       "Eingehend von @anna:hs in !zweier:hs (Video) — es klingelt"},
      {"a call that ended before", withKey, true, 2, true, false, true,
       "Einladung $e übergangen — Vorgang v1 war schon beendet, bevor sie geprüft wurde"},
      {"nine members", withKey, true, 9, false, false, true,
       "Einladung $e übergangen — in !zweier:hs wird nicht geklingelt (Kanal, Space oder 9 Mitglieder)"},
  };
  for (const Case& c : cases) {
    // Seen invitations, ended ids and the ringing call would otherwise carry over from case to
    // case, since all of them use $e and v1.
    fresh();
    fakes.rooms.first().isEncrypted = c.encrypted;
    fakes.rooms.first().joinedMemberCount = c.joined;
    fakes.events.clear();
    // Without content no event is stored, and the fetch then answers as for an invitation that has
    // not arrived.
    if (c.content) fakes.addInvite(kRoom, s("$e"), s("v1"), kAnna, kStart, c.content);
    // No call is there to end, so the manager just remembers v1 for an invitation that comes
    // later.
    if (c.endedBefore) manager->onTimelineEvent(testing::callEnd(kRoom, kAnna, s("v1")), kRoom);
    ASSERT_EQ(manager->endedCallIds().contains(s("v1")), c.endedBefore) << c.name;
    // Returns no task to wait for. The fake ports answer without suspending, so the check is
    // through by the next line.
    manager->onInviteFromSync(kRoom, s("$e"), kAnna);
    EXPECT_EQ(manager->ringingCall().has_value(), c.rings) << c.name;
    EXPECT_EQ(manager->seenInvitations().contains(s("$e")), c.staysSeen) << c.name;
    EXPECT_TRUE(callNotes().contains(s(c.note))) << c.name << "\n" << callNotes().join(u'\n').toStdString();
    // The remembered id is used up by the invitation it refused, so it does not stay in the set.
    EXPECT_FALSE(manager->endedCallIds().contains(s("v1"))) << c.name;
  }
}

TEST_F(CallManagerTest, OneInvitationFromTwoRoadsAtOnceRingsOnce) {
  const DizMessage invite = fakes.addInvite(kRoom, s("$e"), s("v1"), kAnna, kStart);
  // The scan over the rooms looks at the last message, while the sync road gets the event id
  // directly. Setting both up makes the same invitation arrive twice.
  fakes.rooms.first().lastMessage = invite;
  QSignalSpy changes(manager.get(), &CallManager::callChanged);
  manager->onBackendChange();
  manager->onInviteFromSync(kRoom, s("$e"), kAnna);
  ASSERT_TRUE(manager->ringingCall());
  // One change and one ringtone show that the second road stopped before it touched the call.
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(ringtones, 1);
  EXPECT_TRUE(callNotes().contains(s("Einladung aus dem Abgleich übergangen ($e): es klingelt schon für !zweier:hs")));
  EXPECT_EQ(fakes.readMarkers, QStringList{kRoom + s("|$e")}) << "the invitation is marked read privately";
}

TEST_F(CallManagerTest, TheScanPassesAnInvitationOverThatIsOlderThanAMinute) {
  // 61 seconds before the clock's time, one second past the lifetime of an invitation.
  const DizMessage invite = fakes.addInvite(kRoom, s("$alt"), s("v1"), kAnna, kStart - 61'000);
  fakes.rooms.first().lastMessage = invite;
  manager->onBackendChange();
  EXPECT_FALSE(manager->ringingCall());
  // Being too old is a final answer, so the id is kept as seen.
  EXPECT_TRUE(manager->seenInvitations().contains(s("$alt")));
}

TEST_F(CallManagerTest, TheDeadlineEndsTheRingingWithoutAnEnd) {
  ring();
  ASSERT_TRUE(manager->ringingCall());
  // 59 seconds and then one more reach the deadline of 60 exactly, which shows that ringing ends
  // at the limit and not a step later.
  clock.runFor(std::chrono::seconds(59));
  EXPECT_TRUE(manager->ringingCall()) << "still ringing after 59 s";
  clock.runFor(std::chrono::seconds(1));
  EXPECT_FALSE(manager->ringingCall());
  EXPECT_FALSE(manager->call());
  EXPECT_TRUE(fakes.sent.isEmpty()) << "a missed call sends nothing";
  // The ringing ends in three places: the manager's call, the native call screen of the room, and
  // the ringtone.
  EXPECT_EQ(nativeEnds, QStringList{kRoom});
  EXPECT_EQ(ringtoneStops, 1);
  EXPECT_TRUE(callNotes().contains(s("Klingel-Frist (60 s) abgelaufen in !zweier:hs — verpasst")));
}

TEST_F(CallManagerTest, DeclineSendsTheEndWithTheInvitationsCallId) {
  ring("$e", "vorgang-anna");
  diz::testing::runTask(manager->decline());
  EXPECT_FALSE(manager->call());
  const QList<testing::SentCallEvent> ends = fakes.sentOfType(kCallHangupType);
  ASSERT_EQ(ends.size(), 1);
  // The end must carry the call id from the invitation's content, not the event id $e, because the
  // other side matches ends by call id.
  EXPECT_EQ(ends.first().content["call_id"], "vorgang-anna");
  EXPECT_FALSE(ends.first().immediate) << "queued like any message";
  // Goes past the 60 second deadline, so a timer left over from the declined call would have fired
  // by now.
  clock.runFor(std::chrono::seconds(61));
  EXPECT_EQ(fakes.sentOfType(kCallHangupType).size(), 1) << "the deadline of the declined call is gone";
}

TEST_F(CallManagerTest, AcceptingTellsTheOwnDevicesAndRunsTheCall) {
  ring("$e", "vorgang-anna");
  // Accepting goes by the event id of the invitation. An incoming call keeps that as its id, while
  // ends are matched by the call id in the content, here vorgang-anna.
  diz::testing::runTask(manager->accept(s("$e")));
  ASSERT_TRUE(manager->activeCall());
  EXPECT_EQ(manager->activeCall()->stage, DizCallStage::connecting);
  EXPECT_TRUE(manager->activeCall()->incoming);
  EXPECT_EQ(manager->activeCall()->partnerName, s("Anna Alt"));
  ASSERT_EQ(fakes.deviceMessages.size(), 1);
  // Sent to the own user, whose other devices learn from the event and room ids which ringing call
  // was answered.
  EXPECT_EQ(fakes.deviceMessages.first().first, QStringList{fakes.own});
  EXPECT_EQ(fakes.deviceMessages.first().second.dump(), R"({"einladung":"$e","raum":"!zweier:hs"})");
  // The partner's end of the accepted call matches the invitation's call id.
  manager->onTimelineEvent(testing::callEnd(kRoom, kAnna, s("vorgang-anna"), kStart + 5000), kRoom);
  EXPECT_FALSE(manager->call());
  EXPECT_TRUE(fakes.sentOfType(kCallHangupType).isEmpty()) << "the partner's end is not answered with one";
}

// Ringing and accepting apply different rules: in an unencrypted room an invitation without a key
// rings, but accepting it sends an end instead of joining.
TEST_F(CallManagerTest, AcceptingWithoutMediaKeyDeclines) {
  Json noKey = callInviteContent(s("v1"), s("k"), false);
  noKey.erase("com.diz.livekit.key");
  fakes.addInvite(kRoom, s("$e"), s("v1"), kAnna, kStart, noKey);
  diz::testing::runTask(manager->checkIncomingInvite(fakes.rooms.first(), s("$e"), kAnna));
  ASSERT_TRUE(manager->ringingCall()) << "an unencrypted room rings";
  diz::testing::runTask(manager->accept(s("$e")));
  EXPECT_FALSE(manager->call());
  EXPECT_EQ(fakes.sentOfType(kCallHangupType).size(), 1);
  EXPECT_TRUE(callNotes().contains(s("Einladung ohne Medienschlüssel — nicht angenommen")));
}

TEST_F(CallManagerTest, StartingInvitesConnectsAndAnotherStartReturnsTheRunningCall) {
  const std::optional<DizCall> call = diz::testing::runTask(manager->startCall(kRoom, DizCallKind::video));
  ASSERT_TRUE(call);
  EXPECT_EQ(call->stage, DizCallStage::connecting) << "an outgoing call never rings here";
  EXPECT_FALSE(call->incoming);
  EXPECT_EQ(call->partnerId, kAnna);
  EXPECT_TRUE(call->cameraOn);
  const QList<testing::SentCallEvent> invites = fakes.sentOfType(kCallInviteType);
  ASSERT_EQ(invites.size(), 1);
  // Sent at once, unlike the end of a declined call, which is queued; the port answers an
  // immediate send with an event id.
  EXPECT_TRUE(invites.first().immediate);
  // For an outgoing call the id of the call is the call id in the content, unlike an incoming one,
  // which goes by its event id.
  EXPECT_EQ(toQString(invites.first().content["call_id"].get<std::string>()), call->id);
  // The second start asks for voice, but the running video call comes back unchanged and no second
  // invitation goes out.
  const std::optional<DizCall> again = diz::testing::runTask(manager->startCall(kRoom, DizCallKind::voice));
  EXPECT_EQ(again, call);
  EXPECT_EQ(fakes.sentOfType(kCallInviteType).size(), 1);
  // An end of the own user never ends a running call; the partner's does, without an answer.
  manager->onTimelineEvent(testing::callEnd(kRoom, fakes.own, call->id), kRoom);
  EXPECT_TRUE(manager->activeCall());
  manager->onTimelineEvent(testing::callEnd(kRoom, kAnna, call->id), kRoom);
  EXPECT_FALSE(manager->call());
  EXPECT_TRUE(fakes.sentOfType(kCallHangupType).isEmpty());
}

TEST_F(CallManagerTest, StartingInARingingRoomAcceptsInstead) {
  ring("$e", "vorgang-anna");
  // A call is already waiting in this room, so starting one accepts it. The id is that of the
  // invitation, and the partner gets no invitation in return.
  const std::optional<DizCall> call = diz::testing::runTask(manager->startCall(kRoom, DizCallKind::voice));
  ASSERT_TRUE(call);
  EXPECT_TRUE(call->incoming);
  EXPECT_EQ(call->id, s("$e"));
  EXPECT_TRUE(fakes.sentOfType(kCallInviteType).isEmpty());
}

TEST_F(CallManagerTest, AFailedInvitationStartsNoCall) {
  // The invitation is the first thing a start sends. When it throws, the manager gives back no
  // call, keeps none and logs the text of the error.
  fakes.sendFails = true;
  EXPECT_FALSE(diz::testing::runTask(manager->startCall(kRoom, DizCallKind::voice)));
  EXPECT_FALSE(manager->call());
  EXPECT_TRUE(callNotes().contains(s("Einladung nicht abgeschickt: kein Netz")));
}

TEST_F(CallManagerTest, AnAnswerOnAnotherDeviceSilencesOnlyTheRingingCall) {
  ring("$e");
  // Another event id means another call, so this one goes on ringing.
  manager->onAnsweredElsewhere(s("$anders"), kRoom);
  EXPECT_TRUE(manager->ringingCall());
  // An empty id matches by room alone. The call stops here without an end being sent, because it
  // was answered and not declined.
  manager->onAnsweredElsewhere(QString(), kRoom);
  EXPECT_FALSE(manager->ringingCall());
  EXPECT_TRUE(fakes.sent.isEmpty());
}

TEST_F(CallManagerTest, TheResetDropsTheRingingCallAndTheRememberedIds) {
  ring("$e");
  // An end from another room does not touch the ringing call, but its call id is remembered. That
  // gives the reset something to clear.
  manager->onTimelineEvent(testing::callEnd(s("!anders:hs"), kAnna, s("fremd")), s("!anders:hs"));
  // Guards the test itself: with an empty set the check after the reset would pass without proving
  // anything.
  ASSERT_FALSE(manager->endedCallIds().isEmpty());
  manager->reset();
  EXPECT_FALSE(manager->call());
  EXPECT_TRUE(manager->seenInvitations().isEmpty());
  EXPECT_TRUE(manager->endedCallIds().isEmpty());
  EXPECT_EQ(nativeEnds, QStringList{kRoom});
}

TEST_F(CallManagerTest, TheManagerGoesWhileAnAcceptWaitsForTheInvitation) {
  ring("$e");
  diz::testing::CoroutineGate gate;
  // Replaces the ports after the ringing, because ring() needs a fetch that answers. From here on
  // the fetch waits at the gate.
  CallManager::Ports ports = fakes.ports();
  ports.fetchEvent = [&gate](QString, QString) -> QCoro::Task<std::optional<DizMessage>> {
    co_await gate.wait();
    co_return std::nullopt;
  };
  manager->setPorts(ports);
  bool gone = false;
  // Manager and flag come in as parameters, which are copied into the coroutine's frame and stay
  // valid across the suspension.
  auto accepting = [](CallManager* calls, bool* sawGone) -> QCoro::Task<void> {
    try {
      co_await calls->accept(s("$e"));
    } catch (const ObjectGone&) {
      *sawGone = true;
    }
  };
  QCoro::Task<void> task = accepting(manager.get(), &gone);
  // Shows that the accept is suspended inside the fetch, so the manager is destroyed in the middle
  // of it and not before or after.
  ASSERT_TRUE(gate.isWaiting());
  manager.reset();
  // Resumes the accept after its manager is gone. It has to notice this before it uses any member,
  // and the exception is how the caller learns of it.
  gate.open();
  EXPECT_TRUE(gone) << "the accept ends with ObjectGone and touches nothing of the manager";
}

}  // namespace
}  // namespace diz::backend

namespace diz::backend {
namespace {

// Does for notes on screen sharing what callNotes() does for calls. The two prefixes differ, so a
// sharing note never shows up in the other list.
QStringList shareNotes() {
  QStringList notes;
  for (const log::DebugLogEntry& entry : log::DebugLog::instance().entriesSnapshot()) {
    // This prefix has 8 characters.
    if (entry.text.startsWith(QStringLiteral("Teilen: "))) notes.append(entry.text.mid(8));
  }
  return notes;
}

// A media room whose switches the test watches and can make fail.
class FakeMediaRoom : public MediaRoom {
 public:
  // The switches that went through, as kind and state, for example "audio an" or "video aus", in
  // the order they were made.
  QStringList switched;
  // The kinds whose switch throws: audio, video, screen, and switch for changing the camera. The
  // test can change the set while a call runs.
  QSet<QString> failing;
  QList<MediaParticipant> others;
  // Kept up to date by publish(), so the manager finds an own track exactly while its kind is on.
  QList<MediaPublication> own;
  QString screenSource;
  bool connected = false;

  QCoro::Task<void> connect(QString, QString, MediaRoomOptions, QString) override {
    connected = true;
    co_return;
  }
  QCoro::Task<void> setMicrophoneEnabled(bool on) override { return publish(QStringLiteral("audio"), on); }
  QCoro::Task<void> setCameraEnabled(bool on) override { return publish(QStringLiteral("video"), on); }
  QCoro::Task<void> setScreenShareEnabled(bool on) override { return publish(QStringLiteral("screen"), on); }
  QCoro::Task<void> setMetadata(QString) override { co_return; }
  // Empty until connected, which stands for a room without an own participant.
  QString localIdentity() const override { return connected ? QStringLiteral("@ich:hs") : QString(); }
  QList<MediaParticipant> remoteParticipants() const override { return others; }
  QStringList activeSpeakers() const override { return {}; }
  bool isConnected() const override { return connected; }
  QCoro::Task<void> disconnect() override {
    connected = false;
    co_return;
  }
  QList<MediaPublication> localPublications() const override { return own; }
  void setScreenSource(const QString& sourceId) override { screenSource = sourceId; }
  QCoro::Task<void> switchCamera() override {
    // Recorded before the failure check, unlike in publish(), so an attempt that throws is visible
    // too.
    switched << QStringLiteral("next camera");
    if (failing.contains(QStringLiteral("switch"))) throw StateError(QStringLiteral("keine zweite Kamera"));
    co_return;
  }

 private:
  QCoro::Task<void> publish(QString kind, bool on) {
    // Throws before anything changes, so a failed switch leaves both the record and the own tracks
    // as they were.
    if (failing.contains(kind)) throw StateError(QStringLiteral("abgelehnt"));
    switched << kind + (on ? QStringLiteral(" an") : QStringLiteral(" aus"));
    // Removing first keeps at most one track per kind, even when a kind is switched on twice.
    own.removeIf([&kind](const MediaPublication& p) { return p.kind == kind; });
    if (on) own.append(MediaPublication{QStringLiteral("TR_") + kind, kind, false, false});
    co_return;
  }
};

class CallMediaTest : public CallManagerTest {
 protected:
  // A running call of that kind whose media room is the test's.
  FakeMediaRoom& runningCall(DizCallKind kind) {
    // Starts from a copy of what the fixture has lent, so the ringtone and native screen functions
    // stay in place.
    CallManager::Lent lent = manager->lent();
    lent.fetchToken = [](QString) -> QCoro::Task<std::optional<LiveKitToken>> {
      co_return LiveKitToken{QStringLiteral("t"), QStringLiteral("http://127.0.0.1:1"), QStringLiteral("r")};
    };
    lent.makeMediaRoom = [this] {
      auto made = std::make_unique<FakeMediaRoom>();
      // The manager takes ownership; the test keeps a plain pointer to steer the room, valid only
      // while the manager holds on to it.
      room = made.get();
      return std::unique_ptr<MediaRoom>(std::move(made));
    };
    manager->setLent(lent);
    const std::optional<DizCall> call = diz::testing::runTask(manager->startCall(kRoom, kind));
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function
    // returns a reference.
    EXPECT_TRUE(call && room);
    return *room;
  }

  FakeMediaRoom* room = nullptr;
};

MediaParticipant participant(const char* identity, QList<MediaPublication> tracks) {
  return MediaParticipant{s(identity), QString(), std::move(tracks)};
}
MediaPublication track(const char* id, const char* kind, bool subscribed = true) {
  return MediaPublication{s(id), s(kind), false, subscribed};
}

TEST_F(CallMediaTest, ThePartnersSharedScreenGoesBeforeHisCamera) {
  struct Case {
    const char* name;
    QList<MediaParticipant> others;
    std::optional<MediaStream> expected;
  };
  // A screen wins over any camera, even when it belongs to a later participant: with the camera of
  // Anna and the screen of Bert, the screen of Bert is shown. A screen that is not subscribed is
  // passed over, and the camera is used instead.
  const QList<Case> cases{
      {"nobody", {}, std::nullopt},
      {"only sound", {participant("@anna:hs", {track("A", "audio")})}, std::nullopt},
      {"camera",
       {participant("@anna:hs", {track("A", "audio"), track("V", "video")})},
       MediaStream{s("@anna:hs"), s("V"), s("video")}},
      {"camera and screen",
       {participant("@anna:hs", {track("V", "video"), track("S", "screen")})},
       MediaStream{s("@anna:hs"), s("S"), s("screen")}},
      {"a screen not received",
       {participant("@anna:hs", {track("V", "video"), track("S", "screen", false)})},
       MediaStream{s("@anna:hs"), s("V"), s("video")}},
      {"a later participant's screen",
       {participant("@anna:hs", {track("V", "video")}), participant("@bert:hs", {track("S", "screen")})},
       MediaStream{s("@bert:hs"), s("S"), s("screen")}},
  };
  // One call serves all cases, since the manager reads the participants anew on each request.
  FakeMediaRoom& media = runningCall(DizCallKind::video);
  for (const Case& c : cases) {
    media.others = c.others;
    EXPECT_EQ(manager->remoteVideoStream(), c.expected) << c.name;
  }
  // The own stream has an empty identity, and its track id is the one publish() builds from the
  // kind.
  EXPECT_EQ(manager->localVideoStream(), (MediaStream{QString(), s("TR_video"), s("video")}))
      << "the own camera of a video call";
}

TEST_F(CallMediaTest, AFailedSwitchRestoresItsFlagAndLogs) {
  FakeMediaRoom& media = runningCall(DizCallKind::video);
  // The call starts with the microphone and camera on. Both switches now fail, so the flags must
  // show the old state again instead of what was asked for.
  media.failing = {s("audio"), s("video")};
  diz::testing::runTask(manager->toggleMicrophone());
  EXPECT_FALSE(manager->call()->muted) << "the microphone stays as it was before the tap";
  diz::testing::runTask(manager->toggleCamera());
  EXPECT_TRUE(manager->call()->cameraOn);
  EXPECT_TRUE(callNotes().contains(s("Mikrofon: abgelehnt")));
  EXPECT_TRUE(callNotes().contains(s("Kamera: abgelehnt")));

  // The same two taps now go through, which shows that the failed ones left the switches usable
  // and pointing the same way.
  media.failing.clear();
  diz::testing::runTask(manager->toggleMicrophone());
  diz::testing::runTask(manager->toggleCamera());
  EXPECT_TRUE(manager->call()->muted);
  EXPECT_FALSE(manager->call()->cameraOn);
  EXPECT_TRUE(media.switched.contains(s("audio aus")));
  EXPECT_TRUE(media.switched.contains(s("video aus")));
  EXPECT_FALSE(manager->localVideoStream()) << "the camera track went";
}

TEST_F(CallMediaTest, SwitchingTheCameraOfAVoiceCallChangesNothing) {
  FakeMediaRoom& media = runningCall(DizCallKind::voice);
  // Drops what was switched while the call started, so an empty list speaks for switchCamera()
  // alone.
  media.switched.clear();
  diz::testing::runTask(manager->switchCamera());
  EXPECT_TRUE(media.switched.isEmpty());
  EXPECT_TRUE(callNotes().contains(s("Kamera wechseln: keine laufende Kameraspur")));

  // Turns the camera on, so there is a track to change. The request then reaches the media room,
  // whose error is logged and does not escape to the caller.
  diz::testing::runTask(manager->toggleCamera());
  media.failing = {s("switch")};
  diz::testing::runTask(manager->switchCamera());
  EXPECT_TRUE(media.switched.contains(s("next camera")));
  EXPECT_TRUE(callNotes().contains(s("Kamera wechseln: keine zweite Kamera")));
}

TEST_F(CallMediaTest, TheScreenShareSwitchesAndIsLoggedAsSharing) {
  FakeMediaRoom& media = runningCall(DizCallKind::voice);
  // Created after the call has started, so the changes it counts come from the sharing.
  QSignalSpy changes(manager.get(), &CallManager::callChanged);
  diz::testing::runTask(manager->setScreenShare(true));
  EXPECT_TRUE(manager->screenSharing());
  EXPECT_TRUE(media.switched.contains(s("screen an")));
  EXPECT_FALSE(changes.isEmpty()) << "the call is published again";
  diz::testing::runTask(manager->setScreenShare(false));
  EXPECT_FALSE(manager->screenSharing());
  // Each successful switch leaves one sharing note, besides the call note checked below.
  EXPECT_EQ(shareNotes(), (QStringList{s("Freigabe laeuft (Broadcast nein, Schreibtisch)"), s("Freigabe beendet")}));
  EXPECT_TRUE(callNotes().contains(s("Bildschirm teilen: an")));
  EXPECT_TRUE(callNotes().contains(s("Bildschirm teilen: aus")));

  media.failing = {s("screen")};
  diz::testing::runTask(manager->setScreenShare(true));
  // A refused share leaves the flag off, and the reason goes to the sharing notes.
  EXPECT_FALSE(manager->screenSharing());
  EXPECT_EQ(shareNotes().last(), s("Freigabe fehlgeschlagen: abgelehnt"));
}

TEST_F(CallMediaTest, SharingWithoutMediaRoomOrOwnParticipantReportsFalse) {
  // The function is static and gets the room as a pointer; null is a permitted value and gives
  // false.
  EXPECT_FALSE(diz::testing::runTask(CallManager::shareScreen(nullptr, true, QString())));
  // Not connected, so its local identity is empty. The share is refused before any switch reaches
  // the room, as the empty list shows.
  FakeMediaRoom unconnected;
  EXPECT_FALSE(diz::testing::runTask(CallManager::shareScreen(&unconnected, true, s("HDMI-1"))));
  EXPECT_TRUE(unconnected.switched.isEmpty());
  FakeMediaRoom joined;
  joined.connected = true;
  EXPECT_TRUE(diz::testing::runTask(CallManager::shareScreen(&joined, true, s("HDMI-1"))));
  // The source id has to reach the room along with the switch, so that the right screen is
  // captured.
  EXPECT_EQ(joined.screenSource, s("HDMI-1")) << "the chosen screen";
}

TEST_F(CallMediaTest, TheSpeakerKeepsItsFlagAndRepublishes) {
  runningCall(DizCallKind::voice);
  QSignalSpy changes(manager.get(), &CallManager::callChanged);
  manager->toggleSpeaker();
  EXPECT_TRUE(manager->speakerOn());
  // One toggle publishes the call exactly once, so views can follow the flag through the same
  // signal as other changes.
  EXPECT_EQ(changes.size(), 1);
  manager->toggleSpeaker();
  EXPECT_FALSE(manager->speakerOn());
}

}  // namespace
}  // namespace diz::backend
