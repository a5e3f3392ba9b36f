/*
 * Keeps attendance lists and their sessions as Matrix room state and decides which session
 * versions this device believes. Lists are parsed straight from the state, while sessions first
 * pass through m_sessions, which follows the accepted version of each and asks amendsOwnTick about
 * changes by members. Changes go out through write(), which takes the own session version into
 * that record at once. Deleting means writing an empty object. The coroutines check their lifetime
 * guard after a wait, before they touch members again.
 */
#include "plugins/attendance/attendance_index.h"

#include "backend/composition/account_graph.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/history/record_fold.h"
#include "plugins/framework/permissions/plugin_permission_service.h"
#include "shared/local_id.h"
#include "ui/formats.h"

#include <QDate>

#include <algorithm>
#include <chrono>
#include <exception>

namespace diz::plugins::attendance {

namespace {

const QString kPowerLevelsType = QStringLiteral("m.room.power_levels");

// A missing or malformed field counts as nobody present. An element that is not a string is kept
// as its JSON text, so 7 becomes "7" and is not lost when setPresence writes the ids back.
QStringList presentOf(const Json& content) {
  QStringList ids;
  const auto found = content.find("present_members");
  if (found == content.end() || !found->is_array()) return ids;
  for (const Json& element : *found)
    ids.append(element.is_string() ? toQString(element.get<std::string>()) : toQString(element.dump()));
  return ids;
}

// Gives an empty string when the field is missing or is not a string.
QString listIdOf(const Json& content) {
  const auto found = content.find("liste_id");
  return found != content.end() && found->is_string() ? toQString(found->get<std::string>()) : QString();
}

QStringList without(QStringList ids, const QString& id) {
  ids.removeAll(id);
  return ids;
}

}  // namespace

// Compares the number of keys without "present_members", then looks up each remaining key of a in
// b. With equal counts that one direction is enough to prove the same key set. A session without
// the field matches one that differs only by having it: both count the same. A cleared session,
// {}, has no other keys and so does not match a filled one.
bool sameSessionBesidesPresence(const Json& a, const Json& b) {
  if (!a.is_object() || !b.is_object()) return false;
  const auto countOthers = [](const Json& content) {
    return content.size() - (content.contains("present_members") ? 1 : 0);
  };
  if (countOthers(a) != countOthers(b)) return false;
  for (auto it = a.begin(); it != a.end(); ++it) {
    if (it.key() == "present_members") continue;
    const auto other = b.find(it.key());
    if (other == b.end() || *other != *it) return false;
  }
  return true;
}

// m_sessions is built from m_parts, so m_parts has to be declared before it in the class. The rule
// captures this, which ties it to the index that owns m_sessions. It ignores the state key because
// the list is named in the session's content.
AttendanceIndex::AttendanceIndex(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                                 std::shared_ptr<plugins::PluginPermissionService> permissions, Parts parts)
    : m_state(state),
      m_rooms(rooms),
      m_permissions(std::move(permissions)),
      m_parts(std::move(parts)),
      m_sessions(m_parts.owners, m_parts.history, kAttendanceSessionType) {
  plugins::AcceptedStates::Rule rule;
  rule.ownerWrites = false;
  rule.amendment = [this](const QString& roomId, const QString&, const QString& sender, const Json& before,
                          const Json& after) { return amendsOwnTick(roomId, sender, before, after); };
  m_sessions.setRule(std::move(rule));
}

// The id is the name under which the attendance family is registered.
AttendanceIndex& AttendanceIndex::of(backend::AccountGraph& graph) {
  return plugins::accountSpaceService<AttendanceIndex>(graph, QStringLiteral("anwesenheit"));
}

// Empty when no source is set or nobody is signed in; amendsOwnTick takes that as "not known" and
// applies the general rule.
QString AttendanceIndex::ownUserId() const {
  return m_parts.ownUserId ? m_parts.ownUserId().value_or(QString()) : QString();
}

QDateTime AttendanceIndex::now() const { return m_parts.now ? m_parts.now() : QDateTime::currentDateTime(); }

// Each result is at least one above the last, even if the clock stands still or is set back: after
// 5000, a clock reading of 5000 or 4000 gives 5001. A clock handed in through m_parts is read in
// milliseconds and scaled to the same unit.
qint64 AttendanceIndex::nowMicros() {
  const qint64 micros =
      m_parts.now
          ? m_parts.now().toMSecsSinceEpoch() * 1000
          : std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
  // Two guests added within one tick of the clock still get two ids.
  m_lastMicros = std::max(micros, m_lastMicros + 1);
  return m_lastMicros;
}

QCoro::Task<void> AttendanceIndex::write(QString roomId, QString type, QString stateKey, Json content) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Noted before type is moved away below. The room id is copied into the call for the same
  // reason: it is needed again after the wait.
  const bool session = type == kAttendanceSessionType;
  if (m_write) {
    // A copy: the road may be replaced while the write runs.
    const StateWrite road = m_write;
    co_await road(roomId, std::move(type), std::move(stateKey), std::move(content));
  } else {
    co_await m_state.writeState(roomId, std::move(type), std::move(stateKey), std::move(content));
  }
  guard.check();
  // The own version is taken at once, while the reads show it: a later version of another member
  // is then judged against it, even when the sync brings that one before this device read again.
  if (session) acceptedSessions(roomId);
}

// Reads the room's power levels on every call, so a changed level counts from the next question
// on.
qint64 AttendanceIndex::levelIn(const QString& roomId, const QString& userId) {
  return plugins::memberLevelIn(m_state.readState(roomId, kPowerLevelsType, QString()), userId);
}

// Allows a member's change to a session if nothing but presence differs, the list exists with self
// check-in on, and the sender touched only their own id. That id is taken out of both versions and
// the rest must be equal, order included. From [a, b] to [a, b, c], sender c leaves [a, b] twice
// and passes; sender b leaves [a] and [a, c] and does not.
bool AttendanceIndex::amendsOwnTick(const QString& roomId, const QString& sender, const Json& before,
                                    const Json& after) {
  if (!sameSessionBesidesPresence(before, after)) return false;
  const std::optional<AttendanceList> list = listById(roomId, listIdOf(after));
  if (!list || !list->selfCheckIn) return false;
  // This device's own write was built on the server's copy of the session, which may hold ticks
  // this device has not synced yet.
  const QString own = ownUserId();
  if (!own.isEmpty() && sender == own) return true;
  return without(presentOf(before), sender) == without(presentOf(after), sender);
}

// Lists and sessions are parsed anew on every read, so one bad entry would fill the log. The room,
// state key and field together are remembered, and each combination is logged once.
void AttendanceIndex::noteSkipped(const QString& roomId, const QString& stateKey, const QString& key) {
  const QString note = roomId + QLatin1Char('|') + stateKey + QLatin1Char('|') + key;
  if (m_skipped.contains(note)) return;
  m_skipped.insert(note);
  logSkippedAttendanceEntry(stateKey, key);
}

QList<AttendanceList> AttendanceIndex::listsOf(const QString& roomId) {
  const auto skipped = [&](const QString& stateKey, const QString& key) { noteSkipped(roomId, stateKey, key); };
  return attendanceListsFrom(m_state.readStates(roomId, kAttendanceListType), skipped);
}

// Parses all lists of the room for one lookup; nothing is cached, so the answer follows the
// current state.
std::optional<AttendanceList> AttendanceIndex::listById(const QString& roomId, const QString& listId) {
  const QList<AttendanceList> lists = listsOf(roomId);
  const auto found =
      std::find_if(lists.cbegin(), lists.cend(), [&](const AttendanceList& list) { return list.id == listId; });
  if (found == lists.cend()) return std::nullopt;
  return *found;
}

// Gives the accepted content by session id, which may differ from what stands in the room. The
// call is more than a read: it lets m_sessions take in the current versions, which is why write()
// calls it and drops the result. No creator is derived from the content, hence the callback that
// returns an empty string.
QMap<QString, Json> AttendanceIndex::acceptedSessions(const QString& roomId) {
  const auto levelOf = [&](const QString& userId) { return levelIn(roomId, userId); };
  const auto noCreator = [](const QString&, const Json&) { return QString(); };
  return m_sessions.follow(roomId, m_state.readStatesWithSender(roomId, kAttendanceSessionType), noCreator, levelOf);
}

// Parses the accepted versions, not the raw state, so a refused rewrite does not reach the
// callers. The map is copied only because the parser takes the other map type.
QList<AttendanceSession> AttendanceIndex::sessionsOf(const QString& roomId) {
  const QMap<QString, Json> accepted = acceptedSessions(roomId);
  backend::StateContentMap entries;
  for (auto it = accepted.cbegin(); it != accepted.cend(); ++it) entries.insert(it.key(), it.value());
  const auto skipped = [&](const QString& stateKey, const QString& key) { noteSkipped(roomId, stateKey, key); };
  return attendanceSessionsFrom(entries, now(), skipped);
}

QList<AttendanceSession> AttendanceIndex::sessionsForList(const QString& roomId, const QString& listId) {
  return sessionsOfList(sessionsOf(roomId), listId);
}

QCoro::Task<AttendanceList> AttendanceIndex::createList(QString roomId, QString name, QString targetType,
                                                        QString targetId, bool selfCheckIn, bool statsPublic,
                                                        qint64 minViewLevel, QStringList allowedRoles) {
  AttendanceList list;
  list.id = shared::generateLocalId();
  list.name = std::move(name);
  list.targetType = std::move(targetType);
  list.targetId = std::move(targetId);
  list.selfCheckIn = selfCheckIn;
  list.statsPublic = statsPublic;
  // The count of existing lists puts the new one at the end: with three lists numbered 0 to 2 it
  // gets 3.
  list.order = listsOf(roomId).size();
  list.minViewLevel = minViewLevel;
  list.allowedRoles = std::move(allowedRoles);
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await write(roomId, kAttendanceListType, list.id, list.toJson());
  guard.check();
  // With self check-in, members write the session state themselves, so its level is lowered. This
  // follows the list's own write; if it fails, the caller gets the error although the list already
  // exists.
  if (selfCheckIn) {
    co_await ensureSessionPowerLevel(roomId);
    guard.check();
  }
  co_return list;
}

QCoro::Task<void> AttendanceIndex::saveList(QString roomId, AttendanceList list) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await write(roomId, kAttendanceListType, list.id, list.toJson());
  guard.check();
}

QCoro::Task<void> AttendanceIndex::clearSession(QString roomId, QString sessionId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // A version this device refused (a member's rewrite or clear) may stand in the room's state: the
  // accepted one goes back first, so the clear is a new version that every device takes.
  const Json accepted = acceptedSessions(roomId).value(sessionId, Json::object());
  const backend::StateSenderMap raw = m_state.readStatesWithSender(roomId, kAttendanceSessionType);
  const auto current = raw.constFind(sessionId);
  // If the room holds B while A is accepted, A is written and then the empty object. If they are
  // equal, or nothing is accepted, the empty object alone goes out.
  if (!accepted.empty() && current != raw.cend() && current->content != accepted) {
    co_await write(roomId, kAttendanceSessionType, sessionId, accepted);
    guard.check();
  }
  // Matrix room state cannot be removed, only replaced, so an empty object stands for "deleted".
  co_await write(roomId, kAttendanceSessionType, sessionId, Json::object());
  guard.check();
}

// Sessions go first and the list last. If a write fails midway, the list is still there and the
// deletion can be started again for what remains.
QCoro::Task<void> AttendanceIndex::deleteList(QString roomId, QString listId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  for (const AttendanceSession& session : sessionsForList(roomId, listId)) {
    co_await clearSession(roomId, session.id);
    guard.check();
  }
  co_await write(roomId, kAttendanceListType, listId, Json::object());
  guard.check();
}

// The whole list is written from the copy passed in, with the guest appended. Callers have to go
// on with the returned list: a second guest added to the old copy would overwrite the first.
QCoro::Task<AttendanceList> AttendanceIndex::addGuest(QString roomId, AttendanceList list, QString guestName) {
  const QString guestId = guestIdAt(nowMicros());
  QList<QPair<QString, QString>> guests = list.customMembers;
  guests.append({guestId, guestName});
  AttendanceList changed = list.copyWith(std::nullopt, std::nullopt, std::nullopt, std::move(guests));
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await saveList(roomId, changed);
  guard.check();
  co_return changed;
}

// Starts from the passed copy, as addGuest does. An unknown id leaves the guests as they were, but
// the list is still written. Ticks in existing sessions are not touched.
QCoro::Task<AttendanceList> AttendanceIndex::removeGuest(QString roomId, AttendanceList list, QString guestId) {
  QList<QPair<QString, QString>> guests = list.customMembers;
  guests.removeIf([&](const QPair<QString, QString>& guest) { return guest.first == guestId; });
  AttendanceList changed = list.copyWith(std::nullopt, std::nullopt, std::nullopt, std::move(guests));
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await saveList(roomId, changed);
  guard.check();
  co_return changed;
}

QCoro::Task<AttendanceSession> AttendanceIndex::addSession(QString roomId, QString listId, QString title,
                                                           QDateTime date) {
  AttendanceSession session;
  session.id = shared::generateLocalId();
  session.listId = std::move(listId);
  session.title = std::move(title);
  // Whatever zone the caller's date has, the session carries the local one.
  session.date = date.toLocalTime();
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await write(roomId, kAttendanceSessionType, session.id, session.toJson());
  guard.check();
  co_return session;
}

// Walks day by day from start to end, both included, and makes a session on each wanted weekday,
// numbered as in Qt from 1 for Monday to 7 for Sunday. From Monday the 1st to Sunday the 14th, {1,
// 3} gives the 1st, 3rd, 8th and 10th. No weekdays, or an end before the start, gives an empty
// list. The writes run one after another, so a failure leaves the earlier sessions in the room.
QCoro::Task<QList<AttendanceSession>> AttendanceIndex::addWeeklySessions(QString roomId, QString listId, QString title,
                                                                         QDateTime start, QDateTime end,
                                                                         QList<int> weekdays) {
  QList<AttendanceSession> made;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  for (QDateTime day = start; day <= end; day = ui::addCalendarDays(day, 1)) {
    if (!weekdays.contains(day.date().dayOfWeek())) continue;
    made.append(co_await addSession(roomId, listId, title, day));
    guard.check();
  }
  co_return made;
}

QCoro::Task<QList<AttendanceSession>> AttendanceIndex::addMonthlySessions(QString roomId, QString listId, QString title,
                                                                          QDateTime start, QDateTime end) {
  QList<AttendanceSession> made;
  // The wanted day is remembered from the start, since a short month would otherwise shorten all
  // later ones: the 31st of January leads to the 28th of February and then back to the 31st of
  // March.
  const int day0 = start.date().day();
  const backend::LifetimeGuard guard = m_lifetime.guard();
  QDateTime day = start;
  while (day <= end) {
    made.append(co_await addSession(roomId, listId, title, day));
    guard.check();
    // Stepping from the first of the month avoids days that the next month lacks; only then is the
    // wanted day limited to that month's length.
    const QDate first = QDate(day.date().year(), day.date().month(), 1).addMonths(1);
    const QDate next(first.year(), first.month(), std::clamp(day0, 1, first.daysInMonth()));
    day = QDateTime(next, QTime(0, 0));
  }
  co_return made;
}

QCoro::Task<AttendanceSession> AttendanceIndex::setPresence(QString roomId, AttendanceSession session, QString memberId,
                                                            bool present) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // What this device accepts of the session is the base; the server's copy of it brings the
  // ticks of others that arrived since, as long as it is the same session otherwise. Only the
  // one id changes in what was read, the rest is written back as it came.
  Json base = acceptedSessions(roomId).value(session.id, Json::object());
  // Nothing accepted yet for this id: the caller's session is the base.
  if (base.empty()) base = session.toJson();
  backend::StateContentMap fetched;
  bool wasFetched = true;
  try {
    fetched = co_await m_state.fetchStates(roomId, kAttendanceSessionType);
  } catch (...) {
    wasFetched = false;
  }
  // Stands outside the try block, so that whatever it throws is not swallowed by the catch above,
  // and before m_state is used again. After a failed fetch the locally known state takes the
  // server's place.
  guard.check();
  if (!wasFetched) fetched = m_state.readStates(roomId, kAttendanceSessionType);
  const Json current = fetched.value(session.id, Json::object());
  // A server copy that differs in more than presence, or is missing, is passed over and the
  // accepted version stays the base.
  if (sameSessionBesidesPresence(current, base)) base = current;
  QStringList ids = presentOf(base);
  if (present) {
    if (!ids.contains(memberId)) ids.append(memberId);
  } else {
    ids.removeOne(memberId);
  }
  Json written = base;
  Json presentIds = Json::array();
  for (const QString& id : ids) presentIds.push_back(toStdString(id));
  written["present_members"] = std::move(presentIds);
  // The content is parsed before it is sent, so the caller gets the session as a later read would
  // build it. If it cannot be parsed, the passed session with the new ids is written instead.
  const std::optional<AttendanceSession> parsed = attendanceSessionFrom(session.id, written, now());
  const AttendanceSession changed = parsed ? *parsed : session.withPresent(ids);
  if (!parsed) written = changed.toJson();
  co_await ensureSessionPowerLevel(roomId);
  guard.check();
  co_await write(roomId, kAttendanceSessionType, changed.id, written);
  guard.check();
  co_return changed;
}
// Only the id is used. The way through clearSession matters because a refused version may stand in
// the room.
QCoro::Task<void> AttendanceIndex::deleteSession(QString roomId, AttendanceSession session) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await clearSession(roomId, session.id);
  guard.check();
}

// Matrix by default asks for level 50 to send state, while ordinary members have 0. Setting this
// type to 0 lets them write their own tick; amendsOwnTick then limits which of those writes count.
QCoro::Task<void> AttendanceIndex::ensureSessionPowerLevel(QString roomId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  plugins::EventLevels levels{{kAttendanceSessionType, 0}};
  co_await m_permissions->ensureEventPowerLevels(roomId, std::move(levels));
  guard.check();
}

}  // namespace diz::plugins::attendance
