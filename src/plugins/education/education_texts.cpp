/*
 * Holds the education family's translations and hands them out as a list of blocks. The German
 * sentences are the link between the files: coursePlanMember and registerFamily use them as plain
 * strings without translating them, and the rows here start with the same sentences.
 * registerFamily fetches the list through educationTexts and gives it to the registry, which
 * brings the rows into the translation table. A German sentence used there therefore exists in two
 * places, and both have to change together. There is no logic here beyond returning the table.
 */
#include "plugins/education/education_texts.h"

namespace diz::education {

namespace {

// A row is the German text and then English, Dutch, French, Spanish, Italian and Portuguese, told
// apart by position alone. {kanal} is the one placeholder and keeps its German name in each
// language: for a channel called "Werkstatt" the move message starts with "Verschoben nach
// Werkstatt." or "Moved to Werkstatt." A text used twice needs one row only, as "z. B. Schulungen
// 2026" shows, which registerFamily uses both for a new library and for renaming one. Long
// sentences may be cut anywhere, as the pieces join up, but the space at a cut has to stay.
const ui::TranslationBlock kEducationTexts = {
    {u"Kursplan nicht gefunden",
     {u"Course plan not found", u"Cursusplan niet gevonden", u"Programme de cours introuvable",
      u"Plan de cursos no encontrado", u"Piano dei corsi non trovato", u"Plano de cursos não encontrado"}},
    {u"Bibliothek verschieben",
     {u"Move library", u"Bibliotheek verplaatsen", u"Déplacer la bibliothèque", u"Mover la biblioteca",
      u"Sposta la biblioteca", u"Mover a biblioteca"}},
    {u"Kursplan verschieben",
     {u"Move course plan", u"Cursusplan verplaatsen", u"Déplacer le programme de cours", u"Mover el plan de cursos",
      u"Sposta il piano dei corsi", u"Mover o plano de cursos"}},
    {u"Ein Kursplan gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder lesbar — samt "
     u"Anmeldungen.",
     {u"A course plan belongs to a channel. A section lies in the space and would be readable for all space members — "
      u"enrolments included.",
      u"Een cursusplan hoort bij een kanaal. Een sectie ligt in de space en zou voor alle spaceleden leesbaar zijn — "
      u"inclusief inschrijvingen.",
      u"Un programme de cours appartient à un canal. Une section se trouve dans l’espace et serait lisible par tous "
      u"ses membres — inscriptions comprises.",
      u"Un plan de cursos pertenece a un canal. Una sección está en el espacio y la podrían leer todos sus miembros, "
      u"inscripciones incluidas.",
      u"Un piano dei corsi appartiene a un canale. Una sezione sta nello spazio e sarebbe leggibile da tutti i membri, "
      u"iscrizioni comprese.",
      u"Um plano de cursos pertence a um canal. Uma secção está no espaço e seria legível por todos os membros — "
      u"incluindo as inscrições."}},
    {u"Eine Kursbibliothek gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder "
     u"lesbar.",
     {u"A course library belongs to a channel. A section lies in the space and would be readable for all space "
      u"members.",
      u"Een cursusbibliotheek hoort bij een kanaal. Een sectie ligt in de space en zou voor alle spaceleden leesbaar "
      u"zijn.",
      u"Une bibliothèque de cours appartient à un canal. Une section se trouve dans l’espace et serait lisible par "
      u"tous ses membres.",
      u"Una biblioteca de cursos pertenece a un canal. Una sección está en el espacio y la podrían leer todos sus "
      u"miembros.",
      u"Una biblioteca di corsi appartiene a un canale. Una sezione sta nello spazio e sarebbe leggibile da tutti i "
      u"membri.",
      u"Uma biblioteca de cursos pertence a um canal. Uma secção está no espaço e seria legível por todos os "
      u"membros."}},
    {u"Neue Bibliothek",
     {u"New library", u"Nieuwe bibliotheek", u"Nouvelle bibliothèque", u"Nueva biblioteca", u"Nuova biblioteca",
      u"Nova biblioteca"}},
    {u"z. B. Schulungen 2026",
     {u"e.g. Trainings 2026", u"bijv. Trainingen 2026", u"p. ex. Formations 2026", u"p. ej. Formaciones 2026",
      u"ad es. Formazioni 2026", u"p. ex. Formações 2026"}},
    {u"Die Kurse dieser Bibliothek verschwinden aus dem Kanal. Die Videodateien räumt der Server danach selbst weg — "
     u"das kann einen Tag dauern, und der Platz wird erst dann wieder frei.",
     {u"The courses of this library disappear from the channel. The server then removes the video files itself — this "
      u"can take a day, and only then is the space freed.",
      u"De cursussen van deze bibliotheek verdwijnen uit het kanaal. De server ruimt de videobestanden daarna zelf op "
      u"— dat kan een dag duren, en pas dan komt de ruimte weer vrij.",
      u"Les cours de cette bibliothèque disparaissent du canal. Le serveur supprime ensuite lui-même les fichiers "
      u"vidéo — cela peut prendre une journée, et l’espace n’est libéré qu’à ce moment-là.",
      u"Los cursos de esta biblioteca desaparecen del canal. Después el servidor elimina por sí mismo los archivos de "
      u"vídeo — puede tardar un día, y solo entonces se libera el espacio.",
      u"I corsi di questa biblioteca scompaiono dal canale. Il server rimuove poi da solo i file video — può "
      u"richiedere un giorno, e solo allora lo spazio torna libero.",
      u"Os cursos desta biblioteca desaparecem do canal. O servidor remove depois os ficheiros de vídeo por si — pode "
      u"demorar um dia, e só então o espaço fica livre."}},
    {u"Bibliothek umbenennen",
     {u"Rename library", u"Bibliotheek hernoemen", u"Renommer la bibliothèque", u"Renombrar biblioteca",
      u"Rinomina biblioteca", u"Mudar o nome da biblioteca"}},
    {u"Neuer Kursplan",
     {u"New course plan", u"Nieuw cursusplan", u"Nouveau plan de cours", u"Nuevo plan de cursos", u"Nuovo piano corsi",
      u"Novo plano de cursos"}},
    {u"z. B. Kursangebot",
     {u"e.g. Course offer", u"bijv. Cursusaanbod", u"p. ex. Offre de cours", u"p. ej. Oferta de cursos",
      u"ad es. Offerta corsi", u"p. ex. Oferta de cursos"}},
    {u"Kurse, Termine und Anmeldungen dieses Plans sind danach nicht mehr erreichbar. Die Kursräume bleiben bestehen.",
     {u"Courses, dates and enrolments of this plan can no longer be reached afterwards. The course rooms remain.",
      u"Cursussen, data en inschrijvingen van dit plan zijn daarna niet meer bereikbaar. De cursusruimtes blijven "
      u"bestaan.",
      u"Les cours, dates et inscriptions de ce plan ne seront plus accessibles. Les salons de cours restent.",
      u"Los cursos, fechas e inscripciones de este plan dejarán de estar accesibles. Las salas de los cursos se "
      u"mantienen.",
      u"Corsi, date e iscrizioni di questo piano non saranno più raggiungibili. Le stanze dei corsi restano.",
      u"Os cursos, datas e inscrições deste plano deixam de estar acessíveis. As salas dos cursos mantêm-se."}},
    {u"Verschoben nach {kanal}. Ab sofort sehen die Kurse genau die Mitglieder dieses Kanals — die Videos selbst "
     u"bleiben, wo sie sind.",
     {u"Moved to {kanal}. From now on exactly the members of this channel see the courses — the videos themselves stay "
      u"where they are.",
      u"Verplaatst naar {kanal}. Vanaf nu zien precies de leden van dit kanaal de cursussen — de video’s zelf blijven "
      u"waar ze zijn.",
      u"Déplacé vers {kanal}. Désormais, exactement les membres de ce canal voient les cours — les vidéos elles-mêmes "
      u"restent où elles sont.",
      u"Movido a {kanal}. A partir de ahora ven los cursos exactamente los miembros de este canal; los vídeos se "
      u"quedan donde están.",
      u"Spostato in {kanal}. Da ora vedono i corsi esattamente i membri di questo canale — i video restano dove sono.",
      u"Movido para {kanal}. A partir de agora veem os cursos exatamente os membros deste canal — os vídeos ficam onde "
      u"estão."}},
    {u"Verschoben nach {kanal}. Angemeldete bleiben angemeldet; ihre Einträge erscheinen im neuen Kanal, sobald sie "
     u"die App das nächste Mal öffnen.",
     {u"Moved to {kanal}. Enrolled people stay enrolled; their entries appear in the new channel the next time they "
      u"open the app.",
      u"Verplaatst naar {kanal}. Ingeschrevenen blijven ingeschreven; hun items verschijnen in het nieuwe kanaal zodra "
      u"ze de app weer openen.",
      u"Déplacé vers {kanal}. Les inscrits restent inscrits ; leurs entrées apparaissent dans le nouveau canal dès "
      u"qu’ils rouvrent l’application.",
      u"Movido a {kanal}. Los inscritos siguen inscritos; sus entradas aparecen en el nuevo canal la próxima vez que "
      u"abran la app.",
      u"Spostato in {kanal}. Gli iscritti restano iscritti; le loro voci compaiono nel nuovo canale alla prossima "
      u"apertura dell’app.",
      u"Movido para {kanal}. Os inscritos continuam inscritos; as entradas aparecem no novo canal da próxima vez que "
      u"abrirem a app."}},
};

}  // namespace

// The outer braces wrap the one block in a list, because this function returns a list of blocks
// where memberListTexts returns a single block. A second block for the family could be added
// between the braces without touching registerFamily, which passes the whole list on. The list is
// built anew at each call and belongs to the caller. Several rows tell users how the program
// behaves, for example that enrolled people stay enrolled after a move and that freeing the space
// of deleted videos can take a day; if such behaviour changes, the German text, its six
// translations and the string in the calling code change with it.
QList<ui::TranslationBlock> educationTexts() { return {kEducationTexts}; }

}  // namespace diz::education
