/*
 * Adds up the open work on a board per assignee and ranks the assignees by how many weeks it will
 * take them. entries() first looks for the done column, sums the cards outside it into rows, then
 * fills in hours and names through the caller's callbacks, and sorts last because the lead time
 * needs those hours. Nothing is kept between calls.
 */
#include "plugins/kanban/kanban_workload.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace diz::kanban {

std::optional<QString> findDoneColumn(const QList<KanbanColumn>& columns) {
  static const std::array<QString, 5> kDoneNames = {QStringLiteral("erledigt"), QStringLiteral("done"),
                                                    QStringLiteral("fertig"), QStringLiteral("abgeschlossen"),
                                                    QStringLiteral("closed")};
  for (const KanbanColumn& column : columns) {
    const QString name = column.name.trimmed().toLower();
    if (std::find(kDoneNames.begin(), kDoneNames.end(), name) != kDoneNames.end()) return column.id;
  }
  return std::nullopt;
}

// "@anna:host" gives "anna"; an id without a colon is kept whole apart from its first "@".
QString userLocalPart(const QString& userId) {
  QString local = userId.section(QLatin1Char(':'), 0, 0);
  const qsizetype at = local.indexOf(QLatin1Char('@'));
  if (at >= 0) local.remove(at, 1);
  return local;
}

// 30 open hours at 20 a week give 1.5 weeks; the check also keeps the division away from zero.
std::optional<double> KanbanWorkloadEntry::leadWeeks() const {
  if (weeklyHours <= 0.0) return std::nullopt;
  return openHours / weeklyHours;
}

KanbanWorkload KanbanWorkloadScreen::entries(const Inputs& inputs) {
  KanbanWorkload workload;
  const std::optional<QString> done = findDoneColumn(inputs.columns);
  workload.hasDoneColumn = done.has_value();
  workload.hasPlanning = inputs.planningId.has_value();
  QHash<QString, qsizetype> rowOf;
  for (const KanbanCard& card : inputs.cards) {
    // Without a done column every card counts as open.
    if (done && card.columnId == *done) continue;
    if (card.estimateHours == 0.0) ++workload.unestimated;
    const QString assignee = card.assigneeId.value_or(QString());
    if (assignee.isEmpty()) {
      workload.unassignedHours += card.estimateHours;
      continue;
    }
    // The hash keeps row indexes, not pointers, because appending may move the rows in memory.
    auto found = rowOf.constFind(assignee);
    if (found == rowOf.constEnd()) {
      found = rowOf.insert(assignee, workload.entries.size());
      KanbanWorkloadEntry made;
      made.userId = assignee;
      workload.entries.append(made);
    }
    KanbanWorkloadEntry& entry = workload.entries[*found];
    entry.openHours += card.estimateHours;
    ++entry.openCards;
  }
  for (KanbanWorkloadEntry& entry : workload.entries) {
    if (inputs.planningId && inputs.weeklyHours)
      entry.weeklyHours = inputs.weeklyHours(entry.userId, *inputs.planningId);
    const std::optional<QString> name = inputs.displayName ? inputs.displayName(entry.userId) : std::nullopt;
    entry.displayName = name && !name->isEmpty() ? *name : userLocalPart(entry.userId);
  }
  std::stable_sort(workload.entries.begin(), workload.entries.end(),
                   [](const KanbanWorkloadEntry& left, const KanbanWorkloadEntry& right) {
                     // -1 sorts members without weekly hours behind those with a lead of 0 or
                     // more; full ties keep their order of first appearance.
                     const double leftLead = left.leadWeeks().value_or(-1.0);
                     const double rightLead = right.leadWeeks().value_or(-1.0);
                     if (leftLead != rightLead) return leftLead > rightLead;
                     return left.openHours > right.openHours;
                   });
  return workload;
}

}  // namespace diz::kanban
