/*
 * Turns what the mirror, the room state and the join memory know about a space's children into one
 * decision per child, joins those that qualify one after another, and writes the outcome back to
 * the memory, where the next run reads it. A separate pass adds missing parent entries to children
 * already joined and depends on nothing the joining leaves behind. Both coroutines keep the
 * account graph alive while suspended and let ObjectGone through, while other failures of a single
 * child are recorded and the loop goes on.
 */
#include "spaces/tab/space_channel_join.h"

#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "log/debug_log.h"
#include "log/dev_log.h"
#include "people/invites/join_memory.h"
#include "spaces/channel_visibility.h"
#include "spaces/space_channel_service.h"
#include "spaces/space_structure.h"

#include <QHash>

namespace diz::spacenav {

namespace {

// Null and {} both count as no content, because Matrix state cannot be deleted, only overwritten
// with an empty object. A cleared ticket or parent entry therefore reads like one that was never
// set.
bool hasContent(const std::optional<Json>& content) {
  return content && !content->is_null() && !(content->is_object() && content->empty());
}

// The last summary noted per space, for this run.
QHash<QString, QString>& lastSummaries() {
  static QHash<QString, QString> summaries;
  return summaries;
}

}  // namespace

// An empty result means unknown, not left: channelJoinDecision stops at a leave but lets an
// unknown room go on to the later rules, so it may still be joined.
std::optional<backend::DizMembership> mirroredMembership(const backend::AccountGraph& graph, const QString& roomId) {
  const backend::RoomMirror& mirror = graph.roomMirror();
  if (!mirror.isLoaded()) return std::nullopt;
  const std::optional<backend::DizRoom> room = mirror.room(roomId);
  if (!room) return std::nullopt;
  return room->membership;
}

void appendNewIds(QStringList& ids, const QStringList& more) {
  // The check runs against the growing list, so repeats inside `more` are dropped too: [a, b] with
  // [b, c, c] gives [a, b, c].
  for (const QString& id : more) {
    if (!ids.contains(id)) ids.append(id);
  }
}

// The first matching rule wins, so the order carries meaning. A membership of join or leave
// outranks the memory: a remembered channel now at leave counts as leftAlone, not skipped. An
// invite lifts only the requests-or-ticket rule, so an invited ticket room is joined if it is
// accessible, not remembered and not self-left, while the same room with unknown membership is
// skipped.
ChannelJoinDecision channelJoinDecision(const ChannelJoinFacts& facts) {
  if (facts.membership == backend::DizMembership::join) return ChannelJoinDecision::alreadyIn;
  if (facts.membership == backend::DizMembership::leave) return ChannelJoinDecision::leftAlone;
  if (facts.remembered) return ChannelJoinDecision::skipped;
  if (facts.selfLeft) return ChannelJoinDecision::leftAlone;
  if (!facts.accessible) return ChannelJoinDecision::skipped;
  if (facts.membership != backend::DizMembership::invite && facts.requestsOrTicket) return ChannelJoinDecision::skipped;
  return ChannelJoinDecision::join;
}

QString channelJoinSummaryText(const QString& spaceId, const ChannelJoinSummary& summary) {
  // The text also serves joinSpaceChannels as the key for noticing a change, so anything added
  // here that varies from run to run would make it log each time.
  return QStringLiteral("Kanal-Beitritt in ") + spaceId.left(12) + QStringLiteral("…: ") +
         QString::number(summary.children) + QStringLiteral(" eingetragen, ") + QString::number(summary.alreadyIn) +
         QStringLiteral(" schon drin, ") + QString::number(summary.joined) + QStringLiteral(" neu, ") +
         QString::number(summary.leftAlone) + QStringLiteral(" verlassen (in Ruhe gelassen), ") +
         QString::number(summary.skipped) + QStringLiteral(" übersprungen, ") +
         QString::number(summary.failures.size()) + QStringLiteral(" abgewiesen");
}

QCoro::Task<ChannelJoinSummary> joinSpaceChannels(ChannelJoinParts parts, QString spaceId) {
  backend::AccountGraph& graph = parts.graph;
  // parts.graph is only a reference; this shared pointer keeps the graph alive across the
  // suspensions below.
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  // The account's memory goes with its sign-out, which may come while a join is under way.
  const backend::LifetimeGuard memory = parts.memory.lifetimeGuard();
  try {
    co_await graph.roomsFacade().loadFullState(spaceId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // The cached state decides.
  }
  memory.check();
  ChannelJoinSummary summary;
  // Taken after the state load and used for the count and both loops, so alreadyIn, joined,
  // leftAlone, skipped and the failures add up to children.
  const QStringList children = rooms::spaceChildIds(spaceId);
  summary.children = int(children.size());
  // The callback may be unset, and calling an empty std::function would throw.
  const std::optional<QString> requests =
      parts.requestsChannelOf ? parts.requestsChannelOf(spaceId) : std::optional<QString>();
  QStringList joinedSet = co_await parts.memory.loadJoinedServiceChannels();
  memory.check();
  QStringList declinedSet = co_await parts.memory.loadDeclinedServiceChannels();
  memory.check();
  const QStringList selfLeft = co_await parts.memory.selfLeftRooms();
  const std::optional<QString> ownUserId = graph.mirrorService().userId();
  for (const QString& childId : children) {
    ChannelJoinFacts facts;
    // Read inside the loop because an earlier child's join suspends, and the mirror may have moved
    // on meanwhile.
    facts.membership = mirroredMembership(graph, childId);
    facts.remembered = joinedSet.contains(childId) || declinedSet.contains(childId);
    facts.selfLeft = selfLeft.contains(childId);
    facts.requestsOrTicket =
        (requests && *requests == childId) ||
        hasContent(graph.roomStateAccess().readState(childId, QStringLiteral("com.diz.ticket"), QString()));
    // Without an own user id no channel counts as accessible, so nothing is joined.
    facts.accessible = ownUserId && rooms::canAccessChannel(spaceId, *ownUserId, childId);
    switch (channelJoinDecision(facts)) {
      case ChannelJoinDecision::alreadyIn: ++summary.alreadyIn; continue;
      case ChannelJoinDecision::leftAlone: ++summary.leftAlone; continue;
      case ChannelJoinDecision::skipped: ++summary.skipped; continue;
      case ChannelJoinDecision::join: break;
    }
    std::optional<QString> failure;
    try {
      co_await graph.roomsFacade().join(childId);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      // The text has to be taken inside the handler; outside it current_exception() is null.
      failure = backend::errorText(std::current_exception());
    }
    if (failure) {
      summary.failed.append(childId);
      summary.failures.append(childId + QStringLiteral(": ") + *failure);
      log::devLog(QStringLiteral("autoJoin"),
                  QStringLiteral("Kanal-Beitritt ") + childId + QStringLiteral(" fehlgeschlagen: ") + *failure);
    } else {
      ++summary.joined;
      summary.newlyJoined.append(childId);
    }
  }
  // The loop suspended without using the memory, so the guard is asked again before anything is
  // saved.
  memory.check();
  QStringList nowJoined;
  for (const QString& childId : children) {
    if (mirroredMembership(graph, childId) == backend::DizMembership::join) nowJoined.append(childId);
  }
  // Channels the user was already in are stored as well, not just the new ones. The new ones are
  // added separately because the mirror need not show them yet.
  if (!summary.newlyJoined.isEmpty() || !nowJoined.isEmpty()) {
    appendNewIds(joinedSet, summary.newlyJoined);
    appendNewIds(joinedSet, nowJoined);
    co_await parts.memory.saveJoinedServiceChannels(joinedSet);
    memory.check();
  }
  if (!summary.failed.isEmpty()) {
    appendNewIds(declinedSet, summary.failed);
    co_await parts.memory.saveDeclinedServiceChannels(declinedSet);
  }
  if (!children.isEmpty()) {
    const QString text = channelJoinSummaryText(spaceId, summary);
    // Only the counts are compared: a run with the same numbers but another first failure stays
    // silent.
    if (lastSummaries().value(spaceId) != text) {
      lastSummaries().insert(spaceId, text);
      log::DebugLog::instance().note(text);
      if (!summary.failures.isEmpty())
        log::DebugLog::instance().note(QStringLiteral("Abgewiesen: ") + summary.failures.first());
    }
  }
  co_return summary;
}

QCoro::Task<void> ensureSpaceParentEntries(backend::AccountGraph& graph, QString spaceId) {
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  for (const QString& childId : rooms::spaceChildIds(spaceId)) {
    const backend::RoomMirror& mirror = graph.roomMirror();
    // Looked at again for each child, since the write below suspends; an unloaded mirror ends the
    // whole pass, an unknown child only its own turn.
    if (!mirror.isLoaded()) co_return;
    const std::optional<backend::DizRoom> child = mirror.room(childId);
    if (!child || child->membership != backend::DizMembership::join) continue;
    if (child->parentSpaceIds.contains(spaceId)) continue;
    // Asks the room state as a second source, so an entry the mirror's parent list does not show
    // is not written again.
    if (hasContent(graph.roomStateAccess().readState(childId, QStringLiteral("m.space.parent"), spaceId))) continue;
    try {
      co_await rooms::setSpaceParent(spaceId, childId);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      log::devLog(QStringLiteral("Space"), QStringLiteral("Eltern-Eintrag fuer ") + childId +
                                               QStringLiteral(" fehlt weiter: ") +
                                               backend::errorText(std::current_exception()));
    }
  }
}

}  // namespace diz::spacenav
