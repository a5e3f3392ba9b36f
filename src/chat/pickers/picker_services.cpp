/*
 * Holds the one set of services the chat pickers share and fills its empty send and download slots
 * with paths through the backend. A picker calls current() when it acts and gets a complete copy,
 * while install and uninstall replace the shared set. The picker texts read the same set for the
 * language, so a text asked for before install comes out in German.
 */
#include "chat/pickers/picker_services.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/media_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "chat/account_chat_services.h"
#include "chat/composer/shared_preview_send.h"
#include "chat/composer/upload_report.h"
#include "chat/preview/link_preview_fetcher.h"

namespace diz::pickers {

namespace {

// A local static is built on first use, so callers need no start order; the reference lets install
// and uninstall overwrite it in place.
PickerServices& installed() {
  static PickerServices held;
  return held;
}

QCoro::Task<void> sendFileThroughBackend(QString roomId, backend::OutgoingAttachment file, std::optional<Json> extra) {
  backend::DizBackend& installed = backend::DizBackend::instance();
  const chat::UploadReportParts report{installed.roomsFacade(),
                                       chat::AccountChatServices::of(installed.graph()).storageReports()};
  // Read before the file is moved into sendFile, as the report after the upload still needs the
  // byte count.
  const qint64 size = file.bytes.size();
  const std::optional<QString> eventId =
      co_await installed.roomsFacade().sendFile(roomId, std::move(file), std::move(extra));
  co_await chat::reportUploadedMedia(report, roomId, eventId, size);
}

QCoro::Task<void> sendTextThroughBackend(std::function<bool(const QString&)> previewsAllowed,
                                         chat::AppLinkCheck isAppLink, QString roomId, QString text,
                                         std::optional<chat::LinkPreview> preview) {
  backend::DizBackend& installed = backend::DizBackend::instance();
  chat::SharedPreviewParts parts{{installed.roomsFacade(), &installed.roomStateAccess()}};
  parts.previewsAllowed = std::move(previewsAllowed);
  parts.isAppLink = std::move(isAppLink);
  // Used for a text that comes without a ready preview.
  parts.fetch = [](QUrl link) { return chat::LinkPreviewFetcher::shared().preview(std::move(link)); };
  parts.clock = installed.graph().clock();
  co_await chat::sendTextWithSharedPreview(std::move(parts), std::move(roomId), std::move(text), std::move(preview));
}

// An encrypted file's own description, else its plain address.
backend::MediaReference mediaReferenceOf(const backend::DizMessage& message) {
  const Json& content = message.content.value();
  // A "file" entry that is not an object is passed over, and the message's plain address is used;
  // without media that address is empty.
  const auto file = content.find("file");
  if (file != content.end() && file->is_object()) return backend::MediaReference::ofEncryptedFile(*file);
  return backend::MediaReference::ofUri(message.media ? message.media->uri.toString() : QString());
}

QCoro::Task<std::optional<QByteArray>> downloadThroughBackend(backend::DizMessage message) {
  // A message without media ends here with none, before the backend is asked for.
  if (!message.media) co_return std::nullopt;
  backend::MediaReference media = mediaReferenceOf(message);
  co_return co_await backend::DizBackend::instance().mediaService().download(std::move(media));
}

}  // namespace

void PickerServices::install(PickerServices services) { installed() = std::move(services); }

void PickerServices::uninstall() { installed() = PickerServices{}; }

PickerServices PickerServices::current() {
  // The defaults go into a copy, so the installed slots stay empty. The caller can keep this copy
  // across a co_await, even if other services are installed meanwhile.
  PickerServices services = installed();
  if (!services.sendFile) services.sendFile = sendFileThroughBackend;
  if (!services.sendText) {
    // Both hooks are captured by value, so the sender keeps the ones that were installed when
    // current() ran.
    services.sendText = [allowed = services.previewsAllowed, appLink = services.isAppLink](
                            QString roomId, QString text, std::optional<chat::LinkPreview> preview) {
      return sendTextThroughBackend(allowed, appLink, std::move(roomId), std::move(text), std::move(preview));
    };
  }
  if (!services.download) services.download = downloadThroughBackend;
  return services;
}

QString pickerText(const std::array<const char16_t*, 7>& texts) {
  static constexpr std::array<const char*, 7> kCodes = {"de", "en", "nl", "fr", "es", "it", "pt"};
  QVariantMap byCode;
  // Code and text are paired by index alone, so the seven texts must come in the order of kCodes;
  // two swapped entries would show the wrong language without any error.
  for (std::size_t i = 0; i < kCodes.size(); ++i)
    byCode.insert(QLatin1String(kCodes.at(i)), QString::fromUtf16(texts.at(i)));
  // Copied out first, so the function being called stays alive even if the installed services
  // change during the call.
  const std::function<QString(const QVariantMap&)> localized = installed().localized;
  return localized ? localized(byCode) : QString::fromUtf16(texts.front());
}

}  // namespace diz::pickers
