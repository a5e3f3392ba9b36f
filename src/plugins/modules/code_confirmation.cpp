/*
 * Supplies the code, the comparison and the two localized labels of a confirmation dialog; it
 * stores no code, so the caller keeps the shown one and passes it back to matches.
 */
#include "plugins/modules/code_confirmation.h"

#include "ui/i18n.h"

#include <QRandomGenerator>

namespace diz::plugins {

// The upper bound is exclusive, and the lower one rules out codes with leading zeros.
QString CodeConfirmation::newCode() { return QString::number(QRandomGenerator::system()->bounded(100000, 1000000)); }

bool CodeConfirmation::matches(const QString& shown, const QString& typed) {
  // Without the first test an empty input would confirm an empty code.
  return !shown.isEmpty() && typed == shown;
}

QString CodeConfirmation::codeLabel() {
  return ui::I18n::pickLocalized(
      ui::I18n::languageMap({u"Bestätigungscode", u"Confirmation code", u"Bevestigingscode", u"Code de confirmation",
                             u"Código de confirmación", u"Codice di conferma", u"Código de confirmação"}));
}

QString CodeConfirmation::cancelLabel() {
  return ui::I18n::pickLocalized(
      ui::I18n::languageMap({u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"}));
}

}  // namespace diz::plugins

#include "moc_code_confirmation.cpp"  // NOLINT(bugprone-suspicious-include): moc output
