#pragma once

// Record times with microseconds as ISO-8601 texts, for the families whose records carry them
// (the chat polls and date polls, the score counter). QDateTime keeps milliseconds only, so a
// time travels as microseconds since the epoch.

#include <QDateTime>
#include <QString>

#include <optional>

namespace diz::plugins {

// Microseconds since the epoch, as UTC text: date, "T", time with three digits of milliseconds,
// three more of microseconds only when these are not zero, and "Z".
QString utcMicrosText(qint64 micros);
// The same form in local time, without "Z".
QString localMicrosText(qint64 micros);
// ISO-8601 text to microseconds since the epoch (fractions beyond microseconds dropped); none
// when it does not parse.
std::optional<qint64> parseIsoMicros(const QString& text);
// Whether the text names its zone ("Z" or an offset); a text without one is local time.
bool isoTextNamesZone(const QString& text);
QDateTime localTimeOfMicros(qint64 micros);
qint64 currentMicros();

}  // namespace diz::plugins
