/*
 * Looks up a German text in one static table of seven-language rows and returns the wording for
 * the current language. The table is built on first use and never changes afterwards, so lookups
 * share it without copying. The export message is put together separately and does not go through
 * the table.
 */
#include "plugins/calendar/event_calendars/event_calendar_texts.h"

#include "ui/i18n.h"

#include <QHash>

#include <array>

namespace diz::plugins::calendar {

namespace {

// de, en, nl, fr, es, it, pt.
using Texts = std::array<const char16_t*, 7>;

// The German text in column 0 is also the row's key, so a caller's string has to match it
// character for character. Changing the German wording here means changing it at each place that
// asks for it.
const QHash<QString, Texts>& texts() {
  // Built once, on the first call. The rows hold bare pointers, which stay valid because they
  // point at string literals.
  static const QHash<QString, Texts> kTexts = [] {
    const std::initializer_list<Texts> rows{
        {u"Veranstaltungen", u"Events", u"Evenementen", u"Événements", u"Eventos", u"Eventi", u"Eventos"},
        {u"Noch keine Veranstaltungskalender", u"No event calendars yet", u"Nog geen evenementenkalenders",
         u"Pas encore de calendrier d’événements", u"Aún no hay calendarios de eventos",
         u"Ancora nessun calendario eventi", u"Ainda sem calendários de eventos"},
        {u"Veranstaltungskalender erstellen", u"Create event calendar", u"Evenementenkalender aanmaken",
         u"Créer un calendrier d’événements", u"Crear calendario de eventos", u"Crea calendario eventi",
         u"Criar calendário de eventos"},
        {u"Bereich", u"Section", u"Sectie", u"Section", u"Sección", u"Sezione", u"Secção"},
        {u"Board-Name", u"Board name", u"Naam van het bord", u"Nom du tableau", u"Nombre del tablero",
         u"Nome della bacheca", u"Nome do quadro"},
        {u"Erstellen", u"Create", u"Aanmaken", u"Créer", u"Crear", u"Crea", u"Criar"},
        {u"Kategorie hinzufügen", u"Add category", u"Categorie toevoegen", u"Ajouter une catégorie",
         u"Añadir categoría", u"Aggiungi categoria", u"Adicionar categoria"},
        {u"Kategorie exportieren", u"Export category", u"Categorie exporteren", u"Exporter la catégorie",
         u"Exportar categoría", u"Esporta categoria", u"Exportar categoria"},
        {u"Keine Termine", u"No events", u"Geen afspraken", u"Aucun rendez-vous", u"No hay citas",
         u"Nessun appuntamento", u"Sem compromissos"},
        {u"Ganztägig", u"All day", u"Hele dag", u"Toute la journée", u"Todo el día", u"Tutto il giorno",
         u"Dia inteiro"},
        {u"In Kalender exportieren", u"Export to calendar", u"Naar agenda exporteren", u"Exporter vers le calendrier",
         u"Exportar al calendario", u"Esporta nel calendario", u"Exportar para o calendário"},
        {u"Neuer Termin", u"New Event", u"Nieuwe afspraak", u"Nouveau rendez-vous", u"Nueva cita",
         u"Nuovo appuntamento", u"Novo compromisso"},
        {u"Keine", u"None", u"Geen", u"Aucune", u"Ninguna", u"Nessuna", u"Nenhuma"},
        {u"Standort", u"Location", u"Locatie", u"Lieu", u"Ubicación", u"Luogo", u"Local"},
        {u"Beschreibung", u"Description", u"Beschrijving", u"Description", u"Descripción", u"Descrizione",
         u"Descrição"},
    };
    QHash<QString, Texts> table;
    // A second row with the same German text would replace the earlier one.
    for (const Texts& row : rows) table.insert(QString::fromUtf16(row[0]), row);
    return table;
  }();
  return kTexts;
}

}  // namespace

QString eventCalendarText(const QString& german) {
  const auto found = texts().constFind(german);
  // A text without a row comes back as it was given, so an untranslated caption shows in German
  // instead of empty.
  if (found == texts().cend()) return german;
  return ui::I18n::pickLocalized(ui::I18n::languageMap(*found));
}

// Joined piece by piece, not through placeholders, so a category name containing "%1" appears as
// typed. The count has no thousands separator: 1200 gives "1200 Termine aus …".
QString categoryExportText(qsizetype count, const QString& categoryName) {
  return QString::number(count) + QStringLiteral(" Termine aus \"") + categoryName +
         QStringLiteral("\" werden exportiert…");
}

}  // namespace diz::plugins::calendar
