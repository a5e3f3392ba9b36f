/*
 * Drives two screens: the list of a space's calendar boards and one board with its events grouped
 * by month. Both controllers read through the account's cache, turn the result into rows and
 * signal the change; after a successful write they read again instead of patching their rows.
 * Writes run as detached coroutines that take a lifetime guard at the start and check it after a
 * wait before they touch members again. Without an installed backend there is no cache, and the
 * screens stay empty.
 */
#include "plugins/calendar/event_calendars/event_calendar_screens.h"

#include "backend/base/backend_clock.h"
#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "chats/visible_channels.h"
#include "plugins/calendar/calendars/calendar_month.h"
#include "plugins/calendar/event_calendars/event_calendar_cache.h"
#include "plugins/calendar/event_calendars/event_calendar_texts.h"
#include "plugins/framework/places/space_places.h"
#include "plugins/framework/records/date_skeleton.h"
#include "plugins/framework/screens/plugin_labels.h"
#include "plugins/framework/screens/run_then_close.h"
#include "spaces/space_structure.h"
#include "ui/app_language.h"
#include "ui/formats.h"
#include "ui/snack_bar.h"

#include <QPointer>
#include <QTimeZone>
#include <QVariantMap>

#include <chrono>

namespace diz::plugins::calendar {

namespace {

// These two are shared by all controllers in the process. The clock is only pointed to, not owned,
// so whoever sets it must keep it alive until it is set back to null.
std::optional<IcsExportRoad> g_exportRoad;
const backend::Clock* g_testClock = nullptr;

constexpr std::chrono::milliseconds kExportSpacing{500};
constexpr std::chrono::milliseconds kExportNoticeShown{2000};

// The clock set for tests wins, then the account's clock, then a plain one. The last is static
// because the function returns a reference, which must outlive the call.
const backend::Clock& screenClock() {
  static const backend::Clock systemClock;
  if (g_testClock) return *g_testClock;
  if (backend::DizBackend::isInstalled()) return backend::DizBackend::instance().graph().clock();
  return systemClock;
}

// A field holding only blanks counts as not given, so an event stores null for it and not "   ".
std::optional<QString> nonEmpty(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

QString currentLanguageCode() { return ui::languageCode(ui::currentLanguage()); }

}  // namespace

// Null without an installed backend, so each caller checks it before use.
EventCalendarCache* eventCalendarCache() {
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return &EventCalendarCache::of(backend::DizBackend::instance().graph());
}

void setEventCalendarExportRoadForTests(std::optional<IcsExportRoad> road) { g_exportRoad = std::move(road); }
void setEventCalendarClockForTests(const backend::Clock* clock) { g_testClock = clock; }

// The groups follow the order in which their headings first appear, so the input must already be
// sorted by start. Events on 3 March, 9 March and 2 April give two groups, with two events and
// one.
QList<EventCalendarMonthGroup> monthGroupsOf(const QList<EventCalendarEvent>& sortedEvents,
                                             const QString& languageCode) {
  QList<EventCalendarMonthGroup> groups;
  // Holds positions and not pointers, since appending to the list of groups can move its elements.
  QHash<QString, qsizetype> byHeading;
  for (const EventCalendarEvent& event : sortedEvents) {
    // The month is that of the local day: an event at 23:30 UTC on 31 March stands under April on
    // a device two hours ahead.
    const QString heading = monthTitle(event.start.toLocalTime().date(), languageCode).toUpper();
    const auto known = byHeading.constFind(heading);
    if (known == byHeading.cend()) {
      byHeading.insert(heading, groups.size());
      groups.append({heading, {event}});
    } else {
      groups[*known].events.append(event);
    }
  }
  return groups;
}

QString eventTimeText(const EventCalendarEvent& event, const QString& languageCode) {
  // Answered before the times are formatted, since an all-day event would otherwise show its
  // stored 00:00 and 23:59.
  if (event.allDay) return eventCalendarText(QStringLiteral("Ganztägig"));
  const QTimeZone zone = QTimeZone::systemTimeZone();
  return formatSkeleton("Hm", event.start, languageCode, zone) + QStringLiteral(" – ") +
         formatSkeleton("Hm", event.end, languageCode, zone);
}

// A description "Bring cake" in the category "Birthday" gives two lines, "Bring cake" and
// "[Birthday]". With neither, the result is empty.
QString eventExportDescription(const EventCalendarEvent& event, const std::optional<QString>& categoryName) {
  QStringList lines;
  if (event.description && !event.description->trimmed().isEmpty()) lines.append(*event.description);
  if (categoryName) lines.append(QStringLiteral("[") + *categoryName + QStringLiteral("]"));
  return lines.join(QLatin1Char('\n'));
}

// --- the boards of a space ---------------------------------------------------------------------

EventCalendarBoardListController::EventCalendarBoardListController(QObject* parent)
    : QObject(parent), m_boards({"key", "name", "subtitle"}) {}

EventCalendarBoardListController::~EventCalendarBoardListController() = default;

QString EventCalendarBoardListController::text(const QString& german) const { return eventCalendarText(german); }

// Setting the same id again starts no second load. The first signal goes out before the load, so
// the new id is visible while the boards are still being fetched.
void EventCalendarBoardListController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit changed();
  backend::startDetached(reloadState());
}

// Asks for the space's full state first and then reads the boards from the cache. A failed load is
// no error for the user; the list then shows what is already known.
QCoro::Task<void> EventCalendarBoardListController::reloadState() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (backend::DizBackend::isInstalled()) {
    // A copy, because the member may be set to another space while the load is waiting.
    const QString spaceId = m_spaceId;
    try {
      co_await backend::DizBackend::instance().roomsFacade().loadFullState(spaceId);
    } catch (const backend::ObjectGone&) {
      // Passed on so that the coroutine ends here. The general catch below would swallow it and
      // carry on with members of an object that is gone.
      throw;
    } catch (...) {
      // The boards are read from whatever state is cached.
    }
    guard.check();
  }
  EventCalendarCache* cache = eventCalendarCache();
  // Reads the member again and not the copy, so a load begun for an earlier space still fills the
  // list with the current space's boards.
  m_loaded = cache && !m_spaceId.isEmpty() ? cache->loadBoards(m_spaceId) : QList<EventCalendarBoard>{};
  m_loading = false;
  redraw();
}

// Searches the places that redraw has collected. A place that is not listed or has no name is
// shown by its id, so the subtitle is never left without a target.
QString EventCalendarBoardListController::placeName(const EventCalendarBoard& board) const {
  const QVariantList& places = board.targetType == EventCalendarTargetType::channel ? m_channels : m_sections;
  for (const QVariant& place : places) {
    const QVariantMap row = place.toMap();
    QString name = row.value(QStringLiteral("name")).toString();
    if (row.value(QStringLiteral("id")).toString() == board.targetId && !name.isEmpty()) return name;
  }
  return board.targetId;
}

// Builds the rows from the boards last loaded, without reading the board list again. The channels
// and sections must be filled before the loop over the boards, since placeName looks them up
// there.
void EventCalendarBoardListController::redraw() {
  EventCalendarCache* cache = eventCalendarCache();
  m_channels.clear();
  m_sections.clear();
  if (backend::DizBackend::isInstalled()) {
    for (const backend::DizRoom& channel : chatlist::visibleChannelsOfSpace(m_spaceId)) {
      m_channels.append(QVariantMap{{QStringLiteral("id"), channel.roomId}, {QStringLiteral("name"), channel.name}});
    }
    for (const rooms::SpaceSection& section : rooms::cachedSections(m_spaceId)) {
      m_sections.append(QVariantMap{{QStringLiteral("id"), section.id}, {QStringLiteral("name"), section.name}});
    }
  }
  m_mayManage = cache && cache->canManageBoards(m_spaceId);
  // Counted for all boards in one call before the loop, so boards that share a data room do not
  // each cause a reading of it.
  const QHash<QString, qsizetype> counts =
      cache ? cache->eventCountsOf(m_spaceId, m_loaded) : QHash<QString, qsizetype>{};
  QList<QVariantMap> rows;
  rows.reserve(m_loaded.size());
  for (const EventCalendarBoard& board : m_loaded) {
    const QString place = board.targetType == EventCalendarTargetType::channel
                              ? labelChannel()
                              : eventCalendarText(QStringLiteral("Bereich"));
    QString subtitle = place + QStringLiteral(": ") + placeName(board);
    // A board missing from the counts gives 0, and a zero is left out of the subtitle. A section
    // board in "Team" reads "Bereich: Team  ·  3" with three events and "Bereich: Team" with none.
    const qsizetype count = counts.value(board.id);
    if (count > 0) subtitle += QStringLiteral("  ·  ") + QString::number(count);
    rows.append({{QStringLiteral("key"), board.id},
                 {QStringLiteral("name"), board.name},
                 {QStringLiteral("subtitle"), subtitle}});
  }
  m_boards.setRows(rows);
  emit changed();
}

void EventCalendarBoardListController::create(const QString& name, bool section, const QString& targetId) {
  // Refuses a second tap while a board is being created. QCoro tasks start at once, so runCreate
  // has set m_creating before this method returns.
  if (m_creating || !canCreate(name, targetId)) return;
  backend::startDetached(runCreate(name.trimmed(), section, targetId));
}

QCoro::Task<bool> EventCalendarBoardListController::runCreate(QString name, bool section, QString targetId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  EventCalendarCache* cache = eventCalendarCache();
  if (!cache) co_return false;
  m_creating = true;
  emit changed();
  const QString spaceId = m_spaceId;
  // The captures of a coroutine lambda live in the lambda object and not in the coroutine's frame.
  // The named local keeps them alive until the wait below is over; a temporary might not. The
  // values are copies, so the write itself does not lean on the controller.
  const std::function<QCoro::Task<void>()> action = [cache, spaceId, name, section, targetId]() -> QCoro::Task<void> {
    co_await cache->createBoard(spaceId, name, targetId,
                                section ? EventCalendarTargetType::section : EventCalendarTargetType::channel);
  };
  const std::function<void()> close = [this] { emit created(); };
  const bool done = co_await plugins::runThenClose(QPointer<QObject>(this), action, close);
  guard.check();
  // Cleared after a failure as well, so that the user can try again. The list is read again only
  // after a success.
  m_creating = false;
  emit changed();
  if (done) co_await reloadState();
  co_return done;
}

// The question and the board it is about are set together. A board that no longer exists leaves
// both empty, so no dialog asks about nothing.
void EventCalendarBoardListController::askDelete(const QString& boardId) {
  EventCalendarCache* cache = eventCalendarCache();
  m_asked = cache ? cache->findBoard(m_spaceId, boardId) : std::nullopt;
  m_question = m_asked ? QStringLiteral("delete") : QString();
  emit askedChanged();
}

void EventCalendarBoardListController::askMove(const QString& boardId) {
  EventCalendarCache* cache = eventCalendarCache();
  m_asked = cache ? cache->findBoard(m_spaceId, boardId) : std::nullopt;
  // The places are collected at the moment of asking, and the board's present target goes into the
  // rows along with them.
  if (m_asked) {
    const QList<PlaceGroup> groups = spacePlaceGroupsOf(m_spaceId);
    m_placeEmpty = hasNoPlaces(groups);
    m_placeRows = boardPlaceRowsForView(boardPlaceRows(groups, m_asked->targetId, true));
  }
  m_question = m_asked ? QStringLiteral("move") : QString();
  emit askedChanged();
}

void EventCalendarBoardListController::dismiss() {
  m_question.clear();
  m_asked.reset();
  m_placeRows.clear();
  emit askedChanged();
}

void EventCalendarBoardListController::confirmDelete() {
  // Copied before dismiss, which resets m_asked.
  const std::optional<EventCalendarBoard> asked = m_asked;
  dismiss();
  if (asked) backend::startDetached(runDelete(asked->id));
}

// Takes the kind and the name of the chosen place from the rows offered by askMove. All of this
// has to happen before dismiss, which clears both the rows and the asked board.
void EventCalendarBoardListController::moveTo(const QString& placeId) {
  const std::optional<EventCalendarBoard> asked = m_asked;
  // These values stand when no row has the id: the place is then taken for a channel and named by
  // its id.
  bool isChannel = true;
  QString name = placeId;
  for (const QVariant& row : m_placeRows) {
    const QVariantMap place = row.toMap();
    if (place.value(QStringLiteral("id")).toString() != placeId) continue;
    isChannel = place.value(QStringLiteral("isChannel")).toBool();
    name = place.value(QStringLiteral("name")).toString();
  }
  dismiss();
  if (asked) backend::startDetached(runMove(asked->id, isChannel, placeId, name));
}

QCoro::Task<void> EventCalendarBoardListController::runDelete(QString boardId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  EventCalendarCache* cache = eventCalendarCache();
  if (!cache) co_return;
  const QString spaceId = m_spaceId;
  const std::function<QCoro::Task<void>()> action = [cache, spaceId, boardId]() -> QCoro::Task<void> {
    co_await cache->deleteBoard(spaceId, boardId);
  };
  // No closing step is passed, since deleting leaves the user on the list.
  const bool done = co_await plugins::runThenClose(QPointer<QObject>(this), action, {});
  guard.check();
  if (done) co_await reloadState();
}

// Moves the board, reads the list again and only then names the new place in a notice, so the rows
// already agree with it.
QCoro::Task<void> EventCalendarBoardListController::runMove(QString boardId, bool isChannel, QString targetId,
                                                            QString placeName) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  EventCalendarCache* cache = eventCalendarCache();
  if (!cache) co_return;
  const QString spaceId = m_spaceId;
  const std::function<QCoro::Task<void>()> action = [cache, spaceId, boardId, isChannel,
                                                     targetId]() -> QCoro::Task<void> {
    co_await cache->moveBoard(
        spaceId, boardId, isChannel ? EventCalendarTargetType::channel : EventCalendarTargetType::section, targetId);
  };
  // "Kalender nicht gefunden" and the incomplete move are the cache's own texts for the user.
  const bool done = co_await plugins::runThenClose(QPointer<QObject>(this), action, {});
  guard.check();
  // After a failed move there is neither a new reading nor a success notice.
  if (!done) co_return;
  co_await reloadState();
  // Reading again was another wait, in which the screen may have been closed.
  guard.check();
  ui::showSnack(QPointer<QObject>(this), QStringLiteral("Verschoben nach ") + placeName);
}

// --- one board ---------------------------------------------------------------------------------

EventCalendarBoardController::EventCalendarBoardController(QObject* parent)
    : QObject(parent),
      m_rows({"key", "kind", "heading", "day", "weekday", "title", "time", "location", "category", "past"}) {}

EventCalendarBoardController::~EventCalendarBoardController() = default;

QString EventCalendarBoardController::text(const QString& german) const { return eventCalendarText(german); }

// The space id and the board id may arrive in either order. Each setter tries the lookup, and
// until both are there it finds no board.
void EventCalendarBoardController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  lookUp();
}

void EventCalendarBoardController::setBoardId(const QString& boardId) {
  if (boardId == m_boardId) return;
  m_boardId = boardId;
  lookUp();
}

// Only changes the name on show; the board is found by its id, so no lookup is needed.
void EventCalendarBoardController::setBoardName(const QString& name) {
  if (name == m_boardName) return;
  m_boardName = name;
  emit changed();
}

void EventCalendarBoardController::lookUp() {
  // The space and the board are looked up once both are given; an unknown space or board leaves
  // the screen empty.
  EventCalendarCache* cache = eventCalendarCache();
  const bool spaceKnown =
      backend::DizBackend::isInstalled() && backend::DizBackend::instance().roomsFacade().room(m_spaceId).has_value();
  m_board = cache && spaceKnown && !m_spaceId.isEmpty() && !m_boardId.isEmpty() ? cache->findBoard(m_spaceId, m_boardId)
                                                                                : std::nullopt;
  // Runs without a board too, which clears the rows, chips and edit right of the one shown before.
  reload();
}

QString EventCalendarBoardController::languageCode() const { return currentLanguageCode(); }

// The local date by the screen clock, so a clock set for tests also moves the two bounds below.
QDate EventCalendarBoardController::todayDate() const { return screenClock().now().toLocalTime().date(); }
QString EventCalendarBoardController::today() const { return todayDate().toString(Qt::ISODate); }
// Thirty days back: on 31 March the first day is 1 March.
QString EventCalendarBoardController::firstDay() const { return todayDate().addDays(-30).toString(Qt::ISODate); }
QString EventCalendarBoardController::lastDay() const { return todayDate().addDays(730).toString(Qt::ISODate); }

// Looks in the categories of the last reload. An id that is no longer among them gives no name,
// and the event is then shown without a category.
std::optional<QString> EventCalendarBoardController::categoryName(const std::optional<QString>& categoryId) const {
  if (!categoryId) return std::nullopt;
  for (const EventCalendarCategory& category : m_categories) {
    if (category.id == *categoryId) return category.name;
  }
  return std::nullopt;
}

// Reads rights, categories and events anew and rebuilds everything the screen shows. The
// categories must come before the rows, because categoryName searches them for each event.
void EventCalendarBoardController::reload() {
  EventCalendarCache* cache = eventCalendarCache();
  // Guards every use of *m_board below: without a board or a cache the reads are skipped and the
  // lists come out empty.
  const bool ready = cache && m_board;
  m_canEdit = ready && cache->canEdit(m_spaceId, *m_board);
  m_categories = ready ? cache->categoriesOfBoard(m_spaceId, *m_board) : QList<EventCalendarCategory>{};
  const QList<EventCalendarEvent> events =
      ready ? cache->eventsOfBoard(m_spaceId, *m_board, m_filter) : QList<EventCalendarEvent>{};
  m_chips.clear();
  m_categoryRows.clear();
  // The chip for all events has an empty id, which tapChip takes as "no filter". A board without
  // categories gets no chips at all.
  if (!m_categories.isEmpty()) {
    m_chips.append(QVariantMap{{QStringLiteral("id"), QString()},
                               {QStringLiteral("name"), labelAll()},
                               {QStringLiteral("selected"), !m_filter}});
  }
  for (const EventCalendarCategory& category : m_categories) {
    m_chips.append(QVariantMap{{QStringLiteral("id"), category.id},
                               {QStringLiteral("name"), category.name},
                               {QStringLiteral("selected"), m_filter == category.id}});
    m_categoryRows.append(QVariantMap{{QStringLiteral("id"), category.id}, {QStringLiteral("name"), category.name}});
  }
  const QString language = languageCode();
  // Taken once, so that all rows are judged against the same instant.
  const QDateTime now = screenClock().now();
  const QTimeZone zone = QTimeZone::systemTimeZone();
  // Holds the listed events by id, so that exportEvent can find one from the id alone.
  m_shown.clear();
  QList<QVariantMap> rows;
  for (const EventCalendarMonthGroup& group : monthGroupsOf(events, language)) {
    // The prefix keeps the keys of month rows apart from those of event rows, which are bare event
    // ids.
    rows.append({{QStringLiteral("key"), QStringLiteral("month:") + group.heading},
                 {QStringLiteral("kind"), QStringLiteral("month")},
                 {QStringLiteral("heading"), group.heading},
                 {QStringLiteral("past"), false}});
    for (const EventCalendarEvent& event : group.events) {
      m_shown.insert(event.id, event);
      rows.append({{QStringLiteral("key"), event.id},
                   {QStringLiteral("kind"), QStringLiteral("event")},
                   {QStringLiteral("heading"), QString()},
                   {QStringLiteral("day"), QString::number(event.start.toLocalTime().date().day())},
                   {QStringLiteral("weekday"), formatSkeleton("E", event.start, language, zone)},
                   {QStringLiteral("title"), event.title},
                   {QStringLiteral("time"), eventTimeText(event, language)},
                   {QStringLiteral("location"), event.location.value_or(QString())},
                   {QStringLiteral("category"), categoryName(event.categoryId).value_or(QString())},
                   {QStringLiteral("past"), event.end < now}});
    }
  }
  m_rows.setRows(rows);
  emit changed();
}

void EventCalendarBoardController::tapChip(const QString& categoryId) {
  // Tapping the selected chip again lifts the filter, just as the chip for all events does.
  if (categoryId.isEmpty() || m_filter == categoryId) {
    m_filter.reset();
  } else {
    m_filter = categoryId;
  }
  reload();
}

void EventCalendarBoardController::exportEvent(const QString& eventId) {
  const auto found = m_shown.constFind(eventId);
  // An id that is not among the shown events is passed over without a message.
  if (found == m_shown.cend()) return;
  const EventCalendarEvent& event = *found;
  const std::optional<QString> failed = exportEventToCalendar(
      eventExportDescription(event, categoryName(event.categoryId)), event.end, QStringLiteral("diz-") + event.id,
      event.title, event.start, event.location.value_or(QString()), g_exportRoad.value_or(IcsExportRoad{}));
  // The export returns a text only when it failed, and that text is what the user sees.
  if (failed) ui::showSnack(QPointer<QObject>(this), *failed);
}

// Exports what the current filter lets through, read fresh from the cache. Without a filter that
// is every event of the board, and the notice gets an empty category name.
void EventCalendarBoardController::exportCategory() {
  EventCalendarCache* cache = eventCalendarCache();
  if (!cache || !m_board) return;
  const QList<EventCalendarEvent> events = cache->eventsOfBoard(m_spaceId, *m_board, m_filter);
  if (events.isEmpty()) return;
  ui::SnackBarHost::instance().show(categoryExportText(events.size(), categoryName(m_filter).value_or(QString())),
                                    ui::SnackBarHost::Kind::Plain, kExportNoticeShown);
  // One file every half second; the timers die with the screen.
  for (qsizetype i = 0; i < events.size(); ++i) {
    const QString eventId = events.at(i).id;
    // The fresh reading may hold events that arrived after the last reload. They are added here
    // because exportEvent looks only in m_shown.
    if (!m_shown.contains(eventId)) m_shown.insert(eventId, events.at(i));
    // The first file goes out at once and the others by their position: three events start after
    // 0, 500 and 1000 ms.
    if (i == 0) {
      exportEvent(eventId);
      continue;
    }
    screenClock().callLater(kExportSpacing * i, this, [this, eventId] { exportEvent(eventId); });
  }
}

void EventCalendarBoardController::deleteEvent(const QString& eventId) {
  // Uses the right found by the last reload.
  if (!m_canEdit) return;
  backend::startDetached(runDeleteEvent(eventId));
}

QCoro::Task<bool> EventCalendarBoardController::runDeleteEvent(QString eventId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  EventCalendarCache* cache = eventCalendarCache();
  if (!cache || !m_board) co_return false;
  const QString spaceId = m_spaceId;
  // The space and the board are copied, so the deletion stays with the board it was asked for even
  // if the screen is given another one meanwhile.
  const EventCalendarBoard board = *m_board;
  const std::function<QCoro::Task<void>()> action = [cache, spaceId, board, eventId]() -> QCoro::Task<void> {
    co_await cache->deleteEvent(spaceId, board, eventId);
  };
  const bool done = co_await ui::runReportingErrors(QPointer<QObject>(this), action);
  guard.check();
  if (done) reload();
  // Sent after a failed deletion too: the signal says that the attempt is over, and the returned
  // value tells how it went.
  emit written();
  co_return done;
}

QString EventCalendarBoardController::dayText(const QString& isoDay) const {
  const QDate day = QDate::fromString(isoDay, Qt::ISODate);
  if (!day.isValid()) return {};
  // Noon stands for the day, since in some zones a clock change removes midnight and could shift
  // the result.
  return formatSkeleton("yMMMd", QDateTime(day, QTime(12, 0)), languageCode(), QTimeZone::systemTimeZone());
}

QString EventCalendarBoardController::timeText(int hour, int minute) const { return ui::formatTimeOfDay(hour, minute); }

// A day that cannot be read becomes an invalid QDate, which runSaveEvent turns away.
void EventCalendarBoardController::saveEvent(const QString& title, const QString& isoDay, bool allDay, int fromHour,
                                             int fromMinute, int untilHour, int untilMinute, const QString& categoryId,
                                             const QString& location, const QString& description) {
  const QDate day = QDate::fromString(isoDay, Qt::ISODate);
  backend::startDetached(runSaveEvent(title, day, allDay, QTime(fromHour, fromMinute), QTime(untilHour, untilMinute),
                                      categoryId, location, description));
}

// Returns false without writing when the title is blank, the day is invalid or no board is open.
// Otherwise the list is built twice: once with the event still pending and once when the outcome
// is known.
QCoro::Task<bool> EventCalendarBoardController::runSaveEvent(QString title, QDate day, bool allDay, QTime from,
                                                             QTime until, QString categoryId, QString location,
                                                             QString description) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  EventCalendarCache* cache = eventCalendarCache();
  const QString trimmed = title.trimmed();
  if (!cache || !m_board || trimmed.isEmpty() || !day.isValid()) co_return false;
  NewEventCalendarEvent event;
  event.title = trimmed;
  std::tie(event.start, event.end) = eventSpan(day, allDay, from, until);
  event.allDay = allDay;
  // An empty id is the form's way of saying "no category"; it is stored as null and not as an
  // empty text.
  event.categoryId = categoryId.isEmpty() ? std::nullopt : std::optional<QString>(categoryId);
  event.location = nonEmpty(location);
  event.description = nonEmpty(description);
  // The write starts at once and lays the event over the state, so it shows before it is accepted.
  QCoro::Task<QString> write = cache->createEvent(m_spaceId, *m_board, event);
  reload();
  bool saved = true;
  try {
    co_await std::move(write);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // Checked before the notice, since the catch is reached after a wait and both the notice and
    // the code below use this object.
    guard.check();
    saved = false;
    ui::showErrorSnack(QPointer<QObject>(this), std::current_exception());
  }
  guard.check();
  // Needed in both cases: an accepted event may now come from the room's state, and a refused one
  // has left the pending events and must vanish from the list.
  reload();
  emit written();
  co_return saved;
}

void EventCalendarBoardController::saveCategory(const QString& name) { backend::startDetached(runSaveCategory(name)); }

QCoro::Task<bool> EventCalendarBoardController::runSaveCategory(QString name) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  EventCalendarCache* cache = eventCalendarCache();
  const QString trimmed = name.trimmed();
  if (!cache || !m_board || trimmed.isEmpty()) co_return false;
  const QString spaceId = m_spaceId;
  const EventCalendarBoard board = *m_board;
  // The new category goes to the end: with three categories it gets order 3, following 0, 1 and 2.
  const int order = static_cast<int>(cache->categoriesOfBoard(spaceId, board).size());
  const std::function<QCoro::Task<void>()> action = [cache, spaceId, board, trimmed, order]() -> QCoro::Task<void> {
    co_await cache->createCategory(spaceId, board, trimmed, order);
  };
  const bool done = co_await ui::runReportingErrors(QPointer<QObject>(this), action);
  guard.check();
  // Runs whatever the outcome, so the chips and the form's choices match the cache again.
  reload();
  emit written();
  co_return done;
}

}  // namespace diz::plugins::calendar
