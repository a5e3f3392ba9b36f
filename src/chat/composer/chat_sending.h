#pragma once

// What leaves an open chat besides the provider's state: the content of a composed text and its
// send, stickers, the upload limit of attachments and the preparation of pictures.

#include "backend/base/json.h"
#include "backend/timeline/outgoing_attachment.h"
#include "chat/composer/mentions.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace diz::backend {
class RoomStateAccess;
class RoomsFacade;
}  // namespace diz::backend

namespace diz::chat {

// A link preview as it goes along with a text: the link it belongs to and its JSON form.
struct OutgoingLinkPreview {
  QString url;
  Json json;
};
// The preview the composer fetches while the text waits its turn; none, or a failure: no card.
using PendingLinkPreview = std::function<QCoro::Task<std::optional<OutgoingLinkPreview>>()>;
// Picks the current language's entry of a language map; empty: German.
using TextPicker = std::function<QString(const QVariantMap& byCode)>;

// The two roads a chat's sends take. Without `state` only plain texts can leave.
struct ChatSendingParts {
  backend::RoomsFacade& rooms;
  backend::RoomStateAccess* state = nullptr;
};

// One of the text's previewable links is the URL.
bool textHasLink(const QString& text, const QString& url);

// The content of a composed text with mentions, preview or reply (the text already trimmed).
// With mentions the reply's sender is mentioned as well.
Json chatTextContent(const QString& text, const std::optional<OutgoingLinkPreview>& preview,
                     const QList<Mention>& mentions, const std::optional<QString>& replyEventId,
                     const std::optional<QString>& replySenderId);

// Sends a composed text: a plain one (perhaps a reply) as the rooms' text message, anything else
// as an event with the content above. The event id when the road gives one.
QCoro::Task<std::optional<QString>> sendChatText(ChatSendingParts parts, QString roomId, QString text,
                                                 std::optional<OutgoingLinkPreview> preview,
                                                 QList<Mention> mentions = {},
                                                 std::optional<QString> replyEventId = std::nullopt,
                                                 std::optional<QString> replySenderId = std::nullopt);

enum class StickerFormat { lottie, webp, png };

// A sticker of a pack, or an emoji sticker without image.
struct OutgoingSticker {
  QString name;
  // Empty: an emoji sticker, sent as its emoji.
  std::optional<QString> mxcUrl{};
  QString emoji{};
  StickerFormat format = StickerFormat::png;
  std::optional<int> width{};
  std::optional<int> height{};
};

// {"body", "url", "info": {"mimetype", "w", "h"}} of an image sticker.
Json stickerContent(const OutgoingSticker& sticker);
QCoro::Task<void> sendSticker(ChatSendingParts parts, QString roomId, OutgoingSticker sticker);

// Chat attachments up to 15 MiB; exactly the limit passes.
inline constexpr int kUploadLimitMegabytes = 15;
inline constexpr qint64 kUploadLimitBytes = qint64(kUploadLimitMegabytes) * 1024 * 1024;

// The seven languages' texts of the size refusal.
QVariantMap fileTooLargeTexts(int megabytes);
QString labelFileTooLarge(int megabytes, const TextPicker& pick = {});
// Fails with a UserMessageError of labelFileTooLarge above the limit.
void checkUploadSize(qint64 byteCount, const TextPicker& pick = {});

// The image type a file name's extension names; none for anything else.
std::optional<QString> imageMimeTypeOf(const QString& fileName);
// Scaled to at most 1280 pixels on its longer side and sent as a JPEG (quality 70) when that is
// smaller; else the given bytes with the scaled size; an image Qt cannot read goes unchanged.
// Decoding and encoding run on a worker thread.
QCoro::Task<backend::OutgoingAttachment> prepareImageForUpload(QByteArray bytes, QString fileName);

// The content that marks an audio file as a voice message of that length.
Json voiceMessageExtra(qint64 durationMs);
// "audio/m4a" for ".m4a", else "audio/ogg".
QString voiceMimeTypeOf(const QString& fileName);

}  // namespace diz::chat
