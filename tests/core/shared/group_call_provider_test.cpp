// The account's group call: joining (the media check, the token, the shared key of an encrypted
// room), the own media and hand, the participants' marks, and the last one out marking the
// room's call as over.
#include "shared/group_call_provider.h"

#include "backend/base/json.h"
#include "coroutine_gate.h"
#include "fake_media_room.h"
#include "run_task.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using diz::Json;
using diz::backend::DizRoom;
using diz::backend::MediaEventKind;
using diz::backend::MediaPublication;
using diz::shared::GroupCallProvider;
using diz::testing::FakeMediaRoom;
using diz::testing::FakeMediaRoomLog;
using diz::testing::remoteParticipant;
using diz::testing::runTask;

namespace {

// Decodes as UTF-8 because some expected error texts hold umlauts. Read as Latin-1, the two bytes
// of one umlaut would become two characters and no longer match errorText().
QString s(const char* text) { return QString::fromUtf8(text); }

// The rooms, their state and the events sent, in memory.
struct Rooms {
  // One entry per attempted state write, as "room|type|stateKey content". An empty state key still
  // leaves its bar, as in "!r:hs|com.diz.active_call| {}".
  QStringList written;
  // The lambdas below read these flags when they run, not when the provider is built, so a test
  // can flip one between joining and leaving.
  bool failing = false;
  bool mayWrite = true;
  bool tokenGiven = true;
  bool mediaRefused = false;
  bool joinRefused = false;
  // Keyed by "roomId|type". The state key is not part of it, so two writes of one type to a room
  // replace each other.
  QHash<QString, Json> state;
  // Keyed by "roomId|eventId", filled by sendEventNow and read by fetchEventContent.
  QHash<QString, Json> events;
  QList<DizRoom> rooms;
  QStringList sentTexts;
  QList<QPair<QString, Json>> sent;
  // Shared with the fake media rooms, so what a room did can still be read after the call has
  // ended.
  std::shared_ptr<FakeMediaRoomLog> media = std::make_shared<FakeMediaRoomLog>();
  // Copied into a fake room when it is made, so it has to be filled before the join. Later changes
  // to a running call go through lastRoom->remote.
  QList<diz::backend::MediaParticipant> remote;
  // Not owned: the room belongs to whoever took the unique_ptr from makeMediaRoom, so this may be
  // used only while that call still holds it.
  FakeMediaRoom* lastRoom = nullptr;

  // The encrypted flag decides whether a join needs a shared key. For an id that was not added
  // here, ports.room answers nullopt.
  void room(const char* id, bool encrypted) {
    DizRoom room;
    room.roomId = s(id);
    room.name = s("Team");
    room.isEncrypted = encrypted;
    rooms.append(room);
  }

  GroupCallProvider::StateWriter writer() {
    // The lambdas capture this, so a Rooms must outlive its providers and stay where it is; the
    // tests declare it first for that. The parameters are taken by value because a coroutine can
    // outlast the arguments of its call.
    return [this](QString roomId, QString type, QString stateKey, Json content) -> QCoro::Task<void> {
      written << roomId + QLatin1Char('|') + type + QLatin1Char('|') + stateKey + QLatin1Char(' ') +
                     QString::fromStdString(content.dump());
      // Thrown after the attempt is noted but before the state changes: a refused write shows up
      // in written and leaves state as it was.
      if (failing) throw std::runtime_error("abgelehnt");
      state.insert(roomId + QLatin1Char('|') + type, content);
      co_return;
    };
  }

  // Two providers made from one Rooms work on the same state and events, which is how a second
  // member can find the key the first one sent.
  GroupCallProvider::Ports ports() {
    GroupCallProvider::Ports ports;
    ports.writeState = writer();
    ports.readState = [this](const QString& roomId, const QString& type) -> std::optional<Json> {
      const auto found = state.constFind(roomId + QLatin1Char('|') + type);
      // Nothing written is nullopt, which differs from a state written with empty content.
      if (found == state.constEnd()) return std::nullopt;
      return *found;
    };
    ports.canWriteState = [this](const QString&, const QString&) { return mayWrite; };
    ports.sendEventNow = [this](QString roomId, QString type, Json content) -> QCoro::Task<std::optional<QString>> {
      sent.append({type, content});
      // Numbered after the append, so the first event sent is "$schluessel1" and the second
      // "$schluessel2", counted across rooms.
      const QString id = QStringLiteral("$schluessel") + QString::number(sent.size());
      events.insert(roomId + QLatin1Char('|') + id, content);
      co_return id;
    };
    ports.fetchEventContent = [this](QString roomId, QString eventId) -> QCoro::Task<std::optional<Json>> {
      const auto found = events.constFind(roomId + QLatin1Char('|') + eventId);
      if (found == events.constEnd()) co_return std::nullopt;
      co_return *found;
    };
    ports.room = [this](const QString& roomId) -> std::optional<DizRoom> {
      for (const DizRoom& room : std::as_const(rooms)) {
        if (room.roomId == roomId) return room;
      }
      return std::nullopt;
    };
    ports.sendText = [this](QString roomId, QString text) -> QCoro::Task<void> {
      sentTexts << roomId + QLatin1Char(' ') + text;
      co_return;
    };
    ports.ownUserId = [] { return std::optional<QString>(QStringLiteral("@ich:hs")); };
    // A single member has a name, so one participant list shows both the name and the fallback to
    // the identity.
    ports.memberName = [](const QString&, const QString& userId) -> std::optional<QString> {
      if (userId == QStringLiteral("@b:hs")) return QStringLiteral("Bernd");
      return std::nullopt;
    };
    return ports;
  }

  GroupCallProvider::Lent lent() {
    GroupCallProvider::Lent lent;
    lent.fetchToken = [this](QString roomId, bool) -> QCoro::Task<std::optional<diz::backend::LiveKitToken>> {
      if (!tokenGiven) co_return std::nullopt;
      // The address comes back in the media log's join entry, followed by a space and the frame
      // key.
      co_return diz::backend::LiveKitToken{QStringLiteral("tok"), QStringLiteral("http://127.0.0.1:1/"), roomId};
    };
    lent.makeMediaRoom = [this]() -> std::unique_ptr<diz::backend::MediaRoom> {
      // Counts each request for a room, which lets a test prove that an ignored join made none.
      ++media->made;
      auto room = std::make_unique<FakeMediaRoom>(media);
      room->refuseJoin = joinRefused;
      room->remote = remote;
      // Taken before the return hands the ownership over.
      lastRoom = room.get();
      return room;
    };
    lent.requestMedia = [this](bool) -> QCoro::Task<void> {
      // This text is not what the user sees: the "media refused" case expects a fixed sentence
      // about camera and microphone instead.
      if (mediaRefused) throw std::runtime_error("NotAllowedError");
      co_return;
    };
    return lent;
  }

  std::unique_ptr<GroupCallProvider> provider() {
    auto call = std::make_unique<GroupCallProvider>(ports());
    // Must come before the join, which takes its token, media room and media check from here. A
    // test may call setLent again to swap one of them.
    call->setLent(lent());
    return call;
  }
};

TEST(GroupCall, ShowsNoCallUntilOneIsJoined) {
  Rooms rooms;
  // Built from the state writer alone, without the other ports or anything lent, so whatever is
  // called here has to do without them.
  GroupCallProvider call(rooms.writer());
  EXPECT_FALSE(call.connected());
  EXPECT_TRUE(call.participants().isEmpty());
  // microphoneOn() is true even before a call, so a toggle that took effect would show as false.
  call.toggleMicrophone();
  EXPECT_TRUE(call.microphoneOn()) << "nothing to switch without a call";
  runTask(call.leaveCall());
  EXPECT_TRUE(rooms.written.isEmpty()) << "without a call leaving does nothing";
}

TEST(GroupCall, ListsTheLocalParticipantFirstAndTogglesTheMicrophone) {
  Rooms rooms;
  rooms.room("!r:hs", false);
  rooms.remote = {remoteParticipant(s("@b:hs")), remoteParticipant(s("@c:hs"))};
  std::unique_ptr<GroupCallProvider> call = rooms.provider();
  runTask(call->connectCall(false, s("!r:hs"), s("Team")));
  ASSERT_TRUE(call->connected()) << call->errorText().toStdString();
  EXPECT_EQ(call->callRoomId(), s("!r:hs"));
  EXPECT_TRUE(call->microphoneOn());
  // The own identity is put in front; the remote ones follow in the order the media room lists
  // them.
  EXPECT_EQ(call->participants(), (QStringList{s("@ich:hs"), s("@b:hs"), s("@c:hs")}));
  QStringList names;
  for (const QVariant& participant : call->participantList()) names << participant.toMap().value(s("name")).toString();
  EXPECT_EQ(names, (QStringList{s("@ich:hs"), s("Bernd"), s("@c:hs")})) << "the member's name, else the identity";
  // The entry is address, space, frame key, so ending in the space means that the key was empty.
  EXPECT_EQ(rooms.media->joins, QStringList{s("http://127.0.0.1:1/ ")}) << "an unencrypted room: no frame key";
  EXPECT_TRUE(rooms.sent.isEmpty()) << "and no key event";
  // Attached after the join, so it counts only what the two switches announce. More than one
  // notice per switch is allowed.
  QSignalSpy notices(call.get(), &GroupCallProvider::changed);
  runTask(call->switchMicrophone());
  EXPECT_FALSE(call->microphoneOn());
  runTask(call->switchMicrophone());
  EXPECT_TRUE(call->microphoneOn());
  EXPECT_GE(notices.size(), 2);
  // Two switches but three entries: the first "audio on" comes from the join itself.
  EXPECT_EQ(rooms.media->published, (QStringList{s("audio on"), s("audio off"), s("audio on")}));
  EXPECT_FALSE(call->cameraOn()) << "joining never switches the camera on";
}

TEST(GroupCall, EachFailedJoinLeavesTheErrorViewWithoutACallRoom) {
  // Each case breaks one step of the join and leaves the others working. Mind the direction of the
  // flags: mediaRefused and joinRefused break a step when true, tokenGiven and mayWrite when
  // false.
  const struct {
    const char* what;
    bool encrypted;
    bool mediaRefused;
    bool tokenGiven;
    bool mayWrite;
    bool joinRefused;
    QString error;
  } cases[] = {
      {"media refused", false, true, true, true, false,
       s("Für den Anruf werden Kamera und Mikrofon benötigt. Bitte erlaube den Zugriff.")},
      {"no token", false, false, false, true, false, s("Connection failed")},
      {"encrypted, no key may be made", true, false, true, false, false,
       s("Der Anruf lässt sich nicht verschlüsseln. Bitte noch einmal versuchen.")},
      {"the media server refuses", false, false, true, true, true,
       s("Connection failed: Medienraum hat abgelehnt: 403")},
  };
  for (const auto& c : cases) {
    Rooms rooms;
    rooms.room("!r:hs", c.encrypted);
    rooms.mediaRefused = c.mediaRefused;
    rooms.tokenGiven = c.tokenGiven;
    rooms.mayWrite = c.mayWrite;
    rooms.joinRefused = c.joinRefused;
    std::unique_ptr<GroupCallProvider> call = rooms.provider();
    runTask(call->connectCall(false, s("!r:hs"), s("Team")));
    EXPECT_FALSE(call->connected()) << c.what;
    EXPECT_FALSE(call->connecting()) << c.what;
    EXPECT_TRUE(call->hasError()) << c.what;
    EXPECT_EQ(call->errorText(), c.error) << c.what;
    // The room that was tried stays readable after the failure, although there is no call in it.
    EXPECT_EQ(call->roomId(), s("!r:hs")) << c.what;
    runTask(call->leaveCall());
    EXPECT_TRUE(call->hasError()) << c.what << ": cancelling leaves nothing, the text stays until the next join";
  }
}

TEST(GroupCall, TheFirstInAnEncryptedRoomMakesTheKeyAndTheSecondUsesIt) {
  Rooms rooms;
  rooms.room("!r:hs", true);
  // A call that is already running but names no key yet, so the first join has to make one and add
  // it to this content.
  rooms.state.insert(s("!r:hs|com.diz.active_call"), Json{{"type", "video"}, {"started_by", "@a:hs"}});
  std::unique_ptr<GroupCallProvider> first = rooms.provider();
  runTask(first->connectCall(false, s("!r:hs"), s("Team")));
  ASSERT_TRUE(first->connected()) << first->errorText().toStdString();
  // The key travels as an event and the room's state then names that event: one event sent gives
  // "$schluessel1", which key_event_id must hold.
  ASSERT_EQ(rooms.sent.size(), 1);
  EXPECT_EQ(rooms.sent.first().first, s("com.diz.call.key"));
  const std::string key = rooms.sent.first().second.at("com.diz.livekit.key").get<std::string>();
  EXPECT_EQ(key.size(), 44U);
  const Json active = rooms.state.value(s("!r:hs|com.diz.active_call"));
  EXPECT_EQ(active.at("key_event_id"), "$schluessel1");
  // The writer stores the content as a whole, so this key survives only if the provider sends the
  // old content along with the new key.
  EXPECT_EQ(active.at("started_by"), "@a:hs") << "the call's other keys stay";

  // Another member who may not name a key still joins with the one the room's call names.
  rooms.mayWrite = false;
  // With mayWrite false a join fails where no key exists. Here the state names "$schluessel1" and
  // the events hold its content, so nothing has to be written.
  std::unique_ptr<GroupCallProvider> second = rooms.provider();
  runTask(second->connectCall(false, s("!r:hs"), s("Team")));
  ASSERT_TRUE(second->connected()) << second->errorText().toStdString();
  EXPECT_EQ(rooms.sent.size(), 1) << "no second key";
  ASSERT_EQ(rooms.media->joins.size(), 2);
  EXPECT_EQ(rooms.media->joins.at(0), s("http://127.0.0.1:1/ ") + QString::fromStdString(key));
  EXPECT_EQ(rooms.media->joins.at(1), rooms.media->joins.at(0)) << "both with the same frame key";
}

TEST(GroupCall, ASecondJoinWhileOneIsUnderWayDoesNothing) {
  Rooms rooms;
  rooms.room("!r:hs", false);
  std::unique_ptr<GroupCallProvider> call = rooms.provider();
  // The media check waits until it is let go.
  diz::testing::CoroutineGate gate;
  GroupCallProvider::Lent lent = rooms.lent();
  // Only the media check is replaced; the token and the media room still come from rooms.lent().
  lent.requestMedia = [&gate](bool) -> QCoro::Task<void> { co_await gate.wait(); };
  call->setLent(lent);
  // Returns while the join hangs at the gate. Running connectCall() to its end here would block,
  // since the gate opens further down.
  call->connect(false, s("!r:hs"), s("Team"));
  EXPECT_TRUE(call->connecting());
  // Another room and another kind of call, so a join that was not ignored would show in roomId().
  runTask(call->connectCall(true, s("!anders:hs"), s("Anders")));
  EXPECT_EQ(call->roomId(), s("!r:hs")) << "the second join changed nothing";
  ASSERT_TRUE(gate.isWaiting());
  gate.open();
  // Opening the gate does not finish the join at once; the event loop has to run for the remaining
  // steps.
  ASSERT_TRUE(QTest::qWaitFor([&call] { return call->connected(); }, 5000));
  EXPECT_EQ(rooms.media->made, 1) << "one media room";
  runTask(call->connectCall(false, s("!r:hs"), s("Team")));
  EXPECT_EQ(rooms.media->made, 1) << "nor while in the call";
}

TEST(GroupCall, MarksMutedParticipantsAndRaisedHands) {
  // The third value is the muted flag.
  const MediaPublication audio{s("a1"), s("audio"), false, true};
  const MediaPublication mutedAudio{s("a2"), s("audio"), true, true};
  const MediaPublication video{s("v1"), s("video"), false, true};
  // A participant counts as muted unless at least one audio track is unmuted: {mutedAudio, audio}
  // gives false, {video} gives true. The hand counts as raised only for the JSON boolean true, so
  // the text "true", broken JSON and empty metadata all mean not raised.
  const struct {
    const char* what;
    QList<MediaPublication> tracks;
    QString metadata;
    bool muted;
    bool hand;
  } cases[] = {
      {"speaking", {audio, video}, s(R"({"handRaised":true})"), false, true},
      {"no audio at all", {video}, s(R"({"handRaised":false})"), true, false},
      {"every audio muted", {mutedAudio}, s("kein json"), true, false},
      {"one of two muted", {mutedAudio, audio}, s(R"({"handRaised":"true"})"), false, false},
      {"empty metadata", {audio}, QString(), false, false},
  };
  for (const auto& c : cases) {
    Rooms rooms;
    rooms.room("!r:hs", false);
    rooms.remote = {remoteParticipant(s("@b:hs"), c.tracks, c.metadata)};
    std::unique_ptr<GroupCallProvider> call = rooms.provider();
    runTask(call->connectCall(false, s("!r:hs"), s("Team")));
    EXPECT_EQ(call->isMuted(s("@b:hs")), c.muted) << c.what;
    EXPECT_EQ(call->isHandRaised(s("@b:hs")), c.hand) << c.what;
  }
}

TEST(GroupCall, RaisingTheHandKeepsTheOtherKeysOfTheOwnMetadata) {
  // The results are compared as text, so key order matters: "name" stays before "farbe", a new
  // handRaised goes last and an existing one changes in place. Metadata that is no JSON object,
  // such as "[1,2]", is replaced by a fresh object.
  const struct {
    QString before;
    bool raised;
    QString after;
  } cases[] = {
      {s(R"({"name":"Anna","farbe":3})"), true, s(R"({"name":"Anna","farbe":3,"handRaised":true})")},
      {s(R"({"handRaised":true,"x":1})"), false, s(R"({"handRaised":false,"x":1})")},
      {s("kein json"), true, s(R"({"handRaised":true})")},
      {s("[1,2]"), true, s(R"({"handRaised":true})")},
      {QString(), true, s(R"({"handRaised":true})")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GroupCallProvider::withHandRaised(c.before, c.raised), c.after) << c.before.toStdString();
    EXPECT_EQ(GroupCallProvider::metadataRaisesHand(c.after), c.raised);
  }
  Rooms rooms;
  rooms.room("!r:hs", false);
  std::unique_ptr<GroupCallProvider> call = rooms.provider();
  runTask(call->connectCall(false, s("!r:hs"), s("Team")));
  runTask(call->switchHandRaised());
  EXPECT_TRUE(call->handRaised());
  EXPECT_TRUE(call->isHandRaised(s("@ich:hs")));
  runTask(call->switchHandRaised());
  EXPECT_FALSE(call->handRaised());
  // mid(1) skips the "audio on" of the join. Without earlier metadata, the published text holds
  // handRaised alone.
  EXPECT_EQ(rooms.media->published.mid(1),
            (QStringList{s(R"(metadata {"handRaised":true})"), s(R"(metadata {"handRaised":false})")}));
}

TEST(GroupCall, TheCameraTurnsAnAudioCallIntoAVideoCall) {
  Rooms rooms;
  rooms.room("!r:hs", false);
  std::unique_ptr<GroupCallProvider> call = rooms.provider();
  // The first argument asks for an audio-only call, which the camera then ends.
  runTask(call->connectCall(true, s("!r:hs"), s("Team")));
  ASSERT_TRUE(call->audioOnly());
  runTask(call->switchCameraOn(s("cam-2")));
  EXPECT_FALSE(call->audioOnly());
  EXPECT_TRUE(call->cameraOn());
  EXPECT_EQ(rooms.media->cameraDevice, s("cam-2"));
  runTask(call->switchCameraOff());
  EXPECT_FALSE(call->cameraOn());
  // nullopt names no device, so the provider has to remember the one named before.
  runTask(call->switchCameraOn(std::nullopt));
  EXPECT_EQ(rooms.media->cameraDevice, s("cam-2")) << "the camera chosen last";
}

TEST(GroupCall, ARemoteShareGoesBeforeTheOwnAndTheSpeakerIsTheActiveOne) {
  Rooms rooms;
  rooms.room("!r:hs", false);
  rooms.remote = {remoteParticipant(s("@b:hs")),
                  remoteParticipant(s("@c:hs"), {MediaPublication{s("s1"), s("screen"), false, true}})};
  std::unique_ptr<GroupCallProvider> call = rooms.provider();
  runTask(call->connectCall(false, s("!r:hs"), s("Team")));
  EXPECT_EQ(call->speakerCandidate(), s("@b:hs")) << "no speaker known: the first remote one";
  // The own identity stands first among the speakers to show that it is passed over.
  rooms.lastRoom->speakers = {s("@ich:hs"), s("@c:hs")};
  // Setting the list on the fake tells the provider nothing; this event does.
  rooms.lastRoom->changedBy(MediaEventKind::activeSpeakersChanged);
  EXPECT_EQ(call->activeSpeakerId(), s("@c:hs")) << "the first remote one among the speakers";
  EXPECT_EQ(call->speakerCandidate(), s("@c:hs"));

  runTask(call->switchScreenShare(true, s("screen-1")));
  EXPECT_TRUE(call->screenSharing());
  EXPECT_EQ(rooms.media->screenSource, s("screen-1"));
  ASSERT_TRUE(call->screenShare());
  EXPECT_EQ(call->screenShare()->identity, s("@c:hs")) << "the remote share goes first";
  EXPECT_FALSE(call->screenShare()->local);
  // Index 1 is @c:hs. No event follows, so screenShare() has to look at the room's present tracks
  // when asked, and a muted share must count as none.
  rooms.lastRoom->remote[1].publications[0].muted = true;
  ASSERT_TRUE(call->screenShare());
  EXPECT_TRUE(call->screenShare()->local) << "then the own one";
  // With the own share ended, only the muted remote one is left, and that yields no share.
  runTask(call->switchScreenShare(false, std::nullopt));
  EXPECT_FALSE(call->screenShare());
}

TEST(GroupCall, TheInCallChatSendsTrimmedTextOnly) {
  Rooms rooms;
  rooms.room("!r:hs", false);
  std::unique_ptr<GroupCallProvider> call = rooms.provider();
  runTask(call->connectCall(false, s("!r:hs"), s("Team")));
  // Text of spaces alone is empty once trimmed and is not sent. In the next message the outer
  // spaces go and the inner one stays.
  runTask(call->sendChat(s("   ")));
  runTask(call->sendChat(s("  Hallo zusammen ")));
  EXPECT_EQ(rooms.sentTexts, QStringList{s("!r:hs Hallo zusammen")});
}

TEST(GroupCall, TheLastOneOutMarksTheRoomsCallAsOverEvenWhenTheWriteFails) {
  // Empty content is what marks the call as over. A failing write is still listed because the
  // writer notes the attempt before it throws. With @b:hs remaining, nothing may be written, since
  // the call goes on.
  const struct {
    QStringList remote;
    bool failing;
    QStringList written;
  } cases[] = {
      {{}, false, {s("!r:hs|com.diz.active_call| {}")}},
      {{}, true, {s("!r:hs|com.diz.active_call| {}")}},
      {{s("@b:hs")}, false, {}},
  };
  for (const auto& c : cases) {
    Rooms rooms;
    rooms.room("!r:hs", false);
    for (const QString& id : c.remote) rooms.remote.append(remoteParticipant(id));
    std::unique_ptr<GroupCallProvider> call = rooms.provider();
    runTask(call->connectCall(false, s("!r:hs"), s("Team")));
    ASSERT_TRUE(call->connected());
    // Set after the join, so only the write made on leaving can fail.
    rooms.failing = c.failing;
    QSignalSpy notices(call.get(), &GroupCallProvider::changed);
    runTask(call->leaveCall());
    EXPECT_EQ(rooms.written, c.written);
    EXPECT_FALSE(call->connected());
    EXPECT_TRUE(call->participants().isEmpty());
    EXPECT_EQ(call->roomId(), s("!r:hs")) << "the room of the last join stays";
    // The whole teardown is announced once, so listeners do not see a half-ended call.
    EXPECT_EQ(notices.size(), 1);
    // The media room is left even when the state write threw.
    EXPECT_EQ(rooms.media->published.last(), s("leave"));
  }
}

}  // namespace
