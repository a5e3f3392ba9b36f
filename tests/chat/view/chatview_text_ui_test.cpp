// The link warning dialog and the link card offscreen, each without a single QML warning: the
// dialog's texts, its two answers and the ways of closing it that open nothing; the card's
// picture from the preview's own bytes, its lines with and without a picture or a remove button,
// and its tap.

#include "qml_fixture.h"

#include "chat/text/link_preview.h"
#include "chat/view/messages/link_opener.h"
#include "chat/view/messages/link_preview_image.h"
#include "chat/view/messages/link_preview_reader.h"
#include "shared/external_opener.h"
#include "ui/i18n.h"

#include <QBuffer>
#include <QImage>
#include <QQmlEngineExtensionPlugin>
#include <QSignalSpy>
#include "app_plugin_import.h"
#include "test_text.h"

namespace diz::chatview {
namespace {

// Runs the link opener, its warning dialog and the link card together in a small window written as
// inline QML, and checks what finally reaches the desktop. A link enters through LinkOpener,
// either directly or from a tap on the card. A suspicious one is held there until the dialog is
// answered, and whatever is let through lands in m_opened. show() has to run before the helpers
// that use the window or the opener, and a test that loads several windows calls restartEngine()
// between them. Previews are built from generated image bytes, so no picture files are needed.
QByteArray imageBytes(const char* format, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  // A new QImage holds uninitialised pixels; the fill gives the encoder defined content.
  image.fill(QColor(0x33, 0x66, 0x99));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

class ChatTextUi : public testing::QmlFixture {
 protected:
  // The dialog and a card in one window, with the opener's outside opening recorded.
  void show(const QVariantMap& initial = {}) {
    // Initial properties are applied while the root object is created, so they must be set before
    // loadData(). The keys are the window's own property names, preview and removable, and the
    // card reads both through host.
    m_engine->setInitialProperties(initial);
    m_engine->loadData(
        "import QtQuick\nimport QtQuick.Controls\nimport Vynora.Chat\n"
        "ApplicationWindow { id: host; width: 640; height: 480; visible: true\n"
        "  property var preview: null\n"
        "  property bool removable: false\n"
        "  LinkOpener { id: opener; objectName: 'opener' }\n"
        "  LinkWarningDialog { opener: opener }\n"
        "  LinkPreviewCard { objectName: 'card'; width: 400; preview: host.preview; removable: host.removable\n"
        "    onActivated: url => opener.open(url) }\n"
        "}\n");
    // Exactly one root: a second show() on the same engine would add another window and fail here,
    // which is why restartEngine() comes between two windows.
    ASSERT_EQ(m_engine->rootObjects().size(), 1) << m_qmlWarnings.join(u'\n').toStdString();
    m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
    ASSERT_NE(m_window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
    // The opener belongs to the QML window, so this pointer is good only as long as the engine
    // that loaded it.
    m_opener = m_window->findChild<LinkOpener*>(QStringLiteral("opener"));
    ASSERT_NE(m_opener, nullptr);
  }
  // A fresh engine for the next window of a table.
  void restartEngine() {
    // Resetting first destroys the old window before a new engine is built; a plain assignment
    // would build the new one while the old still lives. Until the next show(), m_opener must not
    // be used.
    m_engine.reset();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    app::prepareEngine(*m_engine, m_appParts);
    // A new engine starts without connections. Without this one, warnings from the second window
    // onwards would not reach m_qmlWarnings.
    QObject::connect(m_engine.get(), &QQmlEngine::warnings, [this](const QList<QQmlError>& warnings) {
      for (const QQmlError& warning : warnings) m_qmlWarnings << warning.toString();
    });
  }
  // The desktop behind the app's one opener, recorded.
  void SetUp() override {
    QmlFixture::SetUp();
    // The launcher stands in for the desktop: it records the address and returns true, as if the
    // link had been opened.
    shared::setDesktopLauncher([this](const QUrl& url) {
      m_opened << url.toString();
      return true;
    });
  }
  void TearDown() override {
    // The launcher captures this fixture, so it is taken out before the fixture goes; a later call
    // would otherwise write into a destroyed m_opened.
    shared::setDesktopLauncher({});
    QmlFixture::TearDown();
  }
  QQuickItem* item(const char* name) const { return findInWindow(m_window, QString::fromLatin1(name)); }
  // A title that cannot be found counts as not shown, so this can be polled before the dialog has
  // built its content.
  bool dialogShown() const {
    QQuickItem* title = item("linkWarningTitle");
    return title && title->isVisible();
  }
  // Needs show() first. The opener asks at once, within open(), while the dialog appears only as
  // the event loop runs, hence the plain check followed by a wait.
  void openRisky() {
    m_opener->open(s("http://192.168.0.1/konto"));
    ASSERT_TRUE(m_opener->asking());
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialogShown(); }));
  }
  // Waits for both the opener's state and the dialog's disappearance, since the next question
  // needs the opener free and the old dialog gone.
  void waitClosed() {
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_opener->asking() && !dialogShown(); }));
  }

  LinkOpener* m_opener = nullptr;
  QStringList m_opened;
};

TEST_F(ChatTextUi, TheWarningNamesHostAndFindingAndOpensOnlyOnTrotzdemOeffnen) {
  show();
  openRisky();
  EXPECT_EQ(textOf(item("linkWarningTitle")), s("Diesen Link wirklich öffnen?"));
  EXPECT_EQ(textOf(item("linkWarningLead")), s("Der Link führt zu:"));
  EXPECT_EQ(textOf(item("linkWarningHost")), s("192.168.0.1"));
  EXPECT_EQ(textOf(item("linkWarningFinding")),
            s("Der Link führt zu einer Zahlenadresse statt zu einem Namen. Seriöse Seiten tun das selten."));
  EXPECT_EQ(textOf(item("linkWarningOpen")), s("Trotzdem öffnen"));
  EXPECT_EQ(textOf(item("linkWarningCancel")), s("Abbrechen"));
  EXPECT_TRUE(item("linkWarningIcon")->isVisible());
  // Asking alone must open nothing; the record is still empty with the dialog on screen.
  EXPECT_TRUE(m_opened.isEmpty());

  click(m_window, item("linkWarningOpen"));
  waitClosed();
  // The dialog names only the host, but the whole address is opened, path included.
  EXPECT_EQ(m_opened, QStringList{s("http://192.168.0.1/konto")});
}

TEST_F(ChatTextUi, CancelEscapeAndAClickBesideTheDialogOpenNothing) {
  enum class Closing { cancel, escape, besides };
  show();
  // All three closings run in the same window, so each further round also shows that the closing
  // before it left the opener able to ask again.
  for (const Closing closing : {Closing::cancel, Closing::escape, Closing::besides}) {
    openRisky();
    switch (closing) {
      case Closing::cancel: click(m_window, item("linkWarningCancel")); break;
      case Closing::escape: QTest::keyClick(m_window, Qt::Key_Escape); break;
      // The point (2, 2) lies in the top left corner of the 640 by 480 window, beside the dialog.
      case Closing::besides: QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2)); break;
    }
    waitClosed();
    // m_opened is not cleared between the rounds, so this covers every closing so far.
    EXPECT_TRUE(m_opened.isEmpty());
  }
  // The dialog asks again after each closing, and a safe link opens without it.
  m_opener->open(s("https://example.org/a"));
  EXPECT_FALSE(m_opener->asking());
  EXPECT_EQ(m_opened, QStringList{s("https://example.org/a")});
}

TEST_F(ChatTextUi, AnOpenerThatGoesWhileItAsksOpensNothing) {
  // Built without a window and on the heap, so that the test can delete it in the middle of its
  // question.
  auto* opener = new LinkOpener;
  opener->open(s("https://user@example.org/"));
  ASSERT_TRUE(opener->asking());
  EXPECT_EQ(opener->host(), s("example.org"));
  // A second link while the first is asked about is ignored.
  opener->open(s("https://example.org/b"));
  delete opener;
  EXPECT_TRUE(m_opened.isEmpty());
}

// Every link of a message leaves the app through the one opener, and a disguised one only after
// the warning, whatever its scheme.
TEST_F(ChatTextUi, EveryLinkSchemeGoesThroughTheWarningAndTheOneOpener) {
  show();
  // asks says whether the dialog comes up, opens whether the link reaches the desktop when a
  // question is answered with no. Rows that ask therefore have opens false, and a row with both
  // false is refused without a question.
  const struct {
    const char* target;
    bool asks;
    bool opens;
  } cases[] = {
      {"https://example.org/a", false, true},
      {"http://192.168.0.1/konto", true, false},
      {"ftp://192.168.0.1/datei", true, false},
      {"ftp://bank@files.example/", true, false},
      {"FTP://xn--pple-43d.com/", true, false},
      {"ftp://files.example/liste.txt", false, true},
      {"mailto:anna@example.org", false, true},
      {"tel:+4930123", false, true},
      {"mailto:", false, false},
      {"file:///etc/passwd", false, false},
      {"javascript:alert(1)", false, false},
      {"data:text/html,x", false, false},
      {"smb://server/share", false, false},
      {"ssh://root@host", false, false},
      {"vbscript:msgbox", false, false},
      {"ftp:///ohne-host", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    // The record grows with each opened link; without clearing it, the first row's address would
    // still be there in the second.
    m_opened.clear();
    m_opener->open(s(c.target));
    EXPECT_EQ(m_opener->asking(), c.asks);
    // Asked: answered with no, which opens nothing.
    if (m_opener->asking()) {
      ASSERT_TRUE(QTest::qWaitFor([this] { return dialogShown(); }));
      click(m_window, item("linkWarningCancel"));
      // The opener ignores a new link while it is still asking, so the next row has to wait for
      // the closing.
      waitClosed();
    }
    // The comparison is with the exact text of the row, so an opened link must also arrive
    // unchanged.
    EXPECT_EQ(m_opened, c.opens ? QStringList{s(c.target)} : QStringList{});
  }
}

TEST_F(ChatTextUi, AnAnchorOfTheRichTextLeadsToItsEntryOfTheLinkTable) {
  const QStringList targets{s("https://example.org"), s("@anna:hs")};
  EXPECT_EQ(LinkOpener::anchorTarget(s("link:0"), targets), s("https://example.org"));
  EXPECT_EQ(LinkOpener::anchorTarget(s("link:1"), targets), s("@anna:hs"));
  EXPECT_TRUE(LinkOpener::isMentionTarget(LinkOpener::anchorTarget(s("link:1"), targets)));
  EXPECT_FALSE(LinkOpener::isMentionTarget(LinkOpener::anchorTarget(s("link:0"), targets)));
  // With two targets, index 2 is just past the end and -1 before the start. The full address is
  // refused although it equals entry 0, because only an anchor of the form link:N is looked up.
  for (const char* href : {"link:2", "link:-1", "https://example.org", "javascript:alert(1)", ""}) {
    SCOPED_TRACE(href);
    EXPECT_EQ(LinkOpener::anchorTarget(s(href), targets), QString());
  }
}

TEST_F(ChatTextUi, TheWarningTextsHaveTheirTranslations) {
  const char* const texts[] = {
      "Diesen Link wirklich öffnen?",
      "Der Link führt zu:",
      "Trotzdem öffnen",
      "Vor dem @ steht ein Name, der wie eine Adresse aussieht. Geöffnet wird die Seite dahinter.",
      "Die Adresse enthält Zeichen, die anderen zum Verwechseln ähnlich sehen. So werden bekannte Seiten nachgeahmt.",
      "Der Link führt zu einer Zahlenadresse statt zu einem Namen. Seriöse Seiten tun das selten.",
  };
  for (const ui::AppLanguage language : ui::kAppLanguages) {
    // The German text is itself the key, so in German the result would equal it and fail the
    // comparison below.
    if (language == ui::AppLanguage::german) continue;
    const testing::LanguageScope scope(language);
    for (const char* text : texts) {
      SCOPED_TRACE(ui::languageCode(language).toStdString() + " " + text);
      const QString translated = ui::I18n::translate(s(text));
      EXPECT_FALSE(translated.isEmpty());
      // A result equal to the German key counts as a missing translation.
      EXPECT_NE(translated, s(text));
    }
  }
}

// A picture link's bytes: a decodable JPEG, or bytes that are none.
enum class Picture { none, jpeg, broken };

// An unset image means the page offers no picture; the broken bytes are not empty, so the card
// plans for a picture that then fails to decode.
QVariantMap previewOf(Picture picture, const char* description = "Eine Beschreibung") {
  chat::LinkPreview preview{QUrl(s("https://www.example.org/artikel")), s("Ein Titel"), s(description)};
  if (picture == Picture::jpeg) preview.image = imageBytes("JPEG", 64, 48);
  if (picture == Picture::broken) preview.image = QByteArray("not a picture");
  return linkPreviewMap(preview);
}

// Lets the table below pass its image column directly: true gives a JPEG, false no picture.
QVariantMap previewOf(bool withImage) { return previewOf(withImage ? Picture::jpeg : Picture::none); }

TEST_F(ChatTextUi, TheCardShowsItsLinesByPictureAndRemoveButton) {
  struct Case {
    const char* name;
    bool image;
    bool removable;
    bool description;
  };
  // The rows are the four combinations of picture and remove button. The description is shown only
  // when both are absent.
  const Case cases[] = {
      {"plain", false, false, true},
      {"with picture", true, false, false},
      {"removable", false, true, false},
      {"removable with picture", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    show({{s("preview"), previewOf(c.image)}, {s("removable"), c.removable}});
    QQuickItem* card = item("card");
    ASSERT_TRUE(card && card->isVisible());
    EXPECT_EQ(textOf(item("linkPreviewTitle")), s("Ein Titel"));
    EXPECT_EQ(textOf(item("linkPreviewHost")), s("example.org"));
    EXPECT_EQ(item("linkPreviewDescription")->isVisible(), c.description);
    EXPECT_EQ(item("linkPreviewRemove")->isVisible(), c.removable);
    auto* picture = qobject_cast<LinkPreviewImage*>(item("linkPreviewImage"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->isVisible(), c.image);
    EXPECT_EQ(picture->valid(), c.image);
    if (c.image) {
      // The 64 pixel wide source is decoded to kDecodeWidth in both rows with a picture, while the
      // width on the card shrinks from 56 to 36 when a remove button needs room.
      EXPECT_EQ(picture->image().width(), LinkPreviewImage::kDecodeWidth);
      EXPECT_EQ(picture->width(), c.removable ? 36 : 56);
    }
    restartEngine();
  }
}

TEST_F(ChatTextUi, APictureThatDoesNotDecodeLeavesItsPlaceEmptyAndTheDescriptionOut) {
  for (const bool removable : {false, true}) {
    SCOPED_TRACE(removable ? "removable" : "plain");
    show({{s("preview"), previewOf(Picture::broken)}, {s("removable"), removable}});
    auto* picture = qobject_cast<LinkPreviewImage*>(item("linkPreviewImage"));
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->valid());
    // Its margin stays; nothing is drawn in it.
    EXPECT_TRUE(picture->isVisible());
    EXPECT_TRUE(picture->image().isNull());
    EXPECT_FALSE(item("linkPreviewDescription")->isVisible());
    EXPECT_EQ(textOf(item("linkPreviewTitle")), s("Ein Titel"));
    EXPECT_EQ(textOf(item("linkPreviewHost")), s("example.org"));
    // Checked in each round, so a failed decode must not cause a QML warning either.
    EXPECT_TRUE(m_qmlWarnings.isEmpty()) << m_qmlWarnings.join(u'\n').toStdString();
    restartEngine();
  }
}

TEST_F(ChatTextUi, TheCardIsDrawnInShadesOfItsTextColour) {
  for (const QColor colour : {QColor(0x1b, 0x5e, 0x20), QColor(Qt::white)}) {
    SCOPED_TRACE(colour.name().toStdString());
    show({{s("preview"), previewOf(Picture::none)}});
    QQuickItem* card = item("card");
    ASSERT_NE(card, nullptr);
    // Set after the card exists, so its parts must follow a change of colour, not just take one
    // over at creation.
    card->setProperty("textColour", colour);
    // Drops the alpha, so that shade and text colour are compared by red, green and blue alone.
    const auto rgbOf = [](const QColor& c) { return c.rgb() & 0xFFFFFFu; };
    EXPECT_EQ(item("linkPreviewTitle")->property("color").value<QColor>(), colour);
    for (const char* faint : {"linkPreviewBar", "linkPreviewDescription", "linkPreviewHost"}) {
      SCOPED_TRACE(faint);
      const QColor shade = item(faint)->property("color").value<QColor>();
      EXPECT_EQ(rgbOf(shade), rgbOf(colour));
      // Strictly between 0 and 1: fainter than the title, yet not invisible.
      EXPECT_GT(shade.alphaF(), 0);
      EXPECT_LT(shade.alphaF(), 1);
    }
    restartEngine();
  }
}

TEST_F(ChatTextUi, ACardTapOpensItsLinkAndTheRemoveButtonAsksToRemove) {
  show({{s("preview"), previewOf(false)}, {s("removable"), true}});
  QQuickItem* card = item("card");
  // The card is a QML type whose signals have no C++ member to point to, so the spies name them by
  // their signature.
  QSignalSpy activated(card, SIGNAL(activated(QString)));
  QSignalSpy removed(card, SIGNAL(removeRequested()));
  click(m_window, item("linkPreviewTitle"));
  // wait() waits for a further signal, so it is called only when the click has not delivered one
  // already.
  ASSERT_TRUE(activated.size() == 1 || activated.wait());
  EXPECT_EQ(activated.first().first().toString(), s("https://www.example.org/artikel"));
  // The window's handler passes the activated link to the opener, which opens this ordinary
  // address without asking.
  EXPECT_EQ(m_opened, QStringList{s("https://www.example.org/artikel")});
  click(m_window, item("linkPreviewRemove"));
  EXPECT_EQ(removed.size(), 1);
}

TEST_F(ChatTextUi, ACardWithoutPreviewIsHiddenAndThePictureTakesOnlyAJpeg) {
  show();
  EXPECT_FALSE(item("card")->isVisible());
  LinkPreviewImage picture;
  // Same size and colour as the JPEG below, so only the format can make the difference.
  picture.setBytes(imageBytes("PNG", 16, 16));
  EXPECT_FALSE(picture.valid());
  picture.setBytes(imageBytes("JPEG", 16, 16));
  EXPECT_TRUE(picture.valid());
  // A large picture comes out at the card's decode width with its shape.
  picture.setBytes(imageBytes("JPEG", 2000, 1000));
  // 2000 by 1000 is two to one, so the height has to be half of the decode width.
  EXPECT_EQ(picture.image().size(), QSize(LinkPreviewImage::kDecodeWidth, LinkPreviewImage::kDecodeWidth / 2));
  // Empty bytes after a good picture must take the old one away.
  picture.setBytes({});
  EXPECT_FALSE(picture.valid());
}

}  // namespace
}  // namespace diz::chatview
