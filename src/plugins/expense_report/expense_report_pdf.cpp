/*
 * Lays an expense report out as rich text: the builder writes the main part from top to bottom
 * into one text document and the receipt photos into a second one. Both are written through a
 * Flow, whose cursor stays at the end of the text, so the order of the calls is the order on
 * paper. Tables are inserted at their full size first and then filled cell by cell through
 * separate cursors. The amounts in the rows come from the items, while the sums are printed from
 * the totals as handed in, so both must stem from the same items and settings.
 */
#include "plugins/expense_report/expense_report_pdf.h"

#include "ui/formats.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <numeric>

namespace diz::plugins::expense_report {

namespace {

using shared::pdfPoints;

// The width of A4 less the left and right margins, 515.28 points. It must follow the page layout
// set in buildExpenseReportPdf: column widths and photo sizes are computed from it, not from the
// layout.
constexpr qreal kPageWidthPoints = 595.28 - 40 - 40;
// The tallest a receipt photo is drawn. It is well below the height between the margins, which
// leaves room for the caption above the photo.
constexpr qreal kImageHeightPoints = 420;
const QColor kLightGrey(0xEE, 0xEE, 0xEE);
const QColor kMidGrey(0x9E, 0x9E, 0x9E);
const QColor kLabelGrey(0x75, 0x75, 0x75);
const QColor kDarkGrey(0x42, 0x42, 0x42);

// One column of a table: its header, a fixed width or a share of what the fixed ones leave, and
// whether it is an amount (right-aligned).
struct Column {
  QString header;
  // A column sets either a share or fixedPoints. A share above zero wins, but fixedPoints would
  // still be subtracted from the width the shares divide.
  qreal share = 0;
  qreal fixedPoints = 0;
  bool amount = false;
};

// Appends to the end of one document; each document needs its own Flow. It keeps a reference to
// the font theme, so the theme must outlive it. Lengths are converted with pdfPoints, font sizes
// are given in points as they are.
class Flow {
 public:
  Flow(QTextDocument& document, const shared::PdfFontTheme& theme) : m_cursor(&document), m_theme(theme) {
    QFont body = theme.regular;
    body.setPointSizeF(10);
    document.setDefaultFont(body);
  }

  QTextCharFormat text(qreal points, bool bold = false, const QColor& colour = Qt::black) const {
    QTextCharFormat format;
    QFont font = bold ? m_theme.bold : m_theme.regular;
    font.setPointSizeF(points);
    format.setFont(font);
    format.setForeground(colour);
    return format;
  }

  // A new paragraph (the document's first block for the first one) with space below it.
  void paragraph(qreal spaceBelow, Qt::Alignment alignment = Qt::AlignLeft, qreal lineGap = 0) {
    QTextBlockFormat format;
    format.setBottomMargin(pdfPoints(spaceBelow));
    format.setAlignment(alignment);
    if (lineGap > 0) format.setLineHeight(pdfPoints(lineGap), QTextBlockFormat::LineDistanceHeight);
    // A new QTextDocument already holds one empty block. The first paragraph formats that block
    // instead of inserting another, which would leave an empty line at the top of the page.
    if (m_first) {
      m_cursor.setBlockFormat(format);
      m_first = false;
    } else {
      m_cursor.insertBlock(format);
    }
  }
  void write(const QString& value, const QTextCharFormat& format) { m_cursor.insertText(value, format); }
  void line(const QString& value, const QTextCharFormat& format, qreal spaceBelow,
            Qt::Alignment alignment = Qt::AlignLeft) {
    paragraph(spaceBelow, alignment);
    write(value, format);
  }
  // Empty space of the given height.
  void space(qreal points) {
    // The gap is an empty paragraph of its own. The fixed line height replaces the one the font
    // would give, so the gap is as high as asked for whatever the font.
    paragraph(0);
    QTextCharFormat tiny = text(1);
    QTextBlockFormat format = m_cursor.blockFormat();
    format.setLineHeight(pdfPoints(points), QTextBlockFormat::FixedHeight);
    m_cursor.setBlockFormat(format);
    write(QString(), tiny);
  }
  void rule() {
    paragraph(0);
    QTextBlockFormat format = m_cursor.blockFormat();
    // Qt draws this block property as a horizontal line, as it does for an HTML rule; at 100
    // percent it spans the whole text width.
    format.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::PercentageLength, 100));
    m_cursor.setBlockFormat(format);
  }

  // The number of widths sets the number of columns. The returned table belongs to the document;
  // callers only fill and format it.
  QTextTable* table(int rows, const QList<QTextLength>& widths, const QTextTableFormat& base) {
    paragraph(0);
    QTextTableFormat format = base;
    format.setColumnWidthConstraints(widths);
    QTextTable* made = m_cursor.insertTable(rows, int(widths.size()), format);
    // insertTable leaves the cursor in the first cell. Without this move the next paragraph would
    // be written into the table instead of below it.
    m_cursor.movePosition(QTextCursor::End);
    return made;
  }

  static void fill(QTextTable* table, int row, int column, const QString& value, const QTextCharFormat& format,
                   Qt::Alignment alignment = Qt::AlignLeft) {
    // Works with a cursor of its own, so the Flow's cursor stays behind the table. The text goes
    // in at the start of the cell: a second call for the same cell would put its text before the
    // first.
    QTextCursor place = table->cellAt(row, column).firstCursorPosition();
    QTextBlockFormat block = place.blockFormat();
    block.setAlignment(alignment);
    place.setBlockFormat(block);
    place.insertText(value, format);
  }

  // Lets the builder open and close the edit block around the main part.
  QTextCursor& cursor() { return m_cursor; }

 private:
  QTextCursor m_cursor;
  const shared::PdfFontTheme& m_theme;
  bool m_first = true;
};

QString money(qint64 cents, const ExpenseSettings& settings) {
  return ui::formatMoneyCents(cents, settings.currencySymbol);
}

QString dateText(const QDateTime& date) { return ui::formatDateDmy(date.date()); }

// The base of every table here. Qt's own defaults would draw a border and leave gaps between the
// cells; callers add back just the borders, padding and widths they need.
QTextTableFormat plainTable() {
  QTextTableFormat format;
  format.setBorder(0);
  format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
  format.setCellSpacing(0);
  format.setCellPadding(pdfPoints(3));
  return format;
}

void positionsTable(Flow& flow, const QString& heading, const QList<Column>& columns, const QList<QStringList>& rows) {
  flow.line(heading, flow.text(12, true), 6);
  // The start value must be 0.0: std::accumulate sums in the type of its start value, and with an
  // int the shares 1.4, 1.8 and 3.0 would add up to 5 instead of 6.2.
  const qreal fixed = std::accumulate(columns.cbegin(), columns.cend(), 0.0,
                                      [](qreal sum, const Column& c) { return sum + c.fixedPoints; });
  const qreal shares =
      std::accumulate(columns.cbegin(), columns.cend(), 0.0, [](qreal sum, const Column& c) { return sum + c.share; });
  QList<QTextLength> widths;
  for (const Column& column : columns) {
    // With VAT the receipts table has 45 + 62 + 58 + 62 = 227 fixed points, which leaves 288.28
    // for the shares 1.4, 1.8 and 3.0: about 65.1, 83.7 and 139.5 points. The division runs just
    // for a column with a share, so the sum of shares is above zero there.
    const qreal points = column.share > 0 ? (kPageWidthPoints - fixed) * column.share / shares : column.fixedPoints;
    widths.append(QTextLength(QTextLength::FixedLength, pdfPoints(points)));
  }
  QTextTableFormat format = plainTable();
  // Qt repeats the header row at the top of each page the table continues on.
  format.setHeaderRowCount(1);
  format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
  QTextTable* table = flow.table(int(rows.size()) + 1, widths, format);
  shared::GridBorder{pdfPoints(0.5), kLightGrey}.applyTo(*table);
  for (int column = 0; column < columns.size(); ++column) {
    QTextTableCell cell = table->cellAt(0, column);
    // setFormat replaces the cell's whole format, so the shading is added to a copy of the present
    // one. The later tables change single cells in the same way.
    QTextTableCellFormat shaded = cell.format().toTableCellFormat();
    shaded.setBackground(kLightGrey);
    cell.setFormat(shaded);
    const Qt::Alignment alignment = columns.at(column).amount ? Qt::AlignRight : Qt::AlignLeft;
    Flow::fill(table, 0, column, columns.at(column).header, flow.text(9, true), alignment);
    // Row 0 is the header, so data row 0 lands in table row 1. Cells match columns by position
    // alone; value() gives an empty text where a row has fewer cells than there are columns.
    for (int row = 0; row < rows.size(); ++row)
      Flow::fill(table, row + 1, column, rows.at(row).value(column), flow.text(9), alignment);
  }
  flow.space(14);
}

QString mealsText(const ExpenseItem& item) {
  QStringList meals;
  if (item.breakfastProvided) meals.append(QStringLiteral("Frühstück"));
  if (item.lunchProvided) meals.append(QStringLiteral("Mittag"));
  if (item.dinnerProvided) meals.append(QStringLiteral("Abend"));
  return meals.isEmpty() ? QStringLiteral("—") : meals.join(QStringLiteral(", "));
}

void header(Flow& flow, const ExpenseReport& report) {
  flow.line(QStringLiteral("Reisekostenabrechnung"), flow.text(20, true), 4);
  if (!report.title.isEmpty()) flow.line(report.title, flow.text(13), 6);
  QList<QPair<QString, QString>> facts;
  // Facts without a value are skipped, and the rest share one paragraph. The period appears as
  // soon as either date is set.
  if (const std::optional<QString> period = reportPeriodText(report))
    facts.append({QStringLiteral("Zeitraum"), *period});
  if (!report.destination.isEmpty()) facts.append({QStringLiteral("Reiseziel"), report.destination});
  if (!report.purpose.isEmpty()) facts.append({QStringLiteral("Anlass"), report.purpose});
  if (!facts.isEmpty()) {
    flow.paragraph(10, Qt::AlignLeft);
    for (int index = 0; index < facts.size(); ++index) {
      // Wide gaps between the entries; the line wraps between them.
      if (index > 0) flow.write(QStringLiteral("\u2003\u2003 "), flow.text(10));
      flow.write(facts.at(index).first + QStringLiteral(": "), flow.text(10, false, kLabelGrey));
      flow.write(facts.at(index).second, flow.text(10));
    }
  } else {
    // Keeps the distance to the rule the same when there are no facts, since the 10 points below
    // their paragraph are then missing.
    flow.space(10);
  }
  flow.rule();
  flow.space(16);
}

void applicant(Flow& flow, const ExpenseProfile& profile) {
  const QList<QPair<QString, QString>> fields = {{QStringLiteral("Name"), profile.fullName},
                                                 {QStringLiteral("Personalnummer"), profile.personnelNumber},
                                                 {QStringLiteral("Abteilung"), profile.department},
                                                 {QStringLiteral("Vorgesetzter"), profile.supervisor},
                                                 {QStringLiteral("Kostenstelle"), profile.costCenter},
                                                 {QStringLiteral("Anschrift"), profile.address},
                                                 {QStringLiteral("E-Mail"), profile.email},
                                                 {QStringLiteral("IBAN"), profile.iban}};
  QList<QPair<QString, QString>> shown;
  for (const auto& field : fields) {
    if (!field.second.isEmpty()) shown.append(field);
  }
  // An empty profile leaves out the box and the gap below it. Qt also inserts no table for zero
  // rows, so this return must come before the table is made.
  if (shown.isEmpty()) return;
  QTextTableFormat format = plainTable();
  shared::setRoundedBackground(format, kLightGrey, 4);
  // The padding is the space between the edge of the grey box and its content; the smaller cell
  // padding keeps the lines inside close together.
  format.setPadding(pdfPoints(10));
  format.setCellPadding(pdfPoints(1));
  format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
  QTextTable* table = flow.table(
      int(shown.size()),
      {QTextLength(QTextLength::FixedLength, pdfPoints(110)), QTextLength(QTextLength::VariableLength, 0)}, format);
  for (int row = 0; row < shown.size(); ++row) {
    Flow::fill(table, row, 0, shown.at(row).first, flow.text(10, false, kLabelGrey));
    Flow::fill(table, row, 1, shown.at(row).second, flow.text(10));
  }
  flow.space(16);
}

void sums(Flow& flow, const ExpenseTotals& totals, const ExpenseSettings& settings) {
  QList<QPair<QString, qint64>> rows;
  // Indexes of the rows that end a block and get extra space below. With two kinds and one VAT
  // rate, rows 0 and 1 are the kinds, 2 the rate, 3 net and 4 VAT: the gaps follow rows 1 and 4,
  // and the refund is row 5.
  QList<int> gapsAfter;
  if (totals.byKind.size() > 1) {
    // Goes through allKinds rather than the map, so the subtotals keep the fixed order of the
    // kinds; kinds without an entry get no row.
    for (const ExpenseItemKind kind : allKinds()) {
      if (totals.byKind.contains(kind)) rows.append({kindLabel(kind), totals.byKind.value(kind)});
    }
    gapsAfter.append(int(rows.size()) - 1);
  }
  // The whole VAT block, net sum included, is left out when VAT is switched off or comes to zero,
  // as for a report without taxed receipts.
  if (settings.vatEnabled && totals.vat != 0) {
    // Each rate maps to a pair: the first amount is printed as the base the tax is charged on, the
    // second as the tax in the amount column.
    for (auto it = totals.byRate.cbegin(); it != totals.byRate.cend(); ++it) {
      rows.append({QStringLiteral("darin ") + formatVatRate(it.key()) + QStringLiteral(" MwSt auf ") +
                       money(it.value().first, settings),
                   it.value().second});
    }
    rows.append({QStringLiteral("Summe netto"), totals.net});
    rows.append({QStringLiteral("Summe MwSt"), totals.vat});
    gapsAfter.append(int(rows.size()) - 1);
  }
  QTextTableFormat format = plainTable();
  format.setAlignment(Qt::AlignRight);
  format.setCellPadding(pdfPoints(2));
  format.setWidth(QTextLength(QTextLength::FixedLength, pdfPoints(260)));
  // The extra row is the refund, so the table has at least one row even when both blocks above are
  // left out.
  QTextTable* table =
      flow.table(int(rows.size()) + 1,
                 {QTextLength(QTextLength::VariableLength, 0), QTextLength(QTextLength::VariableLength, 0)}, format);
  for (int row = 0; row < rows.size(); ++row) {
    Flow::fill(table, row, 0, rows.at(row).first, flow.text(9.5, false, kDarkGrey));
    Flow::fill(table, row, 1, money(rows.at(row).second, settings), flow.text(9.5, false, kDarkGrey), Qt::AlignRight);
    if (gapsAfter.contains(row)) {
      for (int column = 0; column < 2; ++column) {
        QTextTableCell cell = table->cellAt(row, column);
        QTextTableCellFormat spaced = cell.format().toTableCellFormat();
        // Overrides the padding at the bottom of this cell alone; both cells of the row get it, so
        // they stay equally high.
        spaced.setBottomPadding(pdfPoints(6));
        cell.setFormat(spaced);
      }
    }
  }
  const int last = int(rows.size());
  for (int column = 0; column < 2; ++column) {
    QTextTableCell cell = table->cellAt(last, column);
    QTextTableCellFormat ruled = cell.format().toTableCellFormat();
    ruled.setTopBorder(pdfPoints(0.5));
    ruled.setTopBorderBrush(kMidGrey);
    ruled.setTopBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    cell.setFormat(ruled);
  }
  Flow::fill(table, last, 0, QStringLiteral("Erstattungsbetrag"), flow.text(11, true));
  Flow::fill(table, last, 1, money(totals.total, settings), flow.text(11, true), Qt::AlignRight);
}

void signatures(Flow& flow, const ExpenseProfile& profile) {
  QTextTableFormat format = plainTable();
  format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
  // The outer columns take 200 points each, and the middle one takes the remaining 115.28 as a gap
  // between the two signature lines.
  QTextTable* table =
      flow.table(1,
                 {QTextLength(QTextLength::FixedLength, pdfPoints(200)), QTextLength(QTextLength::VariableLength, 0),
                  QTextLength(QTextLength::FixedLength, pdfPoints(200))},
                 format);
  const QString supervisor = profile.supervisor.isEmpty() ? QStringLiteral("Vorgesetzter") : profile.supervisor;
  const QStringList captions = {QStringLiteral("Datum, Unterschrift Antragsteller"), QString(),
                                QStringLiteral("Datum, Unterschrift ") + supervisor};
  // The top border of a cell is the line to sign on, with the caption printed below it. Column 1
  // is skipped, so the line is broken between the two signatures.
  for (const int column : {0, 2}) {
    QTextTableCell cell = table->cellAt(0, column);
    QTextTableCellFormat ruled = cell.format().toTableCellFormat();
    ruled.setTopBorder(pdfPoints(1));
    ruled.setTopBorderBrush(kMidGrey);
    ruled.setTopBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    ruled.setTopPadding(pdfPoints(3));
    cell.setFormat(ruled);
    Flow::fill(table, 0, column, captions.at(column), flow.text(8, false, kMidGrey));
  }
}

// The number of photos it holds.
int appendix(QTextDocument& document, const shared::PdfFontTheme& theme,
             const QList<QPair<ExpenseItem, QByteArray>>& photos, const ExpenseSettings& settings) {
  Flow flow(document, theme);
  // The heading is written before any photo is decoded. When 0 is returned the document still
  // holds this heading, and the caller has to discard it.
  flow.line(QStringLiteral("Anlage: Belege"), flow.text(12, true), 8);
  int number = 0;
  for (const auto& photo : photos) {
    QImage image;
    // A file can begin like a JPEG or PNG and still be cut short or damaged, so decoding decides.
    // A null image must not get past here: its width and height of zero would be divisors below.
    if (!image.loadFromData(photo.second) || image.isNull()) continue;
    const ExpenseItem& item = photo.first;
    flow.line(dateText(item.date) + QStringLiteral(" · ") + item.displayTitle() + QStringLiteral(" · ") +
                  money(item.amountCents(), settings),
              flow.text(9, true), 4);
    // The smaller ratio fits both limits and keeps the proportions. 4000 x 3000 pixels scale by
    // 515.28 / 4000 and become 515.28 x 386.46 points; 3000 x 4000 scale by 420 / 4000 and become
    // 315 x 420. Small photos are enlarged to the same limits.
    const qreal scale = std::min(kPageWidthPoints / image.width(), kImageHeightPoints / image.height());
    // Counted after decoding, so skipped photos take no number and the names stay unique within
    // this document.
    const QUrl name(QStringLiteral("beleg:%1").arg(++number));
    // The picture format below refers to the image by this name, so both must use the same text.
    // The image keeps all its pixels; just its size on the page is scaled.
    document.addResource(QTextDocument::ImageResource, name, image);
    QTextTableFormat framed = plainTable();
    framed.setBorder(pdfPoints(0.5));
    framed.setBorderBrush(kMidGrey);
    framed.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    // Without padding the thin frame lies directly against the photo.
    framed.setCellPadding(0);
    QTextTable* frame = flow.table(1, {QTextLength(QTextLength::VariableLength, 0)}, framed);
    QTextImageFormat picture;
    picture.setName(name.toString());
    picture.setWidth(pdfPoints(image.width() * scale));
    picture.setHeight(pdfPoints(image.height() * scale));
    frame->cellAt(0, 0).firstCursorPosition().insertImage(picture);
    flow.space(14);
  }
  return number;
}

}  // namespace

bool isEmbeddableImage(const QByteArray& bytes) {
  // Must come before the byte reads: QByteArray::at requires an index within the array.
  if (bytes.size() < 8) return false;
  // Plain char is signed on many platforms, where the byte FF reads as -1 and would never equal
  // 0xFF.
  const auto byte = [&bytes](int index) { return static_cast<unsigned char>(bytes.at(index)); };
  if (byte(0) == 0xFF && byte(1) == 0xD8) return true;
  return byte(0) == 0x89 && byte(1) == 0x50 && byte(2) == 0x4E && byte(3) == 0x47;
}

// Equal start and end dates are not merged; the date then stands on both sides of the dash.
std::optional<QString> reportPeriodText(const ExpenseReport& report) {
  if (report.startDate && report.endDate)
    return dateText(*report.startDate) + QStringLiteral(" – ") + dateText(*report.endDate);
  if (report.startDate) return dateText(*report.startDate);
  if (report.endDate) return dateText(*report.endDate);
  return std::nullopt;
}

std::unique_ptr<shared::PdfDocument> buildExpenseReportPdf(const QList<ExpenseItem>& items,
                                                           const ExpenseProfile& profile,
                                                           const QList<QPair<ExpenseItem, QByteArray>>& photos,
                                                           const ExpenseReport& report, const ExpenseSettings& settings,
                                                           const shared::PdfFontTheme& theme,
                                                           const ExpenseTotals& totals) {
  auto document = std::make_unique<shared::PdfDocument>();
  // The margins are left, top, right and bottom. Left and right are the two 40s in
  // kPageWidthPoints and must change together with it.
  document->pageLayout =
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(40, 40, 40, 48), QPageLayout::Point);
  // Captures nothing, so it stays valid after this function has returned and the document is
  // printed.
  document->footer = [](int page, int pages) { return QStringLiteral("Seite %1 von %2").arg(page).arg(pages); };
  document->footerFont = theme.regular;
  document->footerFont.setPointSizeF(9);
  document->footerColor = kLabelGrey;

  Flow flow(document->content, theme);
  // Groups all insertions of the main part into one edit, so Qt does not update the layout after
  // each of them. It needs the matching endEditBlock before the document is returned.
  flow.cursor().beginEditBlock();
  header(flow, report);
  applicant(flow, profile);

  // Sorting by kind keeps the given order within each kind. A new kind needs a list, a case and a
  // table here, or its items would be missing from the tables.
  QList<ExpenseItem> receipts;
  QList<ExpenseItem> mileage;
  QList<ExpenseItem> perDiems;
  for (const ExpenseItem& item : items) {
    switch (item.kind) {
      case ExpenseItemKind::receipt: receipts.append(item); break;
      case ExpenseItemKind::mileage: mileage.append(item); break;
      case ExpenseItemKind::perDiem: perDiems.append(item); break;
    }
  }
  if (!receipts.isEmpty()) {
    QList<Column> columns = {{QStringLiteral("Datum"), 1.4},
                             {QStringLiteral("Kategorie"), 1.8},
                             {QStringLiteral("Beschreibung"), 3.0}};
    // The same condition adds the cells to each row below. The two must stay alike and in the same
    // order, or amounts would land under the wrong header.
    if (settings.vatEnabled) {
      columns.append({QStringLiteral("Satz"), 0, 45, true});
      columns.append({QStringLiteral("Netto"), 0, 62, true});
      columns.append({QStringLiteral("MwSt"), 0, 58, true});
    }
    columns.append({QStringLiteral("Brutto"), 0, 62, true});
    QList<QStringList> rows;
    for (const ExpenseItem& item : receipts) {
      QStringList row = {dateText(item.date), categoryLabel(item.category), item.description};
      if (settings.vatEnabled) {
        row << formatVatRate(item.vatRateBp) << money(item.netCents(settings), settings)
            << money(item.vatCents(settings), settings);
      }
      row << money(item.amountCents(), settings);
      rows.append(row);
    }
    positionsTable(flow, QStringLiteral("Belege"), columns, rows);
  }
  if (!mileage.isEmpty()) {
    QList<QStringList> rows;
    for (const ExpenseItem& item : mileage) {
      // displayTitle returns a new text, so the replacement affects this table and not the item.
      rows.append({dateText(item.date), item.displayTitle().replace(QStringLiteral("→"), QStringLiteral("-")),
                   formatKm(item.km), money(item.mileageRateCents, settings) + QStringLiteral("/km"),
                   money(item.amountCents(), settings)});
    }
    positionsTable(flow, QStringLiteral("Fahrten mit Privat-Pkw"),
                   {{QStringLiteral("Datum"), 1.4},
                    {QStringLiteral("Strecke"), 3.4},
                    {QStringLiteral("km"), 0, 50, true},
                    {QStringLiteral("Satz"), 0, 70, true},
                    {QStringLiteral("Betrag"), 0, 70, true}},
                   rows);
  }
  if (!perDiems.isEmpty()) {
    QList<QStringList> rows;
    for (const ExpenseItem& item : perDiems) {
      const qint64 deduction = item.mealDeductionCents();
      // A deduction is handed over as a positive amount and gets its minus sign here; a day
      // without one shows a dash.
      rows.append({dateText(item.date), dayTypeLabel(item.dayType), mealsText(item),
                   deduction < 1 ? QStringLiteral("—") : QStringLiteral("-") + money(deduction, settings),
                   money(item.amountCents(), settings)});
    }
    positionsTable(flow, QStringLiteral("Verpflegungspauschalen"),
                   {{QStringLiteral("Datum"), 1.4},
                    {QStringLiteral("Tagesart"), 1.8},
                    {QStringLiteral("Gestellte Mahlzeiten"), 2.6},
                    {QStringLiteral("Kürzung"), 0, 70, true},
                    {QStringLiteral("Betrag"), 0, 70, true}},
                   rows);
  }
  // Without items there are no sums either, not even a refund of zero; the signature lines still
  // follow.
  if (items.isEmpty()) {
    flow.line(QStringLiteral("Keine Positionen erfasst."), flow.text(11, false, kLabelGrey), 0);
  } else {
    flow.space(6);
    sums(flow, totals, settings);
  }
  // The blank space above the signature lines, where the date and signature are written by hand.
  flow.space(28);
  signatures(flow, profile);
  flow.cursor().endEditBlock();

  // A cheap check of the first bytes, made before the appendix exists, so that no document is
  // created when none of the photos can be used.
  QList<QPair<ExpenseItem, QByteArray>> shown;
  for (const auto& photo : photos) {
    if (isEmbeddableImage(photo.second)) shown.append(photo);
  }
  if (settings.receiptsEnabled && !shown.isEmpty()) {
    document->appendix = std::make_unique<QTextDocument>();
    // Photos that do not decode are left out; none left: no appendix.
    if (appendix(*document->appendix, theme, shown, settings) == 0) document->appendix.reset();
  }
  return document;
}

}  // namespace diz::plugins::expense_report
