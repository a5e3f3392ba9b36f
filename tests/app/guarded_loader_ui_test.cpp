// Screen parts that fail to build: the inline error box for the first three of a frame, the
// plain display after that, and a fresh count in the next frame.

#include "app/error_hooks.h"
#include "qml_fixture.h"

#include <QDir>
#include <QFile>
#include <QQmlEngineExtensionPlugin>
#include <QTemporaryDir>
#include "app_plugin_import.h"

using namespace diz::app;

namespace {

// Writes small QML parts into a temporary directory and loads a window that shows them through
// GuardedLoader. The failures are counted in the shared ErrorHooks instance, so SetUp clears that
// count before a test loads its window.
class GuardedLoaderScreen : public diz::testing::QmlFixture {
 protected:
  void SetUp() override {
    QmlFixture::SetUp();
    ASSERT_TRUE(m_dir.isValid());
    // The shared instance outlives a single test; failures left over from an earlier one would use
    // up some of the three inline boxes.
    ErrorHooks::instance().errorCountReset();
    // Item has no such property, so building this part fails, and the property's name in the error
    // message is what the test later looks for.
    write(QStringLiteral("Broken.qml"), "import QtQuick\nItem { keineEigenschaft: 1 }\n");
    write(QStringLiteral("Good.qml"), "import QtQuick\nRectangle { objectName: \"goodPart\"; color: \"green\" }\n");
  }

  void write(const QString& name, const QByteArray& text) {
    // The file closes when it goes out of scope, so the text is on disk before the engine reads
    // it.
    QFile file(QDir(m_dir.path()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  QQuickWindow* load(const QByteArray& body) {
    // Host.qml lies beside the parts, so a body can name them by bare file names such as
    // "Broken.qml". A further call overwrites it.
    write(QStringLiteral("Host.qml"),
          "import QtQuick\nimport QtQuick.Window\nimport Vynora.App\n"
          "Window { width: 800; height: 1200; visible: true\n" +
              body + "\n}\n");
    return loadWindow(QDir(m_dir.path()).filePath(QStringLiteral("Host.qml")));
  }

  QTemporaryDir m_dir;
};

TEST_F(GuardedLoaderScreen, FourFailuresInOneFrameGiveThreeInlineBoxesAndOnePlainDisplay) {
  // Four broken parts with a good one in the middle, at index 2: the failures alone make up the
  // count, giving 3 boxes and 1 plain display.
  QQuickWindow* window = load(
      "Column { anchors.fill: parent\n"
      "  GuardedLoader { objectName: \"part\"; width: 400; height: 200; source: \"Broken.qml\" }\n"
      "  GuardedLoader { objectName: \"part\"; width: 400; height: 200; source: \"Broken.qml\" }\n"
      "  GuardedLoader { objectName: \"part\"; width: 400; height: 200; source: \"Good.qml\" }\n"
      "  GuardedLoader { objectName: \"part\"; width: 400; height: 200; source: \"Broken.qml\" }\n"
      "  GuardedLoader { objectName: \"part\"; width: 400; height: 200; source: \"Broken.qml\" }\n"
      "}");
  ASSERT_NE(window, nullptr);
  QQuickItem* content = window->contentItem();
  EXPECT_EQ(findItems(content, QStringLiteral("inlineErrorBox")).size(), 3);
  EXPECT_EQ(findItems(content, QStringLiteral("plainErrorText")).size(), 1);
  ASSERT_EQ(findItems(content, QStringLiteral("goodPart")).size(), 1);
  // Good.qml sets no size, so 400 shows that the loader stretches its part to its own width.
  EXPECT_EQ(findItem(content, QStringLiteral("goodPart"))->width(), 400);

  const QList<QQuickItem*> parts = findItems(content, QStringLiteral("part"));
  // The checks below index into this list in the order of the Column, so a wrong count has to stop
  // the test here.
  ASSERT_EQ(parts.size(), 5);
  // Which broken part gets the plain display follows the order in which the engine completes
  // them; every broken part gets exactly one of the two views.
  for (int i : {0, 1, 3, 4}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(parts[i]->property("failed").toBool());
    const bool boxed = findItem(parts[i], QStringLiteral("inlineErrorBox")) != nullptr;
    const bool plain = findItem(parts[i], QStringLiteral("plainErrorText")) != nullptr;
    EXPECT_NE(boxed, plain);
  }
  EXPECT_FALSE(parts[2]->property("failed").toBool());
  QQuickItem* plainPart = nullptr;
  QQuickItem* boxedPart = nullptr;
  // Only one part has the plain display; of the three boxed ones the last found is kept, and any
  // of them would do.
  for (QQuickItem* part : parts) {
    if (findItem(part, QStringLiteral("plainErrorText"))) plainPart = part;
    if (findItem(part, QStringLiteral("inlineErrorBox"))) boxedPart = part;
  }
  ASSERT_NE(plainPart, nullptr);
  ASSERT_NE(boxedPart, nullptr);

  QQuickItem* box = findItem(boxedPart, QStringLiteral("inlineErrorBox"));
  EXPECT_EQ(box->width(), 400);
  const QString shownError = textOf(findItem(box, QStringLiteral("inlineErrorText")));
  EXPECT_TRUE(shownError.contains(QStringLiteral("keineEigenschaft"))) << shownError.toStdString();
  // This error is short enough to appear in the box uncut, so it equals the loader's full text.
  EXPECT_EQ(shownError, boxedPart->property("errorText").toString());
  EXPECT_TRUE(
      textOf(findItem(plainPart, QStringLiteral("plainErrorText"))).contains(QStringLiteral("keineEigenschaft")));

  // The next frame counts from zero again.
  ASSERT_TRUE(QTest::qWaitFor([] { return !ErrorHooks::instance().errorResetScheduled(); }));
  // The wait above has to come first: with the count still at 4 this would be failure 5 and get
  // the plain display. The new source is built at once, so its box can be looked up in the next
  // line.
  parts[2]->setProperty("source", QStringLiteral("Broken.qml"));
  EXPECT_NE(findItem(parts[2], QStringLiteral("inlineErrorBox")), nullptr);
  EXPECT_EQ(findItems(content, QStringLiteral("goodPart")).size(), 0);
}

TEST_F(GuardedLoaderScreen, TheInlineBoxShowsItsFixedTextsAndAShortenedError) {
  // The error message repeats the 700-character property name, which takes it past the limit of
  // 600.
  write(QStringLiteral("Long.qml"), "import QtQuick\nItem { " + QByteArray(700, 'q') + ": 1 }\n");
  QQuickWindow* window = load("GuardedLoader { objectName: \"part\"; width: 500; height: 600; source: \"Long.qml\" }");
  ASSERT_NE(window, nullptr);
  QQuickItem* box = findItem(window->contentItem(), QStringLiteral("inlineErrorBox"));
  ASSERT_NE(box, nullptr);
  QStringList texts;
  // The texts are read by position from the box's first child, so adding or reordering items in
  // the box shifts the indexes used below.
  for (QQuickItem* child : box->childItems().first()->childItems()) texts << textOf(child);
  ASSERT_EQ(texts.size(), 4);
  EXPECT_EQ(texts[1], QStringLiteral("Diese Ansicht konnte nicht aufgebaut werden."));
  // 600 characters of the message plus the ellipsis.
  EXPECT_EQ(texts[2].size(), 601);
  EXPECT_TRUE(texts[2].endsWith(QChar(0x2026)));
  EXPECT_EQ(texts[3], QStringLiteral("Bitte die App neu starten und die Meldung melden."));
  // The color is compared as a QColor, so the way it is written in QML does not matter.
  EXPECT_EQ(box->property("color").value<QColor>(), QColor(QStringLiteral("#2B2B2B")));
}

}  // namespace
