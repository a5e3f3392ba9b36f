/*
 * Supplies the translations for the German texts that the shifts family's registration and
 * rosterMember use. The rows form one constant block, which shiftTexts returns for registerFamily
 * to pass to the registry. German text is the key, so a changed wording there needs the same
 * change here.
 */
#include "plugins/shifts/shifts_texts.h"

namespace diz::shifts {

namespace {

// Each row is the German key followed by six translations in the order en, nl, fr, es, it, pt; a
// swapped cell would still compile and show the wrong language. Adjacent literals join into one
// string, so only the joined text has to match: the sentence ending in "erreichbar." is split in
// the registration and whole here. Spaces and dashes count as well: "z. B." with a space is
// another key than "z.B.", the spelling in the score counter's hint.
const ui::TranslationBlock kShiftTexts = {
    {u"Dienstplan nicht gefunden",
     {u"Roster not found", u"Dienstrooster niet gevonden", u"Planning de service introuvable",
      u"Cuadrante no encontrado", u"Turni non trovati", u"Escala não encontrada"}},
    {u"Dienstplan verschieben",
     {u"Move roster", u"Dienstrooster verplaatsen", u"Déplacer le planning de service", u"Mover el cuadrante",
      u"Sposta i turni", u"Mover a escala"}},
    {u"Ein Dienstplan gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder lesbar — "
     u"auch die Abwesenheiten.",
     {u"A roster belongs to a channel. A section lies in the space and would be readable for all space members — "
      u"absences too.",
      u"Een dienstrooster hoort bij een kanaal. Een sectie ligt in de space en zou voor alle spaceleden leesbaar zijn "
      u"— ook de afwezigheden.",
      u"Un planning de service appartient à un canal. Une section se trouve dans l’espace et serait lisible par tous "
      u"ses membres — absences comprises.",
      u"Un cuadrante pertenece a un canal. Una sección está en el espacio y la podrían leer todos sus miembros, "
      u"también las ausencias.",
      u"I turni appartengono a un canale. Una sezione sta nello spazio e sarebbe leggibile da tutti i membri, anche le "
      u"assenze.",
      u"Uma escala pertence a um canal. Uma secção está no espaço e seria legível por todos os membros — também as "
      u"ausências."}},
    {u"Neuer Dienstplan",
     {u"New roster", u"Nieuw dienstrooster", u"Nouveau planning", u"Nuevo turno", u"Nuovo turno", u"Nova escala"}},
    {u"z. B. Schichtplan Café",
     {u"e.g. Café shift plan", u"bijv. Rooster café", u"p. ex. Planning café", u"p. ej. Turnos cafetería",
      u"ad es. Turni caffè", u"p. ex. Escala café"}},
    {u"Stellen, Muster, Schichten und Abwesenheiten dieses Plans sind danach nicht mehr erreichbar.",
     {u"Positions, patterns, shifts and absences of this plan can no longer be reached afterwards.",
      u"Functies, patronen, diensten en afwezigheden van dit rooster zijn daarna niet meer bereikbaar.",
      u"Les postes, modèles, services et absences de ce planning ne seront plus accessibles.",
      u"Los puestos, patrones, turnos y ausencias de este plan dejarán de estar accesibles.",
      u"Posizioni, modelli, turni e assenze di questo piano non saranno più raggiungibili.",
      u"Os postos, padrões, turnos e ausências desta escala deixam de estar acessíveis."}},
};

}  // namespace

// The list has a single element, the whole block with its rows, not one element per row. It is
// built anew on each call from the constant table.
QList<ui::TranslationBlock> shiftTexts() { return {kShiftTexts}; }

}  // namespace diz::shifts
