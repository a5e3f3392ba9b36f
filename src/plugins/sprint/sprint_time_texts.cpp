/*
 * Supplies the translations for the time plugin's screens and the assignee picker's hour lines as
 * one constant table. Each entry pairs the German source text, which serves as the key, with its
 * translations in a fixed order: English, Dutch, French, Spanish, Italian, Portuguese. The
 * languages are not named in the entries, so position alone decides which is which and a swapped
 * pair would show the wrong language. Keys must equal the text used in code character for
 * character, including line breaks and typographic quotes: kBookingsTooLargeText and
 * kNoPlanningsText both have their counterpart here.
 */
#include "plugins/sprint/sprint_time_texts.h"

namespace diz::sprint {

namespace {

// The time plugin's screens and the assignee picker's hour lines.
const ui::TranslationBlock kTimeTexts = {
    {u"Zeiten", {u"Time Tracking", u"Tijden", u"Temps", u"Tiempos", u"Tempi", u"Tempos"}},
    {u"Zu viele Buchungen: Der Eintrag wird zu groß für den Server. Lösche alte Buchungen einer abgeschlossenen "
     u"Planung.",
     {u"Too many bookings: the record becomes too large for the server. Delete old bookings of a finished planning.",
      u"Te veel boekingen: het record wordt te groot voor de server. Verwijder oude boekingen van een afgeronde "
      u"planning.",
      u"Trop de saisies : l'enregistrement devient trop grand pour le serveur. Supprimez d'anciennes saisies d'une "
      u"planification terminée.",
      u"Demasiados registros: la entrada es demasiado grande para el servidor. Elimina registros antiguos de una "
      u"planificación terminada.",
      u"Troppe registrazioni: la voce diventa troppo grande per il server. Elimina vecchie registrazioni di una "
      u"pianificazione conclusa.",
      u"Demasiados registos: a entrada fica demasiado grande para o servidor. Elimine registos antigos de um "
      u"planeamento concluído."}},
    {u"Noch keine Sprint-Planungen.\nVerfügbarkeit und Buchungen gehören immer zu einer Planung aus dem Sprint-Modul.",
     {u"No sprint plannings yet.\nAvailability and bookings always belong to a planning of the sprint module.",
      u"Nog geen sprintplanningen.\nBeschikbaarheid en boekingen horen altijd bij een planning uit de sprintmodule.",
      u"Aucune planification de sprint.\nLa disponibilité et les saisies appartiennent toujours à une planification "
      u"du module Sprint.",
      u"Aún no hay planificaciones de sprint.\nLa disponibilidad y los registros pertenecen siempre a una "
      u"planificación del módulo Sprint.",
      u"Ancora nessuna pianificazione sprint.\nDisponibilità e registrazioni appartengono sempre a una pianificazione "
      u"del modulo Sprint.",
      u"Ainda sem planeamentos de sprint.\nA disponibilidade e os registos pertencem sempre a um planeamento do "
      u"módulo Sprint."}},
    {u"Verfügbarkeit",
     {u"Availability", u"Beschikbaarheid", u"Disponibilité", u"Disponibilidad", u"Disponibilità", u"Disponibilidade"}},
    {u"Buchungen", {u"Bookings", u"Boekingen", u"Saisies", u"Registros", u"Registrazioni", u"Registos"}},
    {u"Mein Wochenprofil",
     {u"My weekly profile", u"Mijn weekprofiel", u"Mon profil hebdomadaire", u"Mi perfil semanal",
      u"Il mio profilo settimanale", u"O meu perfil semanal"}},
    {u"Stunden, die du dieser Planung pro Wochentag normalerweise widmen kannst. Daraus wird deine Sprint-Kapazität "
     u"berechnet.",
     {u"Hours you can usually give this planning per weekday. Your sprint capacity is calculated from them.",
      u"Uren die je normaal per weekdag aan deze planning kunt besteden. Daaruit wordt je sprintcapaciteit berekend.",
      u"Heures que tu peux normalement consacrer à cette planification par jour de la semaine. Ta capacité de sprint "
      u"en est calculée.",
      u"Horas que normalmente puedes dedicar a esta planificación por día de la semana. De ellas se calcula tu "
      u"capacidad de sprint.",
      u"Ore che puoi normalmente dedicare a questa pianificazione per giorno della settimana. Da esse si calcola la "
      u"tua capacità di sprint.",
      u"Horas que normalmente podes dedicar a este planeamento por dia da semana. A tua capacidade de sprint é "
      u"calculada a partir delas."}},
    {u"{stunden} pro Woche",
     {u"{stunden} per week", u"{stunden} per week", u"{stunden} par semaine", u"{stunden} por semana",
      u"{stunden} a settimana", u"{stunden} por semana"}},
    {u"Ausnahmen (Urlaub, Abwesenheit)",
     {u"Exceptions (holiday, absence)", u"Uitzonderingen (vakantie, afwezigheid)", u"Exceptions (congés, absence)",
      u"Excepciones (vacaciones, ausencia)", u"Eccezioni (ferie, assenza)", u"Exceções (férias, ausência)"}},
    {u"Hinzufügen", {u"Add", u"Toevoegen", u"Ajouter", u"Añadir", u"Aggiungi", u"Adicionar"}},
    {u"Keine Ausnahmen",
     {u"No exceptions", u"Geen uitzonderingen", u"Aucune exception", u"Sin excepciones", u"Nessuna eccezione",
      u"Sem exceções"}},
    {u"{stunden}/Tag",
     {u"{stunden}/day", u"{stunden}/dag", u"{stunden}/jour", u"{stunden}/día", u"{stunden}/giorno", u"{stunden}/dia"}},
    {u"Abwesend", {u"Absent", u"Afwezig", u"Absent", u"Ausente", u"Assente", u"Ausente"}},
    {u"Ausnahme hinzufügen",
     {u"Add exception", u"Uitzondering toevoegen", u"Ajouter une exception", u"Añadir excepción", u"Aggiungi eccezione",
      u"Adicionar exceção"}},
    {u"Von", {u"From", u"Van", u"Du", u"Desde", u"Da", u"De"}},
    {u"Bis", {u"To", u"Tot", u"Au", u"Hasta", u"A", u"Até"}},
    {u"Stunden pro Tag",
     {u"Hours per day", u"Uren per dag", u"Heures par jour", u"Horas por día", u"Ore al giorno", u"Horas por dia"}},
    {u"Leer oder 0 = abwesend",
     {u"Empty or 0 = absent", u"Leeg of 0 = afwezig", u"Vide ou 0 = absent", u"Vacío o 0 = ausente",
      u"Vuoto o 0 = assente", u"Vazio ou 0 = ausente"}},
    {u"Notiz (optional)",
     {u"Note (optional)", u"Notitie (optioneel)", u"Note (facultatif)", u"Nota (opcional)", u"Nota (facoltativa)",
      u"Nota (opcional)"}},
    {u"Stunden buchen",
     {u"Book hours", u"Uren boeken", u"Saisir des heures", u"Registrar horas", u"Registra ore", u"Registar horas"}},
    {u"Gesamt: {stunden}",
     {u"Total: {stunden}", u"Totaal: {stunden}", u"Total : {stunden}", u"Total: {stunden}", u"Totale: {stunden}",
      u"Total: {stunden}"}},
    {u"Noch keine Buchungen",
     {u"No bookings yet", u"Nog geen boekingen", u"Aucune saisie", u"Aún no hay registros",
      u"Ancora nessuna registrazione", u"Ainda sem registos"}},
    {u"Allgemein", {u"General", u"Algemeen", u"Général", u"General", u"Generale", u"Geral"}},
    {u"Kein Sprint (allgemein)",
     {u"No sprint (general)", u"Geen sprint (algemeen)", u"Aucun sprint (général)", u"Sin sprint (general)",
      u"Nessuno sprint (generale)", u"Sem sprint (geral)"}},
    {u"Kein Item",
     {u"No item", u"Geen item", u"Aucun élément", u"Ningún elemento", u"Nessun elemento", u"Nenhum item"}},
    {u"Kommentar (optional)",
     {u"Comment (optional)", u"Opmerking (optioneel)", u"Commentaire (facultatif)", u"Comentario (opcional)",
      u"Commento (facoltativo)", u"Comentário (opcional)"}},
    {u"Buchen", {u"Book", u"Boeken", u"Saisir", u"Registrar", u"Registra", u"Registar"}},
    {u"Noch {h} frei in „{sprint}“",
     {u"{h} free in “{sprint}”", u"Nog {h} vrij in „{sprint}”", u"Encore {h} libres dans « {sprint} »",
      u"Quedan {h} libres en «{sprint}»", u"Ancora {h} liberi in «{sprint}»", u"Ainda {h} livres em «{sprint}»"}},
    {u"{h} überbucht in „{sprint}“",
     {u"{h} overbooked in “{sprint}”", u"{h} overboekt in „{sprint}”", u"{h} en surcharge dans « {sprint} »",
      u"{h} de más en «{sprint}»", u"{h} in eccesso in «{sprint}»", u"{h} em excesso em «{sprint}»"}},
};

}  // namespace

// Hands the table out as a list with a single block, the form in which callers receive it, while
// the table itself stays private to this file. A new text goes into the table and needs no change
// here. Placeholders such as {stunden}, {h} and {sprint} keep their German names in the
// translations, because they are markers and not words to translate; only their place in the
// sentence may move. The German "Noch {h} frei in" becomes "Quedan {h} libres en" in Spanish, with
// {h} unchanged. When a German text is reworded, its key here has to change with it.
QList<ui::TranslationBlock> sprintTimeTexts() { return {kTimeTexts}; }

}  // namespace diz::sprint
