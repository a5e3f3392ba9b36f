#include "shared/pdf_document.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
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

// The format properties of a frame with a rounded box: its colour and its radius in points.
constexpr int kRoundedColour = QTextFormat::UserProperty + 0x5d0;
constexpr int kRoundedRadius = QTextFormat::UserProperty + 0x5d1;

// A frame's outer box in the layout's pixels. A table's is taken from its first and last row's
// blocks and its insets, as the layout's own frame rectangle of a table starts at its content.
QRectF outerBox(QTextDocument& pages, QTextFrame* frame, qreal pixelsPerFormatUnit) {
  QAbstractTextDocumentLayout* layout = pages.documentLayout();
  auto* table = qobject_cast<QTextTable*>(frame);
  if (!table || table->rows() == 0 || table->columns() == 0) return layout->frameBoundingRect(frame);
  const QTextTableFormat format = table->format();
  const qreal inset = (format.border() + format.padding() + format.cellPadding()) * pixelsPerFormatUnit;
  const QRectF first = layout->blockBoundingRect(table->cellAt(0, 0).firstCursorPosition().block());
  qreal right = first.right();
  qreal bottom = first.bottom();
  for (int column = 0; column < table->columns(); ++column) {
    const QRectF last =
        layout->blockBoundingRect(table->cellAt(table->rows() - 1, column).lastCursorPosition().block());
    right = std::max(right, last.right());
    bottom = std::max(bottom, last.bottom());
  }
  return QRectF(QPointF(first.left() - inset, first.top() - inset), QPointF(right + inset, bottom + inset));
}

// The rounded boxes of the frames below `frame` that reach into `area`, in the layout's pixels.
void paintRoundedBoxes(QPainter& painter, QTextDocument& pages, QTextFrame* frame, const QRectF& area) {
  const qreal dpi = painter.device()->logicalDpiY();
  for (QTextFrame* child : frame->childFrames()) {
    const QTextFrameFormat format = child->frameFormat();
    if (format.hasProperty(kRoundedColour)) {
      const QRectF box = outerBox(pages, child, dpi / 96.0);
      if (box.intersects(area)) {
        const qreal radius = format.doubleProperty(kRoundedRadius) * dpi / 72.0;
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(format.colorProperty(kRoundedColour));
        painter.drawRoundedRect(box, radius, radius);
        painter.restore();
      }
    }
    paintRoundedBoxes(painter, pages, child, area);
  }
}

void paintPage(QPainter& painter, QTextDocument& pages, int page) {
  const QSizeF size = pages.pageSize();
  const QRectF area(0, page * size.height(), size.width(), size.height());
  painter.save();
  painter.setClipRect(QRectF(QPointF(0, 0), size));
  painter.translate(0, -area.top());
  painter.setRenderHint(QPainter::Antialiasing);
  paintRoundedBoxes(painter, pages, pages.rootFrame(), area);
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

void setRoundedBackground(QTextFrameFormat& format, const QColor& colour, qreal radiusPoints) {
  format.clearBackground();
  format.setProperty(kRoundedColour, colour);
  format.setProperty(kRoundedRadius, radiusPoints);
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
