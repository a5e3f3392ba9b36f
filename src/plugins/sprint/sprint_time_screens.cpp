/*
 * Drives the screens where a member states his availability and books hours for a sprint planning.
 * The controllers read through the time service into members and row models and emit signals for
 * the view, while the dialog states only collect choices. Availability edits stay in memory until
 * they are saved, whereas adding or removing a booking is written at once. Writes run as detached
 * coroutines through `runSprintWrite`; each takes a lifetime guard first and checks it after
 * waiting, before it touches the controller again. The service is looked up at each use and is
 * null while no backend is installed, so callers have to test it.
 */
#include "plugins/sprint/sprint_time_screens.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/boards/space_boards.h"
#include "plugins/framework/permissions/plugin_permission_service.h"
#include "plugins/framework/screens/room_state_watch.h"
#include "plugins/sprint/sprint_capacity.h"
#include "plugins/sprint/sprint_planning_model.h"
#include "plugins/sprint/sprint_service.h"
#include "plugins/sprint/sprint_time_service.h"
#include "ui/formats.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"

#include <algorithm>

namespace diz::sprint {

namespace {

// The German text itself is the key of the translation.
QString timeT(const QString& german) { return ui::I18n::translate(german); }

QString timePluginName() { return timeT(QStringLiteral("Zeiten")); }

// A weekday without hours shows as a blank field instead of a zero.
QString weekdayFieldText(double hours) { return hours > 0.0 ? formatHoursField(hours) : QString(); }

}  // namespace

SprintTimeService* sprintTimeService() {
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return &SprintTimeService::of(backend::DizBackend::instance().graph());
}

// Only one sprint is described: the first of the item's shares, in their order, whose sprint is in
// the model and not done. With shares in A (done), B and C, the line is about B. No such share, no
// member or no service gives an empty text.
QString assigneeHoursLine(const SprintPlanningModel& model, const SprintItem& item, const QString& member) {
  SprintTimeService* service = sprintTimeService();
  if (!service || member.isEmpty()) return {};
  for (const SprintAllocation& share : item.allocations) {
    const auto sprint = std::find_if(model.sprints().cbegin(), model.sprints().cend(),
                                     [&share](const Sprint& s) { return s.id == share.sprintId; });
    if (sprint == model.sprints().cend() || sprint->status == SprintStatus::done) continue;
    // A member who stored nothing for this planning gets the default profile, seven zeros and no
    // exceptions, from `value()`.
    const PlanningAvailability profile =
        service->loadAvailability(model.roomId(), member).plannings.value(model.planningId());
    return memberHoursLine(sprintMemberCapacity(profile, *sprint), model.plannedHours(sprint->id, member),
                           sprint->name);
  }
  return {};
}

// For a today of 10 June 2025 this is 1 January 2024, and the last exception day below is 1
// January 2027.
QDate firstTimeDay(const QDate& today) { return QDate(today.year() - 1, 1, 1); }
QDate lastExceptionDay(const QDate& today) { return QDate(today.year() + 2, 1, 1); }

// --- the plannings of a space ------------------------------------------------------------------

AvailabilityScreenController::AvailabilityScreenController(QObject* parent)
    : QObject(parent), m_plannings({"key", "name"}) {}

AvailabilityScreenController::~AvailabilityScreenController() = default;

QString AvailabilityScreenController::emptyText() { return ui::I18n::translate(kNoPlanningsText); }

void AvailabilityScreenController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit changed();
  if (!m_watch && backend::DizBackend::isInstalled()) {
    // Another member's new or deleted planning shows on its change notice.
    m_watch = std::make_unique<plugins::RoomStateWatch>(
        this, QStringList{plugins::spaceBoardType(plugins::SpaceBoardKind::sprint)}, [this] { showPlannings(); });
    m_watch->setRooms({m_spaceId});
    m_watch->watchChanges();
  }
  // The setter cannot wait, so the result reaches the view later through `changed`.
  backend::startDetached(load());
}

// Run by the change notice as well as after loading, so it builds the whole list anew from local
// state each time. Without a service or a space the list becomes empty.
void AvailabilityScreenController::showPlannings() {
  SprintTimeService* service = sprintTimeService();
  QList<QVariantMap> rows;
  if (service && !m_spaceId.isEmpty()) {
    for (const plugins::SpaceBoard& planning : service->sprints().planningsOf(m_spaceId)) {
      rows.append({{QStringLiteral("key"), planning.id}, {QStringLiteral("name"), planning.name}});
    }
  }
  m_plannings.setRows(rows);
  emit changed();
}

QCoro::Task<void> AvailabilityScreenController::load() {
  // Taken before the first wait, while the controller is sure to exist.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  SprintTimeService* service = sprintTimeService();
  if (service && !m_spaceId.isEmpty()) {
    backend::DizBackend& backend = backend::DizBackend::instance();
    try {
      co_await backend.roomsFacade().loadFullState(m_spaceId);
    } catch (const backend::ObjectGone&) {
      // Passed on so that the catch-all below does not swallow it and let the coroutine carry on
      // with an object that is gone.
      throw;
    } catch (...) {
      // The list reads what the local state holds.
    }
    // The controller may have been destroyed during the wait, so no member may be used before this
    // check.
    guard.check();
    backend.graph().roomStateAccess().openVaultRing(m_spaceId);
    showPlannings();
    // Members write both record types themselves, but Matrix asks for level 50 to send a state
    // event unless the room's power levels say otherwise. So when an admin opens the screen, level
    // 0 is requested for the two types.
    if (service->sprints().isAdmin(m_spaceId)) {
      if (std::shared_ptr<plugins::PluginPermissionService> permissions =
              plugins::AccountPlugins::of(backend.graph()).sharedPermissions()) {
        plugins::EventLevels levels;
        levels.append({kAvailabilityType, 0});
        levels.append({kBookingType, 0});
        // Not awaited: the list is already shown and does not depend on the levels.
        backend::startDetached(permissions->ensureEventPowerLevels(m_spaceId, std::move(levels)));
      }
    }
  }
  // Also reached without a service and after a failed state load, so the loading display ends in
  // those cases too.
  m_loading = false;
  emit changed();
}

// --- one planning ------------------------------------------------------------------------------

void PlanningTimesController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  // Determined at the moment the id changes; false while no backend is installed.
  m_roomFound =
      backend::DizBackend::isInstalled() && backend::DizBackend::instance().roomsFacade().room(m_spaceId).has_value();
  emit changed();
}

void PlanningTimesController::refresh() {
  // Raised before the signal, so whoever handles `refreshed` already sees the new number.
  ++m_revision;
  emit refreshed();
}

// --- the availability tab ----------------------------------------------------------------------

AvailabilityTabController::AvailabilityTabController(QObject* parent)
    : QObject(parent), m_fields(7), m_exceptionRows({"key", "title", "subtitle"}) {}

AvailabilityTabController::~AvailabilityTabController() = default;

// Space and planning may be set in either order. Each setter opens the tab anew, and until both
// ids are known it shows an empty availability.
void AvailabilityTabController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  open();
}

void AvailabilityTabController::setPlanningId(const QString& planningId) {
  if (planningId == m_planningId) return;
  m_planningId = planningId;
  open();
}

// Replaces the fields and exceptions with the stored ones, so unsaved edits are lost. It therefore
// runs only when an id really changes.
void AvailabilityTabController::open() {
  PlanningAvailability own;
  SprintTimeService* service = sprintTimeService();
  if (service && !m_spaceId.isEmpty() && !m_planningId.isEmpty()) {
    own = service->loadOwnAvailability(m_spaceId).plannings.value(m_planningId);
  }
  m_fields.clear();
  // Normalizing guarantees seven fields, which lets the position in the list serve as the weekday,
  // Monday being 0.
  for (double hours : normalizeWeeklyHours(own.weeklyHours)) m_fields.append(weekdayFieldText(hours));
  m_initial = m_fields;
  m_exceptions = own.exceptions;
  m_dirty = false;
  showExceptions();
  emit opened();
  emit changed();
}

QStringList AvailabilityTabController::weekdays() { return ui::weekdayShortNames(); }

QString AvailabilityTabController::weekTotal() const {
  double sum = 0.0;
  // Summed from the typed texts and not from the stored record, so the total follows each edit
  // before it is saved.
  for (const QString& field : m_fields) sum += parseHoursText(field);
  return ui::I18n::translate(QStringLiteral("{stunden} pro Woche"),
                             {{QStringLiteral("stunden"), ui::formatHoursShort(sum)}});
}

// The counterpart of `open`: it turns the field texts back into hours and adds the exceptions as
// they stand in memory.
PlanningAvailability AvailabilityTabController::edited() const {
  PlanningAvailability availability;
  QList<double> hours;
  for (const QString& field : m_fields) hours.append(parseHoursText(field));
  availability.weeklyHours = normalizeWeeklyHours(hours);
  availability.exceptions = m_exceptions;
  return availability;
}

QString AvailabilityTabController::exceptionTitle(const AvailabilityException& exception) {
  return exception.from.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" – ") +
         exception.to.toString(QStringLiteral("dd.MM.yyyy"));
}

QString AvailabilityTabController::exceptionSubtitle(const AvailabilityException& exception) {
  // Zero hours means absent for the whole day, so it gets a word of its own instead of a figure
  // per day.
  QString text = exception.hours != 0.0
                     ? ui::I18n::translate(QStringLiteral("{stunden}/Tag"),
                                           {{QStringLiteral("stunden"), ui::formatHoursShort(exception.hours)}})
                     : timeT(QStringLiteral("Abwesend"));
  if (!exception.note.isEmpty()) text += QStringLiteral(" · ") + exception.note;
  return text;
}

void AvailabilityTabController::showExceptions() {
  QList<QVariantMap> rows;
  for (qsizetype i = 0; i < m_exceptions.size(); ++i) {
    // The key is the position in `m_exceptions`, the same number `removeException` takes.
    // Positions shift on removal: with three exceptions, removing 0 turns 1 and 2 into 0 and 1.
    // The rows must therefore be rebuilt after every change to the list.
    rows.append({{QStringLiteral("key"), QString::number(i)},
                 {QStringLiteral("title"), exceptionTitle(m_exceptions.at(i))},
                 {QStringLiteral("subtitle"), exceptionSubtitle(m_exceptions.at(i))}});
  }
  m_exceptionRows.setRows(rows);
}

void AvailabilityTabController::setField(int weekday, const QString& text) {
  // Setting the text a field already has is ignored, so a view that writes back an unchanged value
  // does not mark the tab as edited.
  if (weekday < 0 || weekday >= m_fields.size() || m_fields.at(weekday) == text) return;
  m_fields[weekday] = text;
  m_dirty = true;
  emit changed();
}

void AvailabilityTabController::addException(const QString& from, const QString& to, const QString& hours,
                                             const QString& note) {
  // Both days are expected as ISO text, such as "2025-03-14". If either cannot be read, nothing is
  // added and no signal is sent.
  const QDate first = QDate::fromString(from, Qt::ISODate);
  const QDate last = QDate::fromString(to, Qt::ISODate);
  if (!first.isValid() || !last.isValid()) return;
  m_exceptions.append(AvailabilityException{first, last, parseHoursText(hours), note.trimmed()});
  m_dirty = true;
  showExceptions();
  emit changed();
}

void AvailabilityTabController::removeException(int index) {
  if (index < 0 || index >= m_exceptions.size()) return;
  m_exceptions.removeAt(index);
  m_dirty = true;
  showExceptions();
  emit changed();
}

void AvailabilityTabController::save() {
  // QCoro tasks run at once up to their first suspension, so `runSave` has set the flag by the
  // time this function returns, and a second click during the write stops here.
  if (m_saving) return;
  backend::startDetached(runSave());
}

QCoro::Task<bool> AvailabilityTabController::runSave() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  SprintTimeService* service = sprintTimeService();
  if (!service) co_return false;
  m_saving = true;
  emit changed();
  // Room, planning and availability are copied before the wait. The user may type on or switch the
  // planning while the write runs, and it must still store what was on screen when it started.
  const QString room = m_spaceId;
  const QString planning = m_planningId;
  const PlanningAvailability availability = edited();
  // The captures of a coroutine lambda live in the lambda object, not in the coroutine's own
  // frame. Holding it in a local of this coroutine keeps them alive until the write below has
  // finished.
  const std::function<QCoro::Task<void>()> action = [service, room, planning, availability]() -> QCoro::Task<void> {
    co_await service->saveOwnAvailability(room, planning, availability);
  };
  const bool done = co_await runSprintWrite(QPointer<QObject>(this), action, timePluginName());
  guard.check();
  // Cleared on success and failure alike, otherwise `save` would refuse every later attempt. After
  // a failure `m_dirty` is left as it was, so the edits still count as unsaved.
  m_saving = false;
  if (done) {
    m_dirty = false;
    ui::showSnack(QPointer<QObject>(this), timeT(QStringLiteral("Gespeichert")));
    emit saved();
  }
  emit changed();
  co_return done;
}

// --- the exception dialog ----------------------------------------------------------------------

ExceptionDialogState::ExceptionDialogState(QObject* parent) : QObject(parent) {
  const QDate today = QDate::currentDate();
  // The limits are worked out once, when the dialog state is created.
  m_first = firstTimeDay(today);
  m_last = lastExceptionDay(today);
}

// An invalid date means not chosen yet. The picker opens on the day already chosen, else on today;
// the end day tries the start day before it falls back to today.
QString ExceptionDialogState::initialDay(bool forFrom) const {
  const QDate today = QDate::currentDate();
  if (forFrom) return iso(m_from.isValid() ? m_from : today);
  return iso(m_to.isValid() ? m_to : (m_from.isValid() ? m_from : today));
}

void ExceptionDialogState::setDate(bool forFrom, int year, int month, int day) {
  const QDate chosen(year, month, day);
  if (!chosen.isValid()) return;
  if (forFrom) {
    m_from = chosen;
    // The first start day also fills an empty end day, so a single pick is enough for an exception
    // of one day.
    if (!m_to.isValid()) m_to = chosen;
  } else {
    m_to = chosen;
  }
  emit changed();
}

void ExceptionDialogState::clear() {
  // Default dates are invalid, which is how the other methods recognise that nothing is chosen.
  m_from = QDate();
  m_to = QDate();
  emit changed();
}

// --- the bookings tab --------------------------------------------------------------------------

BookingsTabController::BookingsTabController(QObject* parent)
    : QObject(parent), m_rows({"key", "hours", "label", "subtitle"}) {}

BookingsTabController::~BookingsTabController() = default;

void BookingsTabController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  reload();
}

void BookingsTabController::setPlanningId(const QString& planningId) {
  if (planningId == m_planningId) return;
  m_planningId = planningId;
  reload();
}

// Goes from the most to the least specific: item title, then sprint name, then the general label.
// An id that is no longer in the lists falls through to the next step, so a booking on a deleted
// item still shows its sprint.
QString BookingsTabController::bookingLabel(const HourBooking& booking, const QList<SprintItem>& items,
                                            const QList<Sprint>& sprints) {
  if (!booking.itemId.isEmpty()) {
    for (const SprintItem& item : items) {
      if (item.id == booking.itemId) return item.title;
    }
  }
  if (!booking.sprintId.isEmpty()) {
    for (const Sprint& sprint : sprints) {
      if (sprint.id == booking.sprintId) return sprint.name;
    }
  }
  return timeT(QStringLiteral("Allgemein"));
}

void BookingsTabController::reload() {
  SprintTimeService* service = sprintTimeService();
  m_shown.clear();
  if (service && !m_spaceId.isEmpty() && !m_planningId.isEmpty()) {
    // `m_shown` is more than display data: `runRemove` looks up the booking to delete in it.
    m_shown = newestFirst(service->loadOwnBookings(m_spaceId).bookingsOf(m_planningId));
  }
  QList<SprintItem> items;
  QList<Sprint> sprints;
  // Items and sprints serve only to label rows, so they are not loaded when there are no bookings.
  if (service && !m_shown.isEmpty()) {
    items = service->sprints().loadItems(m_spaceId, m_planningId);
    sprints = service->sprints().loadSprints(m_spaceId, m_planningId);
  }
  QList<QVariantMap> rows;
  for (const HourBooking& booking : m_shown) {
    QString subtitle = booking.date.toString(QStringLiteral("dd.MM.yyyy"));
    if (!booking.comment.isEmpty()) subtitle += QStringLiteral(" · ") + booking.comment;
    rows.append({{QStringLiteral("key"), booking.id},
                 {QStringLiteral("hours"), ui::formatHoursShort(booking.hours)},
                 {QStringLiteral("label"), bookingLabel(booking, items, sprints)},
                 {QStringLiteral("subtitle"), subtitle}});
  }
  m_rows.setRows(rows);
  // Without bookings the total is an empty text, not a total of zero.
  m_total = m_shown.isEmpty()
                ? QString()
                : ui::I18n::translate(QStringLiteral("Gesamt: {stunden}"),
                                      {{QStringLiteral("stunden"), ui::formatHoursShort(totalHours(m_shown))}});
  emit changed();
}

void BookingsTabController::book(const QString& date, const QString& hours, const QString& sprintId,
                                 const QString& itemId, const QString& comment) {
  const QDate day = QDate::fromString(date, Qt::ISODate);
  const double amount = parseHoursText(hours);
  // Written as a negation so that NaN is refused along with zero and negative amounts.
  if (!day.isValid() || !(amount > 0.0)) return;
  backend::startDetached(runBook(day, amount, sprintId, itemId, comment.trimmed()));
}

// The parameters are taken by value because the coroutine runs detached and goes on after the
// caller's arguments are gone; references would dangle after the first wait.
QCoro::Task<bool> BookingsTabController::runBook(QDate date, double hours, QString sprintId, QString itemId,
                                                 QString comment) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  SprintTimeService* service = sprintTimeService();
  if (!service) co_return false;
  const QString room = m_spaceId;
  const QString planning = m_planningId;
  // `[=]` copies the locals it uses and nothing of the controller, so a change of space or
  // planning during the write cannot redirect the booking.
  const std::function<QCoro::Task<void>()> action = [=]() -> QCoro::Task<void> {
    co_await service->createBooking(room, planning, date, hours, sprintId, itemId, comment);
  };
  const bool done = co_await runSprintWrite(QPointer<QObject>(this), action, timePluginName());
  guard.check();
  // Reloads after a failure too, so the list shows what the record really holds. `booked` follows
  // only on success, when the rows are already up to date.
  reload();
  if (done) emit booked();
  co_return done;
}

void BookingsTabController::remove(const QString& bookingId) { backend::startDetached(runRemove(bookingId)); }

QCoro::Task<bool> BookingsTabController::runRemove(QString bookingId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  SprintTimeService* service = sprintTimeService();
  const auto found = std::find_if(m_shown.cbegin(), m_shown.cend(),
                                  [&bookingId](const HourBooking& booking) { return booking.id == bookingId; });
  // An id that is not among the shown bookings ends here, before the iterator is dereferenced.
  if (!service || found == m_shown.cend()) co_return false;
  const QString room = m_spaceId;
  const QString planning = m_planningId;
  const HourBooking& booking = *found;
  // Although `booking` is a reference, capturing it by value copies the whole object. That matters
  // because a `reload` during the wait clears `m_shown`, which the reference points into.
  const std::function<QCoro::Task<void>()> action = [service, room, planning, booking]() -> QCoro::Task<void> {
    co_await service->deleteBooking(room, planning, booking);
  };
  const bool done = co_await runSprintWrite(QPointer<QObject>(this), action, timePluginName());
  guard.check();
  reload();
  if (done) emit removed();
  co_return done;
}

// --- the booking dialog ------------------------------------------------------------------------

BookingDialogState::BookingDialogState(QObject* parent)
    : QObject(parent), m_today(QDate::currentDate()), m_date(m_today) {}

void BookingDialogState::setHours(const QString& hours) {
  if (hours == m_hours) return;
  m_hours = hours;
  emit changed();
}

// Offers the sprints that are not done, led by an entry with an empty id, which a booking stores
// as general. With A done and B and C open, the result is general, B, C.
QVariantList BookingDialogState::sprintChoices() const {
  QVariantList choices;
  for (const Sprint& sprint : m_sprints) {
    if (sprint.status == SprintStatus::done) continue;
    choices.append(QVariantMap{{QStringLiteral("id"), sprint.id}, {QStringLiteral("name"), sprint.name}});
  }
  // With no open sprint the list stays empty, and the general entry is not offered on its own.
  if (choices.isEmpty()) return choices;
  choices.prepend(QVariantMap{{QStringLiteral("id"), QString()},
                              {QStringLiteral("name"), timeT(QStringLiteral("Kein Sprint (allgemein)"))}});
  return choices;
}

QVariantList BookingDialogState::itemChoices() const {
  QVariantList choices;
  // Items depend on the sprint, so there are none to choose until a sprint is picked.
  if (m_sprintId.isEmpty()) return choices;
  for (const SprintItem& item : m_items) {
    if (!item.isInSprint(m_sprintId) || item.status == SprintItemStatus::done) continue;
    choices.append(QVariantMap{{QStringLiteral("id"), item.id}, {QStringLiteral("name"), item.title}});
  }
  if (choices.isEmpty()) return choices;
  choices.prepend(
      QVariantMap{{QStringLiteral("id"), QString()}, {QStringLiteral("name"), timeT(QStringLiteral("Kein Item"))}});
  return choices;
}

void BookingDialogState::open(const QString& spaceId, const QString& planningId) {
  SprintTimeService* service = sprintTimeService();
  if (!service || spaceId.isEmpty()) {
    // The dialog still opens without a service or space, with a fresh state and nothing to choose
    // from.
    openWith({}, {}, QDate::currentDate());
    return;
  }
  openWith(service->sprints().loadSprints(spaceId, planningId), service->sprints().loadItems(spaceId, planningId),
           QDate::currentDate());
}

// Resets all earlier input, so nothing carries over from the previous booking. The day is passed
// in and kept, so the preset date and the limits in `setDate` rest on the same today even if
// midnight passes while the dialog is open.
void BookingDialogState::openWith(const QList<Sprint>& sprints, const QList<SprintItem>& items, const QDate& today) {
  m_today = today;
  m_date = today;
  m_sprintId.clear();
  m_itemId.clear();
  m_hours.clear();
  m_sprints = sprints;
  m_items = items;
  emit changed();
}

void BookingDialogState::setDate(int year, int month, int day) {
  const QDate chosen(year, month, day);
  // Hours can be booked for today and back to 1 January of last year. With a today of 10 June
  // 2025, 1 January 2024 is accepted and 11 June 2025 is ignored, leaving the earlier date in
  // place.
  if (!chosen.isValid() || chosen > m_today || chosen < firstTimeDay(m_today)) return;
  m_date = chosen;
  emit changed();
}

void BookingDialogState::chooseSprint(const QString& sprintId) {
  m_sprintId = sprintId;
  // The chosen item may not belong to the new sprint, so it is dropped. An item therefore has to
  // be chosen after the sprint.
  m_itemId.clear();
  emit changed();
}

void BookingDialogState::chooseItem(const QString& itemId) {
  m_itemId = itemId;
  emit changed();
}

}  // namespace diz::sprint
