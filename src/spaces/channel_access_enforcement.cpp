/*
 * Turns the access rules of a space into what the server enforces: join rules and power levels on
 * the channels, and invitations or removals for the members. Small functions compute the wanted
 * result from their arguments, while the coroutines read the mirrored state, call them and send
 * the difference. A section change first sets the join rules of its channels and then walks the
 * members of the space. A refused join rule, power level write, invitation or removal does not
 * stop the rest, but ObjectGone is passed on and ends the run.
 */
#include "spaces/channel_access_enforcement.h"

#include "backend/base/error_text.h"
#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "log/debug_log.h"
#include "log/dev_log.h"
#include "spaces/channel_visibility.h"
#include "spaces/space_backend.h"

#include <cmath>

namespace diz::rooms {

namespace {

const QString kJoinRulesType = QStringLiteral("m.room.join_rules");
const QString kPowerLevelsType = QStringLiteral("m.room.power_levels");

std::optional<QString> firstParentOf(const QString& channelId) {
  const std::optional<backend::DizRoom> room = spaceRooms().room(channelId);
  // With several parents only the first one counts, so its roles and sections decide.
  if (room && !room->parentSpaceIds.isEmpty()) return room->parentSpaceIds.first();
  // A channel linked a moment ago: its own parent entry shows before the mirror's summary names
  // the space, so its rule's levels and join rule are not skipped.
  const backend::StateContentMap parents = spaceState().readStates(channelId, QStringLiteral("m.space.parent"));
  for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
    // The state key is the id of the space. An empty object is how Matrix state marks a removed
    // link, so such an entry names no parent.
    if (!it.key().isEmpty() && it.value().is_object() && !it.value().empty()) return it.key();
  }
  return std::nullopt;
}

// An open invitation counts as being in the channel: the member is not invited twice, and the
// invitation is withdrawn when he loses access.
bool isActiveMembership(backend::DizMembership membership) {
  return membership == backend::DizMembership::join || membership == backend::DizMembership::invite;
}

}  // namespace

QString beitrittsregelText(Beitrittsregel rule) {
  return rule == Beitrittsregel::einladung ? QStringLiteral("Beitrittsregel.einladung")
                                           : QStringLiteral("Beitrittsregel.spaceMitglieder");
}

Json joinRuleContent(Beitrittsregel rule, const QString& spaceId) {
  if (rule == Beitrittsregel::einladung) return Json{{"join_rule", "invite"}};
  // "restricted" lets members of the room named under "allow" join without an invitation, here the
  // members of the space.
  return Json{{"join_rule", "restricted"},
              {"allow", Json::array({Json{{"type", "m.room_membership"}, {"room_id", toStdString(spaceId)}}})}};
}

// Other keys of the content are ignored, and a missing "allow" equals an empty list, so
// {"join_rule": "invite"} matches with or without one. Content that is absent or no object never
// matches, which leads the caller to write the rule.
bool sameJoinRule(const std::optional<Json>& current, const Json& wanted) {
  if (!current || !current->is_object()) return false;
  const Json rule = current->value("join_rule", Json());
  if (rule != wanted.value("join_rule", Json())) return false;
  const Json none = Json::array();
  return current->value("allow", none) == wanted.value("allow", none);
}

// With allowed roles ["a"], a default role "b" locks and a default role "a" does not. A
// restriction without roles is no lock here; channelJoinRuleFor treats that case itself, and for
// the channel only.
bool lockedAgainstDefaultRole(bool restricted, const QStringList& allowedRoles, const QString& defaultRole) {
  return restricted && !allowedRoles.isEmpty() && (defaultRole.isEmpty() || !allowedRoles.contains(defaultRole));
}

Beitrittsregel channelJoinRuleFor(const ChannelAccess& access, const std::optional<SpaceSection>& section,
                                  const QString& defaultRole) {
  // A channel restricted to no role is locked, while a section restricted to no role is not. One
  // lock of the two is enough for invite-only, so an open channel in a locked section becomes
  // invite-only too.
  const bool channelLocked = access.isRestricted && (access.allowedRoles.isEmpty() ||
                                                     lockedAgainstDefaultRole(true, access.allowedRoles, defaultRole));
  const bool sectionLocked =
      section && lockedAgainstDefaultRole(section->isRestricted, section->allowedRoles, defaultRole);
  return channelLocked || sectionLocked ? Beitrittsregel::einladung : Beitrittsregel::spaceMitglieder;
}

UsersMap collectNumericLevels(const Json& users) {
  UsersMap levels;
  if (!users.is_object()) return levels;
  for (auto entry = users.begin(); entry != users.end(); ++entry) {
    if (!entry.value().is_number()) continue;
    // Truncation goes towards zero: 50.9 becomes 50 and -1.5 becomes -1. A level written as a
    // string is left out, not converted.
    levels.append({toQString(entry.key()), qint64(std::trunc(entry.value().get<double>()))});
  }
  return levels;
}

// Keeps two cases apart: nullopt means there is no usable content, an empty map means content that
// names no users.
std::optional<UsersMap> usersMapOf(const std::optional<Json>& powerLevels) {
  if (!powerLevels || !powerLevels->is_object()) return std::nullopt;
  const auto it = powerLevels->find("users");
  if (it == powerLevels->end()) return UsersMap{};
  return collectNumericLevels(*it);
}

QStringList collectModerators(const Json& users) {
  QStringList moderators;
  for (const auto& [user, level] : collectNumericLevels(users)) {
    if (level >= 50) moderators.append(user);
  }
  return moderators;
}

QStringList collectRoleWriters(const MemberRoleTable& assignments, const QStringList& writeRoles) {
  QStringList writers;
  for (auto it = assignments.cbegin(); it != assignments.cend(); ++it) {
    // One shared role is enough. With no write roles nobody becomes a writer.
    const bool writes = std::any_of(it.value().cbegin(), it.value().cend(),
                                    [&](const QString& role) { return writeRoles.contains(role); });
    if (writes) writers.append(it.key());
  }
  return writers;
}

// A user without an entry counts as 0; the content's "users_default" plays no part here.
qint64 levelIn(const UsersMap& users, const QString& userId) {
  for (const auto& [user, level] : users) {
    if (user == userId) return level;
  }
  return 0;
}

Json usersJson(const UsersMap& users) {
  Json json = Json::object();
  for (const auto& [user, level] : users) json[toStdString(user)] = level;
  return json;
}

namespace {

// Changes an existing entry in place, so the map keeps its order and gains no second entry for the
// same user.
void putLevel(UsersMap& users, const QString& userId, qint64 level) {
  for (auto& entry : users) {
    if (entry.first == userId) {
      entry.second = level;
      return;
    }
  }
  users.append({userId, level});
}

}  // namespace

// Example with a default of 0, writers d and c, creator e and not everyone writing: from a 100, b
// 50, c -1, d 0 the entries a and c are kept, d joins at 50, c stays at -1 because he is already
// present, and e gets 100. b is dropped and falls back to the default, which is how a former
// writer loses the right to post. "events_default" becomes 50, out of reach for everyone below it.
RolePreset buildWriteModePreset(const QStringList& writers, const UsersMap& current, bool modeIsAll,
                                const std::optional<QString>& creator, qint64 usersDefault) {
  RolePreset preset;
  for (const auto& [user, level] : current) {
    if (level >= 99 || level < usersDefault) preset.users.append({user, level});
  }
  for (const QString& writer : writers) {
    const bool present = std::any_of(preset.users.cbegin(), preset.users.cend(),
                                     [&](const QPair<QString, qint64>& entry) { return entry.first == writer; });
    if (!present) preset.users.append({writer, 50});
  }
  // Runs last so that the creator ends at 100 even if he was kept at another level or added as a
  // writer at 50.
  if (creator && !creator->isEmpty()) putLevel(preset.users, *creator, 100);
  preset.eventsDefault = modeIsAll ? 0 : 50;
  return preset;
}

ChannelWriteLevels channelWriteLevels(const QStringList& writers, const UsersMap& current, bool everyoneWrites,
                                      const std::optional<QString>& owner, qint64 usersDefault) {
  return buildWriteModePreset(writers, current, everyoneWrites, owner, usersDefault);
}

// The saved rule comes first, and a failure there leaves power levels and join rule untouched. The
// access is passed along instead of read back, so the later steps work with the new rule whatever
// the mirror shows by then. A channel without a parent space only gets the rule saved.
QCoro::Task<void> writeChannelAccess(QString channelId, ChannelAccess access) {
  co_await spaceState().writeState(channelId, QStringLiteral("com.diz.channel_access"), QString(), access.toJson());
  co_await applyWriteMode(channelId, access);
  if (const std::optional<QString> space = firstParentOf(channelId)) {
    co_await applyChannelJoinRule(*space, channelId, access);
  }
}

QCoro::Task<void> applyWriteMode(QString channelId, ChannelAccess access, std::optional<MemberRoleTable> table) {
  const std::optional<QString> space = firstParentOf(channelId);
  if (!space) co_return;
  const std::optional<Json> read = powerLevelsOf(channelId);
  // A state event replaces the whole content, so the write starts from the current levels. Keys
  // other than "events_default" and "users" survive that way.
  Json pl = read ? *read : Json::object();
  const UsersMap current = usersMapOf(pl).value_or(UsersMap{});
  QStringList writers;
  const bool everyoneWrites = access.writeMode == ChannelWriteMode::all;
  if (access.writeMode == ChannelWriteMode::roles) {
    // A caller that has just changed roles can hand in its table; otherwise the stored assignments
    // are read.
    writers = collectRoleWriters(table ? *table : memberRoleAssignments(*space), access.writeAllowedRoles);
  } else if (access.writeMode == ChannelWriteMode::admins) {
    // Admins are taken from the power levels of the space, not of the channel, where an earlier
    // write mode may have raised other people to 50.
    const std::optional<Json> spaceLevels = powerLevelsOf(*space);
    if (spaceLevels && spaceLevels->is_object() && spaceLevels->contains("users"))
      writers = collectModerators((*spaceLevels)["users"]);
  }
  // Matrix takes 0 when "users_default" is missing. The value decides who counts as muted in the
  // preset.
  qint64 usersDefault = 0;
  if (const auto it = pl.find("users_default"); it != pl.end() && it->is_number())
    usersDefault = qint64(std::trunc(it->get<double>()));
  const std::optional<backend::DizRoom> room = spaceRooms().room(channelId);
  std::optional<QString> owner = room ? room->creatorId : std::nullopt;
  // Without a known creator the own user takes that place, so that somebody is sure to hold 100 in
  // the new map.
  if (!owner || owner->isEmpty()) owner = spaceOwnUserId();
  const RolePreset levels = buildWriteModePreset(writers, current, everyoneWrites, owner, usersDefault);
  pl["events_default"] = levels.eventsDefault;
  pl["users"] = usersJson(levels.users);
  try {
    co_await spaceState().writeState(channelId, kPowerLevelsType, QString(), std::move(pl));
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // The failure is only logged, so writeChannelAccess still goes on to the join rule.
    log::devLog(QStringLiteral("Rollen"), QStringLiteral("Schreibrechte in ") + channelId +
                                              QStringLiteral(" nicht gesetzt: ") +
                                              backend::errorText(std::current_exception()));
  }
}

QCoro::Task<void> applyChannelJoinRule(QString spaceId, QString channelId, std::optional<ChannelAccess> access,
                                       bool sectionGiven, std::optional<SpaceSection> section) {
  const ChannelAccess rule = access ? *access : channelAccessOf(channelId);
  // sectionGiven separates "no section" from "look it up": true with an empty section means the
  // channel stands outside all sections, false reads its placement from the space.
  const std::optional<SpaceSection> placed = sectionGiven ? section : sectionOfChannel(spaceId, channelId);
  const Beitrittsregel joinRule = channelJoinRuleFor(rule, placed, defaultRoleId(spaceId));
  const Json wanted = joinRuleContent(joinRule, spaceId);
  // An unchanged rule is not sent again, so running over many channels repeatedly adds no needless
  // state events.
  if (sameJoinRule(spaceState().readState(channelId, kJoinRulesType, QString()), wanted)) co_return;
  try {
    co_await spaceState().writeState(channelId, kJoinRulesType, QString(), wanted);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    log::DebugLog::instance().note(QStringLiteral("Beitrittsregel von ") + channelId +
                                   QStringLiteral(" nicht gesetzt (") + beitrittsregelText(joinRule) +
                                   QStringLiteral("): ") + backend::errorText(std::current_exception()));
  }
}

QCoro::Task<void> applySectionToChannels(QString spaceId, QStringList channelIds, std::optional<SpaceSection> section) {
  if (channelIds.isEmpty()) co_return;
  // The stored placement may not show this change yet, so it is patched in memory: a given section
  // replaces the old one, an empty one takes the channel out. Join rules and the member walk then
  // use the same new placement.
  ChannelSectionMap map = channelSections(spaceId);
  for (const QString& channel : channelIds) {
    if (section) {
      map.insert(channel, *section);
    } else {
      map.remove(channel);
    }
  }
  for (const QString& channel : channelIds) {
    std::optional<SpaceSection> placed;
    if (const auto found = map.constFind(channel); found != map.cend()) placed = *found;
    co_await applyChannelJoinRule(spaceId, channel, std::nullopt, true, std::move(placed));
  }
  // Gets the whole patched map, not just the moved channels, because the walk checks every
  // restricted channel of the space.
  co_await alignSpaceMembers(spaceId, map);
}

namespace {

// The restricted channels of the space (by their own rule or their section's) with their rules.
QList<QPair<QString, ChannelAccess>> restrictedChannelsOf(const QString& spaceId, const ChannelSectionMap& map) {
  QList<QPair<QString, ChannelAccess>> channels;
  for (const QString& channel : spaceRooms().roomsInSpace(spaceId)) {
    const ChannelAccess access = channelAccessOf(channel);
    const auto placed = map.constFind(channel);
    // Only these channels take part in the member walks. Where neither the channel nor its section
    // is restricted, nobody is invited or removed.
    if (access.isRestricted || (placed != map.cend() && placed->isRestricted)) channels.append({channel, access});
  }
  return channels;
}

// The changes one member's channels need: the invitations and the removals.
struct MemberChannelChanges {
  QStringList invite;
  QStringList remove;
  // Channels the member may not see whose mirrored list does not name him.
  QStringList unlisted;
};

// Who is in which channel, as the mirror lists it: one lookup per member and channel.
using ChannelMemberships = QHash<QString, QHash<QString, backend::DizMembership>>;

ChannelMemberships membershipsOf(const QList<QPair<QString, ChannelAccess>>& channels) {
  ChannelMemberships memberships;
  const backend::RoomMirror& mirror = spaceGraph().roomMirror();
  for (const auto& entry : channels) {
    // Creates an entry even for a channel whose list is empty.
    QHash<QString, backend::DizMembership>& in = memberships[entry.first];
    for (const backend::DizUser& member : mirror.membersOf(entry.first)) in.insert(member.userId, member.membership);
  }
  return memberships;
}

MemberChannelChanges channelChangesOf(const SpaceAccessSnapshot& snapshot,
                                      const QList<QPair<QString, ChannelAccess>>& channels,
                                      const ChannelMemberships& memberships, const UsersMap& spaceUsers,
                                      const std::optional<QString>& creator, const QString& userId) {
  MemberChannelChanges changes;
  // Spares the creator, and anyone at 100 in the space whose roles imply at least 99, from
  // removal. A level of 100 without such roles does not protect. It only blocks removals; a kept
  // member can still be invited.
  const bool keep =
      (creator && *creator == userId) || (levelIn(spaceUsers, userId) >= 100 && snapshot.impliedLevelOf(userId) >= 99);
  const QStringList userRoles = snapshot.rolesOf(userId);
  const bool pendingApproval = snapshot.needsApproval(userId);
  for (const auto& [channel, access] : channels) {
    const bool may = snapshot.mayAccessWith(userId, pendingApproval, userRoles, channel, access);
    // On a const hash this operator returns a value, not a reference into the hash. The const
    // reference keeps that value alive for the whole pass, and the iterator below depends on it.
    const QHash<QString, backend::DizMembership>& in = memberships[channel];
    const auto member = in.constFind(userId);
    const bool listed = member != in.cend();
    const bool inChannel = listed && isActiveMembership(*member);
    // A member with access who has left is invited, and one without access who is joined or
    // invited is removed. Without access and listed as gone, nothing is needed. Without access and
    // not listed, the mirror cannot tell, so the channel goes to unlisted, which only
    // alignMemberChannels follows up.
    if (may && !inChannel) changes.invite.append(channel);
    if (!may && inChannel && !keep) changes.remove.append(channel);
    if (!may && !listed && !keep) changes.unlisted.append(channel);
  }
  return changes;
}

// The member lists of the channels the mirror holds none of, loaded once before the walk: a
// member who lost access is removed also from a channel whose list was not loaded yet.
QCoro::Task<void> loadMissingMemberLists(QList<QPair<QString, ChannelAccess>> channels) {
  for (const auto& entry : channels) {
    // Only an entirely empty list is loaded. One that holds somebody is taken as it is, even if it
    // lacks a newer member.
    if (!spaceRooms().members(entry.first).isEmpty()) continue;
    try {
      co_await spaceRooms().loadMembers(entry.first);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      // The walk goes on with what the mirror holds.
    }
  }
}

// Works through the calls one after another, invitations before removals. The unlisted channels
// are not touched here; a caller has to move them to remove first.
QCoro::Task<void> applyChannelChanges(QString userId, MemberChannelChanges changes) {
  for (const QString& channel : changes.invite) {
    try {
      co_await spaceRooms().inviteUser(channel, userId);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      // One refused invitation does not stop the walk.
    }
  }
  for (const QString& channel : changes.remove) {
    try {
      co_await spaceRooms().kick(channel, userId);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      // Nor does one refused removal.
    }
  }
}

void untrustedTableNote(const QString& spaceId) {
  log::DebugLog::instance().note(QStringLiteral("[Rollen] Kanäle in ") + spaceId +
                                 QStringLiteral(" nicht angeglichen: die Rollentabelle kam von jemandem, der diese "
                                                "Rollen nicht vergeben darf"));
}

}  // namespace

// Uses only what the mirror holds and loads nothing, so for a channel with an unloaded list its
// result can differ from the real walk: a member with access then shows as needing an invitation.
QList<QPair<QString, QStringList>> planSpaceMemberChanges(const QString& spaceId, const ChannelSectionMap& sections) {
  QList<QPair<QString, QStringList>> planned;
  const SpaceAccessSnapshot snapshot = SpaceAccessSnapshot::of(spaceId, memberRoleAssignments(spaceId), sections);
  const QList<QPair<QString, ChannelAccess>> channels = restrictedChannelsOf(spaceId, sections);
  const UsersMap spaceUsers = usersMapOf(powerLevelsOf(spaceId)).value_or(UsersMap{});
  const std::optional<backend::DizRoom> space = spaceRooms().room(spaceId);
  const std::optional<QString> creator = space ? space->creatorId : std::nullopt;
  const ChannelMemberships memberships = membershipsOf(channels);
  for (const backend::DizUser& member : spaceRooms().members(spaceId)) {
    if (!isActiveMembership(member.membership)) continue;
    const MemberChannelChanges changes =
        channelChangesOf(snapshot, channels, memberships, spaceUsers, creator, member.userId);
    if (!changes.invite.isEmpty() || !changes.remove.isEmpty()) {
      // Invitations and removals are joined into one list, so the result tells which channels
      // change but not in which direction.
      planned.append({member.userId, changes.invite + changes.remove});
    }
  }
  return planned;
}

QCoro::Task<void> alignSpaceMembers(QString spaceId, ChannelSectionMap sections) {
  // Checked before anything is loaded or sent, so a table that does not count causes no invitation
  // and no removal.
  if (!memberRolesTrusted(spaceId)) {
    untrustedTableNote(spaceId);
    co_return;
  }
  const QList<QPair<QString, ChannelAccess>> channels = restrictedChannelsOf(spaceId, sections);
  // Has to finish before membershipsOf runs below, which reads the lists this call fills. Roles
  // and levels are also read afterwards, so they are not older than the wait.
  co_await loadMissingMemberLists(channels);
  const SpaceAccessSnapshot snapshot = SpaceAccessSnapshot::of(spaceId, memberRoleAssignments(spaceId), sections);
  const UsersMap spaceUsers = usersMapOf(powerLevelsOf(spaceId)).value_or(UsersMap{});
  const std::optional<backend::DizRoom> space = spaceRooms().room(spaceId);
  const std::optional<QString> creator = space ? space->creatorId : std::nullopt;
  // A local copy, as the loop waits on the server between members and the mirror may change
  // meanwhile.
  const QList<backend::DizUser> members = spaceRooms().members(spaceId);
  const ChannelMemberships memberships = membershipsOf(channels);
  for (const backend::DizUser& member : members) {
    // People who have left the space are passed over; the walk deals only with those joined or
    // invited.
    if (!isActiveMembership(member.membership)) continue;
    MemberChannelChanges changes =
        channelChangesOf(snapshot, channels, memberships, spaceUsers, creator, member.userId);
    if (changes.invite.isEmpty() && changes.remove.isEmpty()) continue;
    co_await applyChannelChanges(member.userId, std::move(changes));
  }
}

bool memberRolesTrusted(const QString& spaceId) {
  // Read together with the sender, because the verdict depends on who sent the table and not just
  // on what it says.
  return centralTableTrusted(spaceState().readStatesWithSender(spaceId, QStringLiteral("com.diz.member_roles")),
                             roleAuthorityOf(spaceId));
}

QCoro::Task<void> alignMemberChannels(QString spaceId, QString userId, MemberRoleTable table,
                                      std::optional<ChannelSectionMap> sections) {
  if (!memberRolesTrusted(spaceId)) {
    untrustedTableNote(spaceId);
    co_return;
  }
  // A caller with a newer placement than the stored one passes it in; otherwise the space's
  // sections are read.
  const ChannelSectionMap map = sections ? *sections : channelSections(spaceId);
  const QList<QPair<QString, ChannelAccess>> channels = restrictedChannelsOf(spaceId, map);
  co_await loadMissingMemberLists(channels);
  const SpaceAccessSnapshot snapshot = SpaceAccessSnapshot::of(spaceId, std::move(table), map);
  const std::optional<backend::DizRoom> space = spaceRooms().room(spaceId);
  std::optional<QString> creator;
  if (space) creator = space->creatorId;
  MemberChannelChanges changes =
      channelChangesOf(snapshot, channels, membershipsOf(channels),
                       usersMapOf(powerLevelsOf(spaceId)).value_or(UsersMap{}), creator, userId);
  // A list loaded before the member came in does not name him: asked again, so that nobody
  // keeps a channel he lost.
  for (const QString& channel : changes.unlisted) {
    QList<backend::DizUser> members;
    try {
      members = co_await spaceRooms().loadMembers(channel);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      // If the list cannot be loaded, membership stays unknown and the channel is left as it is.
      continue;
    }
    const bool inChannel = std::any_of(members.cbegin(), members.cend(), [&](const backend::DizUser& m) {
      return m.userId == userId && isActiveMembership(m.membership);
    });
    // Needs no second look at who is spared: channelChangesOf puts nothing into unlisted for a
    // member it keeps.
    if (inChannel) changes.remove.append(channel);
  }
  co_await applyChannelChanges(std::move(userId), std::move(changes));
}

QCoro::Task<void> syncSectionLocks(QString spaceId, ChannelSectionMap sections) {
  // Without any placed channel nothing runs, not even the member walk.
  if (sections.isEmpty()) co_return;
  // The map is a by-value parameter and lives in the coroutine's frame, so the iterators stay
  // valid across each wait.
  for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
    // The section comes from the map, while the channel's own rule is read from the state.
    // Channels outside the map keep their join rule.
    co_await applyChannelJoinRule(spaceId, it.key(), std::nullopt, true, it.value());
  }
  // Comes after the join rules, so a channel that has just been locked is already invite-only when
  // members are removed, unless that write was refused.
  co_await alignSpaceMembers(spaceId, sections);
}

}  // namespace diz::rooms
