#pragma once

// The event calendars' own texts, each from its inline map of the seven languages (the current
// language's text, else the English one), looked up by the German text. A text that has only its
// German form (the dialogs' captions, the move's messages) stays German in every language.

#include <QString>

namespace diz::plugins::calendar {

QString eventCalendarText(const QString& german);
// "3 Termine aus "Jugend" werden exportiert…", German in every language.
QString categoryExportText(qsizetype count, const QString& categoryName);

}  // namespace diz::plugins::calendar
