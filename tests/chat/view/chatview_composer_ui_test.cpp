// The composer offscreen: real key events into its field send with Enter when Enter sends and
// add a line otherwise or with Shift; the recording row, the emoji panel, the attachment sheet
// and the reply bar show and hide with the state, without a QML warning.

#include "composer_fakes.h"
#include "qml_fixture.h"

#include "chat/composer/voice_recorder.h"
#include "chat/view/composer/composer_controller.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QQmlEngineExtensionPlugin>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include "app_plugin_import.h"
#include "test_text.h"

using diz::chatview::ComposerController;
using diz::chatview::testing::ActionRecord;
using diz::chatview::testing::FakeAudioRecorder;
using diz::chatview::testing::ManualClock;

namespace {

// Each test loads a small QML file written into m_folder, drives the window with key and mouse
// events, and reads the outcome from the screen or from m_record, which collects what the
// controller hands out through its actions. m_window, m_controller and m_field are null until
// show() has run, so a test calls it first; the reply bar test loads its own window instead and
// uses neither controller nor field.
class ComposerScreen : public diz::testing::QmlFixture {
 protected:
  void SetUp() override {
    QmlFixture::SetUp();
    // The folder is checked before the service is given its path; a fatal failure in SetUp keeps
    // the test body from running.
    ASSERT_TRUE(m_folder.isValid());
    m_service = std::make_unique<diz::chat::VoiceRecorderService>(m_recorder, m_folder.path());
  }
  void TearDown() override {
    m_window = nullptr;
    QmlFixture::TearDown();
  }

  // A window with the composer at its foot, in room "!r:hs".
  void show(bool sendOnEnter, const char* extra = "") {
    const QString path = m_folder.path() + s("/ComposerHost.qml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // %1 and %2 are filled by one two-argument arg() call, so a percent sign inside extra is not
    // taken for a placeholder. The extra text lands inside the braces of Composer and has to be
    // valid property bindings.
    file.write(QStringLiteral("import QtQuick\nimport QtQuick.Window\nimport Vynora.Chat\n"
                              "Window { width: 640; height: 600; visible: true\n"
                              "  Composer { anchors.left: parent.left; anchors.right: parent.right;\n"
                              "    anchors.bottom: parent.bottom; roomId: \"!r:hs\"; sendOnEnter: %1\n%2 }\n}\n")
                   .arg(sendOnEnter ? s("true") : s("false"), s(extra))
                   .toUtf8());
    // Closing flushes the buffered text to disk, otherwise the window could be loaded from an
    // empty or partial file.
    file.close();
    m_window = loadWindow(path);
    ASSERT_NE(m_window, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
    m_controller = m_window->findChild<ComposerController*>();
    ASSERT_NE(m_controller, nullptr);
    // The controller is created by the QML engine, so the manual clock, the service and the folder
    // can only be handed in after loading, and before the first event. It gets a bare pointer to
    // m_service, which the fixture keeps alive.
    m_controller->setParts({m_clock.clock(), m_service.get(), m_folder.path()});
    m_controller->setActions(m_record.actions());
    m_field = item("composerField");
    ASSERT_NE(m_field, nullptr);
    EXPECT_TRUE(diz::testing::clickThrough(m_window, m_field));
    // Key events go to the item with focus, so typing must not begin before the field has it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_field->hasActiveFocus(); }, 5000));
  }
  QQuickItem* item(const char* name) const { return findInWindow(m_window, s(name)); }
  // A name that matches no item counts as not shown, so a negative check does not tell a hidden
  // item from an absent one.
  bool shown(const char* name) const {
    QQuickItem* found = item(name);
    return found && found->isVisible();
  }
  // A row that just appeared moves the others: the click waits until the button stands still.
  void click(const char* name) { EXPECT_TRUE(diz::testing::clickThrough(m_window, item(name))) << name; }
  // Key presses into the focused field, one character at a time.
  void typeText(const QString& text) {
    // toLatin1() turns a character outside Latin-1 into 0, so test text stays within that range;
    // line breaks are sent as Return keys.
    for (const QChar c : text) QTest::keyClick(m_window, c.toLatin1());
  }
  QString fieldText() const { return m_field->property("text").toString(); }

  QTemporaryDir m_folder;
  diz::chatview::testing::ManualClock m_clock;
  // Shared with the service, so a test can still read the counters of the fake while the service
  // uses it.
  std::shared_ptr<FakeAudioRecorder> m_recorder = std::make_shared<FakeAudioRecorder>();
  std::unique_ptr<diz::chat::VoiceRecorderService> m_service;
  ActionRecord m_record;
  ComposerController* m_controller = nullptr;
  QQuickItem* m_field = nullptr;
};

TEST_F(ComposerScreen, EnterSendsWhenEnterSendsAndShiftEnterAddsALine) {
  // An ASSERT inside show() only returns from show(); this wrapper ends the test too, before a
  // null window or field is used.
  ASSERT_NO_FATAL_FAILURE(show(true));
  EXPECT_EQ(m_field->property("placeholderText").toString(), s("Nachricht"));
  typeText(s("Zeile"));
  QTest::keyClick(m_window, Qt::Key_Return, Qt::ShiftModifier);
  typeText(s("zwei"));
  EXPECT_EQ(fieldText(), s("Zeile\nzwei"));
  EXPECT_TRUE(m_record.sent.isEmpty());
  QTest::keyClick(m_window, Qt::Key_Return);
  // Comparing the whole list also proves that the text was sent once, as a single message with its
  // line break.
  EXPECT_EQ(m_record.sent, QStringList{s("Zeile\nzwei")});
  ASSERT_TRUE(QTest::qWaitFor([this] { return fieldText().isEmpty(); }, 5000));
  EXPECT_EQ(m_controller->action(), ComposerController::Action::Mic);
}

TEST_F(ComposerScreen, EnterAddsALineWhenOnlyTheButtonSends) {
  ASSERT_NO_FATAL_FAILURE(show(false));
  typeText(s("Hallo"));
  // With text in the field the button sends; with an empty field the same composerSendButton
  // starts a recording.
  EXPECT_EQ(m_controller->action(), ComposerController::Action::Send);
  QTest::keyClick(m_window, Qt::Key_Return);
  typeText(s("Welt"));
  EXPECT_EQ(fieldText(), s("Hallo\nWelt"));
  EXPECT_TRUE(m_record.sent.isEmpty());
  click("composerSendButton");
  ASSERT_TRUE(QTest::qWaitFor([this] { return !m_record.sent.isEmpty(); }, 5000));
  EXPECT_EQ(m_record.sent, QStringList{s("Hallo\nWelt")});
  EXPECT_TRUE(fieldText().isEmpty());
}

TEST_F(ComposerScreen, TheMentionListOpensAtAnAtAndEnterInsertsTheHighlightedRow) {
  ASSERT_NO_FATAL_FAILURE(show(true,
                               "isGroupChat: true; members: [{ userId: \"@anna:hs\", displayName: \"Anna Berg\", "
                               "avatarUrl: \"\" }, { userId: \"@bert:hs\", displayName: \"Bert\", avatarUrl: \"\" }]"));
  m_controller->setOwnUserId(s("@me:hs"));
  EXPECT_FALSE(shown("composerMentionList"));
  typeText(s("Hi @"));
  ASSERT_TRUE(QTest::qWaitFor([this] { return shown("composerMentionList"); }, 5000));
  // Four rows for two members: the list offers two entries besides those passed in.
  EXPECT_EQ(findItems(m_window->contentItem(), s("mentionRow")).size(), 4);
  QTest::keyClick(m_window, Qt::Key_Down);
  QTest::keyClick(m_window, Qt::Key_Down);
  QTest::keyClick(m_window, Qt::Key_Return);
  EXPECT_EQ(fieldText(), s("Hi @Anna Berg "));
  EXPECT_TRUE(m_record.sent.isEmpty()) << "Enter chose the row instead of sending";
  // The list has to be gone before the next Return, which would otherwise choose a row again
  // instead of sending.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !shown("composerMentionList"); }, 5000));
  QTest::keyClick(m_window, Qt::Key_Return);
  ASSERT_EQ(m_record.sentMentions.size(), 1);
  // The field held "Hi @Anna Berg " with the space added by the insertion; the sent text comes
  // without it.
  EXPECT_EQ(m_record.sent, QStringList{s("Hi @Anna Berg")});
  EXPECT_EQ(m_record.sentMentions.at(0).size(), 1);
}

TEST_F(ComposerScreen, TheRowsShowWithTheirState) {
  ASSERT_NO_FATAL_FAILURE(show(false));
  EXPECT_FALSE(shown("composerUploadRow"));
  EXPECT_FALSE(shown("composerReplyBar"));
  EXPECT_FALSE(shown("composerRecordingRow"));
  EXPECT_FALSE(shown("composerEmojiPanel"));
  EXPECT_TRUE(shown("composerInputRow"));

  // The microphone starts the recording row, whose time counts the ticks.
  click("composerSendButton");
  ASSERT_TRUE(QTest::qWaitFor([this] { return shown("composerRecordingRow"); }, 5000));
  // 61,500 ms are 61 whole seconds, shown as 01:01: the half second is dropped, not rounded up.
  m_clock.advance(61'500);
  EXPECT_EQ(textOf(item("composerRecordingTime")), s("01:01"));
  click("composerRecordingCancel");
  ASSERT_TRUE(QTest::qWaitFor([this] { return m_recorder->cancels == 1; }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([this] { return !shown("composerRecordingRow"); }, 5000));
  // Cancelling reaches the recorder once and hands no voice message to the chat.
  EXPECT_TRUE(m_record.voice.isEmpty());

  click("composerEmojiButton");
  ASSERT_TRUE(QTest::qWaitFor([this] { return shown("composerEmojiPanel"); }, 5000));
  EXPECT_EQ(m_controller->panel(), ComposerController::Panel::Emoji);
  // The same button closes the panel it opened.
  click("composerEmojiButton");
  ASSERT_TRUE(QTest::qWaitFor([this] { return !shown("composerEmojiPanel"); }, 5000));

  click("composerAttachButton");
  ASSERT_TRUE(QTest::qWaitFor([this] { return shown("composerAttach_file"); }, 5000));
  const QStringList labels{textOf(item("composerAttach_gallery")), textOf(item("composerAttach_camera")),
                           textOf(item("composerAttach_video")), textOf(item("composerAttach_file"))};
  EXPECT_EQ(labels, (QStringList{s("Galerie"), s("Kamera"), s("Video"), s("Datei auswählen")}));
}

TEST_F(ComposerScreen, PasteByMenuOrShortcutGoesThroughTheComposer) {
  ASSERT_NO_FATAL_FAILURE(show(false));
  QGuiApplication::clipboard()->setText(s("eins\nzwei"));
  // The mouse event takes a position in the window, so the centre of the field is mapped from its
  // own coordinates to the scene.
  const QPointF field = m_field->mapToScene(QPointF(m_field->width() / 2, m_field->height() / 2));
  QTest::mouseClick(m_window, Qt::RightButton, Qt::NoModifier, field.toPoint());
  ASSERT_TRUE(QTest::qWaitFor([this] { return shown("composerPaste"); }, 5000));
  EXPECT_EQ(textOf(item("composerPaste")), s("Einfügen"));
  click("composerPaste");
  ASSERT_TRUE(QTest::qWaitFor([this] { return fieldText() == s("eins\nzwei"); }, 5000));

  // A picture on the clipboard goes to the chat as a file, the text stays.
  auto* picture = new QMimeData;
  // These bytes are no decodable image, so the paste has to go by the MIME type alone, which also
  // gives the file its .png ending.
  picture->setData(s("image/png"), "PNGDATA");
  // The clipboard takes ownership of the object, so it is allocated with new and not deleted here.
  QGuiApplication::clipboard()->setMimeData(picture);
  // The menu was used in between, so the field is clicked again to make sure the shortcut reaches
  // it.
  EXPECT_TRUE(diz::testing::clickThrough(m_window, m_field));
  ASSERT_TRUE(QTest::qWaitFor([this] { return m_field->hasActiveFocus(); }, 5000));
  QTest::keyClick(m_window, Qt::Key_V, Qt::ControlModifier);
  // Fatal, because at(0) below needs an entry.
  ASSERT_EQ(m_record.files.size(), 1);
  EXPECT_TRUE(m_record.files.at(0).endsWith(s(".png")));
  EXPECT_EQ(fieldText(), s("eins\nzwei"));
  // The clipboard outlives the fixture; clearing it keeps the picture from later tests.
  QGuiApplication::clipboard()->clear();
}

TEST_F(ComposerScreen, TheReplyBarNamesTheSenderAndItsCloseAsks) {
  const QString path = m_folder.path() + s("/ReplyHost.qml");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      "import QtQuick\nimport QtQuick.Window\nimport Vynora.Chat\n"
      "Window { width: 400; height: 200; visible: true; property int closes: 0\n"
      "  ComposerReplyBar { objectName: \"bar\"; width: parent.width; senderName: \"Anna\";\n"
      "    replyText: \"Bild\"; imageLike: true; replyPrefix: \"Antwort an \"; onCloseRequested: closes++ }\n}\n");
  file.close();
  m_window = loadWindow(path);
  ASSERT_NE(m_window, nullptr);
  // Prefix and name are joined as they are; the space between them belongs to replyPrefix.
  EXPECT_EQ(textOf(item("composerReplyTitle")), s("Antwort an Anna"));
  EXPECT_EQ(textOf(item("composerReplyText")), s("Bild"));
  EXPECT_TRUE(shown("composerReplyThumbnail"));
  click("composerReplyClose");
  // The bar only emits its request; the host window counts it in closes, and exactly one click
  // gives exactly 1.
  ASSERT_TRUE(QTest::qWaitFor([this] { return m_window->property("closes").toInt() == 1; }, 5000));
}

}  // namespace
