#pragma once

// The rules behind a space's member list: which ranks may be given and to whom, who moderates
// whom, the member actions across the space with the vault's new epoch after a removal or ban,
// the join approvals, and the banned members of a room.

#include "backend/base/backend_models.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace diz::backend {
class AccountGraph;
class RoomsFacade;
class RoomStateAccess;
}  // namespace diz::backend

namespace diz::spacenav {

// The room operations the member actions use; `memberOperationsOf` gives the account's.
struct MemberOperations {
  std::function<QCoro::Task<void>(QString roomId, QString userId, qint64 level)> setPowerLevel;
  std::function<QCoro::Task<void>(QString roomId, QString userId)> kick;
  std::function<QCoro::Task<void>(QString roomId, QString userId)> ban;
  std::function<QCoro::Task<void>(QString roomId, QString userId)> unban;
};
MemberOperations memberOperationsOf(backend::RoomsFacade& rooms);

// The levels the power level sheet offers for an own level: 0 always, 50 above 50, 100 above 100.
QList<qint64> powerLevelChoices(qint64 ownLevel);
// "Mitglied (0)", "Moderator (50)", "Owner (100)" in the current language.
QString powerLevelLabel(qint64 level);

// A member's level in the space; 0 when the mirror has no record of him.
qint64 memberLevelIn(backend::RoomsFacade& rooms, const QString& spaceId, const QString& userId);
// The space is mirrored, the own level is at least 50, the member is someone else below it.
bool mayModerateMember(backend::RoomsFacade& rooms, const QString& spaceId, const QString& ownUserId,
                       const QString& userId);
// The space is mirrored and the own level is at least 99, or a role grants "manageRoles".
bool mayManageSpaceRoles(backend::RoomsFacade& rooms, const QString& spaceId, const QString& ownUserId);

// The rank rules: nobody gives more than his own level, and only to someone below him. Refusals
// are UserMessageErrors; a write the server refuses is noted in the debug log and passed on.
QCoro::Task<void> setSpacePowerLevel(backend::RoomsFacade& rooms, QString spaceId, QString userId, qint64 level,
                                     MemberOperations operations);

// The vault of the space starts a new epoch when it is on ("[Tresor] …" in the developer log);
// never fails.
QCoro::Task<void> renewEpochAfterRemoval(backend::AccountGraph& graph, QString spaceId, QString label);

enum class MemberAction { remove, ban, unban };
// The action on every visible channel, then on the space (whose refusal fails the whole), then
// for a removal or ban the new epoch. Answers the channels that refused.
QCoro::Task<QStringList> memberActionAcrossSpace(backend::AccountGraph& graph, QString spaceId, QString userId,
                                                 MemberAction action, MemberOperations operations);
QCoro::Task<QStringList> removeAcrossSpace(backend::AccountGraph& graph, QString spaceId, QString userId,
                                           MemberOperations operations);
QCoro::Task<QStringList> banAcrossSpace(backend::AccountGraph& graph, QString spaceId, QString userId,
                                        MemberOperations operations);

// The approval list "approved" of "com.diz.approved_members", in its order.
QStringList approvalList(backend::RoomStateAccess& state, const QString& spaceId);
// Adds the member to the approval list (once) and writes it.
QCoro::Task<void> approveMember(backend::RoomStateAccess& state, QString spaceId, QString userId);
// The members of the list who wait for approval, in list order.
QList<backend::DizUser> waitingMembers(const QString& spaceId, const QList<backend::DizUser>& members);

// The members a room's "m.room.member" state names as banned, in the read's order.
QList<backend::DizUser> bannedMembersOf(backend::RoomStateAccess& state, const QString& roomId);

}  // namespace diz::spacenav
