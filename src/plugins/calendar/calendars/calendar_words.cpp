/*
 * Looks up a word by name in a fixed table and hands its seven texts to the i18n helpers, which
 * pick one. The table is built once and only read afterwards, so a lookup changes no state here
 * and calls need no order among themselves. The picking is done anew on each call, because no
 * chosen text is kept in this code.
 */
#include "plugins/calendar/calendars/calendar_words.h"

#include "ui/i18n.h"

#include <QHash>

#include <array>

namespace diz::plugins::calendar {

namespace {

using Texts = std::array<const char16_t*, 7>;

// Each row is a name and its texts in the order German, English, Dutch, French, Spanish, Italian,
// Portuguese. The texts carry no language code, so their position is all that tells them apart:
// swapping two in a row still compiles but shows the wrong language. A row must repeat a text that
// two languages share, as "end" does with "Fin" at indexes 3 and 4 for French and Spanish. A row
// with fewer than seven texts also compiles and leaves null pointers at its end, while an eighth
// is a compile error.
const QHash<QString, Texts>& words() {
  // Built on the first call and kept until the program ends; C++ makes this first initialisation
  // happen once even when several threads arrive together. The rows hold bare pointers, which stay
  // valid because string literals live as long as the program. Names must be unique: of two rows
  // with the same name QHash keeps just one, without a message.
  static const QHash<QString, Texts> kWords{
      {QStringLiteral("calendar"),
       {u"Kalender", u"Calendar", u"Agenda", u"Calendrier", u"Calendario", u"Calendario", u"Calendário"}},
      {QStringLiteral("manageCategories"),
       {u"Kategorien verwalten", u"Manage categories", u"Categorieën beheren", u"Gérer les catégories",
        u"Gestionar categorías", u"Gestisci categorie", u"Gerir categorias"}},
      {QStringLiteral("eventCreated"),
       {u"Termin erstellt", u"Event created", u"Afspraak aangemaakt", u"Rendez-vous créé", u"Cita creada",
        u"Appuntamento creato", u"Compromisso criado"}},
      {QStringLiteral("eventDeleted"),
       {u"Termin gelöscht", u"Event deleted", u"Afspraak verwijderd", u"Rendez-vous supprimé", u"Cita eliminada",
        u"Appuntamento eliminato", u"Compromisso eliminado"}},
      {QStringLiteral("noUpcoming"),
       {u"Keine bevorstehenden Termine", u"No upcoming events", u"Geen komende afspraken", u"Aucun rendez-vous à venir",
        u"No hay citas próximas", u"Nessun appuntamento in arrivo", u"Sem compromissos próximos"}},
      {QStringLiteral("video"), {u"Video", u"Video", u"Video", u"Vidéo", u"Vídeo", u"Video", u"Vídeo"}},
      {QStringLiteral("live"), {u"LIVE", u"LIVE", u"LIVE", u"EN DIRECT", u"EN VIVO", u"LIVE", u"AO VIVO"}},
      {QStringLiteral("exportEvent"),
       {u"In Kalender exportieren", u"Export to calendar", u"Naar agenda exporteren", u"Exporter vers le calendrier",
        u"Exportar al calendario", u"Esporta nel calendario", u"Exportar para o calendário"}},
      {QStringLiteral("deleteEvent"),
       {u"Termin löschen", u"Delete Event", u"Afspraak verwijderen", u"Supprimer le rendez-vous", u"Eliminar cita",
        u"Elimina appuntamento", u"Eliminar compromisso"}},
      {QStringLiteral("newEvent"),
       {u"Neuer Termin", u"New Event", u"Nieuwe afspraak", u"Nouveau rendez-vous", u"Nueva cita", u"Nuovo appuntamento",
        u"Novo compromisso"}},
      {QStringLiteral("description"),
       {u"Beschreibung", u"Description", u"Beschrijving", u"Description", u"Descripción", u"Descrizione",
        u"Descrição"}},
      {QStringLiteral("start"), {u"Beginn", u"Start", u"Begin", u"Début", u"Inicio", u"Inizio", u"Início"}},
      {QStringLiteral("end"), {u"Ende", u"End", u"Einde", u"Fin", u"Fin", u"Fine", u"Fim"}},
      {QStringLiteral("none"), {u"Keine", u"None", u"Geen", u"Aucune", u"Ninguna", u"Nessuna", u"Nenhuma"}},
      {QStringLiteral("create"), {u"Erstellen", u"Create", u"Aanmaken", u"Créer", u"Crear", u"Crea", u"Criar"}},
      {QStringLiteral("endAfterStart"),
       {u"Endzeit muss nach Startzeit liegen", u"End time must be after start time",
        u"Eindtijd moet na begintijd liggen", u"L’heure de fin doit être après l’heure de début",
        u"La hora de fin debe ser posterior a la de inicio", u"L’ora di fine deve essere dopo l’ora di inizio",
        u"A hora de fim deve ser depois da hora de início"}},
      {QStringLiteral("newCategory"),
       {u"Neue Kategorie", u"New category", u"Nieuwe categorie", u"Nouvelle catégorie", u"Nueva categoría",
        u"Nuova categoria", u"Nova categoria"}},
      {QStringLiteral("categoryName"),
       {u"Kategoriename", u"Category name", u"Categorienaam", u"Nom de la catégorie", u"Nombre de la categoría",
        u"Nome della categoria", u"Nome da categoria"}},
      {QStringLiteral("createCalendar"),
       {u"Kalender erstellen", u"Create Calendar", u"Agenda aanmaken", u"Créer un calendrier", u"Crear calendario",
        u"Crea calendario", u"Criar calendário"}},
      {QStringLiteral("calendarName"),
       {u"Kalendername", u"Calendar name", u"Naam van de agenda", u"Nom du calendrier", u"Nombre del calendario",
        u"Nome del calendario", u"Nome do calendário"}},
      {QStringLiteral("editRoles"),
       {u"Bearbeitungsrollen", u"Edit roles", u"Bewerkingsrollen", u"Rôles d’édition", u"Roles de edición",
        u"Ruoli di modifica", u"Funções de edição"}},
      {QStringLiteral("allRoles"),
       {u"Alle Rollen", u"All roles", u"Alle rollen", u"Tous les rôles", u"Todos los roles", u"Tutti i ruoli",
        u"Todas as funções"}},
      {QStringLiteral("manageCalendars"),
       {u"Kalender verwalten", u"Manage Calendars", u"Agenda’s beheren", u"Gérer les calendriers",
        u"Gestionar calendarios", u"Gestisci calendari", u"Gerir calendários"}},
      {QStringLiteral("noCalendars"),
       {u"Noch keine Kalender eingerichtet", u"No calendars configured yet", u"Nog geen agenda’s ingesteld",
        u"Aucun calendrier configuré", u"Aún no hay calendarios configurados", u"Nessun calendario configurato",
        u"Ainda sem calendários configurados"}},
      {QStringLiteral("deleteCalendar"),
       {u"Kalender löschen", u"Delete calendar", u"Agenda verwijderen", u"Supprimer le calendrier",
        u"Eliminar calendario", u"Elimina calendario", u"Eliminar calendário"}},
      {QStringLiteral("deleteCalendarQuestion"),
       {u"Kalender und alle Termine löschen?", u"Delete calendar and all events?",
        u"Agenda en alle afspraken verwijderen?", u"Supprimer le calendrier et tous les rendez-vous ?",
        u"¿Eliminar el calendario y todas las citas?", u"Eliminare il calendario e tutti gli appuntamenti?",
        u"Eliminar o calendário e todos os compromissos?"}},
  };
  // Returned by reference, so a lookup copies no rows and the iterators taken from two calls
  // belong to the same hash and may be compared.
  return kWords;
}

}  // namespace

QString calendarWord(const QString& name) {
  // The match is exact and case-sensitive: "newEvent" finds its row, "newevent" does not. A name
  // changed in the table must therefore change at its callers too, and the compiler does not
  // notice one left behind.
  const auto found = words().constFind(name);
  // Must come before the dereference below, since the end iterator points to no row. A mistyped
  // name gives an empty text here, not an error.
  if (found == words().cend()) return {};
  return ui::I18n::pickLocalized(ui::I18n::languageMap(*found));
}

}  // namespace diz::plugins::calendar
