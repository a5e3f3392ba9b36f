#pragma once

// The texts and small rules of the to-do screens. Dates use German patterns and weekday names
// whatever the app language; the priorities, the two assign-mode titles of the new-list dialog
// and the words "von" and "mir" stay German; everything else follows the language.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace diz::plugins::lists {

// The overview's card: "{offen} offen · {erledigt} erledigt", or "Noch nichts drauf" without a
// task.
QString todoCountLine(int open, int done);
// "1 überfällig", "{n} überfällig"; empty for none.
QString todoOverdueLine(int overdue);
// "Nur Admins verteilen" on an admin-only list's card.
QString todoAdminOnlyLine();
// The new-list dialog's "Anlegen": only with a name that is not blank.
bool canCreateTodoList(const QString& name);
// The new-list dialog's two choices: title (German in every language) and subtitle.
QString todoModeTitle(bool adminOnly);
QString todoModeSubtitle(bool adminOnly);

// The list screen's filter chip: "Nur meine", or "Nur meine ({n})" with own open tasks.
QString todoOnlyMineLabel(int ownOpen);
// The text where no task is shown.
QString todoEmptyText(bool onlyMine);
// The due date chip, "EE, dd.MM." (German); empty without a due time.
QString todoDueChip(qint64 dueAtMs);
// The assignee chip: "Ich" for the own user, else the name.
QString todoAssigneeChip(bool own, const QString& name);
// "von mir" or "von " + the name.
QString todoDoneByChip(bool own, const QString& name);
// The assign sheet: the heading with the task's title, and a member's row ("Mir" for the own
// user, else the display name, else the user id).
QString todoAssignHeading(const QString& title);
QString todoNobodyLabel();
QString todoMemberLabel(bool own, const QString& displayName, const QString& userId);
// The refusals of the list screen.
QString todoAssignRefusal();
QString todoBlankTitleRefusal();
// The delete question's message with the list's name.
QString todoDeleteListMessage(const QString& name);

// The menu: "label" and "value" per entry; "Erledigte entfernen" only with done tasks.
QList<QVariantMap> todoMenuItems(int doneCount, bool mayDelete);

// The task editor's due-date row: "EEEE, dd.MM.yyyy" (German), or "Kein Termin".
QString todoEditorDueText(qint64 dueAtMs);
// "Niedrig", "Normal", "Hoch", by priority rank.
QStringList todoPriorityLabels();
// A chosen day as a due time: the day's local midnight.
qint64 todoDueTimeOf(const QDate& day);

// The days the due-date choice offers: from 1 January of the previous year to 1 January five
// years ahead; it opens at the set due date, also one outside those days, or today without one.
struct TodoDueRange {
  QDate initial;
  QDate first;
  QDate last;
  bool operator==(const TodoDueRange&) const = default;
};
TodoDueRange todoDueRange(qint64 dueAtMs, const QDate& today);

}  // namespace diz::plugins::lists
