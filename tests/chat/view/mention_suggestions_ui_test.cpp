// The composer's mention list offscreen: its rows from the members and the query, its greatest
// height, the highlighted row kept in view, a click choosing a row, and no space without rows.

#include "chat/view/composer/mention_suggestions_model.h"
#include "qml_fixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include "test_text.h"

using diz::chatview::MentionSuggestionsModel;
using diz::testing::QmlFixture;

namespace {

// Eleven members in label order, with the own user first. The tests rely on the numbers: without
// the own user ten are left, the list offers the first eight, Anna to Hanna, and Ida is the ninth.
// With the two group addresses that makes ten rows. The ids are the names in small letters, so
// Hanna is "@hanna:hs".
QVariantList members() {
  QVariantList list;
  list.append(QVariantMap{{s("userId"), s("@me:hs")}, {s("displayName"), s("Ich")}});
  for (const char* name : {"Anna", "Bert", "Carla", "Dora", "Emil", "Frida", "Gustav", "Hanna", "Ida", "Jan"}) {
    const QString id = s("@") + s(name).toLower() + s(":hs");
    list.append(QVariantMap{{s("userId"), id}, {s("displayName"), s(name)}, {s("avatarUrl"), QString()}});
  }
  return list;
}

class MentionList : public QmlFixture {
 protected:
  // Writes a small host window to disk and loads it with the fixture's model, so a change made to
  // `model` in C++ reaches the list shown. The window keeps the last chosen candidate in a
  // property that the test can read.
  QQuickWindow* load() {
    const QString path = dir.filePath(s("Host.qml"));
    QFile file(path);
    // EXPECT rather than ASSERT, because a fatal assertion can only return from a void function.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "import QtQuick\nimport QtQuick.Window\nimport Vynora.Chat\n"
        "Window { id: host; width: 640; height: 480; visible: true\n"
        "  required property var suggestions\n  property var lastChosen: null\n"
        "  MentionSuggestions { width: 400; model: host.suggestions;"
        " onChosen: function (candidate) { host.lastChosen = candidate } }\n}\n");
    // Closing writes out the buffered text before the engine reads the file.
    file.close();
    // `suggestions` is a required property, so it has to be given while the window is created.
    return loadWindow(path, {{s("suggestions"), QVariant::fromValue(static_cast<QObject*>(&model))}});
  }
  QStringList labels() const {
    QStringList out;
    for (const auto& row : model.candidates()) out.append(row.label);
    return out;
  }

  QTemporaryDir dir;
  MentionSuggestionsModel model;
};

TEST_F(MentionList, TheModelOffersGroupAddressesAndEightMembersAndFollowsTheQuery) {
  model.setOwnUserId(s("@me:hs"));
  model.setMembers(members());
  EXPECT_EQ(model.rowCount(), 10);
  EXPECT_EQ(labels().mid(0, 3), (QStringList{s("@room"), s("@here"), s("@Anna")}));
  EXPECT_FALSE(labels().contains(s("@Ich")));
  EXPECT_FALSE(labels().contains(s("@Ida"))) << "only the first 8 members by label";

  // The spy starts after the members are set and so counts only the two changes below: 0 to 9 by
  // wrapping, and 9 back to 0 by the query.
  QSignalSpy highlight(&model, &MentionSuggestionsModel::highlightedIndexChanged);
  model.moveHighlight(-1);
  EXPECT_EQ(model.highlightedIndex(), 9) << "up from the first row wraps to the last";
  model.setQuery(s("h"));
  EXPECT_EQ(labels(), (QStringList{s("@here"), s("@Hanna")}));
  EXPECT_EQ(model.highlightedIndex(), 0) << "a new query starts at the first row";
  EXPECT_EQ(highlight.count(), 2);
  EXPECT_EQ(model.candidateAt(1).value(s("target")).toString(), s("@hanna:hs"));
  // An index past the last row gives an empty map.
  EXPECT_TRUE(model.candidateAt(5).isEmpty());
  // Takes effect on the rows at once and keeps the query: "@here" goes, while "@Hanna" still
  // matches "h".
  model.setRoomMentionsAllowed(false);
  EXPECT_EQ(labels(), QStringList{s("@Hanna")});
}

TEST_F(MentionList, ThePanelIsAtMostItsGreatestHeightKeepsTheHighlightInViewAndAClickChooses) {
  model.setOwnUserId(s("@me:hs"));
  model.setMembers(members());
  QQuickWindow* window = load();
  ASSERT_NE(window, nullptr);
  QQuickItem* panel = findItem(window->contentItem(), s("mentionSuggestions"));
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_DOUBLE_EQ(panel->height(), 280.0) << "ten rows scroll inside the panel";
  QQuickItem* rows = findItem(panel, s("mentionRows"));
  ASSERT_NE(rows, nullptr);
  const QList<QQuickItem*> labelsShown = findItems(panel, s("mentionLabel"));
  ASSERT_FALSE(labelsShown.isEmpty());
  EXPECT_EQ(textOf(labelsShown.first()), s("@room"));
  EXPECT_EQ(textOf(findItems(panel, s("mentionSubtitle")).first()), s("Alle im Channel benachrichtigen"));

  // The last row highlighted comes into view.
  EXPECT_DOUBLE_EQ(rows->property("contentY").toDouble(), 0.0);
  model.setHighlightedIndex(9);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rows->property("contentY").toDouble() > 0.0; }, 5000));
  // The labels are looked up again on every poll, as rows may only be created once the list
  // scrolls to them. Both edges are compared with the panel, so a row that is half cut off does
  // not pass.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (QQuickItem* label : findItems(panel, s("mentionLabel"))) {
          if (textOf(label) != s("@Hanna")) continue;
          const QPointF top = label->mapToItem(panel, QPointF(0, 0));
          return top.y() >= 0 && top.y() + label->height() <= panel->height();
        }
        return false;
      },
      5000));

  // A click on a row chooses its candidate.
  model.setHighlightedIndex(0);
  // The click aims at a place on screen, so the list must have scrolled back to the top before the
  // second row is picked.
  ASSERT_TRUE(QTest::qWaitFor([&] { return rows->property("contentY").toDouble() == 0.0; }, 5000));
  QQuickItem* second = nullptr;
  // The row is found by its index, not by its place among the child items, which need not follow
  // the order shown.
  for (QQuickItem* row : findItems(panel, s("mentionRow"))) {
    if (row->property("index").toInt() == 1) second = row;
  }
  ASSERT_NE(second, nullptr);
  click(window, second);
  // A group address has the same text as label and target; a member's target is the user id.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window->property("lastChosen").toMap().value(s("label")).toString() == s("@here"); }, 5000));
  EXPECT_EQ(window->property("lastChosen").toMap().value(s("target")).toString(), s("@here"));

  // Without rows the panel takes no space.
  model.setQuery(s("zzz"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); }, 5000));
  EXPECT_DOUBLE_EQ(panel->height(), 0.0);
}

}  // namespace
