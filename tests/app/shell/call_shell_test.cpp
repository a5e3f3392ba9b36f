// The call state the screens show (partner name, stage, the duration, the renderers and the
// media operations), the call screen's state (status line, controls, closing once) and the call
// overlay: one entry at a time, shown again on resume, the call screen opened once per call.

#include "app/shell/call_overlay.h"
#include "app/shell/call_provider.h"
#include "app/shell/call_screen_state.h"
#include "coroutine_gate.h"
#include "fake_call_source.h"
#include "language_scope.h"
#include "log/debug_log.h"
#include "manual_time.h"

#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>
#include <utility>
#include "test_text.h"

using diz::app::CallOverlayState;
using diz::app::CallProvider;
using diz::app::CallRecord;
using diz::app::DizCallStage;
using diz::backend::testing::ManualClock;
using diz::testing::callRecord;
using diz::testing::FakeCallSource;
using namespace std::chrono_literals;

namespace {

// Supplies the provider's outside parts: room names, profile loading and a clock moved by hand.
// The loader keeps a pointer to this object, so it must be declared before the provider and must
// not be moved afterwards.
struct Profiles {
  // User ids in the order they were requested, noted before any waiting, so a request counts even
  // while its answer is held back.
  QStringList asked;
  // When true, a load stops at the gate until the test opens it. This lets a test look at the
  // provider between the request and the answer.
  bool holding = false;
  diz::testing::CoroutineGate gate;
  // Read when the load finishes, not when it starts. For a load held at the gate, that is the
  // moment it opens.
  CallProvider::Profile answer;

  CallProvider::Parts parts(ManualClock& clock) {
    CallProvider::Parts parts;
    // One room has a name, "!bekannt:hs"; any other id gives no value, as for a room that is not
    // known.
    parts.roomName = [](const QString& roomId) -> std::optional<QString> {
      if (roomId == QStringLiteral("!bekannt:hs")) return QStringLiteral("Vorstand");
      return std::nullopt;
    };
    // The id is taken by value because the coroutine may be suspended at the gate for longer than
    // the caller's string exists.
    parts.loadProfile = [this](QString userId) -> QCoro::Task<CallProvider::Profile> {
      asked << userId;
      if (holding) co_await gate.wait();
      // Copied out through a const view, so the stored answer is still there for a further
      // request.
      co_return std::as_const(answer);
    };
    parts.clock = clock.asClock();
    return parts;
  }
};

// One way to arrive at a partner name. The last field says whether the provider has to ask for a
// profile to get there.
struct NameCase {
  const char* name;
  const char* roomId;
  std::optional<QString> partnerUserId;
  std::optional<QString> displayName;
  const char* shown;
  bool asksProfile;
};

class PartnerNames : public ::testing::TestWithParam<NameCase> {};

// The profile is held back, so the name checked is what the provider shows at once from the
// record, the room or the user id. A profile is requested in the two cases that fall back to the
// user id.
TEST_P(PartnerNames, ComeFromTheRecordTheRoomOrTheUserId) {
  const NameCase& c = GetParam();
  ManualClock clock;
  Profiles profiles;
  profiles.holding = true;
  FakeCallSource source;
  CallProvider provider(&source, profiles.parts(clock));
  CallRecord call = callRecord("c1", DizCallStage::ringing);
  call.roomId = s(c.roomId);
  call.partnerUserId = c.partnerUserId;
  call.partnerDisplayName = c.displayName;
  source.publish(call);
  EXPECT_EQ(provider.partnerName(), s(c.shown));
  EXPECT_EQ(provider.stage(), CallProvider::Stage::ringing);
  EXPECT_EQ(profiles.asked.size(), c.asksProfile ? 1 : 0);
  // Lets a held load run to its end while the provider still exists. In the cases without a
  // request nobody waits at the gate, hence the check.
  if (profiles.gate.isWaiting()) profiles.gate.open();
}

// An empty display name is treated like none: "@anna:hs" becomes "anna" and the profile is asked
// for. An unknown room with no partner gives an empty name, not the room's id. The lambda takes
// the test's name from the first field, so those names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    CallProvider, PartnerNames,
    ::testing::Values(NameCase{"displayName", "!r:hs", s("@anna:hs"), s("Anna Berg"), "Anna Berg", false},
                      NameCase{"unknownRoom", "!fremd:hs", std::nullopt, std::nullopt, "", false},
                      NameCase{"knownRoom", "!bekannt:hs", std::nullopt, std::nullopt, "Vorstand", false},
                      NameCase{"emptyDisplayName", "!r:hs", s("@anna:hs"), s(""), "anna", true},
                      NameCase{"localPart", "!r:hs", s("@anna:hs"), std::nullopt, "anna", true}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// The local part bridges the time until the profile is there. Opening the gate resumes the load
// directly, so the new name and picture can be checked on the next line without an event loop.
TEST(CallProvider, TheProfileReplacesTheLocalPartWhenItAnswers) {
  ManualClock clock;
  Profiles profiles;
  profiles.holding = true;
  profiles.answer = {s("Anna Berg"), s("mxc://hs/bild")};
  FakeCallSource source;
  CallProvider provider(&source, profiles.parts(clock));
  CallRecord call = callRecord("c1", DizCallStage::ringing);
  call.partnerUserId = s("@anna:hs");
  source.publish(call);
  EXPECT_EQ(provider.partnerName(), s("anna"));
  EXPECT_EQ(provider.partnerAvatar(), std::nullopt);
  profiles.gate.open();
  EXPECT_EQ(provider.partnerName(), s("Anna Berg"));
  EXPECT_EQ(provider.partnerAvatar(), std::optional<QString>(s("mxc://hs/bild")));
}

// The load for "c1" is still waiting when "c2" takes over. Its late answer must be dropped, or
// Ben's call would carry Anna's name. The second record has a display name, so the open gate
// releases just the one old request.
TEST(CallProvider, AProfileOfAnEarlierCallChangesNothing) {
  ManualClock clock;
  Profiles profiles;
  profiles.holding = true;
  profiles.answer = {s("Anna Berg"), std::nullopt};
  FakeCallSource source;
  CallProvider provider(&source, profiles.parts(clock));
  CallRecord call = callRecord("c1", DizCallStage::ringing);
  call.partnerUserId = s("@anna:hs");
  source.publish(call);
  CallRecord next = callRecord("c2", DizCallStage::ringing);
  next.partnerDisplayName = s("Ben");
  source.publish(next);
  profiles.gate.open();
  EXPECT_EQ(provider.partnerName(), s("Ben"));
}

// Five seconds of connecting count nothing, then 3 s and 2 s of the connected call add up to 5. If
// the second connected record restarted the count, the last check would see 2.
TEST(CallProvider, TwoConnectedRecordsStartTheDurationOnce) {
  ManualClock clock;
  Profiles profiles;
  FakeCallSource source;
  // The speaker is a flag of the source and not part of the record, so it is set apart from the
  // call and read when a call is published.
  source.speaker = true;
  CallProvider provider(&source, profiles.parts(clock));
  CallRecord call = callRecord("c1", DizCallStage::connecting);
  source.publish(call);
  EXPECT_EQ(provider.stage(), CallProvider::Stage::connecting);
  clock.runFor(5s);
  EXPECT_EQ(provider.durationSeconds(), 0) << "only a connected call counts";

  call.stage = DizCallStage::connected;
  source.publish(call);
  clock.runFor(3s);
  EXPECT_EQ(provider.durationSeconds(), 3);
  call.microphoneMuted = true;
  call.videoOn = true;
  source.publish(call);
  clock.runFor(2s);
  EXPECT_EQ(provider.durationSeconds(), 5);
  EXPECT_TRUE(provider.microphoneMuted());
  EXPECT_TRUE(provider.videoOn());
  EXPECT_TRUE(provider.speakerOn());
}

// A record in the stage ended and no record at all must have the same effect. Two seconds have
// been counted before the end, so the zero afterwards shows a real reset.
TEST(CallProvider, AnEndedOrVanishedCallResetsEverything) {
  for (const std::optional<CallRecord>& last :
       {std::optional<CallRecord>(callRecord("c1", DizCallStage::ended)), std::optional<CallRecord>()}) {
    ManualClock clock;
    Profiles profiles;
    FakeCallSource source;
    source.speaker = true;
    CallProvider provider(&source, profiles.parts(clock));
    CallRecord call = callRecord("c1", DizCallStage::connected);
    call.microphoneMuted = true;
    call.kind = diz::app::CallKind::video;
    source.publish(call);
    clock.runFor(2s);
    source.publish(last);
    EXPECT_EQ(provider.stage(), CallProvider::Stage::idle);
    EXPECT_EQ(provider.durationSeconds(), 0);
    EXPECT_FALSE(provider.microphoneMuted());
    // The source's own flag is still true here. The provider reports no speaker because without a
    // call there is nothing the flag applies to.
    EXPECT_FALSE(provider.speakerOn());
    EXPECT_EQ(provider.callKind(), std::nullopt);
    clock.runFor(3s);
    EXPECT_EQ(provider.durationSeconds(), 0) << "the timer stopped with the call";
  }
}

// An overlay over a fake source, with the paths it wants opened collected in a list. The state
// takes the source's address and its callback captures this object, so both other members come
// first and the struct is built in place, never copied.
struct Overlay {
  FakeCallSource source;
  QStringList navigations;
  CallOverlayState state{&source, [this](const QString& path) { navigations << path; }};
};

// The first call arrives by a direct show() and the second by the source's signal, so both ways
// lead to the same single entry. The newer call wins and nothing is queued.
TEST(CallOverlay, ASecondCallReplacesTheFirstEntry) {
  Overlay overlay;
  overlay.state.show(callRecord("c1", DizCallStage::ringing));
  emit overlay.source.showCallRequested(callRecord("c2", DizCallStage::ringing));
  EXPECT_TRUE(overlay.state.shown());
  EXPECT_EQ(overlay.state.callId(), s("c2"));
}

// The overlay compares the published call with the one it shows. The entry stays while the same id
// goes on ringing, and leaves when the call is gone or a different id takes its place.
TEST(CallOverlay, ARingingCallThatStopsElsewhereLeavesTheOverlay) {
  struct Case {
    const char* name;
    std::optional<DizCallStage> next;
    const char* nextId;
    bool shown;
  };
  const QList<Case> cases{
      {"the call goes on ringing", DizCallStage::ringing, "c1", true},
      {"no call any more", std::nullopt, "", false},
      {"another call", DizCallStage::connecting, "c2", false},
  };
  for (const Case& c : cases) {
    Overlay overlay;
    overlay.source.publish(callRecord("c1", DizCallStage::ringing));
    emit overlay.source.showCallRequested(callRecord("c1", DizCallStage::ringing));
    ASSERT_TRUE(overlay.state.shown()) << c.name;
    // For the case without a next stage an empty optional is published, and its id is not used.
    overlay.source.publish(c.next ? std::optional(callRecord(c.nextId, *c.next)) : std::nullopt);
    EXPECT_EQ(overlay.state.shown(), c.shown) << c.name;
  }
}

// The call the source holds when the app comes back, and whether the overlay should show it. No
// stage means there is no call.
struct RestoreCase {
  const char* name;
  std::optional<DizCallStage> stage;
  bool shown;
};

class OverlayRestore : public ::testing::TestWithParam<RestoreCase> {};

// On return to the app only a call that still rings is shown again; a running one is not.
TEST_P(OverlayRestore, ShowsOnlyACallThatGoesOn) {
  Overlay overlay;
  // Set directly and without publishing, so the overlay hears of no change. restore() has to look
  // up the current call by itself.
  if (GetParam().stage) overlay.source.current = callRecord("c1", *GetParam().stage);
  overlay.state.restore();
  EXPECT_EQ(overlay.state.shown(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(CallOverlay, OverlayRestore,
                         ::testing::Values(RestoreCase{"none", std::nullopt, false},
                                           RestoreCase{"ended", DizCallStage::ended, false},
                                           RestoreCase{"ringing", DizCallStage::ringing, true},
                                           RestoreCase{"connecting", DizCallStage::connecting, false},
                                           RestoreCase{"connected", DizCallStage::connected, false}),
                         [](const ::testing::TestParamInfo<RestoreCase>& info) {
                           return std::string(info.param.name);
                         });

// Each answer must reach the source with the id of the call shown at that moment: "c1" accepted,
// "c2" declined. The entry is gone right after either answer, without waiting for the source to
// report a new stage.
TEST(CallOverlay, AcceptAndDeclineRemoveTheEntryAndAnswerTheCall) {
  Overlay overlay;
  overlay.state.show(callRecord("c1", DizCallStage::ringing));
  overlay.state.accept();
  EXPECT_FALSE(overlay.state.shown());
  overlay.state.show(callRecord("c2", DizCallStage::ringing));
  overlay.state.decline();
  EXPECT_FALSE(overlay.state.shown());
  EXPECT_EQ(overlay.source.accepted, QStringList{s("c1")});
  EXPECT_EQ(overlay.source.declined, QStringList{s("c2")});
  overlay.state.accept();
  EXPECT_EQ(overlay.source.accepted.size(), 1) << "nothing shown, nothing to accept";
}

// Counts the openings over two calls: none while "c1" rings, one when it connects, still one when
// it is connected. "c2" brings the second although it skips connecting, and the third after it has
// ended and starts anew.
TEST(CallOverlay, TheCallScreenOpensOncePerCallWhenItConnects) {
  // The log is one instance for the whole process. Entries left by an earlier test could otherwise
  // satisfy the checks at the end.
  diz::log::DebugLog::instance().clear();
  Overlay overlay;
  CallRecord call = callRecord("c1", DizCallStage::ringing);
  overlay.state.show(call);
  overlay.source.publish(call);
  EXPECT_TRUE(overlay.navigations.isEmpty());
  call.stage = DizCallStage::connecting;
  overlay.source.publish(call);
  EXPECT_EQ(overlay.navigations, QStringList{s("/call")});
  EXPECT_FALSE(overlay.state.shown()) << "the screen takes over from the overlay";
  call.stage = DizCallStage::connected;
  overlay.source.publish(call);
  EXPECT_EQ(overlay.navigations.size(), 1);

  // This call was never seen ringing or connecting. A connected stage is enough to open the screen
  // for an id that has not had one yet.
  overlay.source.publish(callRecord("c2", DizCallStage::connected));
  EXPECT_EQ(overlay.navigations.size(), 2);
  // Ended forgets the call: the same id connecting again opens the screen again.
  overlay.source.publish(callRecord("c2", DizCallStage::ended));
  overlay.source.publish(callRecord("c2", DizCallStage::connecting));
  EXPECT_EQ(overlay.navigations.size(), 3);

  // The note names the stage that opened the screen. "connecting" comes from "c1" and from the
  // second round of "c2", "connected" from the first round of "c2".
  QStringList notes;
  for (const auto& entry : diz::log::DebugLog::instance().entriesSnapshot()) notes << entry.text;
  EXPECT_TRUE(notes.contains(s("Anruf: Bildschirm geöffnet (connecting)"))) << notes.join(s("\n")).toStdString();
  EXPECT_TRUE(notes.contains(s("Anruf: Bildschirm geöffnet (connected)")));
}

}  // namespace

namespace {

using diz::app::CallScreenState;
using diz::app::VideoStream;

struct ElapsedCase {
  int seconds;
  const char* shown;
};

// Below 3600 seconds the text has two parts, from there on three: 3599 is 59:59 and 3605 is
// 01:00:05. Hours are padded to two digits, and a negative value is shown as zero instead of with
// a sign.
TEST(CallScreen, TheElapsedTimeShowsHoursFromTheFirstHourOn) {
  const QList<ElapsedCase> cases{{0, "00:00"},       {5, "00:05"},       {65, "01:05"},       {3599, "59:59"},
                                 {3600, "01:00:00"}, {3605, "01:00:05"}, {36000, "10:00:00"}, {-3, "00:00"}};
  for (const ElapsedCase& c : cases) EXPECT_EQ(CallScreenState::elapsedText(c.seconds), s(c.shown)) << c.seconds;
}

// The argument says whether it is a video call. The lists are compared with their order, which
// puts hanging up last in both; the video call inserts the camera after the microphone and the
// switch before hanging up.
TEST(CallScreen, AVoiceCallShowsFourControlsAndAVideoCallSix) {
  EXPECT_EQ(CallScreenState::controlsFor(false),
            (QStringList{s("microphone"), s("speaker"), s("screen"), s("hangUp")}));
  EXPECT_EQ(CallScreenState::controlsFor(true),
            (QStringList{s("microphone"), s("camera"), s("speaker"), s("screen"), s("switchCamera"), s("hangUp")}));
}

// A screen over a provider that follows the fake source; no wake lock in these tests.
struct ShownScreen {
  // Follows the order in which QML sets up an element: the provider is assigned first, then
  // completion is reported. The factory is emptied before either, so no wake lock can be taken on
  // the way.
  ShownScreen() {
    CallScreenState::setWakeLockFactory({});
    state.setProvider(&provider);
    state.componentComplete();
  }
  ~ShownScreen() { CallScreenState::setWakeLockFactory({}); }
  // Like its counterpart for the window tests, but a voice call with the camera off unless told
  // otherwise. The id stays "c1", so a series of stages belongs to one call.
  void publish(DizCallStage stage, diz::app::CallKind kind = diz::app::CallKind::voice, bool camera = false) {
    CallRecord call = callRecord("c1", stage);
    call.kind = kind;
    call.videoOn = camera;
    call.partnerDisplayName = s("Anna");
    source.publish(call);
  }

  // The order of the members is needed: the provider is built from the clock, the profiles and the
  // source above it, and the state, which points to the provider, comes last and is destroyed
  // first.
  ManualClock clock;
  Profiles profiles;
  FakeCallSource source;
  CallProvider provider{&source, profiles.parts(clock)};
  CallScreenState state;
};

// The stage picks the text, and a call that has ended reads the same as no call. While connected,
// the line is the elapsed time, so it starts at "00:00" in place of a word.
TEST(CallScreen, TheStatusLineFollowsTheStageAndCountsWhileConnected) {
  struct Case {
    const char* name;
    diz::ui::AppLanguage language;
    std::optional<DizCallStage> stage;
    const char* shown;
  };
  using diz::ui::AppLanguage;
  const QList<Case> cases{{"ringing", AppLanguage::german, DizCallStage::ringing, "Klingelt..."},
                          {"connecting", AppLanguage::german, DizCallStage::connecting, "Verbindet..."},
                          {"connected", AppLanguage::german, DizCallStage::connected, "00:00"},
                          {"ended", AppLanguage::german, DizCallStage::ended, "Anruf beendet"},
                          {"none", AppLanguage::german, std::nullopt, "Anruf beendet"},
                          {"ringing in English", AppLanguage::english, DizCallStage::ringing, "Ringing..."},
                          {"connecting in English", AppLanguage::english, DizCallStage::connecting, "Connecting..."},
                          {"none in English", AppLanguage::english, std::nullopt, "Call ended"}};
  for (const Case& c : cases) {
    // Must come before the screen, so that the texts are made in this language, and is undone
    // after the screen is gone. That way one case cannot affect the next.
    const diz::testing::LanguageScope language(c.language);
    ShownScreen screen;
    if (c.stage) {
      screen.publish(*c.stage);
    } else {
      screen.source.publish(std::nullopt);
    }
    EXPECT_EQ(screen.state.statusText(), s(c.shown)) << c.name;
  }
  ShownScreen screen;
  screen.publish(DizCallStage::connected);
  // The clock is moved by hand, so the hour passes without waiting. The 3605 seconds show that the
  // provider's count reaches the status line and takes the form with hours.
  screen.clock.runFor(3605s);
  EXPECT_EQ(screen.state.statusText(), s("01:00:05"));
}

// The partner's video depends on the kind and the stage, not on the own camera: with the camera
// off it stays and the preview alone goes. A camera that is on shows no preview while still
// connecting. The number of controls follows the kind, 4 or 6, at either stage.
TEST(CallScreen, VideoFillsTheWindowOnlyForAConnectedVideoCallAndThePreviewOnlyWithTheCamera) {
  struct Case {
    const char* name;
    diz::app::CallKind kind;
    DizCallStage stage;
    bool camera;
    bool video;
    bool preview;
    int controls;
  };
  using diz::app::CallKind;
  const QList<Case> cases{
      {"voice connected", CallKind::voice, DizCallStage::connected, false, false, false, 4},
      {"video connecting", CallKind::video, DizCallStage::connecting, true, false, false, 6},
      {"video connected", CallKind::video, DizCallStage::connected, true, true, true, 6},
      {"video connected, camera off", CallKind::video, DizCallStage::connected, false, true, false, 6},
  };
  for (const Case& c : cases) {
    ShownScreen screen;
    screen.publish(c.stage, c.kind, c.camera);
    EXPECT_EQ(screen.state.showsVideo(), c.video) << c.name;
    EXPECT_EQ(screen.state.showsPreview(), c.preview) << c.name;
    EXPECT_EQ(screen.state.controls().size(), c.controls) << c.name;
  }
}

// The screen closes on the step from an active call to none, and a ringing call already counts as
// active. Without that condition a screen opened before its call is known would close at once.
// Further notices of the end must not ask again, since a second request could close whatever lies
// beneath.
TEST(CallScreen, ClosesOnceWhenTheCallIsOverAndNotBeforeItWasActive) {
  struct Case {
    const char* name;
    QList<std::optional<DizCallStage>> stages;
    int closes;
  };
  const QList<Case> cases{
      {"opened while idle", {std::nullopt}, 0},
      {"still connecting", {DizCallStage::connecting}, 0},
      {"connecting, then over", {DizCallStage::connecting, std::nullopt}, 1},
      {"connected, over, then notified again", {DizCallStage::connected, std::nullopt, std::nullopt}, 1},
      {"ended", {DizCallStage::ringing, DizCallStage::ended, DizCallStage::ended}, 1},
  };
  for (const Case& c : cases) {
    ShownScreen screen;
    // Attached after the screen is set up but before the first stage is published, so every
    // request caused by the listed stages is counted.
    QSignalSpy closes(&screen.state, &CallScreenState::closeRequested);
    for (const std::optional<DizCallStage>& stage : c.stages) {
      if (stage) {
        screen.publish(*stage);
      } else {
        screen.source.publish(std::nullopt);
      }
    }
    EXPECT_EQ(closes.size(), c.closes) << c.name;
    // The flag stays set once closing has begun, even when the end is reported again.
    EXPECT_EQ(screen.state.closing(), c.closes > 0) << c.name;
  }
  ShownScreen screen;
  QSignalSpy closes(&screen.state, &CallScreenState::closeRequested);
  screen.publish(DizCallStage::connected);
  // Here the user ends the call, not the source. The request to close comes first and the vanished
  // call later, the reverse of the cases above, and the total is still one.
  screen.state.hangUp();
  EXPECT_EQ(screen.source.operations, QStringList{s("hangUp")}) << "hangs up through the call's source";
  EXPECT_EQ(closes.size(), 1) << "and leaves at once";
  screen.source.publish(std::nullopt);
  EXPECT_EQ(closes.size(), 1) << "the call's end afterwards closes nothing more";
}

// Follows the renderers through a call: no source before they are prepared, then room, participant
// and kind from the source's streams, a change of stream in the middle, and release at the end.
// Being ready outlasts the call, so a later one needs no new preparation.
TEST(CallProvider, TheRenderersTakeTheStreamsOnceReadyAndLetThemGoWithTheCall) {
  ManualClock clock;
  Profiles profiles;
  FakeCallSource source;
  // A plain object is enough as the room here, because the test compares the pointer and expects
  // no pictures. It is declared before the provider and so outlives the renderers that refer to
  // it.
  QObject room;
  source.room = &room;
  source.local = VideoStream{QString(), s("video")};
  source.remote = VideoStream{s("@anna:hs"), s("video")};
  CallProvider provider(&source, profiles.parts(clock));
  CallRecord call = callRecord("c1", DizCallStage::connected);
  call.kind = diz::app::CallKind::video;
  source.publish(call);
  EXPECT_FALSE(provider.renderersReady());
  EXPECT_FALSE(provider.remoteRenderer()->hasSource()) << "nothing before the renderers are ready";

  // The call was published before this, so preparing the renderers must also attach the streams
  // that are already there and not wait for the next change.
  provider.ensureRenderers();
  EXPECT_TRUE(provider.renderersReady());
  EXPECT_TRUE(provider.localRenderer()->ready());
  EXPECT_EQ(provider.localRenderer()->room(), &room);
  EXPECT_EQ(provider.localRenderer()->participant(), QString());
  EXPECT_EQ(provider.remoteRenderer()->participant(), s("@anna:hs"));
  EXPECT_EQ(provider.remoteRenderer()->kind(), s("video"));

  // The partner shares the screen: the remote renderer shows it in place of his camera.
  source.remote = VideoStream{s("@anna:hs"), s("screen")};
  // The record itself has not changed, so nothing is published. This signal alone tells the
  // provider to read the streams again.
  emit source.mediaChanged();
  EXPECT_EQ(provider.remoteRenderer()->kind(), s("screen"));
  // A stream that went leaves the renderer as it is.
  source.remote.reset();
  emit source.mediaChanged();
  EXPECT_EQ(provider.remoteRenderer()->kind(), s("screen"));

  source.publish(std::nullopt);
  EXPECT_FALSE(provider.localRenderer()->hasSource()) << "the call's end detaches both";
  EXPECT_FALSE(provider.remoteRenderer()->hasSource());
  EXPECT_TRUE(provider.renderersReady()) << "initialised once for the app's life";
}

// Each control has to arrive at the source once and in the order used. The screen share is the
// exception to plain forwarding: the request depends on whether sharing is on, so the same call
// gives "share on" first and "share off" after the flag has changed.
TEST(CallProvider, TheControlsForwardAndTheScreenShareSwitchesToTheOpposite) {
  ManualClock clock;
  Profiles profiles;
  FakeCallSource source;
  CallProvider provider(&source, profiles.parts(clock));
  source.publish(callRecord("c1", DizCallStage::connected));
  provider.toggleMicrophone();
  provider.toggleCamera();
  provider.toggleSpeaker();
  provider.switchCamera();
  provider.toggleScreenShare();
  // Changed without publishing a record, so the second toggle has to go by the source's present
  // flag and not by one remembered from the last record.
  source.sharing = true;
  provider.toggleScreenShare();
  EXPECT_EQ(source.operations, (QStringList{s("microphone"), s("camera"), s("speaker"), s("switchCamera"),
                                            s("share on"), s("share off")}));
  source.speaker = true;
  source.publish(callRecord("c1", DizCallStage::connected));
  EXPECT_TRUE(provider.speakerOn()) << "the speaker's flag is picked up with the republished call";
}

}  // namespace
