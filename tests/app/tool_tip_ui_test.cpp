// The app style's tool tip offscreen: a tool button on a page shows its tip while the pointer
// rests on it; pressed, it opens the next page (pushed over it, or in its place as a route change
// puts it), and no tip stands over the new page, although the pointer still rests where the
// button was. Back on the first page the button's tip shows again once the pointer comes back.

#include "app/router/route_table.h"
#include "app/router/router.h"
#include "qml_fixture.h"
#include "test_text.h"
#include "window_input.h"

#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

using diz::testing::hoverThrough;
using diz::testing::shownToolTips;

class AppToolTip : public diz::testing::QmlFixture {
 protected:
  // The desktop's pointer hovers; the offscreen platform says it does not.
  void SetUp() override {
    m_hoverWas = QGuiApplication::styleHints()->useHoverEffects();
    QGuiApplication::styleHints()->setUseHoverEffects(true);
    QmlFixture::SetUp();
  }
  void TearDown() override {
    QmlFixture::TearDown();
    diz::app::Router::instance().reset();
    QGuiApplication::styleHints()->setUseHoverEffects(m_hoverWas);
  }
  // A page file in the test's folder.
  QUrl pageFile(const char* name, const QByteArray& body) {
    QFile file(m_dir.filePath(s(name)));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("import QtQuick\nimport QtQuick.Controls\nimport Vynora.Ui\n" + body);
    return QUrl::fromLocalFile(file.fileName());
  }
  // A stack of pages: the first with the button "opener" (tip "Zeitleiste"), which opens the
  // second page by `how` ("push" or "replace").
  QQuickItem* showPages(const char* how) {
    const QByteArray element =
        QByteArray(
            "StackView { id: pages; objectName: \"pages\"; anchors.fill: parent\n"
            "  initialItem: Page { objectName: \"first\"\n"
            "    ToolButton { objectName: \"opener\"; x: 40; y: 40; text: \"Z\"\n"
            "      ToolTip.visible: hovered; ToolTip.delay: 0; ToolTip.text: \"Zeitleiste\"\n"
            "      onClicked: pages.") +
        how +
        "(next) } }\n"
        "  Component { id: next; Page { objectName: \"second\"\n"
        "    Button { objectName: \"back\"; x: 300; y: 200; text: \"Zur\u00fcck\"; onClicked: pages.pop() } } } }";
    QQuickItem* pages = showElement("", element, "pages");
    // The pointer away from the button first, so that it comes to rest on it.
    if (m_window) QTest::mouseMove(m_window, QPoint(m_window->width() - 4, m_window->height() - 4));
    return pages;
  }
  QQuickItem* named(const char* name) const { return findInWindow(m_window, s(name)); }

  bool m_hoverWas = false;
  QTemporaryDir m_dir;
};

TEST_F(AppToolTip, NoTipOfTheButtonThatOpenedAPageStandsOverThatPage) {
  for (const char* how : {"push", "replace"}) {
    SCOPED_TRACE(how);
    nextCase();
    QQuickItem* pages = showPages(how);
    ASSERT_NE(pages, nullptr);
    QQuickItem* opener = named("opener");
    ASSERT_NE(opener, nullptr);
    ASSERT_TRUE(hoverThrough(m_window, opener));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownToolTips(m_window) == QStringList{s("Zeitleiste")}; }))
        << "hovered " << opener->property("hovered").toBool() << ": "
        << shownToolTips(m_window).join(u'|').toStdString();

    ASSERT_TRUE(diz::testing::clickThrough(m_window, opener));
    ASSERT_TRUE(QTest::qWaitFor([&] {
      QQuickItem* second = named("second");
      return second && second->isVisible() && !pages->property("busy").toBool();
    }));
    // The tip fades out as it leaves.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownToolTips(m_window).isEmpty(); }))
        << shownToolTips(m_window).join(u'|').toStdString();
  }
}

// The app's own road: the router's view, the page pushed through the router as a screen pushes the
// next one.
TEST_F(AppToolTip, NoTipStandsOverThePageTheRouterPushed) {
  diz::app::RouterSlots inputs;
  inputs.signedIn = [] { return true; };
  inputs.onboardingDone = [] { return true; };
  diz::app::Router::instance().configure(diz::app::appRouteTable(), inputs);
  const QUrl second = pageFile("Second.qml", "Page { objectName: \"second\"; Label { text: \"Zweite Seite\" } }\n");
  const QUrl first = pageFile("First.qml",
                              "Page { objectName: \"first\"\n"
                              "  ToolButton { objectName: \"opener\"; x: 40; y: 80; text: \"Z\"\n"
                              "    ToolTip.visible: hovered; ToolTip.delay: 0; ToolTip.text: \"Auslastung\"\n"
                              "    onClicked: Navigation.pushPage(\"" +
                                  second.toString().toUtf8() + "\", {}) } }\n");
  ASSERT_NO_FATAL_FAILURE(showRouterView(480, 640));
  diz::app::Router::instance().go(s("/imprint"));
  diz::app::Router::instance().pushPage(first, {});
  QQuickItem* opener = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    opener = named("opener");
    return opener && opener->isVisible() && opener->mapToScene(QPointF(0, 0)).x() == 40;
  }));
  QTest::mouseMove(m_window, QPoint(m_window->width() - 4, m_window->height() - 4));
  ASSERT_TRUE(hoverThrough(m_window, opener));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownToolTips(m_window) == QStringList{s("Auslastung")}; }))
      << shownToolTips(m_window).join(u'|').toStdString();
  ASSERT_TRUE(diz::testing::clickThrough(m_window, opener));
  QQuickItem* page = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    page = named("second");
    return page && page->isVisible() && page->mapToScene(QPointF(0, 0)).x() == 0 && page->opacity() == 1.0;
  }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return shownToolTips(m_window).isEmpty(); }))
      << shownToolTips(m_window).join(u'|').toStdString();
}

TEST_F(AppToolTip, BackOnItsPageTheButtonShowsItsTipAgain) {
  QQuickItem* pages = showPages("push");
  ASSERT_NE(pages, nullptr);
  QQuickItem* opener = named("opener");
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(hoverThrough(m_window, opener));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shownToolTips(m_window).isEmpty(); }));
  ASSERT_TRUE(diz::testing::clickThrough(m_window, opener));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !opener->isVisible() && !pages->property("busy").toBool(); }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownToolTips(m_window).isEmpty(); }));

  // Back through the second page's button, elsewhere; then the pointer on the first one again.
  ASSERT_TRUE(diz::testing::clickThrough(m_window, named("back")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return opener->isVisible() && !pages->property("busy").toBool(); }));
  QTest::mouseMove(m_window, QPoint(m_window->width() - 4, m_window->height() - 4));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !opener->property("hovered").toBool(); }));
  ASSERT_TRUE(hoverThrough(m_window, opener));
  EXPECT_TRUE(QTest::qWaitFor([&] { return shownToolTips(m_window) == QStringList{s("Zeitleiste")}; }))
      << shownToolTips(m_window).join(u'|').toStdString();
}

}  // namespace
