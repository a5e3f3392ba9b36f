/*
 * Holds the office family's translations as one block, each row led by the German text that serves
 * as its key. registerFamily fetches the block through officeTexts() and passes it to the
 * registry. The last seven rows belong to the texts given in that registration: names for new
 * boards, example names, the channel question for a personnel file and the two warnings about what
 * can no longer be reached. The first six cover boards that are not found, moving a board, and why
 * a board belongs to a channel and not to a section.
 */
#include "plugins/office/office_texts.h"

namespace diz::office {

namespace {

// Each row gives six translations by position: English, Dutch, French, Spanish, Italian,
// Portuguese. They all have the same type, so two swapped entries still compile and show the wrong
// language. Neighbouring literals without a comma join into one text: a comma lost after "Move
// personnel file" would run the Dutch text into the English one and move the later languages up a
// place. Pieces of a long sentence need their space at the break, as in "all space " before
// "members.". The placeholder {name} stands unchanged in every language, while the quotes around
// it follow the language.
const ui::TranslationBlock kOfficeTexts = {
    {u"Buchungsplan nicht gefunden",
     {u"Booking plan not found", u"Reserveringsplan niet gevonden", u"Planning de réservation introuvable",
      u"Plan de reservas no encontrado", u"Piano prenotazioni non trovato", u"Plano de reservas não encontrado"}},
    {u"Personalakte nicht gefunden",
     {u"Personnel file not found", u"Personeelsdossier niet gevonden", u"Dossier du personnel introuvable",
      u"Expediente de personal no encontrado", u"Fascicolo del personale non trovato",
      u"Processo do pessoal não encontrado"}},
    {u"Buchungsplan verschieben",
     {u"Move booking plan", u"Reserveringsplan verplaatsen", u"Déplacer le planning de réservation",
      u"Mover el plan de reservas", u"Sposta il piano prenotazioni", u"Mover o plano de reservas"}},
    {u"Personalakte verschieben",
     {u"Move personnel file", u"Personeelsdossier verplaatsen", u"Déplacer le dossier du personnel",
      u"Mover el expediente de personal", u"Sposta il fascicolo del personale", u"Mover o processo do pessoal"}},
    {u"Ein Buchungsplan gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder lesbar — "
     u"samt Anlass jeder Buchung.",
     {u"A booking plan belongs to a channel. A section lies in the space and would be readable for all space members — "
      u"the reason of every booking included.",
      u"Een reserveringsplan hoort bij een kanaal. Een sectie ligt in de space en zou voor alle spaceleden leesbaar "
      u"zijn — inclusief de aanleiding van elke reservering.",
      u"Un planning de réservation appartient à un canal. Une section se trouve dans l’espace et serait lisible par "
      u"tous ses membres — motif de chaque réservation compris.",
      u"Un plan de reservas pertenece a un canal. Una sección está en el espacio y la podrían leer todos sus miembros, "
      u"con el motivo de cada reserva.",
      u"Un piano prenotazioni appartiene a un canale. Una sezione sta nello spazio e sarebbe leggibile da tutti i "
      u"membri, motivo di ogni prenotazione compreso.",
      u"Um plano de reservas pertence a um canal. Uma secção está no espaço e seria legível por todos os membros — "
      u"incluindo o motivo de cada reserva."}},
    {u"Eine Personalakte gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder lesbar.",
     {u"A personnel file belongs to a channel. A section lies in the space and would be readable for all space "
      u"members.",
      u"Een personeelsdossier hoort bij een kanaal. Een sectie ligt in de space en zou voor alle spaceleden leesbaar "
      u"zijn.",
      u"Un dossier du personnel appartient à un canal. Une section se trouve dans l’espace et serait lisible par tous "
      u"ses membres.",
      u"Un expediente de personal pertenece a un canal. Una sección está en el espacio y la podrían leer todos sus "
      u"miembros.",
      u"Un fascicolo del personale appartiene a un canale. Una sezione sta nello spazio e sarebbe leggibile da tutti i "
      u"membri.",
      u"Um processo do pessoal pertence a um canal. Uma secção está no espaço e seria legível por todos os membros."}},
    {u"Neuer Buchungsplan",
     {u"New booking plan", u"Nieuw boekingsplan", u"Nouveau plan de réservation", u"Nuevo plan de reservas",
      u"Nuovo piano di prenotazione", u"Novo plano de reservas"}},
    {u"z. B. Besprechungsräume",
     {u"e.g. Meeting rooms", u"bijv. Vergaderruimtes", u"p. ex. Salles de réunion", u"p. ej. Salas de reuniones",
      u"ad es. Sale riunioni", u"p. ex. Salas de reunião"}},
    {u"Ressourcen und alle Buchungen dieses Plans sind danach nicht mehr erreichbar.",
     {u"Resources and all bookings of this plan can no longer be reached afterwards.",
      u"Middelen en alle boekingen van dit plan zijn daarna niet meer bereikbaar.",
      u"Les ressources et toutes les réservations de ce plan ne seront plus accessibles.",
      u"Los recursos y todas las reservas de este plan dejarán de estar accesibles.",
      u"Le risorse e tutte le prenotazioni di questo piano non saranno più raggiungibili.",
      u"Os recursos e todas as reservas deste plano deixam de estar acessíveis."}},
    {u"Neue Personalakte",
     {u"New personnel file", u"Nieuw personeelsdossier", u"Nouveau dossier du personnel",
      u"Nuevo expediente de personal", u"Nuovo fascicolo del personale", u"Novo processo de pessoal"}},
    {u"z. B. Personalstelle",
     {u"e.g. HR office", u"bijv. Personeelszaken", u"p. ex. Service du personnel", u"p. ej. Oficina de personal",
      u"ad es. Ufficio del personale", u"p. ex. Recursos humanos"}},
    {u"In welchen Kanal gehört „{name}\"?",
     {u"Which channel does “{name}” belong in?", u"In welk kanaal hoort „{name}”?", u"Dans quel canal va « {name} » ?",
      u"¿En qué canal va «{name}»?", u"In quale canale va «{name}»?", u"Em que canal fica «{name}»?"}},
    {u"Die Stammdaten sind danach nicht mehr erreichbar. Personalunterlagen haben Aufbewahrungsfristen — vorher "
     u"exportieren.",
     {u"The master data can no longer be reached afterwards. Personnel records have retention periods — export them "
      u"first.",
      u"De stamgegevens zijn daarna niet meer bereikbaar. Personeelsdossiers hebben bewaartermijnen — exporteer ze "
      u"eerst.",
      u"Les données de base ne seront plus accessibles. Les documents du personnel ont des délais de conservation — "
      u"exporte-les d’abord.",
      u"Los datos maestros dejarán de estar accesibles. Los documentos de personal tienen plazos de conservación: "
      u"expórtalos antes.",
      u"I dati anagrafici non saranno più raggiungibili. I documenti del personale hanno termini di conservazione — "
      u"esportali prima.",
      u"Os dados de base deixam de estar acessíveis. Os documentos de pessoal têm prazos de conservação — exporta-os "
      u"antes."}},
};

}  // namespace

// Builds a new list with the single block on each call. The return type is a list, so a second
// block could be added here without a change to registerFamily, which passes on whatever it gets.
// The table itself stays private to this file, and this function is the one way to reach it. A
// German text reworded in the registration needs the same change in its key above, down to dashes
// and quotes, or the row no longer belongs to that text.
QList<ui::TranslationBlock> officeTexts() { return {kOfficeTexts}; }

}  // namespace diz::office
