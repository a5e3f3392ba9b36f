// The editor's document controller over the document of a Qt Quick TextEdit shown offscreen:
// every line format and inline format loaded and given back unchanged, formatting a range,
// pasted runs in another font losing font and size on the next pass of the event loop, and
// markup in members' text staying text.

#include "plugins/framework/views/rich_text_document.h"

#include "base/text.h"
#include "plugins/notes/templates/note_templates.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace diz::notes::document_test {
namespace {

using plugins::RichTextDocument;

// The literals hold umlauts such as "Überschrift", so they are decoded as UTF-8 explicitly.
QString s(const char* text) { return QString::fromUtf8(text); }

// GoogleTest builds a new fixture for each test, so no document content, font subscription or
// pending cleanup carries over from one test to the next. Within a test, each further load works
// on the same document.
class RichTextDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nTextEdit { textFormat: TextEdit.RichText; width: 300; height: 200 }", QUrl());
    // create() hands ownership to the caller, so the item outlives the local component. A failed
    // creation yields null, and the assertion then prints the QML errors.
    item.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(item) << component.errorString().toStdString();
    controller.setTextDocument(item->property("textDocument").value<QQuickTextDocument*>());
    ASSERT_TRUE(controller.document());
  }

  // Blocks are joined by "\n" with none after the last one, so this gives one newline fewer than
  // the delta: a delta ending in "Zweite\n" reads back as "Zweite".
  QString text() const { return controller.document()->toPlainText(); }

  // Members are destroyed in reverse order: the controller first, then the item whose document it
  // works on, and the engine last. Keep this order, as the item must not outlive its engine.
  QQmlEngine engine;
  std::unique_ptr<QQuickItem> item;
  RichTextDocument controller;
};

TEST_F(RichTextDocumentTest, EveryFormatRoundTripsToTheSameJson) {
  // A line format sits on the "\n" that ends the line, not on its text. The comparison is by
  // string, not by parsed JSON, so each entry must already be in the form deltaJson() writes:
  // attribute order as in the last entry, and neighbouring plain text merged into one insert, as
  // in "\n\nPunkt".
  const std::vector<const char*> deltas = {
      R"([{"insert":"Überschrift"},{"insert":"\n","attributes":{"header":2}}])",
      R"([{"insert":"Eins"},{"insert":"\n","attributes":{"header":1}},{"insert":"Drei"},)"
      R"({"insert":"\n","attributes":{"header":3}}])",
      R"([{"insert":"a"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"b"},)"
      R"({"insert":"\n","attributes":{"list":"bullet"}}])",
      R"([{"insert":"a"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"b"},)"
      R"({"insert":"\n","attributes":{"list":"ordered"}},{"insert":"c"},{"insert":"\n","attributes":{"list":"ordered"}}])",
      R"([{"insert":"erledigt"},{"insert":"\n","attributes":{"list":"checked"}},{"insert":"offen"},)"
      R"({"insert":"\n","attributes":{"list":"unchecked"}}])",
      R"([{"insert":"Zitat"},{"insert":"\n","attributes":{"blockquote":true}}])",
      R"([{"insert":"x = 1"},{"insert":"\n","attributes":{"code-block":true}}])",
      R"([{"insert":"fett","attributes":{"bold":true}},{"insert":" "},{"insert":"kursiv","attributes":{"italic":true}},)"
      R"({"insert":" "},{"insert":"unter","attributes":{"underline":true}},{"insert":" "},)"
      R"({"insert":"durch","attributes":{"strike":true}},{"insert":" "},)"
      R"({"insert":"Link","attributes":{"link":"https://example.org"}},{"insert":"\n"}])",
      R"([{"insert":"alles","attributes":{"bold":true,"italic":true,"underline":true,"strike":true}},)"
      R"({"insert":"\n\nPunkt"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"Text\n"}])",
  };
  // One document takes all entries in turn, so a list or heading left behind by the previous load
  // would also show up as a mismatch.
  for (const char* delta : deltas) {
    ASSERT_TRUE(controller.loadDeltaJson(s(delta))) << delta;
    EXPECT_EQ(controller.deltaJson(), s(delta)) << delta;
    // The same document gives the same text again.
    EXPECT_EQ(controller.deltaJson(), s(delta)) << delta;
  }
  // The lists are real lists of the document: bullets share one, the check items carry markers.
  controller.loadDeltaJson(s(deltas[4]));
  // Index 4 is the checked/unchecked entry and index 3 below the ordered one; inserting entries
  // ahead of them shifts what these checks look at.
  const QTextBlock first = controller.document()->firstBlock();
  ASSERT_TRUE(first.textList());
  // This compares pointers: both blocks must belong to the same QTextList object, not merely to
  // two lists that look alike.
  EXPECT_EQ(first.textList(), first.next().textList());
  EXPECT_EQ(first.blockFormat().marker(), QTextBlockFormat::MarkerType::Checked);
  EXPECT_EQ(first.next().blockFormat().marker(), QTextBlockFormat::MarkerType::Unchecked);
  controller.loadDeltaJson(s(deltas[3]));
  EXPECT_EQ(controller.document()->firstBlock().textList()->format().style(), QTextListFormat::ListDecimal);
  EXPECT_EQ(controller.document()->firstBlock().textList()->count(), 3);
}

TEST_F(RichTextDocumentTest, ATemplateDocumentLoadsAsHeadingsAndLines) {
  controller.loadDelta(*meetingNoteTemplateDocument(s("daily_review")));
  EXPECT_EQ(text(), s("Heute geschafft\n\nBlocker / Hindernisse\n\nMorgen geplant\n\nNotizen\n"));
  EXPECT_EQ(controller.document()->firstBlock().blockFormat().headingLevel(), 2);
  // The empty line after a heading is a normal paragraph; the heading level must not spill over to
  // it.
  EXPECT_EQ(controller.document()->firstBlock().next().blockFormat().headingLevel(), 0);
  EXPECT_FALSE(controller.loadDeltaJson(s("kein Delta")));
  EXPECT_EQ(text(), s("Heute geschafft\n\nBlocker / Hindernisse\n\nMorgen geplant\n\nNotizen\n")) << "left as it was";
}

TEST_F(RichTextDocumentTest, FormattingARange) {
  controller.loadDeltaJson(s(R"([{"insert":"Hallo Welt\nZweite\n"}])"));
  controller.formatRange(0, 5, s("bold"), true);
  controller.formatRange(6, 4, s("link"), "https://example.org");
  // The arguments are start and length. "Welt" covers positions 6 to 9, the line break is 10 and
  // "Zweite" starts at 11, so 8 to 11 touches both lines. A line format applies to every line the
  // range touches, whole, hence header 2 on both.
  controller.formatRange(8, 4, s("header"), 2);
  EXPECT_EQ(
      controller.deltaJson(),
      s(R"([{"insert":"Hallo","attributes":{"bold":true}},{"insert":" "},)"
        R"({"insert":"Welt","attributes":{"link":"https://example.org"}},{"insert":"\n","attributes":{"header":2}},)"
        R"({"insert":"Zweite"},{"insert":"\n","attributes":{"header":2}}])"));
  // A null value removes the format, and only inside the range: "Hal" turns plain while "lo" stays
  // bold.
  controller.formatRange(0, 3, s("bold"), nullptr);
  // Position 11 is the "Z" of the second line; one character is enough to change that line, and
  // the first keeps its heading.
  controller.formatRange(11, 1, s("header"), nullptr);
  controller.formatRange(11, 1, s("list"), "ordered");
  EXPECT_EQ(
      controller.deltaJson(),
      s(R"([{"insert":"Hal"},{"insert":"lo","attributes":{"bold":true}},{"insert":" "},)"
        R"({"insert":"Welt","attributes":{"link":"https://example.org"}},{"insert":"\n","attributes":{"header":2}},)"
        R"({"insert":"Zweite"},{"insert":"\n","attributes":{"list":"ordered"}}])"));
}

TEST_F(RichTextDocumentTest, PastedFontsAndSizesAreFilteredOnTheNextPass) {
  const QMetaObject::Connection subscription = keepEditorFontPlain(controller);
  controller.loadDeltaJson(s(R"([{"insert":"Vorher\n\n"}])"));
  // A paste from elsewhere: a run in another family and size, one in bold at another size.
  QTextCursor cursor(controller.document());
  // The loaded text ends in an empty second paragraph, so the paste lands there and not behind
  // "Vorher".
  cursor.movePosition(QTextCursor::End);
  QTextCharFormat foreign;
  foreign.setFontFamilies(QStringList{s("Comic Sans MS")});
  foreign.setFontPointSize(22);
  // insertText() leaves the cursor behind the new text, so the next run follows directly.
  cursor.insertText(s("Eingefügt"), foreign);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  bold.setFontPointSize(30);
  cursor.insertText(s(" fett"), bold);
  EXPECT_TRUE(controller.fontCleanupScheduled()) << "scheduled, not yet run";
  EXPECT_NE(controller.deltaJson().indexOf(s("\"font\"")), -1);
  // qWaitFor() runs the event loop, which the deferred cleanup needs; it returns as soon as the
  // condition holds, and 5000 ms is only the upper limit.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.fontCleanupScheduled(); }, 5000));
  // Without its font and size, "Eingefügt" has the same format as "Vorher" and merges into one
  // insert. Bold is kept, so " fett" stays a run of its own.
  EXPECT_EQ(controller.deltaJson(),
            s(R"([{"insert":"Vorher\nEingefügt"},{"insert":" fett","attributes":{"bold":true}},{"insert":"\n"}])"));
  // Nothing left to remove; and after the subscription ends a paste stays as it came.
  EXPECT_FALSE(removeFontAndSizeFormatting(controller));
  QObject::disconnect(subscription);
  cursor.insertText(s("!"), foreign);
  EXPECT_FALSE(controller.fontCleanupScheduled());
  // Called directly, the removal works at once, without the event loop, and returns true because
  // the "!" still had a font and size to lose.
  EXPECT_TRUE(removeFontAndSizeFormatting(controller));
  EXPECT_EQ(controller.deltaJson().indexOf(s("\"size\"")), -1);
}

TEST_F(RichTextDocumentTest, MarkupInMembersTextStaysText) {
  const char* delta = R"([{"insert":"<b>fett</b> **stern** <img src=x onerror=alert(1)> # keine Überschrift\n"}])";
  controller.loadDeltaJson(s(delta));
  EXPECT_EQ(text(), s("<b>fett</b> **stern** <img src=x onerror=alert(1)> # keine Überschrift"));
  EXPECT_EQ(controller.deltaJson(), s(delta));
  EXPECT_EQ(controller.document()->firstBlock().blockFormat().headingLevel(), 0);
  // Stored font attributes never reach the document.
  controller.loadDeltaJson(
      s(R"([{"insert":"a","attributes":{"font":"serif","size":40,"bold":true}},{"insert":"\n"}])"));
  // No cleanup is subscribed in this test, so it is the load itself that drops font and size while
  // keeping bold from the same attributes.
  EXPECT_EQ(controller.deltaJson(), s(R"([{"insert":"a","attributes":{"bold":true}},{"insert":"\n"}])"));
}

}  // namespace
}  // namespace diz::notes::document_test
