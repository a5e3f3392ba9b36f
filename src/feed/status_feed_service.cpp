/*
 * Runs the account's status feed on top of the room facade, the room state and the account data.
 * Posting finds or creates the own status room, sends the event, then writes an expiry marker as
 * room state under the event's id; loading looks up that same key to drop expired posts. A changed
 * exclusion is written to the account data first, and the member sync that follows reads it to
 * decide who is invited or kicked. Remembered refusals and the rooms already asked for keys live
 * only in memory. After a suspension, coroutines check their lifetime guard before they touch the
 * service again.
 */
#include "feed/status_feed_service.h"

#include "backend/account_data/account_data_store.h"
#include "backend/base/backend_errors.h"
#include "backend/base/error_text.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/crypto_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/session/native_calls.h"
#include "backend/state/room_state_access.h"
#include "backend/timeline/outgoing_attachment.h"
#include "backend/timeline/room_timeline.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "chat/edit_folding.h"
#include "log/debug_log.h"
#include "log/dev_log.h"
#include "people/contact_service.h"
#include "people/rooms/room_names.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace diz::feed {

namespace {

const QString kTag = QStringLiteral("StatusFeed");
const QString kMessageType = QStringLiteral("m.room.message");

// The developer log adds the tag in brackets: "[StatusFeed] …".
void feedLog(const QString& text) { log::devLog(kTag, text); }

// An open invitation counts as presence, so nobody is invited twice while they have yet to answer.
bool isMemberOrInvited(const backend::DizUser& user) {
  return user.membership == backend::DizMembership::join || user.membership == backend::DizMembership::invite;
}

}  // namespace

StatusFeedService::StatusFeedService(backend::AccountGraph& graph) : m_graph(graph) {}

// Returns the instance the graph already keeps, else makes one and hands it over. The anchor scope
// has to be open while the constructor runs, as the service's lifetime token is built there.
StatusFeedService& StatusFeedService::of(backend::AccountGraph& graph) {
  if (StatusFeedService* made = graph.kept<StatusFeedService>()) return *made;
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  return graph.keep(std::make_shared<StatusFeedService>(graph));
}

StatusFeedService& StatusFeedService::installed() { return of(backend::DizBackend::instance().graph()); }

std::optional<QString> StatusFeedService::ownUserId() const { return m_graph.mirrorService().userId(); }

// An unloaded mirror gives an empty list, so a load at that point yields no posts instead of an
// error. The result is a list of its own, which a caller can walk across suspensions while the
// mirror changes.
QList<backend::DizRoom> StatusFeedService::joinedStatusRooms() const {
  QList<backend::DizRoom> joined;
  const backend::RoomMirror& mirror = m_graph.roomMirror();
  if (!mirror.isLoaded()) return joined;
  for (const backend::DizRoom& room : mirror.rooms()) {
    if (room.membership == backend::DizMembership::join && room.isStatusRoom()) joined.append(room);
  }
  return joined;
}

std::optional<backend::DizRoom> StatusFeedService::findOwnStatusRoom() const {
  const backend::RoomMirror& mirror = m_graph.roomMirror();
  const std::optional<QString> own = ownUserId();
  if (!own || !mirror.isLoaded()) return std::nullopt;
  for (const backend::DizRoom& room : mirror.rooms()) {
    if (room.isStatusRoom() && room.creatorId == *own) return room;
  }
  return std::nullopt;
}

std::optional<QString> StatusFeedService::feedBotUserId() const { return feedBotUserIdOf(ownUserId()); }

QCoro::Task<backend::DizRoom> StatusFeedService::ensureOwnStatusRoom() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (std::optional<backend::DizRoom> found = findOwnStatusRoom()) co_return std::as_const(*found);
  backend::NewRoomOptions options;
  options.name = kStatusRoomName;
  // Matrix fixes a room's type in its creation event, so it has to go in with this call and can't
  // be added later.
  options.creationContent = Json{{"type", toStdString(backend::DizRoom::kStatusRoomType)}};
  options.powerLevelOverride = statusRoomPowerLevels();
  backend::RoomsFacade& rooms = m_graph.roomsFacade();
  const QString roomId = co_await rooms.createRoom(std::move(options));
  guard.check();
  // Creation yields only an id; the room itself is available once the facade shows it. Without it
  // there is nothing to return, and the caller gets a StateError before the bot is invited.
  const std::optional<backend::DizRoom> shown = co_await rooms.waitForRoom(roomId);
  guard.check();
  if (!shown) throw StateError(QStringLiteral("Status-Raum konnte nicht angelegt werden"));
  // Reached only for a room made just now, as an existing one returns at the top. Failed room
  // calls in there are logged, so a missing bot does not stop the first post.
  co_await provisionFeedBot(roomId);
  guard.check();
  co_return *shown;
}

// Brings the bot into the room and up to its level, doing only the steps still needed. Without a
// bot id nothing happens.
QCoro::Task<void> StatusFeedService::provisionFeedBot(QString roomId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<QString> bot = feedBotUserId();
  if (!bot) co_return;
  backend::RoomsFacade& rooms = m_graph.roomsFacade();
  std::optional<QString> failure;
  try {
    const QList<backend::DizUser> members = co_await rooms.loadMembers(roomId);
    guard.check();
    // A bot whose membership is neither join nor invite counts as absent and is invited again.
    const bool present = std::any_of(members.begin(), members.end(), [&](const backend::DizUser& user) {
      return user.userId == *bot && isMemberOrInvited(user);
    });
    if (!present) {
      co_await rooms.inviteUser(roomId, *bot);
      guard.check();
    }
    // A missing record counts as level 0, so 0 < 100 raises it; a bot already at 100 causes no
    // call.
    const std::optional<backend::DizUser> record = rooms.member(roomId, *bot);
    if ((record ? record->powerLevel : 0) < kBotLevel) {
      co_await rooms.setPowerLevel(roomId, *bot, kBotLevel);
      guard.check();
    }
  } catch (const backend::ObjectGone&) {
    // The end of the service is no failed step: it must end the whole coroutine, so it passes the
    // catch-all below.
    throw;
  } catch (...) {
    failure = backend::errorText(std::current_exception());
  }
  if (failure) feedLog(QStringLiteral("feed-bot provisioning failed: ") + *failure);
}

// Makes the own room's members match the visible contacts: invites those who lack, then kicks
// those who are no longer visible. Creates the room when there is none, so callers that don't want
// that must look for it first.
QCoro::Task<void> StatusFeedService::syncFeedMembers() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const backend::DizRoom room = co_await ensureOwnStatusRoom();
  guard.check();
  QStringList contacts;
  try {
    contacts = people::ContactService::contactIds();
  } catch (...) {
    contacts.clear();
  }
  const QStringList excluded = cachedExclusions();
  // Keeps the contacts' order and drops repeats: contacts A, B, A, C with B excluded give A, C.
  QStringList visible;
  for (const QString& id : contacts) {
    if (!excluded.contains(id) && !visible.contains(id)) visible.append(id);
  }
  const std::optional<QString> own = ownUserId();
  const std::optional<QString> bot = feedBotUserId();
  backend::RoomsFacade& rooms = m_graph.roomsFacade();
  const QList<backend::DizUser> loaded = co_await rooms.loadMembers(room.roomId);
  guard.check();
  QStringList members;
  for (const backend::DizUser& user : loaded) {
    // The own user and the bot stay out of the list, which keeps the kick loop below from ever
    // reaching them. A missing id equals no user id, so then nobody is skipped on its account.
    if (!isMemberOrInvited(user) || user.userId == own || user.userId == bot) continue;
    if (!members.contains(user.userId)) members.append(user.userId);
  }
  const backend::Clock& clock = m_graph.clock();
  for (const QString& userId : visible) {
    if (members.contains(userId)) continue;
    // A refusal at 09:00 holds back the invitation at 20:59 and lets it through at 21:00, as
    // exactly 12 hours is no longer below the limit. An old entry stays until an invitation
    // succeeds or a new refusal overwrites it.
    const auto refused = m_refusedAt.constFind(userId);
    if (refused != m_refusedAt.cend() &&
        refused->msecsTo(clock.now()) < std::chrono::milliseconds(kRefusalMemory).count()) {
      continue;
    }
    std::exception_ptr failure;
    try {
      co_await rooms.inviteUser(room.roomId, userId);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      // Kept rather than thrown, so one failed invitation does not keep the other contacts from
      // theirs.
      failure = std::current_exception();
    }
    guard.check();
    if (!failure) {
      m_refusedAt.remove(userId);
      continue;
    }
    feedLog(QStringLiteral("invite ") + userId + QStringLiteral(" failed: ") + backend::errorText(failure));
    // Only a refusal by the server starts the waiting time; after other failures the next sync
    // tries again at once.
    if (backend::isServerRefusal(failure)) {
      m_refusedAt.insert(userId, clock.now());
      log::DebugLog::instance().note(QStringLiteral("Feed: Einladung abgelehnt — ") + userId +
                                     QStringLiteral(" wird vorerst nicht erneut eingeladen"));
    }
  }
  // Invited users are in this list too, so hiding a contact also withdraws an invitation not yet
  // accepted.
  for (const QString& userId : members) {
    if (visible.contains(userId)) continue;
    std::optional<QString> failure;
    try {
      co_await rooms.kick(room.roomId, userId);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      failure = backend::errorText(std::current_exception());
    }
    guard.check();
    if (failure) feedLog(QStringLiteral("kick ") + userId + QStringLiteral(" failed: ") + *failure);
  }
}

// Turns the message's reactions into one group per key, with each reactor's name and avatar looked
// up in the message's room.
QList<ReactionGroup> StatusFeedService::reactionGroupsOf(const backend::DizMessage& message, const QString& own) {
  QList<ReactionGroup> groups;
  backend::RoomsFacade& rooms = m_graph.roomsFacade();
  for (auto it = message.reactions.cbegin(); it != message.reactions.cend(); ++it) {
    ReactionGroup group;
    group.key = it.key();
    group.count = int(it->size());
    for (const backend::ReactionEntry& entry : *it) {
      const bool isOwn = entry.userId == own;
      // The first own reaction's event id is what removeReaction needs to take it back; without
      // one the user has not reacted with this key.
      if (isOwn && !group.ownEventId) group.ownEventId = entry.eventId;
      Reactor reactor;
      reactor.isOwn = isOwn;
      const std::optional<backend::DizUser> member = rooms.member(message.roomId, entry.userId);
      const QString fallback = rooms::shortUserName(entry.userId);
      // A name of nothing but spaces counts as missing and gives way to the short user id.
      // Trimming serves only this test; a real name is shown as it is.
      reactor.displayName =
          member && member->displayName && !member->displayName->trimmed().isEmpty() ? *member->displayName : fallback;
      if (member) reactor.avatarUrl = member->avatarUrl;
      group.reactors.append(std::move(reactor));
    }
    groups.append(std::move(group));
  }
  return groups;
}

// Goes through the rooms one after another: open the timeline, build the posts, close it, ask for
// missing keys, move the read marker. The posts of all rooms are sorted together at the end.
QCoro::Task<QList<FeedEntry>> StatusFeedService::loadFeed() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Expiry is compared in microseconds: 1,700,000 ms become 1,700,000,000. The clock is read once,
  // so every post of a load is judged by the same moment.
  const qint64 nowMicros = m_graph.clock().nowMs() * 1000;
  const QString own = ownUserId().value_or(QString());
  backend::RoomsFacade& rooms = m_graph.roomsFacade();
  backend::RoomStateAccess& state = m_graph.roomStateAccess();
  QList<FeedEntry> entries;
  for (const backend::DizRoom& room : joinedStatusRooms()) {
    std::shared_ptr<backend::RoomTimeline> timeline;
    try {
      timeline = co_await rooms.openTimeline(room.roomId);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      // A timeline that won't open costs only this room's posts; the load goes on with the next
      // room.
      feedLog(QStringLiteral("timeline ") + room.roomId + QStringLiteral(" failed: ") +
              backend::errorText(std::current_exception()));
    }
    guard.check();
    if (!timeline) continue;
    std::optional<QString> newest;
    std::exception_ptr failure;
    bool askKeys = false;
    try {
      const QList<backend::DizMessage> snapshot = timeline->messageSnapshot();
      // Taken from the raw snapshot before edits are folded in, so the read marker can rest on an
      // event that is not shown as a post.
      if (!snapshot.isEmpty()) newest = snapshot.first().eventId;
      const QList<backend::DizMessage> folded = chat::applyMessageEdits(snapshot);
      // Looks for undecryptable messages only in rooms not asked about before, which limits the
      // key request to one per room for the life of this service.
      askKeys =
          !m_keysRequested.contains(room.roomId) &&
          std::any_of(folded.begin(), folded.end(), [](const backend::DizMessage& m) { return m.isUndecryptable; });
      // Collects the replies by the id they answer, in one pass, so each post finds its comments
      // by lookup. Replies to something that is not a shown post stay in here unused.
      QHash<QString, QList<backend::DizMessage>> replies;
      for (const backend::DizMessage& message : folded) {
        if (message.eventType == kMessageType && !message.isRedacted && message.replyToEventId)
          replies[*message.replyToEventId].append(message);
      }
      for (const backend::DizMessage& message : folded) {
        if (!isStatusPost(message, room.creatorId)) continue;
        // The post's event id is the state key under which writeExpiryMarker stored the marker.
        if (isExpired(state.readState(room.roomId, kExpiryType, message.eventId), nowMicros)) continue;
        QList<backend::DizMessage> answers = replies.value(message.eventId);
        // Comments run oldest first, the reverse of the posts; equal times keep the order of the
        // timeline.
        std::stable_sort(answers.begin(), answers.end(),
                         [](const backend::DizMessage& a, const backend::DizMessage& b) { return a.time < b.time; });
        FeedEntry entry;
        entry.message = message;
        entry.body = message.body;
        entry.isOwn = message.senderId == own;
        entry.reactions = reactionGroupsOf(message, own);
        for (const backend::DizMessage& answer : answers) {
          entry.comments.append(
              FeedComment{answer, stripReplyQuote(answer.body), answer.senderId == own, reactionGroupsOf(answer, own)});
        }
        entries.append(std::move(entry));
      }
    } catch (...) {
      // Held back because the timeline must still be closed, and C++ allows no co_await inside a
      // catch block. It is rethrown after the close and, unlike a failed opening, ends the whole
      // load.
      failure = std::current_exception();
    }
    co_await timeline->close();
    guard.check();
    if (failure) std::rethrow_exception(failure);
    if (askKeys) {
      // Noted before the request is sent, so a failed one is not repeated by later loads either.
      m_keysRequested.insert(room.roomId);
      try {
        co_await m_graph.cryptoService().requestMissingKeys(room.roomId);
      } catch (const backend::ObjectGone&) {
        throw;
      } catch (...) {
        feedLog(QStringLiteral("requestKey failed: ") + backend::errorText(std::current_exception()));
      }
      guard.check();
    }
    co_await markRoomRead(room.roomId, newest);
    guard.check();
  }
  // Merges the rooms into one list, newest first; posts of the same time stay in room order.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const FeedEntry& a, const FeedEntry& b) { return a.message.time > b.message.time; });
  co_return entries;
}

QCoro::Task<void> StatusFeedService::markRoomRead(QString roomId, std::optional<QString> newestEventId) {
  if (!newestEventId || newestEventId->isEmpty()) co_return;
  backend::RoomsFacade& rooms = m_graph.roomsFacade();
  // Spares a server call on reloads that bring nothing new. A room without a marker differs from
  // the id and so gets one.
  if (rooms.ownReadMarker(roomId) == newestEventId) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  try {
    co_await rooms.setReadMarker(roomId, *newestEventId, rooms.sendsPublicReceipts());
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    feedLog(QStringLiteral("Lesemarke ") + roomId + QStringLiteral(" fehlgeschlagen: ") +
            backend::errorText(std::current_exception()));
  }
}

QCoro::Task<std::optional<QString>> StatusFeedService::postText(QString text, std::optional<Period> period) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const backend::DizRoom room = co_await ensureOwnStatusRoom();
  guard.check();
  const QString eventId = co_await m_graph.roomsFacade().sendTextMessage(room.roomId, text.trimmed());
  guard.check();
  // An empty id means nothing was sent; as nullopt it makes writeExpiryMarker return without
  // writing.
  const std::optional<QString> sent = eventId.isEmpty() ? std::nullopt : std::optional(eventId);
  co_await writeExpiryMarker(room.roomId, sent, period, std::nullopt);
  co_return sent;
}

QCoro::Task<std::optional<QString>> StatusFeedService::postImage(QByteArray bytes, QString fileName, QString caption,
                                                                 std::optional<Period> period) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const backend::DizRoom room = co_await ensureOwnStatusRoom();
  guard.check();
  const QString trimmed = caption.trimmed();
  // The type is derived from the file name alone; the bytes are not looked at.
  backend::OutgoingAttachment attachment{std::move(bytes), fileName, imageMimeTypeOf(fileName)};
  std::optional<Json> extra;
  // A caption of "  Hi " is sent as the body "Hi"; a blank one adds nothing.
  if (!trimmed.isEmpty()) extra = Json{{"body", toStdString(trimmed)}};
  backend::RoomsFacade& rooms = m_graph.roomsFacade();
  const std::optional<QString> eventId = co_await rooms.sendFile(room.roomId, std::move(attachment), std::move(extra));
  guard.check();
  std::optional<QString> mediaUri;
  if (eventId) {
    try {
      // Sending returns only the event id, so the event is fetched back to learn the media address
      // for the marker. If that fails, the marker is written without it and the post still counts
      // as made.
      const std::optional<backend::DizMessage> sent = co_await rooms.fetchEvent(room.roomId, *eventId);
      if (sent && sent->media && !sent->media->uri.isEmpty()) mediaUri = sent->media->uri.toString();
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      mediaUri.reset();
    }
    guard.check();
  }
  co_await writeExpiryMarker(room.roomId, eventId, period, mediaUri);
  co_return eventId;
}

// Without an event or a period there is no marker. The period is applied to the time of this call,
// after the sending. A failed write is only logged, since the post is already out and its id must
// still reach the caller.
QCoro::Task<void> StatusFeedService::writeExpiryMarker(QString roomId, std::optional<QString> eventId,
                                                       std::optional<Period> period, std::optional<QString> mediaUri) {
  if (!eventId || !period) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  Json marker = expiryMarker(m_graph.clock().now(), *period, mediaUri);
  try {
    co_await m_graph.roomStateAccess().writeState(roomId, kExpiryType, *eventId, std::move(marker));
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    feedLog(QStringLiteral("expiry marker failed: ") + backend::errorText(std::current_exception()));
  }
}

Period StatusFeedService::defaultExpiry() const {
  return defaultExpiryOf(m_graph.accountDataStore().read(kSettingsType));
}

QCoro::Task<void> StatusFeedService::saveDefaultExpiry(std::optional<Period> period) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  backend::AccountDataStore& store = m_graph.accountDataStore();
  // The new content is built from the stored one, as Matrix replaces an account data entry as a
  // whole.
  const std::optional<Json> stored = co_await store.load(kSettingsType);
  guard.check();
  co_await store.write(kSettingsType, settingsWithDefault(stored, period));
}

// Answers at once from the store without a suspension, for the member sync; the changes below use
// loadExclusions instead.
QStringList StatusFeedService::cachedExclusions() const {
  return exclusionIdsOf(m_graph.accountDataStore().read(kExclusionsType));
}

QCoro::Task<QStringList> StatusFeedService::loadExclusions() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<Json> stored = co_await m_graph.accountDataStore().load(kExclusionsType);
  guard.check();
  co_return exclusionIdsOf(stored);
}

QCoro::Task<void> StatusFeedService::excludeContact(QString userId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  QStringList ids = co_await loadExclusions();
  guard.check();
  // An id already on the list ends here, with neither a write nor a member sync.
  if (ids.contains(userId)) co_return;
  ids.append(userId);
  co_await saveExclusions(std::move(ids));
}

QCoro::Task<void> StatusFeedService::includeContact(QString userId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  QStringList ids = co_await loadExclusions();
  guard.check();
  if (!ids.contains(userId)) co_return;
  ids.removeAll(userId);
  co_await saveExclusions(std::move(ids));
}

QCoro::Task<void> StatusFeedService::saveExclusions(QStringList ids) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await m_graph.accountDataStore().write(kExclusionsType, exclusionsContent(ids));
  guard.check();
  // The sync would create a missing room, and changing an exclusion must not do that. It comes
  // after the write because it reads the exclusions from the store.
  if (findOwnStatusRoom()) co_await syncFeedMembers();
}

QCoro::Task<QString> StatusFeedService::sendReply(const backend::DizMessage& post, const QString& text) {
  return m_graph.roomsFacade().sendTextMessage(post.roomId, text.trimmed(), post.eventId);
}

QCoro::Task<QString> StatusFeedService::editPost(const backend::DizMessage& post, const QString& text) {
  // The reply slot stays empty so that the post's id lands in the one for the edited event.
  return m_graph.roomsFacade().sendTextMessage(post.roomId, text.trimmed(), std::nullopt, post.eventId);
}

QCoro::Task<void> StatusFeedService::redactPost(const backend::DizMessage& message) {
  return m_graph.roomStateAccess().redactEvent(message.roomId, message.eventId);
}

QCoro::Task<void> StatusFeedService::addReaction(const backend::DizMessage& message, QString key) {
  return m_graph.roomsFacade().react(message.roomId, message.eventId, std::move(key));
}

// Taking a reaction back redacts the reaction's own event, not the message it belongs to.
QCoro::Task<void> StatusFeedService::removeReaction(QString roomId, QString reactionEventId) {
  return m_graph.roomStateAccess().redactEvent(std::move(roomId), std::move(reactionEventId));
}

}  // namespace diz::feed
