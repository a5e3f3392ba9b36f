// The switches and the own profile of a space's details page offscreen, over an account whose
// mirror and state cache the test fills: what an editor and a member see, the biometric switch
// only where the device can check, a turned switch that writes and shows the stored flag, the
// own switch disabled where the space lets nobody write, and the name dialog; any QML warning
// fails.

#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "home_account.h"
#include "qml_fixture.h"
#include "shots.h"
#include "spaces/settings_parts/space_contact_controller.h"
#include "spaces/settings_parts/space_profile_controller.h"
#include "spaces/settings_parts/space_security_controller.h"
#include "test_text.h"
#include "window_input.h"

#include <QFile>
#include <QTemporaryDir>
#include "app_plugin_import.h"

using namespace diz::home::testing;

namespace settings_parts_screens {

const QString kClub = QStringLiteral("!verein:example.org");

// The fixture joins a QML engine and window from QmlFixture with a signed-in account from
// HomeAccount. SetUp fills the room mirror and state cache, showParts then writes a host page and
// loads it, and the tests find items in the window by object name. State that differs from the
// seed has to be put before showParts if the first display is to show it.
class SpaceSettingsPartScreens : public diz::testing::QmlFixture, public HomeAccount {
 protected:
  // The account has to exist before the room and state are put, since both go in through its
  // graph. The club is seeded with own level 100, yet whether the editor's rows show is decided by
  // the page's conditions, not by this level.
  void SetUp() override {
    QmlFixture::SetUp();
    startAccount();
    ASSERT_TRUE(m_dir.isValid());
    DizRoom club = roomAt(kClub, 10, QStringLiteral("Verein"));
    club.isSpace = true;
    club.ownPowerLevel = 100;
    club.powerLevelKnown = true;
    graph->roomMirror().replaceRooms({club});
    putState(kClub, "m.room.join_rules", R"({"join_rule": "invite"})");
    // Two tests lean on this flag: the screenshot switch must show as on, and the write test
    // expects the value to survive when another flag is turned.
    putState(kClub, "com.diz.space_security", R"({"prevent_screenshots": true})");
  }
  void TearDown() override {
    // The engine goes first, so the QML objects and their controllers are destroyed while the
    // account they work on still exists.
    m_engine.reset();
    endAccount();
    QmlFixture::TearDown();
  }
  // Hands the cache a list of exactly one event for the type, with an empty state key, the own
  // user as sender and a fixed time one second after the epoch.
  void putState(const QString& room, const char* type, const char* content) {
    graph->stateCache().putType(
        room, QString::fromLatin1(type),
        {diz::backend::FetchedStateEvent{QString::fromLatin1(type), QString(), kOwn, diz::Json::parse(content),
                                         QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC)}});
  }
  // The parts in a page as the details page places them, with the page's conditions.
  QQuickWindow* showParts(const QByteArray& conditions) {
    // The counter gives each call its own file: Host1.qml, then Host2.qml. A test that loads
    // several pages so never writes over one already loaded, nor meets a component the engine
    // cached under the same address.
    const QString path = m_dir.filePath(QStringLiteral("Host%1.qml").arg(++m_hosts));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // This binding goes into all four parts, while the conditions go only into the security and
    // messaging switches. The profile row and the contact switch therefore look the same to an
    // editor and a member.
    const QByteArray space = "spaceId: \"" + kClub.toUtf8() + "\"";
    file.write(
        "import QtQuick\nimport QtQuick.Window\nimport QtQuick.Controls\nimport QtQuick.Controls.Material\n"
        "import QtQuick.Layouts\nimport Vynora.App\nimport Vynora.Shared\nimport Vynora.SpaceSettingsParts\n"
        "ApplicationWindow { id: host; width: 480; height: 900; visible: true\n"
        "Material.theme: Theme.lightTheme ? Material.Light : Material.Dark\n"
        "Material.primary: Theme.surface\nMaterial.foreground: Theme.textPrimary\n"
        "Material.background: Theme.background\nMaterial.accent: Theme.primary\n"
        "Page { anchors.fill: parent; background: Rectangle { color: Theme.background }\n"
        "ColumnLayout { anchors.fill: parent; anchors.margins: Theme.spacingLarge; spacing: Theme.spacingLarge\n"
        "SpaceProfileRow { Layout.fillWidth: true; " +
        space +
        " }\n"
        "SpaceContactSwitch { Layout.fillWidth: true; " +
        space +
        " }\n"
        "SpaceSecuritySwitches { id: security; objectName: \"security\"; Layout.fillWidth: true; " +
        space + "; " + conditions +
        " }\n"
        "SpaceMessagingSwitches { Layout.fillWidth: true; " +
        space + "; " + conditions + " }\nItem { Layout.fillHeight: true } } } }\n");
    // Closing flushes the buffered text to disk; the engine reads the file by its path right
    // after.
    file.close();
    return loadWindow(path);
  }
  // An item that was never created counts as hidden, the same as one that is there but invisible.
  // isVisible also takes the parents into account, so a row inside a hidden parent is not shown.
  static bool shown(QQuickItem* item) { return item && item->isVisible(); }

  QTemporaryDir m_dir;
  int m_hosts = 0;
};

TEST_F(SpaceSettingsPartScreens, AnEditorSeesEverySwitchAndTheBiometricOneOnlyWhereTheDeviceCanCheck) {
  struct Case {
    QByteArray conditions;
    bool deviceCan;
    bool editorParts;
    bool biometric;
  };
  // The biometric row needs both conditions: an editor on a device that can check sees it, an
  // editor on one that cannot does not, and a member does not even where the device can.
  const Case cases[] = {
      {"editor: true", true, true, true},
      {"editor: true", false, true, false},
      {"editor: false", true, false, false},
  };
  for (const Case& c : cases) {
    nextCase();
    QQuickWindow* window = showParts(c.conditions);
    ASSERT_NE(window, nullptr);
    QQuickItem* security = findInWindow(window, QStringLiteral("security"));
    ASSERT_NE(security, nullptr);
    auto* controller = qvariant_cast<diz::spacenav::SpaceSecurityController*>(security->property("controller"));
    ASSERT_NE(controller, nullptr);
    const bool can = c.deviceCan;
    // The answer is set before refresh, so the look that refresh starts meets the case's value
    // instead of the real device's. The lambda holds its own copy of the bool.
    controller->setCanAuthenticate([can]() -> QCoro::Task<bool> { co_return can; });
    controller->refresh();
    // The answer comes out of a coroutine, so the row may need some turns of the event loop to
    // appear. There is nothing to wait for where it must stay away.
    if (c.biometric) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return shown(findInWindow(window, QStringLiteral("biometricRow"))); }, 10000));
    }
    for (const char* name : {"screenshotRow", "approvalRow", "verifiedRow", "linkPreviewRow", "memberContactRow"})
      EXPECT_EQ(shown(findInWindow(window, QString::fromLatin1(name))), c.editorParts)
          << name << " " << c.conditions.data();
    EXPECT_EQ(shown(findInWindow(window, QStringLiteral("biometricRow"))), c.biometric) << c.conditions.data();
    // Everyone has the own name and the own contact switch.
    EXPECT_TRUE(shown(findInWindow(window, QStringLiteral("spaceProfileRow"))));
    EXPECT_TRUE(shown(findInWindow(window, QStringLiteral("spaceContactSwitch"))));
    // Read in all three cases, so the switch has to exist for a member too, although its row is
    // hidden there.
    EXPECT_TRUE(findInWindow(window, QStringLiteral("screenshotSwitch"))->property("checked").toBool());
    if (c.biometric) saveShot(window, QStringLiteral("space-switches-editor"));
    if (!c.editorParts) saveShot(window, QStringLiteral("space-switches-member"));
  }
}

TEST_F(SpaceSettingsPartScreens, ATurnedSwitchWritesAndShowsTheStoredFlag) {
  QQuickWindow* window = showParts("editor: true");
  ASSERT_NE(window, nullptr);
  QQuickItem* approval = findInWindow(window, QStringLiteral("approvalSwitch"));
  ASSERT_NE(approval, nullptr);
  // The seeded content has no approval key, and a missing flag reads as off.
  EXPECT_FALSE(approval->property("checked").toBool());
  ASSERT_TRUE(diz::testing::clickThrough(window, approval));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // Read anew on each turn until the write has arrived. The comparison is on the dumped
        // text, so it also fixes the order of the keys. It shows that a click writes the whole
        // content: the screenshot flag is kept from the seed, the approval flag is turned, and the
        // biometric flag is written as false though the seed never named it.
        const std::optional<diz::Json> content =
            graph->roomStateAccess().readState(kClub, QStringLiteral("com.diz.space_security"), QString());
        return content &&
               content->dump() ==
                   R"({"require_biometric":false,"prevent_screenshots":true,"require_invite_approval":true})";
      },
      10000));
  // A separate wait, because the stored content and the switch's display need not change in the
  // same turn of the event loop.
  EXPECT_TRUE(QTest::qWaitFor([&] { return approval->property("checked").toBool(); }, 10000));
}

TEST_F(SpaceSettingsPartScreens, TheOwnSwitchIsDisabledWhereTheSpaceLetsNobodyWrite) {
  // Put before the page is loaded, so the switch meets the space's refusal on its first display.
  // It must be both off and disabled.
  putState(kClub, "com.diz.space_anschreiben", R"({"enabled": false})");
  QQuickWindow* window = showParts("editor: false");
  ASSERT_NE(window, nullptr);
  QQuickItem* own = findInWindow(window, QStringLiteral("ownContactSwitch"));
  ASSERT_NE(own, nullptr);
  EXPECT_FALSE(own->property("checked").toBool());
  EXPECT_FALSE(own->property("enabled").toBool());
}

TEST_F(SpaceSettingsPartScreens, TheNameButtonOpensTheNameDialog) {
  QQuickWindow* window = showParts("editor: false");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(textOf(findInWindow(window, QStringLiteral("profileNameLabel"))), s("Mein Name hier"));
  ASSERT_TRUE(diz::testing::clickThrough(window, findInWindow(window, QStringLiteral("profileNameButton"))));
  // Looked up as a QObject from the root, because a Qt Quick Controls popup is not an item and a
  // search through the item tree would not return it.
  QObject* dialog = m_engine->rootObjects().first()->findChild<QObject*>(QStringLiteral("spaceNicknameDialog"));
  ASSERT_NE(dialog, nullptr);
  // "opened" turns true only when the enter transition is over, so the click on Cancel below does
  // not hit a moving dialog. On the way out "visible" turns false only after the exit transition.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 10000));
  EXPECT_TRUE(shown(findInWindow(window, QStringLiteral("nicknameField"))));
  EXPECT_FALSE(shown(findInWindow(window, QStringLiteral("nicknameReset")))) << "no nickname to reset";
  saveShot(window, QStringLiteral("space-nickname-dialog"));
  ASSERT_TRUE(diz::testing::clickThrough(window, findInWindow(window, QStringLiteral("nicknameCancel"))));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, 10000));
}

}  // namespace settings_parts_screens
