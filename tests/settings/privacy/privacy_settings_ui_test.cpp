// The privacy screen offscreen, in German and English, without a QML warning, over recording
// parts: the rows with their explanations, a switch that stores its value, the rows of the
// in-app keyboard appearing with it, and the deletion row's count after a tap.

#include "privacy_recorder.h"
#include "qml_fixture.h"
#include "shots.h"
#include "ui/snack_bar.h"

#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app_plugin_import.h"

namespace {

using diz::settings::PrivacySettingsController;
using diz::settings::PrivacySwitch;
using diz::settings::testing::Recorder;

// The recorder member holds what the controller reads and writes, so tests set it up before
// showScreen() and inspect it afterwards. Member destruction follows TearDown(), so the recorder
// is still alive while the controller is uninstalled and the window goes away.
class PrivacySettingsUi : public diz::testing::QmlFixture {
 protected:
  // The controller is uninstalled first, while the recorder its parts came from still exists, and
  // only then does the base fixture clean up. Keeping this order means no test leaves an installed
  // controller to the next one.
  void TearDown() override {
    PrivacySettingsController::uninstall();
    QmlFixture::TearDown();
  }
  QQuickItem* find(const QString& name) const { return findInWindow(m_window, name); }
  // Installs the controller before any QML is built, so the screen finds it on creation. The
  // result is null when the element could not be shown, which is why callers assert on it and
  // print the collected QML warnings.
  QQuickItem* showScreen() {
    PrivacySettingsController::install(recorder.parts());
    QQuickItem* screen =
        showElement("import QtQuick.Controls.Material\nimport Vynora.SettingsPrivacy\nimport Vynora.Shared",
                    "PrivacySettingsScreen { anchors.fill: parent }", "privacySettingsScreen",
                    "Material.theme: Material.Dark\nMaterial.primary: Theme.surface\n"
                    "Material.background: Theme.background\nMaterial.accent: Theme.primary\n"
                    "Material.foreground: Theme.textPrimary");
    // The window is made tall, and the wait for the screen's own height ensures that the layout
    // has followed the resize before a test clicks or compares positions. The second wait needs at
    // least three recorded steps, so a test starts only after the start's work has reached the
    // recorder.
    if (screen && m_window) {
      m_window->resize(480, 1100);
      EXPECT_TRUE(QTest::qWaitFor([screen] { return screen->height() >= 1100; }, 5000));
      // The start's steps after the first frame: the link preview switch asked for.
      EXPECT_TRUE(QTest::qWaitFor([this] { return recorder.steps.size() >= 3; }, 5000));
    }
    return screen;
  }
  Recorder recorder;
};

TEST_F(PrivacySettingsUi, TheScreenShowsEveryRowInBothLanguages) {
  struct Case {
    diz::ui::AppLanguage language;
    const char* shot;
    const char* title;
    const char* firstRow;
    const char* suggestions;
  };
  // These values are set before the screen is shown. Both keyboard switches are on because the
  // suggestions row exists only with the in-app keyboard, and the deletion row only with
  // suggestions; with either off, the lookups below would return null.
  recorder.linkPreviewsOn = true;
  recorder.record.useInAppKeyboard = true;
  recorder.record.keyboardSuggestions = true;
  for (const Case& c :
       {Case{diz::ui::AppLanguage::german, "privacy-de", "Privatsphäre", "Online-Status anzeigen", "Wortvorschläge"},
        Case{diz::ui::AppLanguage::english, "privacy-en", "Privacy", "Show online status", "Word suggestions"}}) {
    // The scope lives for one pass of the loop and is opened before the screen is built, so the
    // texts are created in that case's language.
    const diz::testing::LanguageScope language(c.language);
    nextCase();
    // showScreen() waits for three recorded steps. Without this clearing, the steps left by the
    // German pass would satisfy that wait at once in the English pass, before the new screen had
    // finished its start.
    recorder.steps.clear();
    QQuickItem* screen = showScreen();
    ASSERT_NE(screen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(screen->property("title").toString(), QString::fromUtf8(c.title));
    EXPECT_EQ(textOf(find(QStringLiteral("privacyTitle_showOnlineStatus"))), QString::fromUtf8(c.firstRow));
    EXPECT_EQ(textOf(find(QStringLiteral("privacyTitle_keyboardSuggestions"))), QString::fromUtf8(c.suggestions));
    // Nine rows are checked by the key in their object names: the switch has to exist and be
    // visible, and the explanation must hold some text. The wording of the explanation is not
    // compared, so editing it does not break this test.
    for (const char* key :
         {"showOnlineStatus", "contactVerifiedOnly", "spaceInvitesOnlyFromContacts", "sendReadReceipts",
          "keyboardIncognito", "blockScreenshots", "linkPreviews", "useInAppKeyboard", "keyboardSuggestions"}) {
      QQuickItem* toggle = find(QStringLiteral("privacySwitch_") + QLatin1String(key));
      ASSERT_NE(toggle, nullptr) << key;
      EXPECT_TRUE(toggle->isVisible()) << key;
      EXPECT_FALSE(textOf(find(QStringLiteral("privacyLine_") + QLatin1String(key))).isEmpty()) << key;
    }
    // The three switches show that values reach the screen from different places: online status
    // and screenshots stand at the recorder's initial values, while the link previews follow
    // linkPreviewsOn as set above.
    EXPECT_TRUE(find(QStringLiteral("privacySwitch_showOnlineStatus"))->property("checked").toBool());
    EXPECT_FALSE(find(QStringLiteral("privacySwitch_blockScreenshots"))->property("checked").toBool());
    EXPECT_TRUE(find(QStringLiteral("privacySwitch_linkPreviews"))->property("checked").toBool());
    // The deletion row is built with a switch too, but a hidden one, since the row offers an
    // action. The lookup must therefore find the item; a missing one would be dereferenced here as
    // null.
    EXPECT_FALSE(find(QStringLiteral("privacySwitch_deleteLearnedWords"))->isVisible()) << "the action row";
    EXPECT_LT(find(QStringLiteral("privacyRow_useInAppKeyboard"))->x(),
              find(QStringLiteral("privacyRow_keyboardSuggestions"))->x())
        << "the keyboard's rows stand indented";
    saveShot(m_window, QString::fromLatin1(c.shot));
  }
}

// Starts from the recorder's untouched values, with the in-app keyboard off, and unlocks the rows
// one after another: the keyboard switch brings the suggestions row, and the suggestions switch
// brings the deletion row. The order of the clicks cannot be changed.
TEST_F(PrivacySettingsUi, ASwitchStoresItsValueAndTheKeyboardRowsFollowTheInAppKeyboard) {
  QQuickItem* screen = showScreen();
  ASSERT_NE(screen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(find(QStringLiteral("privacyRow_keyboardSuggestions")), nullptr) << "only with the in-app keyboard";

  click(m_window, find(QStringLiteral("privacySwitch_blockScreenshots")));
  // The write arrives some time after the click, so it is polled for. This has to be an ASSERT,
  // because back() on an empty container in the next line would be undefined.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !recorder.writes.empty(); }, 5000));
  EXPECT_EQ(recorder.writes.back(), std::make_pair(PrivacySwitch::blockScreenshots, true));
  // The switch is looked up afresh in each poll, so the check also holds if the row's item is
  // replaced after the write.
  EXPECT_TRUE(QTest::qWaitFor(
      [this] { return find(QStringLiteral("privacySwitch_blockScreenshots"))->property("checked").toBool(); }, 5000));

  click(m_window, find(QStringLiteral("privacySwitch_useInAppKeyboard")));
  ASSERT_TRUE(
      QTest::qWaitFor([this] { return find(QStringLiteral("privacyRow_keyboardSuggestions")) != nullptr; }, 5000));
  // Turning on the in-app keyboard alone is not enough for the deletion row, as suggestions are
  // still off.
  EXPECT_EQ(find(QStringLiteral("privacyRow_deleteLearnedWords")), nullptr);
  click(m_window, find(QStringLiteral("privacySwitch_keyboardSuggestions")));
  ASSERT_TRUE(
      QTest::qWaitFor([this] { return find(QStringLiteral("privacyAction_deleteLearnedWords")) != nullptr; }, 5000));
  EXPECT_EQ(textOf(find(QStringLiteral("privacyLine_deleteLearnedWords"))), QStringLiteral("3 Wörter gelernt"));

  click(m_window, find(QStringLiteral("privacyAction_deleteLearnedWords")));
  // The line is polled until the count falls from 3 to 0. Only then are the last recorded step and
  // the snack bar read, without a wait of their own.
  EXPECT_TRUE(QTest::qWaitFor(
      [this] { return textOf(find(QStringLiteral("privacyLine_deleteLearnedWords"))) == u"0 Wörter gelernt"; }, 5000));
  EXPECT_EQ(recorder.steps.back(), QStringLiteral("clear"));
  EXPECT_EQ(diz::ui::SnackBarHost::instance().text(), QStringLiteral("Gelernte Wörter gelöscht"));
}

}  // namespace
