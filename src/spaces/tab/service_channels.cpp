/*
 * Joins the default space, fetches its channels and leaves request rooms that belong to other
 * users. joinDefaultSpace() starts joinServiceChannels() in the background, which reads the child
 * entries with retries, joins what its skip rules let through, stores the result and ends with
 * leaveStrayRequestRooms(). The joined and declined sets in the join memory carry the decisions
 * from one run to the next. Each coroutine holds a shared pointer to the account graph across its
 * waits, and passes ObjectGone on instead of treating it as a failed request.
 */
#include "spaces/tab/service_channels.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/base/lifetime_token.h"
#include "backend/base/one_shot.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/first_sync_wait.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "log/debug_log.h"
#include "spaces/tab/space_channel_join.h"

#include <QHash>
#include "people/invites/join_memory.h"
#include "people/rooms/bot_accounts.h"

namespace diz::spacenav {

namespace {

QStringList childEntries(backend::AccountGraph& graph, const QString& spaceId) {
  QStringList ids;
  const backend::StateContentMap children =
      graph.roomStateAccess().readStates(spaceId, QStringLiteral("m.space.child"));
  for (auto it = children.cbegin(); it != children.cend(); ++it) {
    const Json& content = it.value();
    // Matrix state events are not deleted but overwritten, so a removed child remains as an entry
    // with empty content. The key of each other entry is the child's room id.
    if (content.is_null() || (content.is_object() && content.empty())) continue;
    ids.append(it.key());
  }
  return ids;
}

// The configured bot whose local part is "support-bot".
std::optional<QString> configuredSupportBot() {
  for (const QString& bot : rooms::BotAccounts::configured()) {
    // The colon closes the local part, so "@support-bot2:" does not match. The first match in the
    // configured order wins.
    if (bot.startsWith(QStringLiteral("@support-bot:"))) return bot;
  }
  return std::nullopt;
}

// The content of the room's state entry when the given sender wrote it.
std::optional<Json> writtenBy(backend::AccountGraph& graph, const QString& roomId, const QString& type,
                              const std::optional<QString>& sender) {
  // Without a configured bot no entry counts, so neither markers nor topics can identify a request
  // room.
  if (!sender || sender->isEmpty()) return std::nullopt;
  const backend::StateSenderMap entries = graph.roomStateAccess().readStatesWithSender(roomId, type);
  const auto it = entries.constFind(QString());
  // An entry from another sender is treated as absent. The object check lets callers search the
  // content by key.
  if (it == entries.cend() || it->sender != *sender || !it->content.is_object()) return std::nullopt;
  return it->content;
}

// A missing key and a value that is not a string both give an empty text, so callers can compare
// the result directly.
QString textAt(const Json& content, const char* key) {
  const auto it = content.find(key);
  return it != content.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

}  // namespace

QCoro::Task<QStringList> leaveStrayRequestRooms(StrayRequestParts parts) {
  backend::AccountGraph& graph = parts.graph;
  // Parts hold the graph by reference only; this shared pointer keeps it alive across the waits
  // below.
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  QStringList left;
  backend::MirrorService& mirror = graph.mirrorService();
  // Before the first sync the mirror's room list may still lack rooms and memberships that the
  // checks below depend on.
  co_await backend::awaitFirstSync(
      graph.roomMirror(), [&mirror] { return mirror.handle().has_value(); }, graph.clock());
  const std::optional<QString> own = mirror.userId();
  // Checked again after the wait: without an own id or a loaded mirror, no room is judged and none
  // is left.
  if (!own || !graph.roomMirror().isLoaded()) co_return left;
  const std::optional<QString> bot = configuredSupportBot();
  // An own list, so that the mirror's changes while rooms are being left do not disturb the loop.
  const QList<backend::DizRoom> rooms = graph.roomMirror().rooms();
  // The reverse of requestsChannelOf: from a requests channel back to its space. It stays empty
  // when that function is not set.
  QHash<QString, QString> spaceOfChannel;
  for (const backend::DizRoom& room : rooms) {
    if (!room.isSpace || !parts.requestsChannelOf) continue;
    if (const std::optional<QString> channel = parts.requestsChannelOf(room.roomId); channel && !channel->isEmpty())
      spaceOfChannel.insert(*channel, room.roomId);
  }
  const auto moderates = [&graph](const QString& spaceId) {
    // Matrix room ids begin with "!", so an empty or malformed parent counts as not moderated
    // without a power level lookup.
    return spaceId.startsWith(QLatin1Char('!')) && graph.roomsFacade().ownPowerLevel(spaceId) >= 50;
  };
  for (const backend::DizRoom& room : rooms) {
    if (room.isSpace || room.membership != backend::DizMembership::join) continue;
    const std::optional<Json> marker = writtenBy(graph, room.roomId, QStringLiteral("com.diz.ticket"), bot);
    // The mirror's topic first: the sender is read only for a topic that names a request.
    bool requestTopic = false;
    if (room.topic && room.topic->startsWith(QStringLiteral("req:"))) {
      const std::optional<Json> topic = writtenBy(graph, room.roomId, QStringLiteral("m.room.topic"), bot);
      // The mirrored topic does not tell who set it, so the bot's own entry has to begin with
      // "req:" as well.
      requestTopic = topic && textAt(*topic, "topic").startsWith(QStringLiteral("req:"));
    }
    const bool requestsChannel = spaceOfChannel.contains(room.roomId);
    // One of the three signs is enough to go on; a room with none of them is an ordinary room and
    // stays.
    if (!marker && !requestTopic && !requestsChannel) continue;
    // The user's own ticket stays joined.
    if (marker && textAt(*marker, "opened_by") == *own) continue;
    const QString parent = marker ? textAt(*marker, "parent_space") : QString();
    // The marker's parent space takes precedence, then the space whose requests channel this room
    // is. A room with neither gives an empty id, which moderates() answers with false.
    if (moderates(parent.isEmpty() ? spaceOfChannel.value(room.roomId) : parent)) continue;
    // Level 50 or more in the community space keeps the room, whichever space it belongs to.
    if (!parts.communitySpaceId.isEmpty() && graph.roomsFacade().ownPowerLevel(parts.communitySpaceId) >= 50) continue;
    std::optional<QString> failure;
    try {
      co_await graph.roomsFacade().leaveRoom(room.roomId);
    } catch (const backend::ObjectGone&) {
      // This handler has to stand before catch (...), which would otherwise turn the exception
      // into a noted failure and let the loop go on.
      throw;
    } catch (...) {
      failure = backend::errorText(std::current_exception());
    }
    if (failure) {
      log::DebugLog::instance().note(QStringLiteral("Anfragen-Kanal: ") + room.roomId +
                                     QStringLiteral(" nicht verlassbar — ") + *failure);
    } else {
      left.append(room.roomId);
    }
  }
  if (left.isEmpty()) co_return left;
  if (invites::JoinMemory* memory = parts.memory ? parts.memory() : nullptr) {
    // The stored set is loaded and extended, so earlier entries remain. With these ids in it,
    // joinServiceChannels() does not fetch the rooms again.
    QStringList declined = co_await memory->loadDeclinedServiceChannels();
    appendNewIds(declined, left);
    co_await memory->saveDeclinedServiceChannels(declined);
  }
  log::DebugLog::instance().note(QStringLiteral("Fremde Anfragen-Räume verlassen: ") + QString::number(left.size()) +
                                 QStringLiteral(" — sie gehören anderen Nutzern"));
  co_return left;
}

QCoro::Task<void> joinDefaultSpace(ServiceChannelParts parts) {
  backend::AccountGraph& graph = parts.graph;
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  if (parts.defaultSpaceId.isEmpty()) co_return;
  // A space that is already joined skips straight to its channels, so they are looked at on each
  // call.
  if (mirroredMembership(graph, parts.defaultSpaceId) != backend::DizMembership::join) {
    // C++ does not allow co_await inside a catch handler, so the error text is carried out and
    // forgetRoom() is awaited after the try block.
    std::optional<QString> failure;
    try {
      co_await graph.roomsFacade().join(parts.defaultSpaceId);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      failure = backend::errorText(std::current_exception());
    }
    if (failure) {
      // Matched as parts of the error text. Other failures, such as M_FORBIDDEN, leave the room's
      // local state alone.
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
      // Without the space its channels are not attempted.
      co_return;
    }
  }
  // Detached because the retries alone can take 2 + 5 + 10 + 20 = 37 seconds. Parts move into the
  // coroutine's own frame, but the join memory stays a reference and has to outlive the run.
  backend::startDetached([](ServiceChannelParts parts) -> QCoro::Task<void> {
    co_await joinServiceChannels(std::move(parts));
  }(std::move(parts)));
}

QCoro::Task<ServiceChannelReport> joinServiceChannels(ServiceChannelParts parts) {
  backend::AccountGraph& graph = parts.graph;
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  ServiceChannelReport report;
  QStringList channels = childEntries(graph, parts.defaultSpaceId);
  // With the read above, the pauses put the reads at about 0, 2, 7, 17 and 37 seconds. The first
  // read that finds a child ends the waiting.
  for (const std::chrono::milliseconds pause : kServiceChannelRetries) {
    if (!channels.isEmpty()) break;
    // A copy: the frame holds it across the wait.
    const backend::Clock clock = graph.clock();  // NOLINT(performance-unnecessary-copy-initialization)
    co_await backend::OneShot::wait(std::make_shared<backend::OneShot>(), clock, pause);
    channels = childEntries(graph, parts.defaultSpaceId);
  }
  if (channels.isEmpty()) {
    log::DebugLog::instance().note(QStringLiteral("Servicekanal: keine Kanäle im Raumzustand gefunden"));
    co_return report;
  }
  // Counts all child entries, including the requests channel and those skipped without a counter,
  // so the other numbers need not add up to it.
  report.channels = int(channels.size());
  QStringList joinedSet = co_await parts.memory.loadJoinedServiceChannels();
  QStringList declinedSet = co_await parts.memory.loadDeclinedServiceChannels();
  const QStringList selfLeft = co_await parts.memory.selfLeftRooms();
  const std::optional<QString> requests =
      parts.requestsChannelOf ? parts.requestsChannelOf(parts.defaultSpaceId) : std::optional<QString>();
  QStringList newlyJoined;
  for (const QString& channel : channels) {
    if (requests && *requests == channel) continue;
    if (selfLeft.contains(channel)) continue;
    const std::optional<backend::DizMembership> membership = mirroredMembership(graph, channel);
    // An empty optional equals neither value, so a channel unknown to the mirror, or one with only
    // an invitation, goes on to the remembered sets.
    if (membership == backend::DizMembership::join || membership == backend::DizMembership::leave) continue;
    if (joinedSet.contains(channel)) {
      ++report.fetchedBefore;
      continue;
    }
    if (declinedSet.contains(channel)) {
      ++report.declinedBefore;
      continue;
    }
    // Kept per channel: one that cannot be joined does not stop the others.
    std::optional<QString> failure;
    try {
      co_await graph.roomsFacade().join(channel);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      failure = backend::errorText(std::current_exception());
    }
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
    // One failed attempt is enough: from now on the declined set makes later runs skip the
    // channel.
    appendNewIds(declinedSet, report.failed);
    co_await parts.memory.saveDeclinedServiceChannels(declinedSet);
  }
  appendNewIds(joinedSet, newlyJoined);
  // Also records channels that were joined some other way, for example on another device, so they
  // are not fetched again after being left.
  for (const QString& channel : channels) {
    if (mirroredMembership(graph, channel) == backend::DizMembership::join) appendNewIds(joinedSet, {channel});
  }
  co_await parts.memory.saveJoinedServiceChannels(joinedSet);
  invites::JoinMemory* memory = &parts.memory;
  // Runs after both sets are stored. It loads and saves the declined set itself, and the older
  // copy in this frame is not written afterwards, so its additions survive.
  co_await leaveStrayRequestRooms(
      StrayRequestParts{graph, [memory] { return memory; }, parts.defaultSpaceId, parts.requestsChannelOf});
  log::DebugLog::instance().note(
      QStringLiteral("Servicekanal: ") + QString::number(report.channels) + QStringLiteral(" Kanal/Kaenale bekannt, ") +
      QString::number(report.joined) + QStringLiteral(" neu beigetreten, ") + QString::number(report.fetchedBefore) +
      QStringLiteral(" schon einmal geholt (nie wieder), ") + QString::number(report.declinedBefore) +
      QStringLiteral(" frueher abgewiesen (uebersprungen)"));
  co_return report;
}

}  // namespace diz::spacenav
