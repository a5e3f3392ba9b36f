#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QPageLayout>
#include <QTextDocument>

#include <functional>
#include <memory>

class QTextFrameFormat;
class QTextTable;

namespace diz::shared {

// The resolution the PDF writer lays out at.
inline constexpr int kPdfResolution = 1200;
// Points (1/72 inch) as the lengths of a flow's formats (margins, fixed widths, paddings, image
// sizes), which the text layout reads as pixels at 96 dpi and scales to the writer.
constexpr qreal pdfPoints(qreal points) { return points * 96.0 / 72.0; }

// A document the app turns into a PDF: its pages' size, orientation and margins, and the
// content that flows over as many pages as it needs. A4 portrait with margins of 2 cm unless a
// screen sets its own.
//
// A document may add a footer to every page of its content ("Seite n von N") and an appendix:
// a second flow without footer that starts on a new page. N counts the pages of both flows.
struct PdfDocument {
  PdfDocument();

  QPageLayout pageLayout;
  QTextDocument content;
  // The appendix flow; none: the content alone.
  std::unique_ptr<QTextDocument> appendix;
  // The footer text of a content page (its number, all pages); unset: no footer.
  std::function<QString(int page, int pages)> footer;
  QFont footerFont;
  QColor footerColor = QColor(0x75, 0x75, 0x75);
  // Points between the content's last line and the footer, drawn right-aligned.
  qreal footerGapPoints = 12;
};

// The document as PDF bytes, written by Qt's own PDF writer.
QByteArray renderPdf(const PdfDocument& document);

// A frame (a table, say) whose box is filled with rounded corners of `radiusPoints`, painted
// below its content; the text layout itself fills frame boxes square only, so the format's own
// background is cleared.
void setRoundedBackground(QTextFrameFormat& format, const QColor& colour, qreal radiusPoints);

// One border for a table's four outer and its inner lines: solid, in one colour and width.
struct GridBorder {
  qreal width = 0;
  QColor color;

  // Draws the table's frame and every cell's sides in this border.
  void applyTo(QTextTable& table) const;
};

// Solid grey (#BDBDBD) lines of `width` points around and between a table's cells.
GridBorder pdfGridBorder(qreal width);

}  // namespace diz::shared
