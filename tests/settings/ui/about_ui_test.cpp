// The debug protocol, the legal texts and the licence pages as the app's router opens them,
// offscreen and without a warning: the protocol follows new lines and copies itself, the
// legal text takes the app's language, the licence page leads to both generated lists.
#include "shots.h"

#include "app/router/route_table.h"
#include "app/router/router.h"
#include "log/debug_log.h"
#include "qml_fixture.h"
#include "settings/about/debug_log_screen_state.h"
#include "settings/about/debug_protocol.h"
#include "window_input.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngineExtensionPlugin>
#include <QTest>

#include "app_plugin_import.h"

namespace diz::testing {
namespace {

// Decodes as UTF-8, so literals with umlauts or "ø" compare equal to the drawn texts; read as
// Latin-1, each of them would become two characters.
QString s(const char* text) { return QString::fromUtf8(text); }

// The router is one instance for the whole process, so each test configures it in SetUp and resets
// it in TearDown. Tests push a route, wait for the screen by its object name and then read the
// drawn items.
class AboutScreens : public QmlFixture {
 protected:
  void SetUp() override {
    QmlFixture::SetUp();
    app::RouterSlots inputs;
    inputs.signedIn = [] { return true; };
    inputs.onboardingDone = [] { return true; };
    app::Router::instance().configure(app::appRouteTable(), inputs);
    // A screen of its own at the bottom, so back has somewhere to go.
    app::Router::instance().go(s("/privacy"));
    showRouterView(720, 1000);
  }
  void TearDown() override {
    // The engine goes first, so the QML screens are gone before the router they were opened by is
    // reset.
    m_engine.reset();
    QmlFixture::TearDown();
    app::Router::instance().reset();
  }
  // Pushes the route and waits until the screen of this name is shown. On a timeout it adds a
  // failure with the screen found instead, its inline error and the QML warnings, and returns
  // null; that failure does not stop the test, so callers assert on the result.
  QQuickItem* open(const char* route, const char* screenName) {
    app::Router::instance().push(s(route));
    if (!QTest::qWaitFor([&] {
          QQuickItem* shown = shownScreen();
          return shown && shown->objectName() == s(screenName);
        })) {
      QQuickItem* shown = shownScreen();
      ADD_FAILURE() << route << " shows " << (shown ? shown->objectName().toStdString() : std::string("nothing")) << " "
                    << (shown ? textOf(findItem(shown, QStringLiteral("inlineErrorText"))).toStdString()
                              : std::string())
                    << ": " << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
      return nullptr;
    }
    return shownScreen();
  }
  // A missing list gives -1 and an empty one 0, so the two cannot be confused in a comparison.
  int countOf(QQuickItem* screen, const char* list) {
    QQuickItem* view = findItem(screen, s(list));
    return view ? view->property("count").toInt() : -1;
  }
};

TEST_F(AboutScreens, TheDebugProtocolFollowsNewLinesClearsAndCopiesItself) {
  log::DebugLog& debugLog = log::DebugLog::instance();
  // The log is shared by the process; lines or counters left by an earlier test would upset the
  // exact counts below.
  debugLog.clear();
  debugLog.note(s("Spiegel gestartet"));
  debugLog.recordNative(s("raum:lesen"), std::chrono::milliseconds(12));
  // Each of the three calls adds one line, but only the two record calls add a counter. The single
  // 12 ms call is why the copied row later reads Nativ 1, SDK 0, with 12 ms as both average and
  // maximum.
  debugLog.recordFallback(s("profil:lesen"), s("Antwort war leer"));
  QQuickItem* screen = open("/settings/native-protokoll", "debugLogScreen");
  ASSERT_NE(screen, nullptr);
  auto* protocol = screen->findChild<about::DebugLogScreenState*>();
  ASSERT_NE(protocol, nullptr);
  // A live view of this screen's lines, not a snapshot: the counts below change through it. It
  // belongs to this screen, so the state is looked up again once the screen is reopened.
  const about::DebugLogLines& lines = protocol->lines();
  ASSERT_EQ(lines.lineCount(), 3);
  // The head: "Stand", 19 status rows, "Was läuft womit", two counters, the lines' heading.
  ASSERT_TRUE(QTest::qWaitFor([&] { return lines.headCount() == 24; })) << lines.headCount();
  debugLog.note(s("neue Zeile"));
  ASSERT_EQ(lines.lineCount(), 4);
  // 24 head rows and 4 lines make 28; the list draws both in one view.
  ASSERT_TRUE(QTest::qWaitFor([&] { return countOf(screen, "debugLines") == 28; }));
  // Only the end of the row is compared, which leaves open what stands before the tag.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    for (QQuickItem* item : findItems(screen, s("debugLine")))
      if (textOf(item).endsWith(s("NATV  neue Zeile"))) return true;
    return false;
  })) << "the new line is drawn";
  saveShot(m_window, s("debug-protocol"));

  // Emptied first, so any text found after the tap comes from the copy button.
  QGuiApplication::clipboard()->clear();
  ASSERT_TRUE(clickThrough(m_window, findItem(screen, s("debugCopyFloating"))));
  ASSERT_TRUE(QTest::qWaitFor([] { return !QGuiApplication::clipboard()->text().isEmpty(); }));
  const QString copied = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(copied.startsWith(s("=== DIZ Debug-Protokoll ===\nVersion: "))) << copied.toStdString();
  EXPECT_TRUE(copied.contains(s("NATV  neue Zeile")));
  EXPECT_TRUE(copied.contains(s("raum:lesen    Nativ     1   SDK     0   ø 12ms  max 12ms")));

  ASSERT_TRUE(clickThrough(m_window, findItem(screen, s("debugClearButton"))));
  EXPECT_EQ(lines.lineCount(), 0);
  // Without counters and lines the head says so: "Stand", 19 rows, the heading and its note,
  // the lines' heading and "(leer)".
  ASSERT_TRUE(QTest::qWaitFor([&] { return countOf(screen, "debugLines") == 24; })) << countOf(screen, "debugLines");
  const QVariantList head = protocol->headRows();
  // Row 0 is "Stand", 1 to 19 are the status rows, 20 is the counters' heading and 21 its note.
  EXPECT_EQ(head.at(21).toMap().value(s("text")).toString(), s("(noch nichts aufgezeichnet)"));
  EXPECT_EQ(head.last().toMap().value(s("text")).toString(), s("(leer)"));

  // In English the screen's own words follow the language; the rows stay as support reads them.
  app::Router::instance().back();
  // Held until the test ends, so the reopened screen is built and read in English.
  const LanguageScope english(ui::AppLanguage::english);
  debugLog.recordNative(s("raum:lesen"), std::chrono::milliseconds(9));
  screen = open("/settings/native-protokoll", "debugLogScreen");
  ASSERT_NE(screen, nullptr);
  protocol = screen->findChild<about::DebugLogScreenState*>();
  ASSERT_NE(protocol, nullptr);
  // Clearing dropped the old counters, so one is left: 1 + 19 + 1 + 1 + 1 = 23. The new call also
  // wrote a line, so there is no "(leer)" row.
  ASSERT_TRUE(QTest::qWaitFor([&] { return protocol->lines().headCount() == 23; })) << protocol->lines().headCount();
  EXPECT_EQ(protocol->headRows().first().toMap().value(s("text")).toString(), s("Status"));
  EXPECT_EQ(protocol->headRows().at(1).toMap().value(s("label")).toString(), s("Version"));
  saveShot(m_window, s("debug-protocol-en"));
}

TEST_F(AboutScreens, TheLegalTextsTakeTheAppsLanguage) {
  struct Case {
    ui::AppLanguage language;
    const char* route;
    const char* firstHeading;
  };
  // Dutch is expected to show the English text, not the German one.
  const Case cases[] = {
      {ui::AppLanguage::german, "/privacy", "Datenschutzerklärung"},
      {ui::AppLanguage::dutch, "/privacy", "Privacy Policy"},
      {ui::AppLanguage::english, "/imprint", "Legal Notice"},
  };
  for (const Case& c : cases) {
    const LanguageScope language(c.language);
    QQuickItem* screen = open(c.route, "legalTextScreen");
    ASSERT_NE(screen, nullptr) << c.route;
    // The count is -1 without the list and small while it is empty, so waiting for more than three
    // blocks also waits for the text to load.
    ASSERT_TRUE(QTest::qWaitFor([&] { return countOf(screen, "legalBlocks") > 3; })) << c.route;
    const QVariantList blocks = findItem(screen, s("legalBlocks"))->property("model").toList();
    EXPECT_EQ(blocks.first().toMap().value(s("text")).toString(), s(c.firstHeading));
    if (c.language == ui::AppLanguage::german) saveShot(m_window, s("legal-privacy-de"));
    if (c.language == ui::AppLanguage::english) saveShot(m_window, s("legal-imprint-en"));
    // Leaves the pushed screen, so each case starts from the same bottom screen.
    app::Router::instance().back();
  }
}

TEST_F(AboutScreens, TheLicencePageLeadsToBothGeneratedLists) {
  // Opened by its QML address and not by a route, so open() does not fit and the wait is written
  // out.
  app::Router::instance().pushPage(QUrl(s("qrc:/Vynora/About/qml/OpenSourceLicencesScreen.qml")), {});
  ASSERT_TRUE(QTest::qWaitFor([&] {
    QQuickItem* shown = shownScreen();
    return shown && shown->objectName() == s("openSourceLicencesScreen");
  }));
  QQuickItem* licences = shownScreen();
  saveShot(m_window, s("open-source-licences"));
  for (const char* button : {"nativeLicences", "fullLicenceTexts"}) {
    QQuickItem* item = findItem(licences, s(button));
    ASSERT_NE(item, nullptr) << button;
    EXPECT_TRUE(item->isEnabled()) << button;
    // A click needs the button inside the window, and the page may be longer than that.
    ASSERT_TRUE(scrollIntoView(m_window, item)) << button;
    ASSERT_TRUE(clickThrough(m_window, item)) << button;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      QQuickItem* shown = shownScreen();
      return shown && shown->objectName() == s("licenceListScreen");
    })) << button;
    QQuickItem* text = nullptr;
    // Looked up again on each poll. The text must hold a line starting with "--- ", so a page that
    // is still empty does not pass.
    ASSERT_TRUE(QTest::qWaitFor([&] {
      text = findItem(shownScreen(), s("licenceText"));
      return text && text->property("text").toString().contains(s("\n--- "));
    })) << button;
    app::Router::instance().back();
    // The very same page item must come back. Without this wait the second button's wait could be
    // met by the first list, as both lists use one screen name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownScreen() == licences; }));
  }
}

}  // namespace
}  // namespace diz::testing
