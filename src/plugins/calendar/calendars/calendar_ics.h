#pragma once

// One dated event as an iCalendar file for the user's own calendar program: fifteen fixed lines,
// each ended by CR LF, written by this code (no folding, no time zone component, times in UTC),
// into this run's private folder and handed to the desktop's default app for it.

#include "shared/open_local_file.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace diz::plugins::calendar {

inline const QString kIcsExportFailed = QStringLiteral("Der Termin liess sich nicht an den Kalender übergeben.");

// "yyyyMMddTHHmmssZ" of the time in UTC; fractions of a second dropped.
QString formatIcsUtc(const QDateTime& time);
// Backslash, semicolon and comma escaped by a backslash, CR LF and then a lone LF or CR turned
// into "\n": no text of the room adds a line to the file.
QString escapeIcsText(const QString& text);
// The UID without CR, LF or any other control character.
QString icsUid(const QString& uid);
// The file's text. DESCRIPTION and LOCATION only when not blank (trimmed); DTSTAMP is `stamp`.
QString buildIcsEvent(const QString& description, const QDateTime& end, const QString& uid, const QString& location,
                      const QString& title, const QDateTime& start,
                      const QDateTime& stamp = QDateTime::currentDateTimeUtc());
// The title with every character other than an ASCII letter, a digit, "_", white space or "-"
// turned into "_", trimmed; "Termin" when nothing is left. Without ".ics".
QString icsFileName(const QString& title);

// Where the file goes: this run's private folder unless a test names another; none when there
// is no such folder.
struct IcsExportRoad {
  shared::FileOpener opener = shared::openWithDesktop;
  std::optional<QString> folder;
};

// Writes the event's file (UTF-8, through QSaveFile, replacing one of the same name) and opens
// it. None when it was handed to an app; otherwise the text for the user, translated:
// kIcsExportFailed when the file could not be written, else the opener's text.
std::optional<QString> exportEventToCalendar(const QString& description, const QDateTime& end, const QString& uid,
                                             const QString& title, const QDateTime& start, const QString& location = {},
                                             const IcsExportRoad& road = {});

}  // namespace diz::plugins::calendar
