/*
 * Turns one event into iCalendar text, saves it under a name made from the title and hands the
 * file to an opener. exportEventToCalendar drives the rest: it picks the folder, has buildIcsEvent
 * assemble the lines and opens the file only once it is committed. Title, description and location
 * pass through escapeIcsText and the UID through icsUid, so their line breaks cannot start a new
 * property. The functions keep no state between calls.
 */
#include "plugins/calendar/calendars/calendar_ics.h"

#include "shared/private_folder.h"
#include "ui/i18n.h"

#include <QDir>
#include <QSaveFile>
#include <QStringList>

namespace diz::plugins::calendar {

namespace {

const QString kIcsLineEnd = QStringLiteral("\r\n");

// Dots and slashes are not among these, so a title can neither leave the folder nor bring its own
// extension: "Büro 3/4" becomes "B_ro 3_4".
bool icsNameCharacter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'-' ||
         c.isSpace();
}

}  // namespace

// Converts to UTC before splitting into date and clock, so the day may change too: 00:30 on 5
// March 2024 at UTC+1 gives "20240304T233000Z".
QString formatIcsUtc(const QDateTime& time) {
  const QDateTime utc = time.toUTC();
  const QDate date = utc.date();
  const QTime clock = utc.time();
  return QString::number(date.year()) + QStringLiteral("%1%2T%3%4%5Z")
                                            .arg(date.month(), 2, 10, QLatin1Char('0'))
                                            .arg(date.day(), 2, 10, QLatin1Char('0'))
                                            .arg(clock.hour(), 2, 10, QLatin1Char('0'))
                                            .arg(clock.minute(), 2, 10, QLatin1Char('0'))
                                            .arg(clock.second(), 2, 10, QLatin1Char('0'));
}

QString escapeIcsText(const QString& text) {
  QString escaped = text;
  // The backslash goes first: after the other replacements it would double the backslashes they
  // add, and ";" would end as two backslashes and a semicolon.
  escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  escaped.replace(QLatin1Char(';'), QStringLiteral("\\;"));
  escaped.replace(QLatin1Char(','), QStringLiteral("\\,"));
  // The pair goes before the lone characters, otherwise one CR LF would become two line breaks in
  // the text.
  escaped.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
  escaped.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  escaped.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
  return escaped;
}

QString icsUid(const QString& uid) {
  QString kept;
  kept.reserve(uid.size());
  for (const QChar c : uid) {
    if (c.category() == QChar::Other_Control) continue;
    kept.append(c);
  }
  return kept;
}

QString buildIcsEvent(const QString& description, const QDateTime& end, const QString& uid, const QString& location,
                      const QString& title, const QDateTime& start, const QDateTime& stamp) {
  // Eleven lines stand here; with the two END lines a file has thirteen, and up to fifteen with
  // description and location.
  QStringList lines{QStringLiteral("BEGIN:VCALENDAR"),
                    QStringLiteral("VERSION:2.0"),
                    QStringLiteral("PRODID:-//DIZ Technologies//Vynora//DE"),
                    QStringLiteral("CALSCALE:GREGORIAN"),
                    QStringLiteral("METHOD:PUBLISH"),
                    QStringLiteral("BEGIN:VEVENT"),
                    QStringLiteral("UID:") + icsUid(uid),
                    QStringLiteral("DTSTAMP:") + formatIcsUtc(stamp),
                    QStringLiteral("DTSTART:") + formatIcsUtc(start),
                    QStringLiteral("DTEND:") + formatIcsUtc(end),
                    QStringLiteral("SUMMARY:") + escapeIcsText(title)};
  if (const QString trimmed = description.trimmed(); !trimmed.isEmpty()) {
    lines.append(QStringLiteral("DESCRIPTION:") + escapeIcsText(trimmed));
  }
  if (const QString trimmed = location.trimmed(); !trimmed.isEmpty()) {
    lines.append(QStringLiteral("LOCATION:") + escapeIcsText(trimmed));
  }
  lines.append(QStringLiteral("END:VEVENT"));
  lines.append(QStringLiteral("END:VCALENDAR"));
  // join only sets the line end between lines, so the last line gets its own.
  return lines.join(kIcsLineEnd) + kIcsLineEnd;
}

QString icsFileName(const QString& title) {
  QString name = title;
  for (QChar& c : name) {
    if (!icsNameCharacter(c)) c = QLatin1Char('_');
  }
  name = name.trimmed();
  return name.isEmpty() ? QStringLiteral("Termin") : name;
}

std::optional<QString> exportEventToCalendar(const QString& description, const QDateTime& end, const QString& uid,
                                             const QString& title, const QDateTime& start, const QString& location,
                                             const IcsExportRoad& road) {
  // The run's private folder is only asked for when the road names none.
  const std::optional<QString> folder = road.folder ? road.folder : shared::runFolder(QStringLiteral("kalender"));
  if (!folder || folder->isEmpty()) return ui::I18n::translate(kIcsExportFailed);
  const QString path = QDir(*folder).filePath(icsFileName(title) + QStringLiteral(".ics"));
  // QSaveFile writes beside the target and replaces it on commit, so a failed write leaves an
  // earlier file of that name whole.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return ui::I18n::translate(kIcsExportFailed);
  // Location stands before title here but after it in this function's own parameters; both are
  // strings, so a swap would compile unnoticed.
  const QByteArray bytes = buildIcsEvent(description, end, uid, location, title, start).toUtf8();
  if (file.write(bytes) != bytes.size() || !file.commit()) return ui::I18n::translate(kIcsExportFailed);
  const std::optional<QString> refusal = shared::openLocalFile(path, road.opener);
  // The opener's result is a refusal, so an empty one means success and is passed on as such.
  if (!refusal) return std::nullopt;
  return ui::I18n::translate(*refusal);
}

}  // namespace diz::plugins::calendar
