/*
 * Forwards one message to a chosen room once the user has agreed. forwardTo starts forwardMessage,
 * which shows the question and waits until answer brings a yes or no; on yes, send posts the text
 * again, or downloads the file and sends it as a new attachment. m_asking and m_sending keep a
 * second forward from starting in the meantime. As the page can go away during a wait, the
 * coroutines hold a lifetime guard and consult it before they touch members again.
 */
#include "chat/pickers/forward_message_controller.h"

#include "backend/base/detached_task.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "chat/composer/chat_sending.h"
#include "chat/pickers/picker_services.h"
#include "chats/chat_list_service.h"
#include "people/rooms/room_names.h"

#include <limits>

namespace diz::pickers {

namespace {

bool isFileMessage(const backend::DizMessage& message) {
  using backend::DizMessageKind;
  switch (message.kind) {
    case DizMessageKind::image:
    case DizMessageKind::video:
    case DizMessageKind::audio:
    // The kind alone is not enough: without media there is nothing to download, and the message is
    // sent as text with its body.
    case DizMessageKind::file: return message.media.has_value();
    default: return false;
  }
}

// The length a voice message names in its audio part, when its info names none.
std::optional<std::chrono::milliseconds> voiceDurationOf(const Json& content) {
  const auto audio = content.find("org.matrix.msc1767.audio");
  if (audio == content.end() || !audio->is_object()) return std::nullopt;
  const auto duration = audio->find("duration");
  // Only a whole number counts, read as milliseconds: 3500 is 3.5 seconds, while 12.5 or a string
  // leaves the length unknown.
  if (duration == audio->end() || !duration->is_number_integer()) return std::nullopt;
  return std::chrono::milliseconds(duration->get<qint64>());
}

// The file goes up anew with what its message told of it: the picture's or video's size, the
// length, and the marker of a voice message.
backend::OutgoingAttachment forwardedAttachment(const backend::DizMessage& message, QByteArray bytes,
                                                std::optional<Json>& extra) {
  // Needs a message with media, which send makes sure of through isFileMessage.
  const backend::MessageMedia& media = *message.media;
  backend::OutgoingAttachment file{std::move(bytes), media.fileName.value_or(QStringLiteral("datei")), media.mimeType};
  const auto fitting = [](std::optional<qint64> value) -> std::optional<int> {
    // A size that does not fit is dropped rather than narrowed to a wrong number: 1920 passes,
    // while 0, -5 and 3000000000 give none.
    if (!value || *value <= 0 || *value > std::numeric_limits<int>::max()) return std::nullopt;
    return int(*value);
  };
  file.width = fitting(media.width);
  file.height = fitting(media.height);
  const Json& content = message.content.value();
  // The length in the media info wins over the one in the audio part. It has to be settled before
  // the voice marker below, which repeats it.
  file.duration = media.duration ? media.duration : voiceDurationOf(content);
  // Just the marker makes a voice message, so for other audio extra stays as the caller passed it.
  // A voice message of unknown length is sent with 0.
  if (content.is_object() && content.contains("org.matrix.msc3245.voice")) {
    extra = chat::voiceMessageExtra(file.duration ? qint64(file.duration->count()) : 0);
  }
  return file;
}

}  // namespace

ForwardMessageController::ForwardMessageController(QObject* parent) : QObject(parent) {}

void ForwardMessageController::setMessage(const QVariant& message) {
  // A variant that holds no message clears the current one, and forwardTo then does nothing.
  m_message =
      message.canConvert<backend::DizMessage>() ? std::optional(message.value<backend::DizMessage>()) : std::nullopt;
  emit messageChanged();
}

void ForwardMessageController::setQuery(const QString& query) {
  if (m_query == query) return;
  m_query = query;
  // The rows are renewed before the signal, so whoever reacts to queryChanged already finds the
  // matches for the new text.
  refresh();
  emit queryChanged();
}

void ForwardMessageController::refresh() {
  // The page can be built before an account is there (and is in tests of the routes).
  if (!backend::DizBackend::isInstalled()) return;
  m_rows.setRows(pickerRowsOf(chatlist::ChatListService::forwardTargets(m_query), rooms::roomDisplayName));
}

QVariantMap ForwardMessageController::texts() const {
  return {
      {QStringLiteral("title"),
       pickerText({u"Nachricht weiterleiten", u"Forward message", u"Bericht doorsturen", u"Transférer le message",
                   u"Reenviar mensaje", u"Inoltra messaggio", u"Encaminhar mensagem"})},
      {QStringLiteral("search"),
       pickerText({u"Nachrichten suchen", u"Search messages", u"Berichten zoeken", u"Rechercher des messages",
                   u"Buscar mensajes", u"Cerca messaggi", u"Pesquisar mensagens"})},
      {QStringLiteral("empty"), pickerText({u"Keine Ergebnisse", u"No results", u"Geen resultaten", u"Aucun résultat",
                                            u"Sin resultados", u"Nessun risultato", u"Sem resultados"})},
      {QStringLiteral("cancel"),
       pickerText({u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"})},
      {QStringLiteral("confirm"),
       pickerText({u"Weiterleiten", u"Forward", u"Doorsturen", u"Transférer", u"Reenviar", u"Inoltra", u"Encaminhar"})},
  };
}

QString ForwardMessageController::questionFor(const QString& roomName) {
  // In English a room named Family gives "Forward → Family?".
  return pickerText(
             {u"Weiterleiten", u"Forward", u"Doorsturen", u"Transférer", u"Reenviar", u"Inoltra", u"Encaminhar"}) +
         QStringLiteral(" → ") + roomName + QLatin1Char('?');
}

void ForwardMessageController::setSending(bool sending) {
  if (m_sending == sending) return;
  m_sending = sending;
  emit sendingChanged();
}

void ForwardMessageController::setAsking(bool asking, const QString& question) {
  // Both values are set before the one signal that announces them, so a listener does not see the
  // new state with the old question.
  m_asking = asking;
  m_question = question;
  emit questionChanged();
}

void ForwardMessageController::forwardTo(const QString& roomId) {
  if (m_sending || m_asking || !m_message) return;
  // Runs detached, so this returns while the question is still open.
  backend::startDetached(forwardMessage(roomId));
}

// Wakes forwardMessage, which waits on m_answer.
void ForwardMessageController::answer(bool yes) { m_answer.answer(yes); }

QCoro::Task<void> ForwardMessageController::forwardMessage(QString roomId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Repeats the test of forwardTo, so the rule also holds when the coroutine is started directly.
  if (m_sending || m_asking || !m_message) co_return;
  const std::optional<backend::DizRoom> room =
      backend::DizBackend::isInstalled() ? backend::DizBackend::instance().roomsFacade().room(roomId) : std::nullopt;
  // Without an installed backend or for an unknown room, the question shows the room id instead of
  // a name.
  const QString name = room ? rooms::roomDisplayName(*room) : roomId;
  setAsking(true, questionFor(name));
  const bool yes = co_await m_answer.wait();
  if (!guard.alive()) co_return;
  // Takes the question down for both answers, so that after a no another room can be chosen.
  setAsking(false);
  if (!yes) co_return;
  // Works on a copy, because setMessage can replace m_message while the sending waits.
  backend::DizMessage message = *m_message;
  co_await send(std::move(message), std::move(roomId));
}

QCoro::Task<void> ForwardMessageController::send(backend::DizMessage message, QString roomId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Taken once at the start, so download, sending and notices use the same services, and as a
  // local copy they outlast the page.
  const PickerServices services = PickerServices::current();
  setSending(true);
  std::exception_ptr failure;
  try {
    if (isFileMessage(message)) {
      const std::optional<QByteArray> bytes = co_await services.download(message);
      guard.check();
      // A download that yields nothing becomes an error with a text for the user and reaches the
      // snack bar like a thrown one. A file that is present but has no bytes still goes through.
      if (!bytes)
        throw backend::UserMessageError(
            pickerText({u"Anhang nicht ladbar", u"Attachment could not be loaded", u"Bijlage kon niet worden geladen",
                        u"Impossible de charger la pièce jointe", u"No se pudo cargar el adjunto",
                        u"Impossibile caricare l’allegato", u"Não foi possível carregar o anexo"}));
      std::optional<Json> extra;
      // Stands as a statement of its own because it fills extra, which the next call moves from;
      // within one call the order of the arguments would not be fixed.
      backend::OutgoingAttachment file = forwardedAttachment(message, *bytes, extra);
      co_await services.sendFile(roomId, std::move(file), std::move(extra));
    } else {
      // A valid preview goes along as it is; without one the first link may get a new one.
      std::optional<chat::LinkPreview> preview = chat::linkPreviewFromContent(message.content.value(), message.body);
      co_await services.sendText(roomId, message.body, std::move(preview));
    }
    guard.check();
  } catch (const backend::ObjectGone&) {
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  // A failed download or send skips the checks above, so the guard is consulted once more before
  // the outcome is shown.
  if (!guard.alive()) co_return;
  if (failure) {
    // The page stays open after a failure, and once m_sending is reset below the user can try
    // again.
    services.hooks.showSnackBar(services.hooks.textOf(failure));
  } else {
    // Closes first and then shows the notice, which needs only the local services and no member of
    // the controller.
    if (services.closePage) services.closePage();
    services.hooks.showSnackBar(
        pickerText({u"Nachricht gesendet", u"Message sent", u"Bericht verzonden", u"Message envoyé", u"Mensaje enviado",
                    u"Messaggio inviato", u"Mensagem enviada"}));
  }
  // The page may be gone with the close.
  if (guard.alive()) setSending(false);
}

void ForwardMessageController::close() {
  // Held in a local so that the callback itself stays alive while it closes the page.
  const std::function<void()> closePage = PickerServices::current().closePage;
  if (closePage) closePage();
}

}  // namespace diz::pickers

#include "moc_forward_message_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
