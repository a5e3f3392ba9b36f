#pragma once

// The records of sprint planning, one room state event each in the planning's room (the space),
// the state key being the record's id: backlog items ("com.diz.sprint.item") with their shares in
// sprints, and sprints ("com.diz.sprint.sprint"). Both name their planning under "planning_id"
// (missing or empty: the planning "__legacy__"); a deletion replaces the content by
// {"deleted": true}. Hours live as doubles and are written as whole minutes
// (plugins/framework/records/effort_hours.h). The plannings themselves are the space's board
// entries of kind sprint ("com.diz.sprint.planning", plugins/framework/boards/space_boards.h).

#include "backend/base/json.h"
#include "base/diz_error.h"
#include "plugins/framework/boards/record_time.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace diz::sprint {

inline const QString kItemType = QStringLiteral("com.diz.sprint.item");
inline const QString kSprintType = QStringLiteral("com.diz.sprint.sprint");
inline const QString kLegacyPlanningId = QStringLiteral("__legacy__");

// A key that holds another JSON type than its record allows.
class SprintFormatError : public DizError {
 public:
  using DizError::DizError;
};

enum class SprintPriority { none, low, medium, high };
enum class SprintItemStatus { todo, doing, done };
enum class SprintStatus { planning, active, done };

// The value names as written; a reader takes the fallback (none, todo, planning) for any other.
QString priorityName(SprintPriority priority);
SprintPriority priorityFromName(const QString& name);
QString itemStatusName(SprintItemStatus status);
SprintItemStatus itemStatusFromName(const QString& name);
QString sprintStatusName(SprintStatus status);
SprintStatus sprintStatusFromName(const QString& name);
// The fixed German labels ("Keine", "Niedrig", "Mittel", "Hoch"; "Offen", "In Arbeit", "Erledigt")
// and the priority's ARGB colour.
QString priorityLabel(SprintPriority priority);
QString itemStatusLabel(SprintItemStatus status);
quint32 priorityColour(SprintPriority priority);

// One share of an item in one sprint; 0 hours: no share of its own.
struct SprintAllocation {
  QString sprintId;
  double hours = 0.0;

  bool operator==(const SprintAllocation&) const = default;
};

struct SprintItem {
  QString id;
  QString title;
  QString description;
  qint64 points = 0;
  SprintPriority priority = SprintPriority::none;
  QList<SprintAllocation> allocations;
  QString assignee;
  double estimatedHours = 0.0;
  // -1: not set.
  double remainingHours = -1.0;
  SprintItemStatus status = SprintItemStatus::todo;
  QString createdBy;
  plugins::RecordTime createdAt;
  bool deleted = false;
  QString kanbanCardId;
  QString planningId;

  bool operator==(const SprintItem&) const = default;

  // Fails with SprintFormatError for a key of a wrong type; `now` is the creation time of an item
  // without a readable "created_at".
  static SprintItem fromJson(const QString& id, const Json& content, const plugins::RecordTime& now);
  // The fifteen keys in their order; "sprint_id" is the first allocation's sprint or "".
  Json toJson() const;

  bool isInSprint(const QString& sprintId) const;
  // The hours it counts in the sprint: its first share there when above 0, else the whole
  // estimate when that share is its only one, else 0; 0 without a share there.
  double hoursIn(const QString& sprintId) const;
  // The planning it belongs to: its own id, "__legacy__" for an empty one.
  QString planning() const { return planningId.isEmpty() ? kLegacyPlanningId : planningId; }
  // The remaining hours the editor hints: none without an estimate, 0 for a done item, else the
  // remaining hours when set, else the estimate.
  std::optional<double> effectiveRemaining() const;

  struct Changes {
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<qint64> points;
    std::optional<SprintPriority> priority;
    std::optional<QList<SprintAllocation>> allocations;
    std::optional<QString> assignee;
    std::optional<double> estimatedHours;
    std::optional<double> remainingHours;
    std::optional<SprintItemStatus> status;
  };
  // The item with the given fields replaced; id, creator, creation time, deletion, card link and
  // planning always kept.
  SprintItem copyWith(const Changes& changes) const;
};

struct Sprint {
  QString id;
  QString name = QStringLiteral("Sprint");
  QString goal;
  std::optional<plugins::RecordTime> startDate;
  std::optional<plugins::RecordTime> endDate;
  SprintStatus status = SprintStatus::planning;
  QString createdBy;
  plugins::RecordTime createdAt;
  QString planningId;

  bool operator==(const Sprint&) const = default;

  static Sprint fromJson(const QString& id, const Json& content, const plugins::RecordTime& now);
  // The eight keys in their order; the dates null when unset.
  Json toJson() const;
  QString planning() const { return planningId.isEmpty() ? kLegacyPlanningId : planningId; }
};

// One entry the readers skipped: its state key and why.
using SkippedEntry = std::function<void(const QString& stateKey, const QString& error)>;
using StateEntries = QList<std::pair<QString, const Json*>>;

// The readers over one read of the room's entries of a type (state key → content): deleted ones
// and those of other plannings left out, a malformed one skipped and told.
// Items in read order (no sort).
QList<SprintItem> itemsOfPlanning(const StateEntries& entries, const QString& planningId,
                                  const plugins::RecordTime& now, const SkippedEntry& skipped);
// Sprints by creation, oldest first.
QList<Sprint> sprintsOfPlanning(const StateEntries& entries, const QString& planningId, const plugins::RecordTime& now,
                                const SkippedEntry& skipped);
// The item of one entry when it is a live one of the planning; none for a missing or deleted
// entry or one of another planning. Fails as SprintItem::fromJson for a malformed one.
std::optional<SprintItem> itemOfPlanning(const QString& stateKey, const Json* content, const QString& planningId,
                                         const plugins::RecordTime& now);
// The items without a share, priority high first, then the oldest first, then by id.
QList<SprintItem> backlogOf(const QList<SprintItem>& items);

// The backlog of one planning kept in backlogOf's order and changed entry by entry, so a change
// of one item costs one decode and one placement rather than a decode and sort of the planning.
// An item without a readable "created_at" counts as created at the read's time, as the readers
// take it: `restamp` places such items again for the time of a read.
class KeptBacklog {
 public:
  // The backlog made anew from one read of the room's entries (the skipped ones told).
  void reset(const StateEntries& entries, const QString& planningId, const plugins::RecordTime& now,
             const SkippedEntry& skipped);
  // The entry under the key taken anew (null: gone); nothing else moves.
  void put(const QString& stateKey, const Json* content, const QString& planningId, const plugins::RecordTime& now,
           const SkippedEntry& skipped);
  void restamp(const plugins::RecordTime& now);
  const QList<SprintItem>& items() const { return m_items; }

 private:
  struct Place {
    int rank = 0;
    qint64 micros = 0;
    QString id;
    bool operator<(const Place& other) const {
      if (rank != other.rank) return rank < other.rank;
      if (micros != other.micros) return micros < other.micros;
      return id < other.id;
    }
  };
  static Place placeOf(const SprintItem& item);
  // The entry's item when it belongs to the backlog (noted when undated); none else, a malformed
  // one told.
  std::optional<SprintItem> backlogItem(const QString& stateKey, const Json* content, const QString& planningId,
                                        const plugins::RecordTime& now, const SkippedEntry& skipped);
  void take(const QString& stateKey);
  void sortAll();

  // The backlog and each item's place, in the same order.
  QList<SprintItem> m_items;
  QList<Place> m_places;
  // The listed items whose creation time is the read's time.
  QSet<QString> m_undated;
};

// What a member plans in a sprint: over the member's items in it, the share's hours when above 0,
// else the whole estimate when that share is the item's only one, else nothing.
double plannedHours(const QList<SprintItem>& items, const QString& sprintId, const QString& member);

// The figures of a sprint's items: the sum of each item's hoursIn, of the points, of the points
// of the done ones.
double sumHoursIn(const QList<SprintItem>& items, const QString& sprintId);
qint64 pointsOf(const QList<SprintItem>& items);
qint64 donePointsOf(const QList<SprintItem>& items);

// The input field of hours: "" is left to the caller; a whole number without decimals, else the
// shortest decimal text with ",". `parseHoursText`: trimmed, "," as ".", 0 for an empty or
// unreadable text.
QString formatHoursField(double hours);
double parseHoursText(const QString& text);

}  // namespace diz::sprint
