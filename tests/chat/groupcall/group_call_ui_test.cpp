// The group call screen offscreen over a group call on an in-memory media room: its views, the
// grid, focus and share layouts, the tiles' marks, the control bar's hiding on a clock the test
// moves, the side panels, the pickers and the recording's consent; no QML warning anywhere.
#include "backend/base/json.h"
#include "chat/groupcall/group_call_screen_state.h"
#include "coroutine_gate.h"
#include "fake_media_room.h"
#include "manual_time.h"
#include "qml_fixture.h"
#include "run_task.h"
#include "shared/group_call_provider.h"
#include "shots.h"
#include "ui/navigation.h"
#include "window_input.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

namespace diz::groupcall {
namespace {

using backend::MediaEventKind;
using backend::MediaPublication;
using shared::GroupCallProvider;
using testing::FakeMediaRoom;
using testing::FakeMediaRoomLog;
using testing::remoteParticipant;
using testing::runTask;

// Many expected texts hold umlauts or a dash, so the literals are decoded as UTF-8 here and not as
// Latin-1.
QString s(const char* text) { return QString::fromUtf8(text); }

// A participant holding this publication shows no muted mark; one without publications does, as
// Carla's tile in the grid test proves.
const MediaPublication kAudio{s("a"), s("audio"), false, true};
const MediaPublication kVideo{s("v"), s("video"), false, true};

// The members below are the script of each test. The hooks and ports capture the fixture and read
// them when called, so a test may change m_recording or m_cameras in the middle of a call.
// joinWith() has to run before showScreen(), which hands the provider to QML as a plain pointer.
class GroupCallUi : public testing::QmlFixture {
 protected:
  void SetUp() override {
    QmlFixture::SetUp();
    installHooks();
    backend::DizRoom room;
    room.roomId = s("!r:hs");
    room.name = s("Vorstand");
    m_room = room;
  }
  // The call is destroyed before the base class tears down; m_window is only cleared here, not
  // deleted. m_mediaRoom must not be used after this point, as it points to a room that was handed
  // to the call.
  void TearDown() override {
    m_window = nullptr;
    m_call.reset();
    QmlFixture::TearDown();
  }
  // Kept apart from SetUp() because a test that loops over cases has to install the hooks again
  // after nextCase().
  void installHooks() {
    GroupCallHooks hooks;
    // The hiding of the control bar runs on this clock, so four seconds pass by runFor() and
    // without waiting.
    hooks.clock = m_clock.asClock();
    hooks.errorSnackBar = [this](const QString& text) { m_snacks << text; };
    // An exception_ptr can only be inspected by throwing it again. The bare what() is returned, so
    // a test can compare a snack bar with the exact text that was thrown.
    hooks.errorText = [](const std::exception_ptr& error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
      }
    };
    // Parses whatever m_recording holds at the moment of the call. Changing the member alone shows
    // nothing: the tests follow it with a media event, after which the screen reflects the new
    // value.
    hooks.readRecording = [this](const QString&) { return calls::MeetingRecordingService::parse(m_recording); };
    hooks.stopRecording = [this](QString roomId) -> QCoro::Task<void> {
      // The room is noted before the check, so m_stops also records an attempt that fails for want
      // of a jobId.
      m_stops << roomId;
      if (!m_recording || !m_recording->contains("jobId")) {
        throw calls::MeetingRecordingError(s("state-event has no jobId"));
      }
      // This makes the lambda a coroutine: the exception above is kept in the task and reaches the
      // caller when it awaits, not at the call itself.
      co_return;
    };
    // Has to name the same user as the port in joinWith(). A recording whose startedBy equals this
    // id shows the banner but asks nothing.
    hooks.ownUserId = [] { return std::optional<QString>(s("@ich:hs")); };
    GroupCallHooks::install(std::move(hooks));
  }

  // The account's group call, joined in the room with these others in it.
  void joinWith(QList<backend::MediaParticipant> others, bool join = true) {
    // Stored first because makeMediaRoom runs later, while the call connects, and copies the list
    // into the new room.
    m_remote = std::move(others);
    GroupCallProvider::Ports ports;
    ports.writeState = [](QString, QString, QString, Json) -> QCoro::Task<void> { co_return; };
    // Answers with the one prepared room whatever id is asked for.
    ports.room = [this](const QString&) { return std::optional<backend::DizRoom>(m_room); };
    ports.sendText = [this](QString, QString text) -> QCoro::Task<void> {
      m_sent << text;
      co_return;
    };
    ports.ownUserId = [] { return std::optional<QString>(s("@ich:hs")); };
    m_call = std::make_unique<GroupCallProvider>(ports);
    GroupCallProvider::Lent lent;
    lent.fetchToken = [this](QString roomId, bool) -> QCoro::Task<std::optional<backend::LiveKitToken>> {
      if (!m_tokenGiven) co_return std::nullopt;
      co_return backend::LiveKitToken{s("tok"), s("http://127.0.0.1:1/"), roomId};
    };
    // The raw pointer is kept before ownership goes to the call. Through it a test edits the
    // remote participants and then raises changedBy(). The log m_media is shared instead, so it
    // can still be read once the room is gone.
    lent.makeMediaRoom = [this]() -> std::unique_ptr<backend::MediaRoom> {
      auto room = std::make_unique<FakeMediaRoom>(m_media);
      room->remote = m_remote;
      m_mediaRoom = room.get();
      return room;
    };
    lent.listCameras = [this] { return m_cameras; };
    // An empty list and a thrown error are separate cases for the screen picker; m_screensFail
    // chooses the error.
    lent.screenSources = [this]() -> QList<shared::ScreenSource> {
      if (m_screensFail) throw std::runtime_error("kein Zugriff");
      return m_screens;
    };
    m_call->setLent(lent);
    // Runs the connection to its end, so the call is joined when this returns. With join false the
    // provider is only built, and the test may replace what is lent before it connects.
    if (join) runTask(m_call->connectCall(false, s("!r:hs"), s("Vorstand")));
  }

  QQuickItem* showScreen() {
    QQuickItem* screen =
        showElement("import Vynora.Shared\nimport Vynora.GroupCall",
                    "GroupCallScreen { objectName: 'probe'; anchors.fill: parent; provider: host.call }", "probe",
                    "required property GroupCallProvider call", {{s("call"), QVariant::fromValue(m_call.get())}});
    // A fixed size gives the layouts the same space in each test and keeps the mouse points used
    // below, such as 200,200 and 300,220, inside the window.
    if (m_window) m_window->resize(960, 640);
    return screen;
  }
  // Finds hidden items too, so a result says nothing about visibility. It is null while a part of
  // the screen has not been created, which is why some tests wait for a non-null item before they
  // read its text.
  QQuickItem* item(const char* name) const { return findInWindow(m_window, QString::fromLatin1(name)); }
  QList<QQuickItem*> items(const char* name) const {
    return findItems(m_window->contentItem(), QString::fromLatin1(name));
  }
  // Counts what a user could see: an item that is visible but has no width is left out. Use it
  // rather than item() where several delegates share a name or where none may exist.
  QList<QQuickItem*> shown(const char* name) const {
    QList<QQuickItem*> found;
    for (QQuickItem* candidate : items(name)) {
      if (candidate->isVisible() && candidate->width() > 0) found << candidate;
    }
    return found;
  }
  GroupCallScreenState* state(QQuickItem* screen) const {
    return screen->property("screenState").value<GroupCallScreenState*>();
  }
  // A click that does not get through is recorded as a failure but does not stop the test, since
  // EXPECT is used and not ASSERT.
  void click(QQuickItem* target) { EXPECT_TRUE(diz::testing::clickThrough(m_window, target)); }
  // Controls carry their clickable part under the control's name plus "Button": "controlHand"
  // clicks "controlHandButton". The temporary string lives until the whole expression ends, so the
  // pointer stays valid during the click.
  void tap(const char* control) { click(item((std::string(control) + "Button").c_str())); }
  // Waits up to five real seconds while events are processed. It does not move m_clock, so no hide
  // timer runs out during the wait.
  bool settles(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }

  backend::testing::ManualClock m_clock;
  backend::DizRoom m_room;
  std::shared_ptr<FakeMediaRoomLog> m_media = std::make_shared<FakeMediaRoomLog>();
  QList<backend::MediaParticipant> m_remote;
  // Borrowed from the call and replaced with each new media room; valid only while the call keeps
  // that room.
  FakeMediaRoom* m_mediaRoom = nullptr;
  std::unique_ptr<GroupCallProvider> m_call;
  bool m_tokenGiven = true;
  QList<shared::CameraDevice> m_cameras;
  QList<shared::ScreenSource> m_screens;
  bool m_screensFail = false;
  // Without a value there is no recording state at all, which differs from a stored state with
  // active set to false.
  std::optional<Json> m_recording;
  QStringList m_snacks;
  QStringList m_stops;
  QStringList m_sent;
};

TEST_F(GroupCallUi, ConnectsThenShowsTheErrorWithItsCancel) {
  joinWith({}, false);
  testing::CoroutineGate gate;
  GroupCallProvider::Lent lent;
  // The connection stops here until the gate opens, so the connecting view can be checked without
  // a race.
  lent.requestMedia = [&gate](bool) -> QCoro::Task<void> { co_await gate.wait(); };
  lent.fetchToken = [](QString, bool) -> QCoro::Task<std::optional<backend::LiveKitToken>> { co_return std::nullopt; };
  m_call->setLent(lent);
  // Started without being awaited. Running the task to its end, as joinWith() does, could not
  // finish while the gate is closed.
  m_call->connect(false, s("!r:hs"), s("Vorstand"));
  QQuickItem* screen = showScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(state(screen)->view(), s("connecting"));
  EXPECT_TRUE(item("groupCallConnecting")->isVisible());
  // The connection now goes on to fetchToken, gets no token and ends in the error view.
  gate.open();
  ASSERT_TRUE(settles([&] { return state(screen)->view() == s("error"); }));
  EXPECT_EQ(textOf(item("groupCallErrorText")), s("Connection failed"));
  // The signal is named by string because the screen is held as a QQuickItem, a type that has no
  // such signal to point to.
  QSignalSpy back(screen, SIGNAL(backRequested()));
  click(item("groupCallCancel"));
  EXPECT_EQ(back.size(), 1) << "the cancel closes the screen";
}

TEST_F(GroupCallUi, AFourTileGridShowsTheRaisedHandAndTheMutedMicrophone) {
  joinWith({remoteParticipant(s("@anna:hs"), {kAudio, kVideo}, s(R"({"handRaised":true})")),
            remoteParticipant(s("@bernd:hs"), {kAudio}), remoteParticipant(s("@carla:hs"), {})});
  QQuickItem* screen = showScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(settles([&] { return state(screen)->layout() == s("grid"); }));
  // Three remote participants and the own one make four tiles, laid out as two by two.
  EXPECT_EQ(state(screen)->gridColumns(), 2);
  EXPECT_EQ(textOf(item("groupCallTitle")), s("Vorstand"));
  EXPECT_EQ(textOf(item("groupCallCount")), s("4 Teilnehmer"));
  ASSERT_TRUE(settles([&] { return shown("participantTile").size() == 4; }));
  QStringList names;
  int hands = 0;
  int muted = 0;
  for (QQuickItem* tile : shown("participantTile")) {
    names << textOf(findItem(tile, s("participantName")));
    hands += findItem(tile, s("participantHand"))->isVisible() ? 1 : 0;
    muted += findItem(tile, s("participantMuted"))->isVisible() ? 1 : 0;
  }
  // The own tile comes first and carries "(Du)"; the others follow in the order of the room's
  // list. The click on index 2 further down relies on this and hits Bernd.
  EXPECT_EQ(names, (QStringList{s("@ich:hs (Du)"), s("@anna:hs"), s("@bernd:hs"), s("@carla:hs")}));
  EXPECT_EQ(hands, 1) << "Anna's hand";
  EXPECT_EQ(muted, 1) << "Carla publishes no audio";
  EXPECT_FALSE(item("recordingBanner")->isVisible());
  saveShot(m_window, s("group-call-grid"));

  // A tap focuses a tile; a second one returns to the grid.
  click(shown("participantTile").at(2));
  ASSERT_TRUE(settles([&] { return state(screen)->layout() == s("focus"); }));
  EXPECT_EQ(state(screen)->largeIdentity(), s("@bernd:hs"));
  EXPECT_TRUE(item("participantFocusFrame") != nullptr);
  click(item("groupCallLargeTile"));
  ASSERT_TRUE(settles([&] { return state(screen)->layout() == s("grid"); }));
}

TEST_F(GroupCallUi, FiveMakeTheSpeakerLargeAndAFocusedOneWhoLeavesReturnsToTheAutomaticLayout) {
  // Four remote participants and the own one make five, one more than the grid in the test before.
  // One becomes the large tile, which leaves four for the strip.
  joinWith({remoteParticipant(s("@a:hs")), remoteParticipant(s("@b:hs")), remoteParticipant(s("@c:hs")),
            remoteParticipant(s("@d:hs"))});
  QQuickItem* screen = showScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(state(screen)->layout(), s("focus"));
  EXPECT_EQ(state(screen)->largeIdentity(), s("@a:hs")) << "no speaker known: the first remote one";
  EXPECT_EQ(state(screen)->stripIdentities().size(), 4);
  state(screen)->toggleFocus(s("@d:hs"));
  EXPECT_EQ(state(screen)->largeIdentity(), s("@d:hs"));
  // The list is changed before the event is raised, because the event only tells that something
  // changed and the participants are then read from the room. The checks after it do not wait, so
  // the state has to follow within changedBy().
  m_mediaRoom->remote.removeLast();
  m_mediaRoom->changedBy(MediaEventKind::participantDisconnected, s("@d:hs"));
  EXPECT_TRUE(state(screen)->focusedIdentity().isEmpty()) << "the focus went with him";
  // The own participant and three remote ones remain. With the focus dropped, nothing forces a
  // large tile any more.
  EXPECT_EQ(state(screen)->layout(), s("grid")) << "four left";
}

TEST_F(GroupCallUi, ARemoteShareFillsTheStageAndItsFullWindowEndsWithIt) {
  joinWith({remoteParticipant(s("@anna:hs"), {kAudio, MediaPublication{s("s"), s("screen"), false, true}}),
            remoteParticipant(s("@bernd:hs"), {kAudio})});
  QQuickItem* screen = showScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(settles([&] { return state(screen)->layout() == s("share"); }));
  ASSERT_TRUE(settles([&] { return item("sharerName") != nullptr; }));
  EXPECT_EQ(textOf(item("sharerName")), s("@anna:hs"));
  EXPECT_FALSE(item("ownShareNotice")->isVisible()) << "a remote share shows the sharer's screen";
  // Anna, Bernd and the own participant: the sharer keeps a tile in the strip besides the share on
  // the stage.
  EXPECT_EQ(shown("participantTile").size(), 3) << "every participant in the strip";
  saveShot(m_window, s("group-call-share"));
  click(item("shareEnlarge"));
  ASSERT_TRUE(settles([&] { return state(screen)->shareFullWindow() && item("shareRestore") != nullptr; }));
  EXPECT_FALSE(item("groupCallHeader")->isVisible());
  // Anna's publications are audio, then screen, so removing the last one ends the share and leaves
  // her microphone published.
  m_mediaRoom->remote[0].publications.removeLast();
  m_mediaRoom->changedBy(MediaEventKind::trackUnpublished, s("@anna:hs"));
  EXPECT_FALSE(state(screen)->shareFullWindow()) << "the share ended";
  EXPECT_EQ(state(screen)->layout(), s("grid"));
}

TEST_F(GroupCallUi, TheOwnShareAloneShowsTheNoticeNeverTheOwnVideo) {
  // The second source has no name on purpose. The picker then shows "Ganzer Bildschirm", while the
  // id "screen-2" is still what reaches the media room.
  m_screens = {{s("screen-1"), s("Monitor 1")}, {s("screen-2"), QString()}};
  joinWith({remoteParticipant(s("@anna:hs"), {kAudio})});
  QQuickItem* screen = showScreen();
  ASSERT_NE(screen, nullptr);
  tap("controlScreen");
  ASSERT_TRUE(settles([&] { return shown("screenSourceOption").size() == 2; }));
  QStringList labels;
  for (QQuickItem* option : shown("screenSourceOption")) labels << textOf(findItem(option, s("screenSourceName")));
  EXPECT_EQ(labels, (QStringList{s("Monitor 1"), s("Ganzer Bildschirm")})) << "in the order delivered";
  click(shown("screenSourceOption").at(1));
  ASSERT_TRUE(settles([&] { return m_call->screenSharing(); }));
  EXPECT_EQ(m_media->screenSource, s("screen-2"));
  ASSERT_TRUE(settles([&] { return state(screen)->layout() == s("share"); }));
  ASSERT_TRUE(settles([&] { return item("ownShareNotice") && item("ownShareNotice")->isVisible(); }));
  EXPECT_FALSE(item("sharerLabel")->isVisible());
  // The dialog is looked up as a QObject by its name, since the item search covers only the visual
  // tree and the test reads the dialog's own property.
  const QObject* picker = m_window->findChild<QObject*>(s("screenSourcePickerDialog"));
  ASSERT_NE(picker, nullptr);
  // Waits for the closing to finish, so that the next tap meets the control bar and not a dialog
  // still lying over it.
  ASSERT_TRUE(settles([&] { return !picker->property("visible").toBool(); })) << "the picker is gone";
  tap("controlScreen");
  ASSERT_TRUE(settles([&] { return !m_call->screenSharing(); })) << "a tap while sharing stops it";
}

TEST_F(GroupCallUi, NoScreenToShareOrAFailedListShowsNothing) {
  // The first round offers an empty list, the second throws from screenSources. Both leave the
  // picker empty and the share off; only the error also writes a log line.
  for (const bool fails : {false, true}) {
    m_screensFail = fails;
    joinWith({});
    QQuickItem* screen = showScreen();
    ASSERT_NE(screen, nullptr);
    tap("controlScreen");
    EXPECT_TRUE(shown("screenSourceOption").isEmpty());
    EXPECT_FALSE(m_call->screenSharing());
    if (fails) {
      EXPECT_TRUE(m_capture->lines().join(QLatin1Char('\n')).contains(s("getSources failed: kein Zugriff")));
    }
    // Ends this round's window and call state before the next joinWith(); the hooks are then
    // installed anew for the second round.
    nextCase();
    installHooks();
  }
}

TEST_F(GroupCallUi, OneCameraSwitchesOnAtOnceAndTwoAskWhichOne) {
  m_cameras = {{s("cam-1"), s("Eingebaut")}};
  joinWith({});
  QQuickItem* screen = showScreen();
  ASSERT_NE(screen, nullptr);
  tap("controlCamera");
  ASSERT_TRUE(settles([&] { return m_call->cameraOn(); }));
  EXPECT_EQ(m_media->cameraDevice, s("cam-1"));
  tap("controlCamera");
  ASSERT_TRUE(settles([&] { return !m_call->cameraOn(); }));

  // The list is read on each tap, so a second camera added during the call turns the same button
  // from a switch into a question.
  m_cameras = {{s("cam-1"), s("Eingebaut")}, {s("cam-2"), QString()}};
  tap("controlCamera");
  ASSERT_TRUE(settles([&] { return shown("cameraOption").size() == 2; }));
  EXPECT_EQ(textOf(findItem(shown("cameraOption").at(1), s("cameraName"))), s("cam-2")) << "no label: its id";
  // Closing the picker by key has to count as no choice, and not as picking the first camera.
  QTest::keyClick(m_window, Qt::Key_Escape);
  ASSERT_TRUE(settles([&] { return shown("cameraOption").isEmpty(); }));
  EXPECT_FALSE(m_call->cameraOn()) << "dismissing leaves the camera off";
  tap("controlCamera");
  ASSERT_TRUE(settles([&] { return shown("cameraOption").size() == 2; }));
  click(shown("cameraOption").at(1));
  ASSERT_TRUE(settles([&] { return m_call->cameraOn(); }));
  EXPECT_EQ(m_media->cameraDevice, s("cam-2"));
}

TEST_F(GroupCallUi, TheControlsHideFourSecondsAfterTheLastMovementUnlessAPanelIsOpen) {
  joinWith({remoteParticipant(s("@anna:hs"), {kAudio}, s(R"({"handRaised":true})"))});
  QQuickItem* screen = showScreen();
  ASSERT_NE(screen, nullptr);
  GroupCallScreenState* call = state(screen);
  // The timer has to be on the clock before time is moved; running the clock with nothing pending
  // would hide nothing and the next checks would fail.
  ASSERT_TRUE(settles([&] { return m_clock.pendingCount() > 0; })) << "shown briefly after the first frame";
  // 3900 ms lie just under the four seconds and the 200 ms after them just over, at 4100, so the
  // limit is pinned from both sides.
  m_clock.runFor(std::chrono::milliseconds(3900));
  EXPECT_TRUE(call->controlsVisible());
  m_clock.runFor(std::chrono::milliseconds(200));
  EXPECT_FALSE(call->controlsVisible());
  QTest::mouseMove(m_window, QPoint(200, 200));
  ASSERT_TRUE(settles([&] { return call->controlsVisible(); })) << "a movement brings it back";

  // With a side panel open the bar stays.
  tap("controlParticipants");
  ASSERT_TRUE(settles([&] { return call->participantsOpen(); }));
  EXPECT_EQ(textOf(item("participantsPanelTitle")), s("Teilnehmer (2)"));
  EXPECT_EQ(shown("participantRow").size(), 2);
  EXPECT_TRUE(shown("participantRowHand").size() == 1);
  // Ten seconds are well past the limit, so only the open panel can be what keeps the bar shown.
  m_clock.runFor(std::chrono::seconds(10));
  EXPECT_TRUE(call->controlsVisible());
  // The own row does nothing; another pins.
  click(shown("participantRow").at(0));
  // Row 0 is the own participant, as in the grid.
  EXPECT_TRUE(call->focusedIdentity().isEmpty());
  click(shown("participantRow").at(1));
  EXPECT_EQ(call->focusedIdentity(), s("@anna:hs"));
  ASSERT_TRUE(settles([&] { return shown("participantRowPin").size() == 1; }));

  // Only one side panel at a time.
  tap("controlChat");
  ASSERT_TRUE(settles([&] { return call->chatOpen(); }));
  EXPECT_FALSE(call->participantsOpen());
  EXPECT_TRUE(item("chatPanelEmpty")->isVisible());
  EXPECT_EQ(textOf(item("chatPanelEmpty")), s("Noch keine Nachrichten"));
  QQuickItem* input = item("chatPanelInput");
  // Three blanks clear the field but must not be sent. That is proved further down, where m_sent
  // holds "Hallo" alone.
  ASSERT_TRUE(diz::testing::typeThrough(m_window, input, s("   ")));
  click(item("chatPanelSend"));
  EXPECT_TRUE(textOf(input).isEmpty()) << "the field is cleared";
  ASSERT_TRUE(diz::testing::typeThrough(m_window, input, s("Hallo")));
  click(item("chatPanelSend"));
  ASSERT_TRUE(settles([&] { return m_sent == QStringList{s("Hallo")}; })) << "a blank one sent nothing";
  click(item("chatPanelClose"));
  EXPECT_FALSE(call->chatOpen());
  // The four seconds count from the click that closed the chat, not from the earlier mouse
  // movement.
  m_clock.runFor(std::chrono::milliseconds(3900));
  EXPECT_TRUE(call->controlsVisible()) << "the closing tap was pointer activity too";
  m_clock.runFor(std::chrono::milliseconds(200));
  EXPECT_FALSE(call->controlsVisible()) << "4 s after it, with both panels closed";
  QTest::mouseMove(m_window, QPoint(300, 220));
  ASSERT_TRUE(settles([&] { return call->controlsVisible(); }));
}

TEST_F(GroupCallUi, TheControlsSwitchTheMicrophoneAndTheHandAndMinimiseKeepsTheCall) {
  joinWith({remoteParticipant(s("@anna:hs"), {kAudio})});
  QQuickItem* screen = showScreen();
  ASSERT_NE(screen, nullptr);
  // The label names what a tap will do, not the present state: "Stumm" while the microphone is on,
  // "Laut" once it is off.
  EXPECT_EQ(textOf(findItem(item("controlMicrophone"), s("controlMicrophoneLabel"))), s("Stumm"));
  tap("controlMicrophone");
  ASSERT_TRUE(settles([&] { return !m_call->microphoneOn(); }));
  EXPECT_EQ(textOf(findItem(item("controlMicrophone"), s("controlMicrophoneLabel"))), s("Laut"));
  tap("controlHand");
  ASSERT_TRUE(settles([&] { return m_call->handRaised(); }));
  // The tiles are looked up afresh on each try, so a delegate that is created again meanwhile does
  // no harm. Both marks must be visible on the own tile at the same time.
  ASSERT_TRUE(settles([&] {
    for (QQuickItem* tile : shown("participantTile")) {
      if (textOf(findItem(tile, s("participantName"))).endsWith(s("(Du)")))
        return findItem(tile, s("participantHand"))->isVisible() && findItem(tile, s("participantMuted"))->isVisible();
    }
    return false;
  })) << "the own tile shows the raised hand and the muted microphone";
  QSignalSpy back(screen, SIGNAL(backRequested()));
  tap("controlMinimise");
  EXPECT_EQ(back.size(), 1);
  EXPECT_TRUE(m_call->connected()) << "the call goes on";
}

TEST_F(GroupCallUi, ARecordingIsAskedAboutOnceAndAnObjectionWithoutJobShowsItsError) {
  // There is no jobId here, with two effects: the consent key falls back to "active", and the stop
  // hook throws.
  m_recording = Json{{"active", true}, {"startedBy", "@anna:hs"}};
  joinWith({remoteParticipant(s("@anna:hs"), {kAudio})});
  QQuickItem* screen = showScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(settles([&] { return item("recordingConsentText") && item("recordingConsentText")->isVisible(); }));
  EXPECT_TRUE(textOf(item("recordingConsentText"))
                  .startsWith(s("anna zeichnet das Gespräch auf, um automatisch ein Transkript")));
  EXPECT_TRUE(item("recordingBanner")->isVisible());
  EXPECT_EQ(textOf(item("recordingBannerText")), s("Aufzeichnung läuft – Zusammenfassung wird danach erstellt"));
  EXPECT_EQ(state(screen)->consentKey(), s("active"));
  const QObject* dialog = m_window->findChild<QObject*>(s("recordingConsentDialog"));
  ASSERT_NE(dialog, nullptr);
  // Waits for the dialog to be fully open, so that the click on its button does not fall into the
  // opening.
  ASSERT_TRUE(settles([&] { return dialog->property("opened").toBool(); }));
  EXPECT_EQ(textOf(item("recordingConsentObject")), s("Widersprechen & stoppen"));
  saveShot(m_window, s("group-call-consent"));
  // The spy is created after the first question was asked, so it counts only further ones.
  QSignalSpy asked(state(screen), &GroupCallScreenState::consentRequested);
  // Muting and unmuting are used merely to make the screen read the recording again. The key is
  // still "active" both times, so no new question may come.
  m_mediaRoom->changedBy(MediaEventKind::trackMuted, s("@anna:hs"));
  m_mediaRoom->changedBy(MediaEventKind::trackUnmuted, s("@anna:hs"));
  EXPECT_EQ(asked.size(), 0) << "two redraws of the same recording ask once";
  click(item("recordingConsentObject"));
  ASSERT_TRUE(settles([&] { return !m_snacks.isEmpty(); }));
  // The attempt is listed although it failed, and the snack bar shows the error's own text.
  EXPECT_EQ(m_stops, QStringList{s("!r:hs")});
  EXPECT_EQ(m_snacks, QStringList{s("state-event has no jobId")});

  // The recording ends; a new one asks again.
  m_recording = Json{{"active", false}};
  m_mediaRoom->changedBy(MediaEventKind::trackMuted, s("@anna:hs"));
  // An ended recording clears the key. Without that a later recording with the same key would pass
  // as already asked about.
  EXPECT_TRUE(state(screen)->consentKey().isEmpty());
  ASSERT_TRUE(settles([&] { return !item("recordingBanner")->isVisible(); }));
  m_recording = Json{{"active", true}, {"jobId", "job-2"}, {"startedBy", "@anna:hs"}};
  m_mediaRoom->changedBy(MediaEventKind::trackMuted, s("@anna:hs"));
  EXPECT_EQ(asked.size(), 1);
  // With a jobId present the key is that id, which tells one recording from the next.
  EXPECT_EQ(state(screen)->consentKey(), s("job-2"));
}

TEST_F(GroupCallUi, TheStarterSeesTheBannerButIsNotAsked) {
  m_recording = Json{{"active", true}, {"jobId", "j"}, {"startedBy", "@ich:hs"}};
  joinWith({});
  QQuickItem* screen = showScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(settles([&] { return item("recordingBanner")->isVisible(); }));
  EXPECT_TRUE(state(screen)->consentKey().isEmpty());
  // Uses shown() because the dialog's text may never have been created, in which case item() would
  // give null.
  EXPECT_TRUE(shown("recordingConsentText").isEmpty());
}

TEST_F(GroupCallUi, TheScreenGoesBackExactlyOnceWhenTheCallIsOver) {
  joinWith({});
  QQuickItem* screen = showScreen();
  ASSERT_NE(screen, nullptr);
  QSignalSpy back(screen, SIGNAL(backRequested()));
  tap("controlLeave");
  ASSERT_TRUE(settles([&] { return !m_call->connected(); }));
  // First waits for at least one signal and then compares with exactly one, so a second signal
  // already sent fails the test.
  ASSERT_TRUE(settles([&] { return back.size() >= 1; }));
  EXPECT_EQ(back.size(), 1) << "the leave goes back; the call's end closes nothing more";
  EXPECT_EQ(m_media->published.last(), s("leave"));
}

TEST_F(GroupCallUi, TheBarAsksAboutARecordingWhileTheScreenIsMinimisedAndATapOpensTheScreen) {
  joinWith({remoteParticipant(s("@anna:hs"), {kAudio})});
  // Only the bar is shown here, not the screen. The zero count of shown screens below is what puts
  // the question in the bar's hands.
  QQuickItem* bar = showElement(
      "import Vynora.App\nimport Vynora.Shared", "GroupCallBar { objectName: 'probe'; width: 480; call: host.call }",
      "probe", "required property GroupCallProvider call", {{s("call"), QVariant::fromValue(m_call.get())}});
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(settles([&] { return bar->isVisible() && bar->height() > 0; }));
  EXPECT_EQ(GroupCallScreenState::shownScreens(), 0);
  m_recording = Json{{"active", true}, {"jobId", "job-3"}, {"startedBy", "@anna:hs"}};
  m_mediaRoom->changedBy(MediaEventKind::trackMuted, s("@anna:hs"));
  ASSERT_TRUE(settles([&] { return item("recordingConsentText") && item("recordingConsentText")->isVisible(); }))
      << "nobody is recorded unasked while the call is minimised";
  EXPECT_TRUE(textOf(item("recordingConsentText")).startsWith(s("anna zeichnet")));
  // This recording has a jobId, so the stop succeeds and the dialog closes instead of showing an
  // error.
  click(item("recordingConsentObject"));
  ASSERT_TRUE(settles([&] { return m_stops == QStringList{s("!r:hs")}; }));
  const QObject* dialog = m_window->findChild<QObject*>(s("recordingConsentDialog"));
  ASSERT_NE(dialog, nullptr);
  // The dialog has to be gone before the bar beneath it is clicked.
  ASSERT_TRUE(settles([&] { return !dialog->property("visible").toBool(); }));

  ui::Navigation* navigation = ui::Navigation::of(bar);
  ASSERT_NE(navigation, nullptr);
  QSignalSpy pushed(navigation, &ui::Navigation::pushPageRequested);
  click(item("callBannerRoom"));
  ASSERT_EQ(pushed.size(), 1) << "a tap on the bar opens the group call screen";
  EXPECT_EQ(pushed.first().at(0).toUrl(), GroupCallScreenState::screenUrl());
  // The pushed page gets the same provider object, so the screen opens on the running call and not
  // on a new one.
  EXPECT_EQ(pushed.first().at(1).toMap().value(s("provider")).value<QObject*>(), m_call.get());
}

}  // namespace
}  // namespace diz::groupcall
