/*
 * Reads and writes the event calendars of a space: boards, their events and their categories. A
 * board names a target from which its data room is derived; events and categories lie in that room
 * and are assigned to boards by their content. Reads go through acceptedItems, which follows the
 * versions of each type under the editors' rule, and then filter by board. Writes go through
 * writeItem, with the space id as the ring. Events created on this device also stay in m_pending
 * until a listing finds them in the state or their write fails, and both the lists and the counts
 * include them.
 */
#include "plugins/calendar/event_calendars/event_calendar_cache.h"

#include "backend/base/error_text.h"
#include "backend/composition/account_graph.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/boards/board_entries.h"
#include "plugins/framework/boards/space_boards.h"
#include "plugins/framework/family_services.h"
#include "plugins/framework/history/owner_book.h"
#include "plugins/framework/records/iso_micros.h"

#include <QSet>
#include <QStringList>
#include <QUuid>

#include <algorithm>

namespace diz::plugins::calendar {

namespace {

// Room ids can contain colons themselves while the generated event ids do not, so readers split at
// the last colon: "!r:host:ab12" gives room "!r:host" and event "ab12".
QString pendingKey(const QString& room, const QString& eventId) { return room + QLatin1Char(':') + eventId; }

// deleteEvent writes an empty object, so an empty entry is a deleted one. Content that is no
// object is treated the same way.
bool isEmptyContent(const Json& content) { return !content.is_object() || content.empty(); }

// With ownerWrites off, having created an entry gives no right to change it; the remaining fields
// of the rule keep their defaults.
plugins::AcceptedStates::Rule editorsOnly() {
  plugins::AcceptedStates::Rule rule;
  rule.ownerWrites = false;
  return rule;
}

// Stable, so events with the same start stay in the order eventsIn appended them: stored ones
// first, then the pending ones.
void sortByStart(QList<EventCalendarEvent>& events) {
  std::stable_sort(events.begin(), events.end(),
                   [](const EventCalendarEvent& a, const EventCalendarEvent& b) { return a.start < b.start; });
}

}  // namespace

// m_events and m_categories are built from m_parts because the parameter has been moved from by
// then; m_parts therefore has to be declared before both.
EventCalendarCache::EventCalendarCache(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                                       plugins::SpaceRecordParts parts)
    : m_state(state),
      m_rooms(rooms),
      m_parts(std::move(parts)),
      m_events(m_parts.owners, m_parts.history, kEventCalendarEventType),
      m_categories(m_parts.owners, m_parts.history, kEventCalendarCategoryType) {
  m_events.setRule(editorsOnly());
  m_categories.setRule(editorsOnly());
  // A new event the server refused is never seen in the state: it goes from the pending ones.
  m_refusalWatch = QObject::connect(&m_state, &backend::RoomStateAccess::writeRefused, &m_state,
                                    [this](const QString& roomId, const QString& type, const QString& stateKey) {
                                      // Only new events are held as pending, so a refused category
                                      // or board needs no cleanup here.
                                      if (type == kEventCalendarEventType)
                                        m_pending.remove(pendingKey(roomId, stateKey));
                                    });
}

// The signal is bound to the life of m_state, not of this cache. Left connected, it would call the
// lambda with a dangling this.
EventCalendarCache::~EventCalendarCache() { QObject::disconnect(m_refusalWatch); }

// Returns the instance the account graph already keeps, or makes one and hands it over to be kept,
// so callers of the same account share the pending events and the followed versions.
EventCalendarCache& EventCalendarCache::of(backend::AccountGraph& graph) {
  if (EventCalendarCache* existing = graph.kept<EventCalendarCache>()) return *existing;
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  plugins::SpaceRecordParts parts = plugins::accountSpaceRecordParts(graph);
  // The account's parts are used as they are except for the owner book, which is the plugin's own.
  // This must be set before the parts move into the constructor, which passes the book on to both
  // followers.
  parts.owners = plugins::accountOwnerBook(graph, kEventCalendarPluginId);
  return plugins::keepFamilyService(
      graph, std::make_shared<EventCalendarCache>(graph.roomStateAccess(), graph.roomsFacade(), std::move(parts)));
}

// Empty when no user is known; createEvent then leaves the creator unset instead of writing an
// empty id.
QString EventCalendarCache::ownUserId() const {
  return m_parts.ownUserId ? m_parts.ownUserId().value_or(QString()) : QString();
}

QDateTime EventCalendarCache::now() const { return m_parts.now ? m_parts.now() : QDateTime::currentDateTime(); }

QList<EventCalendarBoard> EventCalendarCache::loadBoards(const QString& spaceId) {
  QList<EventCalendarBoard> boards;
  for (const plugins::SpaceBoard& read :
       plugins::readSpaceBoards(m_state, spaceId, plugins::SpaceBoardKind::eventCalendar)) {
    boards.append(EventCalendarBoard::fromSpaceBoard(read));
  }
  return boards;
}

// Gives none for an unknown board, which moveBoard turns into an error.
std::optional<EventCalendarBoard> EventCalendarCache::findBoard(const QString& spaceId, const QString& boardId) {
  const std::optional<plugins::SpaceBoard> found =
      plugins::findSpaceBoard(m_state, spaceId, plugins::SpaceBoardKind::eventCalendar, boardId);
  if (!found) return std::nullopt;
  return EventCalendarBoard::fromSpaceBoard(*found);
}

backend::StateContentMap EventCalendarCache::acceptedItems(const QString& spaceId, const QString& room,
                                                           const QString& type) {
  // Any type other than the event type ends up with the categories, so callers must pass one of
  // the two. Each type has its own follower, as their versions are judged apart.
  plugins::AcceptedStates& accepted = type == kEventCalendarEventType ? m_events : m_categories;
  return plugins::followRoomState(accepted, m_state, room, type, spaceId, ownUserId(), "created_by");
}

// Merges the accepted entries of a room with this device's pending events. The caller passes the
// entries in; the pending ones are picked by room from m_pending, which holds those of all rooms.
QList<EventCalendarEvent> EventCalendarCache::eventsIn(const QString& room, const backend::StateContentMap& stored,
                                                       const EventCalendarBoard& board,
                                                       const std::optional<QString>& categoryFilter) {
  const QDateTime readAt = now();
  const auto wanted = [&categoryFilter](const EventCalendarEvent& event) {
    // No filter lets every event through. A filter that is set compares exactly, so an empty
    // string picks the events whose category id is empty.
    return !categoryFilter || event.categoryId == *categoryFilter;
  };
  QList<EventCalendarEvent> events;
  QSet<QString> seen;
  for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
    if (isEmptyContent(it.value()) || !belongsToBoard(it.value(), board)) continue;
    EventCalendarEvent event = eventFromJson(it.key(), it.value(), readAt);
    if (!wanted(event)) continue;
    seen.insert(it.key());
    events.append(std::move(event));
  }
  for (auto it = m_pending.begin(); it != m_pending.end();) {
    const qsizetype colon = it.key().lastIndexOf(QLatin1Char(':'));
    // Entries of other rooms are stepped over and kept, as their own reads have to deal with them.
    if (colon < 0 || it.key().left(colon) != room) {
      ++it;
      continue;
    }
    const QString eventId = it.key().mid(colon + 1);
    // The state now lists the event, so the pending copy has done its work; keeping it would show
    // the event twice. This makes a plain read change m_pending, and the loop continues from the
    // iterator erase returns.
    if (seen.contains(eventId)) {
      it = m_pending.erase(it);
      continue;
    }
    if (belongsToBoard(it.value(), board)) {
      EventCalendarEvent event = eventFromJson(eventId, it.value(), readAt);
      if (wanted(event)) events.append(std::move(event));
    }
    ++it;
  }
  sortByStart(events);
  return events;
}

QList<EventCalendarEvent> EventCalendarCache::eventsOfBoard(const QString& spaceId, const EventCalendarBoard& board,
                                                            const std::optional<QString>& categoryFilter) {
  const QString room = dataRoomOf(board, spaceId);
  return eventsIn(room, acceptedItems(spaceId, room, kEventCalendarEventType), board, categoryFilter);
}

// Gives each board the number of events eventsOfBoard would have to look through, without parsing
// them. Example: a room holds 3 events naming board b1 and 2 naming none. As a channel board b1
// gets 3 + 2 = 5, as a section board 3; one pending event of b1 not yet stored adds 1 to either.
QHash<QString, qsizetype> EventCalendarCache::eventCountsOf(const QString& spaceId,
                                                            const QList<EventCalendarBoard>& boards) {
  // Each data room's events are read and sorted by board once, however many boards it holds.
  struct RoomCounts {
    backend::StateContentMap stored;
    // board id → its events; the events naming no board count for each channel board.
    QHash<QString, qsizetype> byBoard;
    qsizetype unnamed = 0;
  };
  QHash<QString, RoomCounts> byRoom;
  QHash<QString, qsizetype> counts;
  for (const EventCalendarBoard& board : boards) {
    const QString room = dataRoomOf(board, spaceId);
    auto read = byRoom.find(room);
    if (read == byRoom.end()) {
      // Reading and following a room's state is the costly part, so its result is kept for the
      // other boards with the same data room.
      RoomCounts made{acceptedItems(spaceId, room, kEventCalendarEventType), {}, 0};
      for (auto it = made.stored.cbegin(); it != made.stored.cend(); ++it) {
        if (isEmptyContent(it.value())) continue;
        const auto named = it.value().find("board_id");
        // A missing board_id and a null one both mean that no board is named. A value of another
        // type than string is counted for no board.
        if (named == it.value().end() || named->is_null()) {
          ++made.unnamed;
        } else if (named->is_string()) {
          ++made.byBoard[toQString(named->get_ref<const std::string&>())];
        }
      }
      // The iterator is used only within this turn of the outer loop; the next emplace may
      // invalidate it, and each turn looks its room up again.
      read = byRoom.emplace(room, std::move(made));
    }
    // Counted without reading the events: the membership alone, then this device's pending ones.
    qsizetype count = read->byBoard.value(board.id);
    if (board.targetType == EventCalendarTargetType::channel) count += read->unnamed;
    // Pending events are only read here; eventsIn is what removes the ones that have arrived.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
      const qsizetype colon = it.key().lastIndexOf(QLatin1Char(':'));
      if (colon < 0 || it.key().left(colon) != room) continue;
      const auto stored = read->stored.constFind(it.key().mid(colon + 1));
      // Already counted through byBoard or unnamed, so counting the pending copy as well would
      // give the event twice.
      if (stored != read->stored.cend() && !isEmptyContent(*stored) && belongsToBoard(*stored, board)) continue;
      if (belongsToBoard(it.value(), board)) ++count;
    }
    counts.insert(board.id, count);
  }
  return counts;
}

// Unlike events, categories have no pending copies, so the list shows what acceptedItems returns
// and nothing more. Categories with the same order value stay in ascending id order.
QList<EventCalendarCategory> EventCalendarCache::categoriesOfBoard(const QString& spaceId,
                                                                   const EventCalendarBoard& board) {
  QList<EventCalendarCategory> categories;
  const backend::StateContentMap stored =
      acceptedItems(spaceId, dataRoomOf(board, spaceId), kEventCalendarCategoryType);
  for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
    if (isEmptyContent(it.value()) || !belongsToBoard(it.value(), board)) continue;
    categories.append(categoryFromJson(it.key(), it.value()));
  }
  std::stable_sort(categories.begin(), categories.end(),
                   [](const EventCalendarCategory& a, const EventCalendarCategory& b) { return a.order < b.order; });
  return categories;
}

QCoro::Task<void> EventCalendarCache::writeItem(QString room, QString type, QString stateKey, Json content,
                                                QString ring) {
  // A writer that has been set replaces the state access for events and categories. Board
  // configurations do not pass through here.
  if (m_writeItem) {
    // Copied into the coroutine's frame, so the function object outlives the await even if the
    // cache and its member are gone by then.
    const WriteItem write = m_writeItem;
    co_await write(std::move(room), std::move(type), std::move(stateKey), std::move(content), std::move(ring));
    co_return;
  }
  co_await m_state.writeState(std::move(room), std::move(type), std::move(stateKey), std::move(content),
                              std::move(ring));
}

// The event is entered as pending before its write starts, so lists and counts have it at once.
// After a success it stays there until eventsIn meets it in the state; after a failure it is taken
// out and the error goes on to the caller.
QCoro::Task<QString> EventCalendarCache::createEvent(QString spaceId, EventCalendarBoard board,
                                                     NewEventCalendarEvent event) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QString room = dataRoomOf(board, spaceId);
  const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
  const QString own = ownUserId();
  Json content = newEventJson(board.id, event, own.isEmpty() ? std::nullopt : std::optional<QString>(own),
                              plugins::currentMicros());
  const QString key = pendingKey(room, id);
  // Takes a copy, because content is moved into the write below.
  m_pending.insert(key, content);
  try {
    co_await writeItem(room, kEventCalendarEventType, id, std::move(content), spaceId);
  } catch (const backend::ObjectGone&) {
    // The object this work belongs to is gone, so no member may be touched, not even to remove the
    // pending entry. This handler has to stand before the general one, which does use m_pending.
    throw;
  } catch (...) {
    // Other errors can also arrive after the cache was freed, so this is checked before m_pending
    // is used.
    guard.check();
    m_pending.remove(key);
    log::devLog(QStringLiteral("Event creation failed: ") + backend::errorText(std::current_exception()));
    throw;
  }
  co_return id;
}

// Uses no member after the await and therefore needs no lifetime guard. The category appears in
// categoriesOfBoard once the state read returns it.
QCoro::Task<QString> EventCalendarCache::createCategory(QString spaceId, EventCalendarBoard board, QString name,
                                                        int order) {
  const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
  const QString room = dataRoomOf(board, spaceId);
  co_await writeItem(room, kEventCalendarCategoryType, id, newCategoryJson(board.id, name, order), spaceId);
  co_return id;
}

QCoro::Task<void> EventCalendarCache::deleteEvent(QString spaceId, EventCalendarBoard board, QString eventId) {
  // Worked out first, since the call below moves from both spaceId and eventId.
  const QString room = dataRoomOf(board, spaceId);
  co_await writeItem(room, kEventCalendarEventType, std::move(eventId), Json::object(), std::move(spaceId));
}

QCoro::Task<EventCalendarBoard> EventCalendarCache::createBoard(QString spaceId, QString name, QString targetId,
                                                                EventCalendarTargetType targetType) {
  // Every target type other than section is stored as a channel.
  const plugins::PlaceKind place =
      targetType == EventCalendarTargetType::section ? plugins::PlaceKind::section : plugins::PlaceKind::channel;
  const plugins::SpaceBoard written = co_await plugins::createSpaceBoard(
      m_state, plugins::SpaceBoardKind::eventCalendar, std::move(spaceId), std::move(name), place, std::move(targetId));
  co_return EventCalendarBoard::fromSpaceBoard(written);
}

QCoro::Task<void> EventCalendarCache::deleteBoard(QString spaceId, QString boardId) {
  co_await plugins::deleteSpaceBoard(m_state, plugins::SpaceBoardKind::eventCalendar, std::move(spaceId),
                                     std::move(boardId));
}

// Moves the entries first and switches the board last. Until its configuration is written, the
// board points to the old room, so a move that breaks off leaves it where it was and can be
// started again.
QCoro::Task<plugins::MoveCounts> EventCalendarCache::moveBoard(QString spaceId, QString boardId,
                                                               EventCalendarTargetType targetType, QString targetId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<EventCalendarBoard> found = findBoard(spaceId, boardId);
  if (!found) throw StateError(QStringLiteral("Kalender nicht gefunden"));
  // Already at the target: nothing is written and the counts are empty.
  if (found->targetType == targetType && found->targetId == targetId) co_return plugins::MoveCounts{};
  const EventCalendarBoard& before = *found;
  // Changes the target alone; the id stays the same, so entries that name the board still match
  // after the move.
  EventCalendarBoard moved = before;
  moved.targetType = targetType;
  moved.targetId = targetId;
  // Both rooms are read and written with the space's ring; only accepted versions move.
  plugins::StateDoor door;
  // The functions capture this and a copy of spaceId. They are used while moveBoardItems is
  // awaited, so the door must not be kept beyond this call.
  door.readStates = [this, spaceId](const QString& room, const QString& type) {
    return acceptedItems(spaceId, room, type);
  };
  door.writeState = [this, spaceId](QString room, QString type, QString key, Json content) {
    return writeItem(std::move(room), std::move(type), std::move(key), std::move(content), spaceId);
  };
  // Membership is judged by the board as it was, with its old target, because that is the place
  // the entries are collected from.
  const plugins::EntryFilter belongs = [before](const QString&, const Json& content) {
    return belongsToBoard(content, before);
  };
  plugins::BoardItemsMove move;
  move.boardId = before.id;
  move.sourceRoom = dataRoomOf(before, spaceId);
  move.targetRoom = dataRoomOf(moved, spaceId);
  move.ring = spaceId;
  move.types = QStringList{kEventCalendarEventType, kEventCalendarCategoryType};
  move.logTag = QStringLiteral("[Kalender]");
  const plugins::MoveCounts counts = co_await plugins::moveBoardItems(door, belongs, move);
  guard.check();
  // Thrown before the configuration is written: if one of ten entries fails, the board keeps its
  // old target however many were copied.
  if (counts.failed > 0) {
    throw StateError(QStringLiteral("Umzug unvollständig (") + counts.text() +
                     QStringLiteral(") — Kalender bleibt, wo er ist. Erneut versuchen setzt fort."));
  }
  // Goes to the space itself and not to a data room, under the unchanged board id, so it replaces
  // the old configuration. From here on dataRoomOf leads to the new room.
  co_await m_state.writeState(spaceId, kEventCalendarConfigType, moved.id, moved.toJson());
  co_return counts;
}

// Boards are managed with rights in the space, while canEdit asks about the board's data room. The
// two can differ for the same user.
bool EventCalendarCache::canManageBoards(const QString& spaceId) const { return m_rooms.isAdmin(spaceId); }

bool EventCalendarCache::canEdit(const QString& spaceId, const EventCalendarBoard& board) const {
  return m_rooms.isAdmin(dataRoomOf(board, spaceId));
}

}  // namespace diz::plugins::calendar
