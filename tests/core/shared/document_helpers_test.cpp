// Opening a local file, PDF documents (file name, rendering, saving through the dialog, fonts,
// table borders), the share sheet's anchor and a per-room plugin store's lookup.

#include "base/diz_error.h"
#include "coroutine_gate.h"
#include "file_url_handler.h"
#include "run_task.h"
#include "shared/open_local_file.h"
#include "shared/pdf_document.h"
#include "shared/pdf_fonts.h"
#include "shared/pdf_save.h"
#include "shared/share_anchor.h"

#include <QDesktopServices>
#include <QFile>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextTable>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>
#include "test_text.h"

using namespace diz::shared;
using diz::testing::CoroutineGate;
using diz::testing::runTask;

namespace {

// True only if all bytes were taken. QFile's destructor closes the file on return, so its content
// is on hand for the code under test.
bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as empty; the tests then fail on the missing "%PDF-" start.
QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// --- openLocalFile --------------------------------------------------------------------------

TEST(OpenLocalFile, EachAnswerOfThePlatformIsNoneOrOneOfTheThreeTexts) {
  enum class Target { File, Missing, Directory };
  enum class Platform { Opens, OpensNothing, ThrowsDizError, ThrowsOther, ThrowsNonException, NoOpener };
  struct Case {
    const char* name;
    Target target;
    Platform platform;
    // None means the file was opened and there is nothing to tell the user.
    std::optional<const char*> expected;
    bool asksPlatform;
  };
  // The path is checked before the platform is asked: for a missing file or a folder the opener
  // would succeed, yet it must not be called. Failures of the opener share one text, whatever it
  // throws.
  const Case cases[] = {
      {"opened", Target::File, Platform::Opens, std::nullopt, true},
      {"nothing opened it", Target::File, Platform::OpensNothing, "Für diese Datei ist keine App eingerichtet.", true},
      {"the request fails", Target::File, Platform::ThrowsDizError, "Die Datei liess sich nicht öffnen.", true},
      {"the request fails otherwise", Target::File, Platform::ThrowsOther, "Die Datei liess sich nicht öffnen.", true},
      {"the request throws a non-exception", Target::File, Platform::ThrowsNonException,
       "Die Datei liess sich nicht öffnen.", true},
      {"no platform call", Target::File, Platform::NoOpener, "Die Datei liess sich nicht öffnen.", false},
      {"the file is gone", Target::Missing, Platform::Opens, "Die Datei ist nicht mehr da.", false},
      {"a folder is no file", Target::Directory, Platform::Opens, "Die Datei ist nicht mehr da.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    // The space and the umlaut make sure that the name survives the way into a file URL and back.
    const QString file = dir.filePath(s("Beleg März.pdf"));
    // Written in every row; the rows for a missing file and a folder just pass a different path.
    ASSERT_TRUE(writeFile(file, "%PDF-"));
    const QString path = c.target == Target::File      ? file
                         : c.target == Target::Missing ? dir.filePath(s("weg.pdf"))
                                                       : dir.path();
    std::vector<QUrl> asked;
    FileOpener opener;
    if (c.platform != Platform::NoOpener) {
      opener = [&asked, platform = c.platform](const QUrl& url) {
        asked.push_back(url);
        switch (platform) {
          case Platform::ThrowsDizError: throw diz::DizError(s("kein Start"));
          case Platform::ThrowsOther: throw std::runtime_error("launch failed");
          case Platform::ThrowsNonException:
            // An int is not a std::exception, so only a handler that catches everything keeps it
            // from leaving openLocalFile.
            throw 7;  // NOLINT(hicpp-exception-baseclass): a platform layer may throw anything
          case Platform::OpensNothing: return OpenOutcome::NothingOpened;
          default: return OpenOutcome::Opened;
        }
      };
    }
    const std::optional<QString> text = openLocalFile(path, opener);
    if (c.expected) {
      EXPECT_EQ(text, s(*c.expected));
    } else {
      EXPECT_EQ(text, std::nullopt);
    }
    // Asserted because front() on an empty list is undefined.
    ASSERT_EQ(asked.size(), c.asksPlatform ? 1U : 0U);
    if (c.asksPlatform) {
      EXPECT_TRUE(asked.front().isLocalFile());
      EXPECT_EQ(asked.front().toLocalFile(), file);
    }
  }
}

// A file URL needs an absolute path, so a relative one must be resolved against the current
// directory before the platform gets it.
TEST(OpenLocalFile, ARelativePathIsAskedForAsTheAbsoluteFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(writeFile(dir.filePath(s("a.txt")), "x"));
  // The current directory belongs to the whole process. It is restored right after the call and
  // before the checks, so later tests do not run inside a folder that is about to be deleted.
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  QUrl asked;
  const auto text = openLocalFile(s("a.txt"), [&asked](const QUrl& url) {
    asked = url;
    return OpenOutcome::Opened;
  });
  QDir::setCurrent(before);
  EXPECT_EQ(text, std::nullopt);
  EXPECT_EQ(asked, QUrl::fromLocalFile(QDir(dir.path()).absoluteFilePath(s("a.txt"))));
}

// Without an opener argument the call goes through QDesktopServices. A handler for the "file"
// scheme catches the request there, so no real application starts on the test machine.
TEST(OpenLocalFile, TheDesktopsOwnOpenerHandsTheFileUrlToTheDesktop) {
  QTemporaryDir dir;
  const QString path = dir.filePath(s("liste.csv"));
  ASSERT_TRUE(writeFile(path, "a;b"));
  FileUrlHandler handler;
  QDesktopServices::setUrlHandler(s("file"), &handler, "open");
  const std::optional<QString> text = openLocalFile(path);
  // The registration is global, so it is removed before the checks and before the handler goes out
  // of scope.
  QDesktopServices::unsetUrlHandler(s("file"));
  EXPECT_EQ(text, std::nullopt);
  EXPECT_EQ(handler.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
}

// --- the PDF's file name --------------------------------------------------------------------

TEST(PdfFileName, OnlyAsciiWordCharactersWhiteSpaceAndDashesStay) {
  struct Case {
    const char* name;
    const char* expected;
  };
  // Characters outside the allowed set become "_" one by one and are not merged: "../..\geheim"
  // has six of them in front and gets six underscores, which leaves no path separator. Letters
  // such as "ä" are replaced because only ASCII letters count, while the tab and the no-break
  // space stay as white space. An empty title gives just ".pdf".
  const Case cases[] = {
      {"Reise/Kosten: März-2026", "Reise_Kosten_ M_rz-2026.pdf"},
      {"Team_A 12-b", "Team_A 12-b.pdf"},
      {"", ".pdf"},
      {"../..\\geheim", "______geheim.pdf"},
      {"Tab\tund\u00a0Leer", "Tab\tund\u00a0Leer.pdf"},
      // One character, one "_", even where it takes two UTF-16 units.
      {"Fest \xF0\x9F\x8E\x89!", "Fest __.pdf"},
      {"Straße.Ölbild", "Stra_e__lbild.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pdfFileName(s(c.name)), s(c.expected));
  }
}

// --- rendering ------------------------------------------------------------------------------

int pageCount(const QByteArray& pdf) {
  // The lookahead keeps "/Type /Pages", the node of the page tree, from being counted as a page.
  static const QRegularExpression kPage(s("/Type\\s*/Page(?![a-zA-Z])"));
  int pages = 0;
  // Latin-1 maps each byte to one character, so the binary parts of the file pass through without
  // decoding errors.
  for (auto it = kPage.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next()) ++pages;
  return pages;
}

// Page size in points, taken from the first media box that starts at 0 0. Without a match the
// result is the invalid size -1 by -1, which fails the comparisons.
QSizeF firstMediaBox(const QByteArray& pdf) {
  static const QRegularExpression kBox(s("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"));
  const auto match = kBox.match(QString::fromLatin1(pdf));
  return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

// Each line ends with a newline, so it becomes a paragraph of its own and enough of them force a
// page break.
void fillLines(QTextDocument& content, int lines) {
  QTextCursor cursor(&content);
  for (int i = 0; i < lines; ++i) cursor.insertText(s("Zeile %1\n").arg(i));
}

// The sizes are A4 in points, 595 by 842, with the sides swapped for landscape. Three lines must
// fit on one page and 400 must not; the exact number of pages depends on the font and is not
// checked.
TEST(RenderPdf, TheContentFlowsOverAsManyPagesAsItNeedsInThePagesLayout) {
  struct Case {
    const char* name;
    int lines;
    QPageLayout::Orientation orientation;
    bool severalPages;
    QSizeF points;
  };
  const Case cases[] = {
      {"a short portrait page", 3, QPageLayout::Portrait, false, {595, 842}},
      {"a long landscape document", 400, QPageLayout::Landscape, true, {842, 595}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PdfDocument document;
    document.pageLayout.setOrientation(c.orientation);
    fillLines(document.content, c.lines);
    const QByteArray pdf = renderPdf(document);
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(pageCount(pdf) > 1, c.severalPages) << pageCount(pdf);
    EXPECT_GE(pageCount(pdf), 1);
    const QSizeF box = firstMediaBox(pdf);
    // One point of tolerance, since A4 is 595.28 by 841.89 points and the written numbers may be
    // rounded.
    EXPECT_NEAR(box.width(), c.points.width(), 1.0);
    EXPECT_NEAR(box.height(), c.points.height(), 1.0);
  }
}

// The page contents of a PDF that Qt's writer made: its zlib streams, inflated.
QByteArray inflatedStreams(const QByteArray& pdf) {
  QByteArray inflated;
  for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at + 1)) {
    // 7 is the length of "stream\n"; the data begins right after it.
    const qsizetype start = at + 7;
    const qsizetype end = pdf.indexOf("endstream", start);
    if (end < 0) break;
    // qUncompress wants the inflated size first; a generous guess is enough.
    QByteArray sized("\x00\x10\x00\x00", 4);
    sized.append(pdf.mid(start, end - start));
    // Index 4 is the first byte after the size prefix. zlib data with the usual window size starts
    // with 0x78, the letter "x"; other data is left out.
    if (sized.at(4) == 'x') inflated += qUncompress(sized) + '\n';
    at = end;
  }
  return inflated;
}

// PDF coordinates start at the bottom left, so the top margin is subtracted from the page height:
// 2 cm are 56.69 points, and the content starts at 841.89 - 56.69 = 785.20. With the margins 10,
// 20, 30, 40 it starts at 10 and 821.89.
TEST(RenderPdf, ThePagesMarginsAreTheLayoutsAndQtAddsNoPageNumbers) {
  struct Case {
    const char* name;
    std::optional<QMarginsF> margins;
    QPointF origin;
  };
  const Case cases[] = {
      {"2 cm unless set", std::nullopt, {56.69, 841.89 - 56.69}},
      {"a screen's own margins", QMarginsF(10, 20, 30, 40), {10, 841.89 - 20}},
  };
  // Matches the matrix that moves the origin to the content's corner. The negative vertical scale
  // turns the axis downwards; the two captured numbers are the shift in x and y.
  static const QRegularExpression kPageOrigin(s("[0-9.]+ 0 0 -[0-9.]+ ([0-9.]+) ([0-9.]+) cm"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PdfDocument document;
    if (c.margins) document.pageLayout.setMargins(*c.margins);
    const QByteArray contents = inflatedStreams(renderPdf(document));
    const auto origin = kPageOrigin.match(QString::fromLatin1(contents));
    ASSERT_TRUE(origin.hasMatch()) << contents.left(300).toStdString();
    EXPECT_NEAR(origin.captured(1).toDouble(), c.origin.x(), 1.0);
    EXPECT_NEAR(origin.captured(2).toDouble(), c.origin.y(), 1.0);
    // An empty document shows no text at all: Qt's own printing would add the page number.
    EXPECT_FALSE(contents.contains(" Tj")) << contents.toStdString();
    EXPECT_FALSE(contents.contains(" TJ")) << contents.toStdString();
  }
}

// Paging a text document means setting its page size and margin. That must not show in the
// caller's document, which may be on screen or be rendered again.
TEST(RenderPdf, TheCallersDocumentIsLeftAsItWas) {
  PdfDocument document;
  fillLines(document.content, 5);
  const QString before = document.content.toPlainText();
  const qreal margin = document.content.documentMargin();
  (void)renderPdf(document);
  EXPECT_EQ(document.content.toPlainText(), before);
  EXPECT_EQ(document.content.documentMargin(), margin);
  // A new document has no valid page size, so a valid one here would mean that rendering had set
  // it.
  EXPECT_FALSE(document.content.pageSize().isValid());
}

// --- saving through the dialog --------------------------------------------------------------

struct DialogCall {
  QString title;
  QString proposedName;
  QStringList extensions;
};

// The path is taken by value, so it is copied into the coroutine's frame and does not depend on
// the caller's variable.
QCoro::Task<std::optional<QString>> answer(std::optional<QString> path) { co_return path; }

// Stays suspended until the test opens the gate, like a dialog that is still on screen. The gate
// is held by pointer and must outlive the coroutine.
QCoro::Task<std::optional<QString>> answerWhenOpened(CoroutineGate* gate, std::optional<QString> path) {
  co_await gate->wait();
  co_return path;
}

// Notes what the dialog was asked and answers with a fixed path. The lambda is a plain function
// that passes the path on to a coroutine by value; the list of calls is held by reference and must
// outlive the dialog.
SaveDialog recordingDialog(std::vector<DialogCall>& calls, const std::optional<QString>& path) {
  return [&calls, path](QString title, QString proposedName, QStringList extensions) {
    calls.push_back({std::move(title), std::move(proposedName), std::move(extensions)});
    return answer(path);
  };
}

// The title is shown as it is, colon included, while the proposed file name is cleaned:
// "Reisekosten_Rom/Mai" becomes "Reisekosten_Rom_Mai.pdf". The dialog is asked once.
TEST(SavePdfWithDialog, ThePdfGoesToTheChosenPathUnderTheCleanedName) {
  struct Case {
    const char* name;
    bool fileThereBefore;
  };
  const Case cases[] = {{"a new file", false}, {"an older file is replaced", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = dir.filePath(s("bericht.pdf"));
    if (c.fileThereBefore) {
      // Old content that the new file must replace: if the PDF were appended, it would not start
      // with "%PDF-".
      ASSERT_TRUE(writeFile(path, "alt"));
    }
    PdfDocument document;
    fillLines(document.content, 2);
    std::vector<DialogCall> calls;
    const auto chosen = runTask(savePdfWithDialog(document, s("Reisekostenabrechnung: Rom"), s("Reisekosten_Rom/Mai"),
                                                  recordingDialog(calls, path)));
    EXPECT_EQ(chosen, path);
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls[0].title, s("Reisekostenabrechnung: Rom"));
    EXPECT_EQ(calls[0].proposedName, s("Reisekosten_Rom_Mai.pdf"));
    EXPECT_EQ(calls[0].extensions, QStringList{s("pdf")});
    const QByteArray written = readFile(path);
    EXPECT_TRUE(written.startsWith("%PDF-"));
    EXPECT_EQ(pageCount(written), 1);
  }
}

// An empty answer from the dialog is a normal result, not an error; the caller gets none back.
TEST(SavePdfWithDialog, CancellingWritesNothingAndAnswersNone) {
  QTemporaryDir dir;
  PdfDocument document;
  std::vector<DialogCall> calls;
  const auto chosen =
      runTask(savePdfWithDialog(document, s("Titel"), s("Liste"), recordingDialog(calls, std::nullopt)));
  EXPECT_EQ(chosen, std::nullopt);
  EXPECT_EQ(calls.size(), 1U);
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// Two paths that cannot be opened for writing: one in a folder that does not exist, and one that
// is itself a folder. The error must name the path, so that the user can tell what went wrong.
TEST(SavePdfWithDialog, APathThatCannotBeWrittenIsAnErrorTheCallerSees) {
  QTemporaryDir dir;
  const QString cases[] = {dir.filePath(s("fehlt/bericht.pdf")), dir.path()};
  for (const QString& path : cases) {
    SCOPED_TRACE(path.toStdString());
    PdfDocument document;
    std::vector<DialogCall> calls;
    try {
      (void)runTask(savePdfWithDialog(document, s("Titel"), s("Liste"), recordingDialog(calls, path)));
      // Reached only if saving did not throw; without it a silent failure would pass the test.
      ADD_FAILURE() << "no error";
    } catch (const PdfWriteError& error) {
      EXPECT_TRUE(error.message().contains(path)) << error.message().toStdString();
    }
  }
  // The missing folder must not be created along the way.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(s("fehlt"))));
}

// The caller may close its screen, and with it the document, while the dialog is open. The
// document is therefore needed only until the dialog is asked, and this test deletes it right
// then.
TEST(SavePdfWithDialog, TheDocumentIsRenderedBeforeTheDialogSoItNeedNotOutliveIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath(s("spaet.pdf"));
  CoroutineGate gate;
  auto document = std::make_unique<PdfDocument>();
  fillLines(document->content, 3);
  bool asked = false;
  // A QCoro task starts at once and runs up to its first suspension. When this statement ends, the
  // PDF is rendered and the dialog is waiting at the gate.
  QCoro::Task<std::optional<QString>> saving = savePdfWithDialog(
      *document, s("Titel"), s("spaet"), [&gate, &asked, path](const QString&, const QString&, const QStringList&) {
        asked = true;
        return answerWhenOpened(&gate, path);
      });
  // From here on the coroutine would read freed memory if it still used the document.
  document.reset();
  // Shared ownership, because a failing assertion leaves the test early while the coroutine below
  // may still hold these values.
  auto chosen = std::make_shared<std::optional<QString>>();
  auto done = std::make_shared<bool>(false);
  // Awaits the task without blocking, which runTask would do while the gate is closed. Everything
  // is passed as a parameter and nothing captured: parameters are moved into the coroutine's
  // frame, but the lambda itself is gone after this statement.
  [](QCoro::Task<std::optional<QString>> task, std::shared_ptr<std::optional<QString>> out,
     std::shared_ptr<bool> finished) -> QCoro::Task<void> {
    *out = co_await std::move(task);
    *finished = true;
  }(std::move(saving), chosen, done);
  ASSERT_TRUE(asked);
  ASSERT_TRUE(gate.isWaiting());
  EXPECT_FALSE(*done);
  gate.open();
  // Opening the gate resumes the waiting coroutine directly, so the rest, writing included, has
  // run by now without an event loop.
  ASSERT_TRUE(*done);
  EXPECT_EQ(*chosen, path);
  EXPECT_TRUE(readFile(path).startsWith("%PDF-"));
}

// --- fonts ----------------------------------------------------------------------------------

TEST(PdfFonts, TheFourRobotoFacesAreLoadedOnceAndKept) {
  const PdfFontTheme& theme = loadPdfFonts();
  EXPECT_EQ(theme.family, s("Roboto"));
  struct Face {
    const QFont* font;
    const char* style;
  };
  const Face faces[] = {{&theme.regular, "Regular"},
                        {&theme.bold, "Bold"},
                        {&theme.italic, "Italic"},
                        {&theme.boldItalic, "Bold Italic"}};
  for (const Face& face : faces) {
    SCOPED_TRACE(face.style);
    // QFont only repeats the family that was asked for. QRawFont shows the face that was really
    // found, so a substituted system font would be noticed.
    const QRawFont raw = QRawFont::fromFont(*face.font);
    ASSERT_TRUE(raw.isValid());
    EXPECT_EQ(raw.familyName(), s("Roboto"));
    EXPECT_EQ(raw.styleName(), s(face.style));
  }
  // Same address: the second call returns the theme that was already loaded and does not register
  // the fonts again.
  EXPECT_EQ(&loadPdfFonts(), &theme);
}

// Looks for the font's name in the raw bytes of the file, so a replacement font would fail here
// even if the page looked right.
TEST(PdfFonts, APdfWrittenWithTheThemeCarriesRoboto) {
  PdfDocument document;
  document.content.setDefaultFont(loadPdfFonts().bold);
  fillLines(document.content, 2);
  const QByteArray pdf = renderPdf(document);
  EXPECT_TRUE(pdf.contains("Roboto")) << "no Roboto font in the PDF";
}

// --- table borders --------------------------------------------------------------------------

TEST(PdfGridBorder, EveryOuterAndInnerLineIsSolidGreyOfTheWidth) {
  for (const qreal width : {0.5, 1.0, 2.0}) {
    SCOPED_TRACE(width);
    QTextDocument content;
    QTextCursor cursor(&content);
    QTextTable* table = cursor.insertTable(2, 3);
    // Joins the last two cells of the second row, so the borders must also be right on a cell that
    // spans columns.
    table->mergeCells(1, 1, 1, 2);
    const GridBorder border = pdfGridBorder(width);
    EXPECT_EQ(border.width, width);
    EXPECT_EQ(border.color, QColor(s("#BDBDBD")));
    border.applyTo(*table);

    const QTextTableFormat format = table->format();
    EXPECT_EQ(format.border(), width);
    EXPECT_EQ(format.borderBrush().color(), QColor(s("#BDBDBD")));
    EXPECT_EQ(format.borderStyle(), QTextFrameFormat::BorderStyle_Solid);
    // Collapsed borders let neighbouring cells share one line; otherwise the inner lines would be
    // drawn twice and look thicker than the outer ones.
    EXPECT_TRUE(format.borderCollapse());
    EXPECT_EQ(format.cellSpacing(), 0);
    // Walks grid positions, not cells: for the merged pair, cellAt returns the same cell for
    // columns 1 and 2.
    for (int row = 0; row < table->rows(); ++row) {
      for (int column = 0; column < table->columns(); ++column) {
        // Row and column as one number: 12 is row 1, column 2.
        SCOPED_TRACE(row * 10 + column);
        const QTextTableCellFormat cell = table->cellAt(row, column).format().toTableCellFormat();
        for (const qreal side : {cell.topBorder(), cell.bottomBorder(), cell.leftBorder(), cell.rightBorder()}) {
          EXPECT_EQ(side, width);
        }
        for (const QBrush& brush :
             {cell.topBorderBrush(), cell.bottomBorderBrush(), cell.leftBorderBrush(), cell.rightBorderBrush()}) {
          EXPECT_EQ(brush.color(), QColor(s("#BDBDBD")));
        }
        for (const auto style :
             {cell.topBorderStyle(), cell.bottomBorderStyle(), cell.leftBorderStyle(), cell.rightBorderStyle()}) {
          EXPECT_EQ(style, QTextFrameFormat::BorderStyle_Solid);
        }
      }
    }
  }
}

// --- the share sheet's anchor ---------------------------------------------------------------

TEST(ShareAnchor, ARectangleOfOneByOneAtTheWindowsCentre) {
  struct Case {
    QSizeF size;
    QRectF expected;
  };
  // The centre is the rectangle's top left corner, and halves are not rounded: 401 gives 200.5. A
  // window without a size still gets a rectangle of 1 by 1, not an empty one.
  const Case cases[] = {
      {{400, 300}, {200, 150, 1, 1}},
      {{401, 301}, {200.5, 150.5, 1, 1}},
      {{0, 0}, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size.width());
    EXPECT_EQ(anchorRectFor(c.size), c.expected);
  }
}

// The first check needs an application without windows, so it comes before any is created; a
// window left over from another test would break it.
TEST(ShareAnchor, TheFirstWindowOfTheAppCountsAndWithoutOneThereIsNone) {
  EXPECT_EQ(shareAnchorRect(), std::nullopt);
  QWindow first;
  first.resize(640, 480);
  QWindow second;
  second.resize(100, 100);
  // Half of 640 by 480. The second window would give 50 and 50, so this also shows which one was
  // picked. Neither window has to be shown.
  EXPECT_EQ(shareAnchorRect(), QRectF(320, 240, 1, 1));
}

}  // namespace
