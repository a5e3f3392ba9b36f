#include "plugins/notes/notes_texts.h"

namespace diz::notes {

namespace {

const ui::TranslationBlock kNotesTexts = {
    {u"DIZ Notes",
     {u"DIZ Notes", u"Vergadernotities", u"Notes de réunion", u"Notas de reunión", u"Note riunione",
      u"Notas de reunião"}},
    {u"Freie Notiz", {u"Free note", u"Vrije notitie", u"Note libre", u"Nota libre", u"Nota libera", u"Nota livre"}},
    {u"Meeting-Protokoll",
     {u"Meeting Protocol", u"Vergaderverslag", u"Compte rendu de réunion", u"Acta de reunión", u"Verbale di riunione",
      u"Ata de reunião"}},
    {u"Wochenjournal",
     {u"Weekly Journal", u"Weekjournaal", u"Journal hebdomadaire", u"Diario semanal", u"Diario settimanale",
      u"Diário semanal"}},
    {u"Daily Review",
     {u"Daily Review", u"Dagelijkse review", u"Bilan quotidien", u"Revisión diaria", u"Revisione giornaliera",
      u"Revisão diária"}},
    {u"Retrospektive",
     {u"Retrospective", u"Retrospectief", u"Rétrospective", u"Retrospectiva", u"Retrospettiva", u"Retrospetiva"}},
    {u"1:1 Meeting",
     {u"1:1 Meeting", u"1-op-1-gesprek", u"Entretien individuel", u"Reunión 1:1", u"Incontro 1:1", u"Reunião 1:1"}},
};

}  // namespace

QList<ui::TranslationBlock> notesTexts() { return {kNotesTexts}; }

}  // namespace diz::notes
