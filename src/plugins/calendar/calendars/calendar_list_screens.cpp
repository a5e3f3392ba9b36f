/*
 * Backs two screens: the list of a space's calendars, with creating, deleting and opening, and the
 * form that collects the data for a new one. The list controller keeps the calendars and sections
 * it loaded and rebuilds its rows from them through redraw. The editor writes nothing itself:
 * submit() returns a map whose keys runCreate of the list reads. Its start() must follow
 * setSpaceId, since setting the space alone loads nothing. Work that awaits runs detached from the
 * calling slot, so the list's coroutines check their lifetime guard before touching members again.
 */
#include "plugins/calendar/calendars/calendar_list_screens.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "plugins/calendar/calendars/calendar_event_store.h"
#include "plugins/calendar/calendars/calendar_index.h"
#include "plugins/framework/screens/plugin_labels.h"
#include "ui/navigation.h"
#include "ui/snack_bar.h"

#include <QPointer>
#include <QSet>

#include <exception>

namespace diz::plugins::calendar {

namespace {

// Null until a backend is installed. Callers fetch the graph anew for each action and test it
// instead of storing it.
backend::AccountGraph* installedGraph() {
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return &backend::DizBackend::instance().graph();
}

bool spaceKnown(const QString& spaceId) {
  backend::AccountGraph* graph = installedGraph();
  return graph && !spaceId.isEmpty() && graph->roomsFacade().hasRoom(spaceId);
}

}  // namespace

QString calendarRoute(const QString& spaceId, const QString& calendarId) {
  return ui::Navigation::address(QStringLiteral("/calendar/:roomId"), {{QStringLiteral("roomId"), spaceId}},
                                 {{QStringLiteral("calendarId"), calendarId}});
}

// For a section the name comes from the first entry with the target's id. A target that is gone or
// not loaded has no name, so the line shows its id instead, as in "<label>: abc" for the id "abc".
QString calendarTargetLine(const SpaceCalendar& calendar, const QString& channelName,
                           const QList<rooms::SpaceSection>& sections) {
  QString name;
  if (calendar.targetType == CalendarTargetType::channel) {
    name = channelName;
  } else {
    for (const rooms::SpaceSection& section : sections) {
      if (section.id != calendar.targetId) continue;
      name = section.name;
      break;
    }
  }
  if (name.isEmpty()) name = calendar.targetId;
  const QString kind = calendar.targetType == CalendarTargetType::channel ? labelChannel() : labelFolder();
  return kind + QStringLiteral(": ") + name;
}

// --- the list ---

CalendarListController::CalendarListController(QObject* parent) : QObject(parent), m_rows({"key", "name", "target"}) {}

// The early return keeps a repeated assignment of the same id from starting another load.
void CalendarListController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit spaceIdChanged();
  reload();
}

void CalendarListController::reload() { backend::startDetached(load()); }

QCoro::Task<void> CalendarListController::load() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  backend::AccountGraph* graph = installedGraph();
  m_spaceFound = spaceKnown(m_spaceId);
  if (!m_spaceFound || !graph) {
    emit changed();
    co_return;
  }
  // The calendars wait in a local until the section names are there, so the rows are drawn once
  // with both and not first with bare section ids.
  QList<SpaceCalendar> calendars = CalendarIndex::of(*graph).calendarsOf(m_spaceId);
  m_canManage = CalendarEventStore::of(*graph).mayWriteType(m_spaceId, kCalendarType);
  QCoro::Task<QList<rooms::SpaceSection>> naming = sectionsForNames(m_spaceId);
  QList<rooms::SpaceSection> sections = co_await std::move(naming);
  // The controller may have been destroyed during the await; the members below may only be touched
  // after this check.
  guard.check();
  m_shown = std::move(calendars);
  m_sections = std::move(sections);
  m_loading = false;
  redraw();
}

// Rebuilds all rows from m_shown and m_sections. Channel names are looked up anew each time, while
// section names are those of the last load.
void CalendarListController::redraw() {
  backend::AccountGraph* graph = installedGraph();
  QList<QVariantMap> rows;
  QSet<QString> seen;
  for (const SpaceCalendar& calendar : m_shown) {
    // The id is the row's key, so a second calendar with the same id is left out and the first one
    // wins.
    if (seen.contains(calendar.id)) continue;
    seen.insert(calendar.id);
    QString channelName;
    if (graph && calendar.targetType == CalendarTargetType::channel) {
      if (const std::optional<backend::DizRoom> channel = graph->roomsFacade().room(calendar.targetId)) {
        channelName = channel->name;
      }
    }
    rows.append({{QStringLiteral("key"), calendar.id},
                 {QStringLiteral("name"), calendar.name},
                 {QStringLiteral("target"), calendarTargetLine(calendar, channelName, m_sections)}});
  }
  m_rows.setRows(rows);
  emit changed();
}

// An empty map is what the editor's submit() gives for an incomplete form, and it creates nothing.
void CalendarListController::create(const QVariantMap& result) {
  if (result.isEmpty()) return;
  backend::startDetached(runCreate(result));
}

// Gives true only when the calendar was written. m_canManage comes from load(), so nothing is
// created before a load has found the right to do so.
QCoro::Task<bool> CalendarListController::runCreate(QVariantMap result) {
  backend::AccountGraph* graph = installedGraph();
  if (!graph || !m_canManage) co_return false;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Only the exact word "section" selects a section; a missing or different value counts as a
  // channel.
  const CalendarTargetType type = result.value(QStringLiteral("targetType")).toString() == QStringLiteral("section")
                                      ? CalendarTargetType::section
                                      : CalendarTargetType::channel;
  // The failure is kept and handled after the try block, so that the lifetime check comes before
  // the snack, which needs this object.
  std::exception_ptr failure;
  std::optional<SpaceCalendar> made;
  try {
    QCoro::Task<SpaceCalendar> creating = CalendarIndex::of(*graph).createCalendar(
        m_spaceId, result.value(QStringLiteral("editRoles")).toStringList(),
        result.value(QStringLiteral("name")).toString(), result.value(QStringLiteral("targetId")).toString(), type);
    made = co_await std::move(creating);
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  if (failure) {
    ui::showErrorSnack(QPointer<QObject>(this), failure);
    co_return false;
  }
  const QString madeId = made->id;
  // A load that finished during the write may already have brought the new calendar, so its entry
  // is removed before the append. The end is its place, as its order is the number of calendars
  // before it.
  m_shown.removeIf([&](const SpaceCalendar& shown) { return shown.id == madeId; });
  m_shown.append(*made);
  redraw();
  co_return true;
}

void CalendarListController::deleteCalendar(const QString& calendarId) {
  backend::startDetached(runDelete(calendarId));
}

QCoro::Task<void> CalendarListController::runDelete(QString calendarId) {
  backend::AccountGraph* graph = installedGraph();
  if (!graph || !m_canManage || !spaceKnown(m_spaceId)) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // The row disappears before the server has answered; the reload after a failure is what brings
  // it back.
  m_shown.removeIf([&](const SpaceCalendar& calendar) { return calendar.id == calendarId; });
  redraw();
  bool failed = false;
  try {
    QCoro::Task<void> deleting = CalendarIndex::of(*graph).deleteCalendar(m_spaceId, calendarId);
    co_await std::move(deleting);
  } catch (...) {
    // Only the fact of the failure is kept, since a deletion may have stopped halfway and the
    // reload reads what is really left.
    failed = true;
  }
  guard.check();
  // A calendar that was not deleted shows again.
  if (failed) reload();
}

void CalendarListController::openCalendar(const QString& calendarId) {
  if (ui::Navigation* navigation = ui::Navigation::of(this)) navigation->push(calendarRoute(m_spaceId, calendarId));
}

// --- the editor ---

CalendarEditorController::CalendarEditorController(QObject* parent)
    : QObject(parent), m_targets({"key", "name", "selected"}), m_roleRows({"key", "name", "selected"}) {}

void CalendarEditorController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit spaceIdChanged();
}

void CalendarEditorController::setName(const QString& name) {
  if (name == m_name) return;
  m_name = name;
  emit changed();
}

// Accepts just the two words that runCreate tells apart and ignores others. Setting the kind
// already chosen returns early, which keeps the chosen target.
void CalendarEditorController::setTargetType(const QString& type) {
  const bool section = type == QStringLiteral("section");
  if (!section && type != QStringLiteral("channel")) return;
  if (section == m_section) return;
  m_section = section;
  // The other kind's choice means nothing here.
  m_targetId.clear();
  drawChoices();
  emit changed();
}

void CalendarEditorController::setTargetId(const QString& id) {
  if (id == m_targetId) return;
  m_targetId = id;
  // The rows carry their own "selected" flag, so a new choice shows only after they are rebuilt.
  drawChoices();
  emit changed();
}

void CalendarEditorController::toggleRole(const QString& roleId) {
  // removeOne tells whether it found the role, which makes this a toggle: with a and b selected,
  // toggling b leaves a, and toggling it again appends b.
  if (!m_selectedRoles.removeOne(roleId)) m_selectedRoles.append(roleId);
  drawChoices();
  emit changed();
}

QString CalendarEditorController::emptyText() const {
  if (m_targets.rowCountValue() > 0) return {};
  return m_section ? labelNoSectionsYet() : labelNoChannelsYet();
}

// Puts the form back to its defaults for each use: no name, channel as the kind, no target, no
// roles. The rows are drawn before loading so that none still shows as selected from the last use.
void CalendarEditorController::start() {
  m_name.clear();
  m_section = false;
  m_targetId.clear();
  m_selectedRoles.clear();
  m_spaceFound = spaceKnown(m_spaceId);
  m_loading = true;
  drawChoices();
  emit changed();
  if (m_spaceFound) backend::startDetached(loadChoices(installedSpacePlaces()));
}

// Name and target are required, and a name of white space alone counts as missing. Roles are
// optional: an empty list is passed on as it is.
QVariantMap CalendarEditorController::submit() const {
  const QString name = m_name.trimmed();
  if (name.isEmpty() || m_targetId.isEmpty()) return {};
  return {{QStringLiteral("name"), name},
          {QStringLiteral("targetType"), targetType()},
          {QStringLiteral("targetId"), m_targetId},
          {QStringLiteral("editRoles"), m_selectedRoles}};
}

QCoro::Task<void> CalendarEditorController::loadChoices(SpacePlacesSources sources) {
  // The source function itself may be unset, so it is tested before the call; either way the space
  // counts as not found.
  if (!sources.space || !sources.space(m_spaceId)) {
    m_spaceFound = false;
    emit changed();
    co_return;
  }
  m_spaceFound = true;
  const QPointer<CalendarEditorController> self(this);
  sources = reportingSectionFailures(std::move(sources), QPointer<QObject>(this));
  // Replaces the lists instead of adding to them, so running it again leaves no old channels
  // behind. The lambda uses self without testing it and must therefore run only while the
  // controller exists.
  ScreenUpdate<SpacePlaces> update{QPointer<QObject>(this), [self](SpacePlaces places) {
                                     self->m_channels.clear();
                                     for (const backend::DizRoom& channel : places.channels) {
                                       self->m_channels.append({channel.roomId, channel.name});
                                     }
                                     self->m_sections = std::move(places.sections);
                                     self->m_roles = std::move(places.roles);
                                     self->m_loading = false;
                                     // Target and roles picked in the meantime are not reset, so
                                     // the redraw marks them in the new rows.
                                     self->drawChoices();
                                     emit self->changed();
                                   }};
  co_await loadSpacePlaces(std::move(sources), m_spaceId, true, std::move(update));
}

// Rebuilds both row lists from the loaded places and the current choices. It has to follow each
// change of kind, target, roles or places, and it leaves emitting changed() to the caller.
void CalendarEditorController::drawChoices() {
  QList<QVariantMap> targets;
  QSet<QString> seen;
  const auto choice = [&](const QString& id, const QString& name) {
    // The id is the row's key, so of two places with the same id only the first is offered.
    if (seen.contains(id)) return;
    seen.insert(id);
    targets.append(
        {{QStringLiteral("key"), id}, {QStringLiteral("name"), name}, {QStringLiteral("selected"), id == m_targetId}});
  };
  if (m_section) {
    for (const rooms::SpaceSection& section : m_sections) choice(section.id, section.name);
  } else {
    for (const auto& channel : m_channels) choice(channel.first, channel.second);
  }
  m_targets.setRows(targets);
  QList<QVariantMap> roles;
  // Roles come from a map keyed by their id, so they need no check for duplicates as the targets
  // do.
  for (auto role = m_roles.cbegin(); role != m_roles.cend(); ++role) {
    roles.append({{QStringLiteral("key"), role.key()},
                  {QStringLiteral("name"), role.value().name},
                  {QStringLiteral("selected"), m_selectedRoles.contains(role.key())}});
  }
  m_roleRows.setRows(roles);
}

}  // namespace diz::plugins::calendar

#include "moc_calendar_list_screens.cpp"  // NOLINT(bugprone-suspicious-include): moc output
