// The chat's live indicators and the shared small controls offscreen, each without a single QML
// warning: what they show from their inputs, and what a tap, a press or a drag reports.

#include "fake_media_room.h"
#include "pinned_strip_account.h"
#include "qml_fixture.h"

#include "backend/base/json.h"
#include "chat/indicators/presence_labels.h"
#include "chat/indicators/role_colours.h"
#include "shared/group_call_provider.h"
#include "shared/theme.h"

#include <QQmlEngineExtensionPlugin>
#include <QQmlProperty>
#include <QSignalSpy>
#include "app_plugin_import.h"

namespace diz::chatview {
namespace {

// Builds each control from a short piece of QML, then compares what it shows and signals with what
// the test passed in. The first fixture's show() joins these imports to an element and hands back
// the item found by object name; the tests then look up children by object name, read their
// properties and send mouse events to the window. Several tests load a second element, with
// nextCase() between the two. The second fixture adds an account whose pinned strip state is bound
// into the bar, so changes synced to the account reach the control while it is on screen.
const QByteArray kImports = "import Vynora.App\nimport Vynora.Shared\nimport Vynora.Chat";

class IndicatorsUi : public diz::testing::QmlFixture {
 protected:
  // The properties text declares required properties on the surrounding host element, and initial
  // supplies their values by name. The element then reads them through host, as the call banner
  // does with host.provider.
  QQuickItem* show(const QByteArray& element, const char* name, const QByteArray& properties = {},
                   const QVariantMap& initial = {}) {
    return showElement(kImports, element, name, properties, initial);
  }
  // Anything a later check needs from the old element is copied out before this call, as the
  // modules button test does with its height.
  void nextCase() { freshEngine(); }
  QQuickItem* item(const char* name) const { return findInWindow(m_window, QString::fromLatin1(name)); }
  static QQuickItem* itemIn(QQuickItem* root, const char* name) { return findItem(root, QString::fromLatin1(name)); }
  static QColor colourOf(QQuickItem* item) { return item->property("color").value<QColor>(); }
  // A click that does not get through is recorded as a failure but does not end the test, so the
  // signal count after it is still checked.
  void click(QQuickItem* target) { EXPECT_TRUE(diz::testing::clickThrough(m_window, target)); }
  // Takes x in the target's own coordinates at half its height and returns a window position. x
  // may lie outside the item: -40 means forty pixels left of its left edge, which the slider test
  // uses.
  QPoint at(QQuickItem* target, qreal x) const {
    return target->mapToScene(QPointF(x, target->height() / 2)).toPoint();
  }
};

TEST_F(IndicatorsUi, EveryControlLoadsWithoutWarnings) {
  // Each entry pairs an element with whether it should take up any height. The false entries are
  // controls with nothing to show, such as a typing line with no users or a call bar without a
  // call.
  const struct {
    const char* element;
    bool sized;
  } cases[] = {
      {"PresenceIndicator { objectName: 'probe'; room: ({roomId: '!r:hs', isEncrypted: true, "
       "directPartnerId: '@anna:hs'}) }",
       true},
      {"PresenceIndicator { objectName: 'probe'; room: ({roomId: '!r:hs', directPartnerId: '@anna:hs'}) }", false},
      {"PresenceIndicator { objectName: 'probe' }", false},
      {"TypingIndicator { objectName: 'probe'; width: 300; users: [{userId: '@anna:hs', displayName: 'Anna'}] }", true},
      {"TypingIndicator { objectName: 'probe'; users: [] }", false},
      {"TypingDots { objectName: 'probe' }", true},
      {"PinnedMessageBar { objectName: 'probe'; width: 300; roomId: '!r:hs' }", false},
      {"ModulesButton { objectName: 'probe'; compact: true }", true},
      {"ModulesButton { objectName: 'probe' }", true},
      {"ToolShortcutButton { objectName: 'probe'; title: 'Rechner'; iconCodePoint: 0xE8B6 }", true},
      {"QrCodeView { objectName: 'probe'; text: 'diz://user/@anna:hs' }", true},
      {"QrCodeView { objectName: 'probe'; text: 'diz://user/@anna:hs'; preferredColour: Theme.primary }", true},
      {"ColouredLabelChip { objectName: 'probe'; label: 'Vorstand'; colourText: '#3498DB' }", true},
      {"ColourChoiceRow { objectName: 'probe'; width: 300; chosen: '#2ECC71' }", true},
      {"EditorActionRow { objectName: 'probe'; width: 400; deletable: true }", true},
      {"GradientSlider { objectName: 'probe'; width: 300; colours: ChatIndicators.hueColours(); value: 0.5 }", true},
      {"GroupCallBar { objectName: 'probe'; width: 400 }", false},
  };
  for (const auto& c : cases) {
    QQuickItem* probe = show(c.element, "probe");
    // ASSERT ends the whole test here, so the entries after a control that fails to load are not
    // tried.
    ASSERT_NE(probe, nullptr) << c.element;
    // Comparing two booleans checks both directions: a control with content must have height, and
    // one without must collapse to nothing rather than leave a gap.
    EXPECT_EQ(probe->height() > 0, c.sized) << c.element;
    nextCase();
  }
}

TEST_F(IndicatorsUi, AnEncryptedChatWithoutAnAnswerShowsTheLockAndEncrypted) {
  // Signed out, the partner's presence cannot be fetched.
  QQuickItem* indicator = show(
      "PresenceIndicator { objectName: 'probe'; room: ({roomId: '!r:hs', isEncrypted: true, "
      "directPartnerId: '@anna:hs'}) }",
      "probe");
  ASSERT_NE(indicator, nullptr);
  EXPECT_TRUE(itemIn(indicator, "presenceLock")->isVisible());
  EXPECT_FALSE(itemIn(indicator, "presenceDot")->isVisible());
  QQuickItem* label = itemIn(indicator, "presenceLabel");
  EXPECT_EQ(textOf(label), QStringLiteral("Verschlüsselt"));
  // The colour is compared with the theme object the fixture holds, so a changed palette needs no
  // change here.
  EXPECT_EQ(colourOf(label), m_appParts.theme.success());
}

TEST_F(IndicatorsUi, TheTypingLineNamesWhoTypesBehindPulsingDots) {
  QQuickItem* line = show(
      "TypingIndicator { objectName: 'probe'; width: 300; users: [{userId: '@anna:hs', displayName: 'Anna'}, "
      "{userId: '@ben:hs', displayName: 'Ben'}] }",
      "probe");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(textOf(itemIn(line, "typingText")), QStringLiteral("Anna, Ben schreiben..."));
  QQuickItem* dots = itemIn(line, "typingDots");
  ASSERT_NE(dots, nullptr);
  // The animation runs: the phase moves on, and every dot follows it.
  const double start = dots->property("phase").toDouble();
  // The wait runs the event loop, which lets the animation advance. Any change of phase is enough,
  // so the test does not depend on how fast it runs.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dots->property("phase").toDouble() != start; }, 5000));
  const QList<QQuickItem*> each = findItems(dots, QStringLiteral("typingDot"));
  ASSERT_EQ(each.size(), 3);
  // The phase is read again after the wait, and no events are processed between this line and the
  // opacity checks. The phase and the three opacities therefore belong to the same moment.
  const double phase = dots->property("phase").toDouble();
  for (int i = 0; i < 3; ++i) {
    // Each dot is checked against the same function the C++ side offers, with its index as the
    // offset. The small tolerance only covers rounding.
    EXPECT_NEAR(each.at(i)->opacity(), chat::typingDotOpacity(i, phase), 1e-6) << i;
  }
}

TEST_F(IndicatorsUi, TheModulesButtonIsCompactInTheChatHeaderAndReportsItsTap) {
  QQuickItem* compact = show("ModulesButton { objectName: 'probe'; compact: true }", "probe");
  ASSERT_NE(compact, nullptr);
  // The height is kept as a plain number, because the compact button belongs to the case that
  // nextCase() ends.
  const qreal compactHeight = compact->height();
  EXPECT_EQ(compact->property("text").toString(), QStringLiteral("Module"));
  // The signal is named by text because the button is known here only as a QQuickItem. The spy has
  // to exist before the click, since it records only what is emitted after it is attached.
  QSignalSpy taps(compact, SIGNAL(clicked()));
  click(compact);
  EXPECT_EQ(taps.size(), 1);
  nextCase();
  QQuickItem* normal = show("ModulesButton { objectName: 'probe' }", "probe");
  ASSERT_NE(normal, nullptr);
  EXPECT_GT(normal->height(), compactHeight);
}

TEST_F(IndicatorsUi, TheRoleChipAndTheColourRowReadTheColourTexts) {
  QQuickItem* chip = show("ColouredLabelChip { objectName: 'probe'; label: 'Vorstand'; colourText: '#abc' }", "probe");
  ASSERT_NE(chip, nullptr);
  // rgba() packs the channels as alpha, red, green, blue. Each digit of the short form is doubled,
  // so #abc becomes AA, BB, CC, with FF in front for full opacity.
  EXPECT_EQ(chip->property("colour").value<QColor>().rgba(), 0xFFAABBCCU) << "the short form, opaque";
  nextCase();

  // A chosen colour written in lower case still marks its circle.
  QQuickItem* row = show("ColourChoiceRow { objectName: 'probe'; width: 300; chosen: '#e74c3c' }", "probe");
  ASSERT_NE(row, nullptr);
  const QList<QQuickItem*> circles = findItems(row, QStringLiteral("colourChoice"));
  ASSERT_EQ(circles.size(), 10);
  const QStringList choices = chat::roleColourChoices();
  for (int i = 0; i < circles.size(); ++i) {
    // The check mark may appear on the first circle only, so this relies on #e74c3c being the
    // first of the offered colours in any letter case.
    EXPECT_EQ(itemIn(circles.at(i), "colourChoiceCheck")->isVisible(), i == 0) << i;
  }
  QSignalSpy picked(row, SIGNAL(picked(QString)));
  click(circles.at(2));
  ASSERT_EQ(picked.size(), 1);
  // Circles stand in the order of roleColourChoices(), so a tap on index 2 must report the third
  // colour, in the spelling of that list.
  EXPECT_EQ(picked.first().first().toString(), choices.at(2));
}

TEST_F(IndicatorsUi, TheEditRowShowsDeleteOnlyWhereSomethingCanBeDeleted) {
  for (const bool deletable : {false, true}) {
    // The first piece is wrapped in a QByteArray so that + joins text; two bare string literals
    // cannot be added.
    QQuickItem* row = show(QByteArray("EditorActionRow { objectName: 'probe'; width: 400; deletable: ") +
                               (deletable ? "true" : "false") + " }",
                           "probe");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(itemIn(row, "editorDelete")->isVisible(), deletable);
    // The label is compared in both rounds, so the delete button has to exist with its text even
    // while it is hidden.
    EXPECT_EQ(textOf(itemIn(row, "editorDelete")), QStringLiteral("Löschen"));
    EXPECT_EQ(textOf(itemIn(row, "editorCancel")), QStringLiteral("Abbrechen"));
    EXPECT_EQ(textOf(itemIn(row, "editorSave")), QStringLiteral("Sichern"));
    QSignalSpy saves(row, SIGNAL(saveRequested()));
    click(itemIn(row, "editorSave"));
    EXPECT_EQ(saves.size(), 1);
    nextCase();
  }
}

TEST_F(IndicatorsUi, TheSliderReportsThePointersPlaceAndTheValueAtTheEnd) {
  QQuickItem* slider =
      show("GradientSlider { objectName: 'probe'; width: 300; colours: ['#000000', '#ffffff']; value: 0.5 }", "probe");
  ASSERT_NE(slider, nullptr);
  QSignalSpy moved(slider, SIGNAL(moved(double)));
  QSignalSpy ended(slider, SIGNAL(moveEnded(double)));
  // One pixel inside the right edge still hits the control. With a width of 300 that is 299 / 300,
  // about 0.997, which is why the first report is compared with 1.0 within 0.01.
  QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, at(slider, slider->width() - 1));
  // The pressed item keeps the mouse until the release, so it goes on receiving moves from outside
  // its bounds. The position must then be held at 0.0 instead of turning negative.
  QTest::mouseMove(m_window, at(slider, -40));
  QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, at(slider, -40));
  ASSERT_GE(moved.size(), 2);
  EXPECT_NEAR(moved.first().first().toDouble(), 1.0, 0.01) << "pressed at its right edge";
  EXPECT_DOUBLE_EQ(moved.last().first().toDouble(), 0.0) << "dragged beyond its left edge";
  ASSERT_EQ(ended.size(), 1);
  // The test never writes the reported positions back into value, so value still holds 0.5 when
  // the drag ends. The slider reports through moved and leaves storing the value to its owner.
  EXPECT_DOUBLE_EQ(ended.first().first().toDouble(), 0.5) << "the value the caller passed in";
}

TEST_F(IndicatorsUi, TheQrCodeIsWhiteOnTheDarkThemeWithoutAColour) {
  QQuickItem* code = show("QrCodeView { objectName: 'probe'; text: 'diz://user/@anna:hs' }", "probe");
  ASSERT_NE(code, nullptr);
  // The smallest standard QR code is 21 modules wide, so a lower count would mean that no code was
  // produced.
  EXPECT_GE(code->property("moduleCount").toInt(), 21);
  EXPECT_EQ(code->property("colour").value<QColor>(), m_appParts.theme.qrOnDark());
  EXPECT_EQ(code->width(), m_appParts.theme.qrSize());
}

TEST_F(IndicatorsUi, TheCallBannerShowsARunningCallAndGoesWithTheHangUp) {
  // Declared before the provider, so it outlives the callback that holds a reference to it.
  QStringList written;
  shared::GroupCallProvider call([&written](QString roomId, QString type, QString, Json) -> QCoro::Task<void> {
    // Only the first two arguments are recorded, joined as room|type, which keeps the final
    // comparison to one string per write.
    written << roomId + QLatin1Char('|') + type;
    co_return;
  });
  const auto media = std::make_shared<diz::testing::FakeMediaRoomLog>();
  shared::GroupCallProvider::Lent lent;
  // The token is answered at once with made-up values, and a fake takes the media room's place, so
  // the call can come up without a server.
  lent.fetchToken = [](QString roomId, bool) -> QCoro::Task<std::optional<backend::LiveKitToken>> {
    co_return backend::LiveKitToken{QStringLiteral("tok"), QStringLiteral("http://127.0.0.1:1/"), roomId};
  };
  lent.makeMediaRoom = [media] { return std::unique_ptr<backend::MediaRoom>(new diz::testing::FakeMediaRoom(media)); };
  call.setLent(lent);
  QQuickItem* banner =
      show("GroupCallBar { objectName: 'probe'; width: 400; call: host.provider }", "probe",
           "required property QtObject provider", {{QStringLiteral("provider"), QVariant::fromValue(&call)}});
  ASSERT_NE(banner, nullptr);
  EXPECT_FALSE(banner->isVisible());
  EXPECT_EQ(banner->height(), 0);

  // The result is not awaited here. The wait on the next line runs the event loop until the banner
  // has become visible and has gained its height.
  call.connect(false, QStringLiteral("!r:hs"), QStringLiteral("Team"));
  ASSERT_TRUE(QTest::qWaitFor([banner] { return banner->isVisible() && banner->height() > 0; }, 5000));
  EXPECT_EQ(textOf(itemIn(banner, "callBannerTitle")), QStringLiteral("Call aktiv · 1 Teilnehmer"));
  EXPECT_EQ(textOf(itemIn(banner, "callBannerRoom")), QStringLiteral("Team"));
  EXPECT_TRUE(banner->property("microphoneOn").toBool());

  click(itemIn(banner, "callBannerMicrophone"));
  // The flag is checked on the provider first and then on the banner: the tap must reach the call,
  // and the call's change must come back through the binding.
  EXPECT_FALSE(call.microphoneOn());
  EXPECT_FALSE(banner->property("microphoneOn").toBool()) << "the button reads the call's flag";
  click(itemIn(banner, "callBannerHangUp"));
  ASSERT_TRUE(QTest::qWaitFor([&call] { return !call.connected(); }, 5000));
  // The whole list is compared, so exactly one write may happen between connecting and hanging up;
  // a second one would fail here.
  EXPECT_EQ(written, QStringList{QStringLiteral("!r:hs|com.diz.active_call")});
  EXPECT_FALSE(banner->isVisible());
  EXPECT_EQ(banner->height(), 0);
}

// The strip of a pinned message over an account on the double, with its state passed in.
class PinnedStripUi : public testing::PinnedStripAccount, protected diz::testing::QmlScreens {
 protected:
  // The account is set up before QML starts, and TearDown runs in the reverse order. The QML side
  // is thus finished before the account's teardown, while the state its bindings read still
  // exists.
  void SetUp() override {
    PinnedStripAccount::SetUp();
    startQml();
  }
  void TearDown() override {
    finishQml();
    PinnedStripAccount::TearDown();
  }
  // Call showStrip() first, as both tests do, because the bar is bound to the strip state held in
  // m_strip. Only the bare pointer is passed, so the fixture keeps ownership.
  QQuickItem* showBar() {
    return showElement(kImports, "PinnedMessageBar { objectName: 'probe'; width: 480; controller: host.strip }",
                       "probe", "required property PinnedMessageBarState strip",
                       {{QStringLiteral("strip"), QVariant::fromValue(m_strip.get())}});
  }
  QQuickItem* item(const char* name) const { return findInWindow(m_window, QString::fromLatin1(name)); }
  // This overload hides the inherited textOf that takes an item, so that one has to be called with
  // its class name, here and for the close button.
  QString textOf(const char* name) const { return QmlScreens::textOf(item(name)); }
};

TEST_F(PinnedStripUi, ShowsWhoPinnedWhatAndTheWholeTextOnATap) {
  room(100);
  pins(Json{{"pinned", {"$a", "$leer"}}});
  showStrip();
  // With two pins the strip shows the last of the list, so $leer is expected and not $a. The state
  // is checked before the bar is loaded.
  ASSERT_TRUE(showsEvent("$leer"));
  QQuickItem* bar = showBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_GT(bar->height(), 0);
  EXPECT_EQ(textOf("pinnedSender"), QStringLiteral("Angepinnt · @anna:hs"));
  EXPECT_EQ(textOf("pinnedPreview"), QStringLiteral("[Anhang]")) << "a message without text";
  EXPECT_TRUE(item("unpinButton")->isVisible());

  // The list changes: the strip shows the text of the new last message, and a tap the dialog.
  syncBrings(Json{{"pinned", {"$leer", "$b"}}});
  // The new list ends with $b, so the strip moves on to it although $leer is still pinned.
  ASSERT_TRUE(showsEvent("$b"));
  EXPECT_EQ(textOf("pinnedPreview"), QStringLiteral("zweite Nachricht"));
  QQuickItem* strip = item("pinnedStrip");
  QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                    strip->mapToScene(QPointF(strip->width() / 3, strip->height() / 2)).toPoint());
  // Searched for as a QObject, because a Qt Quick Controls popup is not a QQuickItem and an item
  // search would not return it.
  auto* dialog = m_window->findChild<QObject*>(QStringLiteral("pinnedDetails"));
  ASSERT_NE(dialog, nullptr);
  // A popup's opened turns true only after its enter transition has finished, so the texts are
  // read from a fully open dialog.
  ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->property("opened").toBool(); }, 5000));
  EXPECT_EQ(textOf("pinnedDetailsText"), QStringLiteral("zweite Nachricht"));
  EXPECT_EQ(textOf("pinnedDetailsSender"), QStringLiteral("@anna:hs"));
  QQuickItem* close = item("pinnedDetailsClose");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(QmlScreens::textOf(close), QStringLiteral("Schließen"));
  QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                    close->mapToScene(QPointF(close->width() / 2, close->height() / 2)).toPoint());
  // visible stays true while the exit transition runs, so the closing has to be waited for rather
  // than checked right after the click.
  ASSERT_TRUE(QTest::qWaitFor([dialog] { return !dialog->property("visible").toBool(); }, 5000));
}

TEST_F(PinnedStripUi, AMemberWhoMayNotChangeThePinsSeesNoUnpinButton) {
  // The number is the difference from the test above: with 100 the unpin button shows, with 0 it
  // is hidden while the text remains readable.
  room(0);
  pins(Json{{"pinned", {"$a"}}});
  showStrip();
  ASSERT_TRUE(showsEvent("$a"));
  QQuickItem* bar = showBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(textOf("pinnedPreview"), QStringLiteral("erste Nachricht"));
  EXPECT_FALSE(item("unpinButton")->isVisible());
}

}  // namespace
}  // namespace diz::chatview
