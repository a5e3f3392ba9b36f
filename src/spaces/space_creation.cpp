/*
 * Builds channels, key rings, setup-kit steps and whole spaces as chains of awaited server writes,
 * in which the room comes first and whatever refers to it follows. A plain channel goes through
 * createChannelRoom and then linkChannel; a kit channel takes the same two halves from the
 * operations of its SetupKitRun, inside a retry loop that remembers the room already made. The run
 * also carries the counters, the log and the next role position from one kit step to the next.
 * Each catch-all handler here stands behind one that rethrows ObjectGone, so the end of an owner
 * is never logged or retried as a server failure.
 */
#include "spaces/space_creation.h"

#include "backend/base/error_text.h"
#include "backend/base/lifetime_token.h"
#include "backend/base/one_shot.h"
#include "backend/composition/account_graph.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "backend/vault/vault_ring_id.h"
#include "backend/vault/vault_ring_store.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "shared/local_id.h"
#include "spaces/channel_access_enforcement.h"
#include "spaces/protected_key_check.h"
#include "spaces/role_assignment.h"
#include "spaces/section_service.h"
#include "spaces/space_backend.h"
#include "spaces/space_channel_service.h"

#include <utility>

namespace diz::rooms {

namespace {

using namespace std::chrono_literals;

// One id for the whole process, built on first use, so setting it doesn't depend on the order in
// which other statics are built. It has no lock of its own.
QString& spaceBotSetting() {
  static QString id;
  return id;
}

void sectionRingLog(const QString& text) { log::devLog(QStringLiteral("Bereichsring: ") + text); }

// Goes by the error's text, because the retry loop keeps only that: either the Matrix error code
// or the HTTP phrase is enough. The match is case-sensitive.
bool isRateLimit(const QString& error) {
  return error.contains(QStringLiteral("M_LIMIT_EXCEEDED")) || error.contains(QStringLiteral("Too Many Requests"));
}

// The room made with the levels and first state of a channel; its state is read once it is
// mirrored, so that the writes that follow start from what the server holds.
QCoro::Task<QString> createChannelRoom(QString name, QString spaceId, std::optional<ChannelAccess> access,
                                       bool isPrivate, bool encrypted) {
  // Decides the join rule only. A restricted rule whose allowed roles include the space's default
  // role is open to every space member anyway: with default role "member" and allowed roles
  // {"member", "admin"}, locked becomes false and the room gets the space-member rule instead of
  // the invite rule. linkChannel still writes the access rule, as isRestricted itself is not
  // changed. Without a default role the channel stays locked.
  bool locked = access && access->isRestricted;
  if (locked) {
    const QString defaultRole = defaultRoleId(spaceId);
    if (!defaultRole.isEmpty() && access->allowedRoles.contains(defaultRole)) locked = false;
  }
  backend::NewRoomOptions options;
  options.name = std::move(name);
  options.encrypted = encrypted;
  options.open = !isPrivate;
  options.powerLevelOverride = newChannelPowerLevels(spaceOwnUserId());
  // Sent along with the creation, so the room starts out under these rules instead of getting them
  // by later writes. "shared" lets members who join later read what was written before.
  options.initialState = {
      {QStringLiteral("m.room.history_visibility"), QString(), Json{{"history_visibility", "shared"}}},
      {QStringLiteral("m.room.join_rules"), QString(),
       joinRuleContent(locked ? Beitrittsregel::einladung : Beitrittsregel::spaceMitglieder, spaceId)},
  };
  // Outside the try block: if this fails there is no room, and the caller has to see the error.
  const QString room = co_await spaceRooms().createRoom(std::move(options));
  // From here on the room exists, so a failed wait or load is only logged. Throwing would lose the
  // id, and a kit retry would then make a second room.
  try {
    // The writes that follow are checked against the room's levels: read once it is mirrored.
    co_await spaceRooms().waitForRoom(room);
    co_await spaceRooms().loadFullState(room);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    log::devLog(QStringLiteral("Space"), QStringLiteral("Zustand von ") + room + QStringLiteral(" nicht geladen: ") +
                                             backend::errorText(std::current_exception()));
  }
  co_return room;
}

// The link into the space comes before the access rule. An absent or unrestricted rule writes
// nothing more, which leaves the channel with just its join rule.
QCoro::Task<void> linkChannel(QString room, QString spaceId, std::optional<ChannelAccess> access) {
  co_await addChannelToSpace(spaceId, room);
  if (access && access->isRestricted) co_await writeChannelAccess(room, *access);
}

}  // namespace

// With these levels a member at 0 can write messages and react, while state such as the room's
// name takes 50. An empty own id leaves "users" an empty object rather than adding an entry under
// an empty key.
Json newChannelPowerLevels(const QString& ownUserId) {
  Json users = Json::object();
  if (!ownUserId.isEmpty()) users[toStdString(ownUserId)] = 100;
  return Json{{"events", Json{{"m.reaction", 0}, {"m.room.redaction", 0}, {"m.room.member", 0}}},
              {"events_default", 0},
              {"users_default", 0},
              {"state_default", 50},
              {"ban", 50},
              {"kick", 50},
              {"invite", 50},
              {"redact", 50},
              {"users", users}};
}

// The own id is not checked here, so it must not be empty; createSpace refuses to go on without
// one. In contrast to a channel, inviting takes level 0, so each member of the space may do it.
Json spaceDefaultPowerLevels(const QString& ownUserId, const QString& spaceBotUserId) {
  Json users = Json::object();
  users[toStdString(ownUserId)] = 100;
  if (!spaceBotUserId.isEmpty()) users[toStdString(spaceBotUserId)] = 100;
  Json events = Json::object();
  // A type missing from this table falls back to the defaults below: 50 when sent as state, 0
  // otherwise. A new state type that plain members are to write therefore needs its own entry at
  // 0. Defining roles takes 100, while assigning them through "com.diz.member_roles" takes 50.
  const std::pair<const char*, int> levels[] = {
      {"m.room.member", 0},
      {"com.diz.role", 100},
      {"com.diz.member_roles", 50},
      {"com.diz.channel_access", 50},
      {"com.diz.role_config", 100},
      {"com.diz.section", 50},
      {"com.diz.channel_section", 50},
      {"com.diz.calendar.event", 0},
      {"com.diz.timetable", 50},
      {"com.diz.timetable.subject", 50},
      {"com.diz.timetable.slot", 50},
      {"com.diz.calendar", 50},
      {"com.diz.poll", 0},
      {"com.diz.poll.vote", 0},
      {"com.diz.poll.votes", 0},
      {"com.diz.doodle", 0},
      {"com.diz.doodle.answer", 0},
      {"com.diz.doodle.votes", 0},
      {"com.diz.sprint.item", 0},
      {"com.diz.kanban.card", 0},
      {"com.diz.time.availability", 0},
      {"com.diz.time.booking", 0},
      {"com.diz.community_event.request", 0},
      {"com.diz.community_event.rsvp", 0},
  };
  for (const auto& [type, level] : levels) events[type] = level;
  return Json{{"events_default", 0}, {"state_default", 50}, {"users_default", 0}, {"ban", 50},       {"kick", 50},
              {"invite", 0},         {"redact", 50},        {"users", users},     {"events", events}};
}

// The ids are fixed words because createDefaultRoles refers to "member" and "admin" by them;
// renaming one here means renaming it there too. Permissions that aren't set keep the defaults of
// the role type, which for "member" is all of them.
QList<SpaceRole> defaultSpaceRoles() {
  SpaceRole admin;
  admin.id = QStringLiteral("admin");
  admin.name = QStringLiteral("Admin");
  admin.color = QStringLiteral("#E74C3C");
  admin.position = 100;
  admin.permissions.manageRoles = admin.permissions.manageChannels = admin.permissions.kickMembers = true;
  admin.permissions.banMembers = admin.permissions.inviteMembers = admin.permissions.manageSpace = true;
  SpaceRole moderator;
  moderator.id = QStringLiteral("moderator");
  moderator.name = QStringLiteral("Moderator");
  moderator.color = QStringLiteral("#F39C12");
  moderator.position = 50;
  moderator.permissions.manageChannels = moderator.permissions.kickMembers = true;
  moderator.permissions.inviteMembers = true;
  SpaceRole member;
  member.id = QStringLiteral("member");
  member.name = QStringLiteral("Mitglied");
  member.color = QStringLiteral("#7289DA");
  member.position = 0;
  return {admin, moderator, member};
}

// The id is handed out only after the links and the rule are written. An error in linkChannel
// reaches the caller when the room already exists.
QCoro::Task<QString> createChannel(QString name, QString spaceId, std::optional<ChannelAccess> access, bool isPrivate,
                                   bool encrypted) {
  const QString room = co_await createChannelRoom(std::move(name), spaceId, access, isPrivate, encrypted);
  co_await linkChannel(room, std::move(spaceId), std::move(access));
  co_return room;
}

// The state key is empty, so a channel holds one pointer at a time and a second write replaces the
// ring named before.
QCoro::Task<void> writeVaultRing(QString channelId, QString ringId) {
  Json pointer = Json::object();
  pointer["ring"] = toStdString(ringId);
  co_await spaceState().writeState(std::move(channelId), QStringLiteral("com.diz.vault"), QString(),
                                   std::move(pointer));
}

// An error from switching the vault on goes to the caller; false means only that the ring did not
// read as on in time. With pauses of 250 ms inside 10,000 ms there are about 40 checks.
QCoro::Task<bool> enableVaultAndWait(QString ringId) {
  backend::VaultRingStore& rings = spaceGraph().vaultRingStore();
  co_await rings.enableVault(ringId);
  const qint64 deadline = spaceClock().nowMs() + 10'000;
  while (spaceClock().nowMs() < deadline) {
    if (spaceGraph().vaultRingStore().isVaultEnabled(ringId)) co_return true;
    co_await pauseFor(250ms);
  }
  // One more look after the deadline, for a ring that came on during the last pause.
  co_return spaceGraph().vaultRingStore().isVaultEnabled(ringId);
}

QCoro::Task<bool> setUpSectionRing(QString sectionId, QStringList channelIds, QString spaceId) {
  const QString ring = backend::composeRingId(spaceId, sectionId);
  // Asked before anything is written, so a device that can't do the check leaves neither a ring
  // nor a pointer behind.
  const bool protectable = co_await isProtectedKeyAvailable();
  if (!protectable) {
    sectionRingLog(ring +
                   QStringLiteral(" NICHT angelegt — dieses Gerät kann keine Prüfung (Biometrie/Passwort fehlt)"));
    co_return false;
  }
  std::optional<QString> failure;
  try {
    // A ring that is already on skips the wait, so calling this again for the same section only
    // writes the channel pointers anew.
    if (!spaceGraph().vaultRingStore().isVaultEnabled(ring)) {
      const bool enabled = co_await enableVaultAndWait(ring);
      if (!enabled) {
        sectionRingLog(ring + QStringLiteral(" kam nicht rechtzeitig an"));
        co_return false;
      }
    }
    // The pointers come after the ring reads as on, so no channel names a ring that isn't there
    // yet. They are written one by one; the first failure ends the loop, and the channels before
    // it keep their pointer.
    for (const QString& channel : channelIds) co_await writeVaultRing(channel, ring);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = backend::errorText(std::current_exception());
  }
  if (failure) {
    sectionRingLog(ring + QStringLiteral(" fehlgeschlagen: ") + *failure);
    co_return false;
  }
  co_return true;
}

// makeChannelRoom and linkChannel are the two halves of createChannel, kept apart here so that a
// retry can repeat the links without making the room again.
KitOperations KitOperations::installed() {
  KitOperations made;
  made.saveRole = rooms::saveRole;
  made.makeChannelRoom = rooms::createChannelRoom;
  made.linkChannel = rooms::linkChannel;
  made.assignChannelToSection = rooms::assignChannelToSection;
  made.linkChannelToRing = rooms::writeVaultRing;
  return made;
}

void SetupKitRun::appendLogLine(const QString& line) {
  // Checked before the log is touched. Pauses don't look at this flag, so a run closed during a
  // wait goes on until its next line.
  if (ended) throw backend::ObjectGone("Der Einrichtungsassistent");
  log.append(line);
  if (changed) changed();
}

QCoro::Task<void> SetupKitRun::pause(std::chrono::milliseconds delay) const {
  // A copy: the frame holds it across the wait, whatever happens to the run meanwhile.
  const backend::Clock own = clock ? *clock : spaceClock();
  co_await backend::OneShot::wait(std::make_shared<backend::OneShot>(), own, delay);
}

// A failed save is neither retried nor counted in failedSteps, as it is for channels; it goes
// straight to the caller. The log line comes first, so a run that has ended makes no role.
QCoro::Task<QString> createKitRole(SetupKitRun& run, QString name, QString color, RolePermissions permissions) {
  run.appendLogLine(QStringLiteral("Erstelle Rolle ") + kitQuoted(name) + QStringLiteral("…"));
  SpaceRole role;
  role.id = shared::generateLocalId();
  role.name = std::move(name);
  role.color = std::move(color);
  // The position is used up before the save: in a fresh run the first role gets 1 and the second
  // 2, and a failed save leaves a gap instead of giving the number out twice.
  role.position = run.nextRolePosition++;
  role.permissions = permissions;
  const KitOperations operations = run.operations;
  const QString spaceId = run.spaceId;
  co_await operations.saveRole(spaceId, role);
  co_await run.pause(500ms);
  co_return std::as_const(role.id);
}

namespace {

// One channel step: `attempt` runs the whole step from its beginning, with the room a failed
// attempt already made (none at first); a rate limit is waited out three times at most.
QCoro::Task<bool> kitChannelStep(SetupKitRun& run, QString name,
                                 std::function<QCoro::Task<void>(std::optional<QString>& room)> attempt) {
  // Lives outside the loop, so a room made by one attempt is still known to the next.
  std::optional<QString> room;
  for (int retries = 0;; ++retries) {
    // Carries the error's text out of the handler, since C++ allows no co_await inside a catch
    // block and the retry has to wait.
    std::optional<QString> failure;
    try {
      co_await attempt(room);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      failure = backend::errorText(std::current_exception());
    }
    if (!failure) break;
    // retries counts the attempts that failed before this one, so the fourth failure (retries ==
    // 3) is final, after waits of 2 + 4 + 6 = 12 s. Errors other than a rate limit end the step at
    // once.
    if (!isRateLimit(*failure) || retries == 3) {
      run.appendLogLine(QStringLiteral("  ⚠ Fehler bei ") + kitQuoted(name) + QStringLiteral(": ") + *failure);
      ++run.failedSteps;
      co_return false;
    }
    const int waitSeconds = 2 * (retries + 1);
    run.appendLogLine(QStringLiteral("    (rate-limit, retry in ") + QString::number(waitSeconds) +
                      QStringLiteral("s)"));
    const std::chrono::milliseconds wait = std::chrono::seconds(waitSeconds);
    co_await run.pause(wait);
  }
  // Counts finished steps. A channel whose room was made but whose links failed counts in
  // failedSteps instead.
  ++run.channelsCreated;
  co_return true;
}

// One attempt of a channel step: the room (made unless a failed attempt made it already), its
// links into the space with the rule, its section and, when given, its ring. Every argument of
// an awaited call is a named value: the compiler mishandles temporaries that live across a wait.
std::function<QCoro::Task<void>(std::optional<QString>&)> channelAttempt(const SetupKitRun& run, const QString& name,
                                                                         const QString& sectionId,
                                                                         const std::optional<ChannelAccess>& rule,
                                                                         bool encrypted,
                                                                         const std::optional<QString>& ringId) {
  // Copies what it needs instead of holding the run. The captures live in the closure, not in the
  // coroutine's frame, so the closure has to outlive each call; kitChannelStep sees to that by
  // keeping it as a by-value parameter.
  return [operations = run.operations, spaceId = run.spaceId, name, sectionId, rule, encrypted,
          ringId](std::optional<QString>& room) -> QCoro::Task<void> {
    // Filled only when the call returns, so a failed creation leaves it empty and the next attempt
    // makes the room. The writes below run again on each retry, even those that went through
    // before, so every operation has to bear being repeated.
    if (!room) room = co_await operations.makeChannelRoom(name, spaceId, rule, false, encrypted);
    const QString made = *room;
    co_await operations.linkChannel(made, spaceId, rule);
    co_await operations.assignChannelToSection(spaceId, made, sectionId);
    if (ringId) {
      const QString ring = *ringId;  // NOLINT(performance-unnecessary-copy-initialization): lives across the wait
      co_await operations.linkChannelToRing(made, ring);
    }
  };
}

}  // namespace

// The run is taken by reference and used after each wait, so it has to outlive the task.
QCoro::Task<bool> createKitChannel(SetupKitRun& run, QString name, QString sectionId, QStringList allowedRoles,
                                   std::optional<QStringList> writeRoles, bool encrypted,
                                   std::optional<QString> ringId) {
  ChannelAccess access;
  access.allowedRoles = std::move(allowedRoles);
  access.isRestricted = true;
  // An absent list and an empty one mean the same: everyone who gets in may write. Only a list
  // with at least one role switches to writing by role.
  access.writeMode = writeRoles && !writeRoles->isEmpty() ? ChannelWriteMode::roles : ChannelWriteMode::all;
  access.writeAllowedRoles = access.writeMode == ChannelWriteMode::roles ? *writeRoles : QStringList{};
  // Only the named roles: the kit's team roles rank above the board, so "ranked above" would
  // open every board channel to every team and one team's chat to the next.
  access.nurGenannteRollen = true;
  const std::function<QCoro::Task<void>(std::optional<QString>&)> attempt =
      channelAttempt(run, name, sectionId, access, encrypted, ringId);
  const bool made = co_await kitChannelStep(run, name, attempt);
  co_return made;
}

// Without a rule the room gets the space-member join rule and no access state; it is also
// unencrypted and gets no ring.
QCoro::Task<bool> createOpenKitChannel(SetupKitRun& run, QString name, QString sectionId) {
  const std::function<QCoro::Task<void>(std::optional<QString>&)> attempt =
      channelAttempt(run, name, sectionId, std::nullopt, false, std::nullopt);
  const bool made = co_await kitChannelStep(run, name, attempt);
  co_return made;
}

void setSpaceBotUserId(const QString& userId) { spaceBotSetting() = userId; }

QString spaceBotUserId() { return spaceBotSetting(); }

// The order keeps each reference valid: the roles are saved before the config names "member" as
// the default and before "admin" is assigned. The first failure ends it, and what was written
// until then stays.
QCoro::Task<void> createDefaultRoles(QString spaceId, QString ownUserId) {
  for (const SpaceRole& role : defaultSpaceRoles()) co_await saveRole(spaceId, role);
  Json config = Json::object();
  config["default_role"] = "member";
  co_await spaceState().writeState(spaceId, QStringLiteral("com.diz.role_config"), QString(), std::move(config));
  co_await assignRole(spaceId, ownUserId, QStringLiteral("admin"));
}

namespace {

// Runs one step of the creation; a failure ends it with the step's text before the error's.
template <class T>
QCoro::Task<T> creationStep(QString prefix, QCoro::Task<T> step) {
  std::optional<QString> failure;
  try {
    // A QCoro task starts when it is called, so the step is already under way when it gets here;
    // its exception comes out at this co_await. The form also fits steps that return void.
    co_return co_await std::move(step);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = backend::errorText(std::current_exception());
  }
  throw StateError(prefix + *failure);
}

}  // namespace

QCoro::Task<QString> createSpace(QString name, std::optional<QString> topic, std::optional<QString> avatarUrl) {
  const QString own = spaceOwnUserId();
  if (own.isEmpty()) throw StateError(QStringLiteral("nicht angemeldet"));
  const QString bot = spaceBotUserId();
  backend::NewRoomOptions options;
  options.name = std::move(name);
  options.topic = std::move(topic);
  options.isSpace = true;
  options.encrypted = false;
  // The bot is not invited when it is the account creating the space, which is a member already.
  if (!bot.isEmpty() && bot != own) options.invitees = {bot};
  options.initialState = {{QStringLiteral("m.room.join_rules"), QString(), Json{{"join_rule", "public"}}}};
  options.powerLevelOverride = spaceDefaultPowerLevels(own, bot == own ? QString() : bot);
  const QString spaceId =
      co_await creationStep(QStringLiteral("createRoom failed: "), spaceRooms().createRoom(std::move(options)));
  const std::optional<backend::DizRoom> mirrored = co_await spaceRooms().waitForRoom(spaceId);
  // Without a mirrored room the later steps have no state to start from. The space exists all the
  // same, so its id is returned, without avatar, default roles or vault.
  if (!mirrored) co_return spaceId;
  if (avatarUrl)
    co_await creationStep(QStringLiteral("setAvatar failed: "), spaceRooms().setRoomAvatar(spaceId, *avatarUrl));
  // Not wrapped in creationStep, so an error here keeps its own text. It comes before the role
  // writes, which need the state of the new space.
  co_await spaceRooms().loadFullState(spaceId);
  co_await creationStep(QStringLiteral("createDefaultRoles failed: "), createDefaultRoles(spaceId, own));
  std::optional<QString> vaultFailure;
  try {
    // The space's own id serves as ring id here. Neither an error nor a false result fails the
    // creation: the space is usable by now, and an error is only logged. The wait can hold the
    // result back for up to 10 s.
    co_await enableVaultAndWait(spaceId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    vaultFailure = backend::errorText(std::current_exception());
  }
  if (vaultFailure) {
    log::devLog(QStringLiteral("Vault-Aktivierung bei Space-Erstellung fehlgeschlagen: ") + *vaultFailure);
  }
  co_return spaceId;
}

}  // namespace diz::rooms
