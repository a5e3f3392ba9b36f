#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/lifetime_token.h"
#include "chat/composer/link_preview_service.h"
#include "chat/composer/mentions.h"
#include "chat/view/composer/mention_suggestions_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace diz::chat {
class ChatProvider;
class VoiceRecorderService;
}  // namespace diz::chat

namespace diz::chatview {

// Where a finished message, file, recording or typing notice leaves the composer. Each one left
// empty goes to the open chat's provider.
struct ComposerActions {
  std::function<void(chat::ComposedText text)> send;
  std::function<void(QString path)> pickFile;
  std::function<void(QString path, qint64 durationMs)> voiceMessage;
  std::function<void(QString roomId, bool typing)> typing;
  std::function<void()> cancelReply;
};

// The state of the composer at the foot of an open chat: the field's text and selection as the
// field reports them, whether it may send, the open bottom panel, the typing notices with their
// stop timer, the voice recording with its 100 ms tick, the rows above the field, and the
// unsent text of each room for the run. The field shows what `fieldTextRequested` hands it.
class ComposerController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The open chat's ChatProvider.
  Q_PROPERTY(QObject* provider READ provider WRITE setProvider NOTIFY changed)
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY changed)
  Q_PROPERTY(bool sendOnEnter READ sendOnEnter WRITE setSendOnEnter NOTIFY changed)
  Q_PROPERTY(bool isGroupChat READ isGroupChat WRITE setGroupChat NOTIFY changed)
  // The members of the mention list (maps of userId, displayName, avatarUrl), or null.
  Q_PROPERTY(QVariant members READ members WRITE setMembers NOTIFY changed)
  // Empty: the signed-in account's.
  Q_PROPERTY(QString ownUserId READ ownUserId WRITE setOwnUserId NOTIFY changed)
  // The mention list's rows while it is open; none while it is closed.
  Q_PROPERTY(diz::chatview::MentionSuggestionsModel* suggestions READ suggestions CONSTANT)
  Q_PROPERTY(bool mentionListOpen READ mentionListOpen NOTIFY changed)
  Q_PROPERTY(bool convertingVideo READ convertingVideo NOTIFY changed)
  Q_PROPERTY(QString text READ text NOTIFY changed)
  Q_PROPERTY(bool hasText READ hasText NOTIFY changed)
  Q_PROPERTY(Panel panel READ panel NOTIFY changed)
  Q_PROPERTY(bool typing READ typing NOTIFY changed)
  Q_PROPERTY(bool recording READ recording NOTIFY changed)
  Q_PROPERTY(int recordedMs READ recordedMsInt NOTIFY changed)
  Q_PROPERTY(QString recordedTime READ recordedTime NOTIFY changed)
  Q_PROPERTY(int slowModeSecondsLeft READ slowModeSecondsLeft NOTIFY changed)
  Q_PROPERTY(Action action READ action NOTIFY changed)
  Q_PROPERTY(bool sending READ sending NOTIFY changed)
  // -1 while the progress is unknown.
  Q_PROPERTY(double uploadProgress READ uploadProgressValue NOTIFY changed)
  Q_PROPERTY(QString uploadText READ uploadText NOTIFY changed)
  Q_PROPERTY(QString uploadPercent READ uploadPercent NOTIFY changed)
  Q_PROPERTY(bool hasReply READ hasReply NOTIFY changed)
  Q_PROPERTY(QString replySenderName READ replySenderName NOTIFY changed)
  Q_PROPERTY(QString replyText READ replyText NOTIFY changed)
  Q_PROPERTY(bool replyImageLike READ replyImageLike NOTIFY changed)
  Q_PROPERTY(QString replyEventId READ replyEventId NOTIFY changed)
  // The replied-to message's content as JSON, for its thumbnail.
  Q_PROPERTY(QString replySource READ replySource NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
  // The in-app keyboard's suggestion bar: up to three words.
  Q_PROPERTY(QStringList wordSuggestions READ wordSuggestions NOTIFY changed)
  // The account's switches "useInAppKeyboard" and "keyboardSuggestions", read at each use.
  Q_PROPERTY(bool inAppKeyboard READ inAppKeyboard NOTIFY changed)
  Q_PROPERTY(bool keyboardSuggestions READ keyboardSuggestions NOTIFY changed)
  // At least one sticker pack is loaded: the sticker button shows.
  Q_PROPERTY(bool hasStickerPacks READ hasStickerPacks NOTIFY changed)
  // The card above the field ({url, title, description, host, image, hasImage}), or null; hidden
  // while a recording runs.
  Q_PROPERTY(QVariant linkPreview READ linkPreview NOTIFY linkPreviewChanged)

 public:
  enum class Panel { None, Emoji, Sticker, Keyboard };
  Q_ENUM(Panel)
  // What the button right of the field shows.
  enum class Action { SlowMode, Send, RecordingMic, Mic };
  Q_ENUM(Action)

  static constexpr std::chrono::milliseconds kTypingStop{5000};
  static constexpr std::chrono::milliseconds kRecordingTick{100};

  // What tests replace: the clock of the two timers, the recorder, the folder of pasted files.
  struct Parts {
    backend::Clock clock{};
    // Empty: the process-wide one.
    chat::VoiceRecorderService* recorder = nullptr;
    // Empty: the system's temporary folder.
    QString tempFolder{};
    // Empty: the process-wide LinkPreviewFetcher.
    chat::LinkPreviewService::Fetcher linkPreviewFetch{};
  };

  explicit ComposerController(QObject* parent = nullptr);
  // The chat closes: its text is kept for the run and a running typing notice ends.
  ~ComposerController() override;

  void setParts(Parts parts);
  void setActions(ComposerActions actions);

  QObject* provider() const;
  void setProvider(QObject* provider);
  QString roomId() const { return m_roomId; }
  // Another room: the text of the previous one is kept and the new one's put back.
  void setRoomId(const QString& roomId);
  bool sendOnEnter() const { return m_sendOnEnter; }
  void setSendOnEnter(bool on);
  bool isGroupChat() const { return m_isGroupChat; }
  void setGroupChat(bool group);
  QVariant members() const { return m_members; }
  void setMembers(const QVariant& members);
  QString ownUserId() const;
  void setOwnUserId(const QString& userId);
  MentionSuggestionsModel* suggestions() const { return m_suggestions; }
  // A trigger is set and there are members to offer.
  bool mentionListOpen() const;
  const QList<chat::Mention>& mentions() const { return m_mentions; }
  // The open list's rows; empty while it is closed.
  QList<chat::MentionCandidate> mentionCandidates() const;
  int highlightedCandidate() const;
  // Writes a row of the open list ({label, target, ...}) into the text, as a click on it does.
  Q_INVOKABLE void chooseMention(const QVariantMap& candidate);
  bool convertingVideo() const;

  QString text() const { return m_text; }
  bool hasText() const { return m_hasText; }
  Panel panel() const { return m_panel; }
  bool typing() const { return m_typing; }
  bool recording() const { return m_recording; }
  qint64 recordedMs() const { return m_recordedMs; }
  int recordedMsInt() const { return int(m_recordedMs); }
  QString recordedTime() const;
  int slowModeSecondsLeft() const;
  Action action() const;
  bool sending() const;
  std::optional<double> uploadProgress() const;
  double uploadProgressValue() const { return uploadProgress().value_or(-1); }
  QString uploadText() const;
  QString uploadPercent() const;
  bool hasReply() const;
  QString replySenderName() const;
  QString replyText() const;
  bool replyImageLike() const;
  QString replyEventId() const;
  QString replySource() const;
  QVariantMap texts() const { return m_texts; }
  QVariant linkPreview() const;
  chat::LinkPreviewService& linkPreviews() const { return *m_linkPreviews; }
  // The card's close button.
  Q_INVOKABLE void dismissLinkPreview();

  // The field's listener: its text or its selection changed (a selection of -1 is none).
  Q_INVOKABLE void onTextChanged(const QString& text, int selectionStart, int selectionEnd);
  // The field's key handler, before the field sees the key: true when it was used here.
  Q_INVOKABLE bool handleKey(int key, int modifiers, bool autoRepeat);
  Q_INVOKABLE void send();
  Q_INVOKABLE void toggleEmojiPanel();
  Q_INVOKABLE void toggleStickerPanel();
  bool hasStickerPacks() const;

  // The in-app keyboard's operations on the text and its caret.
  QStringList wordSuggestions() const { return m_wordSuggestions; }
  bool inAppKeyboard() const;
  bool keyboardSuggestions() const;
  // Replaces the selection (the end without one) and puts the caret after it; a text that
  // begins with no word character first learns the word it ends.
  Q_INVOKABLE void insertText(const QString& text);
  // After a word or digit: its blank becomes ". "; otherwise a blank.
  Q_INVOKABLE void doubleSpace();
  // The word at the caret becomes the suggestion and a blank.
  Q_INVOKABLE void applySuggestion(const QString& word);
  void learnFinishedWord();
  void refreshWordSuggestions();
  // A tap on the field: the keyboard opens while the in-app keyboard is on.
  Q_INVOKABLE void fieldTapped();
  // The start of the run of word characters that ends at the position.
  int wordStart(int position) const;
  // The word before the position (over characters that are none), or none.
  std::optional<QString> wordBefore(int position) const;
  // Tests answer the account's switches; unset: the app's settings.
  void setUserSwitch(std::function<bool(const QString&)> userSwitch) { m_userSwitch = std::move(userSwitch); }
  // A sticker chosen in the panel goes to the chat (slow mode holds it back) and the panel closes.
  Q_INVOKABLE void sendSticker(const QString& packId, const QString& stickerId);
  Q_INVOKABLE void fieldFocusChanged(bool focused);
  // A chosen emoji replaces the selection, or goes to the end without one.
  Q_INVOKABLE void insertEmoji(const QString& emoji);
  // Deletes the selection, or the code point before the caret.
  Q_INVOKABLE void deleteBackward();
  Q_INVOKABLE void cancelReply();
  Q_INVOKABLE void startRecording();
  Q_INVOKABLE void stopAndSendRecording();
  Q_INVOKABLE void cancelRecording();
  // A file from an entry of the attachment sheet ("gallery", "camera", "video", "file").
  Q_INVOKABLE void attachmentPicked(const QUrl& file, const QString& entry);
  Q_INVOKABLE void pasteFromClipboard();

  // The same steps, awaitable.
  QCoro::Task<void> runStartRecording();
  QCoro::Task<void> runStopAndSendRecording();
  QCoro::Task<void> runCancelRecording();
  // True when the clipboard held a file or picture that went to the chat.
  bool pasteFile();
  void pasteText();

 signals:
  void changed();
  // The field shows this text with the caret there.
  void fieldTextRequested(const QString& text, int cursor);
  void fieldFocusRequested(bool focused);
  // A text or file that the chat failed to send, in the user's words (also shown in the snack bar).
  void sendFailed(const QString& text);
  void linkPreviewChanged();

 private:
  void togglePanel(Panel panel);
  int caret() const;
  bool keyboardIncognitoOn() const;
  // Empties the field and what belongs to its text (after a send and before "/support").
  void clearField();
  QCoro::Task<void> runSupport(QString roomId);
  // A new preview service on the current parts; the previous one is disposed.
  void makeLinkPreviews();
  void replaceSelection(const QString& inserted);
  // `edited`: the text changed by the user's hand, which counts as typing.
  void applyText(const QString& text, int selectionStart, int selectionEnd, bool edited);
  void setFieldText(const QString& text, int cursor);
  void detectTrigger();
  void updateSuggestions();
  void closeMentionList();
  void insertCandidate(const chat::MentionCandidate& candidate);
  void notifyTyping(bool typing);
  void keepDraft();
  void restoreDraft();
  void endTyping();
  void restartTypingStop();
  void scheduleTick(quint64 generation);
  void handToPickFile(const QString& path);
  QString tempFolder() const;
  // A pasted file without a name of its own: "pasted-" and the milliseconds since 1970.
  QString pastedPath(const QString& extension) const;
  chat::VoiceRecorderService& recorder() const;
  chat::ChatProvider* chatProvider() const;

  Parts m_parts;
  ComposerActions m_actions;
  QPointer<chat::ChatProvider> m_provider;
  QMetaObject::Connection m_providerConnection;
  QString m_roomId;
  bool m_sendOnEnter = false;
  bool m_isGroupChat = false;
  QVariant m_members;
  QString m_ownUserId;
  MentionSuggestionsModel* m_suggestions = nullptr;
  chat::LinkPreviewService* m_linkPreviews = nullptr;
  QList<chat::Mention> m_mentions;
  std::optional<chat::MentionTrigger> m_trigger;
  QString m_text;
  int m_selectionStart = -1;
  int m_selectionEnd = -1;
  QString m_lastSeenText;
  bool m_hasText = false;
  Panel m_panel = Panel::None;
  bool m_typing = false;
  quint64 m_typingGeneration = 0;
  bool m_recording = false;
  qint64 m_recordedMs = 0;
  quint64 m_tickGeneration = 0;
  // The last Enter came with Shift: the line break it adds stays.
  bool m_shiftEnter = false;
  QVariantMap m_texts;
  QStringList m_wordSuggestions;
  std::function<bool(const QString&)> m_userSwitch;
  backend::LifetimeToken m_lifetime{"ComposerController"};
};

}  // namespace diz::chatview
