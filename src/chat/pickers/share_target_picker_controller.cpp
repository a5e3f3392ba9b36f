/*
 * Drives the share screen: it keeps the full list of target chats, shows the part that matches the
 * query, and sends the shared files and text to the chat tapped. Targets arrive through load or
 * one of the setters and stay in m_targets, from which the visible rows are rebuilt. A send runs
 * as a detached coroutine that may outlive the controller, so it works on copies and asks its
 * lifetime guard after each wait before touching a member.
 */
#include "chat/pickers/share_target_picker_controller.h"

#include "backend/base/detached_task.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "base/diz_error.h"
#include "chat/composer/chat_sending.h"
#include "chat/pickers/picker_services.h"
#include "chats/chat_list_service.h"
#include "people/rooms/room_names.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QtConcurrent/QtConcurrentRun>

namespace diz::pickers {

namespace {

// With none returned, pickerRowsOf leaves the row's space name empty.
std::optional<QString> mirroredSpaceName(const QString& spaceId) {
  const std::optional<backend::DizRoom> space = backend::DizBackend::instance().roomsFacade().room(spaceId);
  if (!space) return std::nullopt;
  return space->name;
}

// The file read beside the UI thread, typed by its name and, when it is a picture, prepared as the
// composer prepares one; fails above the upload limit, measured after the preparation.
QCoro::Task<backend::OutgoingAttachment> sharedAttachmentOf(QString path, chat::TextPicker pick) {
  const QString name = QFileInfo(path).fileName();
  // The path is captured by value for the worker thread. An unreadable file comes back as none and
  // becomes an exception only after the wait, which send then shows as its failure.
  QFuture<std::optional<QByteArray>> reading = QtConcurrent::run([path]() -> std::optional<QByteArray> {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
  });
  std::optional<QByteArray> bytes = co_await reading;
  if (!bytes) throw StateError(QStringLiteral("Datei nicht lesbar: ") + name);
  // MatchExtension looks at the name only, so this lookup does not open the file on the calling
  // thread.
  const QMimeType looked = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
  const QString type = looked.isDefault() ? QStringLiteral("application/octet-stream") : looked.name();
  backend::OutgoingAttachment attachment{std::move(*bytes), name, type};
  if (type.startsWith(QStringLiteral("image/"))) {
    // The bytes are moved out because the prepared picture replaces the whole attachment, its type
    // included; the type found by name steps in when the preparation names none.
    QByteArray original = std::move(attachment.bytes);
    attachment = co_await chat::prepareImageForUpload(std::move(original), name);
    if (!attachment.mimeType) attachment.mimeType = type;
  }
  chat::checkUploadSize(attachment.bytes.size(), pick);
  co_return attachment;
}

}  // namespace

ShareTargetPickerController::ShareTargetPickerController(QObject* parent) : QObject(parent) {}

void ShareTargetPickerController::setFiles(const QStringList& files) {
  if (m_files == files) return;
  m_files = files;
  emit sharedChanged();
}

void ShareTargetPickerController::setText(const QString& text) {
  if (m_text == text) return;
  m_text = text;
  emit sharedChanged();
}

void ShareTargetPickerController::setQuery(const QString& query) {
  if (m_query == query) return;
  m_query = query;
  // The rows are rebuilt before the signal, so a handler of queryChanged already sees the filtered
  // list.
  showRows();
  emit queryChanged();
}

QVariantMap ShareTargetPickerController::texts() const {
  return {
      {QStringLiteral("title"), pickerText({u"Teilen mit", u"Share with", u"Delen met", u"Partager avec",
                                            u"Compartir con", u"Condividi con", u"Compartilhar com"})},
      {QStringLiteral("search"), pickerText({u"Suchen...", u"Search...", u"Zoeken...", u"Rechercher...", u"Buscar...",
                                             u"Cerca...", u"Pesquisar..."})},
      {QStringLiteral("empty"), pickerText({u"Keine Chats", u"No chats", u"Geen chats", u"Aucune discussion",
                                            u"No hay chats", u"Nessuna chat", u"Nenhuma conversa"})},
  };
}

// The number is that of the rows shown, not of all targets: with five direct chats of which two
// match the query, the header reads "DMs (2)".
QString ShareTargetPickerController::sectionTitle(ShareSection section, qsizetype rows) {
  QString title;
  switch (section) {
    case ShareSection::directChats: title = QStringLiteral("DMs"); break;
    case ShareSection::channels:
      title = pickerText({u"Channels", u"Channels", u"Kanalen", u"Canaux", u"Canales", u"Canali", u"Canais"});
      break;
    case ShareSection::spaceChannels:
      title = pickerText({u"Space-Channels", u"Space channels", u"Space-kanalen", u"Canaux d’espace",
                          u"Canales del espacio", u"Canali dello spazio", u"Canais do espaço"});
      break;
  }
  return title + QStringLiteral(" (") + QString::number(rows) + QLatin1Char(')');
}

void ShareTargetPickerController::load() {
  if (m_loaded) return;
  // Set before the backend is looked for, so a load without one also counts as the first; targets
  // can still be given through setTargets.
  m_loaded = true;
  // The screen can be built before an account is there (and is in tests of the routes).
  if (!backend::DizBackend::isInstalled()) return;
  setTargets(chatlist::ChatListService().postableRooms());
}

void ShareTargetPickerController::setTargets(const QList<backend::DizRoom>& targets) {
  setTargetRows(pickerRowsOf(targets, rooms::roomDisplayName, mirroredSpaceName));
}

void ShareTargetPickerController::setTargetRows(QList<PickerRow> rows) {
  // Rows given from outside count as loaded, so a later load, such as the one in
  // componentComplete, does not replace them.
  m_loaded = true;
  m_targets = std::move(rows);
  showRows();
}

// Filters m_targets, not the rows on screen, so shortening the query brings rows back.
void ShareTargetPickerController::showRows() { m_rows.setRows(shareRowsMatching(m_targets, m_query), sectionTitle); }

void ShareTargetPickerController::setSending(bool sending) {
  if (m_sending == sending) return;
  m_sending = sending;
  emit sendingChanged();
}

void ShareTargetPickerController::sendTo(const QString& roomId) {
  if (m_sending) return;
  backend::startDetached(send(roomId));
}

// The room id is taken by value, since a reference from the caller could be gone after the first
// wait.
QCoro::Task<void> ShareTargetPickerController::send(QString roomId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Checked again because send can be called without sendTo. Nothing is awaited between here and
  // setSending(true), so two sends cannot both get past.
  if (m_sending) co_return;
  const PickerServices services = PickerServices::current();
  // Copies, so files or text set while the send runs do not change what goes out.
  const QStringList files = m_files;
  const QString text = m_text;
  setSending(true);
  std::exception_ptr failure;
  try {
    // Strictly one after the other, files before text. If the second of three files fails, the
    // first is already sent, and the third and the text are skipped.
    for (const QString& path : files) {
      backend::OutgoingAttachment file = co_await sharedAttachmentOf(path, services.localized);
      guard.check();
      co_await services.sendFile(roomId, std::move(file), std::nullopt);
      guard.check();
    }
    if (!text.isEmpty()) {
      co_await services.sendText(roomId, text, std::nullopt);
      guard.check();
    }
  } catch (const backend::ObjectGone&) {
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  // A send can also fail with another exception after the controller is gone, so this is asked
  // before setSending touches a member.
  if (!guard.alive()) co_return;
  if (failure) {
    setSending(false);
    services.hooks.showSnackBar(services.hooks.textOf(failure));
    co_return;
  }
  // Closing the page may destroy this controller, so from here on only the local services and the
  // static text are used. m_sending stays true, which makes further taps do nothing.
  if (services.closePage) services.closePage();
  services.hooks.showSnackBar(
      pickerText({u"Nachricht gesendet", u"Message sent", u"Bericht verzonden", u"Message envoyé", u"Mensaje enviado",
                  u"Messaggio inviato", u"Mensagem enviada"}));
}

void ShareTargetPickerController::close() {
  const std::function<void()> closePage = PickerServices::current().closePage;
  if (closePage) closePage();
}

}  // namespace diz::pickers

#include "moc_share_target_picker_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
