/*
 * Turns a planning's sprints, items and members' time records into the figures, texts and row
 * lists shown by the sprint detail, workload and timeline views. Free functions do the arithmetic
 * and wording on the values handed to them, while the controllers fetch the data, call those
 * functions and publish the results. Each controller follows a SprintPlanningModel, and its
 * rebuild() discards the previous output, derives everything afresh, fills its row lists and emits
 * changed() last. User actions in the detail view run as detached coroutines that write through
 * the model or its service. These coroutines can outlast the controller or the model, so they hold
 * a lifetime guard, a QPointer and copies of the data they need.
 */
#include "plugins/sprint/sprint_views.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "people/rooms/room_names.h"
#include "plugins/sprint/sprint_capacity.h"
#include "plugins/sprint/sprint_screens.h"
#include "plugins/sprint/sprint_service.h"
#include "ui/formats.h"
#include "ui/i18n.h"

#include <QColor>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace diz::sprint {

namespace {

// The German wording is itself what gets passed to the translation, so changing a literal here
// also changes what is looked up. Names in braces are filled from params and must match its keys
// exactly.
QString viewText(const QString& german, const QVariantMap& params = {}) { return ui::I18n::translate(german, params); }

QString hoursText(double value) { return ui::formatHoursShort(value); }

// The calendar day depends on the machine's time zone: an instant at 23:00 UTC falls on the next
// day where local time is two hours ahead. A missing time stays missing instead of becoming an
// invalid date.
std::optional<QDate> localDay(const std::optional<plugins::RecordTime>& time) {
  if (!time) return std::nullopt;
  return time->time.toLocalTime().date();
}

// The row map built in SprintDetailController::rebuild() uses these same names as keys, so a role
// added or renamed here has to change there too. The three status lists share them.
const QList<QByteArray> kSprintItemRoles = {"key",    "title", "done",     "colour", "hours",
                                            "points", "chip",  "chipName", "multi",  "status"};

// The members' profiles of the planning, each read once.
QHash<QString, PlanningAvailability> profilesOf(const backend::StateSenderMap& availabilities,
                                                const QString& planningId) {
  // Members whose record has no entry for this planning are left out. Callers therefore test for a
  // missing key, which is different from a profile that yields zero hours.
  QHash<QString, PlanningAvailability> profiles;
  const QMap<QString, const Json*> own = ownRecordsOf(availabilities);
  for (auto it = own.cbegin(); it != own.cend(); ++it) {
    if (const Json* entry = planningEntryOf(it.value(), planningId)) {
      profiles.insert(it.key(), PlanningAvailability::fromJson(*entry));
    }
  }
  return profiles;
}

backend::StateSenderMap readTimeRecords(const QString& roomId, const QString& type) {
  // Without an installed backend the result is an empty map, so the views still build, just
  // without availability or bookings.
  if (!backend::DizBackend::isInstalled()) return {};
  return backend::DizBackend::instance().graph().roomStateAccess().readStatesWithSender(roomId, type);
}

QString statusLabelOf(SprintItemStatus status) {
  switch (status) {
    case SprintItemStatus::doing:
      return ui::I18n::pickLocalized(ui::I18n::languageMap(
          {u"In Arbeit", u"In progress", u"Bezig", u"En cours", u"En curso", u"In corso", u"Em curso"}));
    case SprintItemStatus::done:
      return ui::I18n::pickLocalized(
          ui::I18n::languageMap({u"Erledigt", u"Done", u"Klaar", u"Terminé", u"Hecho", u"Fatto", u"Concluído"}));
    case SprintItemStatus::todo: break;
  }
  return ui::I18n::pickLocalized(
      ui::I18n::languageMap({u"Offen", u"Open", u"Open", u"Ouvert", u"Abierto", u"Aperto", u"Aberto"}));
}

QVariantMap barsMap(const WorkloadBars& bars) {
  return {{QStringLiteral("available"), bars.available},
          {QStringLiteral("planned"), bars.planned},
          {QStringLiteral("over"), bars.over},
          {QStringLiteral("booked"), bars.booked}};
}

}  // namespace

// --- figures -----------------------------------------------------------------------------------

double availableHours(const PlanningAvailability& profile, const QDateTime& start, const QDateTime& end) {
  // An invalid bound counts as zero hours, so the capacity calculation only ever receives two real
  // dates, taken in local time.
  if (!start.isValid() || !end.isValid()) return 0.0;
  return sprintMemberCapacity(profile, start.toLocalTime().date(), end.toLocalTime().date());
}

// The set removes members who have both availability and bookings. Sorting is needed because QSet
// iterates in no defined order, and callers would otherwise list members differently from one
// build to the next.
QStringList membersWithTimeData(const backend::StateSenderMap& availabilities,
                                const backend::StateSenderMap& bookings) {
  QSet<QString> members;
  for (const backend::StateSenderMap* entries : {&availabilities, &bookings}) {
    const QMap<QString, const Json*> own = ownRecordsOf(*entries);
    for (auto it = own.cbegin(); it != own.cend(); ++it) members.insert(it.key());
  }
  QStringList sorted(members.cbegin(), members.cend());
  sorted.sort();
  return sorted;
}

// Candidates are gathered in two passes: first assignees in the order of their items, then members
// known only from time records. Someone with hours but no item thus still gets a row, and so does
// an assignee who never entered availability.
QList<SprintWorkloadRow> sprintWorkloadRows(const QList<SprintItem>& items, const Sprint& sprint,
                                            const QString& planningId, const backend::StateSenderMap& availabilities,
                                            const backend::StateSenderMap& bookings,
                                            const std::function<QString(const QString&)>& nameOf) {
  QStringList members;
  for (const SprintItem& item : items) {
    if (item.isInSprint(sprint.id) && !item.assignee.isEmpty() && !members.contains(item.assignee)) {
      members.append(item.assignee);
    }
  }
  for (const QString& member : membersWithTimeData(availabilities, bookings)) {
    if (!members.contains(member)) members.append(member);
  }
  const QHash<QString, PlanningAvailability> profiles = profilesOf(availabilities, planningId);
  const QMap<QString, const Json*> ownBookings = ownRecordsOf(bookings);
  const std::optional<QDate> start = localDay(sprint.startDate);
  const std::optional<QDate> end = localDay(sprint.endDate);
  QList<SprintWorkloadRow> rows;
  for (const QString& member : members) {
    SprintWorkloadRow row;
    row.userId = member;
    const auto profile = profiles.constFind(member);
    // Without a profile the row keeps its default availability, which the summary words as missing
    // availability and not as overbooking.
    if (profile != profiles.constEnd()) row.available = sprintMemberCapacity(*profile, start, end);
    row.planned = plannedHours(items, sprint.id, member);
    // For a member without a booking record, value() yields a null pointer, and that is what
    // bookedHoursOf receives.
    row.booked = bookedHoursOf(ownBookings.value(member), planningId, sprint.id);
    // Members with nothing to show are dropped before the name lookup, so nameOf, which may
    // trigger a request for the member list, is not called for them.
    if (row.available == 0.0 && row.planned == 0.0 && row.booked == 0.0) continue;
    row.name = nameOf ? nameOf(member) : member;
    rows.append(row);
  }
  // Overbooked members come first whatever their hours, then larger plans before smaller ones: an
  // overbooked member with 12 planned hours stands above one with 30 who is not overbooked.
  // Stability keeps the gathering order for ties, so rows do not jump between rebuilds.
  std::stable_sort(rows.begin(), rows.end(), [](const SprintWorkloadRow& a, const SprintWorkloadRow& b) {
    if (a.overbooked() != b.overbooked()) return a.overbooked();
    return a.planned > b.planned;
  });
  return rows;
}

// With availability the line gives planned of total plus the difference, worded as free or
// overbooked so that the number shown is positive. Without availability there is nothing to
// compare against, so only the planned hours and a note appear. Booked hours are added only when
// there are some.
QString workloadMemberSummary(const SprintWorkloadRow& row) {
  QStringList parts;
  if (row.available > 0.0) {
    parts << viewText(
        QStringLiteral("{verplant} von {gesamt} verplant"),
        {{QStringLiteral("verplant"), hoursText(row.planned)}, {QStringLiteral("gesamt"), hoursText(row.available)}});
    if (row.overbooked()) {
      parts << viewText(QStringLiteral("{h} überbucht"),
                        {{QStringLiteral("h"), hoursText(row.planned - row.available)}});
    } else {
      parts << viewText(QStringLiteral("{h} frei"), {{QStringLiteral("h"), hoursText(row.available - row.planned)}});
    }
  } else {
    parts << viewText(QStringLiteral("{verplant} verplant"), {{QStringLiteral("verplant"), hoursText(row.planned)}});
    parts << viewText(QStringLiteral("keine Verfügbarkeit hinterlegt"));
  }
  if (row.booked > 0.0)
    parts << viewText(QStringLiteral("{h} gebucht"), {{QStringLiteral("h"), hoursText(row.booked)}});
  return parts.join(QStringLiteral(" · "));
}

// An exact match counts as free: 30 planned of 30 available reads as 0 hours free. Overbooked
// starts only once planned exceeds available, which agrees with the m_teamOverbooked flag set in
// the workload's rebuild().
QString workloadTeamLine(double available, double planned) {
  if (available > 0.0) {
    const QString head =
        viewText(QStringLiteral("{verplant} von {gesamt} verplant"),
                 {{QStringLiteral("verplant"), hoursText(planned)}, {QStringLiteral("gesamt"), hoursText(available)}});
    const QString tail =
        available - planned >= 0.0
            ? viewText(QStringLiteral("{h} frei"), {{QStringLiteral("h"), hoursText(available - planned)}})
            : viewText(QStringLiteral("{h} überbucht"), {{QStringLiteral("h"), hoursText(planned - available)}});
    return head + QStringLiteral(" · ") + tail;
  }
  return viewText(QStringLiteral("{verplant} verplant"), {{QStringLiteral("verplant"), hoursText(planned)}}) +
         QStringLiteral(" · ") + viewText(QStringLiteral("keine Verfügbarkeiten hinterlegt"));
}

// All bars share one scale, the largest of the three values. With 20 available, 25 planned and 10
// booked, the scale is 25 and the fractions are 0.8, 1.0 and 0.4, with 0.2 for the excess of 5
// hours.
WorkloadBars workloadBars(double available, double planned, double booked) {
  // The floor of 1.0 prevents a division by zero when all values are zero, and keeps a plan of
  // half an hour from filling the whole bar.
  const double largest = std::max({available, planned, booked, 1.0});
  const auto fraction = [largest](double value) { return std::clamp(value / largest, 0.0, 1.0); };
  WorkloadBars bars;
  bars.available = fraction(available);
  bars.planned = fraction(planned);
  // Without availability the excess stays at zero even when hours are planned, since there is no
  // limit that could be exceeded.
  bars.over = available > 0.0 && planned > available ? fraction(planned - available) : 0.0;
  bars.booked = fraction(booked);
  return bars;
}

// An empty text means there are no points to measure, as distinct from 0%. Halves round away from
// zero, so 1 of 8 points, 12.5 percent, becomes 13%.
QString donePercentText(qint64 done, qint64 total) {
  if (total <= 0) return {};
  const double percent = static_cast<double>(done) * 100.0 / static_cast<double>(total);
  return QString::number(std::lround(percent)) + QStringLiteral("%");
}

// Only sprints with both a start and an end get a bar; the names of the others go to undated. For
// a sprint from 8 to 21 June seen on 10 June, the scale runs from 1 to 28 June, 28 days. The bar
// starts 7 day widths in and is 14 wide, and the today mark sits at 9.5.
TimelineLayout timelineLayout(const QList<Sprint>& sprints, const QDate& today) {
  TimelineLayout layout;
  // The pairs point into the sprints argument instead of copying it, so they are valid only within
  // this call. The layout returned carries ids, not these pointers.
  QList<std::pair<QDate, const Sprint*>> dated;
  for (const Sprint& sprint : sprints) {
    const std::optional<QDate> start = localDay(sprint.startDate);
    if (start && sprint.endDate) {
      dated.append({*start, &sprint});
    } else {
      layout.undated << sprint.name;
    }
  }
  // With no dated sprint the layout keeps its default measures and no bars, yet the undated names
  // collected above are still returned.
  if (dated.isEmpty()) return layout;
  // The exact start instant decides the order, not the local day, so two sprints starting on the
  // same day still stand in time order.
  std::stable_sort(dated.begin(), dated.end(),
                   [](const auto& a, const auto& b) { return a.second->startDate->time < b.second->startDate->time; });
  // Starting both limits at today keeps the today mark inside the scale even when all sprints lie
  // in the past or the future.
  QDate first = today;
  QDate last = today;
  for (const auto& entry : dated) {
    first = std::min(first, entry.first);
    last = std::max(last, *localDay(entry.second->endDate));
  }
  layout.scaleStart = first.addDays(-7);
  const QDate scaleEnd = last.addDays(7);
  // Both the first and the last day take up a column, hence the one added to the difference.
  layout.days = static_cast<int>(layout.scaleStart.daysTo(scaleEnd)) + 1;
  layout.width = layout.days * kTimelineDayWidth;
  // The extra 16 is split by the bar positions below: rows begin 8 under the header, which leaves
  // another 8 beneath the last row.
  layout.height = static_cast<int>(dated.size()) * kTimelineRowHeight + kTimelineHeaderHeight + 16;
  layout.todayX = static_cast<int>(layout.scaleStart.daysTo(today)) * kTimelineDayWidth + kTimelineDayWidth / 2;
  int row = 0;
  for (const auto& entry : dated) {
    TimelineBarPlace place;
    place.sprintId = entry.second->id;
    place.x = static_cast<int>(layout.scaleStart.daysTo(entry.first)) * kTimelineDayWidth;
    // The end day belongs to the sprint, so the bar reaches the right edge of that day's column. A
    // one-day sprint therefore spans one day width, not zero.
    const int endX = static_cast<int>(layout.scaleStart.daysTo(*localDay(entry.second->endDate))) * kTimelineDayWidth +
                     kTimelineDayWidth;
    // The minimum also catches an end before the start, where the difference would be negative.
    place.width = std::max(endX - place.x, kTimelineMinBarWidth);
    place.y = kTimelineHeaderHeight + 8 + row * kTimelineRowHeight;
    layout.bars.append(place);
    ++row;
  }
  return layout;
}

// Results follow the order of layout.bars and point into the sprints list that was passed in. That
// list must stay alive and unchanged for as long as the figures are used.
QList<TimelineBarFigures> timelineFigures(const TimelineLayout& layout, const QList<Sprint>& sprints,
                                          const QList<SprintItem>& items, const QString& planningId,
                                          const backend::StateSenderMap& availabilities,
                                          const backend::StateSenderMap& bookings) {
  const QStringList members = membersWithTimeData(availabilities, bookings);
  const QHash<QString, PlanningAvailability> profiles = profilesOf(availabilities, planningId);
  QList<TimelineBarFigures> figures;
  for (const TimelineBarPlace& place : layout.bars) {
    const auto sprint = std::find_if(sprints.cbegin(), sprints.cend(),
                                     [&place](const Sprint& candidate) { return candidate.id == place.sprintId; });
    // A bar whose sprint is not in this list is skipped, so the result may be shorter than
    // layout.bars.
    if (sprint == sprints.cend()) continue;
    TimelineBarFigures bar;
    bar.place = place;
    bar.sprint = &*sprint;
    // The point sums take no sprint id, so they would count the whole planning's items unless the
    // list is narrowed to this sprint first.
    QList<SprintItem> inSprint;
    for (const SprintItem& item : items) {
      if (item.isInSprint(sprint->id)) inSprint.append(item);
    }
    bar.planned = sumHoursIn(inSprint, sprint->id);
    bar.donePoints = donePointsOf(inSprint);
    bar.totalPoints = pointsOf(inSprint);
    for (const QString& member : members) {
      const auto profile = profiles.constFind(member);
      if (profile != profiles.constEnd()) bar.available += sprintMemberCapacity(*profile, *sprint);
    }
    figures.append(bar);
  }
  return figures;
}

// No planned hours means no text, whatever the availability. Otherwise 30 of 20 is worded as
// overbooked, 20 of 20 stays a plain pair, and without availability the planned hours stand alone.
QString timelineBarText(double planned, double available) {
  if (planned <= 0.0) return {};
  if (available > 0.0) {
    if (planned > available) {
      return viewText(
          QStringLiteral("{verplant}/{gesamt} überbucht"),
          {{QStringLiteral("verplant"), hoursText(planned)}, {QStringLiteral("gesamt"), hoursText(available)}});
    }
    return hoursText(planned) + QStringLiteral("/") + hoursText(available);
  }
  return viewText(QStringLiteral("{verplant} verplant"), {{QStringLiteral("verplant"), hoursText(planned)}});
}

// --- the sprint's detail -----------------------------------------------------------------------

SprintDetailController::SprintDetailController(QObject* parent)
    : QObject(parent), m_todo(kSprintItemRoles), m_doing(kSprintItemRoles), m_done(kSprintItemRoles) {}

SprintDetailController::~SprintDetailController() = default;

void SprintDetailController::setModel(SprintPlanningModel* model) {
  followModel(this, m_model, model, m_modelChanged, [this] { rebuild(); });
}

// Setting the same id again does nothing, so it neither rebuilds the lists nor emits changed().
void SprintDetailController::setSprintId(const QString& sprintId) {
  if (sprintId == m_sprintId) return;
  m_sprintId = sprintId;
  rebuild();
}

QString SprintDetailController::title() const { return m_sprint ? m_sprint->name : QStringLiteral("Sprint"); }

// Only admins get entries. Starting is offered while the sprint is being planned, completing while
// it is active, and deleting in any status. The values are fixed identifiers for the caller, while
// the labels vary with the language.
QVariantList SprintDetailController::menuEntries() const {
  QVariantList entries;
  if (!m_sprint || !m_model || !m_model->isAdmin()) return entries;
  if (m_sprint->status == SprintStatus::planning) {
    entries.append(QVariantMap{{QStringLiteral("value"), QStringLiteral("start")},
                               {QStringLiteral("label"), viewText(QStringLiteral("Sprint starten"))}});
  }
  if (m_sprint->status == SprintStatus::active) {
    entries.append(QVariantMap{{QStringLiteral("value"), QStringLiteral("complete")},
                               {QStringLiteral("label"), viewText(QStringLiteral("Sprint abschließen"))}});
  }
  entries.append(QVariantMap{{QStringLiteral("value"), QStringLiteral("delete")},
                             {QStringLiteral("label"), ui::I18n::pickLocalized(ui::I18n::languageMap(
                                                           {u"Löschen", u"Delete", u"Verwijderen", u"Supprimer",
                                                            u"Eliminar", u"Elimina", u"Excluir"}))}});
  return entries;
}

// The count is read from the row list at call time, so the label is right only after rebuild() has
// set the rows.
QString SprintDetailController::todoLabel() const {
  return statusLabelOf(SprintItemStatus::todo) + QStringLiteral(" (%1)").arg(m_todo.rowCountValue());
}
QString SprintDetailController::doingLabel() const {
  return statusLabelOf(SprintItemStatus::doing) + QStringLiteral(" (%1)").arg(m_doing.rowCountValue());
}
QString SprintDetailController::doneLabel() const {
  return statusLabelOf(SprintItemStatus::done) + QStringLiteral(" (%1)").arg(m_done.rowCountValue());
}

// m_sprint keeps a copy of the sprint, not a reference into the model. If the id is no longer in
// the model, it stays empty, and the lists, texts and menu empty with it.
void SprintDetailController::rebuild() {
  m_sprint.reset();
  if (m_model) {
    for (const Sprint& sprint : m_model->sprints()) {
      if (sprint.id == m_sprintId) m_sprint = sprint;
    }
  }
  QList<QVariantMap> todo;
  QList<QVariantMap> doing;
  QList<QVariantMap> done;
  m_pointsLine.clear();
  m_percentText.clear();
  // Minus one stands for no progress to show, while zero means there are points but none is done
  // yet.
  m_progress = -1.0;
  if (m_sprint && m_model) {
    const QList<SprintItem> items = m_model->itemsInSprint(m_sprint->id);
    // The chip is looked up once per assignee within a build, however many items that person has.
    QHash<QString, std::pair<QString, QString>> chips;
    for (const SprintItem& item : items) {
      std::pair<QString, QString> chip;
      if (!item.assignee.isEmpty()) {
        auto known = chips.constFind(item.assignee);
        if (known == chips.constEnd())
          known = chips.insert(item.assignee, memberChipOf(m_model->roomId(), item.assignee));
        chip = *known;
      }
      const double inSprint = item.hoursIn(m_sprint->id);
      // Distinct sprints are counted, not allocations: two shares in the same sprint leave multi
      // false, while shares in two sprints set it.
      QSet<QString> sprintsOfItem;
      for (const SprintAllocation& share : item.allocations) sprintsOfItem.insert(share.sprintId);
      const QVariantMap row{{QStringLiteral("key"), item.id},
                            {QStringLiteral("title"), item.title},
                            {QStringLiteral("done"), item.status == SprintItemStatus::done},
                            {QStringLiteral("colour"), QColor::fromRgba(priorityColour(item.priority))},
                            {QStringLiteral("hours"), inSprint > 0 ? hoursText(inSprint) : QString()},
                            {QStringLiteral("points"), item.points},
                            {QStringLiteral("chip"), chip.first},
                            {QStringLiteral("chipName"), chip.second},
                            {QStringLiteral("multi"), sprintsOfItem.size() > 1},
                            {QStringLiteral("status"), itemStatusName(item.status)}};
      (item.status == SprintItemStatus::todo    ? todo
       : item.status == SprintItemStatus::doing ? doing
                                                : done)
          .append(row);
    }
    const qint64 total = pointsOf(items);
    const qint64 donePoints = donePointsOf(items);
    if (total > 0) {
      m_pointsLine = viewText(QStringLiteral("{erledigt} / {gesamt} Story Points"),
                              {{QStringLiteral("erledigt"), QString::number(donePoints)},
                               {QStringLiteral("gesamt"), QString::number(total)}});
      m_percentText = donePercentText(donePoints, total);
      m_progress = static_cast<double>(donePoints) / static_cast<double>(total);
    }
  }
  // The rows are set before changed() is emitted, because the column labels read their counts from
  // these lists when listeners ask again.
  m_todo.setRows(todo);
  m_doing.setRows(doing);
  m_done.setRows(done);
  emit changed();
}

// The step number selects the action in sprintStep: 0 starts, 1 completes and 2 deletes. runStep()
// also relies on 0 being the start.
void SprintDetailController::start() { backend::startDetached(runStep(0)); }
void SprintDetailController::complete() { backend::startDetached(runStep(1)); }
void SprintDetailController::remove() { backend::startDetached(runStep(2)); }

// Only one step runs at a time, as m_busy turns away a second call until the first has ended. The
// result is true only if the write succeeded.
QCoro::Task<bool> SprintDetailController::runStep(int step) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_model || !m_sprint || m_busy) co_return false;
  QPointer<SprintPlanningModel> model = m_model;
  // Copied because a rebuild during the write can replace or empty m_sprint while the action still
  // needs the sprint it was started for.
  const Sprint chosen = *m_sprint;
  m_busy = true;
  emit changed();
  const std::function<QCoro::Task<void>()> action = [model, chosen, step]() { return sprintStep(model, chosen, step); };
  const bool done = co_await runSprintWrite(QPointer<QObject>(this), action);
  // The controller may have been destroyed while the write was suspended, so the guard is
  // consulted before any member is touched again.
  guard.check();
  m_busy = false;
  // Read again either way: a step stopped half-way shows what the state holds.
  if (model) model->reload();
  // Only a successful completion or deletion reports finished(); starting a sprint just refreshes
  // the view.
  if (done && step != 0) emit finished();
  emit changed();
  co_return done;
}

void SprintDetailController::addItem(const QString& title) {
  if (title.trimmed().isEmpty()) return;
  backend::startDetached(runAddItem(title.trimmed()));
}

// The title is taken by value because the coroutine can outlive the caller's string.
QCoro::Task<bool> SprintDetailController::runAddItem(QString title) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_model || !m_sprint || title.trimmed().isEmpty()) co_return false;
  QPointer<SprintPlanningModel> model = m_model;
  const QString sprintId = m_sprint->id;
  // A coroutine lambda reads its captures from the closure object, so the closure must live until
  // the write has ended. Held as a local of this coroutine, it does.
  const std::function<QCoro::Task<void>()> action = [model, title, sprintId]() -> QCoro::Task<void> {
    if (!model) co_return;
    const SprintItem item =
        co_await model->service()->createItem(model->roomId(), model->planningId(), title.trimmed(), sprintId);
    // The model can vanish while the item is being created, so it is tested again before the new
    // item is added to it.
    if (model) model->addItem(item);
  };
  const bool done = co_await runSprintWrite(QPointer<QObject>(this), action);
  guard.check();
  co_return done;
}

SprintItemStatus SprintDetailController::nextStatus(SprintItemStatus status) {
  switch (status) {
    case SprintItemStatus::todo: return SprintItemStatus::doing;
    case SprintItemStatus::doing: return SprintItemStatus::done;
    case SprintItemStatus::done: break;
  }
  return SprintItemStatus::todo;
}

void SprintDetailController::cycleStatus(const QString& itemId) { backend::startDetached(runCycle(itemId)); }

// Status changes are accepted only while the sprint is active. The item is looked up by id at this
// point, so the next status follows from the model's current state, and an id that no longer
// exists ends the call with false.
QCoro::Task<bool> SprintDetailController::runCycle(QString itemId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_model || !m_sprint || m_sprint->status != SprintStatus::active) co_return false;
  const std::optional<SprintItem> item = m_model->itemById(itemId);
  if (!item) co_return false;
  QPointer<SprintPlanningModel> model = m_model;
  SprintItem::Changes changes;
  changes.status = nextStatus(item->status);
  const SprintItem edited = item->copyWith(changes);
  const std::function<QCoro::Task<void>()> action = [model, edited]() -> QCoro::Task<void> {
    if (model) co_await model->updateItem(edited);
  };
  const bool done = co_await runSprintWrite(QPointer<QObject>(this), action);
  guard.check();
  co_return done;
}

// --- the sprint's workload ---------------------------------------------------------------------

SprintWorkloadController::SprintWorkloadController(QObject* parent)
    : QObject(parent), m_rows({"key", "name", "initial", "overbooked", "summary", "bars", "items"}) {}

SprintWorkloadController::~SprintWorkloadController() = default;

void SprintWorkloadController::setModel(SprintPlanningModel* model) {
  followModel(this, m_model, model, m_modelChanged, [this] { rebuild(); });
}

QString SprintWorkloadController::emptyText() {
  return viewText(QStringLiteral(
      "Noch keine Zuweisungen oder Verfügbarkeiten.\nMitglieder tragen ihre Verfügbarkeit im Zeiten-Modul ein."));
}

void SprintWorkloadController::setSprintId(const QString& sprintId) {
  if (sprintId == m_sprintId) return;
  m_sprintId = sprintId;
  rebuild();
}

// The name falls back in steps: a non-empty display name, then the short form of the user id, or
// the full id when no backend is installed. A row thus has a label even before the member list has
// arrived.
QString SprintWorkloadController::nameOf(const QString& roomId, const QString& userId) {
  if (!backend::DizBackend::isInstalled()) return userId;
  backend::RoomsFacade& rooms = backend::DizBackend::instance().roomsFacade();
  const std::optional<backend::DizUser> member = rooms.member(roomId, userId);
  if (!member && !m_membersAsked) {
    // Asked once: the names come with the next build after the list arrived.
    m_membersAsked = true;
    rooms.requestMembers(roomId);
  }
  if (member && member->displayName && !member->displayName->isEmpty()) return *member->displayName;
  return rooms::shortUserName(userId);
}

// All outputs are reset before the sprint is evaluated, so a removed sprint or a missing model
// leaves an empty view instead of old figures.
void SprintWorkloadController::rebuild() {
  std::optional<Sprint> sprint;
  if (m_model) {
    for (const Sprint& candidate : m_model->sprints()) {
      if (candidate.id == m_sprintId) sprint = candidate;
    }
  }
  m_found = sprint.has_value();
  m_title = viewText(QStringLiteral("Auslastung"));
  QList<QVariantMap> rows;
  m_teamLine.clear();
  m_unassignedLine.clear();
  m_teamOverbooked = false;
  m_datesMissing = false;
  m_teamBars = barsMap(WorkloadBars{});
  if (sprint && m_model) {
    m_title += QStringLiteral(" · ") + sprint->name;
    m_datesMissing = !sprint->startDate || !sprint->endDate;
    const QString roomId = m_model->roomId();
    const QList<SprintItem>& items = m_model->items();
    const QList<SprintWorkloadRow> found =
        sprintWorkloadRows(items, *sprint, m_model->planningId(), readTimeRecords(roomId, kAvailabilityType),
                           readTimeRecords(roomId, kBookingType),
                           [this, &roomId](const QString& userId) { return nameOf(roomId, userId); });
    double available = 0.0;
    double planned = 0.0;
    double booked = 0.0;
    for (const SprintWorkloadRow& row : found) {
      available += row.available;
      planned += row.planned;
      booked += row.booked;
      QVariantList own;
      for (const SprintItem& item : items) {
        // Items without hours in this sprint are still listed under their assignee, with a dash in
        // place of the hours.
        if (!item.isInSprint(sprint->id) || item.assignee != row.userId) continue;
        const double inSprint = item.hoursIn(sprint->id);
        own.append(QVariantMap{{QStringLiteral("key"), item.id},
                               {QStringLiteral("title"), item.title},
                               {QStringLiteral("done"), item.status == SprintItemStatus::done},
                               {QStringLiteral("colour"), QColor::fromRgba(priorityColour(item.priority))},
                               {QStringLiteral("hours"), inSprint > 0 ? hoursText(inSprint) : QStringLiteral("–")}});
      }
      rows.append({{QStringLiteral("key"), row.userId},
                   {QStringLiteral("name"), row.name},
                   {QStringLiteral("initial"), row.name.isEmpty() ? QStringLiteral("?") : row.name.left(1).toUpper()},
                   {QStringLiteral("overbooked"), row.overbooked()},
                   {QStringLiteral("summary"), workloadMemberSummary(row)},
                   {QStringLiteral("bars"), barsMap(workloadBars(row.available, row.planned, row.booked))},
                   {QStringLiteral("items"), own}});
    }
    // Hours without an assignee belong to no member row and so are missing from the planned total.
    // They get a line of their own so that they are not overlooked.
    double unassigned = 0.0;
    for (const SprintItem& item : items) {
      if (item.isInSprint(sprint->id) && item.assignee.isEmpty()) unassigned += item.hoursIn(sprint->id);
    }
    m_teamLine = workloadTeamLine(available, planned);
    // Judged on the totals, so it can differ from the rows: with 30 planned of 20 and 5 planned of
    // 20, the first member is over, but the team has 35 of 40 and is not.
    m_teamOverbooked = available > 0.0 && planned > available;
    m_teamBars = barsMap(workloadBars(available, planned, booked));
    if (unassigned > 0.0) {
      m_unassignedLine =
          viewText(QStringLiteral("{h} ohne zugewiesenes Mitglied"), {{QStringLiteral("h"), hoursText(unassigned)}});
    }
  }
  m_rows.setRows(rows);
  emit changed();
}

// --- the timeline ------------------------------------------------------------------------------

SprintTimelineController::SprintTimelineController(QObject* parent)
    : QObject(parent),
      m_bars({"key", "name", "status", "barLeft", "barTop", "barWidth", "progress", "text", "overbooked"}) {}

SprintTimelineController::~SprintTimelineController() = default;

void SprintTimelineController::setModel(SprintPlanningModel* model) {
  followModel(this, m_model, model, m_modelChanged, [this] { rebuild(); });
}

QString SprintTimelineController::emptyText() {
  return viewText(
      QStringLiteral("Keine Sprints mit Start- und Enddatum.\nDie Zeitleiste zeigt nur terminierte Sprints."));
}

QString SprintTimelineController::undatedText() const {
  if (m_layout.undated.isEmpty()) return {};
  return viewText(QStringLiteral("Ohne Zeitraum: {sprints}"),
                  {{QStringLiteral("sprints"), m_layout.undated.join(QStringLiteral(", "))}});
}

// The current date is read here, so the today mark moves only when the timeline is rebuilt. The
// layout is stored because undatedText() reads it later.
void SprintTimelineController::rebuild() {
  m_layout = TimelineLayout{};
  QList<QVariantMap> rows;
  if (m_model) {
    m_layout = timelineLayout(m_model->sprints(), QDate::currentDate());
    const QString roomId = m_model->roomId();
    for (const TimelineBarFigures& bar :
         timelineFigures(m_layout, m_model->sprints(), m_model->items(), m_model->planningId(),
                         readTimeRecords(roomId, kAvailabilityType), readTimeRecords(roomId, kBookingType))) {
      const TimelineBarPlace& place = bar.place;
      rows.append(
          {{QStringLiteral("key"), bar.sprint->id},
           {QStringLiteral("name"), bar.sprint->name},
           {QStringLiteral("status"), sprintStatusName(bar.sprint->status)},
           {QStringLiteral("barLeft"), place.x},
           {QStringLiteral("barTop"), place.y},
           {QStringLiteral("barWidth"), place.width},
           {QStringLiteral("progress"),
            bar.totalPoints > 0
                ? std::clamp(static_cast<double>(bar.donePoints) / static_cast<double>(bar.totalPoints), 0.0, 1.0)
                : -1.0},
           {QStringLiteral("text"), timelineBarText(bar.planned, bar.available)},
           {QStringLiteral("overbooked"), bar.available > 0.0 && bar.planned > bar.available}});
    }
  }
  m_bars.setRows(rows);
  emit changed();
}

}  // namespace diz::sprint
