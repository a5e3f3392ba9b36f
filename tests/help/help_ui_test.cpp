// The help button and the help pages offscreen, each without a single QML warning: the button
// in its two sizes, the page stack it opens above the window, the page of one topic with its
// markers, the page of all topics with its groups and cards, the keyboard, and the way back.

#include "help/help_topic_cards.h"
#include "qml_fixture.h"

#include <QQmlEngineExtensionPlugin>
#include "app_plugin_import.h"

namespace diz::help {
namespace {

// Builds a small window from a piece of QML around a help button or a help page, presses and types
// in it, and reads the outcome back from the item tree. show() has to run first, since the other
// helpers search the window it leaves in m_window. The help pages live in a stack inside a popup
// that is found by its object name; its depth and current page tell where the user is. Tests that
// care only about a page's content go through openWith(), the others click the button themselves.
class HelpScreens : public testing::QmlFixture {
 protected:
  // A window with `body` in it, the help module imported.
  QQuickWindow* show(const QByteArray& body) {
    // The body is set inside the ApplicationWindow, so it may hold one or more items as direct
    // children.
    m_engine->loadData(
        "import QtQuick\nimport QtQuick.Controls\nimport Vynora.Help\n"
        "ApplicationWindow { id: host; width: 800; height: 600; visible: true\n" +
        body + "\n}\n");
    // QML that does not load leaves no root object. Calling show() twice in one test gives two of
    // them, so that also ends in null.
    if (m_engine->rootObjects().size() != 1) return nullptr;
    m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
    // Clicks and keys need a window that is really up, so the wait is part of showing it.
    if (!m_window || !QTest::qWaitForWindowExposed(m_window)) return nullptr;
    return m_window;
  }
  QQuickItem* item(const char* name) const { return findInWindow(m_window, QString::fromLatin1(name)); }
  // The help page stack's popup object, while one is open.
  QObject* pages() const { return m_window->findChild<QObject*>(QStringLiteral("helpPages")); }
  // 0 while no stack is open, so a wait can ask for the depth before the popup exists.
  int depth() const {
    QObject* open = pages();
    return open ? open->property("depth").toInt() : 0;
  }
  // Null without an open stack; callers check the depth first.
  QQuickItem* currentPage() const {
    QObject* open = pages();
    return open ? open->property("currentPage").value<QQuickItem*>() : nullptr;
  }
  // The texts of the items of this name below an item, in the visual tree's order.
  static QStringList textsOf(QQuickItem* root, const QString& name, bool visibleOnly = true) {
    QStringList texts;
    for (QQuickItem* found : findItems(root, name)) {
      // Hidden items are skipped unless asked for. That lets a test see that a marker is not shown
      // even where its item exists.
      if (!visibleOnly || found->isVisible()) texts << textOf(found);
    }
    return texts;
  }
  // Opens the stack with a button of these properties and waits for its first page.
  QQuickItem* openWith(const QByteArray& buttonProperties) {
    if (!show("HelpButton { objectName: \"button\"; " + buttonProperties + " }")) return nullptr;
    click(m_window, item("button"));
    // The depth is asked first, so pages() is not null when its property is read. "opened" turns
    // true only once the popup has finished its enter transition, so later clicks do not meet a
    // page in motion.
    if (!QTest::qWaitFor([&] { return depth() == 1 && pages()->property("opened").toBool(); })) return nullptr;
    return currentPage();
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
  // The compact size is exact, 34 by 40 without padding, while the standard button is only
  // required to be wider than that.
  EXPECT_EQ(compact->width(), 34.0);
  EXPECT_EQ(compact->height(), 40.0);
  EXPECT_EQ(compact->property("padding").toReal(), 0.0);
  EXPECT_EQ(findItem(compact, QStringLiteral("helpButtonIcon"))->property("font").value<QFont>().pixelSize(), 22);
  EXPECT_GT(standard->width(), 34.0);
  EXPECT_EQ(findItem(standard, QStringLiteral("helpButtonIcon"))->property("font").value<QFont>().pixelSize(), 24);
  // No language was chosen in this test, so the tooltip reads German.
  EXPECT_EQ(compact->property("tooltip").toString(), QStringLiteral("Hilfe"));
}

TEST_F(HelpScreens, TheButtonOpensItsTopicAboveTheWindowAndEscapeClosesItAgain) {
  ASSERT_NE(show("HelpButton { objectName: \"button\"; topic: \"chats\" }"), nullptr);
  QQuickItem* button = item("button");
  ASSERT_NE(button, nullptr);
  // The stack is not there until the button is pressed, which makes the waits for it below
  // meaningful.
  EXPECT_EQ(pages(), nullptr);
  click(m_window, button);
  // pages() is tested before its property is read, as it stays null until the popup exists.
  ASSERT_TRUE(QTest::qWaitFor([&] { return pages() && pages()->property("opened").toBool(); }));
  ASSERT_EQ(depth(), 1);
  EXPECT_EQ(currentPage()->objectName(), QStringLiteral("helpPage"));
  EXPECT_EQ(currentPage()->property("topic").toString(), QStringLiteral("chats"));

  // From the topic to all topics, and back one page at a time.
  click(m_window, findItem(currentPage(), QStringLiteral("helpPageAllTopics")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 2; }));
  EXPECT_EQ(currentPage()->objectName(), QStringLiteral("allHelpTopicsPage"));
  // Escape takes off one page at a time: depth 2 goes to 1, and only the second press, on the last
  // page, closes the stack.
  QTest::keyClick(m_window, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 1; }));
  EXPECT_EQ(currentPage()->objectName(), QStringLiteral("helpPage"));
  QTest::keyClick(m_window, Qt::Key_Escape);
  // The popup must be gone from the window's children, not just hidden.
  ASSERT_TRUE(QTest::qWaitFor([&] { return pages() == nullptr; }));
}

TEST_F(HelpScreens, TheAllTopicsButtonOpensThePageOfAllTopics) {
  ASSERT_NE(show("HelpButton { objectName: \"button\"; allTopics: true; compact: true }"), nullptr);
  click(m_window, item("button"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 1; }));
  EXPECT_EQ(currentPage()->objectName(), QStringLiteral("allHelpTopicsPage"));
  // The back button on the only page has nothing to go back to, so it closes the whole stack.
  click(m_window, findItem(currentPage(), QStringLiteral("helpBack")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return pages() == nullptr; }));
}

TEST_F(HelpScreens, ATopicPageShowsItsTitleIntroSectionsAndTheirMarkers) {
  QQuickItem* page = openWith("topic: \"chats\"");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(textOf(findItem(page, QStringLiteral("helpTitle"))), QStringLiteral("Chats"));
  EXPECT_EQ(textOf(findItem(page, QStringLiteral("helpPageAllTopics"))), QStringLiteral("Alle Hilfethemen"));
  EXPECT_EQ(textOf(findItem(page, QStringLiteral("helpPageIntro"))),
            QStringLiteral("Deine Unterhaltungen mit einzelnen Personen und Gruppen, die neuesten oben."));
  // The full list is compared, so an extra, missing or swapped heading fails.
  EXPECT_EQ(textsOf(page, QStringLiteral("helpSectionHeading")),
            (QStringList{QStringLiteral("Die Chatliste"), QStringLiteral("Einen Chat beginnen")}));
  // Bullets first, then the numbered steps counted from 1.
  EXPECT_EQ(textsOf(page, QStringLiteral("helpItemMarker")),
            (QStringList{QStringLiteral("•"), QStringLiteral("•"), QStringLiteral("•"), QStringLiteral("1."),
                         QStringLiteral("2."), QStringLiteral("3.")}));
  // Only the first item's text is fixed here; the number of items follows from the six markers
  // above.
  EXPECT_EQ(textsOf(page, QStringLiteral("helpItemText")).first(),
            QStringLiteral("Die Zahl am Chat zählt die ungelesenen Nachrichten."));
  // findItem gives one marker, and its width stands for the column that bullets and numbers share.
  QQuickItem* marker = findItem(page, QStringLiteral("helpItemMarker"));
  EXPECT_EQ(marker->width(), 24.0);
  EXPECT_EQ(marker->property("font").value<QFont>().weight(), QFont::Bold);
}

TEST_F(HelpScreens, AKeyWithoutATopicOpensTheGeneralTopicWhoseParagraphsHaveNoMarker) {
  QQuickItem* page = openWith("topic: \"gibt_es_nicht\"");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(textOf(findItem(page, QStringLiteral("helpTitle"))), QStringLiteral("Module"));
  // An unknown key must still open a full page, with the general topic's first section on it.
  EXPECT_EQ(textsOf(page, QStringLiteral("helpSectionHeading")).first(), QStringLiteral("Was ein Modul ist"));
  // The first section holds one paragraph: its marker is not shown.
  const QList<QQuickItem*> sections = findItems(page, QStringLiteral("helpSection"));
  ASSERT_FALSE(sections.isEmpty());
  // textsOf leaves out hidden items, so an empty list means no marker is shown; the next line
  // makes sure the paragraph itself is.
  EXPECT_TRUE(textsOf(sections.first(), QStringLiteral("helpItemMarker")).isEmpty());
  EXPECT_EQ(textsOf(sections.first(), QStringLiteral("helpItemText")).size(), 1);
}

TEST_F(HelpScreens, ThePageOfAllTopicsShowsTheGroupsAndCardsAndTheKeyboardMovesThroughThem) {
  QQuickItem* page = openWith("allTopics: true");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(textOf(findItem(page, QStringLiteral("helpTitle"))), QStringLiteral("Alle Hilfethemen"));
  EXPECT_EQ(findItem(page, QStringLiteral("helpAppBar"))->height(), 56.0);
  const QStringList headings = textsOf(page, QStringLiteral("helpGroupTitle"));
  // Only the beginning of the page is compared, so the test does not depend on how many groups and
  // cards further down have items already.
  ASSERT_GE(headings.size(), 2);
  EXPECT_EQ(headings.mid(0, 2), (QStringList{QStringLiteral("Grundlagen"), QStringLiteral("Für dich allein")}));
  const QStringList titles = textsOf(page, QStringLiteral("helpTopicCardTitle"));
  ASSERT_GE(titles.size(), 5);
  EXPECT_EQ(titles.mid(0, 5), (QStringList{QStringLiteral("Module"), QStringLiteral("Chats"), QStringLiteral("Spaces"),
                                           QStringLiteral("Geschützte Bereiche"), QStringLiteral("Account-Module")}));
  QQuickItem* summary = findItem(page, QStringLiteral("helpTopicCardSummary"));
  EXPECT_EQ(summary->property("maximumLineCount").toInt(), 2);
  EXPECT_EQ(summary->property("elide").toInt(), static_cast<int>(Qt::ElideRight));

  // Arrows and Tab move the current card, Enter opens it.
  QQuickItem* cards = findItem(page, QStringLiteral("helpTopicCards"));
  // The keys pressed below reach the cards only once the list has the focus.
  ASSERT_TRUE(QTest::qWaitFor([&] { return cards->hasActiveFocus(); }));
  EXPECT_EQ(page->property("currentIndex").toInt(), 0);
  QTest::keyClick(m_window, Qt::Key_Down);
  QTest::keyClick(m_window, Qt::Key_Tab);
  // Down goes from 0 to 1 and Tab from 1 to 2; Backtab then returns to 1, the card of "chats",
  // which Return opens.
  EXPECT_EQ(page->property("currentIndex").toInt(), 2);
  QTest::keyClick(m_window, Qt::Key_Backtab);
  EXPECT_EQ(page->property("currentIndex").toInt(), 1);
  QTest::keyClick(m_window, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 2; }));
  EXPECT_EQ(currentPage()->objectName(), QStringLiteral("helpPage"));
  EXPECT_EQ(currentPage()->property("topic").toString(), QStringLiteral("chats"));

  // Escape back to the cards, where the list has the keyboard again; a tap opens a card too.
  QTest::keyClick(m_window, Qt::Key_Escape);
  // The depth can drop while the page change is still running, so the stack's "busy" is awaited as
  // well before the next click.
  ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 1 && !pages()->property("busy").toBool(); }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return cards->hasActiveFocus(); }));
  const QList<QQuickItem*> shown = findItems(page, QStringLiteral("helpTopicCard"));
  ASSERT_GE(shown.size(), 3);
  // The first group begins with plugins, chats and spaces, so index 2 opens "spaces".
  click(m_window, shown.at(2));
  ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 2; }));
  EXPECT_EQ(currentPage()->property("topic").toString(), QStringLiteral("spaces"));
}

TEST_F(HelpScreens, InEnglishTheTextsReadEnglishAndBusinessStaysBusiness) {
  // A named local, so that English lasts until the test ends; it has to exist before the page is
  // opened.
  const testing::LanguageScope english(ui::AppLanguage::english);
  QQuickItem* page = openWith("allTopics: true");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(item("button")->property("tooltip").toString(), QStringLiteral("Help"));
  EXPECT_EQ(textOf(findItem(page, QStringLiteral("helpTitle"))), QStringLiteral("All help topics"));
  EXPECT_EQ(textsOf(page, QStringLiteral("helpGroupTitle")).first(), QStringLiteral("Basics"));
  EXPECT_EQ(textsOf(page, QStringLiteral("helpTopicCardTitle")).first(), QStringLiteral("Modules"));
  // Reads the page's own list of cards and not its items, so that all eleven groups are covered,
  // including those below the visible part.
  auto* cards = page->property("topics").value<HelpTopicCards*>();
  ASSERT_NE(cards, nullptr);
  QStringList groupTitles;
  for (const QVariant& card : cards->cards()) {
    const QVariantMap fields = card.toMap();
    // Only the first card of a group is marked, so this gathers one title per group.
    if (fields.value(QStringLiteral("firstInGroup")).toBool())
      groupTitles << fields.value(QStringLiteral("groupTitle")).toString();
  }
  ASSERT_EQ(groupTitles.size(), 11);
  EXPECT_EQ(groupTitles.at(0), QStringLiteral("Basics"));
  // Index 5 is the group without translations, which has to fall back to its German title.
  EXPECT_EQ(groupTitles.at(5), QStringLiteral("Business"));
  EXPECT_EQ(groupTitles.at(6), QStringLiteral("Clubs"));
  EXPECT_EQ(groupTitles.at(7), QStringLiteral("Video courses"));
}

TEST_F(HelpScreens, APageLoadsOnItsOwnOutsideTheStack) {
  // Neither page gets a stack around it, so both must load without one. The list page stays hidden
  // and only has to exist.
  ASSERT_NE(show("HelpPage { objectName: \"alone\"; anchors.fill: parent; topic: \"videokurs_start\" }\n"
                 "AllHelpTopicsPage { objectName: \"list\"; visible: false }"),
            nullptr);
  QQuickItem* page = item("alone");
  ASSERT_NE(page, nullptr);
  // The key comes from the extra table and leads to the video course topic, whose title is shown
  // here.
  EXPECT_EQ(textOf(findItem(page, QStringLiteral("helpTitle"))), QStringLiteral("Videokurse"));
  // The topic's single section is a numbered one with three steps.
  EXPECT_EQ(textsOf(page, QStringLiteral("helpItemMarker")),
            (QStringList{QStringLiteral("1."), QStringLiteral("2."), QStringLiteral("3.")}));
  EXPECT_NE(item("list"), nullptr);
}

}  // namespace
}  // namespace diz::help
