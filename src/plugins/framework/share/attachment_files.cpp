/*
 * Takes a message's attachment from its content to a local copy or an opened file. The media
 * reference and the copy name are derived from the message first, and the chat's opening hooks
 * then do the download and the storing. Problems travel upwards as optional German texts, where
 * none means opened, until the outermost function turns them into a snack and a bool.
 */
#include "plugins/framework/share/attachment_files.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/media_service.h"
#include "base/text.h"
#include "plugins/framework/records/safe_file_name.h"
#include "ui/snack_bar.h"

#include <exception>
#include <utility>

namespace diz::plugins {

std::optional<backend::MediaReference> attachmentMediaOf(const backend::DizMessage& message) {
  const Json& content = *message.content;
  if (!content.is_object()) return std::nullopt;
  const auto file = content.find("file");
  // An encrypted file wins even when a url stands beside it; a "file" that is no object falls
  // through to the url.
  if (file != content.end() && file->is_object()) return backend::MediaReference::ofEncryptedFile(*file);
  const auto url = content.find("url");
  if (url != content.end() && url->is_string()) {
    return backend::MediaReference::ofUri(toQString(url->get<std::string>()));
  }
  return std::nullopt;
}

QString attachmentCopyName(const backend::DizMessage& message) {
  // A missing and an empty file name both fall back to the body, and either one goes through
  // safeFileName.
  const QString name = message.media && message.media->fileName && !message.media->fileName->isEmpty()
                           ? *message.media->fileName
                           : message.body;
  return safeFileName(name);
}

QCoro::Task<std::optional<QString>> downloadAttachmentFile(chatview::AttachmentOpening opening,
                                                           backend::DizMessage message) {
  const std::optional<backend::MediaReference> media = attachmentMediaOf(message);
  if (!media || !opening.download) co_return std::nullopt;
  const QString name = attachmentCopyName(message);
  QCoro::Task<std::optional<QByteArray>> downloading = opening.download(*media);
  const std::optional<QByteArray> bytes = co_await std::move(downloading);
  // Empty bytes count as a failed download, so no empty copy is kept or written.
  if (!bytes || bytes->isEmpty()) co_return std::nullopt;
  // This hook may be unset, and the step is then skipped. It is awaited before the plain copy, so
  // if it throws, no plain copy is written.
  if (opening.keepEncrypted) {
    QCoro::Task<void> keeping = opening.keepEncrypted(chatview::keptCopyName(*media, name), *bytes);
    co_await std::move(keeping);
  }
  co_return chatview::writePlainAttachmentFile(opening.folder, name, *bytes, opening.now());
}

QCoro::Task<std::optional<QString>> openAttachmentFile(chatview::AttachmentOpening opening,
                                                       backend::DizMessage message) {
  const std::optional<backend::MediaReference> media = attachmentMediaOf(message);
  // openBoardAttachment compares against this exact text, so both literals must change together.
  if (!media) co_return QStringLiteral("Anhang nicht ladbar");
  QCoro::Task<std::optional<QString>> opening_ =
      chatview::openAttachment(std::move(opening), *media, attachmentCopyName(message));
  co_return co_await std::move(opening_);
}

QCoro::Task<std::optional<QString>> openBoardAttachment(
    std::optional<chatview::AttachmentOpening> opening,
    std::function<QCoro::Task<std::optional<backend::DizMessage>>()> fetch) {
  std::optional<backend::DizMessage> message = co_await fetch();
  if (!message) co_return QStringLiteral("Anhang nicht mehr vorhanden.");
  chatview::AttachmentOpening how;
  if (opening) {
    how = *opening;
  } else {
    how.folder = chatview::openAttachmentsDir();
    how.keepEncrypted = chatview::encryptedCopyWriter();
    // The captured reference names the graph's service, not a local, so it outlives this block but
    // needs the graph to live until the download has ended.
    how.download = [&media = backend::DizBackend::instance().graph().mediaService()](
                       backend::MediaReference reference) { return media.download(std::move(reference)); };
  }
  std::optional<QString> problem = co_await openAttachmentFile(std::move(how), std::move(*message));
  // Only this text is reworded; others, the empty one included, pass unchanged.
  if (problem && *problem == QStringLiteral("Anhang nicht ladbar")) {
    problem = QStringLiteral("Datei konnte nicht geladen werden.");
  }
  co_return problem;
}

QCoro::Task<bool> openBoardAttachmentOn(QPointer<QObject> screen, std::optional<chatview::AttachmentOpening> opening,
                                        std::function<QCoro::Task<std::optional<backend::DizMessage>>()> fetch,
                                        std::function<QString(const QString& german)> shown) {
  try {
    const std::optional<QString> problem = co_await openBoardAttachment(std::move(opening), std::move(fetch));
    if (!problem) co_return true;
    // Both an empty text and a shown one end in false; the empty one, the user's no, just shows
    // nothing. shown runs even when the screen is gone, so it must not rely on it.
    if (!problem->isEmpty()) ui::showSnack(screen, shown(*problem));
  } catch (...) {
    // Exceptions from the fetch or the opening end here, so the caller gets false instead of a
    // throw.
    ui::showErrorSnack(screen, std::current_exception());
  }
  co_return false;
}

}  // namespace diz::plugins
