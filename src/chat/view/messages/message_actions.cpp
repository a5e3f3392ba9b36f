#include "chat/view/messages/message_actions.h"

#include "backend/base/backend_errors.h"
#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/crypto_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "backend/timeline/room_timeline.h"
#include "chat/account_chat_services.h"
#include "chat/actions/message_keys_again.h"
#include "chat/chat_provider.h"
#include "chat/key_give_up_registry.h"
#include "chat/text/message_text.h"
#include "chat/view/messages/message_action_hooks.h"

#include <QClipboard>
#include <QGuiApplication>

#include <chrono>
#include <memory>

namespace diz::chatview {

namespace {

using backend::DizBackend;

constexpr std::chrono::milliseconds kSnackShownFor{4000};

QVariantMap byCode(const char* german, const char* english) {
  return {{QStringLiteral("de"), QString::fromUtf8(german)}, {QStringLiteral("en"), QString::fromUtf8(english)}};
}

QString picked(const char* german, const char* english) {
  return MessageActionHooks::current().picked(byCode(german, english));
}

bool isAttachment(backend::DizMessageKind kind) {
  using backend::DizMessageKind;
  return kind == DizMessageKind::image || kind == DizMessageKind::file || kind == DizMessageKind::audio ||
         kind == DizMessageKind::video;
}

}  // namespace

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

std::optional<QString> MessageActions::ownUserId() {
  if (!DizBackend::isInstalled()) return std::nullopt;
  return DizBackend::instance().graph().mirrorService().userId();
}

QObject* MessageActions::provider() const { return m_provider.data(); }

chat::ChatProvider* MessageActions::chat() const { return m_provider.data(); }

void MessageActions::setProvider(QObject* provider) {
  auto* chat = qobject_cast<chat::ChatProvider*>(provider);
  if (chat == m_provider) return;
  disconnect(m_providerChanges);
  m_provider = chat;
  // The entries follow the message's send state.
  if (chat) m_providerChanges = connect(chat, &chat::ChatProvider::changed, this, &MessageActions::changed);
  emit changed();
}

void MessageActions::setEventId(const QString& eventId) {
  if (eventId == m_eventId) return;
  m_eventId = eventId;
  emit changed();
}

QVariantMap MessageActions::texts() const {
  return {
      {QStringLiteral("keysAgain"), picked("Schlüssel erneut anfordern", "Request keys again")},
      {QStringLiteral("keysAgainHint"),
       picked("Die App holt fehlende Schlüssel von selbst, sobald das Gerät des Absenders erreichbar ist. Antippen "
              "wiederholt die Anfrage jetzt.",
              "The app fetches missing keys by itself as soon as the sender's device is reachable. Tapping repeats "
              "the request now.")},
      {QStringLiteral("reply"), picked("Antworten", "Reply")},
      {QStringLiteral("forward"), picked("Weiterleiten", "Forward")},
      {QStringLiteral("copy"), picked("Kopieren", "Copy")},
      {QStringLiteral("retry"), picked("Erneut senden", "Send again")},
      {QStringLiteral("cancelSend"), picked("Senden abbrechen", "Cancel sending")},
      {QStringLiteral("close"), picked("Abbrechen", "Cancel")},
  };
}

std::optional<backend::DizMessage> MessageActions::message(const QString& eventId) const {
  if (!m_provider || eventId.isEmpty()) return std::nullopt;
  // The timeline's own events carry their reactions; an edit's original keeps its id.
  if (const std::shared_ptr<backend::RoomTimeline> timeline = m_provider->timeline()) {
    for (const backend::DizMessage& message : timeline->messageSnapshot()) {
      if (message.eventId == eventId) return message;
    }
  }
  return std::nullopt;
}

QVariantMap MessageActions::entriesOf(const backend::DizMessage& message, const std::optional<QString>& ownUserId) {
  const bool own = ownUserId && message.senderId == *ownUserId;
  const bool failed = own && message.sendState == backend::DizSendState::error;
  return {
      {QStringLiteral("found"), true},
      {QStringLiteral("keysAgain"), message.isUndecryptable},
      {QStringLiteral("reply"), true},
      {QStringLiteral("forward"), true},
      {QStringLiteral("copy"), !message.isUndecryptable && !isAttachment(message.kind)},
      {QStringLiteral("retry"), failed},
      {QStringLiteral("cancelSend"), failed},
  };
}

QVariantMap MessageActions::entries() const {
  const std::optional<backend::DizMessage> found = message(m_eventId);
  if (!found) return {{QStringLiteral("found"), false}};
  return entriesOf(*found, ownUserId());
}

void MessageActions::sendReaction(const QString& key) { sendReactionTo(m_eventId, key); }

void MessageActions::sendReactionTo(const QString& eventId, const QString& key) {
  backend::startDetached(runSendReaction(eventId, key));
}

void MessageActions::toggleReaction(const QString& eventId, const QString& key) {
  backend::startDetached(runToggleReaction(eventId, key));
}

QCoro::Task<void> MessageActions::runSendReaction(QString eventId, QString key) {
  const std::optional<backend::DizMessage> found = message(eventId);
  if (!found || key.isEmpty()) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await m_reactions.sendReaction(*found, key);
  guard.check();
}

QCoro::Task<void> MessageActions::runToggleReaction(QString eventId, QString key) {
  const std::optional<backend::DizMessage> found = message(eventId);
  if (!found || key.isEmpty()) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await m_reactions.toggleReaction(*found, key);
  guard.check();
}

bool MessageActions::reply() {
  const std::optional<backend::DizMessage> found = message(m_eventId);
  if (!found) return false;
  m_provider->setReplyTarget(*found);
  return true;
}

void MessageActions::forward() {
  const std::optional<backend::DizMessage> found = message(m_eventId);
  const MessageActionHooks& hooks = MessageActionHooks::current();
  if (!found || !hooks.push) return;
  hooks.push(QStringLiteral("/forward"), QVariant::fromValue(*found));
}

void MessageActions::copyText() {
  const std::optional<backend::DizMessage> found = message(m_eventId);
  if (!found) return;
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    clipboard->setText(chat::stripReplyFallback(found->displayText));
  MessageActionHooks::current().showSnackBar(picked("Nachricht kopiert", "Message copied"), kSnackShownFor);
}

void MessageActions::requestKeysAgain() { backend::startDetached(runRequestKeysAgain(m_eventId)); }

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

QCoro::Task<void> MessageActions::runRetrySend(QString eventId) {
  const QPointer<chat::ChatProvider> chat = m_provider;
  // Named first: g++ 12 may destroy a capturing lambda twice when it becomes a temporary inside co_await.
  std::function<QCoro::Task<void>()> step = [chat, eventId]() -> QCoro::Task<void> {
    co_await chat->retrySend(eventId);
  };
  co_await runShowingFailure(eventId, std::move(step));
}

QCoro::Task<void> MessageActions::runCancelSend(QString eventId) {
  const QPointer<chat::ChatProvider> chat = m_provider;
  std::function<QCoro::Task<void>()> step = [chat, eventId]() -> QCoro::Task<void> {
    const bool cancelled = co_await chat->cancelSend(eventId);
    // The core no longer holds it (it went out meanwhile, or is gone).
    if (!cancelled) throw backend::NoSdkPathError(QStringLiteral("Senden abbrechen"));
  };
  co_await runShowingFailure(eventId, std::move(step));
}

QCoro::Task<void> MessageActions::runShowingFailure(QString eventId, std::function<QCoro::Task<void>()> step) {
  if (!message(eventId)) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  std::exception_ptr failure;
  try {
    co_await step();
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  const MessageActionHooks& hooks = MessageActionHooks::current();
  if (failure) hooks.showSnackBar(hooks.textOf(failure), kSnackShownFor);
}

}  // namespace diz::chatview
