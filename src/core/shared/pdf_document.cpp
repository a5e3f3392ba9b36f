#include "shared/pdf_document.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPdfWriter>
#include <QTextTable>

#include <memory>

namespace diz::shared {

namespace {

constexpr qreal kTwoCentimetresInPoints = 56.69;

}  // namespace

PdfDocument::PdfDocument()
    : pageLayout(
          QPageSize(QPageSize::A4), QPageLayout::Portrait,
          QMarginsF(kTwoCentimetresInPoints, kTwoCentimetresInPoints, kTwoCentimetresInPoints, kTwoCentimetresInPoints),
          QPageLayout::Point) {}

QByteArray renderPdf(const PdfDocument& document) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPageLayout(document.pageLayout);
    // Laid out on the writer itself with the page's own area: the text's page size is what
    // keeps Qt from adding margins and page numbers of its own.
    const std::unique_ptr<QTextDocument> pages(document.content.clone());
    pages->documentLayout()->setPaintDevice(&writer);
    pages->setDocumentMargin(0);
    pages->setPageSize(document.pageLayout.paintRectPixels(writer.resolution()).size());
    pages->print(&writer);
  }
  return bytes;
}

void GridBorder::applyTo(QTextTable& table) const {
  QTextTableFormat format = table.format();
  format.setBorder(width);
  format.setBorderBrush(color);
  format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
  format.setBorderCollapse(true);
  format.setCellSpacing(0);
  table.setFormat(format);
  for (int row = 0; row < table.rows(); ++row) {
    for (int column = 0; column < table.columns(); ++column) {
      QTextTableCell cell = table.cellAt(row, column);
      QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
      cellFormat.setBorder(width);
      cellFormat.setBorderBrush(color);
      cellFormat.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
      cell.setFormat(cellFormat);
    }
  }
}

GridBorder pdfGridBorder(qreal width) { return GridBorder{width, QColor(0xBD, 0xBD, 0xBD)}; }

}  // namespace diz::shared
