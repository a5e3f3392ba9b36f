/*
 * Holds the composer's state between the input field and the chat. Field changes enter through
 * onTextChanged and pass applyText, which feeds mentions, link previews, the typing notice and
 * word suggestions. Programmatic edits go the other way: the state changes first and the field is
 * then asked to follow, so its echo counts as no typing. Messages, files and typing notices go to
 * an installed action, otherwise to the chat provider. Timers and waits can outlast what started
 * them, so generation counters, lifetime guards and QPointers decide whether a late result still
 * counts.
 */
#include "chat/view/composer/composer_controller.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "chat/bubble/bubble_values.h"
#include "chat/chat_provider.h"
#include "chat/composer/composer_drafts.h"
#include "chat/composer/composer_rules.h"
#include "chat/composer/voice_recorder.h"
#include "chat/preview/link_preview_fetcher.h"
#include "chat/stickers/sticker_service.h"
#include "chat/storage/keyboard_dictionary.h"
#include "chat/support/support_service.h"
#include "chat/view/chat_screen_hooks.h"
#include "chat/view/composer/composer_hooks.h"
#include "chat/view/composer/composer_texts.h"
#include "chat/view/composer/support_command.h"
#include "chat/view/messages/link_preview_reader.h"
#include "log/dev_log.h"
#include "people/rooms/room_names.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QMimeDatabase>
#include <QSaveFile>

#include <array>
#include <utility>

namespace diz::chatview {

namespace {

using backend::DizMessage;

// The largest photo the gallery and camera entries hand on, and its JPEG quality.
constexpr int kPhotoEdge = 1280;
constexpr int kPhotoQuality = 70;

// Pairs a clipboard format with the extension of the temporary file that pasteFile writes for it.
struct ClipboardFormat {
  const char* mimeType;
  const char* extension;
};

// The formats a paste takes as a file, in this order.
constexpr std::array<ClipboardFormat, 8> kClipboardFormats{{
    {"image/png", "png"},
    {"image/jpeg", "jpg"},
    {"image/gif", "gif"},
    {"image/webp", "webp"},
    {"image/tiff", "tiff"},
    {"image/bmp", "bmp"},
    {"image/heic", "heic"},
    {"application/pdf", "pdf"},
}};

// The dictionary loads once; the open keyboard's bar then shows its suggestions.
QCoro::Task<void> loadDictionaryThenSuggest(QPointer<ComposerController> composer) {
  // The composer may be destroyed during this wait. The QPointer is then null and the suggestions
  // are skipped, while the dictionary still loads for the next composer.
  co_await chat::KeyboardDictionary::instance().ensureLoaded();
  if (composer) composer->refreshWordSuggestions();
}

QString nameOfSender(const DizMessage& message) {
  try {
    return rooms::memberDisplayName(message.roomId, message.senderId, message.senderName);
  } catch (...) {
    // No backend installed: the name the message carries, else the id's short form.
    if (message.senderName && !message.senderName->trimmed().isEmpty()) return *message.senderName;
    return rooms::shortUserName(message.senderId);
  }
}

// Null and invalid variants both become an empty list, so the result can go to the model without a
// further check.
QVariantList memberList(const QVariant& members) {
  return members.isNull() || !members.isValid() ? QVariantList{} : members.toList();
}

// A send handed to the chat runs on by itself; its failure is shown while the composer is there.
QCoro::Task<void> reportingFailure(QPointer<ComposerController> composer, QCoro::Task<void> send) {
  // The callers start this task detached and do not look at its result, so the failure has to be
  // turned into a text here.
  try {
    co_await std::move(send);
  } catch (...) {
    const QString failure = backend::errorText(std::current_exception());
    if (composer) {
      emit composer->sendFailed(failure);
      ComposerHooks::current().showSnackBar(failure);
    }
  }
}

}  // namespace

ComposerController::ComposerController(QObject* parent)
    : QObject(parent), m_suggestions(new MentionSuggestionsModel(this)), m_texts(composerTexts()) {
  // Room mentions start off; updateSuggestions allows them while the list is open in a group chat.
  m_suggestions->setRoomMentionsAllowed(false);
  // The sticker button follows the loaded packs.
  if (chat::StickerService* stickers = chat::StickerService::installed()) {
    connect(stickers, &chat::StickerService::revisionChanged, this, &ComposerController::changed);
  }
  // Also needed before any setParts: later methods use m_linkPreviews without a null check, so it
  // has to exist from here on. With the parts still unset it uses the shared fetcher.
  makeLinkPreviews();
}

ComposerController::~ComposerController() {
  // A recording tick already booked compares its generation and so drops out.
  m_tickGeneration++;
  // What the keyboard learned is saved at once.
  backend::startDetached(chat::KeyboardDictionary::instance().flushNow());
  m_linkPreviews->dispose();
  // The draft and the typing notice need m_roomId, m_text and the provider, so both are settled
  // here while the members are still alive.
  keepDraft();
  endTyping();
}

// The preview service takes its fetcher and clock when it is built, so new parts need a new
// service; the card of the old one goes with it.
void ComposerController::setParts(Parts parts) {
  m_parts = std::move(parts);
  makeLinkPreviews();
}

void ComposerController::makeLinkPreviews() {
  if (m_linkPreviews) {
    m_linkPreviews->dispose();
    // Deletion waits for the event loop, because the old service may still be on the call stack
    // when it is replaced.
    m_linkPreviews->deleteLater();
  }
  chat::LinkPreviewService::Parts parts;
  // Asks for the room and its permission at each search instead of fixing them when the service is
  // built, since the service lives on across setRoomId. No room, or a room without previews,
  // yields no link.
  parts.findLink = [this](const QString& text) -> std::optional<QUrl> {
    if (m_roomId.isEmpty() || !linkPreviewsAllowed(m_roomId)) return std::nullopt;
    return chat::firstPreviewableLink(text, ComposerHooks::current().isAppLink);
  };
  parts.fetch = m_parts.linkPreviewFetch ? m_parts.linkPreviewFetch : [](QUrl link) {
    return chat::LinkPreviewFetcher::shared().preview(std::move(link));
  };
  parts.clock = m_parts.clock;
  m_linkPreviews = new chat::LinkPreviewService(std::move(parts), this);
  connect(m_linkPreviews, &chat::LinkPreviewService::shownPreviewChanged, this,
          &ComposerController::linkPreviewChanged);
  // The new service has its own shown preview, so readers of linkPreview must look again.
  emit linkPreviewChanged();
}

// An invalid variant means there is no card to show.
QVariant ComposerController::linkPreview() const {
  const std::optional<chat::LinkPreview>& shown = m_linkPreviews->shownPreview();
  return shown ? QVariant(linkPreviewMap(*shown)) : QVariant();
}

void ComposerController::dismissLinkPreview() { m_linkPreviews->dismiss(); }

void ComposerController::setActions(ComposerActions actions) { m_actions = std::move(actions); }

QObject* ComposerController::provider() const { return m_provider.data(); }

chat::ChatProvider* ComposerController::chatProvider() const { return m_provider.data(); }

void ComposerController::setProvider(QObject* provider) {
  // The cast gives null for an object of another type, so such an object clears the provider just
  // as null does.
  auto* chat = qobject_cast<chat::ChatProvider*>(provider);
  if (chat == m_provider.data()) return;
  // A typing notice under way belongs to the chat that is left.
  endTyping();
  // Without this the chat that was left would go on emitting changed here.
  QObject::disconnect(m_providerConnection);
  m_provider = chat;
  if (chat) m_providerConnection = connect(chat, &chat::ChatProvider::changed, this, &ComposerController::changed);
  emit changed();
}

void ComposerController::setRoomId(const QString& roomId) {
  if (roomId == m_roomId) return;
  // Both calls read m_roomId, so they must run before it changes. From room A to room B, A's text
  // is kept and A's notice ended, then B's draft is restored; the other way round A's text would
  // be stored under B. The first room has nothing to settle.
  if (!m_roomId.isEmpty()) {
    keepDraft();
    endTyping();
  }
  m_roomId = roomId;
  restoreDraft();
  emit changed();
}

void ComposerController::setSendOnEnter(bool on) {
  if (on == m_sendOnEnter) return;
  m_sendOnEnter = on;
  emit changed();
}

void ComposerController::setGroupChat(bool group) {
  if (group == m_isGroupChat) return;
  m_isGroupChat = group;
  updateSuggestions();
  emit changed();
}

void ComposerController::setMembers(const QVariant& members) {
  m_members = members;
  updateSuggestions();
  emit changed();
}

// An id that was set wins. Otherwise the backend is asked on each call, so an account that becomes
// known later is seen without a setter call; the result is empty while neither knows one.
QString ComposerController::ownUserId() const {
  if (!m_ownUserId.isEmpty() || !backend::DizBackend::isInstalled()) return m_ownUserId;
  return backend::DizBackend::instance().graph().mirrorService().userId().value_or(QString());
}

void ComposerController::setOwnUserId(const QString& userId) {
  if (userId == m_ownUserId) return;
  m_ownUserId = userId;
  updateSuggestions();
  emit changed();
}

bool ComposerController::convertingVideo() const {
  const chat::ChatProvider* chat = chatProvider();
  return chat && chat->isConvertingVideo();
}

// A trigger alone does not open the list. Until members are set, handleKey judges keys as with a
// closed list.
bool ComposerController::mentionListOpen() const {
  return m_trigger.has_value() && !m_members.isNull() && m_members.isValid();
}

QList<chat::MentionCandidate> ComposerController::mentionCandidates() const {
  return mentionListOpen() ? m_suggestions->candidates() : QList<chat::MentionCandidate>{};
}

int ComposerController::highlightedCandidate() const { return m_suggestions->highlightedIndex(); }

// The view hands back a copy of a row, so the row is looked up again by label and target among the
// current ones. One that has gone in the meantime inserts nothing.
void ComposerController::chooseMention(const QVariantMap& candidate) {
  const QString label = candidate.value(QStringLiteral("label")).toString();
  const QString target = candidate.value(QStringLiteral("target")).toString();
  for (const chat::MentionCandidate& row : mentionCandidates()) {
    if (row.label == label && row.target == target) {
      insertCandidate(row);
      return;
    }
  }
}

// Hands the complete state to the model each time, so a setter changes its member and calls this
// without knowing what else the model depends on.
void ComposerController::updateSuggestions() {
  // The model only holds rows while the list is open, so a closed list takes no space.
  const bool open = mentionListOpen();
  m_suggestions->setOwnUserId(ownUserId());
  m_suggestions->setRoomMentionsAllowed(open && m_isGroupChat);
  m_suggestions->setQuery(m_trigger ? m_trigger->query : QString());
  m_suggestions->setMembers(open ? memberList(m_members) : QVariantList{});
}

void ComposerController::detectTrigger() {
  const std::optional<chat::MentionTrigger> trigger =
      chat::detectMentionTrigger(m_text, m_selectionStart, m_selectionEnd);
  // An unchanged trigger leaves here, so a highlight moved with the arrow keys survives reports
  // that do not alter it. A changed trigger, such as one more letter in the query, starts again at
  // the first row.
  if (trigger == m_trigger) return;
  m_trigger = trigger;
  updateSuggestions();
  m_suggestions->setHighlightedIndex(0);
}

// Forgets the trigger but leaves the text alone. The next report from the field runs detectTrigger
// and may open the list again.
void ComposerController::closeMentionList() {
  if (!m_trigger) return;
  m_trigger.reset();
  updateSuggestions();
  m_suggestions->setHighlightedIndex(0);
  emit changed();
}

void ComposerController::insertCandidate(const chat::MentionCandidate& candidate) {
  // A negative selection means the caret is unknown and counts as the end of the text: for "Hi
  // @an" that is 6.
  const int caret = m_selectionStart < 0 ? int(m_text.size()) : m_selectionStart;
  const std::optional<chat::MentionInsertion> inserted =
      chat::insertMention(m_text, m_trigger ? std::optional<int>(m_trigger->position) : std::nullopt, caret, candidate);
  if (!inserted) return;
  m_mentions.append(inserted->mention);
  // Not an edit to track: the mention just written stands where it was put.
  m_lastSeenText = inserted->text;
  setFieldText(inserted->text, inserted->caret);
  // setFieldText has already looked for a trigger in the new text. This closes the list where one
  // is still found at the caret, and does nothing when it is gone.
  closeMentionList();
}

QString ComposerController::recordedTime() const { return chat::recordedTimeText(m_recordedMs); }

// Admins never wait, and without a chat there is nothing to wait for; 0 lets send and
// startRecording go ahead.
int ComposerController::slowModeSecondsLeft() const {
  const chat::ChatProvider* chat = chatProvider();
  return chat && !chat->isAdmin() ? chat->slowModeSecondsLeft() : 0;
}

// The order of the checks is the rule. With 5 seconds left and text in the field the button shows
// SlowMode; at 0 it shows Send, even during a recording; without text the recording decides.
ComposerController::Action ComposerController::action() const {
  if (slowModeSecondsLeft() >= 1) return Action::SlowMode;
  if (m_hasText) return Action::Send;
  if (m_recording) return Action::RecordingMic;
  return Action::Mic;
}

bool ComposerController::sending() const {
  const chat::ChatProvider* chat = chatProvider();
  return chat && chat->isSending();
}

std::optional<double> ComposerController::uploadProgress() const {
  const chat::ChatProvider* chat = chatProvider();
  return chat ? chat->uploadProgress() : std::nullopt;
}

// A running conversion hides the file name. Otherwise a file a.zip gives the sending text followed
// by " a.zip", and a missing or empty name gives the text alone.
QString ComposerController::uploadText() const {
  if (convertingVideo()) return composerText("convertingVideo");
  QString text = composerText("sending");
  const chat::ChatProvider* chat = chatProvider();
  const std::optional<QString> name = chat ? chat->uploadFileName() : std::nullopt;
  if (name && !name->isEmpty()) text += QLatin1Char(' ') + *name;
  return text;
}

QString ComposerController::uploadPercent() const { return chat::uploadPercentText(uploadProgress()); }

// This and the reply getters below ask the chat each time and keep no copy, so clearing the target
// there empties the whole reply bar.
bool ComposerController::hasReply() const {
  const chat::ChatProvider* chat = chatProvider();
  return chat && chat->replyTarget().has_value();
}

QString ComposerController::replySenderName() const {
  const chat::ChatProvider* chat = chatProvider();
  const std::optional<DizMessage> target = chat ? chat->replyTarget() : std::nullopt;
  return target ? nameOfSender(*target) : QString();
}

QString ComposerController::replyText() const {
  const chat::ChatProvider* chat = chatProvider();
  const std::optional<DizMessage> target = chat ? chat->replyTarget() : std::nullopt;
  if (!target) return {};
  // The bar shows the target's text as it stands, reply quote included.
  return chat::bubble::isImageLike(*target) ? composerText("image") : target->displayText;
}

bool ComposerController::replyImageLike() const {
  const chat::ChatProvider* chat = chatProvider();
  const std::optional<DizMessage> target = chat ? chat->replyTarget() : std::nullopt;
  return target && chat::bubble::isImageLike(*target);
}

QString ComposerController::replyEventId() const {
  const chat::ChatProvider* chat = chatProvider();
  const std::optional<DizMessage> target = chat ? chat->replyTarget() : std::nullopt;
  return target ? target->eventId : QString();
}

QString ComposerController::replySource() const {
  const chat::ChatProvider* chat = chatProvider();
  const std::optional<DizMessage> target = chat ? chat->replyTarget() : std::nullopt;
  return target ? QString::fromStdString(target->content->dump()) : QString();
}

void ComposerController::onTextChanged(const QString& text, int selectionStart, int selectionEnd) {
  if (text == m_text) {
    // Only the caret moved, or the field shows what it was handed; that is no typing.
    applyText(text, selectionStart, selectionEnd, false);
    return;
  }
  // Read and cleared in one step, so one Shift+Enter allows one line break and the next edit is
  // judged anew.
  const bool shiftEnter = std::exchange(m_shiftEnter, false);
  if (m_sendOnEnter && !shiftEnter && chat::isEnterEdit(m_text, text)) {
    // An Enter that did not come through the key handler: the edit is dropped and the text sent
    // once this change has run its course.
    emit fieldTextRequested(m_text, m_selectionEnd < 0 ? int(m_text.size()) : m_selectionEnd);
    // Queued because the field is still inside its own change here, and send would empty it in the
    // middle. It sends m_text, which lacks the line break.
    QMetaObject::invokeMethod(this, &ComposerController::send, Qt::QueuedConnection);
    return;
  }
  applyText(text, selectionStart, selectionEnd, true);
}

// Shared by typing, caret moves and programmatic edits. The edited flag affects nothing but the
// typing notice and its timer.
void ComposerController::applyText(const QString& text, int selectionStart, int selectionEnd, bool edited) {
  m_selectionStart = selectionStart;
  m_selectionEnd = selectionEnd;
  m_text = text;
  // Mentions are carried from the last seen text to the new one. insertCandidate sets
  // m_lastSeenText beforehand to skip this, as its new mention already fits the new text and would
  // otherwise be moved once more.
  if (text != m_lastSeenText) {
    m_mentions = chat::trackMentions(m_mentions, m_lastSeenText, text);
    m_lastSeenText = text;
  }
  m_hasText = !text.trimmed().isEmpty();
  m_linkPreviews->onTextChanged(text);
  detectTrigger();
  // One notice goes out per spell of typing, until endTyping resets m_typing. Blank text does not
  // start one.
  if (edited && !m_typing && m_hasText) {
    m_typing = true;
    notifyTyping(true);
  }
  // A caret move prolongs a notice that is under way but does not begin one.
  if (edited || m_typing) restartTypingStop();
  // Must follow detectTrigger, because an open mention list takes the word suggestions away.
  refreshWordSuggestions();
  emit changed();
}

bool ComposerController::handleKey(int key, int modifiers, bool autoRepeat) {
  // onTextChanged sees the new text but not the key behind it, so the Shift state is noted here.
  // Each Enter overwrites it; other keys leave it as it is.
  if (key == Qt::Key_Return || key == Qt::Key_Enter) m_shiftEnter = (modifiers & Qt::ShiftModifier) != 0;
  // The same snapshot gives the count for the decision and the row to insert, so the two cannot
  // disagree.
  const QList<chat::MentionCandidate> candidates = mentionCandidates();
  const chat::ComposerKeyAction action = chat::handleComposerKey({key, modifiers, autoRepeat, true}, mentionListOpen(),
                                                                 int(candidates.size()), m_sendOnEnter);
  switch (action) {
    case chat::ComposerKeyAction::none: return false;
    case chat::ComposerKeyAction::closeList: closeMentionList(); return true;
    case chat::ComposerKeyAction::highlightUp: m_suggestions->moveHighlight(-1); return true;
    case chat::ComposerKeyAction::highlightDown: m_suggestions->moveHighlight(1); return true;
    case chat::ComposerKeyAction::insertHighlighted:
      insertCandidate(candidates.at(chat::clampedHighlight(highlightedCandidate(), int(candidates.size()))));
      return true;
    case chat::ComposerKeyAction::send: send(); return true;
    // Counts as handled although nothing happens, in contrast to none, which reports the key as
    // unused.
    case chat::ComposerKeyAction::swallow: return true;
  }
  return false;
}

void ComposerController::send() {
  // The key handler and the queued call from onTextChanged come here without asking action(), so
  // the wait is checked again.
  if (slowModeSecondsLeft() >= 1) return;
  const QList<chat::MentionCandidate> candidates = mentionCandidates();
  // While mention rows are offered, sending inserts the highlighted one instead; the message
  // itself goes out with the next send.
  if (!candidates.isEmpty()) {
    insertCandidate(candidates.at(chat::clampedHighlight(highlightedCandidate(), int(candidates.size()))));
    return;
  }
  const QString trimmed = m_text.trimmed();
  if (trimmed.isEmpty()) return;
  // The last word usually has no space after it that would have taught it. This has to run before
  // clearField, since it reads the text and the caret.
  learnFinishedWord();
  if (trimmed == QLatin1String("/support")) {
    // The field empties first; the command tells every outcome itself.
    clearField();
    backend::startDetached(runSupport(m_roomId));
    return;
  }
  // Takes the untrimmed text, because m_mentions were tracked against exactly that text.
  chat::ComposedText composed = chat::mentionsAtSending(m_text, m_mentions);
  // Started now: the card, the current link and the closed links are emptied by the send.
  chat::PendingLinkPreview preview = m_linkPreviews->pendingForSend(trimmed);
  // An installed action receives just the composed text; the preview goes along on the provider's
  // way.
  if (m_actions.send) {
    m_actions.send(std::move(composed));
  } else if (chat::ChatProvider* chat = chatProvider()) {
    backend::startDetached(reportingFailure(this, chat->sendText(std::move(composed), std::move(preview))));
  }
  // Does not wait for the send, so the next message can be typed at once. The text, mentions and
  // preview were taken above.
  clearField();
}

// Sets the members directly, since setFieldText would count as an edit and restart the typing
// timer. The state is empty before the field is asked to follow, so the field's echo matches
// m_text.
void ComposerController::clearField() {
  m_mentions.clear();
  m_lastSeenText.clear();
  m_text.clear();
  m_hasText = false;
  m_selectionStart = m_selectionEnd = 0;
  m_trigger.reset();
  updateSuggestions();
  emit fieldTextRequested(QString(), 0);
  endTyping();
  emit changed();
}

void ComposerController::toggleEmojiPanel() { togglePanel(Panel::Emoji); }

void ComposerController::toggleStickerPanel() { togglePanel(Panel::Sticker); }

// Takes the room by value, as the composer may change rooms during the command. After the wait it
// uses just locals and the installed hooks, so the outcome is told even when the page has been
// left.
QCoro::Task<void> ComposerController::runSupport(QString roomId) {
  chat::SupportService* support = supportServiceOfAccount();
  if (!support) co_return;
  QCoro::Task<chat::SupportOutcome> running = support->runSupportCommand(std::move(roomId));
  const chat::SupportOutcome outcome = co_await std::move(running);
  const ChatScreenHooks& hooks = ChatScreenHooks::current();
  if (outcome.ticketRoomId) {
    // Matrix room ids contain characters such as "!" and ":" that must not stand raw in a route:
    // "!a:b" leads to "/chat/%21a%3Ab".
    if (hooks.push)
      hooks.push(QStringLiteral("/chat/") + QString::fromLatin1(QUrl::toPercentEncoding(*outcome.ticketRoomId)));
    co_return;
  }
  QString text = hooks.translated(outcome.message);
  // Fills the placeholders in the translated text: with the value 3 under the name n, "{n} open"
  // becomes "3 open". A placeholder without a value stays as it stands.
  for (auto it = outcome.values.cbegin(); it != outcome.values.cend(); ++it) {
    text.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value().toString());
  }
  hooks.showSnackBar(text);
}

bool ComposerController::hasStickerPacks() const {
  const chat::StickerService* stickers = chat::StickerService::installed();
  return stickers && !stickers->packs().isEmpty();
}

// The sticker id is looked up within its pack alone. Unknown ids send nothing and leave the panel
// open; a match closes it.
void ComposerController::sendSticker(const QString& packId, const QString& stickerId) {
  const chat::StickerService* stickers = chat::StickerService::installed();
  if (!stickers) return;
  for (const chat::StickerPack& pack : stickers->packs()) {
    if (pack.id != packId) continue;
    for (const chat::Sticker& sticker : pack.stickers) {
      if (sticker.id != stickerId) continue;
      chat::OutgoingSticker outgoing{sticker.name,   sticker.mxcUrl, sticker.emoji,
                                     sticker.format, sticker.width,  sticker.height};
      if (chat::ChatProvider* chat = chatProvider()) {
        backend::startDetached(reportingFailure(this, chat->sendRespectingSlowMode(std::move(outgoing))));
      }
      m_panel = Panel::None;
      emit changed();
      return;
    }
  }
}

void ComposerController::togglePanel(Panel panel) {
  // An open panel takes the focus from the field; closing it gives the focus back.
  const bool closing = m_panel == panel;
  // Set before the focus request, because the field may answer through fieldFocusChanged, which
  // reads m_panel. Opening the emoji panel takes the focus away, and that handler closes the
  // keyboard panel on a loss of focus but leaves emoji and stickers open.
  m_panel = closing ? Panel::None : panel;
  emit fieldFocusRequested(closing);
  emit changed();
}

void ComposerController::fieldFocusChanged(bool focused) {
  // Compared below, so a repeated focus report neither emits changed nor starts another dictionary
  // load.
  const Panel before = m_panel;
  if (focused) {
    // Focus opens the in-app keyboard while it is on, and closes any other panel.
    m_panel = inAppKeyboard() ? Panel::Keyboard : Panel::None;
  } else if (m_panel == Panel::Keyboard) {
    m_panel = Panel::None;
  }
  if (m_panel == before) return;
  emit changed();
  if (m_panel == Panel::Keyboard) {
    backend::startDetached(loadDictionaryThenSuggest(QPointer<ComposerController>(this)));
  }
}

void ComposerController::fieldTapped() {
  // A tap on a field that already has the focus brings no focus change, so the keyboard has to be
  // opened from here.
  if (!inAppKeyboard() || m_panel == Panel::Keyboard) return;
  m_panel = Panel::Keyboard;
  emit changed();
  backend::startDetached(loadDictionaryThenSuggest(QPointer<ComposerController>(this)));
}

// A switch set on this composer wins outright, even when it answers false. Otherwise the app's
// hook decides, and without one the answer is off. keyboardSuggestions and keyboardIncognitoOn
// follow the same order.
bool ComposerController::inAppKeyboard() const {
  if (m_userSwitch) return m_userSwitch(QStringLiteral("useInAppKeyboard"));
  const auto& userSwitch = ChatScreenHooks::current().userSwitch;
  return userSwitch && userSwitch(QStringLiteral("useInAppKeyboard"));
}

bool ComposerController::keyboardSuggestions() const {
  if (m_userSwitch) return m_userSwitch(QStringLiteral("keyboardSuggestions"));
  const auto& userSwitch = ChatScreenHooks::current().userSwitch;
  return userSwitch && userSwitch(QStringLiteral("keyboardSuggestions"));
}

void ComposerController::insertText(const QString& text) {
  // A character such as a space ends the word before it, which is learned now because
  // replaceSelection moves the caret past it.
  if (!text.isEmpty() && !chat::isWordCharacter(text.front())) learnFinishedWord();
  replaceSelection(text);
}

void ComposerController::doubleSpace() {
  const int a = caret();
  // Turns the second space after a letter or digit into a full stop. For "Hi " with the caret at 3
  // the result is "Hi. " with the caret at 4. The check for at least 2 keeps both lookups inside
  // the text.
  if (a >= 2 && m_text.at(a - 1) == QLatin1Char(' ') && (m_text.at(a - 2).isLetterOrNumber())) {
    setFieldText(m_text.left(a - 1) + QStringLiteral(". ") + m_text.mid(a), a + 1);
    return;
  }
  insertText(QStringLiteral(" "));
}

void ComposerController::applySuggestion(const QString& word) {
  const int a = std::clamp(caret(), 0, int(m_text.size()));
  const int d = wordStart(a);
  // Read before the text changes, since the positions refer to the old text.
  const std::optional<QString> previous = wordBefore(d);
  setFieldText(m_text.left(d) + word + QLatin1Char(' ') + m_text.mid(a), int(d + word.size() + 1));
  if (!keyboardIncognitoOn()) chat::KeyboardDictionary::instance().learnTypedWord(word, previous);
}

void ComposerController::learnFinishedWord() {
  // Nothing is learned in incognito, nor from text typed while the in-app keyboard or its
  // suggestions are off.
  if (!inAppKeyboard() || !keyboardSuggestions() || keyboardIncognitoOn()) return;
  // Steps back over what follows the word. In "Hi there, " with the caret at 10 the end moves to 8
  // and the start to 3, so "there" is learned with "Hi" before it.
  int end = std::clamp(caret(), 0, int(m_text.size()));
  while (end > 0 && !chat::isWordCharacter(m_text.at(end - 1))) --end;
  if (end == 0) return;
  const int start = wordStart(end);
  chat::KeyboardDictionary::instance().learnTypedWord(m_text.mid(start, end - start), wordBefore(start));
}

void ComposerController::refreshWordSuggestions() {
  QStringList next;
  if (m_panel == Panel::Keyboard && keyboardSuggestions() && !mentionListOpen()) {
    chat::KeyboardDictionary& dictionary = chat::KeyboardDictionary::instance();
    // Starts the load without waiting for it. loadDictionaryThenSuggest calls this method again
    // once the words are there.
    if (!dictionary.isLoaded()) {
      backend::startDetached(loadDictionaryThenSuggest(QPointer<ComposerController>(this)));
    }
    const int a = std::clamp(caret(), 0, int(m_text.size()));
    const int d = wordStart(a);
    next = dictionary.suggest(m_text.mid(d, a - d), wordBefore(d));
  }
  // An unchanged list ends here, which spares the view a second changed signal on most calls from
  // applyText.
  if (next == m_wordSuggestions) return;
  m_wordSuggestions = next;
  emit changed();
}

int ComposerController::wordStart(int position) const {
  // Walks left to the first letter of the word around or before the position: in "ab cd" both 4
  // and 3 give 3. A result equal to the position means no word has been begun there.
  int at = std::clamp(position, 0, int(m_text.size()));
  while (at > 0 && chat::isWordCharacter(m_text.at(at - 1))) --at;
  return at;
}

std::optional<QString> ComposerController::wordBefore(int position) const {
  // Skips spaces and punctuation first, so in "one, two" the position 5 finds "one". With no word
  // to the left the result is nullopt.
  int end = std::clamp(position, 0, int(m_text.size()));
  while (end > 0 && !chat::isWordCharacter(m_text.at(end - 1))) --end;
  if (end == 0) return std::nullopt;
  const int start = wordStart(end);
  return m_text.mid(start, end - start);
}

int ComposerController::caret() const {
  // The upper limit matters because the stored caret may lie behind the end of a text that became
  // shorter.
  return m_selectionStart < 0 ? int(m_text.size()) : std::min(m_selectionStart, int(m_text.size()));
}

bool ComposerController::keyboardIncognitoOn() const {
  if (m_userSwitch) return m_userSwitch(QStringLiteral("keyboardIncognito"));
  const auto& userSwitch = ChatScreenHooks::current().userSwitch;
  return userSwitch && userSwitch(QStringLiteral("keyboardIncognito"));
}

void ComposerController::insertEmoji(const QString& emoji) { replaceSelection(emoji); }

void ComposerController::replaceSelection(const QString& inserted) {
  // Without a selection the insertion goes to the end.
  const qsizetype length = m_text.size();
  qsizetype start = length;
  qsizetype end = length;
  // The two ends may come in either order, so they are sorted before clamping. In "abcd" with 1
  // and 3 selected, inserting "X" gives "aXd" with the caret at 2.
  if (m_selectionStart >= 0 && m_selectionEnd >= 0) {
    start = std::clamp<qsizetype>(std::min(m_selectionStart, m_selectionEnd), 0, length);
    end = std::clamp<qsizetype>(std::max(m_selectionStart, m_selectionEnd), 0, length);
  }
  setFieldText(m_text.left(start) + inserted + m_text.mid(end), int(start + inserted.size()));
}

void ComposerController::deleteBackward() {
  const qsizetype length = m_text.size();
  // An unknown caret counts as the end, so the key removes the last character.
  if (m_selectionStart < 0 || m_selectionEnd < 0) {
    m_selectionStart = m_selectionEnd = int(length);
  }
  qsizetype start = std::clamp<qsizetype>(std::min(m_selectionStart, m_selectionEnd), 0, length);
  const qsizetype end = std::clamp<qsizetype>(std::max(m_selectionStart, m_selectionEnd), 0, length);
  // A selection is removed whole; without one the character before the caret goes, and at the
  // start of the text nothing happens.
  if (start == end) {
    if (start == 0) return;
    // Characters beyond the basic plane, such as many emoji, take two UTF-16 units. With the caret
    // behind one, both units go; removing a single unit would leave half a character in the text.
    start -= (start >= 2 && m_text.at(start - 1).isLowSurrogate() && m_text.at(start - 2).isHighSurrogate()) ? 2 : 1;
  }
  setFieldText(m_text.left(start) + m_text.mid(end), int(start));
}

void ComposerController::cancelReply() {
  if (m_actions.cancelReply) {
    m_actions.cancelReply();
  } else if (chat::ChatProvider* chat = chatProvider()) {
    chat->clearReplyTarget();
  }
}

// This and the next two return at once and leave the work to coroutines. Those check m_recording
// themselves, since a tap may arrive after the state has changed.
void ComposerController::startRecording() { backend::startDetached(runStartRecording()); }

void ComposerController::stopAndSendRecording() { backend::startDetached(runStopAndSendRecording()); }

void ComposerController::cancelRecording() { backend::startDetached(runCancelRecording()); }

QCoro::Task<void> ComposerController::runStartRecording() {
  // The button offers no start while the wait runs, a recording runs or there is text.
  if (m_recording || slowModeSecondsLeft() >= 1) co_return;
  // Taken before the wait, which the composer may not outlive; the check has to come before any
  // member is used again.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  chat::VoiceRecorderService& service = recorder();
  const bool started = co_await service.start();
  guard.check();
  if (!started) {
    ComposerHooks::current().showSnackBar(composerText("microphoneDenied"));
    co_return;
  }
  // Set once the recorder has really started, so a refused microphone leaves the button as it was.
  m_recording = true;
  m_recordedMs = 0;
  // The new generation gives this recording its own chain of ticks; one left over from an earlier
  // recording no longer matches.
  scheduleTick(++m_tickGeneration);
  emit changed();
}

QCoro::Task<void> ComposerController::runStopAndSendRecording() {
  if (!m_recording) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Ends the count before the wait, so the time the recorder takes to finish does not lengthen the
  // duration that is handed on.
  m_tickGeneration++;
  chat::VoiceRecorderService& service = recorder();
  const std::optional<QString> file = co_await service.stop();
  guard.check();
  m_recording = false;
  emit changed();
  // Without a file the recording is over all the same, but there is nothing to send.
  if (!file) co_return;
  if (m_actions.voiceMessage) {
    m_actions.voiceMessage(*file, m_recordedMs);
  } else if (chat::ChatProvider* chat = chatProvider()) {
    backend::startDetached(chat->sendVoiceMessage(*file, m_recordedMs));
  }
}

QCoro::Task<void> ComposerController::runCancelRecording() {
  if (!m_recording) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // The same order as for sending: the ticks end first, and m_recording falls once the recorder is
  // done. No file is handed on.
  m_tickGeneration++;
  chat::VoiceRecorderService& service = recorder();
  co_await service.cancel();
  guard.check();
  m_recording = false;
  emit changed();
}

void ComposerController::scheduleTick(quint64 generation) {
  // The shown time counts ticks, not the clock.
  m_parts.clock.callLater(kRecordingTick, this, [this, generation] {
    // A tick from a stopped or older recording ends its chain here. A valid one books its
    // successor, so each generation has a single chain and no time is counted twice.
    if (generation != m_tickGeneration || !m_recording) return;
    m_recordedMs += kRecordingTick.count();
    emit changed();
    scheduleTick(generation);
  });
}

void ComposerController::attachmentPicked(const QUrl& file, const QString& entry) {
  // An address that is not a local file is tried as a path as it stands; the existence check below
  // drops it when nothing is there.
  const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
  if (path.isEmpty()) return;
  const QFileInfo info(path);
  if (!info.exists()) return;
  if (entry == QLatin1String("file")) {
    // MatchExtension judges by the name alone, so a large file is not read to find its type.
    const QString mimeType = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).name();
    if (chat::isAttachmentTooLarge(mimeType, info.size())) {
      ComposerHooks::current().showSnackBar(composerText("fileTooLarge"));
      return;
    }
    handToPickFile(path);
    return;
  }
  if (entry == QLatin1String("gallery") || entry == QLatin1String("camera")) {
    // Photos go on at most 1280 px on their longer edge, as JPEG.
    QImageReader reader(path);
    // Applies the orientation stored in the photo while reading, so a turned picture is upright in
    // the JPEG written below.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // A photo of 4000 x 3000 is read as 1280 x 960, while 800 x 600 keeps its size but is still
    // rewritten as JPEG. The limit is a square, so a quarter turn does not change the result.
    // Setting the size before read avoids holding the full picture where the format can scale
    // while decoding.
    if (size.isValid() && (size.width() > kPhotoEdge || size.height() > kPhotoEdge)) {
      reader.setScaledSize(size.scaled(kPhotoEdge, kPhotoEdge, Qt::KeepAspectRatio));
    }
    const QImage photo = reader.read();
    // A picture that Qt cannot read goes on as the original file.
    if (photo.isNull()) {
      handToPickFile(path);
      return;
    }
    const QString target = tempFolder() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".jpg");
    QSaveFile out(target);
    // QSaveFile puts the file in place at commit, so a failed write leaves no half photo under the
    // target name. In that case the original is handed on.
    if (out.open(QIODevice::WriteOnly) && photo.save(&out, "JPEG", kPhotoQuality) && out.commit()) {
      handToPickFile(target);
    } else {
      handToPickFile(path);
    }
    return;
  }
  // A video is converted before sending.
  handToPickFile(path);
}

void ComposerController::pasteFromClipboard() {
  // A file wins over text: when the clipboard offers a picture and text together, just the picture
  // is taken.
  if (!pasteFile()) pasteText();
}

bool ComposerController::pasteFile() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  if (!data) return false;
  for (const ClipboardFormat& format : kClipboardFormats) {
    const QString mimeType = QLatin1String(format.mimeType);
    if (!data->hasFormat(mimeType)) continue;
    const QByteArray bytes = data->data(mimeType);
    // A format may be announced without delivering bytes; the next one is then tried.
    if (bytes.isEmpty()) continue;
    const QString path = pastedPath(QLatin1String(format.extension));
    QSaveFile out(path);
    // A short write counts as a failure as well. The loop goes on to the next format and stops at
    // the first file handed on, so one paste gives at most one file.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) continue;
    handToPickFile(path);
    return true;
  }
  if (data->hasImage()) {
    // A picture copied inside the app comes as an image, not as PNG bytes.
    const QImage image = qvariant_cast<QImage>(data->imageData());
    const QString path = pastedPath(QStringLiteral("png"));
    QSaveFile out(path);
    if (!image.isNull() && out.open(QIODevice::WriteOnly) && image.save(&out, "PNG") && out.commit()) {
      handToPickFile(path);
      return true;
    }
  }
  const QList<QUrl> urls = data->urls();
  // Comes last, for a file copied elsewhere. The first address alone counts, it must be local, and
  // an empty file is passed over. The file is handed on under its own path, without a copy.
  if (!urls.isEmpty() && urls.first().isLocalFile()) {
    const QFileInfo file(urls.first().toLocalFile());
    if (file.exists() && file.size() > 0) {
      handToPickFile(file.filePath());
      return true;
    }
  }
  // Tells pasteFromClipboard to go on with the text.
  return false;
}

void ComposerController::pasteText() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  const QString pasted = clipboard ? clipboard->text() : QString();
  if (!pasted.isEmpty()) replaceSelection(pasted);
}

void ComposerController::setFieldText(const QString& text, int cursor) {
  // The field reports the change back through onTextChanged, which then finds nothing new.
  applyText(text, cursor, cursor, true);
  // Must come after applyText. Asked first, the field would report a text that onTextChanged does
  // not know yet, and an inserted line break could be taken for an Enter and sent.
  emit fieldTextRequested(text, cursor);
}

void ComposerController::keepDraft() {
  // The mentions are stored with the text, because the text alone does not tell which names in it
  // are mentions.
  chat::ComposerDrafts::shared().keep(m_roomId, chat::ComposerDraft{m_text, m_mentions});
}

// Sets the members directly, as a restored draft is no typing and must not send a notice. Without
// a draft the field is emptied, so the text of the room before does not carry over.
void ComposerController::restoreDraft() {
  const std::optional<chat::ComposerDraft> draft = chat::ComposerDrafts::shared().take(m_roomId);
  const QString text = draft ? draft->text : QString();
  m_mentions = draft ? draft->mentions : QList<chat::Mention>{};
  m_trigger.reset();
  updateSuggestions();
  m_text = text;
  // Has to match the restored text, or the next applyText would move the restored mentions as if
  // the whole text had been edited.
  m_lastSeenText = text;
  m_hasText = !text.trimmed().isEmpty();
  m_selectionStart = m_selectionEnd = int(text.size());
  // The echo of this request passes applyText, which hands the draft to the link previews.
  emit fieldTextRequested(text, int(text.size()));
}

void ComposerController::endTyping() {
  // Raised even when no notice is out, so a stop timer already booked finds itself outdated. The
  // notice itself is taken back just when one was given.
  m_typingGeneration++;
  if (!m_typing) return;
  m_typing = false;
  notifyTyping(false);
}

void ComposerController::notifyTyping(bool typing) {
  if (m_actions.typing) {
    m_actions.typing(m_roomId, typing);
  } else if (chat::ChatProvider* chat = chatProvider()) {
    backend::startDetached(chat->sendTyping(typing));
  }
}

void ComposerController::restartTypingStop() {
  // Each call outdates the timer before it. Of three quick edits the third one's timer alone ends
  // the notice, kTypingStop after that edit.
  const quint64 generation = ++m_typingGeneration;
  m_parts.clock.callLater(kTypingStop, this, [this, generation] {
    if (generation != m_typingGeneration || !m_typing) return;
    endTyping();
    emit changed();
  });
}

void ComposerController::handToPickFile(const QString& path) {
  if (m_actions.pickFile) {
    m_actions.pickFile(path);
  } else if (chat::ChatProvider* chat = chatProvider()) {
    backend::startDetached(reportingFailure(this, chat->sendPickedFile(path)));
  }
}

QString ComposerController::pastedPath(const QString& extension) const {
  // The time in milliseconds gives successive pastes different names, so a later one does not
  // replace a file that is still being sent.
  return tempFolder() + QStringLiteral("/pasted-") + QString::number(QDateTime::currentMSecsSinceEpoch()) +
         QLatin1Char('.') + extension;
}

QString ComposerController::tempFolder() const {
  // Callers add the slash themselves, so a folder set in the parts is given without one.
  return m_parts.tempFolder.isEmpty() ? QDir::tempPath() : m_parts.tempFolder;
}

chat::VoiceRecorderService& ComposerController::recorder() const {
  // Looked up at each use. A recorder from the parts belongs to whoever set it and must outlive
  // the recordings made with it.
  return m_parts.recorder ? *m_parts.recorder : chat::VoiceRecorderService::shared();
}

}  // namespace diz::chatview

#include "moc_composer_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
