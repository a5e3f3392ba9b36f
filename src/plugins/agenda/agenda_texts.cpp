/*
 * Supplies the translations of the agenda texts as one constant block, which registerFamily passes
 * to the registry through agendaTexts(). The German text itself is the key, so the code that shows
 * a text needs no separate identifier.
 */
#include "plugins/agenda/agenda_texts.h"

namespace diz::agenda {

namespace {

// Each row holds the German key and then its translations by position: English, Dutch, French,
// Spanish, Italian, Portuguese. For "Neue Agenda" the third is therefore "Nouvel agenda"; a
// swapped or left out entry would put a text under the wrong language. The keys repeat the strings
// in registerFamily and agendaMember() character for character, punctuation included, and have to
// be changed together with them.
const ui::TranslationBlock kAgendaTexts = {
    {u"Neue Agenda",
     {u"New agenda", u"Nieuwe agenda", u"Nouvel agenda", u"Nueva agenda", u"Nuova agenda", u"Nova agenda"}},
    {u"z. B. Geburtstermine",
     {u"e.g. due dates of births", u"bijv. uitgerekende data", u"p. ex. dates d’accouchement",
      u"p. ej., fechas de parto", u"ad es. date presunte del parto", u"p. ex. datas previstas de parto"}},
    {u"Agenda verschieben",
     {u"Move agenda", u"Agenda verplaatsen", u"Déplacer l’agenda", u"Mover la agenda", u"Sposta l’agenda",
      u"Mover a agenda"}},
    {u"Einträge und Notizen dieser Agenda sind danach nicht mehr erreichbar.",
     {u"The entries and notes of this agenda can no longer be reached afterwards.",
      u"De items en notities van deze agenda zijn daarna niet meer bereikbaar.",
      u"Les entrées et notes de cet agenda ne seront plus accessibles ensuite.",
      u"Las entradas y notas de esta agenda dejarán de estar accesibles.",
      u"Le voci e le note di questa agenda non saranno più raggiungibili.",
      u"As entradas e notas desta agenda deixam de estar acessíveis."}},
    {u"Agenda nicht gefunden",
     {u"Agenda not found", u"Agenda niet gevonden", u"Agenda introuvable", u"Agenda no encontrada",
      u"Agenda non trovata", u"Agenda não encontrada"}},
    {u"Eine Agenda gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder lesbar.",
     {u"An agenda belongs to a channel. A section lies in the space and would be readable for all space members.",
      u"Een agenda hoort bij een kanaal. Een sectie ligt in de space en zou voor alle spaceleden leesbaar zijn.",
      u"Un agenda appartient à un canal. Une section se trouve dans l’espace et serait lisible par tous ses membres.",
      u"Una agenda pertenece a un canal. Una sección está en el espacio y la podrían leer todos sus miembros.",
      u"Un’agenda appartiene a un canale. Una sezione sta nello spazio e sarebbe leggibile da tutti i membri.",
      u"Uma agenda pertence a um canal. Uma secção está no espaço e seria legível por todos os membros."}},
};

}  // namespace

// Wraps the block in a list, the form the registry is given.
QList<ui::TranslationBlock> agendaTexts() { return {kAgendaTexts}; }

}  // namespace diz::agenda
