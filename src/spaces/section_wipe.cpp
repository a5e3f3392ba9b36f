/*
 * Destroys a channel or a whole section step by step and gathers the outcome in a report.
 * Ownership is confirmed before anything is touched, first from the local state and, if that does
 * not suffice, from the server. A channel is then emptied, cleared of its members, unlinked, left
 * and forgotten, in that order, because the earlier steps need the account still in the room. A
 * section goes through its channels this way and loses its ring and record only when none of them
 * remains. Each coroutine that works on the account holds a shared pointer to its graph, so the
 * graph outlives the awaits.
 */
#include "spaces/section_wipe.h"

#include "backend/base/error_text.h"
#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_content_map.h"
#include "backend/vault/vault_ring_id.h"
#include "backend/vault/vault_ring_store.h"
#include "log/dev_log.h"
#include "spaces/section_service.h"
#include "spaces/space_backend.h"
#include "spaces/space_structure.h"

namespace diz::rooms {

namespace {

// Gives a text only inside a catch block, since std::current_exception() is null outside one. The
// callers keep the text and build the report line after the block.
QString failureNow() { return backend::errorText(std::current_exception()); }

// Compared with >=, so a sender at exactly 50 passes and one at 49 does not.
constexpr qint64 kStructureLevel = 50;

// Stricter than the test in the section service: anything that is not an object counts as empty
// here, so a link entry holding a string or an array proves nothing.
bool isEmptyContent(const Json& content) { return !content.is_object() || content.empty(); }

// The sender's level in the room: his "users" entry, else "users_default"; the room's creator
// counts as its owner.
qint64 senderLevelIn(const QString& roomId, const QString& sender) {
  // An entry without a known sender gets 0, which is below the structure level, so it cannot
  // confirm a link.
  if (sender.isEmpty()) return 0;
  const std::optional<backend::DizRoom> room = spaceRooms().room(roomId);
  // Checked before the power levels, so the creator passes even if they do not list him.
  if (room && room->creatorId == sender) return 100;
  RoleAuthority authority;
  authority.powerLevels = powerLevelsOf(roomId);
  return authority.levelOf(sender);
}

// Works on the local state alone and does not wait. The sender is measured by the level he has
// now, not by the one he had when he wrote the entry.
bool entryFromManager(const QString& roomId, const QString& type, const QString& stateKey) {
  const backend::StateSenderMap entries = spaceState().readStatesWithSender(roomId, type);
  const auto entry = entries.constFind(stateKey);
  return entry != entries.cend() && !isEmptyContent(entry->content) &&
         senderLevelIn(roomId, entry->sender) >= kStructureLevel;
}

// The same test on the room's state as the server holds it: the sender's level from the
// fetched power levels, the room's creator counting as its owner.
bool entryFromManagerIn(const QList<backend::FetchedStateEvent>& state, const QString& roomId, const QString& type,
                        const QString& stateKey) {
  // Points into the caller's list, so it is valid only while that list lives. The verdict falls
  // after the loop, because the power levels or the create event may come after the entry; if
  // several events match, the last one counts.
  const backend::FetchedStateEvent* entry = nullptr;
  RoleAuthority authority;
  for (const backend::FetchedStateEvent& event : state) {
    if (event.type == type && event.stateKey == stateKey) entry = &event;
    if (event.type == QStringLiteral("m.room.power_levels") && event.stateKey.isEmpty()) {
      authority.powerLevels = event.content;
    }
    if (event.type == QStringLiteral("m.room.create") && event.stateKey.isEmpty()) authority.creatorId = event.sender;
  }
  // The sender must be non-empty before the comparison with the creator: without a create event in
  // the list the creator id is never filled, and an empty sender could match it.
  if (entry == nullptr || isEmptyContent(entry->content) || entry->sender.isEmpty()) return false;
  const std::optional<backend::DizRoom> room = spaceRooms().room(roomId);
  // Two sources for the creator: the fetched create event, and the mirrored room if this device
  // has it. Either one is enough.
  if (entry->sender == authority.creatorId || (room && room->creatorId == entry->sender)) return true;
  return authority.levelOf(entry->sender) >= kStructureLevel;
}

}  // namespace

// Both directions are needed, each judged by the levels of the room that holds the entry. A child
// entry alone would let a space claim a foreign room, and a parent entry alone would let a room
// claim a space. The space itself is refused, so it cannot be wiped as its own channel.
bool isOwnChannelOfSpace(const QString& spaceId, const QString& roomId) {
  if (roomId.isEmpty() || roomId == spaceId) return false;
  return entryFromManager(spaceId, QStringLiteral("m.space.child"), roomId) &&
         entryFromManager(roomId, QStringLiteral("m.space.parent"), spaceId);
}

// Asks the local state first and goes to the server only for rooms it cannot confirm. What stays
// unconfirmed, including a room whose state cannot be read, counts as not owned.
QCoro::Task<QStringList> confirmOwnChannelsOf(QString spaceId, QStringList candidates, QStringList* skipped) {
  const std::shared_ptr<backend::AccountGraph> anchor = spaceGraph().shared_from_this();
  QStringList own;
  // The space's state from the server, read once for the first channel the cache cannot confirm
  // (another device made it, or this one signed in anew); the channel's state likewise.
  std::optional<QList<backend::FetchedStateEvent>> spaceLog;
  for (const QString& room : candidates) {
    bool ownChannel = isOwnChannelOfSpace(spaceId, room);
    if (!ownChannel && !room.isEmpty() && room != spaceId) {
      try {
        // Filled only by a fetch that succeeds. If it throws, the optional stays empty and the
        // next unconfirmed candidate tries again; once filled, it serves all later ones.
        if (!spaceLog) spaceLog = co_await spaceState().fetchStateLog(spaceId);
        // The space's side is tested first, so the state of a room the space does not list is not
        // fetched.
        if (entryFromManagerIn(*spaceLog, spaceId, QStringLiteral("m.space.child"), room)) {
          const QList<backend::FetchedStateEvent> channel = co_await spaceState().fetchStateLog(room);
          ownChannel = entryFromManagerIn(channel, room, QStringLiteral("m.space.parent"), spaceId);
        }
      } catch (const backend::ObjectGone&) {
        // Rethrown ahead of the catch-all here and in the functions below: once the objects behind
        // the task are gone, the work must end instead of becoming a line in a report.
        throw;
      } catch (...) {
        log::devLog(QStringLiteral("Space-Kanal ") + room + QStringLiteral(" nicht prüfbar: ") + failureNow());
      }
    }
    if (ownChannel) {
      own.append(room);
    } else if (skipped) {
      skipped->append(room);
    }
  }
  co_return own;
}

// One candidate gives a list of one or none, so "not empty" is the answer.
QCoro::Task<bool> confirmOwnChannelOfSpace(QString spaceId, QString roomId) {
  QStringList candidates{roomId};
  const QStringList own = co_await confirmOwnChannelsOf(std::move(spaceId), std::move(candidates));
  co_return !own.isEmpty();
}

// Reads the state from the server and empties each matching entry on its own. If the read fails,
// the report holds one error and nothing has been written; a failed write costs only its own
// entry.
QCoro::Task<WipeReport> SpaceLeaveService::wipeChannelState(QString channelId) {
  WipeReport report;
  const std::shared_ptr<backend::AccountGraph> anchor = spaceGraph().shared_from_this();
  QList<StateEntry> entries;
  std::optional<QString> failure;
  try {
    const QList<backend::FetchedStateEvent> events = co_await spaceState().fetchStateLog(channelId);
    for (const backend::FetchedStateEvent& event : events) entries.append({event.type, event.stateKey, event.content});
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = failureNow();
  }
  if (failure) {
    report.errors.append(QStringLiteral("Zustand von ") + channelId + QStringLiteral(" nicht lesbar: ") + *failure);
    co_return report;
  }
  // The selection is fixed before the first write, so the writes do not change what is visited.
  for (const auto& [type, stateKey] : wipeableStateEntries(entries)) {
    // Cleared for each entry; otherwise one failure would mark all later entries as failed too.
    failure.reset();
    try {
      co_await spaceState().writeState(channelId, type, stateKey, Json::object());
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      failure = failureNow();
    }
    if (failure) {
      report.errors.append(type + QLatin1Char('/') + stateKey + QStringLiteral(": ") + *failure);
    } else {
      ++report.entriesCleared;
    }
  }
  co_return report;
}

// Removes joined and invited members one by one. The own user stays, since he still has to empty
// the child entry and leave the channel afterwards.
QCoro::Task<WipeReport> SpaceLeaveService::kickChannelMembers(QString channelId) {
  WipeReport report;
  const std::shared_ptr<backend::AccountGraph> anchor = spaceGraph().shared_from_this();
  const QString own = spaceOwnUserId();
  QList<backend::DizUser> members;
  std::optional<QString> failure;
  try {
    members = co_await spaceRooms().loadMembersOrFail(channelId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = failureNow();
  }
  if (failure) {
    report.errors.append(QStringLiteral("Mitglieder von ") + channelId + QStringLiteral(": ") + *failure);
    co_return report;
  }
  QStringList kicked;
  for (const backend::DizUser& member : members) {
    // Those who have left or are banned fall out through the membership test. The list of ids
    // keeps a user who appears twice from being removed and counted twice.
    if (member.userId == own || kicked.contains(member.userId) ||
        (member.membership != backend::DizMembership::join && member.membership != backend::DizMembership::invite)) {
      continue;
    }
    // Noted before the attempt, so a second row of the same user is not tried again even if the
    // first attempt fails.
    kicked.append(member.userId);
    failure.reset();
    try {
      co_await spaceRooms().kick(channelId, member.userId);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      failure = failureNow();
    }
    if (failure) {
      report.errors.append(member.userId + QStringLiteral(" aus ") + channelId + QStringLiteral(": ") + *failure);
    } else {
      ++report.membersRemoved;
    }
  }
  co_return report;
}

// The check comes first, and a refused channel leaves with one error, one skipped id and all
// counts at 0. From there on channelsRemoved tells the caller whether the channel is gone, while
// errors may also hold a failure that came after that.
QCoro::Task<WipeReport> SpaceLeaveService::removeChannel(QString channelId, QString spaceId) {
  const std::shared_ptr<backend::AccountGraph> anchor = spaceGraph().shared_from_this();
  if (!co_await confirmOwnChannelOfSpace(spaceId, channelId)) {
    WipeReport refused;
    refused.skipped.append(channelId);
    refused.errors.append(QStringLiteral("Kanal ") + channelId +
                          QStringLiteral(": gehört nicht zu diesem Space — nicht angerührt"));
    co_return refused;
  }
  WipeReport report = co_await wipeChannelState(channelId);
  // Runs even if some entries could not be emptied, so one attempt gets as far as it can.
  const WipeReport kicked = co_await kickChannelMembers(channelId);
  // Assigned, not added: the wipe before it does not touch this count. The entries cleared stay as
  // the wipe left them.
  report.membersRemoved = kicked.membersRemoved;
  report.errors += kicked.errors;
  // A channel that still holds entries or members stays in the space and joined, so that the
  // next attempt reaches them.
  if (!report.errors.isEmpty()) {
    report.errors.append(QStringLiteral("Kanal ") + channelId +
                         QStringLiteral(": nicht ganz geleert — bleibt für einen neuen Versuch"));
    co_return report;
  }
  std::optional<QString> failure;
  try {
    // The child entry goes before the leave. If this write throws, the account is still in the
    // channel and the space still lists it.
    co_await spaceState().writeState(spaceId, QStringLiteral("m.space.child"), channelId, Json::object());
    co_await spaceRooms().leaveRoom(channelId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = failureNow();
  }
  if (failure) {
    report.errors.append(QStringLiteral("Kanal ") + channelId + QStringLiteral(": ") + *failure);
    co_return report;
  }
  // Set before the forget step: the channel is already unlinked and left, so a failure to forget
  // it adds an error line but does not make it count as remaining.
  report.channelsRemoved = 1;
  try {
    co_await spaceRooms().forgetRoom(channelId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = failureNow();
  }
  if (failure)
    report.errors.append(QStringLiteral("Kanal ") + channelId + QStringLiteral(" nicht vergessen: ") + *failure);
  co_return report;
}

// Removes the section's channels in turn and adds up their reports. A channel that fails does not
// stop the ones after it, but it does keep the section in place.
QCoro::Task<WipeReport> SpaceLeaveService::wipeSection(QString sectionId, QString spaceId) {
  WipeReport report;
  backend::AccountGraph& graph = spaceGraph();
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  QStringList placedHere;
  // Taken from the local state. Being placed here is only a tag, so the rooms are confirmed as the
  // space's own before one is touched.
  const ChannelSectionMap placed = channelSections(spaceId);
  for (auto it = placed.cbegin(); it != placed.cend(); ++it) {
    if (it.value().id == sectionId) placedHere.append(it.key());
  }
  // The pointer leads into this coroutine's own report, which lives until the awaited task has
  // ended. Rooms put there do not count as remaining and so do not hold the section back.
  const QStringList channels = co_await confirmOwnChannelsOf(spaceId, placedHere, &report.skipped);
  int remaining = 0;
  for (const QString& channel : channels) {
    // Confirms the channel once more by itself, so the check also holds right before each removal.
    const WipeReport one = co_await removeChannel(channel, spaceId);
    report.entriesCleared += one.entriesCleared;
    report.channelsRemoved += one.channelsRemoved;
    report.membersRemoved += one.membersRemoved;
    report.errors += one.errors;
    // Decided by the count and not by the errors: a channel that was left but not forgotten has an
    // error and is still gone. With three channels, two removed and one refused, this ends at 1
    // and the section stays.
    if (one.channelsRemoved == 0) ++remaining;
  }
  if (remaining > 0) {
    // The section, its ring and its record stay while a channel of it does: the next attempt
    // finds them.
    report.errors.append(QStringLiteral("Bereich ") + sectionId + QStringLiteral(": ") + QString::number(remaining) +
                         QStringLiteral(" Kanal/Kanäle übrig — Bereich bleibt für einen neuen Versuch"));
  } else {
    co_await graph.vaultRingStore().deleteRing(backend::composeRingId(spaceId, sectionId));
    std::optional<QString> failure;
    try {
      // Empties the record first and then the placements that name it, stopping at the first write
      // that throws; that failure becomes a line of the report.
      co_await deleteSection(spaceId, sectionId);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      failure = failureNow();
    }
    if (failure) report.errors.append(QStringLiteral("Bereich ") + sectionId + QStringLiteral(": ") + *failure);
  }
  // Written for both outcomes, a removed section and one that stays, with the totals over its
  // channels.
  log::devLog(QStringLiteral("Vernichtung: Bereich ") + sectionId + QStringLiteral(" — ") +
              QString::number(report.channelsRemoved) + QStringLiteral(" Kanäle, ") +
              QString::number(report.entriesCleared) + QStringLiteral(" Einträge geleert, ") +
              QString::number(report.membersRemoved) + QStringLiteral(" Mitglieder entfernt, ") +
              QString::number(report.errors.size()) + QStringLiteral(" Fehler") +
              (report.skipped.isEmpty() ? QString()
                                        : QStringLiteral(", nicht zum Space gehörig und nicht angerührt: ") +
                                              report.skipped.join(QStringLiteral(", "))));
  co_return report;
}

}  // namespace diz::rooms
