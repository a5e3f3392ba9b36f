/*
 * Compares the power levels set in a space with the levels the members' roles imply, and writes
 * the difference where it may. alignPowerLevelsWithRoles only raises members, while lowerOwnRank
 * only touches the own user, in the space and then in its channels. After sign-in,
 * roleRepairAfterSignIn lists the own gaps from the mirrored rooms, logs those that are too low
 * and passes those that are too high to lowerOwnRank. alignChannelMembership handles the channels
 * of each member separately. Outcomes and refusals go to the debug log.
 */
#include "spaces/rank_reconcile.h"

#include "backend/base/error_text.h"
#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "log/debug_log.h"
#include "spaces/channel_access_enforcement.h"
#include "spaces/channel_visibility.h"
#include "spaces/role_power_levels.h"
#include "spaces/space_backend.h"

namespace diz::rooms {

namespace {

const QString kRankLevelsType = QStringLiteral("m.room.power_levels");

void rankNote(const QString& text) { log::DebugLog::instance().note(text); }

QString num(qint64 value) { return QString::number(value); }

// The joined spaces whose own level the mirror knows, with the own implied level.
QList<RankGap> ownRankGaps(bool tooHigh) {
  QList<RankGap> gaps;
  const QString own = spaceOwnUserId();
  backend::RoomsFacade& rooms = spaceRooms();
  if (own.isEmpty() || !rooms.isMirrorLoaded()) return gaps;
  for (const backend::DizRoom& room : rooms.allRooms()) {
    if (!room.isSpace || room.membership != backend::DizMembership::join || !room.powerLevelKnown) continue;
    // Only the too-high search needs the space's power levels in the state; the too-low search
    // makes do with the level the mirrored room carries.
    if (tooHigh && !spaceState().hasPowerLevels(room.roomId)) continue;
    const qint64 implied = impliedPowerLevel(room.roomId, own);
    const qint64 current = room.ownPowerLevel;
    // With tooHigh, level 100 against an implied 50 is a gap, but an implied 99 or more never is.
    // Without it, level 0 against an implied 50 is a gap. Equal levels are none in either case.
    if (tooHigh ? (implied < 99 && implied < current) : current < implied) gaps.append({current, implied, room.roomId});
  }
  return gaps;
}

}  // namespace

// Returns how many members were written; 0 also stands for every early exit.
QCoro::Task<int> alignPowerLevelsWithRoles(QString spaceId) {
  if (!spaceState().hasPowerLevels(spaceId)) co_return 0;
  if (!spaceState().canWriteState(spaceId, kRankLevelsType)) {
    const QString own = spaceOwnUserId();
    const qint64 ownLevel = spaceRooms().ownPowerLevel(spaceId);
    // Without an own user the implied level is 0, so an own level of 0 or more leaves no note.
    const qint64 implied = own.isEmpty() ? 0 : impliedPowerLevel(spaceId, own);
    if (ownLevel < implied) {
      rankNote(QStringLiteral("Ränge nicht angeglichen in ") + spaceId + QStringLiteral(": eigener Rang ") +
               num(ownLevel) + QStringLiteral(", die eigene Rolle verspricht ") + num(implied) +
               QStringLiteral(" — dieser Space wurde angelegt, bevor der Ersteller ausdrücklich Rang 100 bekam. Nur "
                              "jemand mit Rang 50 oder mehr kann das lösen."));
    }
    co_return 0;
  }
  const MemberRoleTable table = memberRoleAssignments(spaceId);
  // This must stay ahead of the loop: the table decides whose level is raised, so one from a
  // sender without the right to give these roles must not lead to a write.
  if (!memberRolesTrusted(spaceId)) {
    rankNote(QStringLiteral("Ränge nicht angeglichen in ") + spaceId +
             QStringLiteral(": die Rollentabelle kam von jemandem, der diese Rollen nicht vergeben darf"));
    co_return 0;
  }
  // The mirror may hold the space without this state type, so the full state is fetched before the
  // levels are read.
  if (!spaceGraph().stateCache().isTypeLoaded(spaceId, kRankLevelsType)) {
    co_await spaceRooms().loadFullState(spaceId);
  }
  // An unreadable event gives no map and ends the run; taking it for an empty map would make
  // members look lower than they are.
  const std::optional<UsersMap> users = usersMapOf(powerLevelsOf(spaceId));
  if (!users) {
    rankNote(QStringLiteral("Ränge nicht angeglichen: Rang-Ereignis von ") + spaceId + QStringLiteral(" nicht lesbar"));
    co_return 0;
  }
  int count = 0;
  for (auto it = table.cbegin(); it != table.cend(); ++it) {
    const qint64 implied = impliedPowerLevel(spaceId, it.key(), table);
    const qint64 current = levelIn(*users, it.key());
    // Levels are only ever raised here: a member at 100 whose role implies 50 is left alone, one
    // at 0 is written.
    if (current >= implied) continue;
    const bool written = co_await syncMemberPowerLevels(spaceId, it.key(), table, false);
    if (!written) continue;
    rankNote(QStringLiteral("Rang angeglichen: ") + it.key() + QStringLiteral(" in ") + spaceId + QLatin1Char(' ') +
             num(current) + QStringLiteral(" → ") + num(implied));
    ++count;
  }
  if (count > 0) {
    rankNote(QStringLiteral("Ränge angeglichen: ") + num(count) + QStringLiteral(" von ") + num(table.size()) +
             QStringLiteral(" Mitgliedern"));
  }
  co_return count;
}

QCoro::Task<int> alignChannelMembership(QString spaceId) {
  if (!spaceState().hasPowerLevels(spaceId)) co_return 0;
  const MemberRoleTable table = memberRoleAssignments(spaceId);
  const ChannelSectionMap sections = channelSections(spaceId);
  // Starts with the users in the role table and adds the loaded members missing from it, so
  // members without a role are aligned too and nobody is handled twice.
  QStringList users = table.keys();
  const QList<backend::DizUser> members = co_await spaceRooms().loadMembers(spaceId);
  for (const backend::DizUser& member : members) {
    if (!users.contains(member.userId)) users.append(member.userId);
  }
  int count = 0;
  for (const QString& user : users) {
    std::optional<QString> failure;
    try {
      co_await alignMemberChannels(spaceId, user, table, sections);
    } catch (const backend::ObjectGone&) {
      // ObjectGone ends the whole run, as the objects it works on no longer exist; any other
      // exception counts against this one member and the loop goes on.
      throw;
    } catch (...) {
      failure = backend::errorText(std::current_exception());
    }
    if (failure) {
      rankNote(QStringLiteral("Kanal-Mitgliedschaft nicht angeglichen für ") + user + QStringLiteral(": ") + *failure);
    } else {
      // Counts members whose alignment ended without an exception, whether or not a channel had to
      // change.
      ++count;
    }
  }
  co_return count;
}

QList<RankGap> ownRanksTooLow() { return ownRankGaps(false); }

QList<RankGap> ownRanksTooHigh() { return ownRankGaps(true); }

QCoro::Task<bool> lowerOwnRank(QString spaceId, std::function<bool(const QString&)> isBot) {
  const QString own = spaceOwnUserId();
  if (own.isEmpty() || !spaceState().hasPowerLevels(spaceId)) co_return false;
  if (!spaceGraph().stateCache().isTypeLoaded(spaceId, kRankLevelsType)) {
    co_await spaceRooms().loadFullState(spaceId);
  }
  // Read after the possible load above, since the coroutine may have been suspended and the state
  // changed. An unreadable event is passed on as an empty optional for the plan to judge.
  const std::optional<UsersMap> users = usersMapOf(powerLevelsOf(spaceId));
  const MemberRoleTable table = memberRoleAssignments(spaceId);
  const std::optional<backend::DizRoom> room = spaceRooms().room(spaceId);
  // A table that does not count whole is no ground for lowering anyone: a forged one would
  // otherwise take the admins' ranks through their own devices.
  const bool rolesLoaded = !table.isEmpty() && memberRolesTrusted(spaceId);
  const OwnRankLowering plan = planOwnRankLowering(users, own, rolesLoaded, room ? room->creatorId : std::nullopt,
                                                   impliedPowerLevel(spaceId, own, table), isBot);
  // A plan without a lowering carries its reason, which goes to the log before anything is
  // written.
  if (!plan.lowering) {
    rankNote(QStringLiteral("Eigener Rang in ") + spaceId + QStringLiteral(" nicht gesenkt: ") + plan.reason);
    co_return false;
  }
  const auto [from, to] = *plan.lowering;
  rankNote(QStringLiteral("Eigener Rang in ") + spaceId + QStringLiteral(" wird gesenkt: ") + num(from) +
           QStringLiteral(" → ") + num(to) + QStringLiteral(" — die eigene Rolle gibt nicht mehr her"));
  // The space comes first, then each of its channels gets the same level.
  co_await setMemberPowerLevel(spaceId, own, to, true);
  for (const QString& channel : spaceRooms().roomsInSpace(spaceId))
    co_await setMemberPowerLevel(channel, own, to, true);
  co_return true;
}

QCoro::Task<void> roleRepairAfterSignIn(std::function<bool(const QString&)> isBot) {
  // A level that is too low is only logged: under the Matrix rules a user cannot raise their own
  // level above what they hold.
  for (const RankGap& gap : ownRanksTooLow()) {
    const std::optional<backend::DizRoom> room = spaceRooms().room(gap.spaceId);
    const QString where =
        room ? QStringLiteral("„") + room->name + QStringLiteral("\" (") + gap.spaceId + QLatin1Char(')') : gap.spaceId;
    rankNote(QStringLiteral("Rolle ohne Rang in ") + where + QStringLiteral(": Rolle verspricht ") + num(gap.implied) +
             QStringLiteral(", Rang ist ") + num(gap.current) +
             QStringLiteral(" — dort fehlen die Rechte trotz Rolle"));
  }
  // The list is complete before the first write, so mirror changes during the awaits do not
  // disturb the loop.
  for (const RankGap& gap : ownRanksTooHigh()) {
    rankNote(QStringLiteral("Rang ohne Rolle in ") + gap.spaceId + QStringLiteral(": Rang ist ") + num(gap.current) +
             QStringLiteral(", die Rolle gibt nur ") + num(gap.implied) + QStringLiteral(" her — wird gesenkt"));
    // The gap is only a candidate: lowerOwnRank reads the levels and roles again and may decline,
    // with its reason in the log.
    co_await lowerOwnRank(gap.spaceId, isBot);
  }
}

}  // namespace diz::rooms
