/*
 * Turns sessions and members into a ranking by presence and into two exports, a CSV file and a PDF
 * table. Both exports put the sessions in date order first and take columns, presence sets and
 * counts from that one ordered list, so the n-th set always belongs to the n-th session column.
 * Rows follow the members sorted by name. The CSV is built as one string and written to disk by a
 * separate call; the PDF is built as rows of plain strings, which are then poured into a text
 * document. The functions keep no results between calls.
 */
#include "plugins/attendance/attendance_stats.h"

#include "base/diz_error.h"
#include "shared/pdf_fonts.h"
#include "shared/private_folder.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTextCursor>
#include <QTextTable>

#include <algorithm>

namespace diz::plugins::attendance {

namespace {

// Points are 1/72 inch: 2 / 2.54 * 72 = 56.69.
constexpr qreal kTwoCentimetresInPoints = 56.69;
constexpr qreal kCellPoints = 8;
constexpr qreal kHeadingPoints = 16;

// How often each id is present over all sessions.
QHash<QString, int> presentCounts(const QList<AttendanceSession>& sessions) {
  // Ids are counted as they stand in the sessions, members or not; callers look up only the ids
  // they show.
  QHash<QString, int> counts;
  for (const AttendanceSession& session : sessions) {
    for (const QString& id : session.presentMembers) ++counts[id];
  }
  return counts;
}

// One set per session in the order given, so a caller can walk sets and sessions in step. The sets
// answer the lookup made for each member in each session without scanning the list again.
QList<QSet<QString>> presentSets(const QList<AttendanceSession>& sessions) {
  QList<QSet<QString>> sets;
  sets.reserve(sessions.size());
  for (const AttendanceSession& session : sessions) {
    sets.append(QSet<QString>(session.presentMembers.cbegin(), session.presentMembers.cend()));
  }
  return sets;
}

}  // namespace

QList<AttendanceMemberStat> memberStats(const QList<AttendanceSession>& sessions, const AttendanceMembers& members) {
  const QHash<QString, int> counts = presentCounts(sessions);
  QList<AttendanceMemberStat> stats;
  stats.reserve(members.size());
  for (const auto& [id, name] : members) {
    // A member who was never present has no entry in the counts and gets 0. An empty name stays
    // empty here; the id takes its place only in the exports.
    stats.append({name, counts.value(id, 0), static_cast<int>(sessions.size())});
  }
  // The stable sort leaves members with equal counts in the order of `members`.
  std::stable_sort(stats.begin(), stats.end(),
                   [](const AttendanceMemberStat& a, const AttendanceMemberStat& b) { return a.present > b.present; });
  return stats;
}

int attendancePercent(int present, int total) {
  if (total <= 0) return 0;
  // Computes (200 * present + total) / (2 * total) in whole numbers, which adds the half before
  // dividing. 1 of 8 is 12.5 %: (200 + 8) / 16 = 13; 1 of 3 gives 203 / 6 = 33. The 64-bit
  // operands keep 200 * present from overflowing.
  const qint64 scaled = 200LL * present;
  const qint64 twice = 2LL * total;
  // Division truncates towards zero, so a negative value is rounded by its amount and then
  // negated.
  return static_cast<int>(scaled >= 0 ? (scaled + total) / twice : -((-scaled + total) / twice));
}

QStringList membersByName(const AttendanceMembers& members) {
  QList<QPair<QString, QString>> keyed;
  keyed.reserve(members.size());
  // The sort key is prepared once per member. The comparison goes by character code, not by
  // language rules, so "ärger" comes after "zimmer".
  for (const auto& [id, name] : members) keyed.append({(name.isEmpty() ? id : name).toLower(), id});
  std::stable_sort(keyed.begin(), keyed.end(), [](const QPair<QString, QString>& a, const QPair<QString, QString>& b) {
    return a.first < b.first;
  });
  QStringList ids;
  ids.reserve(keyed.size());
  for (const auto& entry : keyed) ids.append(entry.second);
  return ids;
}

QList<AttendanceSession> sessionsEarliestFirst(QList<AttendanceSession> sessions) {
  std::stable_sort(sessions.begin(), sessions.end(), [](const AttendanceSession& a, const AttendanceSession& b) {
    // Sessions with the same date are ordered by `dateMicros`; those equal in both keep their
    // incoming order.
    return a.date != b.date ? a.date < b.date : a.dateMicros < b.dateMicros;
  });
  return sessions;
}

QString attendanceCsv(const QString& listName, const QList<AttendanceSession>& sessions,
                      const AttendanceMembers& members) {
  const QList<AttendanceSession> ordered = sessionsEarliestFirst(sessions);
  const QList<QSet<QString>> present = presentSets(ordered);
  const QHash<QString, int> counts = presentCounts(ordered);
  const QString total = QString::number(ordered.size());
  QHash<QString, QString> names;
  // The same fallback to the id as in membersByName(), so a row stands where its visible label
  // sorts.
  for (const auto& [id, name] : members) names.insert(id, name.isEmpty() ? id : name);

  QString text;
  text.reserve(64 + (members.size() + 3) * (ordered.size() * 10 + 32));
  // The byte order mark becomes the first three bytes of the UTF-8 file and lets spreadsheet
  // programs recognise the encoding.
  text += QChar(0xFEFF) + csvCell(listName) + QLatin1Char('\n');
  text += QLatin1Char('\n');
  text += QStringLiteral("Mitglied");
  for (const AttendanceSession& session : ordered) {
    text += QLatin1Char(';') + csvCell(session.title) + QStringLiteral(" (") +
            session.date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(')');
  }
  text += QStringLiteral(";Anwesend gesamt\n");
  for (const QString& id : membersByName(members)) {
    text += csvCell(names.value(id));
    for (const QSet<QString>& ids : present) {
      text += ids.contains(id) ? QStringLiteral(";Anwesend") : QStringLiteral(";Abwesend");
    }
    text += QLatin1Char(';') + QString::number(counts.value(id, 0)) + QStringLiteral(" / ") + total + QLatin1Char('\n');
  }
  text += QStringLiteral("Anwesend gesamt");
  for (const AttendanceSession& session : ordered) {
    text += QLatin1Char(';') + QString::number(session.presentMembers.size());
  }
  text += QLatin1Char('\n');
  return text;
}

QString attendanceCsvFileName(const QString& listName) {
  // With Unicode properties \s is every kind of white space, and each code point is one match.
  static const QRegularExpression kOther(QStringLiteral("[^A-Za-z0-9_\\s-]"),
                                         QRegularExpression::UseUnicodePropertiesOption);
  // Dots and slashes are replaced too, so the result holds no path separator: "Team A/B" becomes
  // "Team A_B.csv" and "Übung" becomes "_bung.csv".
  QString cleaned = listName;
  cleaned.replace(kOther, QStringLiteral("_"));
  return cleaned + QStringLiteral(".csv");
}

QString writeAttendanceCsv(const QString& listName, const QString& text) {
  const std::optional<QString> folder = shared::runFolder(QStringLiteral("anwesenheit"));
  if (!folder) throw DizError(QStringLiteral("Kein privater Ordner für den Export"));
  QString fileName = attendanceCsvFileName(listName);
  // A name of dots or white space alone names no file of its own.
  if (fileName.trimmed() == QLatin1String(".csv")) fileName = QStringLiteral("_.csv");
  QString path = QDir(*folder).filePath(fileName);
  // QSaveFile writes to a temporary file and puts it in place only on commit(). If opening,
  // writing or committing fails, an earlier export of the same name stays as it was.
  QSaveFile file(path);
  const QByteArray bytes = text.toUtf8();
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    throw DizError(QStringLiteral("CSV nicht gespeichert: %1: %2").arg(path, file.errorString()));
  }
  return path;
}

// Every row has one cell more on each side than there are sessions: two sessions give four
// columns. Header and last row exist even without members or sessions, so attendancePdf() can take
// its column count from the first row.
QList<QStringList> attendancePdfRows(const QList<AttendanceSession>& sessions, const AttendanceMembers& members) {
  const QList<AttendanceSession> ordered = sessionsEarliestFirst(sessions);
  const QList<QSet<QString>> present = presentSets(ordered);
  const QHash<QString, int> counts = presentCounts(ordered);
  QHash<QString, QString> names;
  for (const auto& [id, name] : members) names.insert(id, name.isEmpty() ? id : name);
  const QString total = QString::number(ordered.size());

  QList<QStringList> rows;
  rows.reserve(members.size() + 2);
  QStringList header{QStringLiteral("Mitglied")};
  for (const AttendanceSession& session : ordered) header.append(session.date.toString(QStringLiteral("dd.MM.")));
  header.append(QStringLiteral("Gesamt"));
  rows.append(std::move(header));
  for (const QString& id : membersByName(members)) {
    QStringList row{names.value(id)};
    // An absence is an empty cell, not a skipped one; otherwise later marks would slide under the
    // wrong date.
    for (const QSet<QString>& ids : present) row.append(ids.contains(id) ? QStringLiteral("X") : QString());
    row.append(QString::number(counts.value(id, 0)) + QLatin1Char('/') + total);
    rows.append(std::move(row));
  }
  QStringList last{QStringLiteral("Anwesend")};
  for (const AttendanceSession& session : ordered) last.append(QString::number(session.presentMembers.size()));
  // The empty cell under "Gesamt" keeps this row as wide as the others.
  last.append(QString());
  rows.append(std::move(last));
  return rows;
}

std::unique_ptr<shared::PdfDocument> attendancePdf(const QString& listName, const QList<AttendanceSession>& sessions,
                                                   const AttendanceMembers& members) {
  const shared::PdfFontTheme& fonts = shared::loadPdfFonts();
  auto document = std::make_unique<shared::PdfDocument>();
  document->pageLayout = QPageLayout(
      QPageSize(QPageSize::A4), QPageLayout::Landscape,
      QMarginsF(kTwoCentimetresInPoints, kTwoCentimetresInPoints, kTwoCentimetresInPoints, kTwoCentimetresInPoints),
      QPageLayout::Point);
  QTextDocument& content = document->content;
  QFont body = fonts.regular;
  body.setPointSizeF(kCellPoints);
  // Set before any text goes in, so text without a format of its own has the cell size too.
  content.setDefaultFont(body);

  QTextCursor cursor(&content);
  // One edit for the whole document: the layout runs once at the end, not after every cell.
  cursor.beginEditBlock();
  QTextBlockFormat heading;
  heading.setHeadingLevel(1);
  heading.setBottomMargin(8);
  QTextCharFormat headingText;
  QFont headingFont = fonts.bold;
  headingFont.setPointSizeF(kHeadingPoints);
  headingText.setFont(headingFont);
  cursor.setBlockFormat(heading);
  // Names and titles come from members: always plain text, never markup.
  cursor.insertText(listName, headingText);

  const QList<QStringList> rows = attendancePdfRows(sessions, members);
  const int columns = static_cast<int>(rows.first().size());
  QTextTableFormat tableFormat;
  tableFormat.setWidth(QTextLength(QTextLength::PercentageLength, 100));
  // A header row is repeated at the top of each page the table runs on to.
  tableFormat.setHeaderRowCount(1);
  tableFormat.setCellPadding(2);
  QTextTable* table = cursor.insertTable(static_cast<int>(rows.size()), columns, tableFormat);

  QTextCharFormat headerText;
  QFont headerFont = fonts.bold;
  headerFont.setPointSizeF(kCellPoints);
  headerText.setFont(headerFont);
  QTextCharFormat bodyText;
  bodyText.setFont(body);
  for (int row = 0; row < rows.size(); ++row) {
    const QStringList& cells = rows.at(row);
    for (int column = 0; column < columns && column < cells.size(); ++column) {
      QTextTableCell cell = table->cellAt(row, column);
      if (row == 0) {
        // Starts from the cell's present format, so that only the background changes.
        QTextTableCellFormat shaded = cell.format().toTableCellFormat();
        shaded.setBackground(QColor(0xE0, 0xE0, 0xE0));
        cell.setFormat(shaded);
      }
      QTextCursor place = cell.firstCursorPosition();
      QTextBlockFormat alignment;
      alignment.setAlignment(column == 0 ? Qt::AlignLeft : Qt::AlignHCenter);
      // The alignment belongs to the cell's paragraph, not to its text, so it is set through the
      // cursor placed inside the cell.
      place.setBlockFormat(alignment);
      place.insertText(cells.at(column), row == 0 ? headerText : bodyText);
    }
  }
  // Applied before the edit block ends, so the border is part of the same single layout run.
  shared::pdfGridBorder(0.5).applyTo(*table);
  cursor.endEditBlock();
  return document;
}

}  // namespace diz::plugins::attendance
