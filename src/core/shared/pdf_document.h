#pragma once

#include <QByteArray>
#include <QColor>
#include <QPageLayout>
#include <QTextDocument>

class QTextTable;

namespace diz::shared {

// A document the app turns into a PDF: its pages' size, orientation and margins, and the
// content that flows over as many pages as it needs. A4 portrait with margins of 2 cm unless a
// screen sets its own.
struct PdfDocument {
  PdfDocument();

  QPageLayout pageLayout;
  QTextDocument content;
};

// The document as PDF bytes, written by Qt's own PDF writer.
QByteArray renderPdf(const PdfDocument& document);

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
