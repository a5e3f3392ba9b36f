// The call screens offscreen, without a QML warning: the ringing prompt in the shell's overlay
// (the caller's name and its fall-backs, the kind of call, the two answers, its opaque ground)
// and the one-to-one call screen (the controls of each kind, the status line, the partner's
// video and the own preview fed with real pictures through the loopback media hub).

#include "app/shell/call_overlay.h"
#include "app/shell/call_provider.h"
#include "app/shell/call_screen_state.h"
#include "backend/calls/call_events.h"
#include "calls/loopback_media_room.h"
#include "fake_call_source.h"
#include "language_scope.h"
#include "media_hub.h"
#include "qml_fixture.h"
#include "run_task.h"
#include "shots.h"

#include <QColor>
#include <QImage>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItemGrabResult>
#include <QTemporaryDir>

#include <memory>
#include "app_plugin_import.h"
#include "test_text.h"

using diz::app::CallKind;
using diz::app::CallRecord;
using diz::app::DizCallStage;
using diz::testing::callRecord;
using diz::testing::FakeCallSource;

namespace {

// Fixture for both call surfaces. The fake source feeds the provider, the QML under test shows
// their state, and a click comes back as an entry in the source's lists. Source and provider live
// for a whole test, so a test that loops over cases must clear what the earlier case recorded.
class CallScreens : public diz::testing::QmlFixture {
 protected:
  void SetUp() override {
    QmlFixture::SetUp();
    // The factory is static and empty here, so a CallScreenState that QML creates later takes no
    // wake lock. It has to be set before a screen is loaded.
    diz::app::CallScreenState::setWakeLockFactory({});
  }
  void TearDown() override {
    // The engine belongs to the base class and would outlive this class's members. Dropping it
    // here destroys the QML objects while the source and provider they use still exist.
    m_engine.reset();
    QmlFixture::TearDown();
  }
  QQuickWindow* load(const QByteArray& properties, const QByteArray& body, const QVariantMap& objects) {
    return loadHost(dir.path(), properties, body, objects);
  }
  QQuickItem* find(const char* name) const { return findInWindow(m_window, s(name)); }
  // A missing item and an invisible one both give false. An expected false therefore also passes
  // when the object name is misspelt, which is why the tests check the same names for true
  // elsewhere or read their text.
  bool shows(const char* name) const {
    QQuickItem* item = find(name);
    return item && item->isVisible();
  }
  // Unlike the overlay, the screen gets no host properties. Callers publish a call first, so the
  // screen opens on a call that already exists.
  QQuickWindow* loadCallScreen() {
    m_window = load({}, "CallScreen { anchors.fill: parent }", {});
    return m_window;
  }
  // The id is fixed at "c1", so publishing twice within a test updates the same call instead of
  // starting another. The camera counts as on unless the caller says otherwise, even for a voice
  // call.
  void publish(DizCallStage stage, CallKind kind, bool camera = true) {
    CallRecord call = callRecord("c1", stage);
    call.kind = kind;
    call.videoOn = camera;
    call.partnerDisplayName = s("Hugo Brandt");
    source.publish(call);
  }

  QTemporaryDir dir;
  // Declared before the provider, which takes its address on construction, and therefore destroyed
  // after it.
  FakeCallSource source;
  diz::app::CallProvider provider{&source, diz::app::CallProvider::Parts()};
};

// Covers the fall-backs for the name: a display name wins, an empty one counts as missing and
// "@bert:hs" is shortened to "bert", and with neither name nor id a "?" stands there. The kind of
// call decides the second line and the accept button's icon.
TEST_F(CallScreens, TheRingingPromptNamesTheCallerAndItsKindAndAnswers) {
  struct Case {
    const char* name;
    CallKind kind;
    std::optional<QString> displayName;
    std::optional<QString> userId;
    const char* shownName;
    const char* kindLine;
    int acceptIcon;
  };
  const QList<Case> cases{
      {"voice call by name", CallKind::voice, s("Anna Berg"), s("@anna:hs"), "Anna Berg", "Eingehender Anruf", 0xE0B0},
      {"video call without a name", CallKind::video, s(""), s("@bert:hs"), "bert", "Eingehender Videoanruf", 0xE04B},
      {"nobody known", CallKind::voice, std::nullopt, std::nullopt, "?", "Eingehender Anruf", 0xE0B0},
  };
  for (const Case& c : cases) {
    nextCase();
    // Lives for one case only, while the QML holds a pointer to it. The second argument is the
    // navigation callback, left empty because a declined call opens no screen.
    diz::app::CallOverlayState overlay(&source, {});
    m_window = load("required property CallOverlayState overlay\nrequired property CallProvider provider",
                    "CallOverlay { anchors.fill: parent; overlay: host.overlay; provider: host.provider }",
                    {{s("overlay"), QVariant::fromValue(&overlay)}, {s("provider"), QVariant::fromValue(&provider)}});
    ASSERT_NE(m_window, nullptr) << c.name;
    EXPECT_FALSE(shows("incomingCallScreen")) << c.name;
    CallRecord call = callRecord("c1", DizCallStage::ringing);
    call.kind = c.kind;
    call.partnerDisplayName = c.displayName;
    call.partnerUserId = c.userId;
    // The record is set directly and not published, so it is the request signal that has to bring
    // up the prompt.
    source.current = call;
    emit source.showCallRequested(call);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows("incomingCallScreen"); }, 5000)) << c.name;
    EXPECT_EQ(textOf(find("incomingCallName")), s(c.shownName)) << c.name;
    EXPECT_EQ(textOf(find("incomingCallKind")), s(c.kindLine)) << c.name;
    EXPECT_EQ(find("incomingCallAccept")->property("codePoint").toInt(), c.acceptIcon) << c.name;
    EXPECT_EQ(textOf(find("incomingCallAcceptLabel")), s("Annehmen"));
    EXPECT_EQ(textOf(find("incomingCallDeclineLabel")), s("Ablehnen"));
    if (c.kind == CallKind::video) saveShot(m_window, s("ringing-prompt"));
    // The prompt covers the window: nothing of the screen below shows through its ground.
    EXPECT_EQ(m_window->grabWindow().pixelColor(2, 2), QColor(s("#101418"))) << c.name;
    click(m_window, find("incomingCallDeclineButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shows("incomingCallScreen"); }, 5000)) << c.name;
    EXPECT_EQ(source.declined.size(), 1) << c.name;
    // The source is shared by the cases. Without this the second case would count two declined
    // calls where one is expected.
    source.declined.clear();
    // The window refers to the overlay of this iteration, so the engine must go before the overlay
    // leaves scope.
    m_engine.reset();
  }
}

TEST_F(CallScreens, TheRingingPromptInEnglish) {
  // Stands before the overlay and the window so that English is in force when their texts are
  // made, and lasts until both are gone. The other tests expect the German texts.
  const diz::testing::LanguageScope english(diz::ui::AppLanguage::english);
  diz::app::CallOverlayState overlay(&source, {});
  m_window = load("required property CallOverlayState overlay\nrequired property CallProvider provider",
                  "CallOverlay { anchors.fill: parent; overlay: host.overlay; provider: host.provider }",
                  {{s("overlay"), QVariant::fromValue(&overlay)}, {s("provider"), QVariant::fromValue(&provider)}});
  ASSERT_NE(m_window, nullptr);
  CallRecord call = callRecord("c1", DizCallStage::ringing);
  call.kind = CallKind::voice;
  call.partnerDisplayName = s("Anna Berg");
  source.current = call;
  emit source.showCallRequested(call);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("incomingCallScreen"); }, 5000));
  EXPECT_EQ(textOf(find("incomingCallKind")), s("Incoming call"));
  EXPECT_EQ(textOf(find("incomingCallAcceptLabel")), s("Accept"));
  EXPECT_EQ(textOf(find("incomingCallDeclineLabel")), s("Reject"));
  click(m_window, find("incomingCallDeclineButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shows("incomingCallScreen"); }, 5000));
  EXPECT_EQ(source.declined.size(), 1);
  // The overlay is a local and would be destroyed before TearDown runs, so the engine is released
  // here.
  m_engine.reset();
}

// Runs once per kind with the call still connecting. Even a video call then shows the partner's
// name and not his video; the kind already decides which buttons exist.
TEST_F(CallScreens, TheCallScreenShowsTheControlsOfItsKindAndRunsThem) {
  struct Case {
    const char* name;
    CallKind kind;
    QStringList shown;
    QStringList hidden;
  };
  const QList<Case> cases{
      {"voice",
       CallKind::voice,
       {s("microphone"), s("speaker"), s("screen"), s("hangUp")},
       {s("camera"), s("switchCamera")}},
      {"video",
       CallKind::video,
       {s("microphone"), s("camera"), s("speaker"), s("screen"), s("switchCamera"), s("hangUp")},
       {}},
  };
  for (const Case& c : cases) {
    nextCase();
    // Clicks of the voice case would otherwise stand in front of those of the video case, and the
    // exact comparison below would fail.
    source.operations.clear();
    publish(DizCallStage::connecting, c.kind);
    ASSERT_NE(loadCallScreen(), nullptr) << c.name;
    for (const QString& control : c.shown) {
      // The byte array is a temporary that lives to the end of the full expression, so the pointer
      // remains valid while shows() runs.
      EXPECT_TRUE(shows((QStringLiteral("callControl_") + control).toLatin1().constData()))
          << c.name << " " << control.toStdString();
    }
    for (const QString& control : c.hidden) {
      EXPECT_FALSE(shows((QStringLiteral("callControl_") + control).toLatin1().constData()))
          << c.name << " " << control.toStdString();
    }
    EXPECT_EQ(textOf(find("callStatus")), s("Verbindet...")) << c.name;
    EXPECT_TRUE(shows("callPartnerName")) << c.name << ": name and picture while connecting";
    EXPECT_EQ(textOf(find("callPartnerName")), s("Hugo Brandt"));
    EXPECT_FALSE(shows("callRemoteVideo")) << c.name;
    // The label names what a press will do, not the present state: "Stumm" while the microphone is
    // open, "Laut" once it is muted.
    EXPECT_EQ(textOf(find("callControl_microphoneLabel")), s("Stumm"));

    click(m_window, find("callControl_microphoneButton"));
    click(m_window, find("callControl_speakerButton"));
    click(m_window, find("callControl_screenButton"));
    // The list is compared with its order. The share is off at this point, so the screen button
    // asks for "share on".
    EXPECT_EQ(source.operations, (QStringList{s("microphone"), s("speaker"), s("share on")})) << c.name;
    // Works on a copy of the current call with one flag changed. The label has to follow the
    // published record, as it would if the mute came from somewhere else.
    CallRecord muted = *source.current;
    muted.microphoneMuted = true;
    source.publish(muted);
    EXPECT_EQ(textOf(find("callControl_microphoneLabel")), s("Laut")) << c.name;
    m_engine.reset();
  }
}

TEST_F(CallScreens, HangingUpLeavesTheScreenAtOnce) {
  publish(DizCallStage::connected, CallKind::voice);
  ASSERT_NE(loadCallScreen(), nullptr);
  QQuickItem* screen = find("callScreen");
  ASSERT_NE(screen, nullptr);
  // The state object is reached as a QObject descendant of the screen item, because closeRequested
  // is emitted by it and not by the item.
  auto* state = screen->findChild<diz::app::CallScreenState*>();
  ASSERT_NE(state, nullptr);
  QSignalSpy closes(state, &diz::app::CallScreenState::closeRequested);
  click(m_window, find("callControl_hangUpButton"));
  EXPECT_EQ(source.operations, QStringList{s("hangUp")});
  // Counted before the source reports the end: the screen closes on the click and does not wait
  // for the call to vanish.
  EXPECT_EQ(closes.size(), 1);
  source.publish(std::nullopt);
  EXPECT_EQ(textOf(find("callStatus")), s("Anruf beendet"));
  EXPECT_EQ(closes.size(), 1) << "once";
}

// Two loopback rooms join the same hub, one for the own side and one for the partner, and both
// send camera pictures. The test then follows them through the source's streams and the provider's
// renderers to the items on the screen.
TEST_F(CallScreens, AConnectedVideoCallShowsThePartnersPicturesAndTheOwnPreview) {
  diz::testing::MediaHub hub;
  // One key for both connections, since they are the two ends of the same call.
  const QString key = diz::backend::newMediaKey();
  const auto token = [&hub](const char* identity) {
    return QString::fromStdString(hub.issueToken("!anruf:hs", identity));
  };
  const QString url = QString::fromStdString(hub.url());
  diz::calls::LoopbackMediaRoom own;
  diz::calls::LoopbackMediaRoom partner;
  diz::testing::runTask(own.connect(url, token("@ines:hs"), diz::backend::MediaRoomOptions::oneToOne(), key));
  diz::testing::runTask(partner.connect(url, token("@hugo:hs"), diz::backend::MediaRoomOptions::oneToOne(), key));
  diz::testing::runTask(own.setCameraEnabled(true));
  diz::testing::runTask(partner.setCameraEnabled(true));
  source.room = &own;
  // An empty participant means the own side. The remote stream carries "@hugo:hs", the identity
  // the partner's token was issued for, so that the renderer finds his track in the own room.
  source.local = diz::app::VideoStream{QString(), s("video")};
  source.remote = diz::app::VideoStream{s("@hugo:hs"), s("video")};

  publish(DizCallStage::connected, CallKind::video);
  ASSERT_NE(loadCallScreen(), nullptr);
  EXPECT_TRUE(provider.renderersReady()) << "the screen prepared the renderers when it opened";
  ASSERT_TRUE(shows("callRemoteVideo"));
  ASSERT_TRUE(shows("callOwnPreview"));
  EXPECT_FALSE(shows("callPartnerName")) << "the partner's video in place of his name";
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("callRemoteVideo")->property("frameCount").toInt() >= 3; }, 20000))
      << "the partner's pictures arrive through the hub";
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("callLocalVideo")->property("frameCount").toInt() >= 1; }, 20000))
      << "the own preview";
  EXPECT_EQ(textOf(find("callStatus")), s("00:00"));
  saveShot(m_window, s("connected-video-call"));
  // The preview's pictures are cut to its rounded corners: the corner shows what lies behind.
  {
    QQuickItem* preview = find("callOwnPreview");
    // Grabbing is asynchronous: the image may be read only after the ready signal, and the result
    // object has to be held until then.
    const QSharedPointer<QQuickItemGrabResult> grab = preview->grabToImage();
    ASSERT_FALSE(grab.isNull());
    bool ready = false;
    QObject::connect(grab.data(), &QQuickItemGrabResult::ready, [&ready] { ready = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready; }, 10000));
    const QImage picture = grab->image().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(picture.isNull());
    // Image pixels per item unit, so the samples lie one unit inside the corners on a scaled
    // display too. An item 100 wide grabbed as 200 pixels gives 2, hence pixel (2, 2) and column
    // 200 - 1 - 2 = 197.
    const qreal ratio = picture.width() / preview->width();
    EXPECT_EQ(qAlpha(picture.pixel(int(ratio), int(ratio))), 0) << "the top-left corner is cut";
    EXPECT_EQ(qAlpha(picture.pixel(picture.width() - 1 - int(ratio), picture.height() - 1 - int(ratio))), 0)
        << "the bottom-right corner is cut";
    EXPECT_EQ(qAlpha(picture.pixel(picture.width() / 2, picture.height() / 2)), 255) << "the picture in the middle";
  }

  // The camera switched off: the preview goes, the partner stays.
  CallRecord off = *source.current;
  off.videoOn = false;
  source.publish(off);
  EXPECT_FALSE(shows("callOwnPreview"));
  EXPECT_TRUE(shows("callRemoteVideo"));
  // The order matters from here on. The items that draw the pictures go first, then the source
  // lets go of the room, which is a local of this test while the source outlives it, and then both
  // sides disconnect while the hub still runs.
  m_engine.reset();
  source.room = nullptr;
  diz::testing::runTask(partner.disconnect());
  diz::testing::runTask(own.disconnect());
}

}  // namespace
