/*
 * Feeds the rows of an open chat and derives the list's state. The main path is setProvider(),
 * then readRoom(), which binds the room, its texts and the row context, then refresh(), which runs
 * again when the provider changes. refresh() hands over receipts and loaded messages before it
 * shows the visible ones, and then arms the next check of the calendar notices. The row context is
 * replaced as a whole when the room, its members or the own user change. showMessages() feeds the
 * same rows directly.
 */
#include "chat/view/messages/message_list_controller.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_changes.h"
#include "backend/services/rooms_facade.h"
#include "backend/timeline/room_timeline.h"
#include "chat/account_chat_services.h"
#include "chat/bubble/bubble_rules.h"
#include "chat/chat_provider.h"
#include "chat/text/message_text.h"
#include "chat/view/messages/message_list_hooks.h"
#include "chats/chat_list_time.h"
#include "people/rooms/room_names.h"
#include "shared/engine_objects.h"
#include "shared/theme.h"

#include <QQmlEngine>
#include <QTimer>

#include <algorithm>

namespace diz::chatview {

namespace {

using backend::DizBackend;

}  // namespace

MessageListController::MessageListController(QObject* parent) : QObject(parent) {
  m_rows.setChatListTime([](const QDateTime& time) {
    return chatlist::formatChatListTime(time, QDateTime::currentDateTime(), MessageListHooks::current().language());
  });
}

// Cut before the members go: QObject's own destructor would disconnect after m_rows is destroyed,
// and a signal in between would still reach it.
MessageListController::~MessageListController() {
  QObject::disconnect(m_providerConnection);
  QObject::disconnect(m_membersConnection);
  QObject::disconnect(m_previewsConnection);
}

QObject* MessageListController::provider() const { return m_provider.data(); }

chat::ChatProvider* MessageListController::chatProvider() const {
  return qobject_cast<chat::ChatProvider*>(m_provider.data());
}

void MessageListController::setProvider(QObject* provider) {
  if (provider == m_provider) return;
  QObject::disconnect(m_providerConnection);
  m_provider = provider;
  // Makes listState() follow the provider again, also after showMessages() has fed the rows.
  m_fed = false;
  if (chat::ChatProvider* chat = chatProvider()) {
    m_providerConnection = connect(chat, &chat::ChatProvider::changed, this, &MessageListController::refresh);
    readRoom(chat->roomId());
  }
  emit providerChanged();
  refresh();
}

void MessageListController::setOwnUserId(const QString& userId) {
  if (userId == m_ownUserId) return;
  m_ownUserId = userId;
  emit ownUserIdChanged();
  // The text writer and the row context each hold their own copy of the id, so both are made anew.
  useRoomForTexts();
  m_rows.setContext(contextFor(m_room ? m_room->roomId : QString()));
}

void MessageListController::setHighlightedEventId(const QString& eventId) {
  if (eventId == m_highlightedEventId) return;
  m_highlightedEventId = eventId;
  emit highlightedEventIdChanged();
}

void MessageListController::readRoom(const QString& roomId) {
  QObject::disconnect(m_membersConnection);
  QObject::disconnect(m_previewsConnection);
  m_room.reset();
  if (DizBackend::isInstalled()) {
    backend::RoomsFacade& rooms = DizBackend::instance().roomsFacade();
    m_room = rooms.room(roomId);
    m_membersConnection =
        connect(&rooms.mirror(), &backend::RoomMirror::roomUpdated, this, &MessageListController::onMembersChanged);
    m_previewsConnection =
        connect(&rooms.changes(), &backend::RoomsChanges::changed, this, [this] { m_rows.recheckLinkPreviews(); });
  }
  m_rows.setDirectChat(m_room && m_room->isDirect);
  useRoomForTexts();
  // The whole context goes last, since useRoomForTexts() may set one that still has the previous
  // room's lookups.
  m_rows.setContext(contextFor(roomId));
}

// The lookups ask for the installed backend at each call, as it can be gone by then, and capture
// no more than the room id. With an empty id or no backend they stay unset.
chat::MessageRowContext MessageListController::contextFor(const QString& roomId) const {
  chat::MessageRowContext context;
  context.ownUserId = m_ownUserId;
  context.isChannel = m_room && !m_room->parentSpaceIds.isEmpty();
  if (!roomId.isEmpty() && DizBackend::isInstalled()) {
    context.member = [roomId](const QString& userId) -> std::optional<backend::DizUser> {
      if (!DizBackend::isInstalled()) return std::nullopt;
      return DizBackend::instance().roomsFacade().member(roomId, userId);
    };
    context.shortName = [](const QString& userId) {
      return DizBackend::isInstalled() ? rooms::shortUserName(userId) : rooms::localpartOf(userId);
    };
    // The undecryptable retry's record: a key written off is no longer waited for.
    context.keyGivenUp = [](const QString& sessionId) {
      if (!DizBackend::isInstalled()) return false;
      chat::AccountChatServices* services = chat::AccountChatServices::find(DizBackend::instance().graph());
      return services && chat::bubble::isKeyGivenUp(services->givenUpKeys(), sessionId);
    };
  }
  addTextRules(context);
  // Carried over, so that a context rebuilt for a changed member or user does not lose them.
  context.receipts = m_rows.context().receipts;
  context.loaded = m_rows.context().loaded;
  return context;
}

void MessageListController::addTextRules(chat::MessageRowContext& context) {
  context.timeText = [](const QDateTime& time) { return chat::formatLocalTimeHm(time); };
  // The account's clock, which tests move by hand.
  context.now = [] {
    return DizBackend::isInstalled() ? DizBackend::instance().graph().clock().now() : QDateTime::currentDateTimeUtc();
  };
  context.stripReplyFallback = [](const QString& text) { return chat::stripReplyFallback(text); };
  context.isEmojiOnly = [](const QString& text) { return chat::isEmojiOnly(text); };
}

void MessageListController::useTextsOf(MessageRowModel& rows, const backend::DizRoom& room, const QString& ownUserId,
                                       const shared::Theme* theme) {
  // Mentions are named after the room's members; without a backend no one is known.
  const chat::MemberNameLookup names = DizBackend::isInstalled() && !room.roomId.isEmpty()
                                           ? chat::roomMemberNames(room.roomId)
                                           : chat::MemberNameLookup{};
  // The writer keeps copies of the room, the user and the names, so a change of room or user takes
  // effect when this runs again. The theme is held weakly and asked for its colour per message;
  // once it is destroyed, the built-in colour is used.
  rows.setRichTextOf(
      [room, ownUserId, names, look = QPointer<const shared::Theme>(theme)](const backend::DizMessage& message) {
        const QColor mention = look ? look->textPrimary() : shared::ThemeValues{}.textPrimary;
        chat::MessageRichText text = chat::messageRichText(message, room, mention, ownUserId, names);
        return RowRichText{std::move(text.html), std::move(text.linkTargets), text.mentionsOwnUser};
      });
  // The missing timeText catches a fresh model even while the own user is empty. When neither test
  // holds, isChannel stays as it was; readRoom() and showMessages() set a full context afterwards.
  if (rows.context().ownUserId != ownUserId || !rows.context().timeText) {
    chat::MessageRowContext context = rows.context();
    context.ownUserId = ownUserId;
    context.isChannel = !room.parentSpaceIds.isEmpty();
    addTextRules(context);
    rows.setContext(std::move(context));
  }
}

void MessageListController::useRoomForTexts() {
  useTextsOf(m_rows, m_room.value_or(backend::DizRoom{}), m_ownUserId,
             shared::providedTo<shared::Theme>(qmlEngine(this)));
}

void MessageListController::onMembersChanged(const QString& roomId) {
  if (!m_room || roomId != m_room->roomId) return;
  m_rows.setContext(contextFor(roomId));
}

void MessageListController::showMessages(const QList<backend::DizMessage>& visible,
                                         const std::optional<backend::DizRoom>& room) {
  if (room != m_room || (room && m_room && room->isDirect != m_room->isDirect)) {
    m_room = room;
    m_rows.setDirectChat(m_room && m_room->isDirect);
    useRoomForTexts();
    m_rows.setContext(contextFor(QString()));
  }
  // From here on listState() goes by the row count alone.
  m_fed = true;
  m_rows.setLoaded(visible);
  m_rows.show(visible);
  emit changed();
}

void MessageListController::refresh() {
  chat::ChatProvider* chat = chatProvider();
  if (!chat) {
    m_rows.show({});
    emit changed();
    return;
  }
  if (DizBackend::isInstalled()) {
    backend::RoomsFacade& rooms = DizBackend::instance().roomsFacade();
    // The room or the backend can have been absent when the provider was set; reading the room
    // here also makes the connections.
    if (!m_room) readRoom(chat->roomId());
    if (const std::optional<backend::DizRoom> room = rooms.room(chat->roomId())) m_room = room;
    m_rows.setReceipts(rooms.readReceipts(chat->roomId()));
  }
  const std::shared_ptr<backend::RoomTimeline> timeline = chat->timeline();
  m_rows.setLoaded(timeline ? timeline->messageSnapshot() : QList<backend::DizMessage>{});
  m_rows.show(chat->visibleMessages());
  emit changed();
  scheduleNoticeCheck();
}

void MessageListController::scheduleNoticeCheck() {
  const std::optional<QDateTime> next = m_rows.nextCalendarNoticeChange();
  // The pending check already covers this moment, so repeated refreshes start no further timers.
  if (next == m_noticeCheckAt) return;
  m_noticeCheckAt = next;
  // Timers are not cancelled: a new turn makes the older ones return without effect. It also
  // counts up when nothing is next, which disarms a pending one.
  const quint64 turn = ++m_noticeCheckTurn;
  if (!next) return;
  // A far moment is waited for a day at a time (a timer holds no more than about 24 days).
  constexpr qint64 kLongestWaitMs = 24LL * 60 * 60 * 1000;
  const QDateTime now = m_rows.context().now ? m_rows.context().now() : QDateTime::currentDateTimeUtc();
  // A moment 30 hours off waits 24, then the check arms the remaining 6; one already past gives a
  // negative distance and waits 0.
  const qint64 wait = std::clamp<qint64>(now.msecsTo(*next), 0, kLongestWaitMs);
  auto check = [this, turn] {
    if (turn != m_noticeCheckTurn) return;
    // Has to be cleared first: after a capped wait the next moment is still the same one, and the
    // comparison at the top would otherwise end the chain.
    m_noticeCheckAt.reset();
    m_rows.recheckCalendarNotices();
    scheduleNoticeCheck();
  };
  if (DizBackend::isInstalled()) {
    DizBackend::instance().graph().clock().callLater(std::chrono::milliseconds(wait), this, std::move(check));
  } else {
    QTimer::singleShot(std::chrono::milliseconds(wait), this, std::move(check));
  }
}

QString MessageListController::listState() const {
  if (!m_fed) {
    chat::ChatProvider* chat = chatProvider();
    // The error is asked first, since a chat that failed to open may have no timeline and would
    // read as loading.
    if (chat && chat->loadError()) return QStringLiteral("error");
    if (!chat || chat->isLoading() || !chat->timeline()) return QStringLiteral("loading");
  }
  return m_rows.rowCount() == 0 ? QStringLiteral("empty") : QStringLiteral("list");
}

QString MessageListController::errorText() const {
  chat::ChatProvider* chat = chatProvider();
  return chat ? chat->loadError().value_or(QString()) : QString();
}

void MessageListController::retry() {
  if (chat::ChatProvider* chat = chatProvider()) backend::startDetached(chat->open());
}

void MessageListController::loadOlder() {
  // The flag is set in runLoadOlder() before its first wait, and a QCoro task starts running when
  // it is called, so a second call sees it.
  if (m_loadingOlder || !chatProvider()) return;
  backend::startDetached(runLoadOlder());
}

QCoro::Task<void> MessageListController::runLoadOlder() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  chat::ChatProvider* chat = chatProvider();
  m_loadingOlder = true;
  emit loadingOlderChanged();
  try {
    co_await chat->loadOlderVisible();
  } catch (...) {
    // The timeline has logged a page's failure, and a chat that went has nothing to page; the
    // next scroll near the top tries again.
  }
  // Reached after a failed page as well, so that the flag is cleared and paging is not blocked.
  // The check comes before the members are touched, as the controller may be gone after the wait.
  guard.check();
  m_loadingOlder = false;
  emit loadingOlderChanged();
}

}  // namespace diz::chatview

#include "moc_message_list_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
