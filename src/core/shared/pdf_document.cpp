#include "shared/pdf_document.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTextTable>

#include <memory>

namespace diz::shared {

namespace {

constexpr qreal kTwoCentimetresInPoints = 56.69;

// A flow laid out on the writer with the given page size (device pixels).
std::unique_ptr<QTextDocument> laidOut(const QTextDocument& flow, QPdfWriter& writer, QSizeF pageSize) {
  std::unique_ptr<QTextDocument> pages(flow.clone());
  pages->documentLayout()->setPaintDevice(&writer);
  pages->setDocumentMargin(0);
  pages->setPageSize(pageSize);
  return pages;
}

void paintPage(QPainter& painter, QTextDocument& pages, int page) {
  const QSizeF size = pages.pageSize();
  const QRectF area(0, page * size.height(), size.width(), size.height());
  painter.save();
  painter.setClipRect(QRectF(QPointF(0, 0), size));
  painter.translate(0, -area.top());
  QAbstractTextDocumentLayout::PaintContext context;
  context.clip = area;
  context.palette.setColor(QPalette::Text, Qt::black);
  pages.documentLayout()->draw(&painter, context);
  painter.restore();
}

// Two passes: both flows laid out and their pages counted, then painted page by page, the
// content's pages with the footer below the text area that the footer's band leaves.
void renderFlows(const PdfDocument& document, QPdfWriter& writer) {
  const QSizeF page = document.pageLayout.paintRectPixels(writer.resolution()).size();
  QPainter painter;
  if (!painter.begin(&writer)) return;
  painter.setFont(document.footerFont);
  const QFontMetricsF metrics(document.footerFont, &writer);
  const qreal band = document.footer ? document.footerGapPoints * writer.resolution() / 72.0 + metrics.height() : 0;
  const std::unique_ptr<QTextDocument> main =
      laidOut(document.content, writer, QSizeF(page.width(), page.height() - band));
  std::unique_ptr<QTextDocument> appendix;
  if (document.appendix) appendix = laidOut(*document.appendix, writer, page);
  const int mainPages = main->pageCount();
  const int appendixPages = appendix ? appendix->pageCount() : 0;
  const int pages = mainPages + appendixPages;
  for (int index = 0; index < mainPages; ++index) {
    if (index > 0) writer.newPage();
    paintPage(painter, *main, index);
    if (document.footer) {
      painter.save();
      painter.setPen(document.footerColor);
      const QRectF footerArea(0, page.height() - metrics.height(), page.width(), metrics.height());
      painter.drawText(footerArea, Qt::AlignRight | Qt::AlignVCenter, document.footer(index + 1, pages));
      painter.restore();
    }
  }
  for (int index = 0; index < appendixPages; ++index) {
    writer.newPage();
    paintPage(painter, *appendix, index);
  }
  painter.end();
}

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
    writer.setResolution(kPdfResolution);
    writer.setPageLayout(document.pageLayout);
    if (document.footer || document.appendix) {
      renderFlows(document, writer);
    } else {
      // Laid out on the writer itself with the page's own area: the text's page size is what
      // keeps Qt from adding margins and page numbers of its own.
      const std::unique_ptr<QTextDocument> pages(document.content.clone());
      pages->documentLayout()->setPaintDevice(&writer);
      pages->setDocumentMargin(0);
      pages->setPageSize(document.pageLayout.paintRectPixels(writer.resolution()).size());
      pages->print(&writer);
    }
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
