/*
 * Runs one chat room: opens its timeline, follows its changes and tells listeners through changed
 * when they should read again. open() swaps the timeline in, subscribes, sets the read marker and
 * then starts follow-up work that it does not wait for; from there on the signal handlers drive
 * the updates. Two kinds of ending are kept apart: the lifetime guard covers an object destroyed
 * during an await, m_disposed one that still exists but is finished. After an await, the guard
 * must be checked before a member is touched.
 */
#include "chat/chat_provider.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/base/log_text.h"
#include "backend/base/one_shot.h"
#include "backend/mirror/room_change.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/room_key_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "backend/timeline/room_timeline.h"
#include "base/text.h"
#include "chat/message_visibility.h"
#include "chat/undecryptable_retry.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

#include <algorithm>

namespace diz::chat {

using backend::DizMessage;

namespace {

const QString kTag = QStringLiteral("ChatProvider");
const QString kChannelConfig = QStringLiteral("com.diz.channel_config");

// The ignored sets are kept per room; the message list writes them.
QString hiddenEventsKey(const QString& roomId) { return QStringLiteral("ignored_events_") + roomId; }

}  // namespace

ChatProvider::ChatProvider(QString roomId, Parts parts, QObject* parent)
    : QObject(parent), m_roomId(std::move(roomId)), m_parts(std::move(parts)) {
  // The chain begins with a completed link, as there is no earlier send to wait for.
  m_sendChain = std::make_shared<backend::OneShot>();
  m_sendChain->complete();
}

// Covers an owner that did not call dispose() itself; after an explicit call this one returns at
// once.
ChatProvider::~ChatProvider() { dispose(); }

void ChatProvider::notify() {
  if (!m_disposed) emit changed();
}

QSet<QString>& ChatProvider::learnedRooms() {
  // One set for the whole process, so a room marked by one provider is still marked for the next
  // provider of that room.
  static QSet<QString> rooms;
  return rooms;
}

QCoro::Task<void> ChatProvider::open() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (m_disposed) co_return;
  m_isLoading = true;
  m_loadError.reset();
  notify();
  std::optional<QString> failure;
  try {
    loadHiddenEvents();
    // The result stays in a local until the checks below have passed, so a previous timeline
    // remains in place while the new one opens and also when opening fails.
    std::shared_ptr<backend::RoomTimeline> opened = co_await m_parts.rooms.openTimeline(m_roomId);
    guard.check();
    if (m_disposed) {
      // Disposed while opening: the timeline it made is closed at once.
      backend::startDetached(opened->close());
      co_return;
    }
    // The old connections go before the old timeline is closed and replaced, so its closing cannot
    // call the handlers of this object. subscribe() needs the new m_timeline and therefore comes
    // last.
    unsubscribe();
    if (m_timeline) backend::startDetached(m_timeline->close());
    m_timeline = std::move(opened);
    // Messages already in the fresh window raise no change signal for this object, so they are
    // reported once by hand.
    reportUndecryptable();
    subscribe();
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // Only the text is kept here. Members are not touched until the guard check after the block
    // has shown that the object still exists.
    failure = backend::errorText(std::current_exception());
  }
  // A failed opening may come back after the chat was closed and its state freed.
  guard.check();
  if (failure) {
    m_loadError = failure;
    log::devLog(kTag, QStringLiteral("Timeline ") + m_roomId + QStringLiteral(" laden fehlgeschlagen: ") + *failure);
    m_isLoading = false;
    notify();
    co_return;
  }
  // Compares the room's count with the current read marker, so it has to run before the marker is
  // moved by the call below.
  checkUnreadCounter();
  const std::optional<DizMessage> latest = latestSentMessage();
  co_await markReadLogged(latest, QStringLiteral("Lesemarke %1 fehlgeschlagen: %2"));
  guard.check();
  if (m_disposed) co_return;
  try {
    // The detached tasks run on after open() has returned, so loading ends without waiting for
    // redactions, keys, older pages or word learning. Each of those tasks has to guard its own use
    // of the members.
    backend::startDetached(applyRetention());
    const std::optional<backend::DizRoom> room = m_parts.rooms.room(m_roomId);
    if (room && room->isEncrypted && m_parts.keys) backend::startDetached(m_parts.keys->prepareRoom(m_roomId));
    backend::startDetached(preloadVisible());
    backend::startDetached(learnOwnWords());
  } catch (...) {
    log::devLog(kTag, QStringLiteral("Nachbereitung ") + m_roomId + QStringLiteral(" fehlgeschlagen: ") +
                          backend::errorText(std::current_exception()));
  }
  m_isLoading = false;
  notify();
}

void ChatProvider::loadHiddenEvents() {
  if (!m_parts.prefs.read) return;
  const QStringList stored = m_parts.prefs.read(hiddenEventsKey(m_roomId));
  // An empty stored list leaves the set in memory as it is instead of clearing it.
  if (!stored.isEmpty()) m_hiddenEventIds = QSet<QString>(stored.cbegin(), stored.cend());
}

void ChatProvider::hideMessage(const DizMessage& message) {
  if (m_disposed || message.eventId.isEmpty()) return;
  // The id goes into the set before it is stored, so the message disappears from view even when
  // writing throws; the error text then shows up as m_loadError.
  m_hiddenEventIds.insert(message.eventId);
  try {
    storeHiddenMessages();
  } catch (...) {
    m_loadError = backend::errorText(std::current_exception());
  }
  notify();
}

void ChatProvider::storeHiddenMessages() {
  if (!m_parts.prefs.write) return;
  QStringList ids(m_hiddenEventIds.cbegin(), m_hiddenEventIds.cend());
  // QSet has no defined order; sorting makes equal sets write equal lists.
  ids.sort();
  m_parts.prefs.write(hiddenEventsKey(m_roomId), ids);
}

void ChatProvider::subscribe() {
  // Requires m_timeline to be set and earlier connections to be cut by unsubscribe(), otherwise
  // the handlers would run twice per signal.
  m_timelineSubscription =
      connect(m_timeline.get(), &backend::RoomTimeline::changed, this, [this] { onTimelineChange(); });
  m_changesSubscription =
      connect(&m_parts.rooms.changes(), &backend::RoomsChanges::changed, this, [this] { onRoomChanges(); });
  m_roomSubscription = connect(&m_parts.rooms.mirror(), &backend::RoomMirror::roomChanged, this,
                               [this](const backend::RoomChange& change) {
                                 // The mirror reports changes of other rooms too, and those must
                                 // not redraw this chat.
                                 if (change.roomId == m_roomId) notify();
                               });
}

void ChatProvider::unsubscribe() {
  // Also runs before the first subscribe(), where the connections are still empty and
  // disconnecting them does nothing.
  disconnect(m_changesSubscription);
  disconnect(m_roomSubscription);
  disconnect(m_timelineSubscription);
}

void ChatProvider::dispose() {
  // Makes repeated calls harmless, which the destructor relies on after an explicit dispose().
  if (m_disposed) return;
  m_isAppResumed = false;
  m_parts.undecryptable.forgetRoom(m_roomId);
  m_tickerId = 0;
  unsubscribe();
  if (m_timeline) backend::startDetached(m_timeline->close());
  // The typing notice's failure does not matter any more.
  backend::startDetached([](backend::RoomsFacade& rooms, QString roomId) -> QCoro::Task<void> {
    // The facade and the room id arrive as coroutine parameters, not as captures: parameters are
    // kept in the coroutine's frame, while captures would vanish with the temporary lambda at the
    // first suspension. The facade is held by reference and so must outlive this call.
    try {
      co_await rooms.sendTyping(roomId, false);
    } catch (...) {
    }
  }(m_parts.rooms, m_roomId));
  m_disposed = true;
}

std::optional<DizMessage> ChatProvider::latestSentMessage() const {
  return m_timeline ? m_timeline->latestSentMessage() : std::nullopt;
}

bool ChatProvider::isAdmin() const { return m_parts.rooms.isAdmin(m_roomId); }

QList<DizMessage> ChatProvider::visibleMessages() const {
  if (!m_timeline) return {};
  // Filtered afresh from a snapshot on each call, so changes to the hidden ids or the tools take
  // effect without any cache to reset; callers in a loop pay for it each time.
  return visibleMessagesOf(m_timeline->messageSnapshot(), VisibilityContext{m_hiddenEventIds, m_parts.enabledTools});
}

QCoro::Task<void> ChatProvider::loadOlderVisible() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_timeline || m_disposed) co_return;
  // A function instead of a number lets the loader count again once older pages have arrived.
  const OlderVisibleLoader::VisibleCount countVisible = [this] { return visibleMessages().size(); };
  co_await m_olderLoader.loadOlderVisible(m_timeline, countVisible);
  guard.check();
  notify();
}

void ChatProvider::onTimelineChange() {
  notify();
  reportUndecryptable();
  // While the app is not resumed, the newest message is neither marked nor remembered, so the
  // first timeline change after resuming still marks it.
  if (!m_isAppResumed) return;
  const std::optional<DizMessage> latest = latestSentMessage();
  if (!latest || latest->eventId == m_lastMarkedEventId) return;
  // Remembered before the request is started, so further changes during the request do not send
  // the same marker again. A failed request is logged and not repeated here for this id.
  m_lastMarkedEventId = latest->eventId;
  m_unreadRepairAttempts = 0;
  backend::startDetached(markReadLogged(latest, QStringLiteral("Lesemarke (neu) %1: %2")));
}

QCoro::Task<void> ChatProvider::markReadLogged(std::optional<DizMessage> message, QString failureText) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  std::optional<QString> failure;
  try {
    co_await m_parts.rooms.markRead(m_roomId, std::move(message));
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = backend::errorText(std::current_exception());
  }
  guard.check();
  // Both places are filled in one arg call, so a "%1" inside the error text is not taken for a
  // placeholder.
  if (failure) log::devLog(kTag, failureText.arg(m_roomId, *failure));
}

void ChatProvider::onRoomChanges() {
  if (m_disposed) return;
  updateTypingUsers();
  updateReceipts();
  checkUnreadRepair();
}

void ChatProvider::updateTypingUsers() {
  // The own notice comes back in the sync like everyone's: only the others' typing shows.
  const std::optional<QString> own = m_parts.ownUserId ? m_parts.ownUserId() : std::nullopt;
  QList<backend::DizUser> typing = m_parts.rooms.typingMembers(m_roomId);
  if (own) typing.removeIf([&own](const backend::DizUser& user) { return user.userId == *own; });
  const auto idsOf = [](const QList<backend::DizUser>& users) {
    QStringList ids;
    for (const backend::DizUser& user : users) ids.append(user.userId);
    return ids;
  };
  // Compares ids in their order, so a user whose other details changed causes no redraw, while a
  // joined, left or moved id does.
  if (idsOf(typing) == idsOf(m_typingUsers)) return;
  m_typingUsers = typing;
  notify();
}

void ChatProvider::updateReceipts() {
  const backend::ReceiptMap receipts = m_parts.rooms.readReceipts(m_roomId);
  // The handler is not told what changed, so the signature decides whether this room's receipts
  // differ; without it, each change would write a note and redraw.
  const QString signature = receiptsSignature(receipts);
  if (signature == m_receiptsSignature) return;
  m_receiptsSignature = signature;
  writeTickNote(receipts);
  notify();
}

void ChatProvider::writeTickNote(const backend::ReceiptMap& receipts) {
  const std::optional<QString> own = m_parts.ownUserId ? m_parts.ownUserId() : std::nullopt;
  if (!own || !m_timeline) return;
  const QList<DizMessage> window = m_timeline->messageSnapshot();
  // The snapshot runs from newest to oldest, so the first match is the latest own confirmed
  // message.
  const auto newestOwn = std::find_if(window.cbegin(), window.cend(), [&own](const DizMessage& message) {
    return message.senderId == *own && message.isConfirmed();
  });
  if (newestOwn == window.cend()) return;
  // Answers none for an event outside the loaded window. It refers to the local window and must
  // not be kept beyond this method.
  const MessageTimeLookup lookup = [&window](const QString& eventId) -> std::optional<QDateTime> {
    for (const DizMessage& message : window) {
      if (message.eventId == eventId) return message.time;
    }
    return std::nullopt;
  };
  const bool read = receiptsCoverMessage(receipts, newestOwn->eventId, newestOwn->time, lookup, *own);
  log::DebugLog::instance().note(
      QStringLiteral("Haken: eigene ") + backend::abbreviateForLog(newestOwn->eventId) + QStringLiteral(" → ") +
      (read ? QStringLiteral("GELESEN (zwei Haken)") : QStringLiteral("nicht gelesen (ein Haken)")) +
      QStringLiteral(", ") + QString::number(receipts.size()) + QStringLiteral(" Beleg(e)"));
}

void ChatProvider::reportUndecryptable() {
  if (!m_timeline || m_disposed) return;
  try {
    const QList<DizMessage> window = m_timeline->messageSnapshot();
    QSet<QString> sessions;
    // Looks at the newest messages only, up to kUndecryptableWindow; mid() copes with a shorter
    // list.
    for (const DizMessage& message : window.mid(0, kUndecryptableWindow)) {
      if (!message.isUndecryptable || message.isRedacted) continue;
      const auto it = message.content->find("session_id");
      if (it != message.content->end() && it->is_string()) sessions.insert(toQString(it->get<std::string>()));
    }
    // This is where the repeated reporting ends: once no unreadable session is left in the window,
    // nothing new is scheduled.
    if (sessions.isEmpty()) return;
    // The callback runs this method again, which reads the window afresh and may schedule once
    // more. It can arrive after the object is gone, so the guard is asked before any member is
    // used.
    m_parts.undecryptable.schedule(m_roomId, sessions, [this, guard = m_lifetime.guard()] {
      if (guard.alive()) reportUndecryptable();
    });
  } catch (...) {
    log::devLog(kTag, QStringLiteral("Unlesbares melden ") + m_roomId + QStringLiteral(": ") +
                          backend::errorText(std::current_exception()));
  }
}

QCoro::Task<void> ChatProvider::preloadVisible() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_timeline) co_return;
  const std::shared_ptr<backend::RoomTimeline> timeline = m_timeline;
  // Hidden messages can leave a page with little to show, so pages are loaded until enough are
  // visible. The page limit stops a room made up mostly of hidden events from being loaded without
  // end, and hasMore() stops at the beginning of the history.
  for (int pages = 0; pages < kPreloadPages && visibleMessages().size() < kPreloadVisible && timeline->hasMore();
       ++pages) {
    co_await timeline->loadOlder(backend::RoomTimeline::kOlderPage);
    guard.check();
    if (m_disposed) co_return;
  }
  notify();
}

std::optional<qint64> ChatProvider::channelConfigInt(const char* key) const {
  if (!m_parts.state) return std::nullopt;
  const std::optional<Json> config = m_parts.state->readState(m_roomId, kChannelConfig, QString());
  if (!config || !config->is_object()) return std::nullopt;
  const auto it = config->find(key);
  // Only a JSON integer counts: the text "30" or the number 30.5 reads as not configured.
  if (it == config->end() || !it->is_number_integer()) return std::nullopt;
  return it->get<qint64>();
}

QCoro::Task<void> ChatProvider::applyRetention() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  try {
    const qint64 days = channelConfigInt("retention_days").value_or(0);
    // A missing or non-positive number of days means that nothing is deleted, and only an admin's
    // client carries out the rule.
    if (days < 1 || !m_timeline || !isAdmin() || !m_parts.state) co_return;
    backend::RoomStateAccess& state = *m_parts.state;
    // Calendar days of the local clock: a day across a clock change has 23 or 25 hours.
    const QDateTime cutoff = m_parts.clock.now().toLocalTime().addDays(-days);
    const QString reason = QStringLiteral("Retention policy: ") + QString::number(days) + QStringLiteral(" days");
    // Covers the loaded window alone; older messages not loaded yet stay untouched in this pass.
    const QList<DizMessage> window = m_timeline->messageSnapshot();
    const QString roomId = m_roomId;
    for (const DizMessage& message : window) {
      // A message exactly at the cutoff stays. With 30 days on 31 March at 10:00 the cutoff is 1
      // March at 10:00, and only earlier messages go.
      if (!(message.time < cutoff) || message.eventType != QStringLiteral("m.room.message") || !message.isConfirmed()) {
        continue;
      }
      // One redaction is awaited before the next starts, and the first failure ends the loop,
      // leaving the rest in place.
      co_await state.redactEvent(roomId, message.eventId, reason);
      guard.check();
    }
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // Retention is tried again at the next opening.
  }
}

// A diagnosis that changes nothing: it counts the visible messages of others since the own read
// marker and writes a note when the room's notification count says otherwise.
void ChatProvider::checkUnreadCounter() {
  try {
    const std::optional<backend::DizRoom> room = m_parts.rooms.room(m_roomId);
    if (!room || room->notificationCount == 0 || !m_timeline) return;
    const std::optional<QString> marker = m_parts.rooms.ownReadMarker(m_roomId);
    const QList<DizMessage> window = m_timeline->messageSnapshot();
    // The window's size stands for a marker that is missing or not loaded; the whole window then
    // counts as unread.
    qsizetype end = window.size();
    if (marker) {
      for (qsizetype i = 0; i < window.size(); ++i) {
        if (window.at(i).eventId == *marker) {
          end = i;
          break;
        }
      }
    }
    const bool known = end < window.size();
    // With the newest first, the messages before the marker's index are the newer ones: a marker
    // at index 2 leaves the entries 0 and 1.
    const QList<DizMessage> since = window.mid(0, end);
    const QList<DizMessage> shown = visibleMessages();
    QSet<QString> shownIds;
    for (const DizMessage& message : shown) shownIds.insert(message.eventId);
    const std::optional<QString> own = m_parts.ownUserId ? m_parts.ownUserId() : std::nullopt;
    int count = 0;
    QStringList described;
    for (const DizMessage& message : since) {
      const bool isOwn = own && message.senderId == *own;
      const bool visible = shownIds.contains(message.eventId);
      if (!isOwn && visible) ++count;
      // Only the description stops at 12 entries. The test stands after the count so that later
      // messages are still counted.
      if (described.size() >= 12) continue;
      QStringList marks{message.eventType};
      if (isOwn) marks.append(QStringLiteral("eigen"));
      if (message.isRedacted) marks.append(QStringLiteral("zurückgenommen"));
      if (message.isEdit) marks.append(QStringLiteral("Bearbeitung"));
      if (message.isUndecryptable) marks.append(QStringLiteral("unlesbar"));
      if (!visible) marks.append(QStringLiteral("unsichtbar"));
      described.append(marks.join(QLatin1Char('/')));
    }
    if (count == room->notificationCount) return;
    log::DebugLog::instance().note(QStringLiteral("Zähler ") + QString::number(room->notificationCount) +
                                   QStringLiteral(", sichtbar ") + QString::number(count) + QStringLiteral(" (Beleg ") +
                                   (known ? QStringLiteral("bekannt") : QStringLiteral("unbekannt")) +
                                   QStringLiteral(", seit Beleg ") + QString::number(since.size()) +
                                   QStringLiteral("): ") + described.join(QStringLiteral(", ")));
  } catch (...) {
    log::devLog(kTag, QStringLiteral("Zählerprüfung ") + m_roomId + QStringLiteral(": ") +
                          backend::errorText(std::current_exception()));
  }
}

QCoro::Task<void> ChatProvider::learnOwnWords() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<QString> own = m_parts.ownUserId ? m_parts.ownUserId() : std::nullopt;
  if (learnedRooms().contains(m_roomId) || !own || !m_timeline) co_return;
  // Local copies keep the callables alive across the await below, even if this object goes.
  const UserSwitch userSwitch = m_parts.userSwitch;
  const WordLearner learn = m_parts.learnWords;
  if (!userSwitch || !learn) co_return;
  if (!userSwitch(QStringLiteral("useInAppKeyboard")) || !userSwitch(QStringLiteral("keyboardSuggestions"))) co_return;
  // Marked before the await, so reopening the room meanwhile does not start a second run. The mark
  // also stays when learning fails.
  learnedRooms().insert(m_roomId);
  QStringList texts;
  for (const DizMessage& message : m_timeline->messageSnapshot()) {
    if (message.senderId == *own && message.kind == backend::DizMessageKind::text) texts.append(message.displayText);
  }
  // Copied before the await because the failure path logs without a guard check, when m_roomId may
  // no longer exist.
  const QString roomId = m_roomId;
  try {
    co_await learn(texts);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    log::devLog(kTag, QStringLiteral("Wortschatz-Nachlauf ") + roomId + QStringLiteral(": ") +
                          backend::errorText(std::current_exception()));
  }
}

}  // namespace diz::chat

#include "moc_chat_provider.cpp"  // NOLINT(bugprone-suspicious-include): moc output
