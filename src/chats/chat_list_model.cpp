/*
 * Keeps a sorted vector of rows in step with the room mirror and tells the view about each
 * difference. Signals of the mirror and the state lead to refresh, except member changes, which
 * only announce the affected row. refresh compares the mirrored rooms with m_known, tests the
 * changed ones with a fresh filter, then removes, updates, moves and inserts rows in that order
 * and ends with the counts. Reading a row through data can queue a decryption look-up, whose
 * result is kept in m_decrypted and announced later.
 */
#include "chats/chat_list_model.h"

#include "backend/base/detached_task.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/room_state_access.h"
#include "chats/chat_list_service.h"
#include "chats/chat_list_time.h"
#include "notifications/message_preview.h"
#include "people/rooms/room_names.h"

#include <algorithm>

namespace diz::chatlist {

namespace {

using backend::DizMessage;
using backend::DizRoom;

bool sameMessage(const std::optional<DizMessage>& a, const std::optional<DizMessage>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return a->eventId == b->eventId && a->eventType == b->eventType && a->senderId == b->senderId &&
         a->senderName == b->senderName && a->body == b->body && a->time == b->time && a->isRedacted == b->isRedacted &&
         a->isUndecryptable == b->isUndecryptable;
}

// Everything of a summary that a row shows or that decides about listing it.
bool sameSummary(const DizRoom& a, const DizRoom& b) {
  // refresh passes over a room, or leaves its row as it is, when this returns true, so a field
  // newly read by data, the listing rules or the counts has to be added to the comparison.
  return a.notificationCount == b.notificationCount && a.highlightCount == b.highlightCount &&
         a.unreadCount == b.unreadCount && a.membership == b.membership && a.notifyState == b.notifyState &&
         a.name == b.name && a.avatar == b.avatar && a.isDirect == b.isDirect && a.isSpace == b.isSpace &&
         a.isEncrypted == b.isEncrypted && a.directPartnerId == b.directPartnerId && a.lastActivity == b.lastActivity &&
         a.roomType == b.roomType && a.parentSpaceIds == b.parentSpaceIds && a.inviterId == b.inviterId &&
         sameMessage(a.lastMessage, b.lastMessage);
}

// A space's children decide about every other room.
bool touchesStructure(const DizRoom& room) { return room.isSpace; }

}  // namespace

ChatListModel::ChatListModel(backend::RoomMirror& mirror, backend::RoomStateAccess& state, Options options,
                             QObject* parent)
    : QAbstractListModel(parent), m_mirror(mirror), m_options(std::move(options)) {
  connect(&mirror, &backend::RoomMirror::changed, this, &ChatListModel::onMirrorChanged);
  connect(&mirror, &backend::RoomMirror::roomChanged, this, &ChatListModel::onRoomChanged);
  connect(&mirror, &backend::RoomMirror::roomUpdated, this, &ChatListModel::onMembersChanged);
  connect(&state, &backend::RoomStateAccess::changed, this, &ChatListModel::reevaluateAll);
  refresh(true);
}

int ChatListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int ChatListModel::rowOf(const QString& roomId) const {
  const auto it = std::find_if(m_rows.cbegin(), m_rows.cend(), [&](const Row& r) { return r.room->roomId == roomId; });
  return it == m_rows.cend() ? -1 : int(it - m_rows.cbegin());
}

// The room id breaks ties, so two rooms with the same time keep their order. Times 1000, 2000 and
// 1000 give the 2000 row first, then the others by id.
bool ChatListModel::rowBefore(const Row& a, const Row& b) {
  if (a.activityMs != b.activityMs) return a.activityMs > b.activityMs;
  return a.room->roomId < b.room->roomId;
}

ChatListModel::Row ChatListModel::makeRow(const DizRoom& room) {
  return Row{room.lastActivity.toMSecsSinceEpoch(), std::make_unique<DizRoom>(room)};
}

QHash<int, QByteArray> ChatListModel::roleNames() const {
  return {{RoomIdRole, "roomId"},
          {DisplayNameRole, "displayName"},
          {AvatarUrlRole, "avatarUrl"},
          {PartnerIdRole, "partnerId"},
          {IsDirectRole, "isDirect"},
          {IsEncryptedRole, "isEncrypted"},
          {IsInviteRole, "isInvite"},
          {IsMutedRole, "isMuted"},
          {IsUnreadRole, "isUnread"},
          {NotificationCountRole, "notificationCount"},
          {HighlightCountRole, "highlightCount"},
          {ShowsUnreadBadgeRole, "showsUnreadBadge"},
          {UnreadBadgeTextRole, "unreadBadgeText"},
          {ShowsMentionMarkerRole, "showsMentionMarker"},
          {PreviewRole, "preview"},
          {TimeLabelRole, "timeLabel"},
          {LastActivityRole, "lastActivity"}};
}

QVariant ChatListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const DizRoom& room = *m_rows.at(std::size_t(index.row())).room;
  const bool muted = ChatListService::isMuted(room);
  const bool unread = room.notificationCount >= 1;
  switch (role) {
    case RoomIdRole: return room.roomId;
    case Qt::DisplayRole:
    case DisplayNameRole:
      // A view may still ask after sign-out, when the names have nothing to read.
      return backend::DizBackend::isInstalled() ? rooms::roomDisplayName(room) : room.name;
    case AvatarUrlRole: return room.avatar ? room.avatar->toString() : QString();
    case PartnerIdRole: return room.directPartnerId.value_or(QString());
    case IsDirectRole: return room.isDirect;
    case IsEncryptedRole: return room.isEncrypted;
    case IsInviteRole: return room.membership == backend::DizMembership::invite;
    case IsMutedRole: return muted;
    case IsUnreadRole: return unread;
    case NotificationCountRole: return room.notificationCount;
    case HighlightCountRole: return room.highlightCount;
    case ShowsUnreadBadgeRole: return unread && !muted;
    case UnreadBadgeTextRole: return countBadgeText(room.notificationCount);
    case ShowsMentionMarkerRole: return room.highlightCount > 0 && !muted;
    case PreviewRole: return previewOf(room);
    case TimeLabelRole: {
      if (!room.lastMessage) return QString();
      const QString language = m_options.languageCode ? m_options.languageCode() : QStringLiteral("de");
      return formatChatListTime(shownMessage(room).time, m_options.clock.now(), language);
    }
    case LastActivityRole: return room.lastActivity;
    default: return {};
  }
}

// The caller must have checked that lastMessage is set, as it is dereferenced at once. The result
// refers into the room or into m_decrypted, so it is to be used before either changes.
const DizMessage& ChatListModel::shownMessage(const DizRoom& room) const {
  const DizMessage& last = *room.lastMessage;
  const auto held = m_decrypted.constFind(room.roomId);
  // A replacement counts only for the event it was made for: one held for event A is passed over
  // once the room's last event is B, even if A's look-up finished after B arrived.
  if (held != m_decrypted.cend() && held->replacedEventId == last.eventId) return held->message;
  if (last.isUndecryptable && m_options.decryptedPreview && !last.eventId.isEmpty() &&
      !m_askedEvents.contains(last.eventId)) {
    // Remembered before the look-up starts and not taken out afterwards, so the preview and the
    // time label of one row queue it once, and a failed look-up is not repeated for the same
    // event.
    m_askedEvents.insert(last.eventId);
    m_previewQueue.append(room.roomId);
    if (!m_previewsRunning) {
      // Set here and not in the coroutine, since further rows may be read before the queued call
      // runs and would each start a loop of their own.
      m_previewsRunning = true;
      // Not inside the view's read of the row.
      QMetaObject::invokeMethod(
          const_cast<ChatListModel*>(this),
          [this] { backend::startDetached(const_cast<ChatListModel*>(this)->lookUpPreviews()); }, Qt::QueuedConnection);
    }
  }
  return last;
}

QCoro::Task<void> ChatListModel::lookUpPreviews() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // A copy in the coroutine's frame keeps the callable alive while its task is awaited, even if
  // the model is destroyed meanwhile.
  const std::function<QCoro::Task<std::optional<DizMessage>>(QString)> lookUp = m_options.decryptedPreview;
  while (!m_previewQueue.isEmpty()) {
    const QString roomId = m_previewQueue.takeFirst();
    const QString asked = m_known.contains(roomId) && m_known.value(roomId).lastMessage
                              ? m_known.value(roomId).lastMessage->eventId
                              : QString();
    std::optional<DizMessage> decrypted;
    try {
      decrypted = co_await lookUp(roomId);
    } catch (...) {
      // A failed look-up keeps the encrypted preview.
    }
    guard.check();
    if (!decrypted || decrypted->isUndecryptable || asked.isEmpty()) continue;
    m_decrypted.insert(roomId, Replacement{asked, *decrypted});
    const int row = rowOf(roomId);
    if (row >= 0) emit dataChanged(index(row), index(row), {PreviewRole, TimeLabelRole});
  }
  // No wait lies between the last test of the queue and this line, so no entry can slip in and be
  // left without a loop to take it.
  m_previewsRunning = false;
}

// Gives the first line of the preview, with the sender's name in front for ordinary messages in
// rooms that are not direct: "Hi" in a direct chat, "Sam: Hi" in a group.
QString ChatListModel::previewOf(const DizRoom& room) const {
  if (!room.lastMessage) return {};
  const DizMessage& message = shownMessage(room);
  // The one-line preview of its kind (the text of a text message, "Bild" for an image, …).
  QString text = notifications::messagePreview(message).section(QLatin1Char('\n'), 0, 0);
  if (room.isDirect || message.eventType != QStringLiteral("m.room.message") || !backend::DizBackend::isInstalled()) {
    return text;
  }
  return rooms::memberDisplayName(room.roomId, message.senderId, message.senderName) + QStringLiteral(": ") + text;
}

void ChatListModel::reevaluateAll() { refresh(true); }

void ChatListModel::setVerifiedOnly(bool on) {
  if (on == m_verifiedOnly) return;
  m_verifiedOnly = on;
  refresh(true);
}

// Drops a room only when its inviter is already known to have no badge. Any other inviter is
// collected once, and the room stays listed until a later refresh knows more.
bool ChatListModel::passesVerifiedOnly(const DizRoom& room, QStringList& inviters) const {
  if (!m_verifiedOnly || !m_options.directInviter) return true;
  const std::optional<QString> inviter = m_options.directInviter(room.roomId);
  if (!inviter || inviter->isEmpty()) return true;
  if (m_options.isKnownUnverified && m_options.isKnownUnverified(*inviter)) return false;
  if (!inviters.contains(*inviter)) inviters.append(*inviter);
  return true;
}

QCoro::Task<void> ChatListModel::lookUpInviters(QStringList inviters) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::function<QCoro::Task<void>(QStringList)> request = m_options.requestBadges;
  co_await request(inviters);
  guard.check();
  const std::function<bool(const QString&)> unverified = m_options.isKnownUnverified;
  // The switch may have been turned off during the wait. Otherwise the rounds end by themselves:
  // if A of A and B has no badge, the next refresh drops A and asks for B alone, and with nothing
  // found no further refresh follows.
  if (!m_verifiedOnly || !unverified) co_return;
  // Only a newly found inviter without badge changes the list; the others would ask again.
  if (std::none_of(inviters.cbegin(), inviters.cend(), unverified)) co_return;
  // Queued: a look-up that completes at once must not refresh inside the refresh that asked.
  QMetaObject::invokeMethod(
      this, [this] { refresh(true); }, Qt::QueuedConnection);
}

void ChatListModel::onMirrorChanged() { refresh(false); }

void ChatListModel::onRoomChanged(const backend::RoomChange& change) {
  // Marked first because refresh reads the marks: a state change need not show in the summary, and
  // without the mark the room would be taken as unchanged.
  m_marked.insert(change.roomId);
  refresh(m_known.contains(change.roomId) && touchesStructure(m_known.value(change.roomId)));
}

void ChatListModel::onMembersChanged(const QString& roomId) {
  const int row = rowOf(roomId);
  if (row >= 0) emit dataChanged(index(row), index(row), {DisplayNameRole, Qt::DisplayRole, PreviewRole});
}

// With no readable mirror the list of rooms is empty, so the known rooms count as gone and their
// rows leave by the ordinary path. Rooms that are not tested land in neither nowListed nor
// nowHidden and keep their rows.
void ChatListModel::refresh(bool all) {
  // Without an installed backend (signed out) the list is empty: its rules read the backend.
  const bool readable = backend::DizBackend::isInstalled() && m_mirror.isLoaded();
  // Must stay unmodified to the end of the method, since changed, current and added hold pointers
  // into it.
  const QList<DizRoom> mirrored = readable ? m_mirror.rooms() : QList<DizRoom>{};
  // Which rooms to test again: the changed, the new, the marked, the gone.
  QList<const DizRoom*> changed;
  qsizetype stillKnown = 0;
  for (const DizRoom& room : mirrored) {
    const auto known = m_known.constFind(room.roomId);
    const bool isNew = known == m_known.cend();
    // Only known rooms count: with 10 known, one gone and one new, the mirror again has 10 rooms
    // but this reaches 9, which shows the loss.
    if (!isNew) ++stillKnown;
    if (isNew || all || m_marked.contains(room.roomId) || !sameSummary(*known, room)) {
      changed.append(&room);
      // Old and new summary both count, since a room may become a space or stop being one.
      if (touchesStructure(room) || (!isNew && touchesStructure(*known))) all = true;
    }
  }
  // Every known room is still mirrored unless fewer of them were met than are known.
  QStringList gone;
  if (stillKnown < m_known.size()) {
    QSet<QString> present;
    present.reserve(mirrored.size());
    for (const DizRoom& room : mirrored) present.insert(room.roomId);
    for (auto it = m_known.cbegin(); it != m_known.cend(); ++it) {
      if (!present.contains(it.key())) gone.append(it.key());
    }
  }
  if (!gone.isEmpty())
    all = all || std::any_of(gone.cbegin(), gone.cend(),
                             [this](const QString& id) { return touchesStructure(m_known.value(id)); });
  if (all) {
    changed.clear();
    for (const DizRoom& room : mirrored) changed.append(&room);
  }
  QHash<QString, const DizRoom*> current;
  current.reserve(changed.size());
  for (const DizRoom* room : changed) current.insert(room->roomId, room);
  m_marked.clear();

  rooms::ChatListFilter filter = rooms::buildChatListFilter(m_options.contactRequest);
  QSet<QString> nowListed;
  QSet<QString> nowHidden;
  QStringList inviters;
  for (const DizRoom* room : changed) {
    const bool listed = ChatListService::isChatListRoom(*room, filter) && passesVerifiedOnly(*room, inviters);
    (listed ? nowListed : nowHidden).insert(room->roomId);
  }
  if (!inviters.isEmpty() && m_options.requestBadges) backend::startDetached(lookUpInviters(inviters));
  for (const QString& id : gone) nowHidden.insert(id);

  // Rows that go.
  for (int row = int(m_rows.size()) - 1; row >= 0; --row) {
    // From the bottom up, so that a removal does not shift the rows still to be visited.
    if (nowHidden.contains(m_rows[std::size_t(row)].room->roomId)) removeRow(row);
  }
  // Rows that stay take their new summary; those whose time changed are moved into place.
  QStringList unplaced;
  QSet<QString> contentChanged;
  for (Row& row : m_rows) {
    const QString& id = row.room->roomId;
    if (!nowListed.contains(id)) continue;
    const DizRoom& next = *current.value(id);
    if (sameSummary(*row.room, next)) continue;
    if (next.lastActivity != row.room->lastActivity) {
      unplaced.append(id);
      // New times are written to the rows before any is moved, so the vector is out of order for a
      // while; the flag lets moveIntoPlace compare only with rows that are in order.
      row.unplaced = true;
    }
    contentChanged.insert(id);
    *row.room = next;
    row.activityMs = next.lastActivity.toMSecsSinceEpoch();
  }
  for (const QString& id : unplaced) {
    const int row = rowOf(id);
    m_rows[std::size_t(row)].unplaced = false;
    moveIntoPlace(row);
  }
  for (const QString& id : contentChanged) {
    const int row = rowOf(id);
    emit dataChanged(index(row), index(row));
  }
  // Rooms that are listed now and were not.
  QList<const DizRoom*> added;
  for (const DizRoom* room : changed) {
    // m_listed still holds the state before this refresh, which tells a new row from one that
    // stayed, so it is brought up to date only after the insertions.
    if (nowListed.contains(room->roomId) && !m_listed.contains(room->roomId)) added.append(room);
  }
  for (const DizRoom* room : added) insertSorted(*room);

  for (const QString& id : nowHidden) m_listed.remove(id);
  for (const QString& id : nowListed) m_listed.insert(id);
  for (const QString& id : gone) m_known.remove(id);
  // Hidden rooms are stored as well, or the next refresh would take them for new and test them
  // again.
  for (const DizRoom* room : changed) m_known.insert(room->roomId, *room);
  updateCounts(mirrored, filter);
}

void ChatListModel::removeRow(int row) {
  beginRemoveRows({}, row, row);
  m_rows.erase(m_rows.begin() + row);
  endRemoveRows();
}

void ChatListModel::moveIntoPlace(int from) {
  const Row& moving = m_rows[std::size_t(from)];
  const auto isUnplaced = [&](int row) { return m_rows[std::size_t(row)].unplaced; };
  // The row to go before, among the rows already in order.
  int to = int(m_rows.size());
  for (int row = 0; row < int(m_rows.size()); ++row) {
    if (row == from || isUnplaced(row)) continue;
    if (rowBefore(moving, m_rows[std::size_t(row)])) {
      to = row;
      break;
    }
  }
  // Already in place when only rows still to be placed stand between.
  const int low = std::min(from + 1, to);
  const int high = std::max(from, to);
  bool between = false;
  for (int row = low; row < high && !between; ++row) between = row != from && !isUnplaced(row);
  // This also covers a target right behind the row, a move that beginMoveRows would refuse.
  if (!between) return;
  beginMoveRows({}, from, from, {}, to);
  Row taken = std::move(m_rows[std::size_t(from)]);
  m_rows.erase(m_rows.begin() + from);
  // Qt counts the target with the row still in its old place, but here it is already taken out.
  // Times 50, 200, 100 with row 0 moving give a target of 3 and an insertion at 2; 300, 200, 400
  // with row 2 moving give 0 for both.
  m_rows.insert(m_rows.begin() + (to > from ? to - 1 : to), std::move(taken));
  endMoveRows();
}

void ChatListModel::insertSorted(const DizRoom& room) {
  Row row = makeRow(room);
  // The search needs sorted rows, so refresh inserts only after its moves. Times 300 and 100 with
  // a new 200 give index 1.
  const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), row, rowBefore);
  const int index = int(at - m_rows.begin());
  beginInsertRows({}, index, index);
  m_rows.insert(at, std::move(row));
  endInsertRows();
}

void ChatListModel::updateCounts(const QList<DizRoom>& mirrored, rooms::ChatListFilter& filter) {
  qint64 unread = 0;
  qint64 mentions = 0;
  // Muted rooms count for unread but not for mentions: rows with 3 and 2 notifications and 1 and 4
  // mentions, the second muted, give 5 unread and 1 mention.
  for (const Row& row : m_rows) {
    unread += row.room->notificationCount;
    if (!ChatListService::isMuted(*row.room)) mentions += row.room->highlightCount;
  }
  const qint64 communities = ChatListService::communitiesUnreadOf(mirrored, filter);
  const QSet<QString> quiet = ChatListService::quietSpaceIdsOf(mirrored, filter);
  qint64 badge = communities;
  for (const Row& row : m_rows) badge += ChatListService::badgeShareOf(*row.room);
  if (unread == m_chatsUnread && mentions == m_chatsMentions && communities == m_communitiesUnread &&
      quiet == m_quietSpaces && badge == m_badgeCount) {
    return;
  }
  // The values are all written before the one signal, so a listener that reads several of them
  // gets a consistent set.
  m_chatsUnread = unread;
  m_chatsMentions = mentions;
  m_communitiesUnread = communities;
  m_quietSpaces = quiet;
  m_badgeCount = badge;
  emit countsChanged();
}

}  // namespace diz::chatlist

#include "moc_chat_list_model.cpp"  // NOLINT(bugprone-suspicious-include): moc output
