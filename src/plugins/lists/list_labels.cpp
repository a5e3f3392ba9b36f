/*
 * Supplies the bodies of the label functions that need the translation or the date polls' texts.
 */
#include "plugins/lists/list_labels.h"

#include "plugins/lists/date_polls/doodle_texts.h"
#include "ui/i18n.h"

namespace diz::plugins::lists {

QString labelPolls() { return ui::I18n::translate(QStringLiteral("Umfragen")); }

// The qualifier is needed: a plain allDayWord() would find this member and recurse.
QString ListLabels::allDayWord() { return lists::allDayWord(); }
QString ListLabels::pickTime() { return pickTimeWord(); }
QString ListLabels::allDayQuestion() { return lists::allDayQuestion(); }

}  // namespace diz::plugins::lists

#include "moc_list_labels.cpp"  // NOLINT(bugprone-suspicious-include): moc output
