// The migration screen at its route and the progress view offscreen, without a QML warning: the
// screen's texts and buttons, a run that fails showing its error row and "Noch nicht umschalten.",
// the reset dialog that changes nothing when cancelled; the banner's phases. With
// VYNORA_SCREENSHOT_DIR set, the screen with a report and the banner mid-run are saved there.

#include "app/router/route_table.h"
#include "app/router/router.h"
#include "language_scope.h"
#include "qml_fixture.h"
#include "umzug/check/umzug_progress_board.h"
#include "umzug/screen/umzug_screen_controller.h"

#include <QDir>
#include <QQuickWindow>
#include <QSignalSpy>

#include "app_plugin_import.h"

namespace diz::umzug {
namespace {

// Both helpers work on whatever m_window points to at the time of the call, so a test needs its
// window in place before it looks up an item or saves a picture.
class UmzugScreens : public testing::QmlFixture {
 protected:
  QQuickItem* item(const char* name) const { return findInWindow(m_window, QString::fromLatin1(name)); }
  void save(const char* name) {
    // Unset and empty are treated alike: no folder is made and no frame is awaited, so an ordinary
    // run writes no pictures.
    const QString folder = qEnvironmentVariable("VYNORA_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    // One frame drawn with the last change before the picture is taken.
    QSignalSpy drawn(m_window, &QQuickWindow::frameSwapped);
    // The spy is already listening when the update is requested; the other way round, the frame's
    // signal could be missed. A failed ASSERT here ends save(), and the calling test goes on.
    m_window->requestUpdate();
    ASSERT_TRUE(drawn.wait()) << name;
    ASSERT_TRUE(m_window->grabWindow().save(folder + QLatin1Char('/') + QString::fromLatin1(name)));
  }
};

TEST_F(UmzugScreens, TheScreenShowsItsToolsAndAFailedRunAsAReport) {
  const testing::LanguageScope german(ui::AppLanguage::german);
  // The source hands out a null controller, which makes the run started below end in a report with
  // an error. It is set before the route is opened and the button pressed.
  UmzugScreenController::setControllerSource([] { return nullptr; });
  app::RouterSlots inputs;
  inputs.signedIn = [] { return true; };
  inputs.onboardingDone = [] { return true; };
  app::Router::instance().configure(app::appRouteTable(), inputs);
  showRouterView(480, 900);
  app::Router::instance().push(QStringLiteral("/settings/umzug"));
  // The screen is polled for after the push, since it need not exist as soon as push() returns.
  // The lookups after this line rely on it being there.
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("umzugScreen") != nullptr; }));
  QQuickItem* start = item("umzugStart");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(textOf(start), QStringLiteral("Umzug starten"));
  EXPECT_TRUE(start->isEnabled());
  // The verdict item exists from the start and is merely hidden, so the run's end can be awaited
  // through its visibility.
  EXPECT_FALSE(item("umzugVerdict")->isVisible());

  click(m_window, start);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("umzugVerdict")->isVisible(); }));
  EXPECT_EQ(textOf(item("umzugVerdict")), QStringLiteral("Noch nicht umschalten."));
  EXPECT_TRUE(start->isEnabled()) << "a failure never leaves the screen busy";
  QStringList values;
  for (QQuickItem* v : findItems(m_window->contentItem(), QStringLiteral("umzugRowValue"))) values << textOf(v);
  // The rows are read by position, so a row added or moved on the screen shifts the indexes below.
  // The ASSERT on the count keeps values[4] in range; the error's wording is left open, it just
  // must not be empty.
  ASSERT_EQ(values.size(), 5) << values.join(QLatin1String(" | ")).toStdString();
  EXPECT_EQ(values[0], QStringLiteral("bereit"));
  EXPECT_EQ(values[3], QStringLiteral("nein"));
  EXPECT_FALSE(values[4].isEmpty()) << "the error row";
  save("umzug_screen_report.png");

  // Cancelled, the reset changes nothing.
  click(m_window, item("umzugReset"));
  // A Qt Quick Controls popup is a QObject but not an Item, so item() cannot return it and it is
  // searched among the window's children.
  QObject* dialog = m_window->findChild<QObject*>(QStringLiteral("umzugResetDialog"));
  ASSERT_NE(dialog, nullptr);
  // The opened property turns true after the enter transition has ended, so the click on cancel
  // does not land on a dialog still moving. Closing is awaited through visible for the same
  // reason.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }));
  QQuickItem* cancel = item("umzugResetCancel");
  ASSERT_NE(cancel, nullptr);
  click(m_window, cancel);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }));
  EXPECT_TRUE(item("umzugVerdict")->isVisible()) << "the report stays";
  // The router is a shared instance, so the pushed route is taken off again.
  app::Router::instance().back();
}

TEST_F(UmzugScreens, TheBannerFollowsTheProgress) {
  const testing::LanguageScope german(ui::AppLanguage::german);
  UmzugProgressBoard& board = UmzugProgressBoard::instance();
  // The shared board is put into its hidden state before the view loads; otherwise a phase left
  // from earlier could make the first visibility check fail.
  board.show(UmzugProgress{});
  m_engine->loadData(
      "import QtQuick\nimport QtQuick.Controls\nimport Vynora.Umzug\n"
      "ApplicationWindow { width: 480; height: 200; visible: true\n"
      "  UmzugProgressView { anchors.left: parent.left; anchors.right: parent.right } }\n");
  // A QML error would leave the list of root objects empty, so this must hold before first() is
  // called.
  ASSERT_EQ(m_engine->rootObjects().size(), 1);
  // This test loads its own window instead of the router's, so m_window has to be set by hand for
  // item() and save().
  m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
  QQuickItem* view = item("umzugProgressView");
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->isVisible());

  // The view is never touched directly: each change goes through the board, and the wait gives the
  // bindings time to follow.
  board.show(
      UmzugProgress{UmzugsPhase::laeuft, QString::fromUtf8("Deine Nachrichtenschlüssel werden übertragen …"), 0, 0});
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }));
  EXPECT_TRUE(item("umzugSpinner")->isVisible()) << "indeterminate while the total is 0";
  EXPECT_EQ(textOf(item("umzugProgressDetail")), QString::fromUtf8("Bitte die App geöffnet lassen"));

  board.show(
      UmzugProgress{UmzugsPhase::laeuft, QString::fromUtf8("Deine Nachrichtenschlüssel werden übertragen …"), 30, 120});
  // With a total above 0 the meter appears, at 30 / 120 = 0.25. Waiting for it first means the
  // value and texts are read after the update.
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("umzugMeter")->isVisible(); }));
  EXPECT_DOUBLE_EQ(item("umzugMeter")->property("value").toDouble(), 0.25);
  EXPECT_EQ(textOf(item("umzugProgressDetail")), QString::fromUtf8("30 von 120 · Bitte die App geöffnet lassen"));
  EXPECT_EQ(textOf(item("umzugProgressText")), QString::fromUtf8("Deine Nachrichtenschlüssel werden übertragen …"));
  save("umzug_progress_mid_run.png");

  board.show(UmzugProgress{UmzugsPhase::fertig, QStringLiteral("Fertig."), 120, 120});
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("umzugDoneMark")->isVisible(); }));
  EXPECT_FALSE(item("umzugProgressDetail")->isVisible());
  // Besides checking that the view hides again, this leaves the shared board without a running
  // phase.
  board.show(UmzugProgress{});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }));
}

}  // namespace
}  // namespace diz::umzug
