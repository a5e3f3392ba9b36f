#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/backend_models.h"
#include "backend/base/lifetime_token.h"
#include "backend/base/string_list_prefs.h"
#include "chat/composer/chat_sending.h"
#include "chat/composer/mentions.h"
#include "chat/older_visible_loader.h"
#include "chat/read_state.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class OneShot;
class RoomKeyService;
class RoomStateAccess;
class RoomTimeline;
class RoomsFacade;
}  // namespace diz::backend

namespace diz::chat {

class StorageReportService;
class UndecryptableRetry;

// A text on its way out of the chat, with the message it answers.
struct OutgoingText {
  QString roomId;
  QString text;
  std::optional<QString> replyToEventId{};
  std::optional<QString> replyToSenderId{};
  QList<Mention> mentions{};
  // Empty: no preview.
  PendingLinkPreview preview{};
};

// The state of one open chat: its timeline, the opening's loading and error state, typing
// members, the receipts' signature, the reply target, the chain of text sends with the channel's
// slow mode, the upload state, and the bookkeeping of read markers and undecryptable messages.
// Every change of it ends with `changed`.
class ChatProvider : public QObject {
  Q_OBJECT

 public:
  // Builds and sends one text (mentions and link preview are the composer's); fails with the
  // send's error.
  using TextSender = std::function<QCoro::Task<void>(OutgoingText text)>;
  // The core room tools switched on in the chat, for the message list's visibility rule.
  using EnabledTools = std::function<QSet<QString>()>;
  // Learns the words of the own texts into the keyboard dictionary and saves it.
  using WordLearner = std::function<QCoro::Task<void>(QStringList texts)>;
  // A per-account switch of the signed-in user.
  using UserSwitch = std::function<bool(const QString& key)>;

  struct Parts {
    backend::RoomsFacade& rooms;
    UndecryptableRetry& undecryptable;
    backend::Clock clock{};
    std::function<std::optional<QString>()> ownUserId{};
    // Empty: an encrypted room is not prepared.
    backend::RoomKeyService* keys = nullptr;
    // Empty: no channel settings (no slow mode, no retention).
    backend::RoomStateAccess* state = nullptr;
    // "ignored_events_" + room id.
    backend::StringListPrefs prefs{};
    // Empty: RoomsFacade::sendTextMessage with the reply target.
    TextSender sendText{};
    // Empty: no room tool is switched on.
    EnabledTools enabledTools{};
    // Empty, or a switch off: no words are learned.
    WordLearner learnWords{};
    UserSwitch userSwitch{};
    // The language of the size refusal; empty: German.
    TextPicker pickText{};
    // Where every sent file is booked; empty: nowhere.
    std::shared_ptr<StorageReportService> storageReports{};
  };

  static constexpr int kUndecryptableWindow = 50;
  static constexpr int kPreloadVisible = 15;
  static constexpr int kPreloadPages = 10;

  ChatProvider(QString roomId, Parts parts, QObject* parent = nullptr);
  ~ChatProvider() override;

  QString roomId() const { return m_roomId; }
  std::shared_ptr<backend::RoomTimeline> timeline() const { return m_timeline; }
  bool isLoading() const { return m_isLoading; }
  std::optional<QString> loadError() const { return m_loadError; }
  bool isDisposed() const { return m_disposed; }

  // Opens the room's timeline and subscribes to its changes and the room's; also the retry of
  // a failed opening.
  QCoro::Task<void> open();
  // Ends every subscription and closes the timeline; nothing of the chat runs after it.
  void dispose();

  std::optional<backend::DizMessage> latestSentMessage() const;
  bool isAdmin() const;
  // The messages the list shows: the message list's rule over the window, edits folded in.
  QList<backend::DizMessage> visibleMessages() const;
  // Pages older messages in until the list shows more (the message list's top).
  QCoro::Task<void> loadOlderVisible();
  const QSet<QString>& hiddenEventIds() const { return m_hiddenEventIds; }
  // "Für mich löschen": the message stops showing in this chat and the whole hidden set is
  // stored. A failure is not thrown: it becomes the chat's error text.
  void hideMessage(const backend::DizMessage& message);
  // Writes the hidden set under "ignored_events_" + room id; throws when the store does.
  void storeHiddenMessages();
  const QList<backend::DizUser>& typingUsers() const { return m_typingUsers; }
  std::optional<QString> receiptsSignatureText() const { return m_receiptsSignature; }

  // Text sending: one after the other in the order they were made; a failed send holds up no
  // other and reaches only its own caller. `send` empty: the provider's sender.
  QCoro::Task<void> sendText(QString text, TextSender send = {});
  // The composer's text with its mentions and the preview it is fetching. The provider's own
  // sender awaits the preview (a failure counts as none) and sends through sendChatText.
  QCoro::Task<void> sendText(ComposedText text, PendingLinkPreview preview = {}, TextSender send = {});
  // A sticker unless slow mode holds the user back; an emoji sticker goes as its emoji.
  QCoro::Task<void> sendRespectingSlowMode(OutgoingSticker sticker);
  // A local file, with the upload state shown meanwhile; fails with the failed step's error (the
  // size refusal among them).
  QCoro::Task<void> sendPickedFile(QString path);
  // A recorded voice message; never fails: a failure becomes the chat's error text. The
  // recording is deleted once it was sent.
  QCoro::Task<void> sendVoiceMessage(QString path, qint64 durationMs);
  // The typing notice; failures are ignored.
  QCoro::Task<void> sendTyping(bool typing);
  int slowModeSeconds() const;
  int slowModeSecondsLeft() const;
  bool isSlowModeActive() const { return slowModeSecondsLeft() > 0; }
  void restartTicker();
  bool isTickerRunning() const { return m_tickerId != 0; }

  // A failed own send again: its echo goes and the same content leaves anew, so the list never
  // shows it twice. Fails with the send's error; an id that names no failed echo does nothing.
  QCoro::Task<void> retrySend(QString eventOrTxnId);
  // Removes a failed or still waiting own send with its echo; false when it is on its way, done
  // or unknown.
  QCoro::Task<bool> cancelSend(QString eventOrTxnId);

  std::optional<backend::DizMessage> replyTarget() const { return m_replyTarget; }
  void setReplyTarget(const backend::DizMessage& message);
  void clearReplyTarget();

  // The upload state, set by the file sends.
  bool isSending() const { return m_sending; }
  void setSending(bool sending, std::optional<QString> fileName = std::nullopt);
  std::optional<double> uploadProgress() const { return m_uploadProgress; }
  std::optional<QString> uploadFileName() const { return m_uploadFileName; }
  bool isConvertingVideo() const { return m_convertingVideo; }
  void onUploadProgress(qint64 sent, qint64 total);
  void onConversionProgress(double fraction);

  // Read state.
  bool isAppResumed() const { return m_isAppResumed; }
  void setAppResumed(bool resumed);
  void checkUnreadRepair();
  // Runs the repair's decision, one at a time.
  QCoro::Task<void> markReadOnSync(UnreadRepairDecision decision);
  // Moves the marker to the server's latest event when the own marker is elsewhere.
  QCoro::Task<void> markReadIfBehind();
  bool isUnreadRepairRunning() const { return m_unreadRepairRunning; }
  int unreadRepairAttempts() const { return m_unreadRepairAttempts; }
  std::optional<QString> lastMarkedEventId() const { return m_lastMarkedEventId; }

  // Hands the sessions of the newest undecryptable messages to the retry.
  void reportUndecryptable();

  // Follow-ups of the opening, public for the screens that run them again.
  QCoro::Task<void> preloadVisible();
  QCoro::Task<void> applyRetention();
  void checkUnreadCounter();
  QCoro::Task<void> learnOwnWords();
  // The rooms whose own words were learned in this run, shared by every chat.
  static QSet<QString>& learnedRooms();

 signals:
  void changed();

 private:
  void notify();
  void loadHiddenEvents();
  void subscribe();
  void unsubscribe();
  void onTimelineChange();
  void onRoomChanges();
  void updateTypingUsers();
  void updateReceipts();
  void writeTickNote(const backend::ReceiptMap& receipts);
  // `failureText` takes the room id and the error.
  QCoro::Task<void> markReadLogged(std::optional<backend::DizMessage> message, QString failureText);
  std::optional<qint64> channelConfigInt(const char* key) const;
  void tick(quint64 tickerId);
  // The slow-mode wait starts after a text or sticker of a member.
  bool heldBySlowMode() const;
  void noteSlowModeSend();
  ChatSendingParts sendingParts() const { return {m_parts.rooms, m_parts.state}; }
  void endUpload();
  // The own message of the window with that id.
  std::optional<backend::DizMessage> ownEcho(const QString& eventOrTxnId) const;
  QCoro::Task<void> sendAfter(std::shared_ptr<backend::OneShot> previous, std::shared_ptr<backend::OneShot> link,
                              TextSender send, OutgoingText text);

  QString m_roomId;
  Parts m_parts;
  std::shared_ptr<backend::RoomTimeline> m_timeline;
  bool m_isLoading = false;
  std::optional<QString> m_loadError;
  bool m_disposed = false;
  bool m_sending = false;
  bool m_convertingVideo = false;
  std::optional<double> m_uploadProgress;
  std::optional<QString> m_uploadFileName;
  bool m_isAppResumed = true;
  bool m_unreadRepairRunning = false;
  int m_unreadRepairAttempts = 0;
  std::optional<QDateTime> m_lastSendTime;
  quint64 m_tickerId = 0;
  quint64 m_nextTickerId = 1;
  QSet<QString> m_hiddenEventIds;
  QList<backend::DizUser> m_typingUsers;
  std::optional<backend::DizMessage> m_replyTarget;
  std::optional<QString> m_receiptsSignature;
  std::shared_ptr<backend::OneShot> m_sendChain;
  std::optional<QString> m_lastMarkedEventId;
  OlderVisibleLoader m_olderLoader;
  QMetaObject::Connection m_timelineSubscription;
  QMetaObject::Connection m_changesSubscription;
  QMetaObject::Connection m_roomSubscription;
  backend::LifetimeToken m_lifetime{"ChatProvider"};
};

}  // namespace diz::chat
