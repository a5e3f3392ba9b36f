// The help button and the help pages offscreen, each without a single QML warning: the button
// in its two sizes, the page stack it opens above the window, and the way back.

#include "qml_fixture.h"

#include <QQmlEngineExtensionPlugin>
#include <QTemporaryDir>

Q_IMPORT_QML_PLUGIN(Vynora_AppPlugin)

namespace diz::help {
namespace {

class HelpScreens : public testing::QmlFixture {
 protected:
  // A window with `body` in it, the help module imported.
  QQuickWindow* show(const QByteArray& body) {
    m_engine->loadData(
        "import QtQuick\nimport QtQuick.Controls\nimport Vynora.Help\n"
        "ApplicationWindow { id: host; width: 800; height: 600; visible: true\n" +
        body + "\n}\n");
    if (m_engine->rootObjects().size() != 1) return nullptr;
    m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
    if (!m_window || !QTest::qWaitForWindowExposed(m_window)) return nullptr;
    return m_window;
  }
  QQuickItem* item(const char* name) const { return findInWindow(m_window, QString::fromLatin1(name)); }
  // The help page stack's popup object, while one is open.
  QObject* pages() const { return m_window->findChild<QObject*>(QStringLiteral("helpPages")); }
  int depth() const {
    QObject* open = pages();
    return open ? open->property("depth").toInt() : 0;
  }
  QQuickItem* currentPage() const {
    QObject* open = pages();
    return open ? open->property("currentPage").value<QQuickItem*>() : nullptr;
  }
};

TEST_F(HelpScreens, TheCompactButtonFitsItsTightAreaAndTheOtherOneIsAStandardIconButton) {
  ASSERT_NE(show("Row { HelpButton { objectName: \"compact\"; topic: \"chats\"; compact: true }\n"
                 "      HelpButton { objectName: \"standard\"; topic: \"chats\" } }"),
            nullptr);
  QQuickItem* compact = item("compact");
  QQuickItem* standard = item("standard");
  ASSERT_NE(compact, nullptr);
  ASSERT_NE(standard, nullptr);
  EXPECT_LE(compact->width(), 34.0);
  EXPECT_LE(compact->height(), 40.0);
  EXPECT_EQ(compact->property("padding").toReal(), 0.0);
  EXPECT_EQ(findItem(compact, QStringLiteral("helpButtonIcon"))->property("font").value<QFont>().pixelSize(), 22);
  EXPECT_GT(standard->width(), 34.0);
  EXPECT_EQ(findItem(standard, QStringLiteral("helpButtonIcon"))->property("font").value<QFont>().pixelSize(), 24);
  EXPECT_EQ(compact->property("tooltip").toString(), QStringLiteral("Hilfe"));
}

TEST_F(HelpScreens, TheButtonOpensItsTopicAboveTheWindowAndEscapeClosesItAgain) {
  ASSERT_NE(show("HelpButton { objectName: \"button\"; topic: \"chats\" }"), nullptr);
  QQuickItem* button = item("button");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(pages(), nullptr);
  click(m_window, button);
  ASSERT_TRUE(QTest::qWaitFor([&] { return pages() && pages()->property("opened").toBool(); }));
  ASSERT_EQ(depth(), 1);
  EXPECT_EQ(currentPage()->objectName(), QStringLiteral("helpPage"));
  EXPECT_EQ(currentPage()->property("topic").toString(), QStringLiteral("chats"));

  // From the topic to all topics, and back one page at a time.
  click(m_window, findItem(currentPage(), QStringLiteral("helpPageAllTopics")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 2; }));
  EXPECT_EQ(currentPage()->objectName(), QStringLiteral("allHelpTopicsPage"));
  QTest::keyClick(m_window, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 1; }));
  EXPECT_EQ(currentPage()->objectName(), QStringLiteral("helpPage"));
  QTest::keyClick(m_window, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return pages() == nullptr; }));
}

TEST_F(HelpScreens, TheAllTopicsButtonOpensThePageOfAllTopics) {
  ASSERT_NE(show("HelpButton { objectName: \"button\"; allTopics: true; compact: true }"), nullptr);
  click(m_window, item("button"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 1; }));
  EXPECT_EQ(currentPage()->objectName(), QStringLiteral("allHelpTopicsPage"));
  click(m_window, findItem(currentPage(), QStringLiteral("helpBack")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return pages() == nullptr; }));
}

}  // namespace
}  // namespace diz::help
