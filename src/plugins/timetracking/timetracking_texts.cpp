/*
 * Holds the German wordings of the time tracking family, each followed by English, Dutch, French,
 * Spanish, Italian and Portuguese in that order. The first four rows belong to texts set in
 * timeBoardMember() and TimeServiceClient::post(), the last three to the board list entry made in
 * registerFamily(). A "fehler" text sent by the time service does not come from here; post()
 * passes it on unchanged.
 */
#include "plugins/timetracking/timetracking_texts.h"

namespace diz::timetracking {

namespace {

// Long texts are split over several literals, which the language joins without adding anything:
// "dem " keeps its trailing space so that "dem Server" comes out. No comma may stand between such
// pieces, as a comma begins the next language. The German text has to equal the one used in the
// code, dashes included, but may be split elsewhere: the text about the channel is one literal
// here and two in timeBoardMember().
const ui::TranslationBlock kTimeTrackingTexts = {
    {u"Zeiterfassung nicht gefunden",
     {u"Time tracking not found", u"Tijdregistratie niet gevonden", u"Suivi du temps introuvable",
      u"Registro de tiempo no encontrado", u"Rilevazione ore non trovata", u"Registo de horas não encontrado"}},
    {u"Zeiterfassung verschieben",
     {u"Move time tracking", u"Tijdregistratie verplaatsen", u"Déplacer le suivi du temps",
      u"Mover el registro de tiempo", u"Sposta la rilevazione ore", u"Mover o registo de horas"}},
    {u"Zeiterfassung nicht erreichbar",
     {u"Time tracking cannot be reached", u"Tijdregistratie niet bereikbaar", u"Le suivi du temps est injoignable",
      u"El registro de tiempo no está disponible", u"Rilevazione ore non raggiungibile",
      u"Registo de horas indisponível"}},
    {u"Eine Zeiterfassung gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder lesbar.",
     {u"A time tracking belongs to a channel. A section lies in the space and would be readable for all space members.",
      u"Een tijdregistratie hoort bij een kanaal. Een sectie ligt in de space en zou voor alle spaceleden leesbaar "
      u"zijn.",
      u"Un suivi du temps appartient à un canal. Une section se trouve dans l’espace et serait lisible par tous ses "
      u"membres.",
      u"Un registro de tiempo pertenece a un canal. Una sección está en el espacio y la podrían leer todos sus "
      u"miembros.",
      u"Una rilevazione ore appartiene a un canale. Una sezione sta nello spazio e sarebbe leggibile da tutti i "
      u"membri.",
      u"Um registo de horas pertence a um canal. Uma secção está no espaço e seria legível por todos os membros."}},
    {u"Neue Zeiterfassung",
     {u"New time tracking", u"Nieuwe tijdregistratie", u"Nouveau suivi du temps", u"Nuevo registro de horas",
      u"Nuova rilevazione ore", u"Novo registo de horas"}},
    {u"z. B. Werkstatt Nord",
     {u"e.g. North workshop", u"bijv. Werkplaats Noord", u"p. ex. Atelier Nord", u"p. ej. Taller Norte",
      u"ad es. Officina Nord", u"p. ex. Oficina Norte"}},
    {u"Buchungen, Anträge und Personaleinträge dieser Zeiterfassung werden dabei endgültig gelöscht — auch auf dem "
     u"Server. Vorher exportieren, was aufbewahrt werden muss.",
     {u"Bookings, requests and staff entries of this time tracking are deleted for good — on the server too. Export "
      u"first what must be kept.",
      u"Boekingen, aanvragen en personeelsregels van deze tijdregistratie worden definitief verwijderd — ook op de "
      u"server. Exporteer eerst wat bewaard moet worden.",
      u"Les saisies, demandes et fiches du personnel de ce suivi du temps sont supprimées définitivement — aussi sur "
      u"le serveur. Exporte d’abord ce qui doit être conservé.",
      u"Los registros, solicitudes y entradas de personal de este registro de horas se borran para siempre, también en "
      u"el servidor. Exporta antes lo que haya que conservar.",
      u"Registrazioni, richieste e voci del personale di questa rilevazione vengono eliminate definitivamente — anche "
      u"sul server. Esporta prima ciò che va conservato.",
      u"Os registos, pedidos e entradas de pessoal deste registo de horas são apagados de vez — também no servidor. "
      u"Exporta antes o que tem de ser guardado."}},
};

}  // namespace

// The block is local to this file and reaches registerFamily() only through this list, so a second
// block would have to be added here to be registered as well.
QList<ui::TranslationBlock> timeTrackingTexts() { return {kTimeTrackingTexts}; }

}  // namespace diz::timetracking
