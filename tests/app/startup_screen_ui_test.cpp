// The root screen as the app shows it: the real Main.qml, offscreen, over a start sequence
// that the test finishes by hand.

#include "app/router/router.h"
#include "app/run_startup.h"
#include "app/start/app_settings_controller.h"
#include "app/startup_root.h"
#include "app/startup_step_error.h"
#include "backend/base/backend_errors.h"
#include "backend/composition/diz_backend.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "elements/material_icons.h"
#include "qml_fixture.h"
#include "run_task.h"
#include "shared/theme.h"
#include "start_gate.h"
#include "ui/snack_bar.h"

#include <QFile>
#include <QFont>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngineExtensionPlugin>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <memory>
#include "app_plugin_import.h"

using namespace diz::app;
using namespace diz::elements;
using namespace diz::ui;
using diz::testing::StartGate;

namespace {

// Shows the app's root window over a start that stays pending until the test ends it through
// m_gate, with fail() or succeed(). Tests then look at the window by object name. Because the
// outcome reaches the view through the event loop, they wait with qWaitFor before checking it.
class StartupScreen : public diz::testing::QmlFixture {
 protected:
  void show() {
    auto* root = new StartupRoot(m_gate.function(), m_engine.get());
    m_root = root;
    showMain(root);
  }
  // Searches the item tree afresh on each call, so the result follows the screen as views come and
  // go. It can be null, so a test that dereferences it first checks shows() or the pointer.
  QQuickItem* item(const char* name) const { return findItem(m_window->contentItem(), QString::fromLatin1(name)); }
  // A missing item and a hidden one both count as not shown. EXPECT_FALSE(shows(...)) therefore
  // doesn't prove that the view was destroyed.
  bool shows(const char* name) const {
    QQuickItem* found = item(name);
    return found && found->isVisible();
  }

  // Supplies the start function that StartupRoot runs. calls() counts the runs, which is how a
  // retry is told from a mere change of view.
  StartGate m_gate;
  StartupRoot* m_root = nullptr;
};

TEST_F(StartupScreen, ShowsTheSplashWhileTheStartIsPending) {
  show();
  ASSERT_TRUE(shows("startupSplash"));
  QQuickItem* splash = item("startupSplash");
  // The theme's default logo size and radius. The theme test below changes the same two values to
  // 120 and 12.
  EXPECT_EQ(splash->width(), 100);
  EXPECT_EQ(splash->height(), 100);
  EXPECT_EQ(splash->property("radius").toReal(), 20);
  EXPECT_TRUE(splash->property("loaded").toBool());
  EXPECT_FALSE(shows("startupErrorView"));
  EXPECT_FALSE(shows("appRoot"));
}

TEST_F(StartupScreen, AFailedSignInShowsTheFailureAndRetryRunsTheStartAgain) {
  show();
  // The error carries the name of the step and the message apart. The view joins them with a
  // colon, giving "Anmeldung: Zeitüberschreitung nach 30s" as the detail, while the title and the
  // explanation stay general.
  m_gate.fail(StartupStepError(QStringLiteral("Anmeldung"), QStringLiteral("Zeitüberschreitung nach 30s")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("startupErrorView"); }));
  EXPECT_FALSE(shows("startupSplash"));
  EXPECT_EQ(textOf(item("errorTitle")), QStringLiteral("Start fehlgeschlagen"));
  EXPECT_EQ(textOf(item("errorExplanation")),
            QStringLiteral("Die App konnte nicht gestartet werden. Bitte prüfe deine Internetverbindung und versuche "
                           "es erneut."));
  EXPECT_EQ(textOf(item("errorDetail")), QStringLiteral("Anmeldung: Zeitüberschreitung nach 30s"));
  EXPECT_EQ(textOf(item("errorIcon")), MaterialIcons::glyph(MaterialIcons::kWifiOff));

  QQuickItem* retry = item("retryButton");
  ASSERT_NE(retry, nullptr);
  EXPECT_EQ(textOf(retry), QStringLiteral("Erneut versuchen"));
  EXPECT_TRUE(retry->isEnabled());
  click(m_window, retry);
  // The second run is pending in the gate again, so the splash stays up and can be checked without
  // a race.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("startupSplash"); }));
  // One run from show() and one from the retry.
  EXPECT_EQ(m_gate.calls(), 2);
  EXPECT_FALSE(shows("startupErrorView"));
}

TEST_F(StartupScreen, AnUnreachableSecureStoreShowsTheSecurityFailure) {
  const QString message =
      QStringLiteral("Keystore ist nicht erreichbar. Bitte starte das Gerät neu und versuche es erneut.");
  show();
  // The type of the exception picks the view: this one brings its own title and a lock icon in
  // place of the Wi-Fi one. Its message serves as the explanation, and again as the detail behind
  // the name of the exception.
  m_gate.fail(diz::backend::SecureStorageException(message));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("startupErrorView"); }));
  EXPECT_EQ(textOf(item("errorTitle")), QStringLiteral("Sicherheitsfehler"));
  EXPECT_EQ(textOf(item("errorExplanation")), message);
  EXPECT_EQ(textOf(item("errorDetail")), QStringLiteral("SecureStorageException: ") + message);
  EXPECT_EQ(textOf(item("errorIcon")), MaterialIcons::glyph(MaterialIcons::kLockOutline));
  EXPECT_TRUE(item("retryButton")->isEnabled());
}

TEST_F(StartupScreen, ASucceededStartShowsTheAppRoot) {
  show();
  m_gate.succeed();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("appRoot"); }));
  EXPECT_FALSE(shows("startupSplash"));
  EXPECT_FALSE(shows("inlineErrorBox"));
  QQuickItem* appRoot = item("appRoot");
  // The app root has to fill the window, not keep a size of its own.
  EXPECT_EQ(appRoot->width(), m_window->width());
  EXPECT_EQ(appRoot->height(), m_window->height());
}

TEST_F(StartupScreen, TheSplashAndTheFailureViewFollowTheTheme) {
  diz::shared::Theme& theme = m_appParts.theme;
  // The guard runs on each way out of the body, also when a failed ASSERT returns early, so the
  // changed values don't outlast the test.
  const auto restore = qScopeGuard([&theme] { theme.resetToDefaults(); });
  show();
  QQuickItem* splash = item("startupSplash");
  ASSERT_NE(splash, nullptr);
  // Applied while the splash is already on screen. The sizes are read right after it with no wait,
  // so the bindings must follow the theme within this call.
  theme.apply({{QStringLiteral("logoSize"), 120}, {QStringLiteral("radiusLarge"), 12}});
  EXPECT_EQ(splash->width(), 120);
  EXPECT_EQ(splash->height(), 120);
  EXPECT_EQ(splash->property("radius").toReal(), 12);

  m_gate.fail(StartupStepError(QStringLiteral("Anmeldung"), QStringLiteral("Zeitüberschreitung nach 30s")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("startupErrorView"); }));
  // The failure view is up before its values change: the icon takes its colour from "error" and
  // the title its pixel size from "textTitle".
  theme.apply({{QStringLiteral("error"), QStringLiteral("#00FF00")}, {QStringLiteral("textTitle"), 30}});
  EXPECT_EQ(item("errorIcon")->property("color").value<QColor>(), QColor(QStringLiteral("#00FF00")));
  EXPECT_EQ(item("errorTitle")->property("font").value<QFont>().pixelSize(), 30);
  // Going back to the defaults must reach the open view as well, not only the next one built.
  theme.resetToDefaults();
  EXPECT_EQ(item("errorIcon")->property("color").value<QColor>(), QColor(QStringLiteral("#F44336")));
  EXPECT_EQ(item("errorTitle")->property("font").value<QFont>().pixelSize(), 20);
}

// The window opens at the theme's size; once the user gave it another, a change of the theme
// (another theme chosen, the text scale) keeps it.
TEST_F(StartupScreen, TheWindowOpensAtTheThemesSizeAndKeepsTheOneTheUserGaveIt) {
  diz::shared::Theme& theme = m_appParts.theme;
  const auto restore = qScopeGuard([&theme] { theme.resetToDefaults(); });
  show();
  // The theme's size is cut to whole pixels, since a window's width and height are integers.
  EXPECT_EQ(m_window->width(), int(theme.windowWidth()));
  EXPECT_EQ(m_window->height(), int(theme.windowHeight()));
  m_window->resize(1280, 800);
  // The window system may apply a resize later, so the test waits until the window reports the new
  // size before it touches the theme.
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->width() == 1280 && m_window->height() == 800; }));
  theme.apply({{QStringLiteral("radiusLarge"), 12}});
  // A second change of the theme, this time back to its defaults. Neither this one nor the radius
  // change may pull the window back to the theme's size.
  theme.resetToDefaults();
  EXPECT_EQ(m_window->width(), 1280);
  EXPECT_EQ(m_window->height(), 800);
}

TEST_F(StartupScreen, ASnackShowsItsTextForFourSecondsWhileItsScreenIsThere) {
  show();
  // Looked up through the window's object tree, since item() finds only visual items and the test
  // needs just the properties of this object.
  QObject* snack = m_window->findChild<QObject*>(QStringLiteral("snackBar"));
  ASSERT_NE(snack, nullptr);
  EXPECT_FALSE(snack->property("opened").toBool());

  auto gone = std::make_unique<QObject>();
  // A QPointer turns null once its object is destroyed. Both calls below get a screen that is
  // already gone, and each must drop its message instead of opening the bar.
  const QPointer<QObject> goneScreen(gone.get());
  gone.reset();
  showSnack(goneScreen, QStringLiteral("nie gezeigt"));
  showErrorSnack(goneScreen, std::make_exception_ptr(diz::DizError(QStringLiteral("x"))));
  EXPECT_FALSE(snack->property("opened").toBool());

  // Any living QObject will do as the screen. This one stays alive to the end of the test, so the
  // messages sent for it are shown.
  QObject screen;
  showSnack(&screen, QStringLiteral("Gespeichert"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return snack->property("opened").toBool(); }, 5000));
  EXPECT_EQ(snack->property("text").toString(), QStringLiteral("Gespeichert"));
  EXPECT_TRUE(SnackBarHost::instance().showing());
  // Checks the constant only; the test doesn't sit out the four seconds.
  EXPECT_EQ(SnackBarHost::kShownFor, std::chrono::milliseconds(4000));

  // A task that throws makes runReportingErrors yield false and put an error snack on the bar; one
  // that finishes yields true, as the last check shows.
  const bool reported = diz::testing::runTask(runReportingErrors(&screen, []() -> QCoro::Task<void> {
    throw diz::DizError(QStringLiteral("DIZ_ERRCODE=M_TOO_LARGE"));
    // Never reached, but the keyword makes the lambda a coroutine. Without it the lambda would be
    // a plain function that throws when called, before there is a task to await.
    co_return;
  }));
  EXPECT_FALSE(reported);
  // The text names the type of the error and leaves out its raw message with the error code.
  EXPECT_EQ(snack->property("text").toString(), QStringLiteral("Fehler (DizError)")) << "no backend installed here";
  EXPECT_TRUE(diz::testing::runTask(runReportingErrors(&screen, []() -> QCoro::Task<void> { co_return; })));
}

TEST_F(StartupScreen, ASnackWithAnActionShowsItsButtonWhoseTapRunsTheActionAndEndsTheSnack) {
  show();
  QObject* snack = m_window->findChild<QObject*>(QStringLiteral("snackBar"));
  ASSERT_NE(snack, nullptr);
  SnackBarHost& host = SnackBarHost::instance();
  // Counts the runs of the action, so that a second run would show as well as a missing one.
  int ran = 0;
  host.showWithAction(
      QStringLiteral("Das Design bestimmt die Farben."), QStringLiteral("Design"), [&ran] { ++ran; },
      std::chrono::milliseconds(5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return snack->property("opened").toBool(); }, 5000));
  auto* content = snack->property("contentItem").value<QQuickItem*>();
  ASSERT_NE(content, nullptr);
  QQuickItem* button = nullptr;
  // Looks only at the direct children of the content item, so the button has to stay directly
  // under it to be found.
  for (QQuickItem* child : content->childItems()) {
    if (child->objectName() == QStringLiteral("snackBarAction")) button = child;
  }
  ASSERT_NE(button, nullptr);
  // A button without a width has not been laid out yet, and a click on its computed centre could
  // miss it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return button->isVisible() && button->width() > 0; }));
  EXPECT_EQ(button->property("text").toString(), QStringLiteral("Design"));
  // mouseClick takes window coordinates, so the centre is mapped out of the button's own: a button
  // 80 by 40 gives (40, 20) before the mapping.
  const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
  QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
  ASSERT_TRUE(QTest::qWaitFor([&] { return ran == 1; }));
  // The tap ends the snack at once, well before its 5000 ms are over, and clears the label too.
  EXPECT_FALSE(host.showing());
  EXPECT_TRUE(host.actionLabel().isEmpty());

  // A plain snack afterwards carries no button.
  host.show(QStringLiteral("Gespeichert"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return snack->property("opened").toBool(); }, 5000));
  EXPECT_FALSE(button->isVisible());
  // Called directly, as there is no button to tap. The count stays at 1 only if the host forgot
  // the action of the earlier snack.
  host.triggerAction();
  EXPECT_EQ(ran, 1) << "a snack without an action runs none";
}

TEST_F(StartupScreen, TheSnackBarIsOnTheColourOfItsKind) {
  using Kind = SnackBarHost::Kind;
  show();
  QObject* snack = m_window->findChild<QObject*>(QStringLiteral("snackBar"));
  ASSERT_NE(snack, nullptr);
  auto* background = snack->property("background").value<QQuickItem*>();
  ASSERT_NE(background, nullptr);
  SnackBarHost& host = SnackBarHost::instance();
  host.show(QStringLiteral("Gespeichert"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return snack->property("opened").toBool(); }, 5000));
  // The style's own colour, which neither kind keeps.
  const QColor plain = background->property("color").value<QColor>();
  const diz::shared::Theme& theme = m_appParts.theme;
  // If the plain colour equalled one of the other two, the cases below couldn't tell the kinds
  // apart.
  ASSERT_NE(plain, theme.success());
  ASSERT_NE(plain, theme.error());

  struct Case {
    const char* name;
    Kind kind;
    QColor colour;
  };
  // The order matters: plain comes last, right after error, to show that the colour of the kind
  // before it is taken off again.
  const Case cases[] = {
      {"success", Kind::Success, theme.success()},
      {"error", Kind::Error, theme.error()},
      {"plain again", Kind::Plain, plain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each message replaces the one on show without closing the bar. Text and colour are read at
    // once, so both must change within the call.
    host.show(QString::fromUtf8(c.name), c.kind);
    EXPECT_EQ(snack->property("text").toString(), QString::fromUtf8(c.name));
    EXPECT_EQ(background->property("color").value<QColor>(), c.colour);
    EXPECT_TRUE(snack->property("opened").toBool());
  }
}

// The whole start sequence as the app runs it, without the native library and with an
// in-memory keychain: the root view goes from the splash to the app, or to the failure view of
// the step that failed.
class WholeStart : public StartupScreen {
 protected:
  // The environment variable and the options are set before the base fixture starts. A test may
  // still change m_options in its body, up to the call of showWholeStart().
  void SetUp() override {
    ASSERT_TRUE(m_noLibrary.isValid());
    // Points the lookup of the native library at a fresh, empty directory.
    qputenv("DIZ_NATIVE_DIR", m_noLibrary.path().toUtf8());
    m_options.stores.secureStore = std::make_shared<diz::backend::InMemorySecureStore>();
    // The start works on the fixture's own parts, so a text scale it loads can be read from
    // m_appParts.theme.
    m_options.parts = &m_appParts;
    StartupScreen::SetUp();
  }
  // The router, the environment variable and the installed backend belong to the process, not to
  // the fixture. They are cleared here so that the next test begins without a route and without a
  // backend.
  void TearDown() override {
    StartupScreen::TearDown();
    diz::app::Router::instance().reset();
    qunsetenv("DIZ_NATIVE_DIR");
    diz::backend::DizBackend::uninstall();
  }
  void showWholeStart() {
    // The options are copied now, and the lambda keeps that copy, so each retry runs with the same
    // ones. Changes to m_options after this point have no effect. The stores are shared pointers,
    // so the attempts do share their contents.
    const StartupOptions options = m_options;
    auto* root = new StartupRoot([options] { return runStartupWith(options); }, m_engine.get());
    m_root = root;
    showMain(root);
  }

  QTemporaryDir m_noLibrary;
  QTemporaryDir m_data;
  StartupOptions m_options;
};

TEST_F(WholeStart, ReachesTheAppAndHandsOverTheControllers) {
  showWholeStart();
  // The real steps run here instead of the gate, hence the longer limit of ten seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("appRoot"); }, 10000));
  ASSERT_TRUE(m_root->result());
  EXPECT_TRUE(m_root->result()->settings);
  EXPECT_TRUE(m_root->result()->session);
  EXPECT_TRUE(diz::backend::DizBackend::isInstalled());
}

TEST_F(WholeStart, TheRoutedAppOpensAtTheLoginWithoutASession) {
  showWholeStart();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("appRoot"); }, 10000));
  // Waited for on its own, since the app root can be visible before the routed screen is.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("loginScreen"); }));
  EXPECT_TRUE(shows("passkeyButton"));
  EXPECT_EQ(diz::app::Router::instance().currentPath(), QStringLiteral("/login"));
}

TEST_F(WholeStart, AFailedStepShowsTheFailureViewAndTheRetryRunsEveryStepAgain) {
  // Shared because the function is copied along with the options: each copy counts in the same
  // integer, which the test reads at the end.
  auto attempts = std::make_shared<int>(0);
  m_options.ensureInstallationCredential = [attempts]() -> QCoro::Task<void> {
    // Only the first attempt fails, so the retry gets past this step and reaches the app.
    if (++*attempts == 1) throw diz::DizError(QStringLiteral("kein Ausweis"));
    co_return;
  };
  // The settings load before the failed step: the view speaks their language.
  ASSERT_TRUE(m_data.isValid());
  m_options.stores.preferences =
      std::make_shared<diz::backend::PreferencesStore>(m_data.filePath(QStringLiteral("preferences.json")));
  m_options.stores.preferences->setString(QStringLiteral("appLanguage"), QStringLiteral("fr"));
  showWholeStart();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("startupErrorView"); }, 10000));
  EXPECT_EQ(textOf(item("errorTitle")), QString::fromUtf16(u"Échec du démarrage"));
  EXPECT_EQ(textOf(item("retryButton")), QString::fromUtf16(u"Réessayer"));
  // The name of the step and the raw message stay as they were thrown, while the title and the
  // button are in French.
  EXPECT_EQ(textOf(item("errorDetail")), QStringLiteral("Ausweis: kein Ausweis"));
  click(m_window, item("retryButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("appRoot"); }, 10000));
  EXPECT_EQ(*attempts, 2);
}

// The settings as the start loads them: the stored text scale kept within 0.8 .. 1.5 on every
// screen's type sizes, and a new language builds the shown screen again in it.
TEST_F(WholeStart, TheTextScaleStaysInItsLimitsAndANewLanguageRebuildsTheScreen) {
  ASSERT_TRUE(m_data.isValid());
  const QString file = m_data.filePath(QStringLiteral("preferences.json"));
  {
    // The inner scope closes the file, which flushes it to disk before the store is created over
    // it.
    QFile stored(file);
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
    stored.write(R"({"appLanguage":"de","fontScale":3.0})");
  }
  m_options.stores.preferences = std::make_shared<diz::backend::PreferencesStore>(file);
  diz::shared::Theme& theme = m_appParts.theme;
  const auto resetScale = qScopeGuard([&theme] { theme.setTextScale(1.0); });
  // Read before the start applies the stored scale, as the base for the sizes expected below.
  const qreal brand = theme.values().textBrand;
  showWholeStart();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("loginScreen"); }, 10000));
  EXPECT_DOUBLE_EQ(theme.textScale(), 1.5) << "3.0 is above the limit";
  // A pixel size is whole pixels.
  EXPECT_EQ(item("loginTitle")->property("font").value<QFont>().pixelSize(), int(brand * 1.5));
  EXPECT_EQ(item("userNameField")->property("placeholderText").toString(), QStringLiteral("Benutzername"));

  AppSettingsController& settings = *m_root->result()->settings;
  UserSettingsChange smaller;
  // Below the lower limit, so both the settings and the theme must end at 0.8. The limit thus
  // holds for changes made while the app runs, not only for the value loaded at the start.
  smaller.fontScale = 0.5;
  settings.apply(smaller);
  EXPECT_DOUBLE_EQ(settings.settings().fontScale, 0.8);
  EXPECT_DOUBLE_EQ(theme.textScale(), 0.8);
  EXPECT_EQ(item("loginTitle")->property("font").value<QFont>().pixelSize(), int(brand * 0.8));

  // Turns null when the old screen is destroyed. That tells a rebuilt screen from one that only
  // had its texts changed in place.
  const QPointer<QQuickItem> before = item("loginScreen");
  UserSettingsChange english;
  english.language = AppLanguage::english;
  settings.apply(english);
  // Both halves are needed: the old screen must be gone and a new one of the same name visible.
  ASSERT_TRUE(QTest::qWaitFor([&] { return before.isNull() && shows("loginScreen"); }, 5000))
      << "the screen is built anew";
  EXPECT_EQ(item("userNameField")->property("placeholderText").toString(), QStringLiteral("Username"));
  EXPECT_EQ(diz::app::Router::instance().currentPath(), QStringLiteral("/login")) << "on the same route";
}

// Controls that name no type size of their own draw in the sizes Material's own style gave them,
// whatever the user's text size, while the theme's type sizes follow it. They are placed in the
// app's own window, under its font, as a screen places them.
TEST_F(WholeStart, ControlsWithoutATypeSizeKeepTheToolkitsSizesAndTheThemesSizesFollowTheTextSize) {
  ASSERT_TRUE(m_data.isValid());
  const QString file = m_data.filePath(QStringLiteral("preferences.json"));
  {
    QFile stored(file);
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
    stored.write(R"({"appLanguage":"de","fontScale":1.5})");
  }
  m_options.stores.preferences = std::make_shared<diz::backend::PreferencesStore>(file);
  diz::shared::Theme& theme = m_appParts.theme;
  const auto resetScale = qScopeGuard([&theme] { theme.setTextScale(1.0); });
  showWholeStart();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("loginScreen"); }, 10000));
  ASSERT_DOUBLE_EQ(theme.textScale(), 1.5);

  // Uses the app's own engine, so that the controls get the same style and the same Theme as the
  // screens.
  QQmlComponent component(m_engine.get());
  component.setData(R"(
      import QtQuick
      import QtQuick.Controls
      import Vynora.Shared
      Column {
        Label { objectName: "plainLabel"; text: "Hallo" }
        Label { objectName: "themedLabel"; text: "Hallo"; font.pixelSize: Theme.textBody }
        Switch { objectName: "plainSwitch"; text: "An" }
        CheckBox { objectName: "plainCheckBox"; text: "Ja" }
        RadioButton { objectName: "plainRadio"; text: "Eins" }
        ItemDelegate { objectName: "plainRow"; text: "Zeile" }
        ToolButton { objectName: "plainToolButton"; text: "Speichern" }
        Button { objectName: "flatButton"; flat: true; text: "Abbrechen" }
        Button { objectName: "raisedButton"; text: "Weiter" }
        MenuItem { objectName: "plainMenuItem"; text: "Löschen" }
        ComboBox { objectName: "plainChoice"; model: ["A", "B"] }
        TextField { objectName: "plainField" }
        TextArea { objectName: "plainArea" }
        ToolTip { objectName: "plainTip"; text: "Tipp" }
      })",
                    QUrl(QStringLiteral("qrc:/controls_in_the_app_window.qml")));
  ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
  // The parent is set as an initial property, so the controls sit under the window's content item
  // from their creation and take over its font. A visual parent doesn't own the object, so the
  // unique_ptr keeps it and deletes it when the test ends.
  std::unique_ptr<QObject> column(component.createWithInitialProperties(
      {{QStringLiteral("parent"), QVariant::fromValue(m_window->contentItem())}}));
  ASSERT_NE(column, nullptr);
  // Uses EXPECT because a failed ASSERT returns without a value, which can't compile in a lambda
  // that returns a font. A missing control is reported by name and gives a default font. findChild
  // also reaches the tool tip, which is a popup and not an item in the column.
  const auto fontOf = [&](const char* name) {
    QObject* found = column->findChild<QObject*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found ? found->property("font").value<QFont>() : QFont();
  };

  struct Case {
    const char* name;
    int pixelSize;  // at the text sizes 1.5 and 0.8 alike
    // -1 leaves the weight unchecked.
    int weight;
  };
  const Case fixed[] = {
      {"plainLabel", 14, QFont::Normal},
      {"plainSwitch", 14, QFont::Normal},
      {"plainCheckBox", 14, QFont::Normal},
      {"plainRadio", 14, QFont::Normal},
      {"plainRow", 14, -1},
      {"plainToolButton", 14, -1},
      {"flatButton", 14, QFont::Medium},
      {"plainMenuItem", 16, QFont::Normal},
      {"plainChoice", 16, QFont::Normal},
      {"plainField", 16, QFont::Normal},
      {"plainArea", 16, QFont::Normal},
      {"plainTip", 14, QFont::Medium},
  };
  // Reads the live controls on each call. The second call therefore proves that the existing
  // controls follow the new scale, or keep their size, without being created again.
  const auto checkAt = [&](qreal scale) {
    SCOPED_TRACE(scale);
    for (const Case& c : fixed) {
      SCOPED_TRACE(c.name);
      const QFont font = fontOf(c.name);
      EXPECT_EQ(font.pixelSize(), c.pixelSize);
      if (c.weight >= 0) {
        EXPECT_EQ(int(font.weight()), c.weight);
      }
      EXPECT_EQ(font.family(), theme.fontFamily()) << "the window's family";
    }
    // The theme's sizes: a body text, and a raised button's label of 16 at weight 600.
    EXPECT_EQ(fontOf("themedLabel").pixelSize(), qRound(theme.values().textBody * scale));
    // 16 * 1.5 gives 24, and 16 * 0.8 = 12.8 rounds to 13.
    EXPECT_EQ(fontOf("raisedButton").pixelSize(), qRound(16 * scale));
    EXPECT_EQ(int(fontOf("raisedButton").weight()), int(QFont::DemiBold));
  };
  checkAt(1.5);

  AppSettingsController& settings = *m_root->result()->settings;
  UserSettingsChange smaller;
  smaller.fontScale = 0.8;
  // The change goes through the settings controller, as one made by the user does, and must reach
  // the theme before the sizes are read again.
  settings.apply(smaller);
  ASSERT_DOUBLE_EQ(theme.textScale(), 0.8);
  checkAt(0.8);
}

}  // namespace
