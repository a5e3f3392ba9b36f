#include "chat/pickers/picker_services.h"

#include "backend/composition/diz_backend.h"
#include "backend/services/media_service.h"
#include "backend/services/rooms_facade.h"

namespace diz::pickers {

namespace {

PickerServices& installed() {
  static PickerServices held;
  return held;
}

QCoro::Task<void> sendFileThroughBackend(QString roomId, backend::OutgoingAttachment file) {
  co_await backend::DizBackend::instance().roomsFacade().sendFile(std::move(roomId), std::move(file));
}

QCoro::Task<void> sendTextThroughBackend(QString roomId, QString text) {
  co_await backend::DizBackend::instance().roomsFacade().sendTextMessage(std::move(roomId), std::move(text));
}

// An encrypted file's own description, else its plain address.
backend::MediaReference mediaReferenceOf(const backend::DizMessage& message) {
  const Json& content = message.content.value();
  const auto file = content.find("file");
  if (file != content.end() && file->is_object()) return backend::MediaReference::ofEncryptedFile(*file);
  return backend::MediaReference::ofUri(message.media ? message.media->uri.toString() : QString());
}

QCoro::Task<std::optional<QByteArray>> downloadThroughBackend(backend::DizMessage message) {
  if (!message.media) co_return std::nullopt;
  backend::MediaReference media = mediaReferenceOf(message);
  co_return co_await backend::DizBackend::instance().mediaService().download(std::move(media));
}

}  // namespace

void PickerServices::install(PickerServices services) { installed() = std::move(services); }

void PickerServices::uninstall() { installed() = PickerServices{}; }

PickerServices PickerServices::current() {
  PickerServices services = installed();
  if (!services.sendFile) services.sendFile = sendFileThroughBackend;
  if (!services.sendText) services.sendText = sendTextThroughBackend;
  if (!services.download) services.download = downloadThroughBackend;
  return services;
}

QString pickerText(const std::array<const char16_t*, 7>& texts) {
  static constexpr std::array<const char*, 7> kCodes = {"de", "en", "nl", "fr", "es", "it", "pt"};
  QVariantMap byCode;
  for (std::size_t i = 0; i < kCodes.size(); ++i)
    byCode.insert(QLatin1String(kCodes.at(i)), QString::fromUtf16(texts.at(i)));
  const std::function<QString(const QVariantMap&)> localized = installed().localized;
  return localized ? localized(byCode) : QString::fromUtf16(texts.front());
}

}  // namespace diz::pickers
