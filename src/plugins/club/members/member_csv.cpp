/*
 * Turns a CSV file's bytes into rows of equal width and a member list into CSV text. Reading runs
 * in a fixed order: decode, drop the byte order mark, guess the separator, parse, even out the
 * widths. The import then pairs file columns with list columns by their headings and picks each
 * row's values through that mapping. Writing and reading share csvFormulaStart, so the apostrophe
 * the export adds is the one the import removes.
 */
#include "plugins/club/members/member_csv.h"

#include "backend/base/user_message_error.h"
#include "ui/i18n.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>

namespace diz::club {

QString stripByteOrderMark(const QString& text) { return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text; }

QStringList csvSampleLines(const QString& text) {
  QStringList lines;
  for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
    if (line.trimmed().isEmpty()) continue;
    lines.append(line.toString());
    if (lines.size() == 5) break;
  }
  return lines;
}

// A doubled quote toggles twice and so changes nothing. The line "a;b";c counts one semicolon, the
// one after the closing quote.
int countSeparatorOutsideQuotes(const QString& line, QChar separator) {
  int count = 0;
  bool inQuotes = false;
  for (const QChar c : line) {
    if (c == QLatin1Char('"')) {
      inQuotes = !inQuotes;
    } else if (c == separator && !inQuotes) {
      ++count;
    }
  }
  return count;
}

QChar detectCsvSeparator(const QString& text) {
  const QStringList lines = csvSampleLines(text);
  const QChar candidates[] = {QLatin1Char(';'), QLatin1Char(','), QLatin1Char('\t'), QLatin1Char('|')};
  QChar best = candidates[0];
  int bestTotal = 0;
  for (const QChar candidate : candidates) {
    int total = 0;
    for (const QString& line : lines) total += countSeparatorOutsideQuotes(line, candidate);
    // Strictly greater keeps the earlier candidate on a tie. For "a,b;c,d" the semicolon scores 1
    // and the comma 2, so the comma wins.
    if (total > bestTotal) {
      best = candidate;
      bestTotal = total;
    }
  }
  return best;
}

namespace {

bool csvRowBlank(const QStringList& row) {
  return std::all_of(row.cbegin(), row.cend(), [](const QString& cell) { return cell.trimmed().isEmpty(); });
}

}  // namespace

CsvRows parseMemberCsv(const QString& text, QChar separator) {
  CsvRows rows;
  QStringList row;
  QString cell;
  bool inQuotes = false;
  // Ends the open cell and the row together, and leaves both empty for the next line.
  const auto endRow = [&] {
    row.append(cell);
    cell.clear();
    if (!csvRowBlank(row)) rows.append(row);
    row.clear();
  };
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const QChar c = text.at(i);
    if (inQuotes) {
      if (c == QLatin1Char('"')) {
        // Looks one character ahead: a pair stands for one literal quote and is consumed whole, a
        // single one closes the quoting. The cell "b;""c""" therefore reads b;"c".
        if (i + 1 < size && text.at(i + 1) == QLatin1Char('"')) {
          cell.append(c);
          ++i;
        } else {
          inQuotes = false;
        }
      } else {
        cell.append(c);
      }
    } else if (c == QLatin1Char('"') && cell.isEmpty()) {
      inQuotes = true;
    } else if (c == separator) {
      row.append(cell);
      cell.clear();
    } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
      // Takes CR LF in one step; a CR or an LF alone ends a row as well.
      if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n')) ++i;
      endRow();
    } else {
      cell.append(c);
    }
  }
  // Stores a last line that has no line end. After a final LF this row is one empty cell, which
  // endRow drops; a quote left open puts the rest of the text into this last cell.
  endRow();
  return rows;
}

CsvRows evenCsvRowWidths(CsvRows rows) {
  if (rows.isEmpty()) return rows;
  // The first row sets the width: with three headings, a row of four cells loses its fourth and a
  // row of two gains an empty one.
  const qsizetype width = rows.first().size();
  for (QStringList& row : rows) {
    if (row.size() > width) row.resize(width);
    while (row.size() < width) row.append(QString());
  }
  return rows;
}

QString decodeMemberCsvBytes(const QByteArray& bytes) {
  // Stateless makes a sequence cut off at the end of the bytes count as an error too, as no later
  // call could complete it.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // Decoding happens in the conversion to QString, so the text must exist before hasError is
  // asked.
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  // Latin-1 has a character for every byte, so this fallback cannot fail.
  return QString::fromLatin1(bytes);
}

CsvRows memberCsvRowsOf(const QByteArray& bytes) {
  // The mark has to go before parsing. Left in the first cell, it would keep an opening quote from
  // counting and the first heading from matching its label.
  const QString text = stripByteOrderMark(decodeMemberCsvBytes(bytes));
  return evenCsvRowWidths(parseMemberCsv(text, detectCsvSeparator(text)));
}

CsvRows readMemberCsvFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw backend::UserMessageError(ui::I18n::translate(QStringLiteral("Die Datei liess sich nicht öffnen.")));
  const QByteArray bytes = file.readAll();
  // readAll cannot report a failure itself, and without this check a file read only in part would
  // pass for a complete one.
  if (file.error() != QFileDevice::NoError)
    throw backend::UserMessageError(ui::I18n::translate(QStringLiteral("Die Datei liess sich nicht öffnen.")));
  return memberCsvRowsOf(bytes);
}

namespace {

bool csvFormulaStart(QStringView text) {
  if (text.isEmpty()) return false;
  const char16_t first = text.front().unicode();
  return first == u'=' || first == u'+' || first == u'-' || first == u'@';
}

}  // namespace

QString memberCsvCell(const QString& text) {
  const bool quoted = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
    return c == QLatin1Char(';') || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
  });
  const bool formula = csvFormulaStart(text);
  if (!quoted && !formula) return text;
  QString field;
  field.reserve(text.size() + 4);
  if (quoted) field.append(QLatin1Char('"'));
  // The apostrophe goes inside the quotes, so that it belongs to the cell's content: =a;b is
  // written as "'=a;b", and -5 as '-5 without quotes.
  if (formula) field.append(QLatin1Char('\''));
  for (const QChar c : text) {
    field.append(c);
    if (quoted && c == QLatin1Char('"')) field.append(c);
  }
  if (quoted) field.append(QLatin1Char('"'));
  return field;
}

QString importedMemberCell(const QString& cell) {
  QString value = cell.trimmed();
  // '-5 becomes -5, while 'abc keeps its apostrophe because no formula sign follows.
  if (value.startsWith(QLatin1Char('\'')) && csvFormulaStart(QStringView(value).mid(1))) return value.mid(1);
  return value;
}

QString buildMemberListCsv(const MemberList& list, const QList<MemberValues>& members) {
  const QList<MemberListColumn> columns = list.sortedColumns();
  QStringList header;
  for (const MemberListColumn& column : columns) header.append(memberCsvCell(column.label));
  QString text = header.join(QLatin1Char(';')) + QLatin1Char('\n');
  for (const MemberValues& member : members) {
    QStringList cells;
    // A member without a value for the column gives an empty cell, which keeps the later cells
    // under their headings.
    for (const MemberListColumn& column : columns) cells.append(memberCsvCell(member.values.value(column.id)));
    text += cells.join(QLatin1Char(';')) + QLatin1Char('\n');
  }
  return text;
}

QMap<int, QString> autoMapMemberColumns(const CsvRows& rows, const QList<MemberListColumn>& sortedColumns) {
  QMap<int, QString> mapping;
  if (rows.isEmpty()) return mapping;
  QSet<QString> taken;
  const QStringList& first = rows.first();
  for (int j = 0; j < first.size(); ++j) {
    const QString heading = first.at(j).trimmed().toLower();
    if (heading.isEmpty()) continue;
    for (const MemberListColumn& column : sortedColumns) {
      // Each list column is given out once. With two file columns headed "Telefon", the second
      // gets the next list column of that label or stays unmapped.
      if (taken.contains(column.id) || column.label.toLower() != heading) continue;
      mapping.insert(j, column.id);
      taken.insert(column.id);
      break;
    }
  }
  return mapping;
}

QMap<QString, QString> importedRowValues(const QStringList& row, const QMap<int, QString>& mapping) {
  QMap<QString, QString> values;
  for (auto it = mapping.cbegin(); it != mapping.cend(); ++it) {
    if (it.key() < 0 || it.key() >= row.size()) continue;
    const QString cell = importedMemberCell(row.at(it.key()));
    // Empty cells leave no key at all, so a row of blanks in the mapped columns gives an empty
    // map.
    if (!cell.isEmpty()) values.insert(it.value(), cell);
  }
  return values;
}

}  // namespace diz::club
