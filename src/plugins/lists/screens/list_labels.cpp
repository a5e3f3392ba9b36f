/*
 * Looks each word up by its German text through ui::I18n::translate on every call and stores
 * nothing here, so a changed German literal is also a changed lookup key.
 */
#include "plugins/lists/screens/list_labels.h"

#include "plugins/lists/date_polls/doodle_texts.h"
#include "ui/i18n.h"

namespace diz::plugins::lists {

QString labelCancel() { return ui::I18n::translate(QStringLiteral("Abbrechen")); }
QString labelEdit() { return ui::I18n::translate(QStringLiteral("Bearbeiten")); }
QString labelDelete() { return ui::I18n::translate(QStringLiteral("Löschen")); }
QString labelSave() { return ui::I18n::translate(QStringLiteral("Speichern")); }
QString labelAssignTo() { return ui::I18n::translate(QStringLiteral("Zuordnen zu")); }
QString labelChannel() { return ui::I18n::translate(QStringLiteral("Channel")); }
QString labelFolder() { return ui::I18n::translate(QStringLiteral("Ordner")); }
QString labelTotal() { return ui::I18n::translate(QStringLiteral("Gesamt")); }
QString labelPolls() { return ui::I18n::translate(QStringLiteral("Umfragen")); }

// The lists:: qualifier is needed: inside the member function the bare name finds the member
// itself, which would call itself without end. pickTimeWord has a name of its own and needs none.
QString ListLabels::allDayWord() { return lists::allDayWord(); }
QString ListLabels::pickTime() { return pickTimeWord(); }
QString ListLabels::allDayQuestion() { return lists::allDayQuestion(); }

}  // namespace diz::plugins::lists

#include "moc_list_labels.cpp"  // NOLINT(bugprone-suspicious-include): moc output
