#include "plugins/framework/screens/plugin_labels.h"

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

}  // namespace diz::plugins

#include "moc_plugin_labels.cpp"  // NOLINT(bugprone-suspicious-include): moc output
