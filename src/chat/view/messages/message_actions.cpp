/*
 * Carries out what a user does with one message of the open chat and works out which actions that
 * message offers. message() looks an event id up in the provider's timeline at each call, and
 * entries(), the synchronous actions and the run coroutines work on the copy it returns. The
 * asynchronous actions hand their id by value to a detached run coroutine and return at once, so
 * pointing the sheet at another message does not redirect work already started. Retry, cancel,
 * picture copy, edit, delete and picture save pass their work as a step to runShowingFailure(),
 * which turns an exception into a snack bar, while a failed pin is only logged.
 */
#include "chat/view/messages/message_actions.h"

#include "backend/base/backend_errors.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/crypto_service.h"
#include "backend/services/media_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "backend/timeline/room_timeline.h"
#include "chat/account_chat_services.h"
#include "chat/actions/message_keys_again.h"
#include "chat/chat_provider.h"
#include "chat/edit_folding.h"
#include "chat/indicators/pinned_events.h"
#include "chat/key_give_up_registry.h"
#include "chat/text/message_text.h"
#include "chat/view/messages/attachment_opening.h"
#include "chat/view/messages/image_saving.h"
#include "chat/view/messages/message_action_hooks.h"
#include "chat/view/messages/message_action_texts.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStandardPaths>

#include <chrono>
#include <memory>

namespace diz::chatview {

namespace {

using backend::DizBackend;

// Four seconds, for the snack bars this class shows itself; the reaction sender passes its own
// duration through the hook it is given.
constexpr std::chrono::milliseconds kSnackShownFor{4000};

}  // namespace

// The reaction sender reaches the backend and the snack bar only through these functions. They
// capture nothing and look the backend up when called, so the object can be built before a backend
// is installed.
MessageActions::MessageActions(QObject* parent)
    : QObject(parent),
      m_reactions(chat::ReactionSender::Parts{
          [](QString roomId, QString eventId, QString key) {
            return DizBackend::instance().roomsFacade().react(std::move(roomId), std::move(eventId), std::move(key));
          },
          [](QString roomId, QString eventId) {
            return DizBackend::instance().roomStateAccess().redactEvent(std::move(roomId), std::move(eventId));
          },
          &MessageActions::ownUserId,
          [](const QString& text, std::chrono::milliseconds shownFor) {
            MessageActionHooks::current().showSnackBar(text, shownFor);
          },
      }) {}

MessageActions::~MessageActions() = default;

// Empty while no backend is installed. Callers have to keep "no account" apart from "somebody
// else's message", so the result is tested before it is compared with a sender id.
std::optional<QString> MessageActions::ownUserId() {
  if (!DizBackend::isInstalled()) return std::nullopt;
  return DizBackend::instance().graph().mirrorService().userId();
}

QObject* MessageActions::provider() const { return m_provider.data(); }

// A borrowed pointer: m_provider is a QPointer, so this turns null by itself once the provider is
// destroyed.
chat::ChatProvider* MessageActions::chat() const { return m_provider.data(); }

QString MessageActions::roomId() const { return m_provider ? m_provider->roomId() : QString(); }

// Null and an object of another type both come out of the cast as null and clear the provider. The
// old connection is cut before the new one is made; otherwise the previous chat would go on
// triggering changed() here.
void MessageActions::setProvider(QObject* provider) {
  auto* chat = qobject_cast<chat::ChatProvider*>(provider);
  if (chat == m_provider) return;
  disconnect(m_providerChanges);
  m_provider = chat;
  // The entries follow the message's send state.
  if (chat) m_providerChanges = connect(chat, &chat::ChatProvider::changed, this, &MessageActions::changed);
  emit changed();
}

// The provider is not asked whether it holds the id: the sheet may name a message before the chat
// is set, and entries() then answers with found = false.
void MessageActions::setEventId(const QString& eventId) {
  if (eventId == m_eventId) return;
  m_eventId = eventId;
  emit changed();
}

// The two pin labels are not taken from the shared text table but translated from their German
// wording by the hooks; insert() would replace an entry of the same name.
QVariantMap MessageActions::texts() const {
  QVariantMap texts = messageActionTexts();
  const MessageActionHooks& hooks = MessageActionHooks::current();
  texts.insert(QStringLiteral("pin"), hooks.translated(QStringLiteral("Anpinnen")));
  texts.insert(QStringLiteral("unpin"), hooks.translated(QStringLiteral("Pin lösen")));
  return texts;
}

// Empty without a provider, without a timeline, for an empty id and for a message the timeline
// does not hold. The result is a copy, so a coroutine can keep it across a suspension while the
// timeline moves on.
std::optional<backend::DizMessage> MessageActions::message(const QString& eventId) const {
  if (!m_provider || eventId.isEmpty()) return std::nullopt;
  // The message as its bubble shows it: its newest edit folded in, its reactions and id kept.
  if (const std::shared_ptr<backend::RoomTimeline> timeline = m_provider->timeline()) {
    return chat::findMessageWithEdits(timeline->messageSnapshot(), eventId);
  }
  return std::nullopt;
}

// Turns the decision of messageActionEntries() into the map the sheet reads. It takes everything
// it needs as arguments and touches neither the chat nor the backend, so the same message, user
// and facts decide the result.
QVariantMap MessageActions::entriesOf(const backend::DizMessage& message, const std::optional<QString>& ownUserId,
                                      const chat::ActionRoomFacts& facts) {
  const chat::MessageActionEntries entries = chat::messageActionEntries(message, ownUserId, facts);
  return {
      {QStringLiteral("found"), true},
      {QStringLiteral("keysAgain"), entries.keysAgain},
      {QStringLiteral("reply"), entries.reply},
      {QStringLiteral("forward"), entries.forward},
      {QStringLiteral("pin"), entries.pin},
      {QStringLiteral("unpin"), entries.unpin},
      {QStringLiteral("copyImage"), entries.copyImage},
      {QStringLiteral("copy"), entries.copy},
      {QStringLiteral("edit"), entries.edit},
      {QStringLiteral("deleteForMe"), entries.deleteForMe},
      {QStringLiteral("deleteForEveryone"), entries.deleteForEveryone},
      {QStringLiteral("saveImage"), entries.saveImage},
      {QStringLiteral("report"), entries.report},
      {QStringLiteral("retry"), entries.retry},
      {QStringLiteral("cancelSend"), entries.cancelSend},
  };
}

// Collects the facts from the room cache and the room state without waiting for the network in a
// coroutine. Without a backend the default facts are returned.
chat::ActionRoomFacts MessageActions::roomFactsOf(const backend::DizMessage& message) {
  chat::ActionRoomFacts facts;
  if (!DizBackend::isInstalled()) return facts;
  DizBackend& backend = DizBackend::instance();
  facts.room = backend.roomsFacade().room(message.roomId);
  if (const std::optional<backend::CachedPowerLevels> levels =
          backend.roomsFacade().cachedPowerLevels(message.roomId)) {
    // Two cases stay apart here: no cached levels leave the default in place, while cached levels
    // without content count as an empty object.
    facts.powerLevels = levels->content.value_or(Json::object());
  }
  backend::RoomStateAccess& state = backend.roomStateAccess();
  facts.mayPin = state.canWriteState(message.roomId, chat::kPinnedEventsType);
  try {
    facts.isPinned = chat::pinnedEventIds(state, message.roomId).contains(message.eventId);
  } catch (...) {
    // An unreadable list: nothing is known to be pinned.
    facts.isPinned = false;
  }
  return facts;
}

// Computed afresh at each read; bindings learn through changed() when to read again. For a message
// the chat does not hold, the map has the single key found = false, and the other names read as
// undefined in QML, which counts as false there.
QVariantMap MessageActions::entries() const {
  const std::optional<backend::DizMessage> found = message(m_eventId);
  if (!found) return {{QStringLiteral("found"), false}};
  const chat::ActionRoomFacts facts = roomFactsOf(*found);
  const bool own = ownUserId() && found->senderId == *ownUserId();
  // Only a record for the log, with no effect on the entries: the message is someone else's, the
  // room is not known to be direct, and the facts give no right to redact others. An unknown room
  // counts as not direct.
  if (!own && !(facts.room && facts.room->isDirect) && !chat::mayRedactOthers(facts)) {
    log::DebugLog::instance().recordFallback(QStringLiteral("darfFremdeLoeschen"));
  }
  return entriesOf(*found, ownUserId(), facts);
}

void MessageActions::sendReaction(const QString& key) { sendReactionTo(m_eventId, key); }

void MessageActions::sendReactionTo(const QString& eventId, const QString& key) {
  backend::startDetached(runSendReaction(eventId, key));
}

void MessageActions::toggleReaction(const QString& eventId, const QString& key) {
  backend::startDetached(runToggleReaction(eventId, key));
}

// The parameters are values because a detached coroutine outlives the call that started it;
// references would dangle after the first suspension. An empty key or an unknown message ends it
// before anything is sent.
QCoro::Task<void> MessageActions::runSendReaction(QString eventId, QString key) {
  const std::optional<backend::DizMessage> found = message(eventId);
  if (!found || key.isEmpty()) co_return;
  // Taken before the first suspension and checked after it: this object may be destroyed while the
  // request runs, and the check has to come before any further use of its members.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await m_reactions.sendReaction(*found, key);
  guard.check();
}

// Same frame as runSendReaction(), but the sender gets to decide between adding and taking back.
QCoro::Task<void> MessageActions::runToggleReaction(QString eventId, QString key) {
  const std::optional<backend::DizMessage> found = message(eventId);
  if (!found || key.isEmpty()) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await m_reactions.toggleReaction(*found, key);
  guard.check();
}

// m_provider needs no check of its own, since message() finds nothing without one. The false
// result lets the caller tell that no reply was started.
bool MessageActions::reply() {
  const std::optional<backend::DizMessage> found = message(m_eventId);
  if (!found) return false;
  m_provider->setReplyTarget(*found);
  return true;
}

// The message travels to the forward page as a copy inside the QVariant, so the page does not
// depend on this chat's timeline. Without a push hook nothing happens.
void MessageActions::forward() {
  const std::optional<backend::DizMessage> found = message(m_eventId);
  const MessageActionHooks& hooks = MessageActionHooks::current();
  if (!found || !hooks.push) return;
  hooks.push(QStringLiteral("/forward"), QVariant::fromValue(*found));
}

// message() folds edits in, so the text copied is that of the newest edit, without the quote a
// reply carries in front.
void MessageActions::copyText() {
  const std::optional<backend::DizMessage> found = message(m_eventId);
  if (!found) return;
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    clipboard->setText(chat::stripReplyFallback(found->displayText));
  MessageActionHooks::current().showSnackBar(messageActionText("messageCopied"), kSnackShownFor);
}

void MessageActions::requestKeysAgain() { backend::startDetached(runRequestKeysAgain(m_eventId)); }

// The text to show is the request's own result, so this does not go through runShowingFailure().
// The registry is passed as a raw pointer that has to stay valid across the await.
QCoro::Task<void> MessageActions::runRequestKeysAgain(QString eventId) {
  const std::optional<backend::DizMessage> found = message(eventId);
  if (!found || !DizBackend::isInstalled()) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  backend::AccountGraph& graph = DizBackend::instance().graph();
  // The account's record, held with its graph while the request runs.
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  chat::KeyGiveUpRegistry& givenUp = chat::AccountChatServices::of(graph).givenUpKeys();
  const QString text = co_await chat::requestMessageKeysAgain(*found, DizBackend::instance().cryptoService(), &givenUp);
  guard.check();
  MessageActionHooks::current().showSnackBar(text, kSnackShownFor);
}

void MessageActions::retrySend() { backend::startDetached(runRetrySend(m_eventId)); }

void MessageActions::cancelSend() { backend::startDetached(runCancelSend(m_eventId)); }

// Copying m_provider keeps the step on the chat the action began in, even if the sheet gets
// another one. The step may use it without a null check because runShowingFailure() first looks
// the message up, which fails without a provider, and starts the step without suspending in
// between.
QCoro::Task<void> MessageActions::runRetrySend(QString eventId) {
  const QPointer<chat::ChatProvider> chat = m_provider;
  // Named first: g++ 12 may destroy a capturing lambda twice when it becomes a temporary inside co_await.
  std::function<QCoro::Task<void>()> step = [chat, eventId]() -> QCoro::Task<void> {
    co_await chat->retrySend(eventId);
  };
  co_await runShowingFailure(eventId, std::move(step));
}

// A false result from cancelSend() is turned into an exception, so that "could not be cancelled"
// reaches the user on the same path as a thrown failure.
QCoro::Task<void> MessageActions::runCancelSend(QString eventId) {
  const QPointer<chat::ChatProvider> chat = m_provider;
  std::function<QCoro::Task<void>()> step = [chat, eventId]() -> QCoro::Task<void> {
    const bool cancelled = co_await chat->cancelSend(eventId);
    // The core no longer holds it (it went out meanwhile, or is gone).
    if (!cancelled) throw backend::NoSdkPathError(QStringLiteral("Senden abbrechen"));
  };
  co_await runShowingFailure(eventId, std::move(step));
}

// The step is owned by this coroutine's frame, which matters: a lambda coroutine reads its
// captures from the lambda object, so that object has to live until the step has finished. An
// unknown message means the step is never started. Success shows nothing here; a step that wants a
// confirmation shows it itself as its last act.
QCoro::Task<void> MessageActions::runShowingFailure(QString eventId, std::function<QCoro::Task<void>()> step,
                                                    bool asError) {
  if (!message(eventId)) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  std::exception_ptr failure;
  try {
    co_await step();
  } catch (const backend::ObjectGone&) {
    // The object a step worked for is gone, so there is no one left to tell; the exception is
    // passed on instead of being shown.
    throw;
  } catch (...) {
    // Kept rather than handled on the spot, so that the lifetime check below runs after success
    // and failure alike, before any message is shown.
    failure = std::current_exception();
  }
  guard.check();
  const MessageActionHooks& hooks = MessageActionHooks::current();
  if (!failure) co_return;
  if (asError) {
    hooks.showError(hooks.textOf(failure), kSnackShownFor);
  } else {
    hooks.showSnackBar(hooks.textOf(failure), kSnackShownFor);
  }
}

void MessageActions::togglePin() { backend::startDetached(runTogglePin(m_eventId)); }

// Pin or unpin is decided by the list as it stands now, not by the entry the sheet displayed.
// Reading happens inside the try block too: if the list cannot be read, nothing is written, so an
// unreadable list is not overwritten with a nearly empty one.
QCoro::Task<void> MessageActions::runTogglePin(QString eventId) {
  const std::optional<backend::DizMessage> found = message(eventId);
  if (!found || !DizBackend::isInstalled()) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  backend::RoomStateAccess& state = DizBackend::instance().roomStateAccess();
  try {
    const QStringList pinned = chat::pinnedEventIds(state, found->roomId);
    if (pinned.contains(eventId)) {
      // The whole list is written back, not a single change. With pins A and B, a toggle on B
      // takes this branch, and a toggle on C the one below.
      co_await chat::writePinnedEvents(state, found->roomId, chat::pinnedAfterUnpin(pinned, eventId));
    } else if (const std::optional<QStringList> more = chat::pinnedAfterPin(pinned, eventId)) {
      // An empty result from pinnedAfterPin() means there is nothing to write, and the toggle ends
      // without a request.
      co_await chat::writePinnedEvents(state, found->roomId, *more);
    }
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // A pin that did not go through changes nothing the user is told about.
    log::devLog(QStringLiteral("Anpinnen ") + eventId + QStringLiteral(" fehlgeschlagen: ") +
                backend::errorText(std::current_exception()));
  }
  guard.check();
}

// Needs message.content to be set, since it is dereferenced for the media reference. A missing
// backend, a missing download and an empty one all end in the same user-facing error, so callers
// can rely on getting at least one byte.
QCoro::Task<QByteArray> MessageActions::downloadImage(backend::DizMessage message) {
  const QString unreadable = QStringLiteral("Anhang nicht ladbar");
  if (!DizBackend::isInstalled()) throw backend::UserMessageError(unreadable);
  // The graph outlives the download it starts.
  backend::MediaService& media = DizBackend::instance().graph().mediaService();
  const std::optional<QByteArray> bytes = co_await media.download(backend::MediaReference{*message.content});
  if (!bytes || bytes->isEmpty()) throw backend::UserMessageError(unreadable);
  co_return *bytes;
}

void MessageActions::copyImage() { backend::startDetached(runCopyImage(m_eventId)); }

// The picture is copied into the step, so the download works on the message as it was at the
// click. The type put on the clipboard is worked out from both the message and the bytes, which is
// why the download comes first. Failures use the error kind of snack bar.
QCoro::Task<void> MessageActions::runCopyImage(QString eventId) {
  const std::optional<backend::DizMessage> found = message(eventId);
  if (!found) co_return;
  std::function<QCoro::Task<void>()> step = [image = *found]() -> QCoro::Task<void> {
    const QByteArray bytes = co_await downloadImage(image);
    auto* data = new QMimeData;
    data->setData(imageMimeType(image, bytes), bytes);
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setMimeData(data);
    MessageActionHooks::current().showSnackBar(messageActionText("imageCopied"), kSnackShownFor);
  };
  co_await runShowingFailure(eventId, std::move(step), true);
}

// An empty string when the chat does not hold the message, the same as for a message without text.
QString MessageActions::editPrefill() const {
  const std::optional<backend::DizMessage> found = message(m_eventId);
  return found ? chat::stripReplyFallback(found->displayText) : QString();
}

void MessageActions::saveEdit(const QString& text) { backend::startDetached(runSaveEdit(m_eventId, text)); }

// editedText() decides whether the input is an edit at all; when it returns nothing, the coroutine
// ends silently and no event is sent.
QCoro::Task<void> MessageActions::runSaveEdit(QString eventId, QString text) {
  const std::optional<backend::DizMessage> found = message(eventId);
  if (!found || !DizBackend::isInstalled()) co_return;
  const std::optional<QString> edited = chat::editedText(*found, text);
  if (!edited) co_return;
  const QString roomId = found->roomId;
  std::function<QCoro::Task<void>()> step = [roomId, eventId, edited]() -> QCoro::Task<void> {
    log::DebugLog& debug = log::DebugLog::instance();
    try {
      // The empty third argument leaves the optional part out; the last one names the event this
      // text replaces.
      co_await DizBackend::instance().roomsFacade().sendTextMessage(roomId, *edited, std::nullopt, eventId);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      // Noted for the log and thrown on, because runShowingFailure() still has to show it. The
      // notes carry the ids and the error, not the message text.
      debug.note(QStringLiteral("Bearbeiten fehlgeschlagen: ") + eventId + QStringLiteral(" in ") + roomId +
                 QStringLiteral(" — ") + backend::errorText(std::current_exception()));
      throw;
    }
    debug.note(QStringLiteral("Bearbeitet: ") + eventId + QStringLiteral(" in ") + roomId);
  };
  co_await runShowingFailure(eventId, std::move(step));
}

void MessageActions::deleteMessage(bool forEveryone) {
  backend::startDetached(runDeleteMessage(m_eventId, forEveryone));
}

// The path is chosen from the copied message when the step runs. All three paths meet at the
// confirmation below the switch, and a throw on the way skips it, so a refused cancel or redaction
// is not reported as deleted.
QCoro::Task<void> MessageActions::runDeleteMessage(QString eventId, bool forEveryone) {
  const std::optional<backend::DizMessage> found = message(eventId);
  if (!found) co_return;
  const QPointer<chat::ChatProvider> chat = m_provider;
  std::function<QCoro::Task<void>()> step = [chat, target = *found, forEveryone]() -> QCoro::Task<void> {
    switch (chat::deletionPathOf(target, forEveryone)) {
      case chat::DeletionPath::cancelQueued:
        // Whichever entry was chosen, a message the server has not taken leaves the queue.
        if (!chat) throw backend::NoSdkPathError(QStringLiteral("Senden abbrechen"));
        if (const bool cancelled = co_await chat->cancelSend(target.eventId); !cancelled) {
          throw backend::NoSdkPathError(QStringLiteral("Senden abbrechen"));
        }
        break;
      case chat::DeletionPath::redact:
        co_await DizBackend::instance().roomStateAccess().redactEvent(target.roomId, target.eventId);
        break;
      case chat::DeletionPath::hide:
        // Hiding goes through the chat provider and is not awaited; no redaction is sent on this
        // path.
        if (chat) chat->hideMessage(target);
        break;
    }
    MessageActionHooks::current().showSnackBar(messageActionText("deleted"), kSnackShownFor);
  };
  co_await runShowingFailure(eventId, std::move(step));
}

void MessageActions::saveImage() { backend::startDetached(runSaveImage(m_eventId)); }

// The order is download, encrypted copy, then the file in the pictures folder; a throw at one
// stage keeps the later ones from running.
QCoro::Task<void> MessageActions::runSaveImage(QString eventId) {
  const std::optional<backend::DizMessage> found = message(eventId);
  if (!found) co_return;
  std::function<QCoro::Task<void>()> step = [image = *found]() -> QCoro::Task<void> {
    const QByteArray bytes = co_await downloadImage(image);
    // A picture without a file name is called "datei". The encrypted copy is named from the media
    // reference and this raw name, while the pictures folder gets it only after
    // safeAttachmentName().
    const QString name = image.media && image.media->fileName ? *image.media->fileName : QStringLiteral("datei");
    // The encrypted copy comes first; a store that cannot write it stops the save.
    if (const auto keepEncrypted = encryptedCopyWriter()) {
      QCoro::Task<void> keeping = keepEncrypted(keptCopyName(backend::MediaReference{*image.content}, name), bytes);
      co_await std::move(keeping);
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // A false result is raised as an exception, so that the user sees the error instead of the
    // confirmation.
    if (!saveImageInto(folder, safeAttachmentName(name), bytes)) {
      throw backend::UserMessageError(messageActionText("imageNotSaved"));
    }
    MessageActionHooks::current().showSnackBar(messageActionText("imageSaved"), kSnackShownFor);
  };
  co_await runShowingFailure(eventId, std::move(step), true);
}

}  // namespace diz::chatview

#include "moc_message_actions.cpp"  // NOLINT(bugprone-suspicious-include): moc output
