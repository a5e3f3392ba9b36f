/*
 * Holds the rules and room operations behind the member screens. The permission checks compare
 * power levels from the facade, with a role permission as the second way to role management.
 * Actions on a member run through one coroutine that applies the chosen operation across the
 * channels and the space, then renews the vault's epoch after a removal or ban. Approvals and bans
 * are read from room state, and an approval is written back as a complete list. User-facing
 * refusals are thrown as exceptions, while a failed epoch renewal is merely logged.
 */
#include "spaces/members/space_member_rules.h"

#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/base/lifetime_token.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_readers.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "backend/vault/vault_ring_store.h"
#include "log/debug_log.h"
#include "log/dev_log.h"
#include "people/role_permission_service.h"
#include "spaces/tab/space_member_actions.h"
#include "spaces/tab/space_texts.h"

#include "base/text.h"

#include <QSet>
#include <QUrl>

#include <memory>

namespace diz::spacenav {

namespace {

// Shared by approvalList() and approveMember(), so that reading and writing meet the same state
// event.
const QString kApprovedType = QStringLiteral("com.diz.approved_members");

}  // namespace

// The functions hold the facade by reference, so it must outlive every copy of the returned
// struct. Coroutines that use them therefore keep the account graph alive.
MemberOperations memberOperationsOf(backend::RoomsFacade& rooms) {
  MemberOperations operations;
  operations.setPowerLevel = [&rooms](QString roomId, QString userId, qint64 level) {
    return rooms.setPowerLevel(std::move(roomId), std::move(userId), level);
  };
  operations.kick = [&rooms](QString roomId, QString userId) {
    return rooms.kick(std::move(roomId), std::move(userId));
  };
  operations.ban = [&rooms](QString roomId, QString userId) { return rooms.ban(std::move(roomId), std::move(userId)); };
  operations.unban = [&rooms](QString roomId, QString userId) {
    return rooms.unban(std::move(roomId), std::move(userId));
  };
  return operations;
}

// The comparisons are strict, so one's own rank isn't offered: 50 gives just 0, 100 gives 0 and
// 50, and 101 gives 0, 50 and 100.
QList<qint64> powerLevelChoices(qint64 ownLevel) {
  QList<qint64> levels{0};
  if (ownLevel > 50) levels.append(50);
  if (ownLevel > 100) levels.append(100);
  return levels;
}

// Names the bracket, not the exact level: 75 reads as "Moderator (50)", and a negative level as
// "Mitglied (0)".
QString powerLevelLabel(qint64 level) {
  if (level >= 100) {
    return spaceText({u"Owner (100)", u"Owner (100)", u"Eigenaar (100)", u"Propriétaire (100)", u"Propietario (100)",
                      u"Proprietario (100)", u"Proprietário (100)"});
  }
  if (level >= 50) {
    return spaceText({u"Moderator (50)", u"Moderator (50)", u"Moderator (50)", u"Modérateur (50)", u"Moderador (50)",
                      u"Moderatore (50)", u"Moderador (50)"});
  }
  return spaceText(
      {u"Mitglied (0)", u"Member (0)", u"Lid (0)", u"Membre (0)", u"Miembro (0)", u"Membro (0)", u"Membro (0)"});
}

qint64 memberLevelIn(backend::RoomsFacade& rooms, const QString& spaceId, const QString& userId) {
  const std::optional<backend::DizUser> member = rooms.member(spaceId, userId);
  return member ? member->powerLevel : 0;
}

// The member must stand strictly lower. Own level 50 may act on level 0, but 100 may not act on
// another 100. One's own entry is refused before any level is read.
bool mayModerateMember(backend::RoomsFacade& rooms, const QString& spaceId, const QString& ownUserId,
                       const QString& userId) {
  if (!rooms.hasRoom(spaceId) || userId == ownUserId) return false;
  const qint64 own = rooms.ownPowerLevel(spaceId);
  return own >= 50 && memberLevelIn(rooms, spaceId, userId) < own;
}

bool mayManageSpaceRoles(backend::RoomsFacade& rooms, const QString& spaceId, const QString& ownUserId) {
  if (!rooms.hasRoom(spaceId)) return false;
  // The level is enough by itself; below 99 a role has to grant the right, which can't be looked
  // up without a user id.
  if (rooms.ownPowerLevel(spaceId) >= 99) return true;
  return !ownUserId.isEmpty() &&
         people::RolePermissionService::hasPermission(spaceId, ownUserId, QStringLiteral("manageRoles"));
}

// Checks both rank rules on the local levels before anything is sent, so the user gets a reason
// with numbers in it. With own level 50, giving 50 to a member at 0 passes, giving 100 fails the
// first check, and changing a member at 50 fails the second.
QCoro::Task<void> setSpacePowerLevel(backend::RoomsFacade& rooms, QString spaceId, QString userId, qint64 level,
                                     MemberOperations operations) {
  const qint64 own = rooms.ownPowerLevel(spaceId);
  const QString ownText = QString::number(own);
  const QString levelText = QString::number(level);
  if (own < level) {
    throw backend::UserMessageError(QStringLiteral("Dein Rang in diesem Space ist ") + ownText +
                                    QStringLiteral(". Vergeben lässt sich höchstens der eigene Rang — für ") +
                                    levelText + QStringLiteral(" braucht es mindestens ") + levelText +
                                    QStringLiteral("."));
  }
  // A member without a record counts as level 0 and so passes for anyone whose own level is above
  // 0.
  const qint64 target = memberLevelIn(rooms, spaceId, userId);
  if (target >= own) {
    throw backend::UserMessageError(QStringLiteral("Diese Person steht auf Rang ") + QString::number(target) +
                                    QStringLiteral(", du selbst auf ") + ownText +
                                    QStringLiteral(". Ändern lässt sich nur, wer unter dir steht."));
  }
  std::optional<QString> refusal;
  std::exception_ptr failure;
  try {
    co_await operations.setPowerLevel(spaceId, userId, level);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // Kept beyond the handler so that the log entry is written first and the caller still receives
    // the original exception, type included.
    failure = std::current_exception();
    refusal = backend::errorText(failure);
  }
  if (!failure) co_return;
  // Reached only after a failure, and the handler sets the refusal text together with it, so the
  // dereference below has a value.
  log::DebugLog::instance().note(QStringLiteral("Rang setzen abgelehnt: ") + userId + QStringLiteral(" in ") + spaceId +
                                 QStringLiteral(" auf ") + levelText + QStringLiteral(" (eigener Rang ") + ownText +
                                 QStringLiteral(") — ") + *refusal);
  std::rethrow_exception(failure);
}

// Runs after the member is already out, so a failed rotation must not make the removal look
// failed: it is logged and the coroutine returns normally. ObjectGone from the rotation still
// passes through.
QCoro::Task<void> renewEpochAfterRemoval(backend::AccountGraph& graph, QString spaceId, QString label) {
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  // A space without an enabled vault has no epoch to renew, and nothing is logged.
  if (!graph.vaultRingStore().isVaultEnabled(spaceId)) co_return;
  std::optional<QString> failure;
  try {
    co_await graph.vaultRingStore().rotate(spaceId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = backend::errorText(std::current_exception());
  }
  if (failure) {
    log::devLog(QStringLiteral("Tresor"), QStringLiteral("Epoche für ") + spaceId +
                                              QStringLiteral(" NICHT erneuert (") + label + QStringLiteral("): ") +
                                              *failure);
    co_return;
  }
  log::devLog(QStringLiteral("Tresor"),
              QStringLiteral("neue Epoche für ") + spaceId + QStringLiteral(" (") + label + QStringLiteral(")"));
}

// The action picks the verb, the log label and the room operation; the rest of the path is common
// to all three. An exception from the space itself leaves before the epoch step, whereas channels
// that refused are returned as a list and don't stop it.
QCoro::Task<QStringList> memberActionAcrossSpace(backend::AccountGraph& graph, QString spaceId, QString userId,
                                                 MemberAction action, MemberOperations operations) {
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  QString verb;
  QString label;
  std::function<QCoro::Task<void>(QString roomId, QString userId)> operation;
  switch (action) {
    case MemberAction::remove:
      verb = QStringLiteral("entfernen");
      label = QStringLiteral("entfernt: ") + userId;
      operation = operations.kick;
      break;
    case MemberAction::ban:
      verb = QStringLiteral("sperren");
      label = QStringLiteral("gesperrt: ") + userId;
      operation = operations.ban;
      break;
    // The label stays empty here because it is used for the epoch's log line, and lifting a ban
    // starts no new epoch.
    case MemberAction::unban:
      verb = QStringLiteral("entsperren");
      operation = operations.unban;
      break;
  }
  // Binds the user, so that applyAcrossSpace() deals with rooms alone. Both captures are copies
  // and don't depend on this function's variables.
  const RoomAction onRoom = [operation, userId](QString roomId) { return operation(std::move(roomId), userId); };
  QStringList refused = co_await applyAcrossSpace(graph.roomsFacade(), spaceId, verb, onRoom);
  // Comes after the rooms are done. It also runs when some channels refused, since the space
  // itself has let the member go by then.
  if (action != MemberAction::unban) co_await renewEpochAfterRemoval(graph, spaceId, label);
  co_return refused;
}

QCoro::Task<QStringList> removeAcrossSpace(backend::AccountGraph& graph, QString spaceId, QString userId,
                                           MemberOperations operations) {
  co_return co_await memberActionAcrossSpace(graph, std::move(spaceId), std::move(userId), MemberAction::remove,
                                             std::move(operations));
}

QCoro::Task<QStringList> banAcrossSpace(backend::AccountGraph& graph, QString spaceId, QString userId,
                                        MemberOperations operations) {
  co_return co_await memberActionAcrossSpace(graph, std::move(spaceId), std::move(userId), MemberAction::ban,
                                             std::move(operations));
}

// Missing content, content that isn't an object and an "approved" that isn't an array all read as
// an empty list, not as an error.
QStringList approvalList(backend::RoomStateAccess& state, const QString& spaceId) {
  QStringList ids;
  const std::optional<Json> content = state.readState(spaceId, kApprovedType, QString());
  if (!content || !content->is_object()) return ids;
  const auto list = content->find("approved");
  if (list == content->end() || !list->is_array()) return ids;
  for (const Json& entry : *list) {
    // An entry that isn't a string is kept as its JSON text, so the number 42 becomes "42". A
    // repeated id keeps its first place.
    const QString id = entry.is_string() ? toQString(entry.get<std::string>()) : toQString(entry.dump());
    if (!ids.contains(id)) ids.append(id);
  }
  return ids;
}

// Reads the current list, adds to it and writes the whole of it, because a state write replaces
// the previous content. The write happens even if the member was listed already.
QCoro::Task<void> approveMember(backend::RoomStateAccess& state, QString spaceId, QString userId) {
  QStringList ids = approvalList(state, spaceId);
  if (!ids.contains(userId)) ids.append(userId);
  Json approved = Json::array();
  for (const QString& id : ids) approved.push_back(toStdString(id));
  Json content = Json::object();
  content["approved"] = std::move(approved);
  co_await state.writeState(spaceId, kApprovedType, QString(), std::move(content));
}

// Uses the same test as the waiting flag in buildMemberRows(): below level 50 and not approved.
// Change both together, or the two will disagree about who waits.
QList<backend::DizUser> waitingMembers(const QString& spaceId, const QList<backend::DizUser>& members) {
  QList<backend::DizUser> waiting;
  if (!backend::requiresInviteApproval(spaceId)) return waiting;
  // The approval list is read once; a loaded member carries the level the mirror records.
  const QSet<QString> approved = backend::approvedMembers(spaceId);
  for (const backend::DizUser& member : members) {
    if (member.powerLevel < 50 && !approved.contains(member.userId)) waiting.append(member);
  }
  return waiting;
}

QList<backend::DizUser> bannedMembersOf(backend::RoomStateAccess& state, const QString& roomId) {
  QList<backend::DizUser> banned;
  const backend::StateContentMap members = state.readStates(roomId, QStringLiteral("m.room.member"));
  for (auto it = members.cbegin(); it != members.cend(); ++it) {
    const Json& content = it.value();
    // The object check must stand first, as value() works on objects only. A missing membership
    // falls back to null, which differs from "ban" and skips the entry.
    if (!content.is_object() || content.value("membership", Json()) != Json("ban")) continue;
    backend::DizUser user;
    // Member events are keyed by the user they are about, so the map's key is the user id.
    user.userId = it.key();
    const auto name = content.find("displayname");
    // Left unset when absent or not a string, which lets the caller choose a fallback name.
    if (name != content.end() && name->is_string()) user.displayName = toQString(name->get<std::string>());
    const auto avatar = content.find("avatar_url");
    user.avatarUrl =
        avatar != content.end() && avatar->is_string() ? QUrl(toQString(avatar->get<std::string>())) : QUrl();
    user.membership = backend::DizMembership::ban;
    // A fixed value, not one read from the room's power levels.
    user.powerLevel = 0;
    banned.append(user);
  }
  return banned;
}

}  // namespace diz::spacenav
