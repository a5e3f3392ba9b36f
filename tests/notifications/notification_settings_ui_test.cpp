// The notification settings screen offscreen over the installed account's services, in German
// and English, without a QML warning: what it shows from the cached rules and account data,
// the level choices inert while the master switch is off, a tap that stores a level, and the
// reception card in each state the account's reception reports, with its buttons.

#include "app/start/app_lifecycle.h"
#include "app/start/notification_screen_wiring.h"
#include "backend/base/json.h"
#include "notifications/account_notifications.h"
#include "notifications/notification_settings_controller.h"
#include "notifications_fixture.h"
#include "qml_fixture.h"
#include "shots.h"

#include <QFont>
#include <QScopeGuard>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace diz::notifications;
using namespace diz::notifications::testing;
using namespace diz::backend::testing;
using diz::Json;

namespace {

// Builds the settings screen in an offscreen window and judges it by its QML items, which are
// looked up by object name. The account's rules and preferences are in the cache before the screen
// exists; a later change is taken in by a reload or by the return to the foreground. Reception is
// a double shared between the test and the account's services, so a test sets its state first,
// then builds the screen or taps a button, and reads the counters. Those counters run on through a
// whole test, which is why checks compare with a number noted just before.
const QByteArray kImports = "import QtQuick.Controls.Material\nimport Vynora.Notifications\nimport Vynora.Shared";
const QByteArray kLook =
    "Material.theme: Theme.lightTheme ? Material.Light : Material.Dark\nMaterial.primary: Theme.surface\n"
    "Material.foreground: Theme.textPrimary\nMaterial.background: Theme.background\nMaterial.accent: Theme.primary";

// The account's reception in the state the test sets; counts the questions and the openings of
// the system's settings.
class SetReception : public PushReceptionStatusService {
 public:
  // Answers without suspending and reads the state at the moment of the question, so a change to
  // it reaches a screen only when the state is asked again.
  QCoro::Task<DizPushZustand> state() override {
    ++asked;
    co_return current;
  }
  QCoro::Task<void> openNotificationSettings() override {
    ++opened;
    co_return;
  }
  // Running is the starting state, so a test that sets nothing expects no card.
  DizPushZustand current = DizPushZustand::laeuft;
  int asked = 0;
  int opened = 0;
};

class NotificationSettingsUiTest : public NotificationsAccountTest, protected diz::testing::QmlScreens {
 protected:
  // The base creates the preferences store that goes into the options below, so it runs first; the
  // account data follows before a test builds its screen. The master rule works inverted: with
  // enabled false in .m.rule.master, the master switch is expected to be on.
  void SetUp() override {
    NotificationsAccountTest::SetUp();
    startQml();
    AccountNotifications::of(*graph, AccountNotifications::Options{preferences, {}, {}, reception});
    putAccountData(
        "m.push_rules",
        R"({"global":{"override":[{"rule_id":".m.rule.master","enabled":false}],"underride":[)"
        R"({"rule_id":".m.rule.room_one_to_one","enabled":true},{"rule_id":".m.rule.encrypted_room_one_to_one","enabled":true},)"
        R"({"rule_id":".m.rule.message","enabled":false},{"rule_id":".m.rule.encrypted","enabled":false}]}})");
    // The expected rows follow from these values: mentionsOnly is notificationGroup1 and
    // senderOnly is notificationPreview1. No dm_level is given, and notificationDirect0 is
    // expected for it while both one-to-one rules are enabled.
    putAccountData("com.diz.notification_prefs", R"({"group_level":"mentionsOnly","preview_mode":"senderOnly"})");
    // The level leise is the value behind notificationSpace0.
    putAccountData("com.diz.space_benachrichtigung", R"({"stufe":"leise","laut":[]})");
  }
  // Runs against the order of SetUp: the QML side ends before the services behind it, and these
  // end while the graph they are looked up on is still there.
  void TearDown() override {
    finishQml();
    endAccountNotifications(*graph);
    NotificationsAccountTest::TearDown();
  }
  // Returns null when the screen could not be built, so callers assert on the result before they
  // read from it.
  QQuickItem* showScreen() {
    nextCase();
    QQuickItem* screen = showElement(kImports, "NotificationSettingsScreen { anchors.fill: parent }",
                                     "notificationSettingsScreen", kLook);
    if (m_window && screen) {
      // Tall enough for every row; looked at once the screen has the new height.
      m_window->resize(480, 1500);
      // The new height reaches the item through the event loop, so it is waited for. A timeout is
      // recorded as a failure, but the screen is still returned.
      EXPECT_TRUE(QTest::qWaitFor([screen] { return screen->height() >= 1500; }, 5000));
    }
    return screen;
  }
  // The name must belong to an item in the current window, because the result is used without a
  // null check. A property the item does not have would read as false.
  bool checked(const char* name) {
    return findInWindow(m_window, QString::fromLatin1(name))->property("checked").toBool();
  }
  // Null means that no such item exists; the reception test uses this to prove that a card has no
  // further button.
  QQuickItem* item(const char* name) { return findInWindow(m_window, QString::fromLatin1(name)); }

  // Created with the fixture object, so it is ready when SetUp hands it to the options. The
  // services share it, and a change made by a test is what they see.
  std::shared_ptr<SetReception> reception = std::make_shared<SetReception>();
};

TEST_F(NotificationSettingsUiTest, TheScreenShowsTheAccountsChoicesInBothLanguages) {
  struct Case {
    diz::ui::AppLanguage language;
    const char* shot;
    const char* title;
  };
  for (const Case& c : {Case{diz::ui::AppLanguage::german, "notification-settings-de", "Benachrichtigungen"},
                        Case{diz::ui::AppLanguage::english, "notification-settings-en", "Notifications"}}) {
    // The language holds for one pass of the loop, so the screen has to be built inside this
    // scope.
    const diz::testing::LanguageScope language(c.language);
    QQuickItem* screen = showScreen();
    ASSERT_NE(screen, nullptr) << c.shot;
    EXPECT_EQ(screen->property("title").toString(), QString::fromUtf8(c.title));
    EXPECT_TRUE(checked("notificationMaster"));
    EXPECT_TRUE(checked("notificationDirect0"));
    EXPECT_TRUE(checked("notificationGroup1"));
    EXPECT_TRUE(checked("notificationSpace0"));
    EXPECT_TRUE(checked("notificationPreview1"));
    // Only that reception was asked at all; the reception test below checks the exact number of
    // questions.
    EXPECT_GT(reception->asked, 0);
    // A hidden card is still found by name, so it is its visibility that counts here.
    EXPECT_FALSE(item("receptionCard")->isVisible()) << "reception runs: no card";
    saveShot(m_window, QString::fromLatin1(c.shot));
  }
}

TEST_F(NotificationSettingsUiTest, ATapOnALevelStoresItAndTheMasterSwitchOffMakesTheLevelsInert) {
  QQuickItem* screen = showScreen();
  ASSERT_NE(screen, nullptr);
  auto* controller = screen->property("controller").value<NotificationSettingsController*>();
  ASSERT_NE(controller, nullptr);
  // The spy listens before the tap, so a finish that comes quickly is not missed.
  QSignalSpy finished(controller, &NotificationSettingsController::finished);
  scriptSession();
  // The core's answers are laid down before the tap that leads to the calls: two for index 18 and
  // one for index 22.
  theDouble().script(18, okFrame());
  theDouble().script(18, okFrame());
  theDouble().script(22, okFrame());
  click(m_window, findInWindow(m_window, QStringLiteral("notificationDirect2")));
  ASSERT_TRUE(finished.wait(10000));
  EXPECT_TRUE(checked("notificationDirect2"));
  // The third direct row stores the word none. The empty default makes a missing dm_level fail the
  // comparison instead of passing for a value.
  EXPECT_EQ(graph->accountDataCache().get(s("com.diz.notification_prefs"))->value("dm_level", ""), "none");

  // Master off: the server's master rule in force, read back from the cache.
  putAccountData("m.push_rules",
                 R"({"global":{"override":[{"rule_id":".m.rule.master","enabled":true}],"underride":[]}})");
  // The new rules were put straight into the cache, so the controller is told to read them again
  // before the switch is checked.
  controller->reload();
  EXPECT_FALSE(checked("notificationMaster"));
  EXPECT_FALSE(controller->levelsEnabled());
  // Noted after the first tap, whose own calls at index 18 would otherwise count against the tap
  // on the inert row.
  const qsizetype calls = callsOf(18).size();
  click(m_window, findInWindow(m_window, QStringLiteral("notificationGroup0")));
  EXPECT_EQ(callsOf(18).size(), calls) << "the tap changed nothing";
  // The rules now have an empty underride list, yet the group row stays, because
  // com.diz.notification_prefs still holds mentionsOnly.
  EXPECT_TRUE(checked("notificationGroup1")) << "and the stored choice stays shown";
  EXPECT_FALSE(findInWindow(m_window, QStringLiteral("notificationFeed"))->isEnabled());
  saveShot(m_window, QStringLiteral("notification-settings-master-off"));
}

TEST_F(NotificationSettingsUiTest, TheReceptionCardShowsTheAccountsReceptionStateAndItsButtons) {
  struct Case {
    diz::ui::AppLanguage language;
    DizPushZustand state;
    const char* title;
    QStringList buttons;
  };
  const diz::ui::AppLanguage de = diz::ui::AppLanguage::german;
  // An empty title stands for no card. The buttons are listed in the order of their item numbers,
  // so the first text belongs to receptionCardButton0.
  const std::vector<Case> cases{
      {de, DizPushZustand::unbekannt, "", {}},
      {de,
       DizPushZustand::dienstBeendet,
       "Der Empfang wurde von deinem Gerät beendet",
       {QStringLiteral("Empfang erneut starten"), QStringLiteral("Akku-Einstellungen öffnen")}},
      {de,
       DizPushZustand::eingefroren,
       "Der Empfang läuft, meldet sich aber nicht mehr",
       {QStringLiteral("Akku-Einstellungen öffnen")}},
      {de, DizPushZustand::abgelehnt, "Meldungen werden gerade nicht zugestellt", {}},
      {de,
       DizPushZustand::erlaubnisFehlt,
       "Benachrichtigungen sind für diese App ausgeschaltet",
       {QStringLiteral("In den Einstellungen einschalten")}},
      {diz::ui::AppLanguage::english,
       DizPushZustand::erlaubnisFehlt,
       "Notifications are turned off for this app",
       {QStringLiteral("Turn on in settings")}},
  };
  for (const Case& c : cases) {
    const diz::testing::LanguageScope language(c.language);
    // Set before the screen is built, because the screen asks once while it is being built and
    // would otherwise show the state of the case before.
    reception->current = c.state;
    const int asked = reception->asked;
    QQuickItem* screen = showScreen();
    ASSERT_NE(screen, nullptr) << c.title;
    EXPECT_EQ(reception->asked, asked + 1) << "asked once when the screen is built";
    const QString title = QString::fromUtf8(c.title);
    QQuickItem* card = item("receptionCard");
    ASSERT_NE(card, nullptr);
    if (title.isEmpty()) {
      EXPECT_FALSE(card->isVisible()) << "nothing shown for an unknown state";
      continue;
    }
    ASSERT_TRUE(QTest::qWaitFor([card] { return card->isVisible(); }, 5000)) << c.title;
    EXPECT_EQ(item("receptionCardTitle")->property("text").toString(), title);
    EXPECT_FALSE(item("receptionCardText")->property("text").toString().isEmpty());
    // Numbers run from 0. With two buttons, 0 and 1 are compared and 2 must be missing; for
    // abgelehnt, which has none, number 0 must already be missing.
    for (qsizetype i = 0; i < c.buttons.size(); ++i) {
      QQuickItem* button = item(QByteArray("receptionCardButton" + QByteArray::number(i)).constData());
      ASSERT_NE(button, nullptr) << c.title;
      EXPECT_EQ(button->property("text").toString(), c.buttons[i]);
    }
    EXPECT_EQ(item(QByteArray("receptionCardButton" + QByteArray::number(c.buttons.size())).constData()), nullptr)
        << "no further button: " << c.title;
    if (c.state == DizPushZustand::dienstBeendet)
      saveShot(m_window, QStringLiteral("notification-settings-reception-de"));
    // Two cases have this state, one per language, so the counter goes from 0 to 1 and then to 2.
    // The restart check at the end relies on that 2.
    if (c.state == DizPushZustand::erlaubnisFehlt) {
      // "In den Einstellungen einschalten" opens the system's settings through the reception.
      const int opened = reception->opened;
      click(m_window, item("receptionCardButton0"));
      ASSERT_TRUE(QTest::qWaitFor([this, opened] { return reception->opened == opened + 1; }, 5000)) << c.title;
    }
  }

  // "Empfang erneut starten": the restart, then the state asked again; reception runs again, so
  // the card goes.
  {
    const diz::testing::LanguageScope german(de);
    reception->current = DizPushZustand::dienstBeendet;
    ASSERT_NE(showScreen(), nullptr);
    QQuickItem* card = item("receptionCard");
    ASSERT_TRUE(QTest::qWaitFor([card] { return card->isVisible(); }, 5000));
    const int asked = reception->asked;
    // The double has no restart of its own, so the recovery is staged ahead of the tap: the
    // question that follows the restart then finds reception running.
    reception->current = DizPushZustand::laeuft;
    click(m_window, item("receptionCardButton0"));
    ASSERT_TRUE(QTest::qWaitFor([card] { return !card->isVisible(); }, 5000));
    EXPECT_EQ(reception->asked, asked + 1);
    // The 2 comes from the two erlaubnisFehlt cases above; another such case in the table changes
    // this number.
    EXPECT_EQ(reception->opened, 2) << "the restart opens nothing";
  }
}

TEST_F(NotificationSettingsUiTest, TheChoiceRowsTakeTheirGroupsValueAndTellItEveryTap) {
  // A row outside a group of its type draws unselected and ignores taps; inside one, a tap on
  // the row already chosen tells the group again.
  QQuickItem* column = showElement(
      "import Vynora.Notifications\nimport QtQuick.Layouts",
      "ColumnLayout { objectName: \"rows\"; width: 480\n"
      "  property var told: []\n"
      "  NotificationLevelChoice { objectName: \"lone\"; value: 0; title: \"Allein\" }\n"
      "  NotificationChoiceGroup { choiceKind: \"level\"; current: 1\n"
      "    onChosen: value => parent.told = parent.told.concat([value])\n"
      "    NotificationPreviewChoice { objectName: \"otherKind\"; value: 1; title: \"Andere Art\"; example: \"x\" }\n"
      "    NotificationLevelChoice { objectName: \"first\"; value: 0; title: \"Erste\" }\n"
      "    NotificationLevelChoice { objectName: \"second\"; value: 1; title: \"Zweite\" } } }",
      "rows");
  ASSERT_NE(column, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  struct Case {
    const char* row;
    bool checked;
    QVariantList told;
  };
  // The list grows over the taps: first adds 0, second adds 1, and second again adds another 1.
  // The row otherKind has the group's current value 1 but not its kind level, so it is neither
  // checked nor heard.
  const std::vector<Case> cases{
      {"lone", false, {}},      {"otherKind", false, {}},    {"first", false, {0}},
      {"second", true, {0, 1}}, {"second", true, {0, 1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(checked(c.row), c.checked) << c.row;
    click(m_window, item(c.row));
    EXPECT_EQ(column->property("told").toList(), c.told) << c.row;
    // The group's current stays 1 because onChosen only notes the value. A tap on first therefore
    // leaves it unchecked; the selection moves only when the owner changes current.
    EXPECT_EQ(checked(c.row), c.checked) << "the rows keep no state: " << c.row;
  }
}

TEST_F(NotificationSettingsUiTest, ThePreviewExamplesStandInItalicsAndTheScreenRedrawsBackInTheForeground) {
  diz::app::AppLifecycle lifecycle;
  diz::app::installNotificationScreenLifecycle(lifecycle);
  // The follow is installed through a static function and would outlast this test. The guard is
  // declared after lifecycle, so it clears the follow before lifecycle is destroyed.
  const auto uninstall = qScopeGuard([] { NotificationSettingsController::installForegroundFollow({}); });
  QQuickItem* screen = showScreen();
  ASSERT_NE(screen, nullptr);
  const char* examples[] = {"Anna: Hey, was geht?", "Anna hat geschrieben", "Neue Nachricht"};
  for (int i = 0; i < 3; ++i) {
    QQuickItem* row = item(QByteArray("notificationPreview" + QByteArray::number(i)).constData());
    ASSERT_NE(row, nullptr) << i;
    // Searched inside the row, since each of the three rows has a line of this name.
    QQuickItem* line = findItem(row, QStringLiteral("choiceLine"));
    ASSERT_NE(line, nullptr) << i;
    EXPECT_EQ(textOf(line), QString::fromUtf8(examples[i]));
    EXPECT_TRUE(line->property("font").value<QFont>().italic()) << i;
  }
  EXPECT_TRUE(checked("notificationGroup1"));

  // Changed elsewhere (as in the system's settings) while the app was away: shown on return.
  putAccountData("com.diz.notification_prefs", R"({"group_level":"none","preview_mode":"senderOnly"})");
  // The pause comes first so that the later resume is a real return. The cache already holds none
  // at this point, and the old row must still be shown.
  lifecycle.report(diz::app::LifecycleState::paused);
  EXPECT_TRUE(checked("notificationGroup1")) << "nothing read while away";
  lifecycle.report(diz::app::LifecycleState::resumed);
  // The group level none is the third row; the redraw may come after report returns, so it is
  // waited for.
  EXPECT_TRUE(QTest::qWaitFor([this] { return checked("notificationGroup2"); }, 5000));
}

}  // namespace
