#pragma once

// The texts of the date poll screens. Dates use German patterns and weekday names whatever the
// app language; the word for all day and the all-day question follow the language.

#include "plugins/lists/date_polls/doodle.h"
#include "plugins/lists/date_polls/space_doodles.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::plugins::lists {

// The date-time in the pattern (Qt's letters) with the "de" locale.
QString germanDate(const QDateTime& time, const QString& pattern);
QString allDayWord();
QString pickTimeWord();
QString allDayQuestion();
// "EEE, dd.MM.": the all-day question's title.
QString allDayQuestionTitle(const QDate& day);

// Chat date polls.
// "Mo., 03.06. · 19:00" (+ " – 21:00" with an end), or "Mo., 03.06. · Ganztägig".
QString doodleSlotLabel(const DoodleSlot& slot);
// "Festgelegt: …", "Offen" or "Geschlossen", " · " and the respondents' line.
QString doodleStatusLine(const Doodle& doodle, int respondents);
// "2× ja · 1× vielleicht · 0× nein".
QString doodleCountsLine(const DoodleSlotTally& tally);
// Sorted names, up to three joined with ", "; more: the first three and " +" and the rest.
QString yesNamesLine(QStringList names);

// Room-plugin date polls.
// The first and last option as "dd.MM.yyyy" ("–" each without one); one option: that date.
QString spaceDoodleDateRange(const SpaceDoodle& doodle);
// "{n} Optionen · " and the date range.
QString spaceDoodleCardLine(const SpaceDoodle& doodle);
// "EEE, dd.MM.yyyy".
QString spaceDoodleOptionDate(const QDateTime& option);
// The all-day word or "HH:mm".
QString spaceDoodleOptionTime(const QDateTime& option, bool allDay);
// "EEE\ndd.MM.".
QString spaceDoodleColumnHead(const QDateTime& option);
// No answer → yes → maybe → no → no answer; anything else → yes.
int nextDoodleVote(int value);
// The part of the user id before its first colon without "@", when the name is blank.
QString spaceDoodleVoterName(const QString& displayName, const QString& userId);
// The option indices with the highest yes count when it is above 0.
QList<int> bestSpaceDoodleOptions(const QList<int>& yesCounts);

}  // namespace diz::plugins::lists
