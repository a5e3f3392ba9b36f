#pragma once

#include "backend/base/backend_models.h"
#include "backend/base/lifetime_token.h"
#include "chat/view/messages/message_row_model.h"

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <QCoroTask>

#include <optional>

namespace diz::chat {
class ChatProvider;
}

namespace diz::shared {
class Theme;
}

namespace diz::chatview {

// The message list of an open chat: its rows fed from the chat's provider on every change, the
// list's state (failed, loading, empty, rows), the paging near the top and the highlighted
// message. The room's members, receipts and kind come from the installed backend; without one
// the rows show what the messages carry.
class MessageListController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* provider READ provider WRITE setProvider NOTIFY providerChanged)
  Q_PROPERTY(QString ownUserId READ ownUserId WRITE setOwnUserId NOTIFY ownUserIdChanged)
  Q_PROPERTY(diz::chatview::MessageRowModel* rows READ rows CONSTANT)
  // "error", "loading", "empty" or "list".
  Q_PROPERTY(QString listState READ listState NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(bool encrypted READ encrypted NOTIFY changed)
  Q_PROPERTY(bool loadingOlder READ loadingOlder NOTIFY loadingOlderChanged)
  Q_PROPERTY(
      QString highlightedEventId READ highlightedEventId WRITE setHighlightedEventId NOTIFY highlightedEventIdChanged)
  Q_PROPERTY(int highlightMs READ highlightMs CONSTANT)
  Q_PROPERTY(int pagingEdge READ pagingEdge CONSTANT)
  Q_PROPERTY(int rowEstimate READ rowEstimate CONSTANT)

 public:
  // How long a jumped-to message stays highlighted.
  static constexpr int kHighlightMs = 1600;
  // Older messages are paged in while the list is scrolled this close to its top.
  static constexpr int kPagingEdge = 200;
  // A jump first moves by this estimate per row, so that a row far away gets built.
  static constexpr int kRowEstimate = 72;

  explicit MessageListController(QObject* parent = nullptr);
  ~MessageListController() override;

  QObject* provider() const;
  void setProvider(QObject* provider);
  QString ownUserId() const { return m_ownUserId; }
  void setOwnUserId(const QString& userId);
  MessageRowModel* rows() { return &m_rows; }
  QString listState() const;
  QString errorText() const;
  bool encrypted() const { return m_room && m_room->isEncrypted; }
  bool loadingOlder() const { return m_loadingOlder; }
  QString highlightedEventId() const { return m_highlightedEventId; }
  static int highlightMs() { return kHighlightMs; }
  static int pagingEdge() { return kPagingEdge; }
  static int rowEstimate() { return kRowEstimate; }
  void setHighlightedEventId(const QString& eventId);

  // Shows these visible messages (newest first) without a provider: the benchmark's and the
  // tests' way in.
  void showMessages(const QList<backend::DizMessage>& visible, const std::optional<backend::DizRoom>& room);

  // Opens the chat's timeline again after a failed opening.
  Q_INVOKABLE void retry();
  // Pages older messages in; does nothing while a run is under way.
  Q_INVOKABLE void loadOlder();
  Q_INVOKABLE int rowOfEvent(const QString& eventId) const { return m_rows.rowOfEvent(eventId); }
  // What a bubble shows of the message, for the action sheet; empty when it is not shown.
  Q_INVOKABLE QVariantMap messageValues(const QString& eventId) const { return m_rows.rowValues(eventId); }
  // The rows' rich text written for the room and the own user, and the text rules of their
  // context (times, reply fallback, emoji); the list's and the benchmark's floor's.
  // `theme`: the engine's, whose text colour the mentions take; none: the built-in look's.
  static void useTextsOf(MessageRowModel& rows, const backend::DizRoom& room, const QString& ownUserId,
                         const shared::Theme* theme);

 signals:
  void providerChanged();
  void ownUserIdChanged();
  void changed();
  void loadingOlderChanged();
  void highlightedEventIdChanged();

 private:
  chat::ChatProvider* chatProvider() const;
  void refresh();
  void readRoom(const QString& roomId);
  chat::MessageRowContext contextFor(const QString& roomId) const;
  // The rows' rich text is written for the room shown.
  void useRoomForTexts();
  static void addTextRules(chat::MessageRowContext& context);
  // Looks at the shown calendar notices again when the next of them changes (its join button
  // comes or goes), by the account's clock.
  void scheduleNoticeCheck();
  void onMembersChanged(const QString& roomId);
  QCoro::Task<void> runLoadOlder();

  QPointer<QObject> m_provider;
  QString m_ownUserId;
  MessageRowModel m_rows;
  std::optional<backend::DizRoom> m_room;
  bool m_fed = false;
  bool m_loadingOlder = false;
  QString m_highlightedEventId;
  // The moment the pending notice check is for, and the turn that tells a stale check apart.
  std::optional<QDateTime> m_noticeCheckAt;
  quint64 m_noticeCheckTurn = 0;
  QMetaObject::Connection m_providerConnection;
  QMetaObject::Connection m_membersConnection;
  QMetaObject::Connection m_previewsConnection;
  backend::LifetimeToken m_lifetime{"MessageListController"};
};

}  // namespace diz::chatview
