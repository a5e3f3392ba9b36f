#pragma once

// The link preview a message carries under "com.diz.link_vorschau": what a reader may take of it.
// Readers never fetch anything; a bad or forged value is dropped, or loses only its picture.

#include "backend/base/json_fwd.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace diz::chat {

inline constexpr int kPreviewTitleLimit = 120;
inline constexpr int kPreviewDescriptionLimit = 200;
inline constexpr qsizetype kPreviewImageBytes = 12288;
inline constexpr qsizetype kPreviewImageBase64Chars = 16392;
inline constexpr int kPreviewImageSide = 512;
inline const QString kLinkPreviewKey = QStringLiteral("com.diz.link_vorschau");

struct LinkPreview {
  QUrl url;
  QString title;
  std::optional<QString> description{};
  // A small JPEG.
  std::optional<QByteArray> image{};

  // The value of the content key.
  Json toJson() const;
  // The lower-cased host without a leading "www.".
  QString displayHost() const;
  bool operator==(const LinkPreview&) const = default;
};

// https on the default port to a public-looking host name, without user info.
bool isPreviewableLink(const QUrl& url);
// The previewable links of a text, in order, with trailing punctuation dropped.
QList<QUrl> extractPreviewLinks(const QString& text);
bool textHasLink(const QString& text, const QUrl& url);
// Recognises the app's own links (invitations, short links, the app's scheme).
using AppLinkCheck = std::function<bool(const QUrl& url)>;
// The first previewable link that is not one of the app's own.
std::optional<QUrl> firstPreviewableLink(const QString& text, const AppLinkCheck& isAppLink);
// Numeric references and the few named ones a page head uses; anything else stays as written.
QString decodeHtmlEntities(const QString& text);
// Entities decoded, invisible and control characters blanked, blanks collapsed, cut to `limit`
// code points with "…"; none when nothing is left.
std::optional<QString> cleanPreviewText(const std::optional<QString>& text, int limit);
// Width and height from a JPEG's frame header.
std::optional<QSize> jpegFrameSize(const QByteArray& bytes);
bool isSmallJpeg(const QByteArray& bytes);
// The preview of a message content, checked against the message text.
std::optional<LinkPreview> linkPreviewFromContent(const Json& content, const QString& messageText);

}  // namespace diz::chat
