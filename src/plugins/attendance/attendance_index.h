#pragma once

// The one place through which the attendance screens read and write a room's lists and
// sessions: the account's service (AttendanceIndex::of, freed at sign-out), reading the room's
// state on every call, so other devices' lists, sessions and ticks show at once and the own
// writes show through the pending writes. Lists are written by the room's managers (their event
// type keeps the room's state level). Sessions are written at level 0 so that members can tick
// themselves: a session's version counts only from a member of level 50 or more, or, in a list
// with self check-in, when it changes nothing but its sender's own id among the present ones; a
// clear only from level 50. Anything else leaves the last accepted version in place.

#include "backend/base/lifetime_token.h"
#include "plugins/attendance/attendance_records.h"
#include "plugins/attendance/attendance_stats.h"
#include "plugins/framework/boards/accepted_states.h"
#include "plugins/framework/space_record_parts.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class AccountGraph;
class RoomStateAccess;
class RoomsFacade;
}  // namespace diz::backend

namespace diz::plugins {
class PluginPermissionService;
}

namespace diz::plugins::attendance {

class AttendanceIndex {
 public:
  using Parts = plugins::SpaceRecordParts;

  AttendanceIndex(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                  std::shared_ptr<plugins::PluginPermissionService> permissions, Parts parts);

  // The account's (accountSpaceService), made on first use; gone at sign-out.
  static AttendanceIndex& of(backend::AccountGraph& graph);

  // The room's lists, ascending by order.
  QList<AttendanceList> listsOf(const QString& roomId);
  std::optional<AttendanceList> listById(const QString& roomId, const QString& listId);
  // Every accepted session of the room.
  QList<AttendanceSession> sessionsOf(const QString& roomId);
  // The sessions of the list, latest first.
  QList<AttendanceSession> sessionsForList(const QString& roomId, const QString& listId);

  // Each write below completes once the room's state access took it (the vault's refusal
  // fails); a series stops at its first failed write.
  QCoro::Task<AttendanceList> createList(QString roomId, QString name, QString targetType, QString targetId,
                                         bool selfCheckIn, bool statsPublic, qint64 minViewLevel,
                                         QStringList allowedRoles);
  QCoro::Task<void> saveList(QString roomId, AttendanceList list);
  // The list's sessions cleared one after another (latest first), then the list. A session whose
  // state holds a version this device refused gets its accepted version back before the clear.
  QCoro::Task<void> deleteList(QString roomId, QString listId);
  QCoro::Task<AttendanceList> addGuest(QString roomId, AttendanceList list, QString guestName);
  // The guest's ticks in past sessions stay.
  QCoro::Task<AttendanceList> removeGuest(QString roomId, AttendanceList list, QString guestId);
  QCoro::Task<AttendanceSession> addSession(QString roomId, QString listId, QString title, QDateTime date);
  // Weekdays 1 (Monday) to 7; the first session keeps the start's time, later ones are at 00:00;
  // the end is inclusive.
  QCoro::Task<QList<AttendanceSession>> addWeeklySessions(QString roomId, QString listId, QString title,
                                                          QDateTime start, QDateTime end, QList<int> weekdays);
  // On the start's day of month in each month, clamped to the month's length.
  QCoro::Task<QList<AttendanceSession>> addMonthlySessions(QString roomId, QString listId, QString title,
                                                           QDateTime start, QDateTime end);
  // Fetches the session from the server right before the write and changes only the one id in
  // what it read (the room's cached state when the fetch fails; the caller's copy when the
  // session is not there). The written session.
  QCoro::Task<AttendanceSession> setPresence(QString roomId, AttendanceSession session, QString memberId, bool present);
  QCoro::Task<void> deleteSession(QString roomId, AttendanceSession session);
  // Members may write the sessions (level 0), when the own user manages the room.
  QCoro::Task<void> ensureSessionPowerLevel(QString roomId);

  // The numbers per member and guest (attendance_stats.h).
  static QList<AttendanceMemberStat> memberStats(const QList<AttendanceSession>& sessions,
                                                 const AttendanceMembers& members) {
    return attendance::memberStats(sessions, members);
  }

  QString ownUserId() const;

  // Where the writes go: the room's state access unless a test puts a road in between.
  using StateWrite = std::function<QCoro::Task<void>(QString roomId, QString type, QString stateKey, Json content)>;
  void setStateWrite(StateWrite write) { m_write = std::move(write); }

 private:
  QCoro::Task<void> write(QString roomId, QString type, QString stateKey, Json content);
  // Writes the empty content, after the accepted version when the state holds another one.
  QCoro::Task<void> clearSession(QString roomId, QString sessionId);
  qint64 levelIn(const QString& roomId, const QString& userId);
  QMap<QString, Json> acceptedSessions(const QString& roomId);
  bool amendsOwnTick(const QString& roomId, const QString& sender, const Json& before, const Json& after);
  void noteSkipped(const QString& roomId, const QString& stateKey, const QString& key);
  QDateTime now() const;
  qint64 nowMicros();

  backend::RoomStateAccess& m_state;
  backend::RoomsFacade& m_rooms;
  std::shared_ptr<plugins::PluginPermissionService> m_permissions;
  Parts m_parts;
  plugins::AcceptedStates m_sessions;
  QSet<QString> m_skipped;
  qint64 m_lastMicros = 0;
  StateWrite m_write;
  backend::LifetimeToken m_lifetime{"AttendanceIndex"};
};

// Two session contents that differ in nothing but "present_members".
bool sameSessionBesidesPresence(const Json& a, const Json& b);

}  // namespace diz::plugins::attendance
