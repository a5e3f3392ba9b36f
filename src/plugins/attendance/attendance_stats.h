#pragma once

// The numbers of an attendance list per member and guest, and the two exports of them: the CSV
// text (shared as a file) and the PDF table (saved where the user chooses). The labels inside
// both files are German in every language.

#include "plugins/attendance/attendance_records.h"
#include "plugins/framework/share/csv_cell.h"
#include "shared/pdf_document.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

namespace diz::plugins::attendance {

// Member and guest id → display name: the room's members as loaded, then the list's guests.
using AttendanceMembers = QList<QPair<QString, QString>>;

struct AttendanceMemberStat {
  QString name;
  int present = 0;
  int total = 0;

  bool operator==(const AttendanceMemberStat&) const = default;
};

// One stat per entry of `members`: every session counts (future ones too), an id listed twice in
// a session twice; by present, highest first. Ids not among the members get none.
QList<AttendanceMemberStat> memberStats(const QList<AttendanceSession>& sessions, const AttendanceMembers& members);

// present / total × 100 rounded to the whole number, halves away from zero; 0 when total is 0.
int attendancePercent(int present, int total);

// The members' ids sorted by display name (the id where the name is empty), compared in lower
// case.
QStringList membersByName(const AttendanceMembers& members);
// The sessions earliest first.
QList<AttendanceSession> sessionsEarliestFirst(QList<AttendanceSession> sessions);

// A cell of the CSV is the framework's `csvCell` (share/csv_cell.h).
// The whole CSV text: the byte order mark and the list name, an empty line, the header, a line
// per member, the row of the present counts; every line ended by a line feed.
QString attendanceCsv(const QString& listName, const QList<AttendanceSession>& sessions,
                      const AttendanceMembers& members);
// The list name with every character but an ASCII letter, digit, "_", white space and "-" as
// "_", and ".csv".
QString attendanceCsvFileName(const QString& listName);
// Writes the text as UTF-8 into this run's private export folder under the list's file name,
// replacing a file of that name; the path. Throws DizError when the file cannot be written.
QString writeAttendanceCsv(const QString& listName, const QString& text);

// The PDF's table: the header "Mitglied", one "dd.MM." column per session and "Gesamt"; a row
// per member with "X" where present and "n/m"; the last row "Anwesend" with the counts. Plain
// texts, row by row.
QList<QStringList> attendancePdfRows(const QList<AttendanceSession>& sessions, const AttendanceMembers& members);
// The document: A4 landscape, margins of 2 cm, the list name as heading, the table; every cell
// goes in as plain text.
std::unique_ptr<shared::PdfDocument> attendancePdf(const QString& listName, const QList<AttendanceSession>& sessions,
                                                   const AttendanceMembers& members);

}  // namespace diz::plugins::attendance
