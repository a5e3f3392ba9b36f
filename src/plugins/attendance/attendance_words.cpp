/*
 * Looks up display texts by a fixed key in one table that holds seven translations per key, and
 * turns numeric permission levels into labels. A lookup finds the key's row, has the i18n helper
 * turn the row into a language map, and lets that helper pick the text for the current language.
 * The level labels use the same lookup for level 0 and bypass the table for other levels. The
 * table is built once, on first use, and not changed afterwards.
 */
#include "plugins/attendance/attendance_words.h"

#include "ui/i18n.h"

#include <QHash>

#include <array>

namespace diz::plugins::attendance {

namespace {

using Texts = std::array<const char16_t*, 7>;

// The position in a row decides the language: German, English, Dutch, French, Spanish, Italian,
// Portuguese. A new row must keep this order, because nothing in the row names its languages. A
// row with too many texts does not compile, but one with too few does, and its last entries are
// then null pointers.
const QHash<QString, Texts>& words() {
  // A function-local static is built on the first call, so no hash has to exist during program
  // start, and C++ lets one thread build it while others wait. Keys must be unique: of two rows
  // with the same key, the later one replaces the earlier one without a message.
  static const QHash<QString, Texts> kWords{
      {QStringLiteral("lists"),
       {u"Anwesenheitslisten", u"Attendance lists", u"Aanwezigheidslijsten", u"Listes de présence",
        u"Listas de asistencia", u"Elenchi presenze", u"Listas de presença"}},
      {QStringLiteral("noList"),
       {u"Noch keine Anwesenheitsliste", u"No attendance list yet", u"Nog geen aanwezigheidslijst",
        u"Pas encore de liste de présence", u"Aún no hay lista de asistencia", u"Ancora nessun elenco presenze",
        u"Ainda sem lista de presença"}},
      {QStringLiteral("deleteList"),
       {u"Liste löschen", u"Delete list", u"Lijst verwijderen", u"Supprimer la liste", u"Eliminar lista",
        u"Elimina elenco", u"Eliminar lista"}},
      {QStringLiteral("deleteListQuestion"),
       {u"Liste und alle Termine unwiderruflich löschen?", u"Permanently delete list and all sessions?",
        u"Lijst en alle sessies definitief verwijderen?", u"Supprimer définitivement la liste et toutes les séances ?",
        u"¿Eliminar definitivamente la lista y todas las sesiones?",
        u"Eliminare definitivamente l’elenco e tutte le sessioni?",
        u"Eliminar definitivamente a lista e todas as sessões?"}},
      {QStringLiteral("newList"),
       {u"Neue Anwesenheitsliste", u"New attendance list", u"Nieuwe aanwezigheidslijst", u"Nouvelle liste de présence",
        u"Nueva lista de asistencia", u"Nuovo elenco presenze", u"Nova lista de presença"}},
      {QStringLiteral("listName"),
       {u"Name der Liste", u"List name", u"Naam van de lijst", u"Nom de la liste", u"Nombre de la lista",
        u"Nome dell’elenco", u"Nome da lista"}},
      {QStringLiteral("selfCheckIn"),
       {u"Selbst eintragen", u"Self check-in", u"Zelf aanmelden", u"Auto-pointage", u"Registro propio",
        u"Registrazione autonoma", u"Registo próprio"}},
      {QStringLiteral("selfCheckInHint"),
       {u"Mitglieder können ihre eigene Anwesenheit eintragen", u"Members can mark their own attendance",
        u"Leden kunnen hun eigen aanwezigheid aangeven", u"Les membres peuvent indiquer leur propre présence",
        u"Los miembros pueden marcar su propia asistencia", u"I membri possono segnare la propria presenza",
        u"Os membros podem marcar a sua própria presença"}},
      {QStringLiteral("statsPublic"),
       {u"Statistik öffentlich", u"Public statistics", u"Openbare statistiek", u"Statistiques publiques",
        u"Estadísticas públicas", u"Statistiche pubbliche", u"Estatísticas públicas"}},
      {QStringLiteral("statsPublicHint"),
       {u"Alle Mitglieder können die Anwesenheitsstatistik sehen", u"All members can see the attendance statistics",
        u"Alle leden kunnen de aanwezigheidsstatistiek zien",
        u"Tous les membres peuvent voir les statistiques de présence",
        u"Todos los miembros pueden ver las estadísticas de asistencia",
        u"Tutti i membri possono vedere le statistiche delle presenze",
        u"Todos os membros podem ver as estatísticas de presença"}},
      {QStringLiteral("minLevel"),
       {u"Mindest-Level", u"Minimum level", u"Minimumniveau", u"Niveau minimum", u"Nivel mínimo", u"Livello minimo",
        u"Nível mínimo"}},
      {QStringLiteral("everyone"), {u"Alle", u"Everyone", u"Iedereen", u"Tout le monde", u"Todos", u"Tutti", u"Todos"}},
      {QStringLiteral("rolesHint"),
       {u"Leer = alle Rollen dürfen die Liste sehen", u"Empty = all roles can see the list",
        u"Leeg = alle rollen mogen de lijst zien", u"Vide = tous les rôles peuvent voir la liste",
        u"Vacío = todos los roles pueden ver la lista", u"Vuoto = tutti i ruoli possono vedere l’elenco",
        u"Vazio = todas as funções podem ver a lista"}},
      {QStringLiteral("sessions"),
       {u"Termine", u"Sessions", u"Sessies", u"Séances", u"Sesiones", u"Sessioni", u"Sessões"}},
      {QStringLiteral("statistics"),
       {u"Statistik", u"Statistics", u"Statistiek", u"Statistiques", u"Estadísticas", u"Statistiche", u"Estatísticas"}},
      {QStringLiteral("noSessions"),
       {u"Noch keine Termine", u"No sessions yet", u"Nog geen sessies", u"Pas encore de séances",
        u"Aún no hay sesiones", u"Ancora nessuna sessione", u"Ainda sem sessões"}},
      {QStringLiteral("present"),
       {u"Anwesend", u"Present", u"Aanwezig", u"Présent", u"Presente", u"Presente", u"Presente"}},
      {QStringLiteral("addSession"),
       {u"Termin hinzufügen", u"Add session", u"Sessie toevoegen", u"Ajouter une séance", u"Añadir sesión",
        u"Aggiungi sessione", u"Adicionar sessão"}},
      {QStringLiteral("deleteSession"),
       {u"Termin löschen", u"Delete session", u"Sessie verwijderen", u"Supprimer la séance", u"Eliminar sesión",
        u"Elimina sessione", u"Eliminar sessão"}},
      {QStringLiteral("single"), {u"Einzel", u"Single", u"Eenmalig", u"Unique", u"Única", u"Singola", u"Única"}},
      {QStringLiteral("weekly"),
       {u"Wöchentlich", u"Weekly", u"Wekelijks", u"Hebdomadaire", u"Semanal", u"Settimanale", u"Semanal"}},
      {QStringLiteral("monthly"),
       {u"Monatlich", u"Monthly", u"Maandelijks", u"Mensuel", u"Mensual", u"Mensile", u"Mensal"}},
      {QStringLiteral("date"), {u"Datum", u"Date", u"Datum", u"Date", u"Fecha", u"Data", u"Data"}},
      {QStringLiteral("startDate"),
       {u"Startdatum", u"Start date", u"Startdatum", u"Date de début", u"Fecha de inicio", u"Data di inizio",
        u"Data de início"}},
      {QStringLiteral("until"), {u"Bis zum", u"Until", u"Tot en met", u"Jusqu’au", u"Hasta", u"Fino al", u"Até"}},
      {QStringLiteral("statsAdminsOnly"),
       {u"Statistik nur für Admins sichtbar", u"Statistics visible to admins only",
        u"Statistiek alleen zichtbaar voor beheerders", u"Statistiques visibles uniquement par les admins",
        u"Estadísticas visibles solo para administradores", u"Statistiche visibili solo agli amministratori",
        u"Estatísticas visíveis apenas para administradores"}},
      {QStringLiteral("settings"),
       {u"Einstellungen", u"Settings", u"Instellingen", u"Paramètres", u"Ajustes", u"Impostazioni", u"Definições"}},
      {QStringLiteral("export"),
       {u"Exportieren", u"Export", u"Exporteren", u"Exporter", u"Exportar", u"Esporta", u"Exportar"}},
      {QStringLiteral("saved"),
       {u"Gespeichert: ", u"Saved: ", u"Opgeslagen: ", u"Enregistré : ", u"Guardado: ", u"Salvato: ", u"Guardado: "}},
      {QStringLiteral("removeGuest"),
       {u"entfernen?", u"entfernen?", u"entfernen?", u"entfernen?", u"entfernen?", u"entfernen?", u"entfernen?"}},
      {QStringLiteral("guest"), {u"Gast", u"Gast", u"Gast", u"Gast", u"Gast", u"Gast", u"Gast"}},
      {QStringLiteral("guestHint"),
       {u"z.B. Carla", u"e.g. Carla", u"bijv. Carla", u"p. ex. Carla", u"p. ej. Carla", u"ad es. Carla",
        u"p. ex. Carla"}},
      {QStringLiteral("listHint"),
       {u"z.B. Vereinstraining", u"e.g. club training", u"bijv. clubtraining", u"p. ex. entraînement du club",
        u"p. ej. entrenamiento del club", u"ad es. allenamento del club", u"p. ex. treino do clube"}},
  };
  // Returning a reference keeps callers on the one table. attendanceWord depends on that, because
  // it calls this function twice and compares iterators from both calls.
  return kWords;
}

}  // namespace

// Names are compared exactly, including case: "noList" finds its row, "nolist" gives an empty
// string. With Italian as the current language, "until" gives "Fino al". Some texts are meant to
// be continued by the caller, such as "saved", whose text ends in a colon and a space.
QString attendanceWord(const QString& name) {
  // constFind gives access to the row in place, without copying the array and without adding an
  // entry for an unknown name, as a non-const operator[] would.
  const auto found = words().constFind(name);
  // This check has to come before the dereference below, since the end iterator points to no row.
  if (found == words().cend()) return {};
  // The language is chosen anew on every call, so a text fetched after a language change is in the
  // new language, while strings fetched earlier stay as they were.
  return ui::I18n::pickLocalized(ui::I18n::languageMap(*found));
}

// Values are matched exactly and not as ranges: 50 gives "Moderator", but 49 gives "49" and 51
// gives "51". A negative level also ends up as its number, so -1 gives "-1".
QString attendanceLevelLabel(qint64 level) {
  switch (level) {
    // The one label that follows the language: "Alle" in German, "Everyone" in English, "Tutti" in
    // Italian.
    case 0: return attendanceWord(QStringLiteral("everyone"));
    // The role names are literals on purpose of the lookup rule above: they have no row in the
    // table, so asking attendanceWord for them would give an empty string.
    case 25: return QStringLiteral("Member");
    case 50: return QStringLiteral("Moderator");
    case 100: return QStringLiteral("Admin");
    // A level without a name still gets a visible label, so a list set to 30 shows "30" and not a
    // blank.
    default: return QString::number(level);
  }
}

}  // namespace diz::plugins::attendance
