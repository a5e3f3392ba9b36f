/*
 * Lays down which topics the page of all help topics lists, under which headings and in what
 * order. It holds only headings and keys; HelpTopicCards walks the groups and fetches each key's
 * title and intro from the catalogue. The order written here is therefore the order of the cards,
 * and the positions that keyAt() takes follow from it.
 */
#include "help/help_topic_groups.h"

namespace diz::help {

namespace {

// Turns the UTF-16 literals of the table below into the strings that the catalogue compares with
// its row keys. Names are taken over as they are, in order, with no check for duplicates or for a
// matching topic.
QStringList keys(std::initializer_list<const char16_t*> names) {
  QStringList list;
  // The cast is needed because the initializer list counts in unsigned size_t while Qt's
  // containers count in signed qsizetype. Reserving first means the list grows without
  // reallocating.
  list.reserve(static_cast<qsizetype>(names.size()));
  // No length is passed, so fromUtf16() reads up to the terminating null, which a string literal
  // has. The text is copied, and the list does not depend on the literals afterwards.
  for (const char16_t* name : names) list << QString::fromUtf16(name);
  return list;
}

}  // namespace

// The list is built on the first call and never changed, so HelpTopicCards can hold references to
// its titles and keys while looping. It also keeps count() constant for the life of the program.
const QList<HelpTopicGroup>& helpTopicGroups() {
  // A key must be spelled exactly as in a catalogue row, otherwise its card shows the default
  // topic. Being in a table is not enough to appear on the page: a topic gets a card only through
  // its key here. Adding or moving a key shifts the positions of all later cards. The group sizes
  // are 4, 4, 3, 6, 6, 16, 9, 1, 4, 8 and 7, 68 cards in all, so the games take positions 61 to 67
  // and keyAt(61) gives "puzzle2048". A group without keys would add no card, and its heading
  // would not reach the page.
  static const QList<HelpTopicGroup> groups{
      {LocalizedText(u"Grundlagen", {{u"en", u"Basics"},
                                     {u"nl", u"Basis"},
                                     {u"fr", u"Les bases"},
                                     {u"es", u"Conceptos básicos"},
                                     {u"it", u"Nozioni di base"},
                                     {u"pt", u"Noções básicas"}}),
       keys({u"plugins", u"chats", u"spaces", u"geschuetzte_bereiche"})},
      {LocalizedText(u"Für dich allein", {{u"en", u"Just for you"},
                                          {u"nl", u"Alleen voor jou"},
                                          {u"fr", u"Rien que pour toi"},
                                          {u"es", u"Solo para ti"},
                                          {u"it", u"Solo per te"},
                                          {u"pt", u"Só para ti"}}),
       keys({u"account_plugins", u"ai_bridge", u"personal_notes", u"expense_report"})},
      {LocalizedText(u"Dein Konto und die App", {{u"en", u"Your account and the app"},
                                                 {u"nl", u"Je account en de app"},
                                                 {u"fr", u"Ton compte et l’app"},
                                                 {u"es", u"Tu cuenta y la app"},
                                                 {u"it", u"Il tuo account e l’app"},
                                                 {u"pt", u"A tua conta e a app"}}),
       keys({u"profil", u"einstellungen", u"feed"})},
      {LocalizedText(u"In Chats und Gruppen", {{u"en", u"In chats and groups"},
                                               {u"nl", u"In chats en groepen"},
                                               {u"fr", u"Dans les chats et les groupes"},
                                               {u"es", u"En chats y grupos"},
                                               {u"it", u"Nelle chat e nei gruppi"},
                                               {u"pt", u"Em chats e grupos"}}),
       keys({u"doodle", u"gruppenkasse", u"poll", u"shopping", u"todo", u"travel"})},
      {LocalizedText(u"Für jeden Space", {{u"en", u"For every space"},
                                          {u"nl", u"Voor elke space"},
                                          {u"fr", u"Pour chaque espace"},
                                          {u"es", u"Para cada espacio"},
                                          {u"it", u"Per ogni spazio"},
                                          {u"pt", u"Para cada espaço"}}),
       keys({u"starter_kit", u"community_events", u"community_wiki", u"photo_gallery", u"timetable", u"bierdeckel"})},
      // The same word in every language: no translations.
      {LocalizedText(u"Business"), keys({u"business", u"agenda", u"calendar", u"dienstplan", u"kanban", u"kursplan",
                                         u"meeting_notes", u"personalakte", u"raumbuchung", u"sprint", u"support",
                                         u"time", u"zeiterfassung", u"material", u"auftrag", u"mappe"})},
      {LocalizedText(u"Vereine", {{u"en", u"Clubs"},
                                  {u"nl", u"Verenigingen"},
                                  {u"fr", u"Associations"},
                                  {u"es", u"Asociaciones"},
                                  {u"it", u"Associazioni"},
                                  {u"pt", u"Associações"}}),
       keys({u"vereine", u"club_kit", u"mitglieder", u"kassenbuch", u"anwesenheit", u"bulletin_board",
             u"event_calendar", u"inventory", u"work_plan"})},
      {LocalizedText(u"Videokurse", {{u"en", u"Video courses"},
                                     {u"nl", u"Videocursussen"},
                                     {u"fr", u"Cours vidéo"},
                                     {u"es", u"Cursos en vídeo"},
                                     {u"it", u"Videocorsi"},
                                     {u"pt", u"Cursos em vídeo"}}),
       keys({u"videokurs"})},
      {LocalizedText(u"Weitere Module", {{u"en", u"More modules"},
                                         {u"nl", u"Meer modules"},
                                         {u"fr", u"Autres modules"},
                                         {u"es", u"Más módulos"},
                                         {u"it", u"Altri moduli"},
                                         {u"pt", u"Mais módulos"}}),
       keys({u"polls", u"score_counter", u"space_frei", u"video_business"})},
      {LocalizedText(u"Werkzeuge und Rechner", {{u"en", u"Tools and calculators"},
                                                {u"nl", u"Hulpmiddelen en rekenmachines"},
                                                {u"fr", u"Outils et calculatrices"},
                                                {u"es", u"Herramientas y calculadoras"},
                                                {u"it", u"Strumenti e calcolatrici"},
                                                {u"pt", u"Ferramentas e calculadoras"}}),
       keys({u"kanban_solo", u"travel_planner", u"bierdeckel_solo", u"score_counter_solo", u"calculator", u"tip",
             u"losrechner", u"entscheider"})},
      {LocalizedText(u"Spiele", {{u"en", u"Games"},
                                 {u"nl", u"Spellen"},
                                 {u"fr", u"Jeux"},
                                 {u"es", u"Juegos"},
                                 {u"it", u"Giochi"},
                                 {u"pt", u"Jogos"}}),
       keys({u"puzzle2048", u"arkanoid", u"blocks", u"snake", u"sudoku", u"dice", u"vier_gewinnt"})},
  };
  return groups;
}

}  // namespace diz::help
