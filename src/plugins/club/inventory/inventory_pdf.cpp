/*
 * Builds the inventory table as a QTextDocument inside a PdfDocument and hands that to the caller,
 * who owns it and does the saving. One QTextCursor runs from top to bottom: heading, date
 * paragraph, table, so the order of the inserts is the order on the page. The cells are filled
 * afterwards through cursors of their own. The date text arrives ready made, usually from the
 * small formatter that stands beside the builder.
 */
#include "plugins/club/inventory/inventory_pdf.h"

#include "plugins/club/club_dates.h"
#include "shared/pdf_fonts.h"

#include <QPageLayout>
#include <QPageSize>
#include <QTextCursor>
#include <QTextTable>

#include <array>

namespace diz::club {

namespace {

// 2 cm in points.
constexpr qreal kMarginPoints = 56.69;
constexpr qreal kDatePoints = 10;
constexpr qreal kCellPoints = 9;
constexpr qreal kGapPoints = 12;
const QColor kDateGrey(97, 97, 97);
const QColor kHeaderGrey(224, 224, 224);

// Takes the font by value, so the size is set on a copy and the shared font theme keeps its own.
QTextCharFormat charFormat(QFont font, qreal points) {
  font.setPointSizeF(points);
  QTextCharFormat format;
  format.setFont(font);
  return format;
}

}  // namespace

// The day's start is taken in UTC and formatted in UTC as well. With two different zones, midnight
// could fall on the neighbouring day and the PDF would show the wrong date.
QString inventoryPdfDate(const QDate& date, const QString& languageCode) {
  return formatSkeleton("yMMMd", date.startOfDay(Qt::UTC), languageCode, QTimeZone::utc());
}

std::unique_ptr<shared::PdfDocument> inventoryPdf(const QString& name, const QList<InventoryExportRow>& rows,
                                                  const QString& dateText) {
  const shared::PdfFontTheme& fonts = shared::loadPdfFonts();
  auto document = std::make_unique<shared::PdfDocument>();
  document->pageLayout =
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                  QMarginsF(kMarginPoints, kMarginPoints, kMarginPoints, kMarginPoints), QPageLayout::Point);
  QTextDocument& content = document->content;
  QTextCursor cursor(&content);
  // Groups the edits into one until endEditBlock; a return added in between would have to close
  // the block too.
  cursor.beginEditBlock();
  // The name, the date and the cells come from members: inserted as plain text, never as markup.
  QTextBlockFormat heading;
  heading.setHeadingLevel(1);
  // An empty document already has one block. Formatting that one, instead of inserting another,
  // keeps an empty paragraph from standing above the heading.
  cursor.setBlockFormat(heading);
  QFont headingFont = fonts.bold;
  headingFont.setPointSizeF(18);
  QTextCharFormat headingText;
  headingText.setFont(headingFont);
  cursor.insertText(name, headingText);

  QTextBlockFormat dateBlock;
  dateBlock.setBottomMargin(shared::pdfPoints(kGapPoints));
  cursor.insertBlock(dateBlock);
  QTextCharFormat dateFormat = charFormat(fonts.regular, kDatePoints);
  dateFormat.setForeground(kDateGrey);
  cursor.insertText(dateText, dateFormat);

  const std::array<const char*, 6> header{"Nummer", "Name", "Art", "Kategorie", "Menge", "Zugeordnet an"};
  QTextTableFormat tableFormat;
  tableFormat.setWidth(QTextLength(QTextLength::PercentageLength, 100));
  tableFormat.setHeaderRowCount(1);
  tableFormat.setCellPadding(3);
  // One row more than there are items, for the header: 3 items give 4 rows of 6 columns, and an
  // empty list still gives the header row.
  QTextTable* table =
      cursor.insertTable(static_cast<int>(rows.size()) + 1, static_cast<int>(header.size()), tableFormat);
  const QTextCharFormat bold = charFormat(fonts.bold, kCellPoints);
  const QTextCharFormat plain = charFormat(fonts.regular, kCellPoints);
  const auto put = [table](int row, int column, const QString& text, const QTextCharFormat& format) {
    QTextTableCell cell = table->cellAt(row, column);
    // The format is a copy, so the changes reach the cell only through setFormat below.
    QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
    cellFormat.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    if (row == 0) cellFormat.setBackground(kHeaderGrey);
    cell.setFormat(cellFormat);
    QTextCursor place = cell.firstCursorPosition();
    QTextBlockFormat left;
    left.setAlignment(Qt::AlignLeft);
    place.setBlockFormat(left);
    place.insertText(text, format);
  };
  for (int column = 0; column < static_cast<int>(header.size()); ++column) {
    put(0, column, QString::fromLatin1(header.at(column)), bold);
  }
  for (int index = 0; index < rows.size(); ++index) {
    const InventoryExportRow& item = rows.at(index);
    // The order must match `header` above, since both are placed by column index alone. Notes are
    // left out here, though the CSV has them.
    const QStringList cells{item.number, item.name, item.kind, item.category, QString::number(item.quantity),
                            item.holder};
    // Row 0 is the header, so item 0 goes into row 1.
    for (int column = 0; column < cells.size(); ++column) put(index + 1, column, cells.at(column), plain);
  }
  shared::pdfGridBorder(0.5).applyTo(*table);
  cursor.endEditBlock();
  return document;
}

}  // namespace diz::club
