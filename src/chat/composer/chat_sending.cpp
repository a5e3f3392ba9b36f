/*
 * Builds and sends what a chat's composer gives out: texts, stickers, pictures and the extra
 * content of voice messages. Sends choose between two roads: whatever a plain text message can
 * carry goes through `rooms`, and content with mentions, a preview or a sticker image goes as an
 * event through `state`, which may be null. Size check, type lookup and picture preparation are
 * separate steps that the caller combines before an upload.
 */
#include "chat/composer/chat_sending.h"

#include "backend/base/backend_errors.h"
#include "backend/base/user_message_error.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "chat/text/link_preview.h"
#include "log/debug_log.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace diz::chat {

namespace {

const QString kMessageType = QStringLiteral("m.room.message");
constexpr int kImageLongestSide = 1280;
constexpr int kImageQuality = 70;

// What a reader of the picture gives: the JPEG when it came out smaller, and the scaled size.
struct PreparedImage {
  // Stays false when the size or the pixels could not be read; the other fields then mean nothing.
  bool decoded = false;
  QByteArray jpeg;
  // The JPEG's size, and the picture's own.
  int width = 0;
  int height = 0;
  int originalWidth = 0;
  int originalHeight = 0;
};

PreparedImage scaleAndEncode(const QByteArray& bytes) {
  QBuffer source;
  source.setData(bytes);
  QImageReader reader(&source);
  // The size is asked for before decoding, so the reader can be told to deliver the picture
  // already scaled.
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return {};
  const int longer = std::max(size.width(), size.height());
  // Never enlarges. 4000 x 3000 gives 1280 / 4000 = 0.32 and so 1280 x 960; 800 x 600 keeps its
  // size but is still encoded anew.
  const double scale = longer > kImageLongestSide ? double(kImageLongestSide) / double(longer) : 1.0;
  const QSize target(int(std::lround(size.width() * scale)), int(std::lround(size.height() * scale)));
  reader.setScaledSize(target);
  const QImage image = reader.read();
  if (image.isNull()) return {};
  PreparedImage prepared{true, {}, image.width(), image.height(), size.width(), size.height()};
  QBuffer out(&prepared.jpeg);
  out.open(QIODevice::WriteOnly);
  // JPEG has no alpha channel, hence the conversion. A failed save may leave part of a file in the
  // buffer; clearing it makes the caller send the given bytes.
  if (!image.convertToFormat(QImage::Format_RGB32).save(&out, "JPEG", kImageQuality)) prepared.jpeg.clear();
  return prepared;
}

}  // namespace

bool textHasLink(const QString& text, const QString& url) {
  // The links as the preview finder yields them, so a "www." link keeps its card.
  const QUrl link(url, QUrl::StrictMode);
  // The QUrl argument picks a different overload, so this is no recursion. An invalid URL counts
  // as not in the text.
  return link.isValid() && textHasLink(text, link);
}

Json chatTextContent(const QString& text, const std::optional<OutgoingLinkPreview>& preview,
                     const QList<Mention>& mentions, const std::optional<QString>& replyEventId,
                     const std::optional<QString>& replySenderId) {
  Json content = ComposedText{text, mentions}.toContent();
  if (preview) content["com.diz.link_vorschau"] = preview->json;
  if (replyEventId) {
    // Set for each reply, with or without mentions; only the sender's entry below depends on them.
    content["m.relates_to"] = Json{{"m.in_reply_to", {{"event_id", toStdString(*replyEventId)}}}};
    // Whoever wrote the message answered hears of it when the answer notifies anyone.
    if (!mentions.isEmpty() && replySenderId && !replySenderId->isEmpty()) {
      // Indexing creates a missing key as null, so both levels are turned into the expected object
      // and array before use. Entries already there are kept.
      Json& block = content["m.mentions"];
      if (!block.is_object()) block = Json::object();
      Json& ids = block["user_ids"];
      if (!ids.is_array()) ids = Json::array();
      const std::string sender = toStdString(*replySenderId);
      // The sender may already be mentioned in the text; the ID is then not listed twice.
      if (std::find(ids.begin(), ids.end(), sender) == ids.end()) ids.push_back(sender);
    }
  }
  return content;
}

// The parameters are taken by value because the coroutine outlives the call that started it. What
// `parts` points to is not copied and must live until the send is over.
QCoro::Task<std::optional<QString>> sendChatText(ChatSendingParts parts, QString roomId, QString text,
                                                 std::optional<OutgoingLinkPreview> preview, QList<Mention> mentions,
                                                 std::optional<QString> replyEventId,
                                                 std::optional<QString> replySenderId) {
  const QString trimmed = text.trimmed();
  // The preview may belong to a link that was edited out of the text. It is dropped before the
  // road is chosen, so such a text can still leave as a plain one.
  if (preview && !textHasLink(trimmed, preview->url)) preview.reset();
  if (mentions.isEmpty() && !preview) {
    // replySenderId is not needed here: it only matters together with mentions. This road yields
    // no event ID.
    co_await parts.rooms.sendTextMessage(roomId, trimmed, replyEventId);
    co_return std::nullopt;
  }
  if (!parts.state) throw backend::NoSdkPathError(QStringLiteral("Nachricht senden"));
  Json content = chatTextContent(trimmed, preview, mentions, replyEventId, replySenderId);
  co_return co_await parts.state->sendEvent(roomId, std::move(content), kMessageType);
}

Json stickerContent(const OutgoingSticker& sticker) {
  Json info = Json::object();
  switch (sticker.format) {
    case StickerFormat::lottie: info["mimetype"] = "application/json"; break;
    case StickerFormat::webp: info["mimetype"] = "image/webp"; break;
    case StickerFormat::png: info["mimetype"] = "image/png"; break;
  }
  // A size that is not known is left out rather than sent as zero.
  if (sticker.width) info["w"] = *sticker.width;
  if (sticker.height) info["h"] = *sticker.height;
  return Json{{"body", toStdString(sticker.name)},
              {"url", toStdString(sticker.mxcUrl.value_or(QString()))},
              {"info", std::move(info)}};
}

QCoro::Task<void> sendSticker(ChatSendingParts parts, QString roomId, OutgoingSticker sticker) {
  // Without an image the sticker leaves as a text message, its emoji or else its name, and so
  // needs no `state`.
  if (!sticker.mxcUrl || sticker.mxcUrl->isEmpty()) {
    const QString text = sticker.emoji.isEmpty() ? sticker.name : sticker.emoji;
    co_await parts.rooms.sendTextMessage(roomId, text);
    co_return;
  }
  if (!parts.state) throw backend::NoSdkPathError(QStringLiteral("Sticker senden"));
  Json content = stickerContent(sticker);
  co_await parts.state->sendEvent(roomId, std::move(content), QStringLiteral("m.sticker"));
}

QVariantMap fileTooLargeTexts(int megabytes) {
  const QString n = QString::number(megabytes);
  return {
      {QStringLiteral("de"), QStringLiteral("Datei ist zu groß — höchstens ") + n + QStringLiteral(" MB")},
      {QStringLiteral("en"), QStringLiteral("File is too large — ") + n + QStringLiteral(" MB maximum")},
      {QStringLiteral("nl"), QStringLiteral("Bestand is te groot — maximaal ") + n + QStringLiteral(" MB")},
      {QStringLiteral("fr"), QStringLiteral("Fichier trop volumineux — ") + n + QStringLiteral(" Mo maximum")},
      {QStringLiteral("es"), QStringLiteral("El archivo es demasiado grande: máximo ") + n + QStringLiteral(" MB")},
      {QStringLiteral("it"), QStringLiteral("File troppo grande — massimo ") + n + QStringLiteral(" MB")},
      {QStringLiteral("pt"), QStringLiteral("Ficheiro demasiado grande — no máximo ") + n + QStringLiteral(" MB")},
  };
}

QString labelFileTooLarge(int megabytes, const TextPicker& pick) {
  const QVariantMap texts = fileTooLargeTexts(megabytes);
  // Without a picker the German text is used.
  return pick ? pick(texts) : texts.value(QStringLiteral("de")).toString();
}

void checkUploadSize(qint64 byteCount, const TextPicker& pick) {
  // 15 * 1024 * 1024 = 15728640 bytes pass, one more throws.
  if (byteCount > kUploadLimitBytes) throw backend::UserMessageError(labelFileTooLarge(kUploadLimitMegabytes, pick));
}

std::optional<QString> imageMimeTypeOf(const QString& fileName) {
  // Only the part after the last dot counts, in any case: "a.b.JPG" gives image/jpeg. A name
  // without a dot, or ending in one, has no type.
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return std::nullopt;
  const QString extension = fileName.mid(dot + 1).toLower();
  if (extension == QStringLiteral("jpg") || extension == QStringLiteral("jpeg")) return QStringLiteral("image/jpeg");
  if (extension == QStringLiteral("heic") || extension == QStringLiteral("heif")) return QStringLiteral("image/heic");
  if (extension == QStringLiteral("tif") || extension == QStringLiteral("tiff")) return QStringLiteral("image/tiff");
  // For these four the extension is also the subtype, so it is appended as it is.
  for (const char* plain : {"png", "gif", "webp", "bmp"}) {
    if (extension == QLatin1String(plain)) return QStringLiteral("image/") + extension;
  }
  return std::nullopt;
}

QCoro::Task<backend::OutgoingAttachment> prepareImageForUpload(QByteArray bytes, QString fileName) {
  const std::optional<QString> type = imageMimeTypeOf(fileName);
  backend::OutgoingAttachment unchanged{bytes, fileName, type};
  // The lambda holds its own QByteArray, which shares the data and keeps it alive while the worker
  // thread reads it.
  QFuture<PreparedImage> made = QtConcurrent::run([bytes] { return scaleAndEncode(bytes); });
  const PreparedImage prepared = co_await made;
  if (!prepared.decoded) {
    // Rounded to whole kilobytes: 1536 bytes are logged as 2.
    const QString kilobytes = QString::number(std::lround(double(bytes.size()) / 1024.0));
    log::DebugLog::instance().recordFallback(
        QStringLiteral("bild:verkleinern"), QStringLiteral("System kennt das Format nicht (") +
                                                type.value_or(QString()) + QStringLiteral("), unverändert gesendet (") +
                                                kilobytes + QStringLiteral(" kB)"));
    co_return unchanged;
  }
  // Only a strictly smaller JPEG replaces the picture; at equal size the given bytes go. With the
  // JPEG, name, type and dimensions change as well, so "foto.png" is sent as "foto.jpg".
  if (!prepared.jpeg.isEmpty() && prepared.jpeg.size() < bytes.size()) {
    const QString stem = fileName.section(QLatin1Char('.'), 0, 0);
    co_return backend::OutgoingAttachment{prepared.jpeg, stem + QStringLiteral(".jpg"), QStringLiteral("image/jpeg"),
                                          prepared.width, prepared.height};
  }
  // The bytes that go are the picture's own, and so is the size they carry.
  unchanged.width = prepared.originalWidth;
  unchanged.height = prepared.originalHeight;
  co_return unchanged;
}

Json voiceMessageExtra(qint64 durationMs) {
  // The empty object carries no data; its presence is the mark. The duration stays in
  // milliseconds.
  return Json{{"org.matrix.msc3245.voice", Json::object()}, {"org.matrix.msc1767.audio", {{"duration", durationMs}}}};
}

QString voiceMimeTypeOf(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
  // Any other extension, and a name without one, counts as Ogg.
  return extension == QStringLiteral("m4a") ? QStringLiteral("audio/m4a") : QStringLiteral("audio/ogg");
}

}  // namespace diz::chat
