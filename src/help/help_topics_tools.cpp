// The help topics of the personal tools, the calculators and the games.

#include "help/help_topic_tables.h"

namespace diz::help::tables {

namespace {

// A game: what it is, and one line on how to play.
HelpTableRow game(const char16_t* key, LocalizedText title, LocalizedText intro, LocalizedText howTo) {
  // Every game gets the same two sections, and only the text on how to play differs. For "snake"
  // the row has the key and id "snake", with a section "so" holding howTo and a section
  // "bestenliste" holding the shared sentence. Section ids thus repeat from game to game and are
  // unique only within one topic. Both sections are plain, so their single paragraphs get no
  // marker. A change to the leaderboard text here reaches all games at once; a game that needs
  // other sections has to be written with row() instead.
  return row(key, std::move(title), std::move(intro),
             {section(u"so", deEn(u"So spielst du", u"How to play"), HelpListStyle::plain, {std::move(howTo)}),
              section(u"bestenliste", deEn(u"Bestenliste", u"Leaderboard"), HelpListStyle::plain,
                      {deEn(u"Die Bestenliste hält deine besten Ergebnisse fest.",
                            u"The leaderboard keeps your best results.")})});
}

}  // namespace

// Builds the whole list anew on each call; mainHelpTable() calls it once and keeps the result.
// These rows are appended last there, so a key that another area also used would lead to that
// area's topic. All texts come from deEn(), which means that a reader in French, for example, sees
// German here, even though the group headings on the page of all topics have a French wording.
QList<HelpTableRow> toolTopics() {
  using enum HelpListStyle;
  // The eight tools come first, each with its own section, then the seven games built by game().
  // Their keys match those of the last two groups in helpTopicGroups(), which alone decide the
  // order of the cards; a new row needs its key there too, or it can be reached only by asking for
  // that key. The numbered style is used for steps to follow in order: the three items of "tip"
  // show as "1.", "2." and "3.". Long texts are split into adjacent literals that the compiler
  // joins without a gap, so a piece such as "einmal " in "sudoku" must keep its trailing space.
  return {
      row(u"kanban_solo", deEn(u"Persönliches Kanban Board", u"Personal kanban board"),
          deEn(u"Deine Aufgaben in Spalten, nur für dich.", u"Your tasks in columns, just for you."),
          {section(u"so", deEn(u"So geht es", u"How it works"), bulleted,
                   {deEn(u"Karten anlegen und zwischen Offen, In Arbeit und Erledigt verschieben.",
                         u"Create cards and move them between open, in progress and done."),
                    deEn(u"Niemand sonst sieht das Board.", u"Nobody else sees the board.")})}),
      row(u"travel_planner", deEn(u"Travel Planner", u"Travel planner"),
          deEn(u"Deine Reisen im Überblick: Routen, Unterkünfte, Dokumente und Budget.",
               u"Your trips at a glance: routes, stays, documents and budget."),
          {section(u"was", deEn(u"Was du tun kannst", u"What you can do"), bulleted,
                   {deEn(u"Alle Reisen aus deinen Reiseplanern an einem Ort sehen.",
                         u"See every trip of your travel planners in one place."),
                    deEn(u"Eine Reise allein planen oder mit anderen teilen.",
                         u"Plan a trip alone or share it with others.")})}),
      row(u"bierdeckel_solo", deEn(u"Persönlicher Bierdeckel", u"Personal tally sheet"),
          deEn(u"Artikel und Preise erfassen und Striche zählen, nur für dich, ohne Community.",
               u"Record items and prices and count strokes, just for you, without a community."),
          {section(u"so", deEn(u"So geht es", u"How it works"), numbered,
                   {deEn(u"Beginne einen Abend und lege die Artikel mit Preis an.",
                         u"Start an evening and add the items with their prices."),
                    deEn(u"Zähle mit Plus und Minus, was du hattest.", u"Count what you had with plus and minus."),
                    deEn(u"Die Summe zeigt, was du zu zahlen hast.", u"The total shows what you owe.")})}),
      row(u"score_counter_solo", deEn(u"Persönlicher Punktezähler", u"Personal score counter"),
          deEn(u"Punkte privat zählen, für Spieleabende, Dart-Training und mehr.",
               u"Count points privately, for game nights, darts practice and more."),
          {section(u"so", deEn(u"So geht es", u"How it works"), bulleted,
                   {deEn(u"Lege ein Spiel mit Titel und Spielern an, auch mit Gästen.",
                         u"Create a game with a title and players, guests too."),
                    deEn(u"Jede Runde hält die Punkte aller; die Summen rechnet der Zähler.",
                         u"Each round holds everyone's points; the counter adds them up.")})}),
      row(u"calculator", deEn(u"Taschenrechner", u"Calculator"),
          deEn(u"Rechner mit Verlauf, Wissenschaftsmodus und Einheitenumrechnung.",
               u"A calculator with history, a scientific mode and unit conversion."),
          {section(u"was", deEn(u"Was er kann", u"What it does"), bulleted,
                   {deEn(u"Der Verlauf zeigt die letzten Rechnungen.", u"The history shows the latest calculations."),
                    deEn(u"Der Wissenschaftsmodus hat Funktionen wie Wurzel und Sinus.",
                         u"The scientific mode has functions such as square root and sine."),
                    deEn(u"Die Umrechnung wandelt Längen, Gewichte und mehr um.",
                         u"The conversion turns lengths, weights and more into other units.")})}),
      row(u"tip", deEn(u"Trinkgeld", u"Tip"),
          deEn(u"Trinkgeld berechnen und den Betrag auf Personen aufteilen.",
               u"Work out a tip and split the amount between people."),
          {section(u"so", deEn(u"So geht es", u"How it works"), numbered,
                   {deEn(u"Gib den Rechnungsbetrag ein.", u"Enter the bill's amount."),
                    deEn(u"Wähle den Prozentsatz und die Zahl der Personen.",
                         u"Choose the percentage and the number of people."),
                    deEn(u"Der Anteil je Person steht darunter.", u"Each person's share shows below.")})}),
      row(u"losrechner", deEn(u"Losrechner", u"Name draw"),
          deEn(u"Namen eintragen, einen Gewinner ziehen oder die Reihenfolge mischen.",
               u"Enter names, draw a winner or shuffle the order."),
          {section(u"so", deEn(u"So geht es", u"How it works"), numbered,
                   {deEn(u"Trage die Namen ein.", u"Enter the names."),
                    deEn(u"Ziehe einen Gewinner oder mische alle in eine zufällige Reihenfolge.",
                         u"Draw a winner or shuffle everyone into a random order.")})}),
      row(u"entscheider", deEn(u"Entscheider", u"Decision maker"),
          deEn(u"Optionen eingeben und zufällig eine auswählen lassen.",
               u"Enter options and have one picked at random."),
          {section(u"so", deEn(u"So geht es", u"How it works"), numbered,
                   {deEn(u"Gib mindestens zwei Optionen ein.", u"Enter at least two options."),
                    deEn(u"Dreh das Rad; es bleibt bei einer Option stehen.",
                         u"Spin the wheel; it stops at one option.")})}),
      game(u"puzzle2048", deEn(u"2048", u"2048"),
           deEn(u"Kacheln zusammenschieben bis 2048.", u"Slide tiles together up to 2048."),
           deEn(u"Schiebe alle Kacheln mit den Pfeiltasten in eine Richtung; gleiche Zahlen verschmelzen.",
                u"Slide all tiles in one direction with the arrow keys; equal numbers merge.")),
      game(u"arkanoid", deEn(u"Reraduzodo", u"Reraduzodo"),
           deEn(u"Ball, Schläger, Ziegel: zehn Level.", u"Ball, paddle, bricks: ten levels."),
           deEn(u"Halte den Ball mit dem Schläger im Spiel und räume alle Ziegel ab.",
                u"Keep the ball in play with the paddle and clear all bricks.")),
      game(u"blocks", deEn(u"Rolldown", u"Rolldown"),
           deEn(u"Fallende Kugeln, ein klassisches Puzzlespiel.", u"Falling balls, a classic puzzle game."),
           deEn(u"Lenke die fallenden Kugeln so, dass volle Reihen verschwinden.",
                u"Steer the falling balls so that full rows disappear.")),
      game(u"snake", deEn(u"Snake", u"Snake"), deEn(u"Punkte fressen und wachsen.", u"Eat dots and grow."),
           deEn(u"Steuere die Schlange mit den Pfeiltasten zu den Punkten; jeder macht sie länger.",
                u"Steer the snake to the dots with the arrow keys; each one makes it longer.")),
      game(u"sudoku", deEn(u"Sudoku", u"Sudoku"),
           deEn(u"Das klassische Zahlenrätsel in vier Schwierigkeitsstufen.",
                u"The classic number puzzle at four levels."),
           deEn(u"Fülle das Gitter so, dass jede Zeile, Spalte und jedes Kästchen die Zahlen 1 bis 9 einmal "
                u"enthält.",
                u"Fill the grid so that every row, column and box holds the numbers 1 to 9 once.")),
      game(u"dice", deEn(u"Würfel", u"Dice"),
           deEn(u"Würfel von W4 bis W20, einzeln oder mehrere auf einmal.",
                u"Dice from d4 to d20, one or several at once."),
           deEn(u"Wähle die Würfel und würfle; die Summe steht unter dem Wurf.",
                u"Choose the dice and roll; the sum shows below the roll.")),
      game(u"vier_gewinnt", deEn(u"Vier gewinnt", u"Connect four"),
           deEn(u"Vier in eine Reihe, gegen den Computer.", u"Four in a row, against the computer."),
           deEn(u"Wirf abwechselnd mit dem Computer Steine ein; wer zuerst vier in einer Reihe hat, gewinnt.",
                u"Drop discs in turn with the computer; whoever first has four in a row wins.")),
  };
}

}  // namespace diz::help::tables
