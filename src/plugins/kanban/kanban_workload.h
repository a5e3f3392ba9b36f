#pragma once

// The workload of one kanban board, per assigned member: the hours of his open cards and the
// weeks of lead time they mean against the weekly hours he gave for the sprint planning linked to
// the board. Built once from the board's cards and columns; the screen reads the linked planning,
// the availabilities and the display names and hands them in.

#include "plugins/kanban/kanban_records.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace diz::kanban {

// The first column (in column order) whose trimmed, lower-cased name is "erledigt", "done",
// "fertig", "abgeschlossen" or "closed".
std::optional<QString> findDoneColumn(const QList<KanbanColumn>& columns);

// The part of a user id before its first ":", without its first "@".
QString userLocalPart(const QString& userId);

struct KanbanWorkloadEntry {
  QString userId;
  QString displayName;
  // The sum of the estimates of the member's open cards.
  double openHours = 0.0;
  // The member's open cards, estimated or not.
  int openCards = 0;
  // The seven weekday hours of his profile for the linked planning; 0 without one.
  double weeklyHours = 0.0;

  // Open hours / weekly hours; none without weekly hours.
  std::optional<double> leadWeeks() const;
  bool operator==(const KanbanWorkloadEntry&) const = default;
};

struct KanbanWorkload {
  bool hasDoneColumn = false;
  bool hasPlanning = false;
  // By lead time, largest first (none last), equal leads by open hours, largest first.
  QList<KanbanWorkloadEntry> entries;
  // The estimates of open cards without an assignee.
  double unassignedHours = 0.0;
  // Open cards whose estimate is exactly 0.
  int unestimated = 0;
};

struct KanbanWorkloadScreen {
  struct Inputs {
    // The board's cards in card order and its columns in column order.
    QList<KanbanCard> cards;
    QList<KanbanColumn> columns;
    // The linked planning's id; none when no planning names the board.
    std::optional<QString> planningId;
    // The member's weekly hours for the planning (asked only with a planning).
    std::function<double(const QString& userId, const QString& planningId)> weeklyHours;
    // The member's display name, none (or empty) when the room's members do not know one.
    std::function<std::optional<QString>(const QString& userId)> displayName;
  };
  // The rows in order of first appearance among the open cards, then sorted.
  static KanbanWorkload entries(const Inputs& inputs);
};

}  // namespace diz::kanban
