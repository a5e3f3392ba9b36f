#pragma once

#include "chat/list/message_rows.h"
#include "chat/message_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <functional>

namespace diz::chatview {

// A message's text as the list shows it: Qt rich text with its links as indices into the link
// table, and whether it mentions the own user.
struct RowRichText {
  QString html;
  QStringList linkTargets;
  bool mentionsMe = false;
};

// The rows of the chat's message list with one role per property of a bubble (and of the day
// divider, photo group and tool card). A message's values are worked out the first time its
// row is read and kept by event id until the message or what it is shown with changes, so
// scrolling back over a row reads them from memory.
class MessageRowModel : public chat::MessageListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The message list controller owns its rows")

 public:
  enum ViewRole {
    RowKindRole = GroupEventIdsRole + 1,
    EventTypeRole,
    KindRole,
    SenderNameRole,
    SenderAvatarUrlRole,
    IsOwnRole,
    IsFirstOfRunRole,
    IsChannelRole,
    IsRedactedRole,
    IsEditedRole,
    IsUndecryptableRole,
    KeyGivenUpRole,
    IsUnverifiedRole,
    IsReadRole,
    MentionsMeRole,
    EmojiOnlyRole,
    IsCalendarNoticeRole,
    TimeTextRole,
    RichTextRole,
    LinkTargetsRole,
    DisplayTextRole,
    EmojiPointSizeRole,
    StickerUrlRole,
    MediaRole,
    ReplyQuoteRole,
    ReactionsRole,
    BubbleStyleRole,
    DayLabelRole,
    GroupImagesRole,
    GroupCaptionRole,
    ToolNameRole,
    ToolIconRole,
    // The card of the link preview the message carries, as messageLinkPreview gives it; null
    // without one.
    LinkPreviewRole,
    // A calendar notice's bubble values (title, description, when, joinable, running).
    CalendarNoticeRole,
  };
  Q_ENUM(ViewRole)

  using RichTextOf = std::function<RowRichText(const backend::DizMessage& message)>;
  using ChatListTime = std::function<QString(const QDateTime& time)>;

  explicit MessageRowModel(QObject* parent = nullptr);

  // What the rows are computed with; every row's values are worked out again when read next.
  void setContext(chat::MessageRowContext context);
  // Only the receipts changed: the read ticks are looked at again.
  void setReceipts(backend::ReceiptMap receipts);
  // The loaded messages changed (a new window): replies whose target was missing look again.
  void setLoaded(QList<backend::DizMessage> loaded);
  const chat::MessageRowContext& context() const { return m_context; }
  // Empty: the plain text, escaped.
  void setRichTextOf(RichTextOf richText) { m_richText = std::move(richText); }
  // The photo group's caption time; empty: "HH:mm".
  void setChatListTime(ChatListTime time) { m_chatListTime = std::move(time); }

  // Whether a message's card may show depends on more than the message (the space's rules, the
  // sender's badge, roles and contacts), which may arrive after the row was built: the cards of
  // the rows built so far are looked at again and a changed one announced.
  void recheckLinkPreviews();
  // A calendar notice's join button comes and goes with the time: the notices built so far are
  // judged again by the context's clock and a changed one announced.
  void recheckCalendarNotices();
  // When the next shown calendar notice changes by the context's clock; none: no such notice.
  std::optional<QDateTime> nextCalendarNoticeChange() const;
  // How often a message's values were worked out; the cache's hits leave it as it is.
  int computedRows() const { return m_computed; }
  // The values of the loaded message with this event id, as a bubble gets them; empty when it
  // is not shown.
  QVariantMap rowValues(const QString& eventId) const;
  // The row of the message (or of the photo group holding it); -1 when it is not shown.
  int rowOfEvent(const QString& eventId) const;

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;

 private:
  struct CachedRow {
    backend::DizMessage message;
    chat::MessageRow row;
    RowRichText rich;
    QVariant linkPreview;
    quint64 contextRevision = 0;
    quint64 readRevision = 0;
    quint64 loadedRevision = 0;
  };

  const CachedRow& cachedRow(const backend::DizMessage& message) const;
  QVariant messageData(const chat::MessageListItem& item, int role) const;
  QVariant groupData(const chat::MessageListItem& item, int role) const;
  void announceAll(const QList<int>& roles);
  void pruneCache();

  chat::MessageRowContext m_context;
  RichTextOf m_richText;
  ChatListTime m_chatListTime;
  quint64 m_contextRevision = 1;
  quint64 m_readRevision = 1;
  quint64 m_loadedRevision = 1;
  mutable QHash<QString, CachedRow> m_cache;
  mutable int m_computed = 0;
};

}  // namespace diz::chatview
