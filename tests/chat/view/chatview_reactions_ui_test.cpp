// The reaction parts offscreen, each without a QML warning: the row with its chips and their
// counts and taps, the emoji picker with its categories, search and empty recent list, the
// reaction picker sheet and the message action sheet.

#include "qml_fixture.h"
#include "window_input.h"

#include <QQmlEngineExtensionPlugin>
#include <QSignalSpy>
#include "app_plugin_import.h"

namespace diz::chatview {
namespace {

// This is a bare code point with no variation selector or skin tone. The key comparisons below are
// exact string matches, so a key carrying either suffix would fail them.
const QString kUiThumbsUp = QStringLiteral("\U0001F44D");

// Each test calls show() first, because it sets m_window and puts the one root object into
// m_engine, and the other helpers read both without a check. The QML under test reports back by
// pushing into a var property declared on the window, which the test then polls through root().
class ReactionsUi : public testing::QmlFixture {
 protected:
  // The part in a window of its own, with `properties` declared on the window.
  QQuickItem* show(const QByteArray& part, const char* name, const QByteArray& properties = {}) {
    // The properties come before the part and both sit inside the window, so handlers in the part
    // can reach them through the id host, as in host.tapped.push(key).
    m_engine->loadData(
        "import QtQuick\nimport QtQuick.Controls\nimport Vynora.Chat\n"
        "ApplicationWindow { id: host; width: 480; height: 640; visible: true\n" +
        properties + "\n" + part + " }\n");
    // The engine keeps the roots of every load. Broken QML leaves none, and a second show() on the
    // same engine would make two, so both cases return null here.
    if (m_engine->rootObjects().size() != 1) return nullptr;
    m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
    if (!m_window || !QTest::qWaitForWindowExposed(m_window)) return nullptr;
    return findInWindow(m_window, QString::fromLatin1(name));
  }
  // Replaces the engine so that show() can run again within one test. The old engine takes its
  // window with it, hence m_window is cleared first. The warnings connection ended with the old
  // engine too, so it is made anew; without it, later cases would no longer record their warnings.
  void nextCase() {
    m_window = nullptr;
    m_engine = std::make_unique<QQmlApplicationEngine>();
    app::prepareEngine(*m_engine, m_appParts);
    QObject::connect(m_engine.get(), &QQmlEngine::warnings, [this](const QList<QQmlError>& warnings) {
      for (const QQmlError& warning : warnings) m_qmlWarnings << warning.toString();
    });
  }
  // Hidden items are returned as well, so finding an item proves only that it exists; callers
  // check isVisible() separately.
  QList<QQuickItem*> all(const char* name) const {
    QList<QQuickItem*> found = findItems(m_window->contentItem(), QString::fromLatin1(name));
    if (QQuickItem* overlay = m_window->contentItem()->parentItem()) {
      for (QQuickItem* child : overlay->childItems()) {
        if (child != m_window->contentItem()) found << findItems(child, QString::fromLatin1(name));
      }
    }
    return found;
  }
  QObject* root() const { return m_engine->rootObjects().first(); }
};

TEST_F(ReactionsUi, TheRowShowsOneChipPerKeyWithItsCountFromTwoOn) {
  const struct {
    const char* reactions;
    bool shown;
    // Holds one entry per chip, in row order. An empty string means that the count item exists but
    // is hidden.
    QStringList counts;
  } cases[] = {
      {"[]", false, {}},
      {"[{key: '\U0001F44D', count: 1, own: false}]", true, {QString()}},
      {"[{key: '\U0001F44D', count: 3, own: true}, {key: '\u2764\uFE0F', count: 2, own: false}]",
       true,
       {QStringLiteral("3"), QStringLiteral("2")}},
  };
  for (const auto& c : cases) {
    QQuickItem* row = show(QByteArray("ReactionRow { objectName: 'row'; reactions: ") + c.reactions + " }", "row");
    ASSERT_NE(row, nullptr) << c.reactions;
    EXPECT_EQ(row->isVisible(), c.shown) << c.reactions;
    const QList<QQuickItem*> counts = all("reactionCount");
    // Stops the test on a size mismatch, which keeps both at(i) calls in the loop within range.
    ASSERT_EQ(counts.size(), c.counts.size()) << c.reactions;
    for (qsizetype i = 0; i < counts.size(); ++i) {
      // With count 1 the count item is hidden, so the left side becomes an empty string and
      // matches QString(). With counts 3 and 2 the visible texts must be "3" and "2".
      EXPECT_EQ(counts.at(i)->isVisible() ? textOf(counts.at(i)) : QString(), c.counts.at(i)) << c.reactions;
    }
    nextCase();
  }
}

TEST_F(ReactionsUi, ATapOnAChipHandsOnItsKey) {
  QQuickItem* row = show(
      "ReactionRow { objectName: 'row'; isOwn: true; reactions: [{key: '\U0001F44D', count: 2, own: true}]\n"
      "  onToggled: key => host.tapped.push(key) }",
      "row", "property var tapped: []");
  ASSERT_NE(row, nullptr);
  const QList<QQuickItem*> chips = all("reactionChip");
  ASSERT_EQ(chips.size(), 1);
  EXPECT_EQ(textOf(all("reactionKey").first()), kUiThumbsUp);
  click(m_window, chips.first());
  // push() changes the array in place and emits no change signal for the property, so the test
  // polls its size. Exactly one entry also shows that a single tap is not reported twice.
  ASSERT_TRUE(QTest::qWaitFor([&] { return root()->property("tapped").toList().size() == 1; }));
  EXPECT_EQ(root()->property("tapped").toList().first().toString(), kUiThumbsUp);
}

TEST_F(ReactionsUi, ThePickerOpensOnTheEmptyRecentsAndHandsOnAPick) {
  QQuickItem* picker =
      show("EmojiPicker { objectName: 'picker'; anchors.fill: parent; onPicked: emoji => host.picked.push(emoji) }",
           "picker", "property var picked: []");
  ASSERT_NE(picker, nullptr);
  QQuickItem* empty = findItem(picker, QStringLiteral("emojiEmptyRecents"));
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->isVisible());
  EXPECT_EQ(textOf(empty), QStringLiteral("Keine kürzlich verwendeten Emojis"));
  EXPECT_EQ(findItem(picker, QStringLiteral("emojiSearch"))->property("placeholderText").toString(),
            QStringLiteral("Emoji suchen"));
  EXPECT_EQ(findItem(picker, QStringLiteral("emojiCategoryBar"))->height(), 46);
  const QList<QQuickItem*> categories = all("emojiCategory");
  ASSERT_EQ(categories.size(), 10);

  // The picker opens on the recents, which have no cell to click here, so the test moves to the
  // next category first.
  click(m_window, categories.at(1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !all("emojiCell").isEmpty(); }));
  EXPECT_FALSE(empty->isVisible());
  QQuickItem* grid = findItem(picker, QStringLiteral("emojiGrid"));
  // Eight columns must fill the grid at its actual width; a grid 480 wide would need cells of 60.
  EXPECT_DOUBLE_EQ(grid->property("cellWidth").toDouble(), grid->width() / 8);
  const QList<QQuickItem*> cells = all("emojiCell");
  click(m_window, cells.first());
  ASSERT_TRUE(QTest::qWaitFor([&] { return root()->property("picked").toList().size() == 1; }));
  EXPECT_EQ(root()->property("picked").toList().first().toString(), QStringLiteral("\U0001F600"));

  // The search shows what its words name.
  QQuickItem* search = findItem(picker, QStringLiteral("emojiSearch"));
  ASSERT_TRUE(diz::testing::typeThrough(m_window, search, QStringLiteral("thumbs up")));
  // The wait ends only when a single cell is left, so a search that matched a second emoji would
  // time out.
  ASSERT_TRUE(QTest::qWaitFor([&] { return all("emojiCell").size() == 1; }));
  EXPECT_FALSE(findItem(picker, QStringLiteral("emojiCategoryBar"))->isVisible());
}

TEST_F(ReactionsUi, TheReactionPickerOffersTheQuickReactionsAndClosesOnAChoice) {
  QQuickItem* anchor = show(
      "Item { objectName: 'anchor'; anchors.fill: parent\n"
      "  ReactionPickerSheet { id: sheet; objectName: 'sheet'; onChosen: emoji => host.chosen.push(emoji) }\n"
      "  Component.onCompleted: sheet.showReactionPicker() }",
      "anchor", "property var chosen: []");
  ASSERT_NE(anchor, nullptr);
  // A popup is a QObject but not an item in the visual tree, so it is looked up through the object
  // tree instead of with findItem().
  QObject* sheet = m_window->findChild<QObject*>(QStringLiteral("sheet"));
  ASSERT_NE(sheet, nullptr);
  // A popup reports opened only once its enter transition has finished, so the later click does
  // not aim at a chip that is still moving.
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }));
  const QList<QQuickItem*> quick = all("quickReaction");
  ASSERT_EQ(quick.size(), 6);
  // Passes whether the button is absent or merely hidden. The full emoji picker is already part of
  // this sheet, whereas the message action sheet below must show the button.
  EXPECT_TRUE(all("quickReactionMore").isEmpty() || !all("quickReactionMore").first()->isVisible());
  EXPECT_FALSE(all("emojiPicker").isEmpty());
  click(m_window, quick.first());
  ASSERT_TRUE(QTest::qWaitFor([&] { return root()->property("chosen").toList().size() == 1; }));
  EXPECT_EQ(root()->property("chosen").toList().first().toString(), kUiThumbsUp);
  // Waits on visible because opened already turns false when the exit transition starts, while
  // visible stays true until it ends.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->property("visible").toBool(); }));
}

TEST_F(ReactionsUi, TheActionSheetOpensForAMessageTheChatDoesNotHold) {
  QQuickItem* anchor = show(
      "Item { objectName: 'anchor'; anchors.fill: parent\n"
      "  MessageActionSheet { id: sheet; objectName: 'sheet' }\n"
      "  Component.onCompleted: sheet.openFor({eventId: '$fehlt'}) }",
      "anchor");
  ASSERT_NE(anchor, nullptr);
  QObject* sheet = m_window->findChild<QObject*>(QStringLiteral("sheet"));
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }));
  EXPECT_EQ(all("quickReaction").size(), 6);
  ASSERT_EQ(all("quickReactionMore").size(), 1);
  EXPECT_TRUE(all("quickReactionMore").first()->isVisible());
  // Without the message only closing is offered.
  for (const char* entry :
       {"actionKeysAgain", "actionRetry", "actionCancelSend", "actionReply", "actionForward", "actionCopy"}) {
    // The entry must exist before its hidden state counts, so a renamed object fails here instead
    // of passing as not shown.
    ASSERT_EQ(all(entry).size(), 1) << entry;
    EXPECT_FALSE(all(entry).first()->isVisible()) << entry;
  }
  ASSERT_EQ(all("actionClose").size(), 1);
  EXPECT_EQ(all("actionClose").first()->property("label").toString(), QStringLiteral("Abbrechen"));
  click(m_window, all("actionClose").first());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->property("visible").toBool(); }));
}

}  // namespace
}  // namespace diz::chatview
