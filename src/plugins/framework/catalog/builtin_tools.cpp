// The core room tools and the personal tools of the catalog, in registration order.

#include "plugins/framework/catalog/builtin_catalog.h"

#include "plugins/framework/screens/plugin_screens.h"

namespace diz::plugins {

namespace {

// Makes the page builder of a core room tool. The tool's id doubles as the key of its screen, and
// the room id travels as the page parameter "roomId": for id "poll" and room "r1" the builder
// returns the page "poll" with roomId = "r1". A tool row and its screen must therefore carry the
// same id.
RoomPageBuilder chatPage(const PluginScreens& screens, const QString& id) {
  // The screens table is captured by reference, so it has to outlive every copy of the builder and
  // stay at its address. The id is captured by value, because the caller's string may be gone when
  // a page is opened. The page is looked up when the builder runs, not when the list is made, so
  // binding a tool does not need its screen to be in the table yet.
  return [&screens, id](const QString& roomId) { return screens.page(id, {{QStringLiteral("roomId"), roomId}}); };
}

// Counterpart of chatPage for tools that belong to no room: the builder takes no argument and asks
// for the page by id alone, without parameters. The captured reference puts the same lifetime
// demand on `screens`.
PersonalPageBuilder personalPage(const PluginScreens& screens, const QString& id) {
  return [&screens, id] { return screens.page(id); };
}

// Makes a room tool row that has neither builder nor translations. Until builtinRoomTools binds
// it, `builder` is an empty std::function, and calling that would throw std::bad_function_call.
// `id` and `icon` share one type, as do `name` and `description`, so a swapped pair still compiles
// and shows only at run time.
std::shared_ptr<const RoomToolDescriptor> tool(const char* id, const char* icon, const char16_t* name,
                                               const char16_t* description, const char* roomStore = "") {
  auto made = std::make_shared<RoomToolDescriptor>();
  // Keys and icon names are plain ASCII and go through fromLatin1, which turns each byte into one
  // character. The visible texts hold umlauts and dashes, which do not survive that route from a
  // UTF-8 source, so they come as UTF-16 literals instead.
  made->roomStore = QString::fromLatin1(roomStore);
  made->id = QString::fromLatin1(id);
  made->iconName = QString::fromLatin1(icon);
  // Without a length, fromUtf16 reads up to the terminating zero, so both texts must be
  // null-terminated, as string literals are.
  made->name = QString::fromUtf16(name);
  made->description = QString::fromUtf16(description);
  // Returning a pointer to const freezes the row. Whoever needs to add a field later has to copy
  // the descriptor first, as builtinRoomTools and the travel row do.
  return made;
}

// Makes a personal tool row, again without a builder, which builtinPersonalTools adds. Unlike
// `tool`, it takes the translations directly, so no row has to be copied just to receive them.
// `colourText` is not a parameter and keeps its default, which leaves the card in the accent
// colour.
std::shared_ptr<const PersonalPluginDescriptor> personal(const char* id, PersonalPluginCategory category,
                                                         const char* icon, const char16_t* name,
                                                         const char16_t* description,
                                                         std::optional<LanguageTexts> names,
                                                         std::optional<LanguageTexts> descriptions) {
  auto made = std::make_shared<PersonalPluginDescriptor>();
  made->id = QString::fromLatin1(id);
  made->category = category;
  made->iconName = QString::fromLatin1(icon);
  made->name = QString::fromUtf16(name);
  made->description = QString::fromUtf16(description);
  // An absent optional leaves the field unset, and displayName then returns the German name in
  // every language. The check is needed because dereferencing an empty optional is undefined.
  // Translation copies just the seven pointers, so the texts must live as long as the descriptor,
  // which string literals do.
  if (names) made->localizedName = Translation{*names};
  // Checked apart from the names, so a row may translate one of the two and leave the other in
  // German.
  if (descriptions) made->localizedDescription = Translation{*descriptions};
  return made;
}

// Declared ahead because the two public functions below call the tables, whose definitions stand
// at the end. Reopening the unnamed namespace there continues this same one, so declaration and
// definition match.
QList<std::shared_ptr<const RoomToolDescriptor>> constantRoomTools();
QList<std::shared_ptr<const PersonalPluginDescriptor>> constantPersonalTools();

}  // namespace

// The position decides the language: German, English, Dutch, French, Spanish, Italian, Portuguese.
// Leaving out an entry in the middle shifts the later ones to the wrong language and leaves the
// last pointer null, and the compiler accepts that. Both the room tool "travel" and the personal
// tool "travel_planner" use these names, so an edit changes both.
const LanguageTexts kTravelPlannerNames{u"Reiseplaner",
                                        u"Travel Planner",
                                        u"Reisplanner",
                                        u"Planificateur de voyage",
                                        u"Planificador de viajes",
                                        u"Pianificatore di viaggio",
                                        u"Planejador de viagem"};
// Shared by the same two travel entries, so the wording has to suit a planner used by a group as
// well as one used alone.
const LanguageTexts kTravelPlannerDescriptions{u"Reisen planen — Routen, Unterkünfte, Dokumente & Budget",
                                               u"Plan your trips — itinerary, stays, documents & budget",
                                               u"Reizen plannen — routes, verblijven, documenten & budget",
                                               u"Planifier tes voyages — itinéraires, hébergements, documents & budget",
                                               u"Planifica tus viajes — rutas, alojamientos, documentos y presupuesto",
                                               u"Pianifica i tuoi viaggi — itinerari, alloggi, documenti e budget",
                                               u"Planeie as suas viagens — roteiros, estadias, documentos e orçamento"};
// French, Spanish and Portuguese have their own wording; the German, English, Dutch and Italian
// slots all hold "Kanban Board".
const LanguageTexts kKanbanNames{u"Kanban Board",   u"Kanban Board", u"Kanban Board", u"Tableau Kanban",
                                 u"Tablero Kanban", u"Kanban Board", u"Quadro Kanban"};
// A proper name that stays the same in every language. The seven slots are still written out,
// because an omitted one would be a null pointer and not a fallback to the first text.
const LanguageTexts kTallyNames{u"Bierdeckel", u"Bierdeckel", u"Bierdeckel", u"Bierdeckel",
                                u"Bierdeckel", u"Bierdeckel", u"Bierdeckel"};

// Joins the constant rows with the screens of one catalog. Each call makes new descriptors, so two
// catalogs never share a builder that points into the other's screens. The result keeps the order
// of the table, and `screens` must live as long as any returned row or copy of its builder.
QList<std::shared_ptr<const RoomToolDescriptor>> builtinRoomTools(const PluginScreens& screens) {
  QList<std::shared_ptr<const RoomToolDescriptor>> tools;
  for (const std::shared_ptr<const RoomToolDescriptor>& row : constantRoomTools()) {
    // The row is const, so the builder goes into a copy. The copy carries over all the other
    // fields, including the translations that only the travel row has.
    auto bound = std::make_shared<RoomToolDescriptor>(*row);
    // The id is read from the finished copy, which keeps the row's id and the screen it opens the
    // same by construction.
    bound->builder = chatPage(screens, bound->id);
    // The move turns the pointer into one to const and leaves `bound` null, so the builder has to
    // be set before this line.
    tools.append(std::move(bound));
  }
  return tools;
}

// Does for personal tools what builtinRoomTools does for room tools, with the same demand that
// `screens` outlives the result. The only difference in the binding is that the builder takes no
// room id.
QList<std::shared_ptr<const PersonalPluginDescriptor>> builtinPersonalTools(const PluginScreens& screens) {
  QList<std::shared_ptr<const PersonalPluginDescriptor>> tools;
  for (const std::shared_ptr<const PersonalPluginDescriptor>& row : constantPersonalTools()) {
    // Copied for the same reason as a room tool: the shared row is const and has no builder yet.
    auto bound = std::make_shared<PersonalPluginDescriptor>(*row);
    bound->builder = personalPage(screens, bound->id);
    tools.append(std::move(bound));
  }
  return tools;
}

namespace {

// The table of core room tools; its order is the order of the returned list. Ids are distinct
// within the list, and in each row the store key equals the id, although the two are separate
// arguments. Renaming an id also changes which screen the tool opens, while a new visible name
// touches neither screen nor store.
QList<std::shared_ptr<const RoomToolDescriptor>> constantRoomTools() {
  // Only this row has translations, and `tool` takes none, so its const result is copied into a
  // descriptor that can still be changed. The other rows show their German texts in every
  // language.
  auto travel = std::make_shared<RoomToolDescriptor>(
      *tool("travel", "flight_takeoff", u"Reiseplaner", u"Gemeinsam planen — Etappen, Unterkünfte, Packliste & Budget",
            "travel"));
  travel->localizedName = Translation{kTravelPlannerNames};
  // displayDescription prefers this text to the plain `description` field, even in German. It then
  // returns "Reisen planen — …" and not the "Gemeinsam planen — …" passed above, so a change of
  // wording has to be made in the shared constant to be seen there.
  travel->localizedDescription = Translation{kTravelPlannerDescriptions};
  // The list holds pointers to const, so `travel` can no longer be changed through it. Nothing is
  // cached: each call builds all rows anew.
  return {
      travel,
      tool("gruppenkasse", "payments_outlined", u"Gruppenkasse",
           u"Ausgaben teilen — Salden und Ausgleich automatisch berechnet", "gruppenkasse"),
      tool("shopping", "shopping_cart_outlined", u"Einkaufsliste",
           u"Gemeinsam einkaufen — zuweisen, abhaken, nach Warengruppen", "shopping"),
      tool("poll", "poll_outlined", u"Umfrage", u"Kurz abstimmen — im Gruppenchat wie im 1:1", "poll"),
      tool("doodle", "event_available_outlined", u"Terminfindung",
           u"Termine vorschlagen, jeder trägt ein, wann er kann", "doodle"),
      tool("todo", "checklist_outlined", u"Aufgaben", u"Gemeinsame To-do-Listen — zuweisen, abhaken, Termine im Blick",
           "todo"),
  };
}

// The table of personal tools. Its order is that of the returned list and does not group by
// category: "personal_notes" is a business entry placed between the tools and the games. The
// section of a row comes from its category argument alone.
QList<std::shared_ptr<const PersonalPluginDescriptor>> constantPersonalTools() {
  using C = PersonalPluginCategory;
  // Ids are lookup keys and need not resemble the name: "arkanoid" is shown as "Reraduzodo" and
  // "blocks" as "Rolldown". Icon names may repeat, as "sports_esports" does for three games, but
  // an id may not, since it selects the screen. "ai_bridge" passes std::nullopt twice and so stays
  // German in every language. Where translations exist they win over the plain fields:
  // "travel_planner" has the field name "Travel Planner" but the German translation "Reiseplaner".
  return {
      personal("expense_report", C::business, "receipt_long_outlined", u"Reisekosten",
               u"Reisekostenabrechnung mit Belegen, Mehrwertsteuer und PDF-Export",
               LanguageTexts{u"Reisekosten", u"Travel Expenses", u"Reiskosten", u"Frais de déplacement",
                             u"Gastos de viaje", u"Spese di viaggio", u"Despesas de viagem"},
               LanguageTexts{u"Reisekostenabrechnung mit Belegen, Mehrwertsteuer und PDF-Export",
                             u"Travel expense reports with receipts, VAT and PDF export",
                             u"Reiskostendeclaraties met bonnen, btw en PDF-export",
                             u"Notes de frais de déplacement avec justificatifs, TVA et export PDF",
                             u"Informes de gastos de viaje con recibos, IVA y exportación a PDF",
                             u"Note spese di viaggio con ricevute, IVA ed esportazione PDF",
                             u"Relatórios de despesas de viagem com recibos, IVA e exportação em PDF"}),
      personal("kanban_solo", C::business, "view_kanban", u"Kanban Board",
               u"Persönliches Kanban Board — deine Aufgaben, nur für dich", kKanbanNames,
               LanguageTexts{u"Persönliches Kanban Board — deine Aufgaben, nur für dich",
                             u"Personal Kanban board — your tasks, just for you",
                             u"Persoonlijk Kanban-bord — jouw taken, alleen voor jou",
                             u"Tableau Kanban personnel — tes tâches, rien que pour toi",
                             u"Tablero Kanban personal — tus tareas, solo para ti",
                             u"Kanban board personale — i tuoi compiti, solo per te",
                             u"Quadro Kanban pessoal — as suas tarefas, só para si"}),
      personal("travel_planner", C::business, "flight_takeoff", u"Travel Planner",
               u"Reisen planen — Routen, Unterkünfte, Dokumente & Budget", kTravelPlannerNames,
               kTravelPlannerDescriptions),
      personal("ai_bridge", C::companion, "smart_toy_outlined", u"KI-Brücke",
               u"Steuere deinen lokalen AI-Agent (Claude Code, ChatGPT/Codex, Gemini, Ollama) per Messenger. "
               u"Mac-App zum Download.",
               std::nullopt, std::nullopt),
      personal("bierdeckel_solo", C::tool, "receipt_long_outlined", u"Bierdeckel",
               u"Artikel und Preise erfassen — nur für dich, ohne Community", kTallyNames,
               LanguageTexts{u"Artikel und Preise erfassen — nur für dich, ohne Community",
                             u"Track items and prices — just for you, no community needed",
                             u"Artikelen en prijzen bijhouden — alleen voor jou, zonder community",
                             u"Noter articles et prix — rien que pour toi, sans communauté",
                             u"Registra artículos y precios — solo para ti, sin comunidad",
                             u"Annota articoli e prezzi — solo per te, senza community",
                             u"Registe artigos e preços — só para si, sem comunidade"}),
      personal(
          "entscheider", C::tool, "shuffle_rounded", u"Entscheider", u"Optionen eingeben, zufällig eine auswählen",
          LanguageTexts{u"Entscheider", u"Decider", u"Beslisser", u"Décideur", u"Decididor", u"Decisore", u"Decisor"},
          LanguageTexts{u"Optionen eingeben, zufällig eine auswählen", u"Enter options, randomly pick one",
                        u"Opties invoeren, willekeurig één kiezen", u"Saisir des options, en tirer une au hasard",
                        u"Introduce opciones y elige una al azar", u"Inserisci le opzioni, scegline una a caso",
                        u"Introduza opções e escolha uma ao acaso"}),
      personal("score_counter_solo", C::tool, "leaderboard", u"Punktezähler",
               u"Punkte privat zählen — für Spieleabende, Dart-Training & mehr",
               LanguageTexts{u"Punktezähler (Solo)", u"Score Counter (Solo)", u"Puntenteller (Solo)",
                             u"Compteur de points (Solo)", u"Contador de puntos (Solo)", u"Contatore di punti (Solo)",
                             u"Contador de pontos (Solo)"},
               LanguageTexts{u"Punkte privat zählen — für Spieleabende, Dart-Training & mehr",
                             u"Count scores privately — for game nights, darts practice & more",
                             u"Privé punten tellen — voor spelavonden, darttraining & meer",
                             u"Compter les points en privé — soirées jeux, entraînement aux fléchettes & plus",
                             u"Cuenta puntos en privado — para noches de juegos, práctica de dardos y más",
                             u"Conta i punti in privato — per serate di gioco, allenamento a freccette e altro",
                             u"Conte pontos em privado — para noites de jogos, treino de dardos e mais"}),
      personal(
          "losrechner", C::tool, "emoji_events_outlined", u"Losrechner",
          u"Namen eintragen, Gewinner ziehen oder Reihenfolge mischen",
          LanguageTexts{u"Losrechner", u"Draw Lots", u"Loting", u"Tirage au sort", u"Sorteo", u"Sorteggio", u"Sorteio"},
          LanguageTexts{u"Namen eintragen, Gewinner ziehen oder Reihenfolge mischen",
                        u"Add names, draw a winner or shuffle the order",
                        u"Namen invoeren, een winnaar trekken of de volgorde schudden",
                        u"Saisir des noms, tirer un gagnant ou mélanger l’ordre",
                        u"Añade nombres, sortea un ganador o mezcla el orden",
                        u"Inserisci nomi, estrai un vincitore o mescola l’ordine",
                        u"Adicione nomes, sorteie um vencedor ou baralhe a ordem"}),
      personal("calculator", C::tool, "calculate_outlined", u"Taschenrechner",
               u"Rechner mit Verlauf, Wissenschaftsmodus und Einheitenumrechnung",
               LanguageTexts{u"Taschenrechner", u"Calculator", u"Rekenmachine", u"Calculatrice", u"Calculadora",
                             u"Calcolatrice", u"Calculadora"},
               LanguageTexts{u"Rechner mit Verlauf, Wissenschaftsmodus und Einheitenumrechnung",
                             u"Calculator with history, scientific mode and unit conversion",
                             u"Rekenmachine met geschiedenis, wetenschappelijke modus en eenheden omrekenen",
                             u"Calculatrice avec historique, mode scientifique et conversion d’unités",
                             u"Calculadora con historial, modo científico y conversión de unidades",
                             u"Calcolatrice con cronologia, modalità scientifica e conversione di unità",
                             u"Calculadora com histórico, modo científico e conversão de unidades"}),
      personal("tip", C::tool, "payments_outlined", u"Trinkgeld", u"Trinkgeld berechnen und auf Personen aufteilen",
               LanguageTexts{u"Trinkgeld", u"Tip Calculator", u"Fooi", u"Pourboire", u"Propina", u"Mancia", u"Gorjeta"},
               LanguageTexts{u"Trinkgeld berechnen und auf Personen aufteilen", u"Calculate tip and split the bill",
                             u"Fooi berekenen en de rekening verdelen", u"Calculer le pourboire et partager l’addition",
                             u"Calcula la propina y divide la cuenta", u"Calcola la mancia e dividi il conto",
                             u"Calcule a gorjeta e divida a conta"}),
      personal("personal_notes", C::business, "edit_note", u"Notizen",
               u"Private, Ende-zu-Ende-verschlüsselte Notizen mit Ordnern",
               LanguageTexts{u"Notizen", u"Notes", u"Notities", u"Notes", u"Notas", u"Note", u"Notas"},
               LanguageTexts{u"Private, Ende-zu-Ende-verschlüsselte Notizen mit Ordnern",
                             u"Private, end-to-end encrypted notes with folders",
                             u"Privé, end-to-end versleutelde notities met mappen",
                             u"Notes privées chiffrées de bout en bout, avec dossiers",
                             u"Notas privadas cifradas de extremo a extremo, con carpetas",
                             u"Note private crittografate end-to-end, con cartelle",
                             u"Notas privadas encriptadas ponto a ponto, com pastas"}),
      personal("puzzle2048", C::game, "grid_4x4", u"2048", u"Kacheln zusammenschieben bis 2048",
               LanguageTexts{u"2048", u"2048", u"2048", u"2048", u"2048", u"2048", u"2048"},
               LanguageTexts{u"Kacheln zusammenschieben bis 2048", u"Slide tiles to reach 2048",
                             u"Schuif tegels samen tot 2048", u"Fais glisser les tuiles jusqu’à 2048",
                             u"Desliza fichas hasta llegar a 2048", u"Fai scorrere le tessere fino a 2048",
                             u"Deslize as peças até chegar a 2048"}),
      personal("arkanoid", C::game, "sports_esports", u"Reraduzodo", u"Ball, Schläger, Ziegel — 10 Level",
               LanguageTexts{u"Reraduzodo", u"Reraduzodo", u"Reraduzodo", u"Reraduzodo", u"Reraduzodo", u"Reraduzodo",
                             u"Reraduzodo"},
               LanguageTexts{u"Ball, Schläger, Ziegel — 10 Level", u"Ball, paddle, bricks — 10 levels",
                             u"Bal, batje, stenen — 10 levels", u"Balle, raquette, briques — 10 niveaux",
                             u"Pelota, pala, ladrillos — 10 niveles", u"Palla, racchetta, mattoni — 10 livelli",
                             u"Bola, raquete, tijolos — 10 níveis"}),
      personal(
          "blocks", C::game, "sports_esports", u"Rolldown", u"Fallende Kugeln — klassisches Puzzlespiel",
          LanguageTexts{u"Rolldown", u"Rolldown", u"Rolldown", u"Rolldown", u"Rolldown", u"Rolldown", u"Rolldown"},
          LanguageTexts{u"Fallende Kugeln — klassisches Puzzlespiel", u"Falling balls — classic puzzle game",
                        u"Vallende ballen — klassiek puzzelspel", u"Boules qui tombent — jeu de réflexion classique",
                        u"Bolas que caen — juego de puzle clásico", u"Palline che cadono — puzzle classico",
                        u"Bolas a cair — jogo de puzzle clássico"}),
      personal("snake", C::game, "sports_esports", u"Snake", u"Frisst Punkte, wächst, stirbt nicht gegen sich selbst",
               LanguageTexts{u"Snake", u"Snake", u"Snake", u"Snake", u"Snake", u"Snake", u"Snake"},
               LanguageTexts{u"Frisst Punkte und wächst — Wand und eigener Schwanz beenden die Runde",
                             u"Eat dots and grow — the wall and your own tail end the round",
                             u"Eet punten en groei — de muur en je eigen staart beëindigen de ronde",
                             u"Mange des points et grandis — le mur et ta propre queue terminent la partie",
                             u"Come puntos y crece — la pared y tu propia cola terminan la ronda",
                             u"Mangia punti e cresci — il muro e la tua coda chiudono il round",
                             u"Coma pontos e cresça — a parede e a própria cauda terminam a ronda"}),
      personal("sudoku", C::game, "grid_3x3", u"Sudoku", u"Klassisches Zahlenrätsel — 4 Schwierigkeitsstufen",
               LanguageTexts{u"Sudoku", u"Sudoku", u"Sudoku", u"Sudoku", u"Sudoku", u"Sudoku", u"Sudoku"},
               LanguageTexts{u"Klassisches Zahlenrätsel — 4 Schwierigkeitsstufen",
                             u"Classic number puzzle — 4 difficulty levels",
                             u"Klassieke cijferpuzzel — 4 moeilijkheidsgraden",
                             u"Casse-tête de chiffres classique — 4 niveaux de difficulté",
                             u"Rompecabezas numérico clásico — 4 niveles de dificultad",
                             u"Classico rompicapo numerico — 4 livelli di difficoltà",
                             u"Quebra-cabeças numérico clássico — 4 níveis de dificuldade"}),
      personal("dice", C::game, "casino", u"Würfel", u"W4 bis W20 — einzeln oder mehrere auf einmal",
               LanguageTexts{u"Würfel", u"Dice", u"Dobbelstenen", u"Dés", u"Dados", u"Dadi", u"Dados"},
               LanguageTexts{u"W4 bis W20 — einzeln oder mehrere auf einmal", u"D4 to D20 — single or multiple at once",
                             u"D4 tot D20 — één of meerdere tegelijk", u"D4 à D20 — un seul ou plusieurs à la fois",
                             u"D4 a D20 — uno o varios a la vez", u"D4 a D20 — uno o più alla volta",
                             u"D4 a D20 — um ou vários de uma vez"}),
      personal("vier_gewinnt", C::game, "apps", u"Vier gewinnt", u"Vier in eine Reihe — gegen den Computer",
               LanguageTexts{u"Vier gewinnt", u"Four in a Row", u"Vier op een rij", u"Quatre en ligne",
                             u"Cuatro en raya", u"Quattro in fila", u"Quatro em linha"},
               LanguageTexts{u"Vier in eine Reihe — gegen den Computer", u"Four in a row — against the computer",
                             u"Vier op een rij — tegen de computer", u"Quatre en ligne — contre l’ordinateur",
                             u"Cuatro en raya — contra el ordenador", u"Quattro in fila — contro il computer",
                             u"Quatro em linha — contra o computador"}),
  };
}

}  // namespace

}  // namespace diz::plugins
