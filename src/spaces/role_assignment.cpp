/*
 * Carries a role change through a space: the assignment table is read, altered and written whole,
 * then channels and power levels are brought in line from that same table in memory. Changes to
 * one space queue behind a turn object, because two overlapping runs would each write back a table
 * lacking the other's change; different spaces do not wait for each other. Nothing is rolled back,
 * so when a later step throws, the earlier writes stand.
 */
#include "spaces/role_assignment.h"

#include "backend/base/one_shot.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "log/debug_log.h"
#include "spaces/channel_access_enforcement.h"
#include "spaces/role_power_levels.h"
#include "spaces/space_backend.h"

#include <QHash>

#include <memory>

namespace diz::rooms {

namespace {

// A static inside the function is built on first use, so the slot does not depend on the
// initialisation order of other files.
RoleRevokedHook& revokedHookSlot() {
  static RoleRevokedHook hook;
  return hook;
}

// The role change running in each space; the next one waits for it.
QHash<QString, std::shared_ptr<backend::OneShot>>& runningRoleChanges() {
  static QHash<QString, std::shared_ptr<backend::OneShot>> running;
  return running;
}

// Holds the space's turn until it goes.
class RoleChangeTurn {
 public:
  static QCoro::Task<std::shared_ptr<RoleChangeTurn>> take(QString spaceId) {
    // A loop, not a single test: several waiters may wake from one completion, and the first to go
    // on registers a new turn the others must wait for. The end of a wait alone therefore never
    // grants the turn. No await lies between the last test and the insert.
    while (const std::shared_ptr<backend::OneShot> running = runningRoleChanges().value(spaceId)) {
      co_await backend::OneShot::wait(running, spaceClock(), std::chrono::hours(1));
    }
    auto turn = std::make_shared<RoleChangeTurn>(spaceId);
    runningRoleChanges().insert(spaceId, turn->m_done);
    co_return turn;
  }
  explicit RoleChangeTurn(QString spaceId) : m_spaceId(std::move(spaceId)) {}
  ~RoleChangeTurn() {
    // The entry goes before the completion is signalled, otherwise a woken waiter could still find
    // the finished turn. The comparison keeps a turn from removing an entry that is not its own.
    if (runningRoleChanges().value(m_spaceId) == m_done) runningRoleChanges().remove(m_spaceId);
    m_done->complete();
  }
  // A copy would share m_done and end the turn as soon as either object went.
  RoleChangeTurn(const RoleChangeTurn&) = delete;
  RoleChangeTurn& operator=(const RoleChangeTurn&) = delete;

 private:
  QString m_spaceId;
  std::shared_ptr<backend::OneShot> m_done = std::make_shared<backend::OneShot>();
};

const QString kUnreadableTail = QStringLiteral(" nicht lesbar — sonst gingen die Rollen aller anderen verloren");

}  // namespace

void setRoleRevokedHook(RoleRevokedHook hook) { revokedHookSlot() = std::move(hook); }

// Unknown power levels serve as the sign that the space's state is not readable. It then returns
// normally with just a log note, so the caller cannot tell from the result that nothing was
// written.
QCoro::Task<void> writeMemberRoles(QString spaceId, MemberRoleTable table) {
  if (!spaceState().hasPowerLevels(spaceId)) {
    log::DebugLog::instance().note(QStringLiteral("Rollen NICHT gespeichert: Raumzustand von ") + spaceId +
                                   QStringLiteral(" nicht lesbar"));
    co_return;
  }
  Json assignments = Json::object();
  // Users with an empty list are written too: after A loses the only role, the table holds an
  // empty array for A.
  for (auto it = table.cbegin(); it != table.cend(); ++it) {
    Json roles = Json::array();
    for (const QString& role : it.value()) roles.push_back(toStdString(role));
    assignments[toStdString(it.key())] = std::move(roles);
  }
  Json content = Json::object();
  content["assignments"] = std::move(assignments);
  co_await spaceState().writeState(spaceId, QStringLiteral("com.diz.member_roles"), QString(), std::move(content));
}

// Works from the caller's table, so the change just made counts without reading the assignments
// again.
QCoro::Task<void> refreshRoleWriteChannels(QString spaceId, QString roleId, MemberRoleTable table) {
  for (const QString& channel : spaceRooms().roomsInSpace(spaceId)) {
    const ChannelAccess access = channelAccessOf(channel);
    if (access.writeMode == ChannelWriteMode::roles && access.writeAllowedRoles.contains(roleId)) {
      co_await applyWriteMode(channel, access, table);
    }
  }
}

QCoro::Task<void> assignRole(QString spaceId, QString userId, QString roleId) {
  // Must stay a named variable up to the end: its destructor passes the turn on, also on an early
  // return or an exception.
  const std::shared_ptr<RoleChangeTurn> turn = co_await RoleChangeTurn::take(spaceId);
  if (!spaceState().hasPowerLevels(spaceId)) {
    log::DebugLog::instance().note(QStringLiteral("Rolle nicht vergeben: Raumzustand von ") + spaceId +
                                   kUnreadableTail);
    co_return;
  }
  // Read only once the turn is held; a table read earlier would lack the previous holder's change
  // and undo it when written whole.
  MemberRoleTable table = memberRoleAssignments(spaceId);
  QStringList roles = table.value(userId);
  if (roles.contains(roleId)) co_return;
  roles.append(roleId);
  table.insert(userId, roles);
  co_await writeMemberRoles(spaceId, table);
  co_await alignMemberChannels(spaceId, userId, table);
  co_await refreshRoleWriteChannels(spaceId, roleId, table);
  co_await syncMemberPowerLevels(spaceId, userId, table, false);
}

QCoro::Task<void> removeRole(QString spaceId, QString userId, QString roleId) {
  const std::shared_ptr<RoleChangeTurn> turn = co_await RoleChangeTurn::take(spaceId);
  if (!spaceState().hasPowerLevels(spaceId)) {
    log::DebugLog::instance().note(QStringLiteral("Rolle nicht entzogen: Raumzustand von ") + spaceId +
                                   kUnreadableTail);
    co_return;
  }
  MemberRoleTable table = memberRoleAssignments(spaceId);
  const QStringList before = table.value(userId);
  if (!before.contains(roleId)) co_return;
  // The old list is kept apart, as the hook needs the roles from before and after.
  QStringList after = before;
  after.removeAll(roleId);
  table.insert(userId, after);
  co_await writeMemberRoles(spaceId, table);
  co_await alignMemberChannels(spaceId, userId, table);
  co_await refreshRoleWriteChannels(spaceId, roleId, table);
  co_await syncMemberPowerLevels(spaceId, userId, table, true);
  // The hook is copied so that replacing it cannot destroy the one running. It runs with the turn
  // still held: a hook that awaits assignRole or removeRole for the same space would wait for
  // itself.
  const RoleRevokedHook hook = revokedHookSlot();
  if (hook) co_await hook(spaceId, userId, before, table.value(userId));
}

std::optional<SpaceRole> highestRoleOf(const QString& spaceId, const QString& userId) {
  const QMap<QString, SpaceRole> roles = spaceRoles(spaceId);
  const QStringList assigned = memberRoleIds(spaceId, userId);
  std::optional<SpaceRole> best;
  for (const QString& id : assigned) {
    const auto role = roles.constFind(id);
    if (role == roles.cend()) continue;
    // Strictly greater keeps the first among equals: positions 5, 9, 9 give the second role.
    if (!best || role->position > best->position) best = *role;
  }
  // Someone whose assigned ids are all undefined gets none, not the default role; that is kept for
  // users without any assignment.
  if (best || !assigned.isEmpty()) return best;
  const QString fallback = defaultRoleId(spaceId);
  const auto role = roles.constFind(fallback);
  if (fallback.isEmpty() || role == roles.cend()) return std::nullopt;
  return *role;
}

}  // namespace diz::rooms
