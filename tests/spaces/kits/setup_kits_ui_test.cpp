// The two kits' wizards offscreen, over a space kept in memory: every page loads without a QML
// warning; the team count's minus and plus at their bounds; the preview and its summary; a run
// with a retry and a failed channel, its log coloured by its marks, and its completion; the
// starter kit's cards in English beside its German texts.

#include "kit_fixture.h"
#include "qml_fixture.h"
#include "shots.h"
#include "spaces/kits/setup_kit_run_state.h"
#include "spaces/kits/starter_kit_run_state.h"
#include "test_text.h"
#include "window_input.h"

#include <QColor>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace diz::kits {
namespace {

using testing::FakeKitSpace;

// Loads a wizard in a real Quick window, finds its parts by object name and works them with input
// events. The path is the same in the runs: show() builds the screen, controllerOf() fetches the
// run state behind it, setPorts() puts a FakeKitSpace in place of the real operations, a tap on
// the start button begins the run and space.drive() moves it on. The ports have to be set before
// that tap. Controller values can be read at once, while page changes and log lines are waited
// for, since QML builds them through the event loop.
class KitWizards : public diz::testing::QmlFixture {
 protected:
  QQuickItem* show(const char* element, const char* name) {
    QQuickItem* shownItem = showElement(
        "import QtQuick.Controls.Material\nimport Vynora.App\nimport Vynora.Shared\nimport Vynora.SetupKits",
        QByteArray(element) + " { anchors.fill: parent; spaceId: \"" + FakeKitSpace::kSpace + "\" }", name,
        "Material.theme: Theme.lightTheme ? Material.Light : Material.Dark\nMaterial.accent: Theme.primary");
    // The window may be missing when the load failed; the guard leaves that failure to the
    // caller's check of the returned item or controller.
    if (m_window) m_window->resize(480, 800);
    return shownItem;
  }
  // Reads the screen's QML property "controller" and casts it to the run state asked for. A null
  // screen, a missing property and an object of another type all give null, so the tests assert
  // the result before using it.
  template <typename T>
  static T* controllerOf(QQuickItem* screen) {
    return screen ? qobject_cast<T*>(screen->property("controller").value<QObject*>()) : nullptr;
  }
  // False both for an item that does not exist and for one that is hidden, itself or through a
  // parent. A page that is not loaded therefore counts as not shown.
  bool shown(const char* name) const {
    QQuickItem* item = findInWindow(m_window, s(name));
    return item && item->isVisible();
  }
  QQuickItem* item(const char* name) const { return findInWindow(m_window, s(name)); }
  // ASSERT needs a function returning void and leaves just tap(), not the test around it; a test
  // that depends on the effect of a tap checks the state afterwards.
  void tap(const char* name) {
    QQuickItem* button = item(name);
    ASSERT_NE(button, nullptr) << name;
    // A disabled button fails here with its name, so one tap too many at a bound of the count is
    // reported instead of being lost.
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name;
    // A page that comes back may still be moving in: scrolled to once it stands where a wheel reaches.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(diz::testing::scrollIntoView(m_window, button)); })) << name;
    ASSERT_TRUE(diz::testing::clickThrough(m_window, button)) << name;
  }
  // A line that is not there gives an invalid colour, which differs from a valid theme colour. The
  // composed name is a temporary that lives until the end of the statement, long enough for the
  // lookup.
  QColor colourOfLine(int index) const {
    QQuickItem* line = item(QByteArray("kitLogLine_" + QByteArray::number(index)).constData());
    return line ? line->property("color").value<QColor>() : QColor();
  }
  // The expected colour comes from the theme in use, so a changed palette does not break the
  // tests.
  QColor theme(const char* colour) const { return m_appParts.theme.property(colour).value<QColor>(); }
};

// The expected summaries follow one pattern: n teams give n + 1 roles, n + 1 areas and 3n + 3
// channels. Three teams make 4, 4 and 12, one team 2, 2 and 6, five teams 6, 6 and 18.
TEST_F(KitWizards, TheClubKitsCountStaysWithinItsBoundsAndItsRunShowsTheLogAndTheEnd) {
  QQuickItem* screen = show("SetupKitScreen", "setupKitScreen");
  ASSERT_NE(screen, nullptr);
  auto* kit = controllerOf<SetupKitRunState>(screen);
  ASSERT_NE(kit, nullptr);
  EXPECT_EQ(textOf(item("setupKitTeamCount")), s("3"));
  EXPECT_EQ(textOf(item("setupKitSummary")), s("4 Rollen, 4 Bereiche, 12 Channels"));
  // Cards count from 0 and there is one for each area, so the last card's index equals the team
  // count.
  EXPECT_TRUE(shown("setupKitPreviewCard_3"));
  saveShot(m_window, s("club-kit-start"));

  // From 3 down to 1, the lower bound: minus goes off while plus stays on.
  for (int i = 0; i < 2; ++i) tap("setupKitFewerTeams");
  EXPECT_EQ(kit->teamCount(), 1);
  EXPECT_FALSE(item("setupKitFewerTeams")->isEnabled());
  EXPECT_TRUE(item("setupKitMoreTeams")->isEnabled());
  EXPECT_EQ(textOf(item("setupKitSummary")), s("2 Rollen, 2 Bereiche, 6 Channels"));
  EXPECT_FALSE(shown("setupKitPreviewCard_2"));
  // From 1 up to 5, the upper bound.
  for (int i = 0; i < 4; ++i) tap("setupKitMoreTeams");
  EXPECT_EQ(textOf(item("setupKitTeamCount")), s("5"));
  EXPECT_FALSE(item("setupKitMoreTeams")->isEnabled());
  EXPECT_TRUE(shown("setupKitPreviewCard_5"));
  EXPECT_EQ(textOf(item("setupKitSummary")), s("6 Rollen, 6 Bereiche, 18 Channels"));
  tap("setupKitFewerTeams");
  tap("setupKitFewerTeams");
  tap("setupKitFewerTeams");
  tap("setupKitFewerTeams");
  ASSERT_EQ(kit->teamCount(), 1);

  // A run: the finances are rate-limited once, the management channel refused.
  FakeKitSpace space;
  // Asked with the channel's name and the attempt, counted from 1. "Finanzen" is refused once and
  // passes on attempt 2; "Geschäftsführung" is refused whatever the attempt; nullopt lets a
  // channel through.
  space.channelRefusal = [](const QString& name, int attempt) -> std::optional<QString> {
    if (name == s("Finanzen") && attempt == 1) return s("M_LIMIT_EXCEEDED: Too Many Requests");
    if (name == s("Geschäftsführung")) return s("M_FORBIDDEN: nicht erlaubt");
    return std::nullopt;
  };
  // Leads to the log's warning about the key ring; the run still has to reach its end.
  space.ringPossible = false;
  kit->setPorts(space.ports());
  tap("setupKitStartButton");
  ASSERT_TRUE(kit->running());
  EXPECT_FALSE(shown("setupKitStart")) << "no second start while it runs";
  EXPECT_TRUE(shown("kitRunning"));
  // Stops in the middle, once this line is logged, so that the running page can be looked at.
  space.drive(*kit, [&] { return kit->log().contains(s("  → Channel \"Planung\"")); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("kitLogLine_0"); }));
  saveShot(m_window, s("club-kit-run"));
  // Without a condition the run goes on to its end.
  space.drive(*kit);
  ASSERT_TRUE(kit->done());
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("kitDone"); }));
  EXPECT_FALSE(shown("kitRunning"));
  EXPECT_EQ(textOf(item("kitDoneTitle")), s("Einrichtung abgeschlossen!"));
  const QStringList log = kit->log();
  EXPECT_TRUE(log.contains(s("  ⚠ Schlüsselring nicht angelegt, Bereich nutzt den Space-Ring")));
  EXPECT_TRUE(log.contains(s("    (rate-limit, retry in 2s)")));
  EXPECT_TRUE(log.contains(s("  ⚠ Fehler bei \"Geschäftsführung\": M_FORBIDDEN: nicht erlaubt")));
  // The retried "Finanzen" counts as created, so 7 less the one refused leaves 6.
  EXPECT_EQ(log.last(), s("  6 von 7 Channels erstellt (1 fehlgeschlagen)"));
  // The line with "⚠" in the secondary colour; the log's end in sight.
  const int warning = int(log.indexOf(s("⚠ Einrichtung mit Fehlern abgeschlossen")));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return item(QByteArray("kitLogLine_" + QByteArray::number(warning))) != nullptr; }));
  EXPECT_EQ(colourOfLine(warning), theme("textSecondary"));
  saveShot(m_window, s("club-kit-done"));
}

TEST_F(KitWizards, LogLinesWithTheirMarksTakeTheAccentAndTheErrorColour) {
  QQuickItem* screen = show("SetupKitScreen", "setupKitScreen");
  auto* kit = controllerOf<SetupKitRunState>(screen);
  ASSERT_NE(kit, nullptr);
  // A run that stops at its second role goes back to the start page with the count kept.
  FakeKitSpace space;
  // The refused role ends the whole run, unlike the refused channel in the test above, which is
  // merely counted.
  space.refusedRole = s("Geschäftsführung");
  kit->setPorts(space.ports());
  // From the initial 3 to 4; finding 4 again after the stop shows that the count was not reset.
  kit->addTeam();
  tap("setupKitStartButton");
  space.drive(*kit);
  EXPECT_FALSE(kit->running());
  EXPECT_FALSE(kit->done());
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("setupKitStart"); }));
  EXPECT_EQ(textOf(item("setupKitTeamCount")), s("4"));
  ASSERT_FALSE(kit->log().isEmpty());
  EXPECT_EQ(kit->log().last(), s("✗ Fehler: Rolle abgelehnt"));

  // The next run's lines: "✓" in the accent colour, the others in the secondary one.
  space.refusedRole.reset();
  tap("setupKitStartButton");
  EXPECT_TRUE(kit->log().size() == 1) << "the log starts anew";
  space.drive(*kit);
  ASSERT_TRUE(kit->done());
  // If the line were missing, indexOf would give -1, no item would bear that name and the wait
  // below would fail.
  const int end = int(kit->log().indexOf(s("✓ Einrichtung abgeschlossen!")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(QByteArray("kitLogLine_" + QByteArray::number(end))) != nullptr; }));
  EXPECT_EQ(colourOfLine(end), theme("primary"));
  EXPECT_EQ(colourOfLine(end + 1), theme("textSecondary"));
}

// The wizard returns to its start page after a stop, so the page is built directly here with
// finished entries. That checks the step from tone to colour, without the step from mark to tone.
TEST_F(KitWizards, TheStopLineOfAFailedRunIsDrawnInTheErrorColour) {
  // The log box alone, as the progress page shows it after a stop.
  QQuickItem* page = showElement(
      "import Vynora.Shared\nimport Vynora.SetupKits",
      "KitProgressPage { objectName: \"page\"; anchors.fill: parent; running: false; done: false; doneTitle: \"\"; "
      "doneText: \"\"; finishText: \"\"; entries: [{text: \"Erstelle Rolle\", tone: \"secondary\"}, "
      "{text: \"\", tone: \"secondary\"}, {text: \"✗ Fehler: Rolle abgelehnt\", tone: \"error\"}] }",
      "page");
  ASSERT_NE(page, nullptr);
  // Names follow the index in entries, and the empty entry takes number 1, so the error line is
  // number 2.
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("kitLogLine_2") != nullptr; }));
  EXPECT_EQ(colourOfLine(2), theme("error"));
  EXPECT_EQ(colourOfLine(0), theme("textSecondary"));
  EXPECT_FALSE(shown("kitDone"));
}

TEST_F(KitWizards, TheStarterKitShowsItsTemplateInTheLanguageAndItsOwnTextsInGerman) {
  // Has to stand before the screen is built, and lasts to the end of the test.
  diz::testing::LanguageScope english(ui::AppLanguage::english);
  QQuickItem* screen = show("StarterKitScreen", "starterKitScreen");
  ASSERT_NE(screen, nullptr);
  auto* kit = controllerOf<StarterKitRunState>(screen);
  ASSERT_NE(kit, nullptr);
  QStringList cards;
  for (int i = 0; i < 3; ++i) {
    QQuickItem* card = item(QByteArray("starterKitPreviewCard_" + QByteArray::number(i)).constData());
    ASSERT_NE(card, nullptr);
    // The cards share these object names, so the search starts at the card and not at the window.
    // Each card adds its title and then its channel, giving six texts for three cards.
    cards << textOf(findItem(card, s("kitPreviewTitle"))) << textOf(findItem(card, s("kitPreviewChannel")));
  }
  EXPECT_EQ(cards, (QStringList{s("Start"), s("Server Rules"), s("General"), s("Café"), s("Off-topic"), s("Lounge")}));
  EXPECT_EQ(textOf(item("starterKitStartButton")), s("Einrichten starten"));
  EXPECT_EQ(screen->property("title").toString(), s("Starter-Kit"));
  saveShot(m_window, s("starter-kit-start"));

  FakeKitSpace space;
  kit->setPorts(space.ports());
  tap("starterKitStartButton");
  space.drive(*kit);
  ASSERT_TRUE(kit->done());
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("kitDone"); }));
  // One channel for each of the three cards.
  EXPECT_EQ(space.channels.size(), 3);
  saveShot(m_window, s("starter-kit-done"));
}

}  // namespace
}  // namespace diz::kits
