/*
 * Joins the default space, then works through its child entries in a detached task and joins the
 * channels that no earlier outcome rules out. joinDefaultSpace waits only for the space itself.
 * joinServiceChannels first polls the room state, because the child entries may arrive after the
 * join, then filters, joins one channel at a time and stores the remembered sets at the end. Both
 * coroutines keep the account graph alive while they are suspended.
 */
#include "chats/spaces/service_channels.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/base/lifetime_token.h"
#include "backend/base/one_shot.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "chats/spaces/space_channel_join.h"
#include "log/debug_log.h"
#include "people/invites/join_memory.h"

namespace diz::spacenav {

namespace {

QStringList childEntries(backend::AccountGraph& graph, const QString& spaceId) {
  QStringList ids;
  const backend::StateContentMap children =
      graph.roomStateAccess().readStates(spaceId, QStringLiteral("m.space.child"));
  for (auto it = children.cbegin(); it != children.cend(); ++it) {
    const Json& content = it.value();
    // Matrix state cannot be deleted, so a removed child stays behind as an entry with empty
    // content.
    if (content.is_null() || (content.is_object() && content.empty())) continue;
    ids.append(it.key());
  }
  return ids;
}

}  // namespace

QCoro::Task<void> joinDefaultSpace(ServiceChannelParts parts) {
  backend::AccountGraph& graph = parts.graph;
  // Owns the graph across the awaits; the graph must already be held by a shared_ptr, or
  // shared_from_this throws.
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  if (parts.defaultSpaceId.isEmpty()) co_return;
  if (mirroredMembership(graph, parts.defaultSpaceId) != backend::DizMembership::join) {
    std::optional<QString> failure;
    try {
      co_await graph.roomsFacade().join(parts.defaultSpaceId);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      // The text is kept for after the handler because co_await is not allowed inside a catch
      // block, and forgetting the room needs one.
      failure = backend::errorText(std::current_exception());
    }
    if (failure) {
      if (failure->contains(QStringLiteral("M_NOT_FOUND")) || failure->contains(QStringLiteral("M_UNKNOWN")) ||
          failure->contains(QStringLiteral("404"))) {
        try {
          co_await graph.roomsFacade().forgetRoom(parts.defaultSpaceId);
        } catch (const backend::ObjectGone&) {
          throw;
        } catch (...) {
          // A later join starts clean all the same.
        }
      }
      co_return;
    }
  }
  // parts goes in as a parameter, not as a capture: the coroutine frame then owns it, while
  // captures would die with the temporary lambda.
  backend::startDetached([](ServiceChannelParts parts) -> QCoro::Task<void> {
    co_await joinServiceChannels(std::move(parts));
  }(std::move(parts)));
}

QCoro::Task<ServiceChannelReport> joinServiceChannels(ServiceChannelParts parts) {
  backend::AccountGraph& graph = parts.graph;
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  ServiceChannelReport report;
  QStringList channels = childEntries(graph, parts.defaultSpaceId);
  // The first read has no wait; the later ones come about 2, 7, 17 and 37 seconds after it. The
  // loop ends early once an entry shows up.
  for (const std::chrono::milliseconds pause : kServiceChannelRetries) {
    if (!channels.isEmpty()) break;
    // A copy: the frame holds it across the wait.
    const backend::Clock clock = graph.clock();  // NOLINT(performance-unnecessary-copy-initialization)
    co_await backend::OneShot::wait(std::make_shared<backend::OneShot>(), clock, pause);
    channels = childEntries(graph, parts.defaultSpaceId);
  }
  // Nothing is stored on this path, so a later call starts over.
  if (channels.isEmpty()) {
    log::DebugLog::instance().note(QStringLiteral("Servicekanal: keine Kanäle im Raumzustand gefunden"));
    co_return report;
  }
  report.channels = int(channels.size());
  QStringList joinedSet = co_await parts.memory.loadJoinedServiceChannels();
  QStringList declinedSet = co_await parts.memory.loadDeclinedServiceChannels();
  const QStringList selfLeft = co_await parts.memory.selfLeftRooms();
  const std::optional<QString> requests =
      parts.requestsChannelOf ? parts.requestsChannelOf(parts.defaultSpaceId) : std::optional<QString>();
  QStringList newlyJoined;
  for (const QString& channel : channels) {
    // Channels skipped by the first three tests appear in no counter, so the report's numbers need
    // not add up to channels.
    if (requests && *requests == channel) continue;
    if (selfLeft.contains(channel)) continue;
    const std::optional<backend::DizMembership> membership = mirroredMembership(graph, channel);
    if (membership == backend::DizMembership::join || membership == backend::DizMembership::leave) continue;
    // Remembered as joined, yet not joined in the mirror: it is not fetched a second time.
    if (joinedSet.contains(channel)) {
      ++report.fetchedBefore;
      continue;
    }
    if (declinedSet.contains(channel)) {
      ++report.declinedBefore;
      continue;
    }
    std::optional<QString> failure;
    try {
      co_await graph.roomsFacade().join(channel);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      failure = backend::errorText(std::current_exception());
    }
    // Whatever the join error was, the channel goes into the declined set below, and the next run
    // skips it there.
    if (failure) {
      report.failed.append(channel);
      log::DebugLog::instance().note(QStringLiteral("Servicekanal: ") + channel +
                                     QStringLiteral(" nicht beitretbar — ") + *failure);
    } else {
      ++report.joined;
      newlyJoined.append(channel);
    }
  }
  if (!report.failed.isEmpty()) {
    appendNewIds(declinedSet, report.failed);
    co_await parts.memory.saveDeclinedServiceChannels(declinedSet);
  }
  appendNewIds(joinedSet, newlyJoined);
  for (const QString& channel : channels) {
    // Channels joined by other means are remembered too, so leaving one later does not bring it
    // back through this function.
    if (mirroredMembership(graph, channel) == backend::DizMembership::join) appendNewIds(joinedSet, {channel});
  }
  co_await parts.memory.saveJoinedServiceChannels(joinedSet);
  log::DebugLog::instance().note(
      QStringLiteral("Servicekanal: ") + QString::number(report.channels) + QStringLiteral(" Kanal/Kaenale bekannt, ") +
      QString::number(report.joined) + QStringLiteral(" neu beigetreten, ") + QString::number(report.fetchedBefore) +
      QStringLiteral(" schon einmal geholt (nie wieder), ") + QString::number(report.declinedBefore) +
      QStringLiteral(" frueher abgewiesen (uebersprungen)"));
  co_return report;
}

}  // namespace diz::spacenav
