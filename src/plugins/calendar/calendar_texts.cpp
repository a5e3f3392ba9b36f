/*
 * Supplies the calendar family's one translated message, which registerFamily() adds to the
 * registry.
 */
#include "plugins/calendar/calendar_texts.h"

namespace diz::plugins::calendar {

namespace {

// The German text is the key. Its translations follow by position: English, Dutch, French,
// Spanish, Italian, Portuguese.
const ui::TranslationBlock kCalendarTexts = {
    {u"Der Termin liess sich nicht an den Kalender übergeben.",
     {u"The event could not be handed to the calendar.", u"De afspraak kon niet aan de agenda worden doorgegeven.",
      u"Le rendez-vous n’a pas pu être transmis au calendrier.", u"No se pudo pasar la cita al calendario.",
      u"Non è stato possibile passare l’appuntamento al calendario.",
      u"Não foi possível passar o compromisso para o calendário."}},
};

}  // namespace

QList<ui::TranslationBlock> calendarTexts() { return {kCalendarTexts}; }

}  // namespace diz::plugins::calendar
