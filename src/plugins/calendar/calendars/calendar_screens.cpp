/*
 * Drives the calendar screen, the event editor and the category sheet, and turns their state into
 * rows and texts for the view. For the screen, open() makes a model and a watch on the room's
 * state; each changed() of the model runs redraw(), which fills the chips, the month grid and the
 * entry list from it. The editor's save() yields a map that createEvent() hands on to the model.
 * The category sheet writes through the screen's runAddCategory() and runRemoveCategory(). The
 * screen's writes pass through runWrite(), which shows a failure and answers whether the write
 * succeeded.
 */
#include "plugins/calendar/calendars/calendar_screens.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/calls/call_manager.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "chat/view/chat_screen_hooks.h"
#include "log/dev_log.h"
#include "plugins/calendar/calendars/calendar_event_store.h"
#include "plugins/calendar/calendars/calendar_index.h"
#include "plugins/calendar/calendars/calendar_words.h"
#include "plugins/framework/family_services.h"
#include "plugins/framework/screens/plugin_labels.h"
#include "ui/app_language.h"
#include "ui/formats.h"
#include "ui/snack_bar.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace diz::plugins::calendar {

namespace {

constexpr int kDaysAhead = 365;
constexpr int kMinutesPerDay = 24 * 60;

QString currentCode() { return ui::languageCode(ui::currentLanguage()); }

// "2026-03-05" for 5 March 2026. The grid hands this text out as a cell's date, and selectDay()
// parses the same form.
QString dayKey(QDate day) { return day.toString(Qt::ISODate); }

}  // namespace

QString CalendarWords::of(const QString& name) { return calendarWord(name); }

// Padded to eight digits so that the alpha part keeps its place: 0xFF6366F1 gives "#FF6366F1", and
// 0x00FF0000 gives "#00FF0000" instead of a six-digit text.
QString argbText(quint32 color) { return QStringLiteral("#%1").arg(color, 8, 16, QLatin1Char('0')).toUpper(); }

// Both functions look up the backend or the hooks when they are called, not when the road is made,
// so a road made early uses what is installed by then.
CalendarCallRoad installedCallRoad() {
  CalendarCallRoad road;
  road.joinVoice = [](QString roomId) -> QCoro::Task<void> {
    if (!backend::DizBackend::isInstalled()) co_return;
    backend::AccountGraph& graph = backend::DizBackend::instance().graph();
    // Keeps the account's graph alive until the call has started; the reference alone would dangle
    // if the account went away during the await.
    const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
    const chatview::ChatScreenHooks& hooks = chatview::ChatScreenHooks::current();
    // Runs before startCall(), so the renderers are asked for before the call begins.
    if (hooks.ensureCallRenderers) hooks.ensureCallRenderers();
    co_await graph.callManager().startCall(roomId, backend::DizCallKind::voice);
  };
  road.joinVideo = [](QString roomId, QString title) {
    const chatview::ChatScreenHooks& hooks = chatview::ChatScreenHooks::current();
    if (hooks.connectGroupCall) hooks.connectGroupCall(std::move(roomId), false, std::move(title));
  };
  return road;
}

// --- the calendar screen ---

CalendarScreenController::CalendarScreenController(QObject* parent)
    : QObject(parent),
      m_calls(installedCallRoad()),
      m_cells({"key", "day", "date", "selected", "today", "dots"}),
      m_chips({"key", "name", "color", "selected"}),
      m_entries({"key", "heading", "eventId", "title", "timeRange", "description", "running", "over"}) {
  // Gives the header its names before there is a model; redraw() sets them anew in the language of
  // that moment.
  m_weekdays = weekdayHeader(currentCode());
}

CalendarScreenController::~CalendarScreenController() = default;

// Only stores the key. A model already made keeps its room; open() is what reads both keys.
void CalendarScreenController::setRoomId(const QString& roomId) {
  if (roomId == m_roomId) return;
  m_roomId = roomId;
  emit keysChanged();
}

void CalendarScreenController::setCalendarId(const QString& calendarId) {
  if (calendarId == m_calendarId) return;
  m_calendarId = calendarId;
  emit keysChanged();
}

QDateTime CalendarScreenController::now() const { return m_now ? m_now() : QDateTime::currentDateTime(); }

// Builds the screen for the current keys: checks the room, makes the model, sets up the watch and
// only then starts the load. Without a backend nothing happens; for an empty or unknown room it
// announces m_roomFound as false and makes no model.
void CalendarScreenController::open() {
  if (!backend::DizBackend::isInstalled()) return;
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  m_roomFound = !m_roomId.isEmpty() && graph.roomsFacade().hasRoom(m_roomId);
  if (!m_roomFound) {
    emit changed();
    return;
  }
  // The clock and the watch's callback below may be called after the controller is gone, so they
  // hold a pointer that turns null instead of `this`.
  const QPointer<CalendarScreenController> self(this);
  std::optional<QString> calendar;
  if (!m_calendarId.isEmpty()) calendar = m_calendarId;
  // useModel() already redraws once here, with the lists still empty, so title and grid stand
  // before the load has answered.
  useModel(std::make_unique<CalendarScreenModel>(CalendarEventStore::of(graph), CalendarIndex::of(graph), m_roomId,
                                                 calendar,
                                                 [self] { return self ? self->now() : QDateTime::currentDateTime(); }));
  // Goes through self->m_model at each call instead of capturing the model, which useModel() may
  // have replaced since.
  m_watch = std::make_unique<RoomStateWatch>(this, QStringList{kCalendarEventType, kCalendarCategoryType}, [self] {
    if (!self || !self->m_model || !backend::DizBackend::isInstalled()) return;
    // After the sign-out the account's stores are gone: a notice of then rereads nothing.
    backend::AccountGraph& account = backend::DizBackend::instance().graph();
    // find() comes first, so the store is asked for only when the account still has its services.
    // After a change of account the addresses differ, and the model of the earlier account is left
    // as it is.
    if (!FamilyServices::find(account) || !self->m_model->readsThrough(CalendarEventStore::of(account))) return;
    self->m_model->refresh();
  });
  m_watch->setRooms({m_roomId});
  m_watch->watchChanges(graph.roomMirror());
  // Last, so that a change arriving during the load already reaches refresh(), which then rereads
  // the cache once the load has ended.
  m_model->start();
}

// Takes over the model and destroys the one before it, whose connection to redraw() ends with it.
// Null is allowed: m_roomFound turns false and redraw() only announces the change.
void CalendarScreenController::useModel(std::unique_ptr<CalendarScreenModel> model) {
  m_model = std::move(model);
  m_roomFound = m_model != nullptr;
  m_grouped.clear();
  m_groupedCategories.clear();
  if (m_model) connect(m_model.get(), &CalendarScreenModel::changed, this, &CalendarScreenController::redraw);
  redraw();
}

// Searches all events of the model, not the filtered ones, and returns a copy, so the result
// outlives a later change of the list.
std::optional<CalendarEvent> CalendarScreenController::eventById(const QString& eventId) const {
  if (!m_model) return std::nullopt;
  const QList<CalendarEvent> events = m_model->events();
  const auto found =
      std::find_if(events.cbegin(), events.cend(), [&](const CalendarEvent& event) { return event.id == eventId; });
  if (found == events.cend()) return std::nullopt;
  return *found;
}

// Rebuilds all that the view reads from the model's present state. It runs at each changed() of
// the model, so the costly part, the grouping by day, is skipped while the lists are the same.
void CalendarScreenController::redraw() {
  if (!m_model) {
    emit changed();
    return;
  }
  const QDateTime moment = now();
  const std::optional<SpaceCalendar> calendar = m_model->calendar();
  m_title = calendar ? calendar->name : calendarWord(QStringLiteral("calendar"));
  // Asked at every redraw: a level or role change shows at the next one.
  m_canEdit = m_model->canEdit();
  m_canManageCategories = m_model->canManageCategories();
  const QString code = currentCode();
  m_weekdays = weekdayHeader(code);
  m_monthTitle = calendar::monthTitle(m_model->shownMonth().toLocalTime().date(), code);
  m_dayHeading = m_model->selectedDay().toLocalTime().date().toString(QStringLiteral("dd.MM.yyyy"));
  const QList<CalendarEvent> events = m_model->events();
  const QList<CalendarCategory> categories = m_model->categories();
  // A copy of the model's lists shares their data until the model changes them.
  if (events.constData() != m_grouped.constData() || events.size() != m_grouped.size() ||
      categories.constData() != m_groupedCategories.constData() || categories.size() != m_groupedCategories.size()) {
    // Takes the unfiltered events, so the dots in the grid do not depend on the chosen category,
    // and a new filter, day or month needs no new grouping.
    m_groups.rebuild(events, categories);
    // These copies make the comparison above work. While they share the data, the model must
    // detach to new memory before it changes a list, so even a reordering in place gives another
    // address, and the old address cannot be reused.
    m_grouped = events;
    m_groupedCategories = categories;
    ++m_groupings;
  }
  QList<QVariantMap> chips;
  QVariantList choices;
  const std::optional<QString> filter = m_model->categoryFilter();
  for (const CalendarCategory& category : categories) {
    const QString color = argbText(category.color);
    // With no filter set, the comparison with the id is false and no chip is selected.
    chips.append({{QStringLiteral("key"), category.id},
                  {QStringLiteral("name"), category.name},
                  {QStringLiteral("color"), color},
                  {QStringLiteral("selected"), filter == category.id}});
    // The same categories for a picker: plain maps with "id" in place of "key" and without the
    // selection.
    choices.append(QVariantMap{{QStringLiteral("id"), category.id},
                               {QStringLiteral("name"), category.name},
                               {QStringLiteral("color"), color}});
  }
  m_chips.setRows(chips);
  m_choices = choices;
  drawGrid(moment);
  drawEntries(moment);
  // Sent once at the end, so the view never reads new chips beside an old grid.
  emit changed();
}

void CalendarScreenController::drawGrid(const QDateTime& moment) {
  const QDate shown = m_model->shownMonth().toLocalTime().date();
  const QDate selected = m_model->selectedDay().toLocalTime().date();
  const QDate today = moment.toLocalTime().date();
  // One entry per cell of the grid. An entry not above 0 belongs to no day of the month: it gets
  // an invalid date below and with it an empty date text, no marks and no dots.
  const QList<int> days = monthGridDays(shown);
  QList<QVariantMap> cells;
  cells.reserve(days.size());
  for (int cell = 0; cell < days.size(); ++cell) {
    const int number = days.at(cell);
    const QDate date = number > 0 ? QDate(shown.year(), shown.month(), number) : QDate();
    const bool isSelected = date.isValid() && date == selected;
    QStringList dots;
    // The selected day shows no dots.
    if (date.isValid() && !isSelected) {
      // An empty text stands for a primary dot, whose colour is left to the view; other dots carry
      // their own, such as "#FF6366F1".
      for (const CalendarDot& dot : m_groups.dotsOn(date)) dots.append(dot.primary ? QString() : argbText(dot.color));
    }
    // The key is the cell's position, "c0", "c1" and so on, so a cell keeps its key when another
    // month is shown.
    cells.append({{QStringLiteral("key"), QStringLiteral("c%1").arg(cell)},
                  {QStringLiteral("day"), number},
                  {QStringLiteral("date"), date.isValid() ? dayKey(date) : QString()},
                  {QStringLiteral("selected"), isSelected},
                  {QStringLiteral("today"), date.isValid() && date == today},
                  {QStringLiteral("dots"), dots}});
  }
  m_cells.setRows(cells);
}

// Lists the events of the selected day or, when that day has none under the current filter, the
// upcoming events under one heading per day.
void CalendarScreenController::drawEntries(const QDateTime& moment) {
  QList<QVariantMap> rows;
  const auto card = [&](const CalendarEvent& event) {
    // The prefixes "e:" and "h:" keep the keys of event rows and headings apart. An event row has
    // an empty heading, a heading row an empty event id.
    rows.append({{QStringLiteral("key"), QStringLiteral("e:") + event.id},
                 {QStringLiteral("heading"), QString()},
                 {QStringLiteral("eventId"), event.id},
                 {QStringLiteral("title"), event.title},
                 {QStringLiteral("timeRange"), eventTimeRange(event)},
                 {QStringLiteral("description"), event.description},
                 {QStringLiteral("running"), eventRunning(event, moment)},
                 {QStringLiteral("over"), eventOver(event, moment)}});
  };
  const QList<CalendarEvent> onDay = m_model->dayEvents();
  if (!onDay.isEmpty()) {
    for (const CalendarEvent& event : onDay) card(event);
  } else {
    const QString code = currentCode();
    for (const UpcomingDay& day : upcomingByDay(m_model->upcomingEvents())) {
      // A heading row fills the remaining columns with empty values, so both kinds of row have the
      // same keys.
      rows.append({{QStringLiteral("key"), QStringLiteral("h:") + dayKey(day.day)},
                   {QStringLiteral("heading"), upcomingDayHeading(day.day, code)},
                   {QStringLiteral("eventId"), QString()},
                   {QStringLiteral("title"), QString()},
                   {QStringLiteral("timeRange"), QString()},
                   {QStringLiteral("description"), QString()},
                   {QStringLiteral("running"), false},
                   {QStringLiteral("over"), false}});
      for (const CalendarEvent& event : day.events) card(event);
    }
  }
  // True only when the selected day is empty and nothing is coming either, both under the current
  // filter.
  m_nothingComing = rows.isEmpty();
  m_entries.setRows(rows);
}

void CalendarScreenController::selectDay(const QString& isoDate) {
  const QDate day = QDate::fromString(isoDate, Qt::ISODate);
  if (!m_model || !day.isValid()) return;
  // The first moment of the day, not a fixed 00:00, which some time zones skip when their clocks
  // change. The shown month stays as it is.
  m_model->selectDay(day.startOfDay());
}

void CalendarScreenController::showPreviousMonth() {
  // The step starts from the local date of the shown month, the same date the grid is drawn from.
  if (m_model) m_model->showMonth(previousMonth(m_model->shownMonth().toLocalTime().date()).startOfDay());
}

void CalendarScreenController::showNextMonth() {
  if (m_model) m_model->showMonth(nextMonth(m_model->shownMonth().toLocalTime().date()).startOfDay());
}

void CalendarScreenController::goToToday() {
  if (!m_model) return;
  const QDateTime moment = now();
  // Both calls are needed, since neither moves the other value; each one leads to a redraw.
  m_model->selectDay(moment);
  m_model->showMonth(moment);
}

void CalendarScreenController::chooseFilter(const QString& categoryId) {
  if (!m_model) return;
  // Choosing the active category a second time clears the filter, as an empty id does.
  if (categoryId.isEmpty() || m_model->categoryFilter() == categoryId) {
    m_model->setCategoryFilter(std::nullopt);
  } else {
    m_model->setCategoryFilter(categoryId);
  }
}

void CalendarScreenController::createEvent(const QVariantMap& result) {
  // save() answers an empty map when it refuses the input, so there is nothing to create.
  if (result.isEmpty()) return;
  backend::startDetached(runCreate(result));
}

// Runs a write and reports its end: a failure as an error snack and false, a success as true with
// `doneText`, if any, as a snack. `write` is taken by value because a lambda coroutine reads its
// captures from the function object, which therefore has to live in this frame until the await is
// over.
QCoro::Task<bool> CalendarScreenController::runWrite(std::function<QCoro::Task<void>()> write, QString doneText) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QPointer<QObject> self(this);
  std::exception_ptr failure;
  try {
    QCoro::Task<void> writing = write();
    co_await std::move(writing);
  } catch (...) {
    // Kept for later, so that the check below runs before anything is shown on a controller that
    // may be gone.
    failure = std::current_exception();
  }
  guard.check();
  if (failure) {
    showThemedErrorSnack(self, failure);
    co_return false;
  }
  // An empty text means a quiet success; the two category writes use it.
  if (!doneText.isEmpty()) ui::showSnack(self, doneText);
  co_return true;
}

QCoro::Task<bool> CalendarScreenController::runCreate(QVariantMap result) {
  if (!m_model) co_return false;
  CalendarScreenModel* model = m_model.get();
  std::function<QCoro::Task<void>()> write = [model, result]() -> QCoro::Task<void> {
    // addEvent() expects the end before the start, so "endTime" is read first here. A key missing
    // from the map gives an empty text or an invalid time.
    QCoro::Task<CalendarEvent> adding = model->addEvent(
        result.value(QStringLiteral("categoryId")).toString(), result.value(QStringLiteral("description")).toString(),
        result.value(QStringLiteral("endTime")).toDateTime(), result.value(QStringLiteral("startTime")).toDateTime(),
        result.value(QStringLiteral("title")).toString());
    co_await std::move(adding);
  };
  QCoro::Task<bool> running = runWrite(std::move(write), calendarWord(QStringLiteral("eventCreated")));
  co_return co_await std::move(running);
}

// Only the creator may delete. An event without a creator, or an account without an own user id,
// gives false, so two empty ids never count as a match.
bool CalendarScreenController::mayDelete(const QString& eventId) const {
  const std::optional<CalendarEvent> event = eventById(eventId);
  if (!event || event->creator.isEmpty()) return false;
  if (!backend::DizBackend::isInstalled()) return false;
  const QString own = CalendarEventStore::of(backend::DizBackend::instance().graph()).ownUserId();
  return !own.isEmpty() && event->creator == own;
}

void CalendarScreenController::exportEvent(const QString& eventId) { backend::startDetached(runExport(eventId)); }

QCoro::Task<void> CalendarScreenController::runExport(QString eventId) {
  const std::optional<CalendarEvent> event = eventById(eventId);
  if (!event || !m_model) co_return;
  // The answer is the text of a failure, shown as a snack; none means there is nothing to report.
  // The id gets a prefix: "abc" is exported as "diz-abc".
  const std::optional<QString> failed =
      exportEventToCalendar(exportDescription(*event, m_model->categories()), event->end,
                            QStringLiteral("diz-") + event->id, event->title, event->start, {}, m_exportRoad);
  if (failed) ui::showSnack(QPointer<QObject>(this), *failed);
  co_return;
}

void CalendarScreenController::deleteEvent(const QString& eventId) { backend::startDetached(runDelete(eventId)); }

QCoro::Task<bool> CalendarScreenController::runDelete(QString eventId) {
  // The rule is asked again at the moment of deleting, so it holds for each caller and not only
  // where the view offers the button.
  if (!m_model || !mayDelete(eventId)) co_return false;
  CalendarScreenModel* model = m_model.get();
  std::function<QCoro::Task<void>()> write = [model, eventId]() -> QCoro::Task<void> {
    QCoro::Task<void> removing = model->removeEvent(eventId);
    co_await std::move(removing);
  };
  QCoro::Task<bool> running = runWrite(std::move(write), calendarWord(QStringLiteral("eventDeleted")));
  co_return co_await std::move(running);
}

// The sheet waits for this answer to decide whether to clear its input. A failure was already
// shown by runWrite(), and a success shows no snack.
QCoro::Task<bool> CalendarScreenController::runAddCategory(quint32 color, QString name) {
  if (!m_model) co_return false;
  CalendarScreenModel* model = m_model.get();
  std::function<QCoro::Task<void>()> write = [model, color, name]() -> QCoro::Task<void> {
    QCoro::Task<CalendarCategory> adding = model->addCategory(color, name);
    co_await std::move(adding);
  };
  QCoro::Task<bool> running = runWrite(std::move(write), QString());
  co_return co_await std::move(running);
}

// Like runAddCategory(): quiet on success, false after a failure that was already shown.
QCoro::Task<bool> CalendarScreenController::runRemoveCategory(QString categoryId) {
  if (!m_model) co_return false;
  CalendarScreenModel* model = m_model.get();
  std::function<QCoro::Task<void>()> write = [model, categoryId]() -> QCoro::Task<void> {
    QCoro::Task<void> removing = model->removeCategory(categoryId);
    co_await std::move(removing);
  };
  QCoro::Task<bool> running = runWrite(std::move(write), QString());
  co_return co_await std::move(running);
}

void CalendarScreenController::joinCall(const QString& eventId) { backend::startDetached(runJoinCall(eventId)); }

QCoro::Task<void> CalendarScreenController::runJoinCall(QString eventId) {
  const std::optional<CalendarEvent> event = eventById(eventId);
  if (!event || !m_calls.joinVoice) co_return;
  // A copy, because the function object must outlive the call it started, and the member goes away
  // with the controller.
  const std::function<QCoro::Task<void>(QString)> join = m_calls.joinVoice;
  // An event that names no room is joined in the room of the screen.
  const QString roomId = event->roomId.isEmpty() ? m_roomId : event->roomId;
  try {
    co_await join(roomId);
  } catch (const backend::ObjectGone&) {
    // Passed on, so that an object gone during the await is not logged as a failed call.
    throw;
  } catch (...) {
    // A failed call is only logged; the screen shows nothing of it.
    log::devLog(QStringLiteral("CalendarScreen: _joinCall failed: ") + backend::errorText(std::current_exception()));
  }
}

void CalendarScreenController::joinVideo(const QString& eventId) {
  const std::optional<CalendarEvent> event = eventById(eventId);
  if (!event || !m_calls.joinVideo) return;
  m_calls.joinVideo(event->roomId.isEmpty() ? m_roomId : event->roomId, event->title);
}

// --- the event editor ---

CalendarEventEditorController::CalendarEventEditorController(QObject* parent) : QObject(parent) { start(); }

// Equal values end here without a signal, which keeps a two-way binding from looping. The text is
// stored as typed; save() trims it.
void CalendarEventEditorController::setTitle(const QString& title) {
  if (title == m_title) return;
  m_title = title;
  emit changed();
}

void CalendarEventEditorController::setDescription(const QString& description) {
  if (description == m_description) return;
  m_description = description;
  emit changed();
}

void CalendarEventEditorController::setCategoryId(const QString& categoryId) {
  if (categoryId == m_categoryId) return;
  m_categoryId = categoryId;
  emit changed();
}

// The last day offered, 365 days after the present moment: 5 March 2027 when asked on 5 March
// 2026.
QString CalendarEventEditorController::lastDay() const {
  const QDateTime opened = m_now ? m_now() : QDateTime::currentDateTime();
  return opened.addSecs(qint64(kDaysAhead) * 24 * 3600).date().toString(Qt::ISODate);
}

QString CalendarEventEditorController::startText() const {
  return ui::formatTimeOfDay(m_startMinutes / 60, m_startMinutes % 60);
}

QString CalendarEventEditorController::endText() const {
  return ui::formatTimeOfDay(m_endMinutes / 60, m_endMinutes % 60);
}

// Puts the form back to its first state; the constructor uses it too. The times begin at the next
// full hour and last one hour: opened at 14:37, they are 15:00 and 16:00.
void CalendarEventEditorController::start() {
  const QDateTime opened = m_now ? m_now() : QDateTime::currentDateTime();
  m_title.clear();
  m_description.clear();
  m_categoryId.clear();
  m_today = opened.date();
  m_date = m_today;
  // Not wrapped: opened at 23:10 the start holds hour 24 and the end hour 25.
  m_startMinutes = (opened.time().hour() + 1) * 60;
  m_endMinutes = (opened.time().hour() + 2) * 60;
  emit changed();
}

void CalendarEventEditorController::setDate(int year, int month, int day) {
  const QDate date(year, month, day);
  // A date that does not exist, such as 31 April, leaves the chosen one in place.
  if (!date.isValid()) return;
  m_date = date;
  emit changed();
}

void CalendarEventEditorController::setStartTime(int hour, int minute) {
  // Out-of-range input is clamped, so hour 25 becomes 23. A picked time stays below 1440 minutes
  // and thus falls on m_date itself, unlike the unwrapped values start() may set. The end is not
  // moved along.
  m_startMinutes = std::clamp(hour, 0, 23) * 60 + std::clamp(minute, 0, 59);
  emit changed();
}

void CalendarEventEditorController::setEndTime(int hour, int minute) {
  m_endMinutes = std::clamp(hour, 0, 23) * 60 + std::clamp(minute, 0, 59);
  emit changed();
}

QDateTime CalendarEventEditorController::combined(int minutes) const {
  // Whole days in `minutes` move the date on: 870 is 14:30 on m_date, while 1500 is 01:00 on the
  // day after. The last remainder needs no day taken off first, since 1440 is a multiple of 60.
  return QDateTime(m_date.addDays(minutes / kMinutesPerDay), QTime((minutes % kMinutesPerDay) / 60, minutes % 60));
}

// Answers the map runCreate() reads, or an empty one when the input is refused: silently for a
// blank title, with a snack for the times.
QVariantMap CalendarEventEditorController::save() {
  const QString title = m_title.trimmed();
  if (title.isEmpty()) return {};
  const QDateTime start = combined(m_startMinutes);
  const QDateTime end = combined(m_endMinutes);
  // Equal times are refused too. Opened at 22:10 the form passes, since its end of 1440 minutes
  // becomes 00:00 of the next day, after the start at 23:00.
  if (!(start < end)) {
    ui::showSnack(QPointer<QObject>(this), calendarWord(QStringLiteral("endAfterStart")));
    return {};
  }
  return {{QStringLiteral("title"), title},
          {QStringLiteral("description"), m_description.trimmed()},
          {QStringLiteral("startTime"), start},
          {QStringLiteral("endTime"), end},
          {QStringLiteral("categoryId"), m_categoryId}};
}

// --- the category sheet ---

CategoryManagerController::CategoryManagerController(QObject* parent) : QObject(parent) {}

void CategoryManagerController::setScreen(CalendarScreenController* screen) {
  if (screen == m_screen) return;
  m_screen = screen;
  emit screenChanged();
}

void CategoryManagerController::setName(const QString& name) {
  if (name == m_name) return;
  m_name = name;
  emit changed();
}

void CategoryManagerController::setColorIndex(int index) {
  // Keeps the index inside the palette, so that runCreate() finds a colour for it.
  if (index == m_colorIndex || index < 0 || index >= categoryPalette().size()) return;
  m_colorIndex = index;
  emit changed();
}

// In the order of categoryPalette(), so a position in this list is the index setColorIndex()
// takes.
QStringList CategoryManagerController::palette() const {
  QStringList colors;
  for (const quint32 color : categoryPalette()) colors.append(argbText(color));
  return colors;
}

void CategoryManagerController::reset() {
  m_name.clear();
  m_colorIndex = 0;
  emit changed();
}

void CategoryManagerController::create() { backend::startDetached(runCreate()); }

// Creates the category from the typed name and the chosen colour. A blank name, no screen or a
// creation still out answers false without a write.
QCoro::Task<bool> CategoryManagerController::runCreate() {
  const QString name = m_name.trimmed();
  if (name.isEmpty() || !m_screen || m_busy) co_return false;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Set before the await, so a second tap while the write is out is turned away above.
  m_busy = true;
  emit changed();
  // Colour and trimmed name are handed over as they are now; typing during the write does not
  // change them.
  QCoro::Task<bool> adding = m_screen->runAddCategory(categoryPalette().value(m_colorIndex), name);
  const bool done = co_await std::move(adding);
  guard.check();
  m_busy = false;
  // A failed write keeps the typed name.
  if (done) {
    // reset() sends changed() itself, which also announces the end of m_busy; the other branch has
    // to send it.
    reset();
  } else {
    emit changed();
  }
  co_return done;
}

void CategoryManagerController::remove(const QString& categoryId) { backend::startDetached(runRemove(categoryId)); }

QCoro::Task<bool> CategoryManagerController::runRemove(QString categoryId) {
  // Refused while a creation is out, whose end would otherwise mix with this one's on the same
  // input fields.
  if (!m_screen || m_busy) co_return false;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  QCoro::Task<bool> removing = m_screen->runRemoveCategory(std::move(categoryId));
  const bool done = co_await std::move(removing);
  guard.check();
  // A successful removal clears the typed name and the colour choice as well; after a failure both
  // stay.
  if (done) reset();
  co_return done;
}

}  // namespace diz::plugins::calendar

#include "moc_calendar_screens.cpp"  // NOLINT(bugprone-suspicious-include): moc output
