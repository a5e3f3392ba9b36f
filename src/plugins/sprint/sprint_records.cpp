/*
 * Translates sprints and items between the room's JSON and typed records, and derives lists,
 * backlog order and sums from them. Reading first filters for live content of the wanted planning
 * and then parses; a text field of another type throws SprintFormatError, which the list builders
 * catch per entry and hand to `skipped`, so one bad entry does not lose the rest. KeptBacklog
 * holds a sorted backlog between changes: a reset fills it, later calls alter single entries or
 * renew the time of undated ones. Its items and places are parallel lists and must change
 * together.
 */
#include "plugins/sprint/sprint_records.h"

#include "base/text.h"
#include "plugins/framework/boards/creator_guard.h"
#include "plugins/framework/records/effort_hours.h"

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace diz::sprint {

namespace {

using plugins::RecordTime;

// A name's index is the enumerator's value, in both directions, so the order here must match the
// enumerations. The first name of each list is also what an unknown or missing name falls back to.
constexpr std::array<const char*, 4> kPriorityNames{"none", "low", "medium", "high"};
constexpr std::array<const char*, 3> kItemStatusNames{"todo", "doing", "done"};
constexpr std::array<const char*, 3> kSprintStatusNames{"planning", "active", "done"};

template <typename Enum, std::size_t N>
Enum fromName(const std::array<const char*, N>& names, const QString& name) {
  // "medium" is found at index 2 and gives the priority of value 2; a name not in the list, such
  // as "urgent", runs through the loop and gives value 0, "none".
  for (std::size_t i = 0; i < N; ++i) {
    if (name == QLatin1String(names[i])) return static_cast<Enum>(i);
  }
  return static_cast<Enum>(0);
}

// The key's value; none when missing or null. One look-up: an object's keys are searched in order.
const Json* valueAt(const Json& content, const char* key) {
  const auto found = content.find(key);
  return found == content.end() || found->is_null() ? nullptr : &*found;
}

// Gives a reference into the JSON value, not a copy, so it must not outlive the content.
const std::string& textOf(const Json& value, const char* key) {
  if (!value.is_string()) throw SprintFormatError(QStringLiteral("\"%1\" ist kein Text").arg(QLatin1String(key)));
  return value.get_ref<const std::string&>();
}

// A text key: missing or null gives the fallback, another type fails.
QString textAt(const Json& content, const char* key, const QString& fallback = {}) {
  const Json* value = valueAt(content, key);
  return value ? toQString(textOf(*value, key)) : fallback;
}

std::optional<RecordTime> timeAt(const Json& content, const char* key) {
  const Json* value = valueAt(content, key);
  if (!value) return std::nullopt;
  const std::string& text = textOf(*value, key);
  if (text.empty()) return std::nullopt;
  // A planning's page reads every item again at each build; most times were read before.
  thread_local std::unordered_map<std::string, std::optional<RecordTime>> parsed;
  // The cached value is itself optional, so a text that yields no time is remembered too and not
  // parsed again. The cache belongs to the thread and needs no lock.
  const auto known = parsed.find(text);
  if (known != parsed.end()) return known->second;
  // Bounds the memory: once more than 20000 texts are held, the whole cache is dropped and fills
  // again with the next reads.
  if (parsed.size() > 20000) parsed.clear();
  std::optional<RecordTime> time = plugins::parseRecordTime(toQString(text));
  parsed.emplace(text, time);
  return time;
}

// An enumeration's value name read without a text copy; the fallback for a missing or unknown one.
template <typename Enum, std::size_t N>
Enum enumAt(const Json& content, const char* key, const std::array<const char*, N>& names) {
  const Json* value = valueAt(content, key);
  if (!value) return static_cast<Enum>(0);
  // An unknown name is tolerated below, but a value that is no text throws here.
  const std::string& name = textOf(*value, key);
  for (std::size_t i = 0; i < N; ++i) {
    if (name == names[i]) return static_cast<Enum>(i);
  }
  return static_cast<Enum>(0);
}

Json timeJson(const std::optional<RecordTime>& time) {
  // A missing date is written as an explicit null, which valueAt treats like a missing key on
  // reading.
  if (!time) return nullptr;
  return toStdString(plugins::recordTimeText(*time));
}

void requireObject(const Json& content) {
  if (!content.is_object()) throw SprintFormatError(QStringLiteral("kein Objekt"));
}

// Milliseconds and the record's extra microseconds in one number: 1500 ms and 250 µs give 1500250.
// This keeps records from the same millisecond in order.
qint64 microsOf(const RecordTime& time) { return time.time.toMSecsSinceEpoch() * 1000 + time.micros; }

// Whether the entry belongs to the planning (an empty or missing "planning_id": "__legacy__").
bool ofPlanning(const Json& content, const std::string& planningId) {
  const auto found = content.find("planning_id");
  if (found == content.end() || found->is_null()) return planningId == "__legacy__";
  // Throws instead of answering false, so that the entry is reported as malformed and not silently
  // taken for another planning's.
  if (!found->is_string()) throw SprintFormatError(QStringLiteral("\"planning_id\" ist kein Text"));
  const std::string& id = found->get_ref<const std::string&>();
  return id.empty() ? planningId == "__legacy__" : id == planningId;
}

// Null, a non-object, an empty object and a tombstone are passed over without a report, unlike a
// format error.
bool liveContent(const Json* content) {
  return content && content->is_object() && !content->empty() && !plugins::isTombstoneContent(*content);
}

}  // namespace

QString priorityName(SprintPriority priority) {
  return QLatin1String(kPriorityNames[static_cast<std::size_t>(priority)]);
}
SprintPriority priorityFromName(const QString& name) { return fromName<SprintPriority>(kPriorityNames, name); }
QString itemStatusName(SprintItemStatus status) {
  return QLatin1String(kItemStatusNames[static_cast<std::size_t>(status)]);
}
SprintItemStatus itemStatusFromName(const QString& name) { return fromName<SprintItemStatus>(kItemStatusNames, name); }
QString sprintStatusName(SprintStatus status) {
  return QLatin1String(kSprintStatusNames[static_cast<std::size_t>(status)]);
}
SprintStatus sprintStatusFromName(const QString& name) { return fromName<SprintStatus>(kSprintStatusNames, name); }

QString priorityLabel(SprintPriority priority) {
  // There is no `default`, so a compiler that checks switches can point out a new enumerator;
  // `none` and values outside the enumeration reach the text below.
  switch (priority) {
    case SprintPriority::low: return QStringLiteral("Niedrig");
    case SprintPriority::medium: return QStringLiteral("Mittel");
    case SprintPriority::high: return QStringLiteral("Hoch");
    case SprintPriority::none: break;
  }
  return QStringLiteral("Keine");
}

QString itemStatusLabel(SprintItemStatus status) {
  switch (status) {
    case SprintItemStatus::doing: return QStringLiteral("In Arbeit");
    case SprintItemStatus::done: return QStringLiteral("Erledigt");
    case SprintItemStatus::todo: break;
  }
  return QStringLiteral("Offen");
}

quint32 priorityColour(SprintPriority priority) {
  switch (priority) {
    case SprintPriority::low: return 0xFF3B82F6;
    case SprintPriority::medium: return 0xFFF59E0B;
    case SprintPriority::high: return 0xFFEF4444;
    case SprintPriority::none: break;
  }
  return 0xFF9E9E9E;
}

SprintItem SprintItem::fromJson(const QString& id, const Json& content, const RecordTime& now) {
  requireObject(content);
  SprintItem item;
  item.id = id;
  item.title = textAt(content, "title");
  item.description = textAt(content, "description");
  if (const Json* points = valueAt(content, "points")) {
    // A number stored with a fraction part, even 3.0, is a float to the JSON library and fails
    // here.
    if (!points->is_number_integer()) throw SprintFormatError(QStringLiteral("\"points\" ist keine ganze Zahl"));
    item.points = points->get<qint64>();
  }
  item.priority = enumAt<SprintPriority>(content, "priority", kPriorityNames);
  const auto allocations = content.find("allocations");
  // An array wins even when it is empty: with "allocations": [] and "sprint_id": "s1" the item is
  // in no sprint. The single key is read only when there is no array.
  if (allocations != content.end() && allocations->is_array()) {
    for (const Json& entry : *allocations) {
      if (!entry.is_object()) throw SprintFormatError(QStringLiteral("\"allocations\" enthält kein Objekt"));
      SprintAllocation share{textAt(entry, "sprint_id"), plugins::readHoursField(entry, "hours")};
      // A share that names no sprint is dropped without an error, though its fields have been read
      // and may have thrown.
      if (!share.sprintId.isEmpty()) item.allocations.append(std::move(share));
    }
  } else {
    const QString single = textAt(content, "sprint_id");
    // The single key carries no hours. As this is the item's only share, 0 makes the hour sums use
    // the item's estimate.
    if (!single.isEmpty()) item.allocations.append(SprintAllocation{single, 0.0});
  }
  item.assignee = textAt(content, "assignee");
  item.estimatedHours = plugins::readHoursField(content, "estimated_hours");
  // -1 marks remaining hours that are not given, while 0 is a real value meaning that nothing is
  // left; effectiveRemaining tells them apart by the sign.
  item.remainingHours = plugins::readHoursField(content, "remaining_hours", -1.0);
  item.status = enumAt<SprintItemStatus>(content, "status", kItemStatusNames);
  item.createdBy = textAt(content, "created_by");
  // An item without a creation time counts as created now, so its place in a sorted list depends
  // on the moment of reading.
  item.createdAt = timeAt(content, "created_at").value_or(now);
  if (const Json* deleted = valueAt(content, "deleted")) {
    if (!deleted->is_boolean()) throw SprintFormatError(QStringLiteral("\"deleted\" ist kein Wahrheitswert"));
    item.deleted = deleted->get<bool>();
  }
  item.kanbanCardId = textAt(content, "kanban_card_id");
  item.planningId = textAt(content, "planning_id");
  return item;
}

Json SprintItem::toJson() const {
  Json shares = Json::array();
  for (const SprintAllocation& share : allocations) {
    shares.push_back(
        Json{{"sprint_id", toStdString(share.sprintId)}, {"minutes", plugins::hoursToMinutes(share.hours)}});
  }
  // "sprint_id" repeats the first share's sprint, or is empty without shares. fromJson does not
  // look at it as long as the array stands beside it, so the array decides.
  return Json{{"title", toStdString(title)},
              {"description", toStdString(description)},
              {"points", points},
              {"priority", toStdString(priorityName(priority))},
              {"allocations", shares},
              {"sprint_id", allocations.isEmpty() ? std::string() : toStdString(allocations.first().sprintId)},
              {"assignee", toStdString(assignee)},
              {"estimated_minutes", plugins::hoursToMinutes(estimatedHours)},
              {"remaining_minutes", plugins::hoursToMinutes(remainingHours)},
              {"status", toStdString(itemStatusName(status))},
              {"created_by", toStdString(createdBy)},
              {"created_at", toStdString(plugins::recordTimeText(createdAt))},
              {"deleted", deleted},
              {"kanban_card_id", toStdString(kanbanCardId)},
              {"planning_id", toStdString(planningId)}};
}

bool SprintItem::isInSprint(const QString& sprintId) const {
  return std::any_of(allocations.cbegin(), allocations.cend(),
                     [&](const SprintAllocation& share) { return share.sprintId == sprintId; });
}

std::optional<double> SprintItem::effectiveRemaining() const {
  // Without an estimate there is no figure at all, which differs from 0 hours left; the negated
  // comparison also catches NaN. With an estimate of 8, a done item gives 0, an open one with 3
  // remaining gives 3, and one with -1 gives 8.
  if (!(estimatedHours > 0.0)) return std::nullopt;
  if (status == SprintItemStatus::done) return 0.0;
  return remainingHours >= 0.0 ? remainingHours : estimatedHours;
}

SprintItem SprintItem::copyWith(const Changes& changes) const {
  // Starts from a full copy, so fields without a change keep their value. A change that is set but
  // empty, such as an empty assignee, does overwrite; id, creator, creation time, card and
  // planning are not touched here.
  SprintItem copy = *this;
  if (changes.title) copy.title = *changes.title;
  if (changes.description) copy.description = *changes.description;
  if (changes.points) copy.points = *changes.points;
  if (changes.priority) copy.priority = *changes.priority;
  if (changes.allocations) copy.allocations = *changes.allocations;
  if (changes.assignee) copy.assignee = *changes.assignee;
  if (changes.estimatedHours) copy.estimatedHours = *changes.estimatedHours;
  if (changes.remainingHours) copy.remainingHours = *changes.remainingHours;
  if (changes.status) copy.status = *changes.status;
  return copy;
}

Sprint Sprint::fromJson(const QString& id, const Json& content, const RecordTime& now) {
  requireObject(content);
  Sprint sprint;
  sprint.id = id;
  // The default name covers a missing or null key only; a stored empty name stays empty.
  sprint.name = textAt(content, "name", QStringLiteral("Sprint"));
  sprint.goal = textAt(content, "goal");
  sprint.startDate = timeAt(content, "start_date");
  sprint.endDate = timeAt(content, "end_date");
  sprint.status = enumAt<SprintStatus>(content, "status", kSprintStatusNames);
  sprint.createdBy = textAt(content, "created_by");
  sprint.createdAt = timeAt(content, "created_at").value_or(now);
  sprint.planningId = textAt(content, "planning_id");
  return sprint;
}

Json Sprint::toJson() const {
  return Json{{"name", toStdString(name)},
              {"goal", toStdString(goal)},
              {"start_date", timeJson(startDate)},
              {"end_date", timeJson(endDate)},
              {"status", toStdString(sprintStatusName(status))},
              {"created_by", toStdString(createdBy)},
              {"created_at", toStdString(plugins::recordTimeText(createdAt))},
              {"planning_id", toStdString(planningId)}};
}

std::optional<SprintItem> itemOfPlanning(const QString& stateKey, const Json* content, const QString& planningId,
                                         const RecordTime& now) {
  // The planning is compared before the parse, so a bad field in another planning's item is
  // neither read nor reported.
  if (!liveContent(content) || !ofPlanning(*content, toStdString(planningId))) return std::nullopt;
  return SprintItem::fromJson(stateKey, *content, now);
}

QList<SprintItem> itemsOfPlanning(const StateEntries& entries, const QString& planningId, const RecordTime& now,
                                  const SkippedEntry& skipped) {
  QList<SprintItem> items;
  items.reserve(entries.size());
  for (const auto& [key, content] : entries) {
    try {
      std::optional<SprintItem> item = itemOfPlanning(key, content, planningId, now);
      // Only format errors are held back per entry; any other exception ends the whole read.
      if (item) items.append(std::move(*item));
    } catch (const SprintFormatError& error) {
      if (skipped) skipped(key, error.message());
    }
  }
  return items;
}

QList<Sprint> sprintsOfPlanning(const StateEntries& entries, const QString& planningId, const RecordTime& now,
                                const SkippedEntry& skipped) {
  QList<Sprint> sprints;
  const std::string planning = toStdString(planningId);
  for (const auto& [key, content] : entries) {
    if (!liveContent(content)) continue;
    try {
      if (!ofPlanning(*content, planning)) continue;
      sprints.append(Sprint::fromJson(key, *content, now));
    } catch (const SprintFormatError& error) {
      if (skipped) skipped(key, error.message());
    }
  }
  // Pairs of creation time and read position are sorted instead of the sprints. The position
  // breaks ties, so sprints with the same time keep their entry order although std::sort is not
  // stable.
  std::vector<std::pair<qint64, qsizetype>> order;
  for (qsizetype i = 0; i < sprints.size(); ++i) order.emplace_back(microsOf(sprints.at(i).createdAt), i);
  std::sort(order.begin(), order.end());
  QList<Sprint> sorted;
  sorted.reserve(sprints.size());
  // Each index occurs once in `order`, so no sprint is moved from twice.
  for (const auto& entry : order) sorted.append(std::move(sprints[entry.second]));
  return sorted;
}

QList<SprintItem> backlogOf(const QList<SprintItem>& items) {
  // The keys once per item: a local time's conversion costs more than the comparison.
  std::vector<std::tuple<int, qint64, QString, qsizetype>> order;
  for (qsizetype i = 0; i < items.size(); ++i) {
    const SprintItem& item = items.at(i);
    if (item.allocations.isEmpty()) {
      // The priority is negated so that high, value 3, sorts as -3 before none at 0. Within a
      // priority the older item comes first, then the smaller id; the index at the end leads back
      // to the item.
      order.emplace_back(-static_cast<int>(item.priority), microsOf(item.createdAt), item.id, i);
    }
  }
  std::sort(order.begin(), order.end());
  QList<SprintItem> backlog;
  backlog.reserve(static_cast<qsizetype>(order.size()));
  for (const auto& entry : order) backlog.append(items.at(std::get<3>(entry)));
  return backlog;
}

KeptBacklog::Place KeptBacklog::placeOf(const SprintItem& item) {
  // The same three keys as in backlogOf; a change to one has to be made in the other, or the two
  // backlogs differ in order.
  return Place{-static_cast<int>(item.priority), microsOf(item.createdAt), item.id};
}

std::optional<SprintItem> KeptBacklog::backlogItem(const QString& stateKey, const Json* content,
                                                   const QString& planningId, const RecordTime& now,
                                                   const SkippedEntry& skipped) {
  try {
    std::optional<SprintItem> item = itemOfPlanning(stateKey, content, planningId, now);
    // An item with a share is planned and so not in the backlog. For put() this result means that
    // the entry is only removed.
    if (!item || !item->allocations.isEmpty()) return std::nullopt;
    // The time is looked up again because the parsed item no longer shows whether its time was
    // stored or filled in from `now`. The content cannot be null here, since it gave an item.
    if (!timeAt(*content, "created_at")) m_undated.insert(stateKey);
    return item;
  } catch (const SprintFormatError& error) {
    if (skipped) skipped(stateKey, error.message());
    return std::nullopt;
  }
}

void KeptBacklog::reset(const StateEntries& entries, const QString& planningId, const RecordTime& now,
                        const SkippedEntry& skipped) {
  m_items.clear();
  m_places.clear();
  m_undated.clear();
  for (const auto& [key, content] : entries) {
    std::optional<SprintItem> item = backlogItem(key, content, planningId, now, skipped);
    if (!item) continue;
    // The place is built before the item is moved away, and both are appended together so that one
    // index means the same entry in both lists. Sorting waits until all are in.
    m_places.append(placeOf(*item));
    m_items.append(std::move(*item));
  }
  sortAll();
}

void KeptBacklog::take(const QString& stateKey) {
  // Found by id with a linear search, since the entry's old sort keys are not known here. A key
  // the backlog does not hold changes nothing.
  const auto at = std::find_if(m_places.cbegin(), m_places.cend(), [&](const Place& p) { return p.id == stateKey; });
  if (at == m_places.cend()) return;
  const qsizetype index = at - m_places.cbegin();
  m_places.removeAt(index);
  m_items.removeAt(index);
  m_undated.remove(stateKey);
}

void KeptBacklog::put(const QString& stateKey, const Json* content, const QString& planningId, const RecordTime& now,
                      const SkippedEntry& skipped) {
  // The old entry goes first, as new content may move it elsewhere or out of the backlog. It must
  // also precede backlogItem, which marks an undated key anew; taking the entry afterwards would
  // clear that mark.
  take(stateKey);
  std::optional<SprintItem> item = backlogItem(stateKey, content, planningId, now, skipped);
  if (!item) return;
  Place place = placeOf(*item);
  // The binary search relies on the places being sorted, which every change here keeps up. The
  // same index then serves both lists.
  const qsizetype index = std::lower_bound(m_places.cbegin(), m_places.cend(), place) - m_places.cbegin();
  m_places.insert(index, std::move(place));
  m_items.insert(index, std::move(*item));
}

// Gives the undated items the time a new reset would give them, without parsing any content again.
void KeptBacklog::restamp(const RecordTime& now) {
  if (m_undated.isEmpty()) return;
  const qint64 micros = microsOf(now);
  for (qsizetype i = 0; i < m_items.size(); ++i) {
    if (!m_undated.contains(m_items.at(i).id)) continue;
    m_items[i].createdAt = now;
    // The sort key holds its own copy of the time and has to follow the item's.
    m_places[i].micros = micros;
  }
  // An undated item may now belong behind a dated one of the same priority that lay after the
  // earlier `now`.
  sortAll();
}

void KeptBacklog::sortAll() {
  std::vector<qsizetype> order(static_cast<std::size_t>(m_items.size()));
  for (qsizetype i = 0; i < m_items.size(); ++i) order[static_cast<std::size_t>(i)] = i;
  // The comparison reads m_places, so the indices are sorted completely before anything is moved
  // out of the lists.
  std::sort(order.begin(), order.end(), [this](qsizetype a, qsizetype b) { return m_places.at(a) < m_places.at(b); });
  QList<SprintItem> items;
  QList<Place> places;
  items.reserve(m_items.size());
  places.reserve(m_places.size());
  for (const qsizetype index : order) {
    items.append(std::move(m_items[index]));
    places.append(std::move(m_places[index]));
  }
  m_items = std::move(items);
  m_places = std::move(places);
}

double plannedHours(const QList<SprintItem>& items, const QString& sprintId, const QString& member) {
  double sum = 0.0;
  for (const SprintItem& item : items) {
    if (item.assignee != member) continue;
    for (const SprintAllocation& share : item.allocations) {
      if (share.sprintId != sprintId) continue;
      // A share without hours stands for the whole estimate only if it is the item's sole share.
      // With an estimate of 8, a single share of 0 counts 8; with shares of 3 in one sprint and 0
      // in another, the first counts 3 and the second nothing.
      if (share.hours > 0.0) {
        sum += share.hours;
      } else if (item.allocations.size() == 1) {
        sum += item.estimatedHours;
      }
    }
  }
  return sum;
}

QString formatHoursField(double hours) {
  if (hours > 0.0) return plugins::formatEstimateHours(hours);
  if (hours == 0.0) return QStringLiteral("0");
  // The formatter is given the positive amount and the minus is set in front, so -2.5 is the text
  // for 2.5 after a "-".
  return QStringLiteral("-") + plugins::formatEstimateHours(-hours);
}

double parseHoursText(const QString& text) { return plugins::parseEstimateHours(text); }

double SprintItem::hoursIn(const QString& sprintId) const {
  const auto share = std::find_if(allocations.cbegin(), allocations.cend(),
                                  [&](const SprintAllocation& s) { return s.sprintId == sprintId; });
  // The fallback to the estimate follows plannedHours, but here the assignee plays no part and the
  // first share of the sprint decides.
  if (share == allocations.cend()) return 0.0;
  if (share->hours > 0.0) return share->hours;
  return allocations.size() == 1 ? estimatedHours : 0.0;
}

double sumHoursIn(const QList<SprintItem>& items, const QString& sprintId) {
  double sum = 0.0;
  // Items outside the sprint add 0, so the list need not be filtered beforehand.
  for (const SprintItem& item : items) sum += item.hoursIn(sprintId);
  return sum;
}

qint64 pointsOf(const QList<SprintItem>& items) {
  qint64 sum = 0;
  // Counts every item it is given, so the caller has to narrow the list to a sprint or backlog
  // first.
  for (const SprintItem& item : items) sum += item.points;
  return sum;
}

qint64 donePointsOf(const QList<SprintItem>& items) {
  qint64 sum = 0;
  for (const SprintItem& item : items) {
    if (item.status == SprintItemStatus::done) sum += item.points;
  }
  return sum;
}

}  // namespace diz::sprint
