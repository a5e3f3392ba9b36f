#pragma once

// A member list as CSV text and a spreadsheet's CSV file as rows of cells: the separator guessed
// from the first lines, one pass over the characters, every row as wide as the first. The
// export is the one builder of the list's CSV (the space backup writes it too).

#include "plugins/club/members/member_list_records.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace diz::club {

using CsvRows = QList<QStringList>;

// One leading U+FEFF dropped.
QString stripByteOrderMark(const QString& text);
// The first five lines (split at LF) that are not blank after trimming, untrimmed.
QStringList csvSampleLines(const QString& text);
// Occurrences of the separator while outside double quotes; every double quote toggles.
int countSeparatorOutsideQuotes(const QString& line, QChar separator);
// ";", ",", tab or "|": the strictly largest total over the sample lines, the earlier on a tie,
// ";" when none occurs.
QChar detectCsvSeparator(const QString& text);
// Rows of cells, untrimmed; a double quote opens quoting only at a cell's start, "" inside
// quotes is one quote, CR LF is one line end; rows whose cells are all blank are dropped.
CsvRows parseMemberCsv(const QString& text, QChar separator);
// Every row cut or filled with empty cells to the first row's width.
CsvRows evenCsvRowWidths(CsvRows rows);
// Strict UTF-8, else the same bytes as Latin-1.
QString decodeMemberCsvBytes(const QByteArray& bytes);
// The text of a file's bytes as rows: decoded, without the mark, parsed, evened out.
CsvRows memberCsvRowsOf(const QByteArray& bytes);
// The file read whole; a file that cannot be read fails with a message for the user.
CsvRows readMemberCsvFile(const QString& path);

// A cell as its export writes it: in double quotes (inner ones doubled) when it holds ";", a
// double quote, LF or CR; a leading apostrophe when it starts with "=", "+", "-" or "@", so that
// a spreadsheet shows it as text.
QString memberCsvCell(const QString& text);
// An imported cell trimmed, one apostrophe before "=", "+", "-" or "@" dropped (the export's mark).
QString importedMemberCell(const QString& cell);
// The labels in column order, then one line per member in the given order; ";" between cells,
// every line ended by LF; no ids, no user ids, no values of deleted columns.
QString buildMemberListCsv(const MemberList& list, const QList<MemberValues>& members);

// File column index → list column id: each file column whose first-row cell, trimmed and lower
// case, equals the label in lower case of a list column not taken yet, in column order.
QMap<int, QString> autoMapMemberColumns(const CsvRows& rows, const QList<MemberListColumn>& sortedColumns);
// A row's values under the mapped column ids: the trimmed non-empty cells within the row.
QMap<QString, QString> importedRowValues(const QStringList& row, const QMap<int, QString>& mapping);

}  // namespace diz::club
