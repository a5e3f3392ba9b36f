// The room plugins of the catalog, in registration order; "shopping", "todo" and "travel" are
// made from their core tools.

#include "plugins/framework/catalog/builtin_catalog.h"

#include "plugins/framework/screens/plugin_screens.h"

namespace diz::plugins {

namespace {

using C = PluginCategory;

// One constant table entry, from which plugin() builds a descriptor. The tables fill it by
// position, so the order of the members is the order of the values in every row. Several
// neighbours share a type, and two swapped texts would compile and simply show up in the wrong
// place. A new member belongs at the end with a default value, as stateStore has; put in the
// middle, it would shift the values of all existing rows.
struct Row {
  const char* id;
  // A label on the row, not a grouping of the tables. Free entries such as "community_wiki" and
  // "photo_gallery" stand between club entries, so the finished list is not sorted by category,
  // and a caller that wants groups has to collect them itself. Moving a row to sit beside others
  // of its category would change the registration order.
  PluginCategory category;
  // The rows use 0 or 50. The level is chosen per plugin and does not follow from the category: in
  // the business group "calendar" and "time" have 0 while "kanban" and "sprint" have 50, and among
  // the free ones "polls" has 0 and "starter_kit" has 50. It therefore has to be set deliberately
  // in a new row rather than copied from a neighbour.
  int level;
  // An icon's name, not its image. It is no key either, since rows share icons: "calendar" and
  // "dienstplan" both use "calendar_month_outlined", "starter_kit" and "sprint" both use
  // "rocket_launch", and the two video course rows use "ondemand_video". Some names end in
  // "_outlined" and others do not, so the suffix is part of the name and has to be written out.
  const char* icon;
  // The German title on its own, next to the translated set. In the rows that spell out their
  // names it equals the first text of `names`, so a new title has to be entered in both places;
  // otherwise code reading the plain name and code reading the translation show different titles.
  const char16_t* name;
  // The German description on its own. Unlike the title, it may differ from the first text of
  // `descriptions`: the "support" row speaks of customer support here and of a full ticket system
  // there, and the video course rows give the storage size only in the translated set. One can
  // therefore not be derived from the other. Long texts are split into adjacent literals, which
  // the compiler joins without adding anything, so the space between two words has to stand inside
  // one of the pieces.
  const char16_t* description;
  // Where a row spells them out, the texts run German, English, Dutch, French, Spanish, Italian,
  // Portuguese, as in "Kalender", "Calendar", "Agenda", "Calendrier", "Calendario", "Calendario",
  // "Calendário". The position alone says which language a text is in, so equal texts are
  // repeated, never left out; "agenda" lists the same word seven times. "bierdeckel" and "kanban"
  // take shared constants instead, so a change to those constants reaches other entries as well.
  LanguageTexts names;
  // The same seven languages in the same order as `names`. Every row writes its own set here, even
  // where the names come from a shared constant, so these texts can be edited without touching
  // another entry.
  LanguageTexts descriptions;
  // The room-state store its screens take (RoomPluginDescriptor::stateStore).
  const char* stateStore = "";
};

// Turns a row into the descriptor the catalog shares. The id, icon, texts and store name become
// QStrings of the descriptor's own, so it does not point back into the row for them. The screens
// are different: the descriptor holds just a reference to them inside its builder, so the
// PluginScreens object has to outlive every descriptor made here, and every copy of such a
// builder.
std::shared_ptr<const RoomPluginDescriptor> plugin(const Row& row, const PluginScreens& screens) {
  // Created as a non-const object so that the fields can be filled one after another. The
  // function's return type adds the const, and from then on holders can read the descriptor but
  // not change it through their pointer.
  auto made = std::make_shared<RoomPluginDescriptor>();
  // Has to be set before the builder is made below, since the builder copies the id from the
  // descriptor. The Latin-1 conversion takes one byte as one character, which is exact for the
  // plain ASCII ids in the tables; a letter such as "ä" in a UTF-8 source would come out as two
  // wrong characters.
  made->id = QString::fromLatin1(row.id);
  made->category = row.category;
  // Copied as it stands, with no check against a range and no comparison with a user's level.
  // Building the list is the same for everyone, so whoever offers or opens a plugin has to apply
  // the level.
  made->requiredPowerLevel = row.level;
  // Only the name is carried over; no icon is looked up here, so a misspelt one is not noticed
  // while the catalog is built. The names are ASCII, as the Latin-1 conversion needs.
  made->iconName = QString::fromLatin1(row.icon);
  // With no length given, fromUtf16 reads up to the terminating zero, which the u"" literals of
  // the tables bring along. The titles and descriptions are UTF-16 because they hold characters
  // Latin-1 lacks, such as the long dash "—" in many descriptions; the id conversion above would
  // not do for them.
  made->name = QString::fromUtf16(row.name);
  made->description = QString::fromUtf16(row.description);
  // The whole set goes in, not the text of the current language. The descriptor is thus
  // independent of the language in force when the catalog is built, and the choice can be made
  // when the text is shown.
  made->localizedName = Translation{row.names};
  // Taken from the row's set and not from `description`, because the two German texts differ in
  // some rows: "kassenbuch" says "Geschäftsjahr" in the plain text and "Geschäftsjahr frei
  // wählbar" in the translated one.
  made->localizedDescription = Translation{row.descriptions};
  // Four rows name a store: "gruppenkasse", "doodle", "polls" and "anwesenheit". In each of them
  // the name equals the id, yet it cannot be taken from the id in general, because the other rows
  // leave the value out and get the member's default. A new plugin whose screens need a store has
  // to name it as the last value of its row.
  made->stateStore = QString::fromLatin1(row.stateStore);
  // Captures the id by value and the screens by reference. Capturing `made` instead would let the
  // descriptor own a builder that owns the descriptor, and the reference count could never reach
  // zero. Capturing the row would tie the builder to the argument of this call. The body does not
  // run now: building the catalog opens no page, and each later call of the builder asks for one
  // anew.
  made->builder = [&screens, id = made->id](const QString& spaceRoomId) {
    // The page is chosen by the plugin's id, and the space room comes in as a named argument. For
    // the "kanban" descriptor and a space room R the call is page("kanban", {"spaceId": R}). All
    // rows share this one form, so a plugin from these tables that needs further arguments at
    // opening would need a builder of its own.
    return screens.page(id, {{QStringLiteral("spaceId"), spaceRoomId}});
  };
  // The shared pointer converts to one that points to const without copying the descriptor, so the
  // object filled above is the very one the catalog holds.
  return made;
}

// Before the three rows made from core tools.
const Row kFirstRows[] = {
    {"starter_kit",
     C::free,
     50,
     "rocket_launch",
     u"Starter-Kit",
     u"Erstellt automatisch Bereiche und Channels als Grundgerüst für deinen Space — mit Serverregeln, Café und "
     u"Plauderecke",
     {u"Starter-Kit", u"Starter Kit", u"Startpakket", u"Kit de démarrage", u"Kit de inicio", u"Kit di avvio",
      u"Kit inicial"},
     {u"Erstellt automatisch Bereiche und Channels als Grundgerüst für deinen Space — mit Serverregeln, Café und "
      u"Plauderecke",
      u"Automatically creates sections and channels as a basic structure for your space — with server rules, café "
      u"and lounge",
      u"Maakt automatisch secties en kanalen aan als basisstructuur voor je space — met serverregels, café en "
      u"kletshoek",
      u"Crée automatiquement des sections et des canaux comme structure de base de ton espace — avec règles du "
      u"serveur, café et salon",
      u"Crea automáticamente secciones y canales como estructura básica de tu espacio — con normas del servidor, "
      u"café y sala de charla",
      u"Crea automaticamente sezioni e canali come struttura di base del tuo spazio — con regole del server, caffè e "
      u"salotto",
      u"Cria automaticamente secções e canais como estrutura base do seu espaço — com regras do servidor, café e "
      u"sala de conversa"}},
    {"bierdeckel",
     C::free,
     50,
     "receipt_long_outlined",
     u"Bierdeckel",
     u"Artikel und Preise erfassen, Strichliste führen",
     kTallyNames,
     {u"Artikel und Preise erfassen, Strichliste führen", u"Track items and prices, keep a tally",
      u"Artikelen en prijzen bijhouden, turflijst bijhouden", u"Noter articles et prix, tenir un décompte",
      u"Registra artículos y precios, lleva la cuenta", u"Annota articoli e prezzi, tieni il conto",
      u"Registe artigos e preços, mantenha a contagem"}},
    {"gruppenkasse",
     C::free,
     50,
     "account_balance_wallet_outlined",
     u"Gruppenkasse",
     u"Ausgaben aufteilen, Salden berechnen, Ausgleichsvorschläge",
     {u"Gruppenkasse", u"Group Fund", u"Groepskas", u"Caisse commune", u"Caja grupal", u"Cassa comune",
      u"Caixa coletiva"},
     {u"Ausgaben aufteilen, Salden berechnen, Ausgleichsvorschläge",
      u"Split expenses, calculate balances, settlement suggestions",
      u"Uitgaven verdelen, saldi berekenen, voorstellen voor verrekening",
      u"Partager les dépenses, calculer les soldes, propositions de remboursement",
      u"Reparte gastos, calcula saldos, sugerencias de liquidación",
      u"Dividi le spese, calcola i saldi, proposte di conguaglio",
      u"Divida despesas, calcule saldos, sugestões de acerto"},
     "gruppenkasse"},
    {"doodle",
     C::free,
     0,
     "calendar_month",
     u"Terminfindung",
     u"Gemeinsam den besten Termin finden",
     {u"Terminfindung", u"Schedule Poll", u"Afspraken plannen", u"Sondage de dates", u"Búsqueda de fechas",
      u"Sondaggio date", u"Pesquisa de datas"},
     {u"Gemeinsam den besten Termin finden", u"Find the best date together", u"Samen de beste datum vinden",
      u"Trouver ensemble la meilleure date", u"Encontrad juntos la mejor fecha", u"Trovate insieme la data migliore",
      u"Encontrem juntos a melhor data"},
     "doodle"},
    {"polls",
     C::free,
     0,
     "poll_outlined",
     u"Umfragen",
     u"Erstelle Umfragen in Channels oder Ordnern",
     {u"Umfragen", u"Polls", u"Peilingen", u"Sondages", u"Encuestas", u"Sondaggi", u"Enquetes"},
     {u"Erstelle Umfragen in Channels oder Ordnern", u"Create polls in channels or folders",
      u"Maak peilingen in kanalen of mappen", u"Crée des sondages dans des canaux ou des dossiers",
      u"Crea encuestas en canales o carpetas", u"Crea sondaggi in canali o cartelle",
      u"Crie enquetes em canais ou pastas"},
     "polls"},
};

// After the three rows made from core tools.
const Row kLaterRows[] = {
    {"calendar",
     C::business,
     0,
     "calendar_month_outlined",
     u"Kalender",
     u"Mehrere Kalender pro Space, zugeordnet zu Channels oder Ordnern",
     {u"Kalender", u"Calendar", u"Agenda", u"Calendrier", u"Calendario", u"Calendario", u"Calendário"},
     {u"Mehrere Kalender pro Space, zugeordnet zu Channels oder Ordnern",
      u"Multiple calendars per space, assigned to channels or folders",
      u"Meerdere agenda’s per space, gekoppeld aan kanalen of mappen",
      u"Plusieurs calendriers par espace, attribués à des canaux ou des dossiers",
      u"Varios calendarios por espacio, asignados a canales o carpetas",
      u"Più calendari per spazio, assegnati a canali o cartelle",
      u"Vários calendários por espaço, atribuídos a canais ou pastas"}},
    {"kanban",
     C::business,
     50,
     "view_kanban",
     u"Kanban Board",
     u"Aufgaben in Spalten organisieren — mit Drag & Drop zwischen Offen, In Arbeit und Erledigt",
     kKanbanNames,
     {u"Aufgaben in Spalten organisieren — mit Drag & Drop zwischen Offen, In Arbeit und Erledigt",
      u"Organise tasks in columns — drag & drop between Open, In Progress and Done",
      u"Taken in kolommen ordenen — met slepen tussen Open, Bezig en Klaar",
      u"Organiser les tâches en colonnes — glisser-déposer entre Ouvert, En cours et Terminé",
      u"Organiza tareas en columnas — arrastrar y soltar entre Abierto, En curso y Hecho",
      u"Organizza i compiti in colonne — trascina tra Aperto, In corso e Fatto",
      u"Organize tarefas em colunas — arrastar e largar entre Aberto, Em curso e Concluído"}},
    {"meeting_notes",
     C::business,
     50,
     "edit_note",
     u"DIZ Notes",
     u"Kollaborative Notizen pro Channel — mit Rich-Text-Editor, 6 Templates (Protokoll, Weekly, Daily, Retro, 1:1) "
     u"und Auto-Save",
     {u"DIZ Notes", u"DIZ Notes", u"Vergadernotities", u"Notes de réunion", u"Notas de reunión", u"Note riunione",
      u"Notas de reunião"},
     {u"Kollaborative Notizen pro Channel — mit Rich-Text-Editor, 6 Templates (Protokoll, Weekly, Daily, Retro, "
      u"1:1) und Auto-Save",
      u"Collaborative notes per channel — with rich text editor, 6 templates (protocol, weekly, daily, retro, 1:1) "
      u"and auto-save",
      u"Gezamenlijke notities per kanaal — met rich-text-editor, 6 sjablonen (notulen, weekly, daily, retro, 1:1) "
      u"en automatisch opslaan",
      u"Notes collaboratives par canal — avec éditeur de texte enrichi, 6 modèles (compte rendu, weekly, daily, "
      u"rétro, 1:1) et enregistrement automatique",
      u"Notas colaborativas por canal — con editor de texto enriquecido, 6 plantillas (acta, weekly, daily, retro, "
      u"1:1) y guardado automático",
      u"Note collaborative per canale — con editor di testo formattato, 6 modelli (verbale, weekly, daily, retro, "
      u"1:1) e salvataggio automatico",
      u"Notas colaborativas por canal — com editor de texto formatado, 6 modelos (ata, weekly, daily, retro, 1:1) "
      u"e gravação automática"}},
    {"sprint",
     C::business,
     50,
     "rocket_launch",
     u"Sprint Planning",
     u"Agile Sprint-Planung mit Backlog, Story Points und Sprint-Board",
     {u"Sprint Planning", u"Sprint Planning", u"Sprint Planning", u"Planification Sprint", u"Planificación Sprint",
      u"Sprint Planning", u"Planejamento Sprint"},
     {u"Agile Sprint-Planung mit Backlog, Story Points und Sprint-Board",
      u"Agile sprint planning with backlog, story points and sprint board",
      u"Agile sprintplanning met backlog, story points en sprintbord",
      u"Planification agile de sprints avec backlog, story points et tableau de sprint",
      u"Planificación ágil de sprints con backlog, story points y tablero de sprint",
      u"Pianificazione agile degli sprint con backlog, story point e sprint board",
      u"Planeamento ágil de sprints com backlog, story points e quadro de sprint"}},
    {"time",
     C::business,
     0,
     "schedule",
     u"Zeiten",
     u"Verfügbarkeit und Stundenbuchung für Sprint-Planungen",
     {u"Zeiten", u"Time Tracking", u"Tijden", u"Temps", u"Tiempos", u"Tempi", u"Tempos"},
     {u"Verfügbarkeit und Stundenbuchung für Sprint-Planungen", u"Availability and time booking for sprint plannings",
      u"Beschikbaarheid en urenregistratie voor sprintplanningen",
      u"Disponibilité et saisie des heures pour les planifications de sprint",
      u"Disponibilidad y registro de horas para planificaciones de sprint",
      u"Disponibilità e registrazione delle ore per le pianificazioni degli sprint",
      u"Disponibilidade e registo de horas para planeamentos de sprint"}},
    {"support",
     C::business,
     50,
     "support_agent",
     u"Support Bot",
     u"Kundensupport per /support-Befehl — privater Chat mit konfigurierbaren Support-Accounts",
     {u"Support Bot", u"Support Bot", u"Support Bot", u"Support Bot", u"Support Bot", u"Support Bot", u"Support Bot"},
     {u"Vollwertiges Ticketsystem mit /support-Befehl — privater Chat mit konfigurierbaren Support-Accounts",
      u"Full ticket system with /support command — private chat with configurable support accounts",
      u"Volwaardig ticketsysteem met /support-opdracht — privéchat met instelbare supportaccounts",
      u"Système de tickets complet avec la commande /support — chat privé avec des comptes de support configurables",
      u"Sistema de tickets completo con el comando /support — chat privado con cuentas de soporte configurables",
      u"Sistema di ticket completo con il comando /support — chat privata con account di supporto configurabili",
      u"Sistema de tickets completo com o comando /support — conversa privada com contas de suporte configuráveis"}},
    {"dienstplan",
     C::business,
     50,
     "calendar_month_outlined",
     u"Dienstplan",
     u"Schichten aus einem Wochenmuster ausrollen, Abwesenheiten berücksichtigen",
     {u"Dienstplan", u"Shift plan", u"Dienstrooster", u"Planning de service", u"Plan de turnos", u"Piano turni",
      u"Plano de turnos"},
     {u"Schichten aus einem Wochenmuster ausrollen, Abwesenheiten berücksichtigen",
      u"Roll out shifts from a weekly pattern, taking absences into account",
      u"Diensten uitrollen vanuit een weekpatroon, rekening houdend met afwezigheid",
      u"Déployer les services à partir d’un modèle hebdomadaire, en tenant compte des absences",
      u"Genera turnos a partir de un patrón semanal, teniendo en cuenta las ausencias",
      u"Genera i turni da uno schema settimanale, tenendo conto delle assenze",
      u"Gere turnos a partir de um padrão semanal, tendo em conta as ausências"}},
    {"raumbuchung",
     C::business,
     50,
     "meeting_room_outlined",
     u"Raumbuchung",
     u"Räume, Fahrzeuge und Geräte belegen — Tagesansicht, wahlweise mit Freigabe",
     {u"Raumbuchung", u"Room booking", u"Ruimtereservering", u"Réservation de salles", u"Reserva de salas",
      u"Prenotazione sale", u"Reserva de salas"},
     {u"Räume, Fahrzeuge und Geräte belegen — Tagesansicht, wahlweise mit Freigabe",
      u"Book rooms, vehicles and equipment — day view, optionally with approval",
      u"Ruimtes, voertuigen en apparatuur reserveren — dagweergave, optioneel met goedkeuring",
      u"Réserver salles, véhicules et équipements — vue journalière, avec validation au choix",
      u"Reserva salas, vehículos y equipos — vista diaria, opcionalmente con aprobación",
      u"Prenota sale, veicoli e attrezzature — vista giornaliera, a scelta con approvazione",
      u"Reserve salas, veículos e equipamentos — vista diária, opcionalmente com aprovação"}},
    {"kursplan",
     C::business,
     50,
     "school_outlined",
     u"Kursplan",
     u"Kurse mit Terminen, An- und Abmeldung mit Nachricht, Warteliste — und ein eigener Raum je Kurs für Mitteilungen",
     {u"Kursplan", u"Course schedule", u"Cursusrooster", u"Plan de cours", u"Plan de cursos", u"Piano corsi",
      u"Plano de cursos"},
     {u"Kurse mit Terminen, An- und Abmeldung mit Nachricht, Warteliste — und ein eigener Raum je Kurs für "
      u"Mitteilungen",
      u"Courses with dates, sign-up and cancellation with a message, waiting list — and a room per course for "
      u"announcements",
      u"Cursussen met data, aan- en afmelden met bericht, wachtlijst — en een eigen ruimte per cursus voor "
      u"mededelingen",
      u"Cours avec dates, inscription et désinscription avec message, liste d’attente — et un salon par cours pour "
      u"les annonces",
      u"Cursos con fechas, inscripción y baja con mensaje, lista de espera — y una sala por curso para avisos",
      u"Corsi con date, iscrizione e disdetta con messaggio, lista d’attesa — e una stanza per corso per gli avvisi",
      u"Cursos com datas, inscrição e cancelamento com mensagem, lista de espera — e uma sala por curso para avisos"}},
    {"agenda",
     C::business,
     50,
     "event_note_outlined",
     u"Agenda",
     u"Einträge mit erwartetem Termin und Spanne — Wochenlast, Zuständigkeit, Verlauf",
     {u"Agenda", u"Agenda", u"Agenda", u"Agenda", u"Agenda", u"Agenda", u"Agenda"},
     {u"Einträge mit erwartetem Termin und Spanne — Wochenlast, Zuständigkeit, Verlauf",
      u"Entries with an expected date and a range — weekly load, ownership, history",
      u"Items met een verwachte datum en marge — weekbelasting, verantwoordelijkheid, geschiedenis",
      u"Entrées avec une date prévue et une marge — charge hebdomadaire, responsabilité, historique",
      u"Entradas con una fecha prevista y un margen — carga semanal, responsabilidad, historial",
      u"Voci con una data prevista e un margine — carico settimanale, responsabilità, cronologia",
      u"Entradas com uma data prevista e uma margem — carga semanal, responsabilidade, histórico"}},
    {"zeiterfassung",
     C::business,
     50,
     "punch_clock",
     u"Zeiterfassung",
     u"Arbeitszeiten buchen, Urlaub und Gleitzeit beantragen und genehmigen",
     {u"Zeiterfassung", u"Time tracking", u"Tijdregistratie", u"Suivi du temps", u"Registro horario",
      u"Rilevazione presenze", u"Registo de tempo"},
     {u"Arbeitszeiten buchen, Urlaub und Gleitzeit beantragen und genehmigen",
      u"Record working hours, request and approve leave and flexitime",
      u"Werktijden registreren, verlof en glijtijd aanvragen en goedkeuren",
      u"Saisir les heures de travail, demander et approuver congés et horaires variables",
      u"Registra horas de trabajo, solicita y aprueba vacaciones y horario flexible",
      u"Registra l’orario di lavoro, richiedi e approva ferie e flessibilità",
      u"Registe horas de trabalho, peça e aprove férias e horário flexível"}},
    {"personalakte",
     C::business,
     50,
     "folder_shared_outlined",
     u"Personalakte",
     u"Stammdaten der Beschäftigten — getrennt vom Team-Kanal, für die Personalstelle",
     {u"Personalakte", u"Personnel file", u"Personeelsdossier", u"Dossier du personnel", u"Expediente de personal",
      u"Fascicolo del personale", u"Processo individual"},
     {u"Stammdaten der Beschäftigten — getrennt vom Team-Kanal, für die Personalstelle",
      u"Employee master data — separate from the team channel, for HR only",
      u"Stamgegevens van medewerkers — gescheiden van het teamkanaal, alleen voor HR",
      u"Données de base des employés — séparées du canal d’équipe, pour les RH uniquement",
      u"Datos maestros de los empleados — separados del canal del equipo, solo para RR. HH.",
      u"Dati anagrafici dei dipendenti — separati dal canale del team, solo per l’ufficio personale",
      u"Dados mestres dos colaboradores — separados do canal da equipa, só para os RH"}},
    {"material",
     C::business,
     50,
     "local_shipping_outlined",
     u"Materialbestellung",
     u"Der Monteur bestellt von der Baustelle, der Chef bestätigt und bestellt — mit Nachricht im Kanal und "
     u"Bestellschein als PDF",
     {u"Materialbestellung", u"Material order", u"Materiaalbestelling", u"Commande de matériel", u"Pedido de material",
      u"Ordine materiale", u"Pedido de material"},
     {u"Der Monteur bestellt von der Baustelle, der Chef bestätigt und bestellt — mit Nachricht im Kanal und "
      u"Bestellschein als PDF",
      u"The fitter orders from the site, the boss confirms and orders — with a message in the channel and an order "
      u"sheet as PDF",
      u"De monteur bestelt vanaf de bouwplaats, de baas bevestigt en bestelt — met bericht in het kanaal en "
      u"bestelbon als PDF",
      u"Le monteur commande depuis le chantier, le chef confirme et commande — avec un message dans le canal et un "
      u"bon de commande en PDF",
      u"El montador pide desde la obra, el jefe confirma y pide — con un mensaje en el canal y la hoja de pedido en "
      u"PDF",
      u"Il montatore ordina dal cantiere, il capo conferma e ordina — con un messaggio nel canale e il modulo "
      u"d’ordine in PDF",
      u"O montador encomenda a partir da obra, o chefe confirma e encomenda — com mensagem no canal e nota de "
      u"encomenda em PDF"}},
    {"auftrag",
     C::business,
     50,
     "draw_outlined",
     u"Auftragsbestätigung",
     u"Beim Kunden Auftrag ausfüllen, per Finger unterschreiben lassen, PDF mitgeben — unterschrieben heisst "
     u"eingefroren",
     {u"Auftragsbestätigung", u"Order confirmation", u"Opdrachtbevestiging", u"Confirmation de commande",
      u"Confirmación de pedido", u"Conferma d’ordine", u"Confirmação de encomenda"},
     {u"Beim Kunden Auftrag ausfüllen, per Finger unterschreiben lassen, PDF mitgeben — unterschrieben heisst "
      u"eingefroren",
      u"Fill in the order at the customer’s, have it signed with a finger, hand over the PDF — signed means frozen",
      u"De opdracht bij de klant invullen, met de vinger laten tekenen, de PDF meegeven — getekend is bevroren",
      u"Remplir la commande chez le client, la faire signer du doigt, remettre le PDF — signé signifie figé",
      u"Rellena el pedido en casa del cliente, haz que lo firme con el dedo, entrega el PDF — firmado significa "
      u"congelado",
      u"Compila l’ordine dal cliente, fallo firmare con il dito, consegna il PDF — firmato significa bloccato",
      u"Preencha a encomenda no cliente, peça a assinatura com o dedo, entregue o PDF — assinado significa "
      u"congelado"}},
    {"mappe",
     C::business,
     50,
     "folder_open_outlined",
     u"Kunden- / Projektmappe",
     u"Eine Mappe je Projekt, Kunde oder Patient — Checkliste abhaken mit Nachweis, eigene Vorlagen, Fälligkeiten mit "
     u"Erinnerung",
     {u"Kunden- / Projektmappe", u"Customer / project file", u"Klant- / projectmap", u"Dossier client / projet",
      u"Carpeta de cliente / proyecto", u"Cartella cliente / progetto", u"Pasta de cliente / projeto"},
     {u"Eine Mappe je Projekt, Kunde oder Patient — Checkliste abhaken mit Nachweis, eigene Vorlagen, Fälligkeiten "
      u"mit Erinnerung",
      u"One file per project, customer or patient — tick off a checklist with a record, your own templates, due "
      u"dates with reminders",
      u"Eén map per project, klant of patiënt — checklist afvinken met bewijs, eigen sjablonen, deadlines met "
      u"herinnering",
      u"Un dossier par projet, client ou patient — cocher une liste avec justificatif, modèles personnels, "
      u"échéances avec rappel",
      u"Una carpeta por proyecto, cliente o paciente — marca la lista con comprobante, plantillas propias, "
      u"vencimientos con recordatorio",
      u"Una cartella per progetto, cliente o paziente — spunta la checklist con prova, modelli propri, scadenze con "
      u"promemoria",
      u"Uma pasta por projeto, cliente ou paciente — assinale a lista com comprovativo, modelos próprios, prazos "
      u"com lembrete"}},
    {"anwesenheit",
     C::clubs,
     0,
     "how_to_reg_outlined",
     u"Anwesenheit",
     u"Anwesenheitslisten für Trainings, Meetings und Events",
     {u"Anwesenheit", u"Attendance", u"Aanwezigheid", u"Présence", u"Asistencia", u"Presenze", u"Presença"},
     {u"Anwesenheitslisten für Trainings, Meetings und Events", u"Attendance lists for trainings, meetings and events",
      u"Aanwezigheidslijsten voor trainingen, vergaderingen en evenementen",
      u"Listes de présence pour entraînements, réunions et événements",
      u"Listas de asistencia para entrenamientos, reuniones y eventos",
      u"Elenchi presenze per allenamenti, riunioni ed eventi", u"Listas de presença para treinos, reuniões e eventos"},
     "anwesenheit"},
    {"work_plan",
     C::clubs,
     50,
     "assignment_outlined",
     u"Arbeitspläne",
     u"Schichten und Positionen für Veranstaltungen planen — Helfer können sich selbst eintragen oder werden vom "
     u"Planer "
     u"zugewiesen",
     {u"Arbeitspläne", u"Work Plans", u"Werkplannen", u"Plans de travail", u"Planes de trabajo", u"Piani di lavoro",
      u"Planos de trabalho"},
     {u"Schichten und Positionen für Veranstaltungen planen — Helfer können sich selbst eintragen oder werden vom "
      u"Planer zugewiesen",
      u"Plan shifts and positions for events — helpers can sign up themselves or be assigned by the planner",
      u"Diensten en posities voor evenementen plannen — helpers schrijven zich zelf in of worden door de planner "
      u"ingedeeld",
      u"Planifier créneaux et postes pour des événements — les bénévoles s’inscrivent eux-mêmes ou sont affectés "
      u"par le planificateur",
      u"Planifica turnos y puestos para eventos — los voluntarios se apuntan solos o los asigna el planificador",
      u"Pianifica turni e postazioni per gli eventi — i volontari si iscrivono da soli o vengono assegnati dal "
      u"pianificatore",
      u"Planeie turnos e posições para eventos — os voluntários inscrevem-se sozinhos ou são atribuídos pelo "
      u"planeador"}},
    {"event_calendar",
     C::clubs,
     0,
     "event_outlined",
     u"Veranstaltungskalender",
     u"Termine und Veranstaltungen im Agenda-Format — mit Kategorien und Export in den Geräte-Kalender",
     {u"Veranstaltungskalender", u"Event Calendar", u"Evenementenkalender", u"Calendrier des événements",
      u"Calendario de eventos", u"Calendario eventi", u"Calendário de eventos"},
     {u"Termine und Veranstaltungen im Agenda-Format — mit Kategorien und Export in den Geräte-Kalender",
      u"Events and dates in agenda format — with categories and export to device calendar",
      u"Afspraken en evenementen in agendavorm — met categorieën en export naar de apparaatagenda",
      u"Dates et événements au format agenda — avec catégories et export vers le calendrier de l’appareil",
      u"Citas y eventos en formato agenda — con categorías y exportación al calendario del dispositivo",
      u"Appuntamenti ed eventi in formato agenda — con categorie ed esportazione nel calendario del dispositivo",
      u"Compromissos e eventos em formato de agenda — com categorias e exportação para o calendário do dispositivo"}},
    {"community_events",
     C::free,
     0,
     "event_available_outlined",
     u"Community-Veranstaltungen",
     u"Mitglieder tragen selbst Veranstaltungen ein — Freigabe durch Moderatoren, mit Zu- und Absage",
     {u"Community-Veranstaltungen", u"Community Events", u"Community-evenementen", u"Événements communautaires",
      u"Eventos comunitarios", u"Eventi della community", u"Eventos da comunidade"},
     {u"Mitglieder tragen selbst Veranstaltungen ein — Freigabe durch Moderatoren, mit Zu- und Absage",
      u"Members add their own events — moderator approval, with RSVP",
      u"Leden voegen zelf evenementen toe — goedkeuring door moderators, met aan- en afmelden",
      u"Les membres ajoutent leurs propres événements — validation par les modérateurs, avec réponse de participation",
      u"Los miembros añaden sus propios eventos — aprobación de moderadores, con confirmación de asistencia",
      u"I membri inseriscono i propri eventi — approvazione dei moderatori, con adesione o rinuncia",
      u"Os membros adicionam os seus próprios eventos — aprovação dos moderadores, com confirmação de presença"}},
    {"community_wiki",
     C::free,
     0,
     "menu_book",
     u"Community-Wiki",
     u"Gemeinsamer Wissensspeicher — Regeln, Anleitungen und FAQ, nach Kategorien geordnet und durchsuchbar",
     {u"Community-Wiki", u"Community Wiki", u"Community-wiki", u"Wiki communautaire", u"Wiki comunitaria",
      u"Wiki della community", u"Wiki da comunidade"},
     {u"Gemeinsamer Wissensspeicher — Regeln, Anleitungen und FAQ, nach Kategorien geordnet und durchsuchbar",
      u"Shared knowledge base — rules, guides and FAQ, organised by category and searchable",
      u"Gedeelde kennisbank — regels, handleidingen en FAQ, op categorie geordend en doorzoekbaar",
      u"Base de connaissances partagée — règles, guides et FAQ, classés par catégorie et consultables",
      u"Base de conocimiento compartida — normas, guías y preguntas frecuentes, por categorías y con búsqueda",
      u"Base di conoscenza condivisa — regole, guide e FAQ, ordinate per categoria e ricercabili",
      u"Base de conhecimento partilhada — regras, guias e perguntas frequentes, por categoria e pesquisável"}},
    {"photo_gallery",
     C::free,
     0,
     "photo_library_outlined",
     u"Foto-Galerie",
     u"Foto-Alben an einen Channel gehängt — sortierbar, verschlüsselt und beim Hochladen automatisch verkleinert",
     {u"Foto-Galerie", u"Photo Gallery", u"Fotogalerij", u"Galerie photo", u"Galería de fotos", u"Galleria fotografica",
      u"Galeria de fotos"},
     {u"Foto-Alben an einen Channel gehängt — sortierbar, verschlüsselt und beim Hochladen automatisch verkleinert",
      u"Photo albums attached to a channel — sortable, encrypted and automatically downscaled on upload",
      u"Fotoalbums aan een kanaal gekoppeld — sorteerbaar, versleuteld en bij uploaden automatisch verkleind",
      u"Albums photo rattachés à un canal — triables, chiffrés et réduits automatiquement à l’envoi",
      u"Álbumes de fotos vinculados a un canal — ordenables, cifrados y reducidos automáticamente al subirlos",
      u"Album fotografici collegati a un canale — ordinabili, crittografati e ridimensionati automaticamente al "
      u"caricamento",
      u"Álbuns de fotos associados a um canal — ordenáveis, encriptados e reduzidos automaticamente ao carregar"}},
    {"club_kit",
     C::clubs,
     50,
     "groups_outlined",
     u"Vereins-Kit",
     u"Automatische Einrichtung für Vereine: Vorstand + Teams mit eigenen Bereichen, Channels und Rollen",
     {u"Vereins-Kit", u"Club Kit", u"Verenigingspakket", u"Kit d'association", u"Kit de club", u"Kit associazione",
      u"Kit de clube"},
     {u"Automatische Einrichtung für Vereine: Vorstand + Teams mit eigenen Bereichen, Channels und Rollen",
      u"Automatic setup for clubs: board + teams with sections, channels and roles",
      u"Automatische inrichting voor verenigingen: bestuur + teams met eigen secties, kanalen en rollen",
      u"Configuration automatique pour les associations : bureau + équipes avec sections, canaux et rôles",
      u"Configuración automática para clubes: junta directiva + equipos con secciones, canales y roles",
      u"Configurazione automatica per associazioni: direttivo + squadre con sezioni, canali e ruoli",
      u"Configuração automática para clubes: direção + equipas com secções, canais e funções"}},
    {"bulletin_board",
     C::clubs,
     0,
     "campaign_outlined",
     u"Schwarzes Brett",
     u"Pinnbare Ankündigungen pro Channel — mit Lesebestätigung und Prioritäten",
     {u"Schwarzes Brett", u"Bulletin Board", u"Prikbord", u"Tableau d'affichage", u"Tablón de anuncios", u"Bacheca",
      u"Quadro de avisos"},
     {u"Pinnbare Ankündigungen pro Channel — mit Lesebestätigung und Prioritäten",
      u"Pinnable announcements per channel — with read receipts and priorities",
      u"Vast te pinnen mededelingen per kanaal — met leesbevestiging en prioriteiten",
      u"Annonces épinglables par canal — avec accusés de lecture et priorités",
      u"Anuncios fijables por canal — con confirmación de lectura y prioridades",
      u"Annunci fissabili per canale — con conferma di lettura e priorità",
      u"Avisos fixáveis por canal — com confirmação de leitura e prioridades"}},
    {"inventory",
     C::clubs,
     50,
     "inventory_2_outlined",
     u"Inventar",
     u"Gegenstände verwalten, ausleihen und zurückgeben — mit Kategorien und Verfügbarkeitsanzeige",
     {u"Inventar", u"Inventory", u"Inventaris", u"Inventaire", u"Inventario", u"Inventario", u"Inventário"},
     {u"Gegenstände verwalten, ausleihen und zurückgeben — mit Kategorien und Verfügbarkeitsanzeige",
      u"Manage items, lend and return — with categories and availability display",
      u"Voorwerpen beheren, uitlenen en terugbrengen — met categorieën en beschikbaarheid",
      u"Gérer des objets, les prêter et les rendre — avec catégories et affichage de la disponibilité",
      u"Gestiona objetos, préstalos y devuélvelos — con categorías e indicación de disponibilidad",
      u"Gestisci oggetti, prestali e restituiscili — con categorie e indicazione della disponibilità",
      u"Gira objetos, empreste e devolva — com categorias e indicação de disponibilidade"}},
    {"kassenbuch",
     C::clubs,
     50,
     "euro_symbol",
     u"Kassenbuch",
     u"Einnahmen und Ausgaben über mehrere Konten, Geschäftsjahr, Jahresabschluss",
     {u"Kassenbuch", u"Cash book", u"Kasboek", u"Livre de caisse", u"Libro de caja", u"Libro cassa", u"Livro de caixa"},
     {u"Einnahmen und Ausgaben über mehrere Konten, Geschäftsjahr frei wählbar, Jahresabschluss",
      u"Income and expenses across several accounts, freely chosen fiscal year, annual closing",
      u"Inkomsten en uitgaven over meerdere rekeningen, vrij te kiezen boekjaar, jaarafsluiting",
      u"Recettes et dépenses sur plusieurs comptes, exercice au choix, clôture annuelle",
      u"Ingresos y gastos en varias cuentas, ejercicio fiscal a elegir, cierre anual",
      u"Entrate e uscite su più conti, esercizio a scelta, chiusura annuale",
      u"Receitas e despesas em várias contas, ano fiscal à escolha, fecho anual"}},
    {"mitglieder",
     C::clubs,
     50,
     "badge_outlined",
     u"Mitgliederliste",
     u"Mitglieder verwalten mit frei wählbaren Spalten, Import und Export als CSV",
     {u"Mitgliederliste", u"Member list", u"Ledenlijst", u"Liste des membres", u"Lista de miembros", u"Elenco soci",
      u"Lista de membros"},
     {u"Mitglieder verwalten mit frei wählbaren Spalten, Import und Export als CSV",
      u"Manage members with freely chosen columns, import and export as CSV",
      u"Leden beheren met vrij te kiezen kolommen, import en export als CSV",
      u"Gérer les membres avec des colonnes au choix, import et export en CSV",
      u"Gestiona miembros con columnas a elegir, importación y exportación en CSV",
      u"Gestisci i soci con colonne a scelta, importazione ed esportazione in CSV",
      u"Gira membros com colunas à escolha, importação e exportação em CSV"}},
    {"score_counter",
     C::free,
     0,
     "leaderboard",
     u"Punktezähler",
     u"Punkte zählen für Kartenspiele, Dart & Co. — gemeinsam im Channel",
     {u"Punktezähler", u"Score Counter", u"Puntenteller", u"Compteur de points", u"Contador de puntos",
      u"Contatore di punti", u"Contador de pontos"},
     {u"Punkte zählen für Kartenspiele, Dart & Co. — gemeinsam im Channel",
      u"Count scores for card games, darts & more — together in the channel",
      u"Punten tellen voor kaartspellen, darts & meer — samen in het kanaal",
      u"Compter les points aux cartes, aux fléchettes & plus — ensemble dans le canal",
      u"Cuenta puntos en juegos de cartas, dardos y más — juntos en el canal",
      u"Conta i punti a carte, freccette e altro — insieme nel canale",
      u"Conte pontos em jogos de cartas, dardos e mais — em conjunto no canal"}},
    {"videokurs_start",
     C::education,
     50,
     "ondemand_video",
     u"Videokurse Start",
     u"Eigene Videokurse im Kanal: Abschnitte, Lektionen, Fortschritt — rund 50 Stunden Kursmaterial",
     {u"Videokurse Start", u"Video Courses Start", u"Videocursussen Start", u"Cours vidéo Start", u"Videocursos Start",
      u"Videocorsi Start", u"Videocursos Start"},
     {u"Eigene Videokurse im Kanal: Abschnitte, Lektionen, Fortschritt und Offline-Ansicht · 50 GB, etwa 50 Stunden "
      u"in 1080p (grobe Schätzung)",
      u"Your own video courses in a channel: sections, lessons, progress and offline viewing · 50 GB, roughly 50 "
      u"hours of 1080p (rough estimate)",
      u"Eigen videocursussen in het kanaal: secties, lessen, voortgang en offline bekijken · 50 GB, ongeveer 50 uur "
      u"in 1080p (ruwe schatting)",
      u"Tes propres cours vidéo dans le canal : sections, leçons, progression et lecture hors ligne · 50 Go, environ "
      u"50 heures en 1080p (estimation approximative)",
      u"Tus propios videocursos en el canal: secciones, lecciones, progreso y vista sin conexión · 50 GB, unas 50 "
      u"horas en 1080p (estimación aproximada)",
      u"I tuoi videocorsi nel canale: sezioni, lezioni, avanzamento e visione offline · 50 GB, circa 50 ore in 1080p "
      u"(stima approssimativa)",
      u"Os seus próprios videocursos no canal: secções, lições, progresso e visualização offline · 50 GB, cerca de "
      u"50 horas em 1080p (estimativa aproximada)"}},
    {"videokurs_pro",
     C::education,
     50,
     "ondemand_video",
     u"Videokurse Pro",
     u"Eigene Videokurse im Kanal: Abschnitte, Lektionen, Fortschritt — rund 250 Stunden Kursmaterial",
     {u"Videokurse Pro", u"Video Courses Pro", u"Videocursussen Pro", u"Cours vidéo Pro", u"Videocursos Pro",
      u"Videocorsi Pro", u"Videocursos Pro"},
     {u"Eigene Videokurse im Kanal: Abschnitte, Lektionen, Fortschritt und Offline-Ansicht · 250 GB, etwa 250 "
      u"Stunden in 1080p (grobe Schätzung)",
      u"Your own video courses in a channel: sections, lessons, progress and offline viewing · 250 GB, roughly 250 "
      u"hours of 1080p (rough estimate)",
      u"Eigen videocursussen in het kanaal: secties, lessen, voortgang en offline bekijken · 250 GB, ongeveer 250 "
      u"uur in 1080p (ruwe schatting)",
      u"Tes propres cours vidéo dans le canal : sections, leçons, progression et lecture hors ligne · 250 Go, "
      u"environ 250 heures en 1080p (estimation approximative)",
      u"Tus propios videocursos en el canal: secciones, lecciones, progreso y vista sin conexión · 250 GB, unas 250 "
      u"horas en 1080p (estimación aproximada)",
      u"I tuoi videocorsi nel canale: sezioni, lezioni, avanzamento e visione offline · 250 GB, circa 250 ore in "
      u"1080p (stima approssimativa)",
      u"Os seus próprios videocursos no canal: secções, lições, progresso e visualização offline · 250 GB, cerca de "
      u"250 horas em 1080p (estimativa aproximada)"}},
    {"timetable",
     C::education,
     50,
     "school_outlined",
     u"Stundenplan",
     u"Wöchentlicher Stundenplan mit Fächern, Lehrern und Räumen",
     {u"Stundenplan", u"Timetable", u"Rooster", u"Emploi du temps", u"Horario", u"Orario", u"Horário"},
     {u"Wöchentlicher Stundenplan mit Fächern, Lehrern und Räumen",
      u"Weekly timetable with subjects, teachers and rooms", u"Wekelijks rooster met vakken, docenten en lokalen",
      u"Emploi du temps hebdomadaire avec matières, enseignants "
      u"et salles",
      u"Horario semanal con asignaturas, profesores y aulas", u"Orario settimanale con materie, insegnanti e aule",
      u"Horário semanal com disciplinas, professores e salas"}},
};

}  // namespace

// Joins two constant tables and three plugins made from core tools into one list, whose order is
// the registration order. `tools` should hold the core tools the catalog itself uses, as the three
// plugins are made from those objects. With one tool for each of the three ids the result has 5 +
// 3 + 30 = 38 entries. Each call builds new descriptors for the table rows, so two calls give
// equal rows but different objects, and `screens` is bound into the builders of all of them.
QList<std::shared_ptr<const RoomPluginDescriptor>> builtinRoomPlugins(
    const QList<std::shared_ptr<const RoomToolDescriptor>>& tools, const PluginScreens& screens) {
  // Filled strictly by appending, so the three steps below fix the order by their own sequence;
  // swapping two of them would move whole blocks of the catalog.
  QList<std::shared_ptr<const RoomPluginDescriptor>> out;
  // The table order is kept, so "starter_kit" is entry 0 and "polls" entry 4. The row is taken by
  // reference because it carries two full sets of translated texts that a copy would duplicate for
  // nothing.
  for (const Row& row : kFirstRows) out.append(plugin(row, screens));
  for (const char* id : {"shopping", "todo", "travel"}) {
    for (const auto& tool : tools) {
      if (tool->id == QLatin1String(id)) out.append(RoomPluginDescriptor::fromTool(tool, screens));
    }
  }
  // Comes last so that the tool-made plugins stand between the two tables. With all three present,
  // "calendar" is entry 8 and "timetable" entry 37; if one tool is missing, each later entry moves
  // up by one. Positions are therefore no lasting handle for a plugin, and its id is the value to
  // look it up by. A row added at the end of the second table leaves the existing order as it is.
  for (const Row& row : kLaterRows) out.append(plugin(row, screens));
  return out;
}

}  // namespace diz::plugins
