/*
 * Supplies words that plugin screens share, looked up anew on each call, and a few small helpers.
 * A label takes one of two paths: a German text handed to translate, or seven inline texts made
 * into a map from which pickLocalized chooses. Nothing is cached here, so a caller that keeps a
 * returned string keeps its language as well. The helpers at the end test category ids, show
 * errors and ask the installed backend about room membership.
 */
#include "plugins/framework/screens/plugin_labels.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

namespace diz::plugins {

// translate gets nothing but the German text, so respelling that text here also changes what is
// looked up.
QString labelCancel() { return ui::I18n::translate(QStringLiteral("Abbrechen")); }
QString labelEdit() { return ui::I18n::translate(QStringLiteral("Bearbeiten")); }
QString labelDelete() { return ui::I18n::translate(QStringLiteral("Löschen")); }
QString labelSave() { return ui::I18n::translate(QStringLiteral("Speichern")); }
QString labelAssignTo() { return ui::I18n::translate(QStringLiteral("Zuordnen zu")); }
QString labelChannel() { return ui::I18n::translate(QStringLiteral("Channel")); }
QString labelFolder() { return ui::I18n::translate(QStringLiteral("Ordner")); }
QString labelTotal() { return ui::I18n::translate(QStringLiteral("Gesamt")); }

// The score counter's shared words and test.
QString labelScoreCounter() {
  // The texts stand by position for German, English, Dutch, French, Spanish, Italian and
  // Portuguese; two swapped entries still compile and show the wrong language.
  return ui::I18n::pickLocalized(
      ui::I18n::languageMap({u"Punktezähler", u"Score Counter", u"Puntenteller", u"Compteur de points",
                             u"Contador de puntos", u"Contatore di punti", u"Contador de pontos"}));
}
QString labelError() {
  return ui::I18n::pickLocalized(
      ui::I18n::languageMap({u"Fehler", u"Error", u"Fout", u"Erreur", u"Error", u"Errore", u"Erro"}));
}
QString labelNoChats() {
  return ui::I18n::pickLocalized(ui::I18n::languageMap(
      {u"Keine Chats", u"No chats", u"Geen chats", u"Aucun chat", u"No hay chats", u"Nessuna chat", u"Sem conversas"}));
}
QString labelContacts() {
  return ui::I18n::pickLocalized(ui::I18n::languageMap(
      {u"Kontakte", u"Contacts", u"Contacten", u"Contacts", u"Contactos", u"Contatti", u"Contactos"}));
}
// --- the shared words of the cash, tally and score plugins, from inline maps ---

namespace {

// The array type fixes the upper limit: an eighth text does not compile. Too few do compile and
// leave null pointers at the end, so each call has to list all seven.
QString sharedWord(const std::array<const char16_t*, 7>& byLanguage) {
  return ui::I18n::pickLocalized(ui::I18n::languageMap(byLanguage));
}

}  // namespace

QString labelConfirmationCode() {
  return sharedWord({u"Bestätigungscode", u"Confirmation code", u"Bevestigingscode", u"Code de confirmation",
                     u"Código de confirmación", u"Codice di conferma", u"Código de confirmação"});
}
QString labelAdd() {
  return sharedWord({u"Hinzufügen", u"Add", u"Toevoegen", u"Ajouter", u"Agregar", u"Aggiungi", u"Adicionar"});
}
// Equal words are repeated, not left out: with one "Name" dropped, "Naam" would move to the
// English place and the last place would be null.
QString labelName() { return sharedWord({u"Name", u"Name", u"Naam", u"Nom", u"Nombre", u"Nome", u"Nome"}); }
// A whole phrase per language rather than labelAdd joined to a noun, because the word order
// differs: German puts the verb last, English first.
QString labelAddItem() {
  return sharedWord({u"Artikel hinzufügen", u"Add item", u"Artikel toevoegen", u"Ajouter un article",
                     u"Agregar artículo", u"Aggiungi articolo", u"Adicionar item"});
}
QString labelRename() {
  return sharedWord({u"Umbenennen", u"Rename", u"Hernoemen", u"Renommer", u"Renombrar", u"Rinomina", u"Renomear"});
}
QString labelLink() { return sharedWord({u"Link", u"Link", u"Link", u"Lien", u"Enlace", u"Collegamento", u"Ligação"}); }
QString labelAddExpense() {
  return sharedWord({u"Ausgabe hinzufügen", u"Add expense", u"Uitgave toevoegen", u"Ajouter une dépense",
                     u"Agregar gasto", u"Aggiungi spesa", u"Adicionar despesa"});
}
QString labelNoChannelsYet() {
  return sharedWord({u"Noch keine Channels", u"No channels yet", u"Nog geen kanalen", u"Pas encore de canaux",
                     u"Aún no hay canales", u"Ancora nessun canale", u"Ainda sem canais"});
}
QString labelNoSectionsYet() {
  return sharedWord({u"Noch keine Bereiche", u"No sections yet", u"Nog geen secties", u"Pas encore de sections",
                     u"Aún no hay secciones", u"Ancora nessuna sezione", u"Ainda sem secções"});
}
QString labelUntitled() {
  return sharedWord(
      {u"Ohne Titel", u"Untitled", u"Naamloos", u"Sans titre", u"Sin título", u"Senza titolo", u"Sem título"});
}
// The noun, as German "Archiv" shows, not the command to archive something; the English word alone
// would allow both.
QString labelArchive() {
  return sharedWord({u"Archiv", u"Archive", u"Archief", u"Archives", u"Archivo", u"Archivio", u"Arquivo"});
}
QString labelNotes() { return sharedWord({u"Notizen", u"Notes", u"Notities", u"Notes", u"Notas", u"Note", u"Notas"}); }
// Unlike the other labels this is a full sentence with its own full stop in each language, so text
// joined to it must not add one.
QString labelNoteCannotBeRestored() {
  return sharedWord({u"Diese Notiz kann nicht wiederhergestellt werden.", u"This note cannot be restored.",
                     u"Deze notitie kan niet worden hersteld.", u"Cette note ne pourra pas être restaurée.",
                     u"Esta nota no se puede restaurar.", u"Questa nota non potrà essere ripristinata.",
                     u"Esta nota não pode ser restaurada."});
}

QString labelAllowedRoles() {
  return sharedWord({u"Erlaubte Rollen", u"Allowed roles", u"Toegestane rollen", u"Rôles autorisés",
                     u"Roles permitidos", u"Ruoli consentiti", u"Funções permitidas"});
}
QString labelVisibility() {
  return sharedWord({u"Sichtbarkeit", u"Visibility", u"Zichtbaarheid", u"Visibilité", u"Visibilidad", u"Visibilità",
                     u"Visibilidade"});
}
QString labelExportFailed() {
  return sharedWord({u"Export fehlgeschlagen", u"Export failed", u"Exporteren mislukt", u"Échec de l’export",
                     u"Error al exportar", u"Esportazione non riuscita", u"Falha na exportação"});
}
QString labelExportCsv() {
  return sharedWord({u"Als CSV exportieren", u"Export as CSV", u"Exporteren als CSV", u"Exporter en CSV",
                     u"Exportar como CSV", u"Esporta come CSV", u"Exportar como CSV"});
}
QString labelExportPdf() {
  return sharedWord({u"Als PDF exportieren", u"Export as PDF", u"Exporteren als PDF", u"Exporter en PDF",
                     u"Exportar como PDF", u"Esporta come PDF", u"Exportar como PDF"});
}
QString labelAddGuest() {
  return sharedWord({u"Gast hinzufügen", u"Add guest", u"Gast toevoegen", u"Ajouter un invité", u"Agregar invitado",
                     u"Aggiungi ospite", u"Adicionar convidado"});
}
QString labelGuestName() {
  return sharedWord({u"Name des Gastes", u"Guest name", u"Naam van de gast", u"Nom de l’invité", u"Nombre del invitado",
                     u"Nome dell’ospite", u"Nome do convidado"});
}
QString labelTitle() { return sharedWord({u"Titel", u"Title", u"Titel", u"Titre", u"Título", u"Titolo", u"Título"}); }
QString labelCategory() {
  return sharedWord({u"Kategorie", u"Category", u"Categorie", u"Catégorie", u"Categoría", u"Categoria", u"Categoria"});
}
// The French, Spanish, Italian and Portuguese forms are masculine plural, so they do not fit in
// front of a feminine noun.
QString labelAll() { return sharedWord({u"Alle", u"All", u"Alle", u"Tous", u"Todos", u"Tutti", u"Todos"}); }
QString labelToday() { return sharedWord({u"Heute", u"Today", u"Vandaag", u"Aujourd’hui", u"Hoy", u"Oggi", u"Hoje"}); }
QString labelJoin() {
  return sharedWord({u"Beitreten", u"Join", u"Deelnemen", u"Rejoindre", u"Unirse", u"Partecipa", u"Participar"});
}

// A case-sensitive test of the prefix only: "custom::food" and a bare "custom::" pass,
// "custom:food" and an empty id do not.
bool customCategoryKey(const QString& id) { return id.startsWith(QStringLiteral("custom::")); }

// The screen serves only as a sign of life: the QPointer turns null once the object is destroyed,
// and the error is then dropped. The message itself goes through the one shared snack bar host.
void showThemedErrorSnack(const QPointer<QObject>& screen, const std::exception_ptr& error) {
  if (!screen) return;
  ui::SnackBarHost::instance().show(ui::userErrorText(error), ui::SnackBarHost::Kind::Error);
}

// False also covers no installed backend, a room the facade does not return and any membership
// other than join, so callers cannot tell these cases apart.
bool isJoined(const QString& roomId) {
  // Has to come before instance(), which is used only once a backend is installed.
  if (!backend::DizBackend::isInstalled()) return false;
  const std::optional<backend::DizRoom> room = backend::DizBackend::instance().graph().roomsFacade().room(roomId);
  return room && room->membership == backend::DizMembership::join;
}

}  // namespace diz::plugins

#include "moc_plugin_labels.cpp"  // NOLINT(bugprone-suspicious-include): moc output
