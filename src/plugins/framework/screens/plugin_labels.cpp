#include "plugins/framework/screens/plugin_labels.h"

#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "ui/i18n.h"

namespace diz::plugins {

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
bool isJoined(const QString& roomId) {
  if (!backend::DizBackend::isInstalled()) return false;
  const std::optional<backend::DizRoom> room = backend::DizBackend::instance().roomsFacade().room(roomId);
  return room && room->membership == backend::DizMembership::join;
}

}  // namespace diz::plugins

#include "moc_plugin_labels.cpp"  // NOLINT(bugprone-suspicious-include): moc output
