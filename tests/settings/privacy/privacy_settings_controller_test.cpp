// The privacy screen's controller over recording parts: which setter each switch row calls, the
// rows that follow the in-app keyboard, the presence set after the online status was stored and
// its failure told, the link preview switch shown at once, the start's steps and the deletion of
// the learned words with its notice, in German and English.

#include "settings/privacy/privacy_settings_controller.h"
#include "language_scope.h"
#include "privacy_recorder.h"
#include "run_task.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

namespace {

using diz::settings::PrivacySettingsController;
using diz::settings::PrivacySwitch;
using diz::settings::PrivacySwitches;
using diz::settings::testing::Recorder;
using diz::testing::runTask;

// Keeps the rows' order, so one comparison checks both which rows there are and how they are
// sorted.
QStringList keysOf(const QVariantList& rows) {
  QStringList keys;
  for (const QVariant& row : rows) keys.append(row.toMap().value(QStringLiteral("key")).toString());
  return keys;
}

// Asks the controller for its rows on each call, so a lookup after a change sees the new state. A
// key without a row gives an empty map, whose values read as false or as empty strings.
QVariantMap rowOf(const PrivacySettingsController& controller, const QString& key) {
  for (const QVariant& row : controller.rows()) {
    if (row.toMap().value(QStringLiteral("key")).toString() == key) return row.toMap();
  }
  return {};
}

// Both members outlive the controllers, which are locals of the test bodies; the recorder has to,
// because the parts point into it. German is set before a test body starts, and tests that need
// another language open their own scope inside it.
class PrivacyController : public ::testing::Test {
 protected:
  diz::testing::LanguageScope language{diz::ui::AppLanguage::german};
  Recorder recorder;
};

TEST_F(PrivacyController, EachSwitchRowCallsItsSetterAndShowsTheStoredValue) {
  struct Case {
    const char* key;
    PrivacySwitch which;
    bool on;
  };
  // The order matters for the last two: the keyboardSuggestions row exists only while the in-app
  // keyboard is on, so useInAppKeyboard has to be switched on before it. Otherwise rowOf would
  // find no row to read the value from.
  const std::vector<Case> cases{
      {"showOnlineStatus", PrivacySwitch::showOnlineStatus, false},
      {"contactVerifiedOnly", PrivacySwitch::contactVerifiedOnly, true},
      {"spaceInvitesOnlyFromContacts", PrivacySwitch::spaceInvitesOnlyFromContacts, false},
      {"sendReadReceipts", PrivacySwitch::sendReadReceipts, false},
      {"keyboardIncognito", PrivacySwitch::keyboardIncognito, true},
      {"blockScreenshots", PrivacySwitch::blockScreenshots, true},
      {"useInAppKeyboard", PrivacySwitch::useInAppKeyboard, true},
      {"keyboardSuggestions", PrivacySwitch::keyboardSuggestions, true},
  };
  PrivacySettingsController controller(recorder.parts(), nullptr);
  QSignalSpy finished(&controller, &PrivacySettingsController::finished);
  for (const Case& c : cases) {
    // The count is taken before the toggle because the change may finish within the call.
    // Comparing with it works in both cases, while waiting for a further signal could miss one
    // that has already come.
    const qsizetype before = finished.size();
    controller.toggle(QString::fromLatin1(c.key), c.on);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() > before; }, 5000)) << c.key;
    ASSERT_FALSE(recorder.writes.empty()) << c.key;
    EXPECT_EQ(recorder.writes.back(), std::make_pair(c.which, c.on)) << c.key;
    EXPECT_EQ(rowOf(controller, QString::fromLatin1(c.key)).value(QStringLiteral("on")).toBool(), c.on) << c.key;
  }
  EXPECT_EQ(recorder.writes.size(), cases.size()) << "one write a change";
  // Eight switches were changed, but just the first case, showOnlineStatus to false, reaches
  // setPresence, so the list holds that one value.
  EXPECT_EQ(recorder.presences, std::vector<bool>{false}) << "only the online status sets the presence";
  EXPECT_TRUE(recorder.linkPreviewWrites.empty());
  controller.toggle(QStringLiteral("unknown"), true);
  EXPECT_EQ(recorder.writes.size(), cases.size()) << "an unknown key changes nothing";
}

TEST_F(PrivacyController, TheKeyboardRowsFollowTheInAppKeyboardAndTheLearnedWordsCount) {
  struct Case {
    bool inApp;
    bool suggestions;
    QStringList keys;
  };
  // The eight rows that show whatever the keyboard switches say; the cases below add the dependent
  // rows behind them.
  const QStringList main{QStringLiteral("showOnlineStatus"),
                         QStringLiteral("contactVerifiedOnly"),
                         QStringLiteral("spaceInvitesOnlyFromContacts"),
                         QStringLiteral("sendReadReceipts"),
                         QStringLiteral("keyboardIncognito"),
                         QStringLiteral("blockScreenshots"),
                         QStringLiteral("linkPreviews"),
                         QStringLiteral("useInAppKeyboard")};
  // Suggestions count only together with the in-app keyboard: {false, true} adds nothing, {true,
  // false} adds the suggestions switch, and only {true, true} adds the deletion of the learned
  // words too.
  const std::vector<Case> cases{
      {false, false, main},
      {false, true, main},
      {true, false, main + QStringList{QStringLiteral("keyboardSuggestions")}},
      {true, true, main + QStringList{QStringLiteral("keyboardSuggestions"), QStringLiteral("deleteLearnedWords")}},
  };
  for (const Case& c : cases) {
    recorder.record.useInAppKeyboard = c.inApp;
    recorder.record.keyboardSuggestions = c.suggestions;
    // The record was changed directly, without telling a listener, so each case makes a new
    // controller over it.
    const PrivacySettingsController controller(recorder.parts(), nullptr);
    const QVariantList rows = controller.rows();
    EXPECT_EQ(keysOf(rows), c.keys) << c.inApp << c.suggestions;
    for (qsizetype i = 0; i < rows.size(); ++i) {
      const QVariantMap row = rows.at(i).toMap();
      // With eight main rows, indices 8 and up are indented. Dividers belong to indices 0 to 6:
      // the in-app keyboard row at 7 has none, even with dependent rows below it, and neither have
      // those rows.
      EXPECT_EQ(row.value(QStringLiteral("indented")).toBool(), i >= main.size()) << i;
      EXPECT_EQ(row.value(QStringLiteral("divider")).toBool(), i < main.size() - 1) << i;
    }
  }
  // The record still has both keyboard switches on from the last case, which is what makes the
  // deletion row exist. The 3 in its line is the recorder's initial word count.
  const PrivacySettingsController controller(recorder.parts(), nullptr);
  const QVariantMap erase = rowOf(controller, QStringLiteral("deleteLearnedWords"));
  EXPECT_EQ(erase.value(QStringLiteral("title")).toString(), QStringLiteral("Gelernte Wörter löschen"));
  EXPECT_EQ(erase.value(QStringLiteral("line")).toString(), QStringLiteral("3 Wörter gelernt"));
  EXPECT_EQ(erase.value(QStringLiteral("kind")).toString(), QStringLiteral("action"));
}

TEST_F(PrivacyController, TheRowsTextsInGermanAndEnglish) {
  struct Case {
    diz::ui::AppLanguage language;
    const char* title;
    const char* key;
    const char* rowTitle;
    const char* line;
  };
  const diz::ui::AppLanguage de = diz::ui::AppLanguage::german;
  const diz::ui::AppLanguage en = diz::ui::AppLanguage::english;
  const std::vector<Case> cases{
      {de, "Privatsphäre", "showOnlineStatus", "Online-Status anzeigen",
       "Andere können sehen, wann du zuletzt aktiv warst."},
      {en, "Privacy", "showOnlineStatus", "Show online status", "Others can see when you were last active."},
      {de, "Privatsphäre", "spaceInvitesOnlyFromContacts", "Space-Einladungen nur von Kontakten",
       "Lädt dich jemand in einen Space ein, der nicht in deiner Kontaktliste steht, wird die Einladung still "
       "verworfen — der Absender erfährt nichts davon. Über einen Einladungslink, den du selbst öffnest, kommst du "
       "weiterhin überall hinein."},
      {en, "Privacy", "spaceInvitesOnlyFromContacts", "Space invitations only from contacts",
       "If someone who is not in your contact list invites you to a space, the invitation is silently dropped — the "
       "sender learns nothing of it. Through an invitation link you open yourself, you can still get in anywhere."},
      {de, "Privatsphäre", "blockScreenshots", "Screenshots blockieren",
       "Verhindert Screenshots und Bildschirmaufnahmen in der gesamten App — auch in Chats und Modulen"},
      {de, "Privatsphäre", "linkPreviews", "Linkvorschau erzeugen",
       "Wenn du einen Link schreibst, ruft dein Gerät die Seite einmal ab und legt Titel und Bild in die Nachricht. "
       "Wer sie liest, ruft nichts ab. Vor dem Senden kannst du die Vorschau wegnehmen."},
      {en, "Privacy", "linkPreviews", "Create link previews",
       "When you write a link, your device fetches the page once and puts its title and picture into the message. "
       "Whoever reads it fetches nothing. Before sending you can remove the preview."},
      {en, "Privacy", "useInAppKeyboard", "In-app keyboard",
       "Built-in keyboard instead of the system keyboard when writing messages — keystrokes never leave the app."},
  };
  for (const Case& c : cases) {
    // Opened before the controller is made, so title and rows are built in the case's language.
    // The expected texts go through fromUtf8 because of their umlauts and dashes; the keys are
    // plain ASCII.
    const diz::testing::LanguageScope scope(c.language);
    const PrivacySettingsController controller(recorder.parts(), nullptr);
    EXPECT_EQ(controller.title(), QString::fromUtf8(c.title));
    const QVariantMap row = rowOf(controller, QString::fromLatin1(c.key));
    EXPECT_EQ(row.value(QStringLiteral("title")).toString(), QString::fromUtf8(c.rowTitle)) << c.key;
    EXPECT_EQ(row.value(QStringLiteral("line")).toString(), QString::fromUtf8(c.line)) << c.key;
  }
}

// Goes through three changes on one controller: one that succeeds, one whose presence fails after
// the write, and one whose write fails. Each step builds on what the one before left in the
// recorder, so their order must stay.
TEST_F(PrivacyController, TheOnlineStatusIsStoredFirstAndAFailedPresenceIsTold) {
  PrivacySettingsController controller(recorder.parts(), nullptr);
  QSignalSpy notices(&controller, &PrivacySettingsController::notice);
  runTask(controller.changeOnlineStatus(false));
  EXPECT_EQ(recorder.writes, (std::vector<std::pair<PrivacySwitch, bool>>{{PrivacySwitch::showOnlineStatus, false}}));
  EXPECT_EQ(recorder.presences, std::vector<bool>{false}) << "unavailable at once";
  EXPECT_TRUE(notices.isEmpty());

  recorder.failPresence = true;
  // The write succeeds and only then the presence throws its DizError. The attempt is logged, one
  // notice comes out, and the task itself ends without an exception.
  runTask(controller.changeOnlineStatus(true));
  EXPECT_EQ(recorder.presences, (std::vector<bool>{false, true}));
  ASSERT_EQ(notices.size(), 1);
  EXPECT_FALSE(notices.at(0).at(0).toString().isEmpty());
  // A failed presence doesn't roll back the switch: it was false after the first change and stays
  // true after this one.
  EXPECT_TRUE(controller.switches().showOnlineStatus) << "the stored value stays";

  // A failed write: no presence, the record and the row unchanged, the failure passed on.
  recorder.failPresence = false;
  // set now throws a std::runtime_error before logging. Unlike the presence's failure it isn't
  // turned into a notice but leaves the task, so the caller must handle it. The presences stay at
  // the two from before, and the row still shows the true stored by the second change.
  recorder.failWrite = true;
  EXPECT_THROW(runTask(controller.changeOnlineStatus(false)), std::runtime_error);
  EXPECT_EQ(recorder.presences.size(), 2U);
  EXPECT_TRUE(rowOf(controller, QStringLiteral("showOnlineStatus")).value(QStringLiteral("on")).toBool());
}

TEST_F(PrivacyController, TheLinkPreviewSwitchShowsOnUntilAskedAndANewValueAtOnce) {
  PrivacySettingsController controller(recorder.parts(), nullptr);
  // The recorder answers false by default, the opposite of this first value, so the checks after
  // start() can tell the answer from the initial state.
  EXPECT_TRUE(controller.linkPreviews()) << "on until the fetcher answers";
  QSignalSpy finished(&controller, &PrivacySettingsController::finished);
  controller.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 5000));
  // The whole order is fixed here: first the link preview question, then the reload of the
  // switches, then the loading of the dictionary.
  EXPECT_EQ(recorder.steps,
            (std::vector<QString>{QStringLiteral("linkPreviews?"), QStringLiteral("reload"), QStringLiteral("load")}));
  EXPECT_FALSE(controller.linkPreviews());
  EXPECT_FALSE(rowOf(controller, QStringLiteral("linkPreviews")).value(QStringLiteral("on")).toBool());

  // Made only after the start has finished, so changes signalled by the start don't count for the
  // toggle.
  QSignalSpy changed(&controller, &PrivacySettingsController::changed);
  controller.toggle(QStringLiteral("linkPreviews"), true);
  // Checked without waiting in between, because the switch has to show its new value within the
  // toggle call; the write is awaited only below.
  EXPECT_TRUE(controller.linkPreviews()) << "shown before the switch is stored";
  EXPECT_FALSE(changed.isEmpty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.linkPreviewWrites.empty(); }, 5000));
  EXPECT_EQ(recorder.linkPreviewWrites, std::vector<bool>{true});
  // Link previews go through setLinkPreviews and not through set, so the list of switch writes
  // stays empty.
  EXPECT_TRUE(recorder.writes.empty()) << "the settings record keeps no link preview switch";
}

TEST_F(PrivacyController, DeletingTheLearnedWordsLoadsClearsAndTellsIt) {
  struct Case {
    diz::ui::AppLanguage language;
    const char* line;
    const char* notice;
  };
  for (const Case& c : {Case{diz::ui::AppLanguage::german, "0 Wörter gelernt", "Gelernte Wörter gelöscht"},
                        Case{diz::ui::AppLanguage::english, "0 words learned", "Learned words deleted"}}) {
    const diz::testing::LanguageScope scope(c.language);
    // Both rounds share one recorder. The first leaves 0 words and two logged steps behind, so
    // both are set back before the next controller is made.
    recorder.words = 5;
    recorder.steps.clear();
    // Both switches must be on, or there is no deletion row whose line could be read at the end.
    recorder.record.useInAppKeyboard = true;
    recorder.record.keyboardSuggestions = true;
    PrivacySettingsController controller(recorder.parts(), nullptr);
    EXPECT_EQ(controller.learnedWords(), 5);
    QSignalSpy notices(&controller, &PrivacySettingsController::notice);
    controller.deleteLearnedWords();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.isEmpty(); }, 5000));
    // The dictionary is loaded before it is cleared, also when the screen's start() was never
    // called, as here.
    EXPECT_EQ(recorder.steps, (std::vector<QString>{QStringLiteral("load"), QStringLiteral("clear")}));
    EXPECT_EQ(notices.at(0).at(0).toString(), QString::fromUtf8(c.notice));
    // clearDictionary sets the recorder's count from 5 to 0, and the row's line has to follow
    // without a new controller.
    EXPECT_EQ(rowOf(controller, QStringLiteral("deleteLearnedWords")).value(QStringLiteral("line")).toString(),
              QString::fromUtf8(c.line));
  }
}

}  // namespace
