/*
 * Answers the view's roles for each list row, sending day dividers, photo groups and single
 * messages down different paths from data. Single messages go through cachedRow, which keeps the
 * computed values by event id next to three revision counters. The setters raise these counters
 * instead of recomputing, so the work happens when a row is next read. The two recheck methods
 * instead update cached entries in place and announce just the rows whose values differ. Roles up
 * to GroupEventIdsRole stay with the base model.
 */
#include "chat/view/messages/message_row_model.h"

#include "chat/list/calendar_notice.h"
#include "chat/message_visibility.h"
#include "chat/screen/chat_screen_rules.h"
#include "chat/text/link_preview.h"
#include "chat/view/messages/link_preview_reader.h"
#include "chat/view/messages/message_list_hooks.h"
#include "notifications/message_preview.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/catalog/plugin_registries.h"

namespace diz::chatview {

namespace {

using backend::DizMessage;
using Kind = chat::MessageListItem::Kind;

// A row that shows one message (no day divider, no photo group).
bool isOneMessage(const chat::MessageListItem& item) {
  // The check for messages comes last but matters to the callers, which take newest() of the item
  // straight afterwards.
  return item.kind != Kind::dayDivider && item.kind != Kind::imageGroup && !item.messages.isEmpty();
}

// Slack before pruneCache does anything: with 50 rows shown, the cache may hold 250 entries and is
// cut down at 251.
constexpr qsizetype kSpareCachedRows = 200;

QString rowKindOf(const chat::MessageListItem& item) {
  switch (item.kind) {
    case Kind::dayDivider: return QStringLiteral("dayDivider");
    case Kind::imageGroup: return QStringLiteral("imageGroup");
    case Kind::message: break;
  }
  // A call's start counts as a plugin event type too, but is drawn as a normal message and not as
  // a tool card.
  const QString& type = item.newest().eventType;
  return chat::isPluginEventType(type) && type != chat::kCallStartedType ? QStringLiteral("tool")
                                                                         : QStringLiteral("message");
}

RowRichText plainRichText(const DizMessage& message) {
  QString html = message.displayText.toHtmlEscaped();
  // Must follow the escaping, or the inserted tags would be escaped as well: "a<b", a newline and
  // "c" become "a&lt;b<br>c".
  html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
  return {html, {}, false};
}

}  // namespace

MessageRowModel::MessageRowModel(QObject* parent) : chat::MessageListModel(parent) {}

// Drops the whole cache, since names, ownership or any other value may depend on the context. The
// empty role list tells the views that every role may have changed.
void MessageRowModel::setContext(chat::MessageRowContext context) {
  m_context = std::move(context);
  setOwnUserId(m_context.ownUserId);
  ++m_contextRevision;
  m_cache.clear();
  announceAll({});
}

void MessageRowModel::setReceipts(backend::ReceiptMap receipts) {
  // An equal map ends here, so receipts that bring nothing new do not make the views read all
  // ticks again.
  if (receipts == m_context.receipts) return;
  m_context.receipts = std::move(receipts);
  // Leaves the cached rows in place: cachedRow sees the older revision and renews isRead alone.
  ++m_readRevision;
  announceAll({IsReadRole});
}

// Emits no dataChanged of its own. The raised revisions take effect when a row is next read, and
// entries that are no longer shown may be dropped.
void MessageRowModel::setLoaded(QList<DizMessage> loaded) {
  m_context.loaded = std::move(loaded);
  ++m_loadedRevision;
  // The receipts' event times come from the loaded messages too.
  ++m_readRevision;
  pruneCache();
}

void MessageRowModel::recheckLinkPreviews() {
  const QList<chat::MessageListItem>& shown = items();
  for (qsizetype row = 0; row < shown.size(); ++row) {
    const chat::MessageListItem& item = shown.at(row);
    if (!isOneMessage(item)) continue;
    const auto cached = m_cache.find(item.newest().eventId);
    // A row without a cache entry needs no recheck, because its preview is worked out when it is
    // first read. Messages without the preview key are passed over before the costlier lookup.
    if (cached == m_cache.end() || !cached->message.content.value().contains(chat::kLinkPreviewKey.toStdString())) {
      continue;
    }
    QVariant preview = messageLinkPreview(cached->message);
    if (preview == cached->linkPreview) continue;
    // Stored before the signal, so a view that reads back at once gets the new card. The iterator
    // is not used after the emit, as such a read may insert into the cache and invalidate it.
    cached->linkPreview = std::move(preview);
    const QModelIndex at = index(int(row));
    emit dataChanged(at, at, {LinkPreviewRole});
  }
}

void MessageRowModel::recheckCalendarNotices() {
  // The context's clock wins when one is set; otherwise the current UTC time is used. One value
  // serves the whole pass, so all notices are judged at the same moment.
  const QDateTime now = m_context.now ? m_context.now() : QDateTime::currentDateTimeUtc();
  const QList<chat::MessageListItem>& shown = items();
  for (qsizetype row = 0; row < shown.size(); ++row) {
    const chat::MessageListItem& item = shown.at(row);
    if (!isOneMessage(item)) continue;
    const auto cached = m_cache.find(item.newest().eventId);
    if (cached == m_cache.end() || !cached->row.isCalendarNotice) continue;
    QVariantMap values = chat::calendarNoticeValues(chat::calendarNoticeOf(*cached->message.content), now);
    if (values == cached->row.calendarNotice) continue;
    // Only the notice values are replaced. The rest of the cached row does not depend on the clock
    // here and stays as it is.
    cached->row.calendarNotice = std::move(values);
    const QModelIndex at = index(int(row));
    emit dataChanged(at, at, {CalendarNoticeRole});
  }
}

std::optional<QDateTime> MessageRowModel::nextCalendarNoticeChange() const {
  const QDateTime now = m_context.now ? m_context.now() : QDateTime::currentDateTimeUtc();
  std::optional<QDateTime> next;
  // Walks the shown items and not the cache, so notices whose rows have not been read yet count
  // too.
  for (const chat::MessageListItem& item : items()) {
    if (!isOneMessage(item)) continue;
    const DizMessage& message = item.newest();
    if (!chat::isCalendarNoticeContent(*message.content)) continue;
    const std::optional<QDateTime> change =
        chat::calendarNoticeNextChange(chat::calendarNoticeOf(*message.content), now);
    // Keeps the earliest change: with 10:00 found first and 09:45 second, 09:45 is returned.
    // Notices without a further change are left out.
    if (change && (!next || *change < *next)) next = change;
  }
  return next;
}

void MessageRowModel::announceAll(const QList<int>& roles) {
  // An empty model has no first or last index to name, so nothing is emitted for it.
  if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), roles);
}

void MessageRowModel::pruneCache() {
  // Compares cached messages with rows, and a photo group is one row however many of its photos
  // are cached.
  if (m_cache.size() <= items().size() + kSpareCachedRows) return;
  QHash<QString, CachedRow> kept;
  for (const chat::MessageListItem& item : items()) {
    // Goes through every message of a row and not just the newest, because rowValues can cache the
    // single photos of a group.
    for (const DizMessage& message : item.messages) {
      const auto it = m_cache.constFind(message.eventId);
      if (it != m_cache.cend()) kept.insert(message.eventId, *it);
    }
  }
  m_cache = std::move(kept);
}

// Returns the message's values, recomputing as little as its age calls for. A new context or a
// changed message rebuilds everything, newer receipts renew the read tick, and newly loaded
// messages renew the quote. The reference points into the hash, so it holds only until the next
// insertion or removal there.
const MessageRowModel::CachedRow& MessageRowModel::cachedRow(const DizMessage& message) const {
  auto it = m_cache.find(message.eventId);
  if (it == m_cache.end() || it->contextRevision != m_contextRevision || !chat::sameMessage(it->message, message)) {
    // Stamped with all three current revisions, so the partial updates below have nothing to do
    // for a fresh entry.
    CachedRow fresh{message,
                    chat::messageRow(message, m_context),
                    m_richText ? m_richText(message) : plainRichText(message),
                    messageLinkPreview(message),
                    m_contextRevision,
                    m_readRevision,
                    m_loadedRevision};
    // Counts full builds only; renewing a tick or a quote further down leaves it alone.
    ++m_computed;
    it = m_cache.insert(message.eventId, fresh);
    return *it;
  }
  if (it->readRevision != m_readRevision) {
    it->row.isRead = chat::isMessageRead(message, m_context);
    it->readRevision = m_readRevision;
  }
  if (it->loadedRevision != m_loadedRevision) {
    // Only a quote can come or change with the loaded messages.
    if (message.replyToEventId) it->row.replyTo = chat::messageRow(message, m_context).replyTo;
    // Set for messages without a reply as well, so they are not looked at again until the next
    // loaded window.
    it->loadedRevision = m_loadedRevision;
  }
  return *it;
}

QVariant MessageRowModel::data(const QModelIndex& index, int role) const {
  // The view's roles begin right after GroupEventIdsRole, so this one comparison separates them
  // from the base model's roles and Qt's built-in ones.
  if (role <= GroupEventIdsRole) {
    // The shared model's own "replyTo" is the bare event id; the view's is the quote.
    return chat::MessageListModel::data(index, role);
  }
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const chat::MessageListItem& item = items()[index.row()];
  if (role == RowKindRole) return rowKindOf(item);
  // Has to be settled before messageData, which takes the item's newest message; a divider answers
  // no view role but its kind and label.
  if (item.kind == Kind::dayDivider) {
    return role == DayLabelRole ? MessageListHooks::current().dayLabelOf(item.day) : QVariant();
  }
  if (item.kind == Kind::imageGroup) return groupData(item, role);
  return messageData(item, role);
}

QVariant MessageRowModel::messageData(const chat::MessageListItem& item, int role) const {
  const DizMessage& message = item.newest();
  // Depends on the neighbouring rows and not on the message, so it is read from the item and never
  // cached.
  if (role == IsFirstOfRunRole) return item.firstOfRun;
  // Answered ahead of cachedRow, so reading a tool's name or icon does not build a message row.
  // The catalog is asked on every read, with the language current at that time.
  if (role == ToolNameRole || role == ToolIconRole) {
    const std::optional<QString> key = chat::pluginKeyOfEventType(message.eventType);
    const std::shared_ptr<const plugins::RoomToolDescriptor> tool =
        key ? plugins::installedCatalog().roomTools.byId(*key) : nullptr;
    // An event without an installed tool still gives values of the expected types, an empty name
    // and icon 0.
    if (!tool) return role == ToolNameRole ? QVariant(QString()) : QVariant(0);
    if (role == ToolIconRole) return plugins::coreToolIcon(tool->iconName);
    const QString language = MessageListHooks::current().language();
    return tool->localizedName ? tool->localizedName->in(language) : tool->name;
  }
  const CachedRow& cached = cachedRow(message);
  const chat::MessageRow& r = cached.row;
  switch (role) {
    case EventTypeRole: return r.eventType;
    case KindRole: return r.kind;
    case SenderNameRole: return r.senderName;
    case SenderAvatarUrlRole: return r.senderAvatarUrl;
    case IsOwnRole: return r.isOwn;
    case IsChannelRole: return r.isChannel;
    case IsRedactedRole: return r.isRedacted;
    case IsEditedRole: return r.isEdited;
    case IsUndecryptableRole: return r.isUndecryptable;
    case KeyGivenUpRole: return r.keyGivenUp;
    case IsUnverifiedRole: return r.isUnverified;
    case IsReadRole: return r.isRead;
    case MentionsMeRole: return cached.rich.mentionsMe;
    case EmojiOnlyRole: return r.emojiOnly;
    case IsCalendarNoticeRole: return r.isCalendarNotice;
    case CalendarNoticeRole: return r.calendarNotice;
    case TimeTextRole: return r.timeText;
    case RichTextRole: return cached.rich.html;
    case LinkTargetsRole: return cached.rich.linkTargets;
    // A call's start reads as its line in the chat list does.
    case DisplayTextRole:
      if (notifications::isCallEventType(message.eventType) || message.eventType == chat::kCallStartedType) {
        return notifications::messagePreview(message);
      }
      return r.displayText;
    case EmojiPointSizeRole: return r.emojiPointSize;
    case StickerUrlRole: return r.stickerUrl;
    case MediaRole: return r.media;
    case ReplyQuoteRole: return r.replyTo;
    case ReactionsRole: return r.reactions;
    case LinkPreviewRole: return cached.linkPreview;
    // The bubble style is the bubble's own choice for now.
    default: return {};
  }
}

// Works out a photo group's values anew on each read, without the cache. Sender and ownership come
// from the newest photo and stand for the whole group.
QVariant MessageRowModel::groupData(const chat::MessageListItem& item, int role) const {
  const DizMessage& newest = item.newest();
  switch (role) {
    case IsFirstOfRunRole: return item.firstOfRun;
    // The check for an empty own id keeps a sender with an empty id from passing as the own user.
    case IsOwnRole: return !m_context.ownUserId.isEmpty() && newest.senderId == m_context.ownUserId;
    case IsChannelRole: return m_context.isChannel;
    case SenderNameRole: return chat::senderNameOf(newest, m_context);
    case GroupImagesRole: {
      // Oldest first, as the grid shows them.
      QVariantList images;
      // The item holds its messages newest first, hence the reverse walk.
      for (auto it = item.messages.crbegin(); it != item.messages.crend(); ++it) {
        images.append(QVariantMap{{QStringLiteral("eventId"), it->eventId},
                                  {QStringLiteral("media"), chat::mediaValue(*it)},
                                  {QStringLiteral("source"), chat::contentSource(*it)}});
      }
      return images;
    }
    case GroupCaptionRole: {
      const QString time =
          m_chatListTime ? m_chatListTime(newest.time) : newest.time.toLocalTime().toString(QStringLiteral("HH:mm"));
      // Five photos, the newest from 14:05 local time, read "5 Fotos · 14:05" when no time hook is
      // set.
      return QString::number(item.messages.size()) + QStringLiteral(" Fotos · ") + time;
    }
    default: return {};
  }
}

// Collects a message's values under their role names by asking messageData for each view role.
// Roles it does not answer, such as dayLabel, are present with an invalid QVariant.
QVariantMap MessageRowModel::rowValues(const QString& eventId) const {
  const int row = rowOfEvent(eventId);
  if (row < 0) return {};
  const chat::MessageListItem& item = items()[row];
  for (const DizMessage& message : item.messages) {
    if (message.eventId != eventId) continue;
    // A photo of a group gets its own values, as a single message would.
    QVariantMap values;
    const QHash<int, QByteArray> names = roleNames();
    // Wrapping the photo as an item of kind message leads it past groupData; it takes over the
    // group's place in the run.
    chat::MessageListItem single{Kind::message, {message}, {}, item.firstOfRun};
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
      // The base model's roles are left out here, so the event id, sender and send state are added
      // by hand after the loop.
      if (it.key() <= GroupEventIdsRole) continue;
      values.insert(QString::fromLatin1(it.value()), messageData(single, it.key()));
    }
    values.insert(QStringLiteral("eventId"), message.eventId);
    values.insert(QStringLiteral("senderId"), message.senderId);
    values.insert(QStringLiteral("sendState"), backend::enumValueText(message.sendState));
    return values;
  }
  return {};
}

int MessageRowModel::rowOfEvent(const QString& eventId) const {
  const QList<chat::MessageListItem>& rows = items();
  for (qsizetype i = 0; i < rows.size(); ++i) {
    // Dividers hold no message to compare, but they still count as rows in the returned number.
    if (rows[i].kind == Kind::dayDivider) continue;
    for (const DizMessage& message : rows[i].messages) {
      if (message.eventId == eventId) return int(i);
    }
  }
  return -1;
}

QHash<int, QByteArray> MessageRowModel::roleNames() const {
  QHash<int, QByteArray> names = chat::MessageListModel::roleNames();
  // The base role has to go first, because ReplyQuoteRole takes over the name "replyTo" and a name
  // must lead to one role only.
  names.remove(ReplyToRole);
  names.insert({
      {RowKindRole, "rowKind"},
      {EventTypeRole, "eventType"},
      {KindRole, "kind"},
      {SenderNameRole, "senderName"},
      {SenderAvatarUrlRole, "senderAvatarUrl"},
      {IsOwnRole, "isOwn"},
      {IsFirstOfRunRole, "isFirstOfRun"},
      {IsChannelRole, "isChannel"},
      {IsRedactedRole, "isRedacted"},
      {IsEditedRole, "isEdited"},
      {IsUndecryptableRole, "isUndecryptable"},
      {KeyGivenUpRole, "keyGivenUp"},
      {IsUnverifiedRole, "isUnverified"},
      {IsReadRole, "isRead"},
      {MentionsMeRole, "mentionsMe"},
      {EmojiOnlyRole, "emojiOnly"},
      {IsCalendarNoticeRole, "isCalendarNotice"},
      {CalendarNoticeRole, "calendarNotice"},
      {TimeTextRole, "timeText"},
      {RichTextRole, "richText"},
      {LinkTargetsRole, "linkTargets"},
      {DisplayTextRole, "displayText"},
      {EmojiPointSizeRole, "emojiPointSize"},
      {StickerUrlRole, "stickerUrl"},
      {MediaRole, "media"},
      {ReplyQuoteRole, "replyTo"},
      {ReactionsRole, "reactions"},
      {LinkPreviewRole, "linkPreview"},
      {BubbleStyleRole, "bubbleStyle"},
      {DayLabelRole, "dayLabel"},
      {GroupImagesRole, "groupImages"},
      {GroupCaptionRole, "groupCaption"},
      {ToolNameRole, "toolName"},
      {ToolIconRole, "toolIcon"},
  });
  return names;
}

}  // namespace diz::chatview

#include "moc_message_row_model.cpp"  // NOLINT(bugprone-suspicious-include): moc output
