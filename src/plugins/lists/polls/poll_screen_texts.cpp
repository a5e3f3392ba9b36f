/*
 * Builds the German-keyed texts and rounded percentages that the poll screens show, from plain
 * values and without any state of its own.
 */
#include "plugins/lists/polls/poll_screen_texts.h"

#include "ui/i18n.h"

#include <algorithm>
#include <cmath>

namespace diz::plugins::lists {

QString chatPollStatusLine(const ChatPoll& poll, int voterCount) {
  QStringList parts;
  parts.append(ui::I18n::translate(poll.closed ? QStringLiteral("Geschlossen") : QStringLiteral("Noch offen")));
  if (poll.multiSelect) parts.append(ui::I18n::translate(QStringLiteral("Mehrfachauswahl")));
  // One voter needs a sentence of its own; 0 takes the plural form, "0 Personen".
  parts.append(voterCount == 1 ? ui::I18n::translate(QStringLiteral("1 Person hat abgestimmt"))
                               : ui::I18n::translate(QStringLiteral("{n} Personen haben abgestimmt"),
                                                     {{QStringLiteral("n"), QString::number(voterCount)}}));
  return parts.join(QStringLiteral(" · "));
}

QString voterNamesLine(QStringList names) {
  // By character code: capital letters before small ones.
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
  if (names.size() <= 3) return names.join(QStringLiteral(", "));
  // Five names give the first three and " +2".
  return names.mid(0, 3).join(QStringLiteral(", ")) + QStringLiteral(" +") + QString::number(names.size() - 3);
}

int pollPercent(int count, int total) {
  if (total < 1) return 0;
  return static_cast<int>(std::lround(100.0 * count / total));
}

QString chatPollDeleteQuestion(const QString& question) {
  return ui::I18n::translate(QStringLiteral("„{frage}\" wird für alle im Chat gelöscht, samt Ergebnis."),
                             {{QStringLiteral("frage"), question}});
}

}  // namespace diz::plugins::lists
