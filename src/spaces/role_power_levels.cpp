/*
 * Decides and writes changes of members' power levels in a space and its channels. The two plan
 * functions are pure: they get the users map and the levels as arguments and answer with either a
 * result or a reason. setMemberPowerLevel gathers those inputs for one room, logs a refusal and
 * writes an accepted plan; syncMemberPowerLevels calls it for the space and then for each channel.
 * Since the whole users map is replaced by a write, a plan must start from a loaded map and carry
 * the other users over.
 */
#include "spaces/role_power_levels.h"

#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "log/debug_log.h"
#include "spaces/channel_visibility.h"
#include "spaces/space_backend.h"

namespace diz::rooms {

namespace {

const QString kLevelsType = QStringLiteral("m.room.power_levels");

// No map together with a reason is how a refusal is told from a plan; an accepted plan has an
// empty reason.
PowerLevelPlan refusal(QString reason) { return PowerLevelPlan{std::nullopt, std::move(reason)}; }

QString n(qint64 value) { return QString::number(value); }

}  // namespace

// The first failing check gives the reason, so their order decides what the log shows. Example
// with an own level of 100: moving a member from 50 to 0 is refused unless allowLower is set,
// moving him from 0 to 50 is planned, and moving him to 100 is refused because the target is not
// below the own level.
PowerLevelPlan planPowerLevelChange(const std::optional<UsersMap>& users, bool allowLower, const QString& ownUserId,
                                    qint64 ownLevel, const std::optional<QString>& creatorId, qint64 target,
                                    const QString& userId) {
  if (!users)
    return refusal(QStringLiteral("kein Power-Level-Ereignis geladen — Schreiben würde alle anderen Einträge löschen"));
  const qint64 current = levelIn(*users, userId);
  const bool own = userId == ownUserId;
  // An equal rank blocks as well: at level 50 one cannot change another member who has 50. The own
  // account is exempt from this and from the limit on the target.
  if (!own && current >= ownLevel) {
    return refusal(QStringLiteral("Rang ") + n(current) + QStringLiteral(" ist nicht niedriger als der eigene (") +
                   n(ownLevel) + QStringLiteral(") — der Server lässt diese Änderung nicht zu"));
  }
  if (own || target < ownLevel) {
    // Tested before allowLower, so the creator keeps his level even when lowering is allowed.
    if (creatorId && *creatorId == userId && target < current) {
      return refusal(QStringLiteral("Raum-Ersteller wird nicht herabgestuft"));
    }
    if (target < current && !allowLower) {
      return refusal(QStringLiteral("bestehender Rang ") + n(current) + QStringLiteral(" ist höher als ") + n(target) +
                     QStringLiteral(" — ein Abgleich senkt nicht (der Rang kann von aussen kommen)"));
    }
    if (target == current) return refusal(kLevelAlreadySet);
    UsersMap planned;
    bool placed = false;
    // The other entries keep their values and order, and the member's entry is replaced in place.
    // A target below 50 gets no entry: from {a: 100, b: 50}, setting b to 0 leaves {a: 100}.
    for (const auto& [user, level] : *users) {
      if (user != userId) {
        planned.append({user, level});
      } else if (target >= 50) {
        planned.append({user, target});
        placed = true;
      }
    }
    // Reached without a placed entry when the member was not in the map, for example when someone
    // new is raised to 50.
    if (!placed && target >= 50) planned.append({userId, target});
    return PowerLevelPlan{planned, QString()};
  }
  return refusal(QStringLiteral("Zielrang ") + n(target) + QStringLiteral(" liegt nicht unter dem eigenen (") +
                 n(ownLevel) + QStringLiteral(") — der Server lässt diese Änderung nicht zu"));
}

QCoro::Task<bool> setMemberPowerLevel(QString roomId, QString userId, qint64 target, bool allowLower) {
  const std::optional<Json> content = powerLevelsOf(roomId);
  const std::optional<backend::DizRoom> room = spaceRooms().room(roomId);
  // When the room is not known the creator is none, and the plan's creator check does not apply.
  const std::optional<QString> creator = room ? room->creatorId : std::nullopt;
  const PowerLevelPlan plan = planPowerLevelChange(usersMapOf(content), allowLower, spaceOwnUserId(),
                                                   spaceRooms().ownPowerLevel(roomId), creator, target, userId);
  const QString prefix = QStringLiteral("Rang nicht gesetzt in ") + roomId + QStringLiteral(" für ") + userId +
                         QStringLiteral(" (Ziel ") + n(target) + QStringLiteral("): ");
  if (!plan.users) {
    // A level that is already right is the usual outcome of a sync, so it is not logged. The
    // comparison is with the shared constant, so the plan has to return exactly that text.
    if (plan.reason != kLevelAlreadySet) log::DebugLog::instance().note(prefix + plan.reason);
    co_return false;
  }
  if (!spaceState().canWriteState(roomId, kLevelsType)) {
    log::DebugLog::instance().note(prefix + QStringLiteral("kein Recht, Ränge in diesem Raum zu ändern"));
    co_return false;
  }
  // Reading the content here relies on usersMapOf giving none when there is no content, because
  // the plan then refuses. The event is copied and only "users" replaced, so the room's other
  // level settings are written back unchanged.
  Json written = *content;
  written["users"] = usersJson(*plan.users);
  co_await spaceState().writeState(roomId, kLevelsType, QString(), std::move(written));
  co_return true;
}

QCoro::Task<bool> syncMemberPowerLevels(QString spaceId, QString userId, MemberRoleTable table, bool allowLower) {
  // Without the space's levels the plan would refuse every change, so the state is loaded first.
  if (!powerLevelsOf(spaceId)) co_await spaceRooms().loadFullState(spaceId);
  const qint64 level = impliedPowerLevel(spaceId, userId, table);
  const bool written = co_await setMemberPowerLevel(spaceId, userId, level, allowLower);
  for (const QString& channel : spaceRooms().roomsInSpace(spaceId)) {
    // The table passed in decides which channels the member may see, so a caller can sync against
    // a table it has just changed.
    if (canAccessChannel(spaceId, userId, channel, table)) {
      co_await setMemberPowerLevel(channel, userId, level, allowLower);
    } else {
      // Lowering is allowed here whatever the caller passed: a member without access should not
      // keep a rank in the channel. As 0 is below 50, his entry is removed.
      co_await setMemberPowerLevel(channel, userId, 0, true);
    }
  }
  co_return written;
}

// Lowers only if someone else could still administer the space. With own 100 and implied 50,
// another user at 100 gives the lowering (100, 50); if the next highest has 50, the answer is a
// reason instead.
OwnRankLowering planOwnRankLowering(const std::optional<UsersMap>& users, const QString& ownUserId, bool rolesLoaded,
                                    const std::optional<QString>& creatorId, qint64 implied,
                                    const std::function<bool(const QString&)>& isBot) {
  const auto reason = [](QString text) { return OwnRankLowering{std::nullopt, std::move(text)}; };
  if (!rolesLoaded) return reason(QStringLiteral("Rollen nicht geladen — ohne sie wäre jede Senkung geraten"));
  if (!users) return reason(QStringLiteral("kein Rang-Ereignis geladen"));
  const qint64 own = levelIn(*users, ownUserId);
  if (implied >= own) return reason(QStringLiteral("der Rang ist nicht überhöht"));
  // From 99 on a role counts as administration, so an own level of 100 with an implied 99 is left
  // as it is.
  if (implied >= 99) return reason(QStringLiteral("die Rolle rechtfertigt weiterhin Verwaltung"));
  if (creatorId && *creatorId == ownUserId) return reason(QStringLiteral("Raum-Ersteller stuft sich nicht ab"));
  for (const auto& [user, level] : *users) {
    // isBot may be empty, and calling an empty std::function throws, so it is tested first.
    // Without it every other user counts as a holder.
    if (user == ownUserId || (isBot && isBot(user))) continue;
    if (level >= own) return OwnRankLowering{QPair<qint64, qint64>(own, implied), QString()};
  }
  return reason(QStringLiteral("niemand sonst trägt Rang ") + n(own) +
                QStringLiteral(" — der Space bliebe ohne Verwaltung"));
}

}  // namespace diz::rooms
