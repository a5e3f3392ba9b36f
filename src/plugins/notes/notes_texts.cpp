/*
 * Holds the notes family's translation rows in one constant block and hands them out through
 * notesTexts(), which registerFamily() passes on to the family registry.
 */
#include "plugins/notes/notes_texts.h"

namespace diz::notes {

namespace {

// A row is the German source text followed by its translations in a fixed order: English, Dutch,
// French, Spanish, Italian, Portuguese. Nothing in a row names a language, so two swapped entries
// compile and put a text under the wrong one: for "Keine", the second entry "Geen" is the Dutch. A
// text shared by two languages is still written out for both, as "Participants" is for English and
// French under "Teilnehmer". The row "Aufgabe…" is separate from "Aufgaben" and ends in the single
// ellipsis character, not in three dots.
const ui::TranslationBlock kNotesTexts = {
    // The personal note's colour sheet.
    {u"Hintergrundfarbe",
     {u"Background colour", u"Achtergrondkleur", u"Couleur de fond", u"Color de fondo", u"Colore di sfondo",
      u"Cor de fundo"}},
    {u"Erneut auf dieselbe Farbe tippen schaltet sie wieder aus.",
     {u"Tap the same colour again to turn it off.", u"Tik nogmaals op dezelfde kleur om hem uit te zetten.",
      u"Touche à nouveau la même couleur pour la désactiver.", u"Toca de nuevo el mismo color para quitarlo.",
      u"Tocca di nuovo lo stesso colore per disattivarlo.", u"Toca novamente na mesma cor para a desligar."}},
    {u"Keine", {u"None", u"Geen", u"Aucune", u"Ninguno", u"Nessuno", u"Nenhuma"}},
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
    {u"Teilnehmer",
     {u"Participants", u"Deelnemers", u"Participants", u"Participantes", u"Partecipanti", u"Participantes"}},
    {u"Fälligkeit", {u"Due date", u"Vervaldatum", u"Échéance", u"Vencimiento", u"Scadenza", u"Prazo"}},
    {u"Aufgaben", {u"Tasks", u"Taken", u"Tâches", u"Tareas", u"Attività", u"Tarefas"}},
    {u"Änderungsverlauf",
     {u"Change history", u"Wijzigingsgeschiedenis", u"Historique des modifications", u"Historial de cambios",
      u"Cronologia modifiche", u"Histórico de alterações"}},
    {u"Keine Teilnehmer",
     {u"No participants", u"Geen deelnemers", u"Aucun participant", u"Sin participantes", u"Nessun partecipante",
      u"Sem participantes"}},
    {u"Kein Datum", {u"No date", u"Geen datum", u"Aucune date", u"Sin fecha", u"Nessuna data", u"Sem data"}},
    {u"Erledigt", {u"Done", u"Klaar", u"Terminé", u"Hecho", u"Fatto", u"Concluído"}},
    {u"Keine Aufgaben",
     {u"No tasks", u"Geen taken", u"Aucune tâche", u"Sin tareas", u"Nessuna attività", u"Sem tarefas"}},
    {u"Keine Einträge",
     {u"No entries", u"Geen items", u"Aucune entrée", u"Sin entradas", u"Nessuna voce", u"Sem entradas"}},
    {u"Alle Mitglieder bereits hinzugefügt.",
     {u"All members already added.", u"Alle leden zijn al toegevoegd.", u"Tous les membres sont déjà ajoutés.",
      u"Todos los miembros ya están añadidos.", u"Tutti i membri sono già stati aggiunti.",
      u"Todos os membros já foram adicionados."}},
    {u"Aufgabe…", {u"Task…", u"Taak…", u"Tâche…", u"Tarea…", u"Attività…", u"Tarefa…"}},
    {u"Niemand", {u"Nobody", u"Niemand", u"Personne", u"Nadie", u"Nessuno", u"Ninguém"}},
};

}  // namespace

// The result is a list of blocks, and this family has one. Rows added to kNotesTexts go out with
// it unchanged, while a second block would have to be named here to reach the registration.
QList<ui::TranslationBlock> notesTexts() { return {kNotesTexts}; }

}  // namespace diz::notes
