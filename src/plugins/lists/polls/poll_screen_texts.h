#pragma once

// The lines the poll screens draw from a poll and its votes.

#include "plugins/lists/polls/chat_poll.h"

#include <QString>
#include <QStringList>

namespace diz::plugins::lists {

// "Geschlossen" or "Noch offen", "Mehrfachauswahl" for multiple choice, then the voters
// ("1 Person hat abgestimmt", else "{n} Personen haben abgestimmt"), joined by " · ".
QString chatPollStatusLine(const ChatPoll& poll, int voterCount);
// The names sorted by character code; up to 3 all of them joined by ", ", from 4 on the first 3
// and " +" with the number of the others.
QString voterNamesLine(QStringList names);
// The count against the total in whole percent, rounded half away from zero; 0 below a total of 1.
int pollPercent(int count, int total);
// The delete question of a chat poll: „{frage}" wird für alle im Chat gelöscht, samt Ergebnis.
QString chatPollDeleteQuestion(const QString& question);

}  // namespace diz::plugins::lists
