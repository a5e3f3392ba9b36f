/*
 * Finds the links in a message that may carry a preview, and converts previews to and from the
 * JSON kept in the message content. Reading trusts nothing in that JSON: the link must pass the
 * same check as a typed one and occur in the message text, the texts are cleaned and shortened,
 * and the picture must be a JPEG of limited size. A bad link or title drops the whole preview, a
 * bad picture or description only itself.
 */
#include "chat/text/link_preview.h"

#include "backend/base/json.h"
#include "base/text.h"

#include <QHash>
#include <QRegularExpression>

#include <array>

namespace diz::chat {

namespace {

// The Matrix permalink host: its links are mentions and rooms, never pages.
const QString kPermalinkHost = QStringLiteral("matrix.to");

const QRegularExpression& previewLinkPattern() {
  static const QRegularExpression pattern(QStringLiteral(R"re((?:https://|(?<![\w@./:-])www\.)[^\s<>"]+)re"),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

QString trimmedLinkText(QString text) {
  static const QString kTrailing = QStringLiteral(".,;:!?)]}»”\"'");
  while (!text.isEmpty() && kTrailing.contains(text.back())) {
    text.chop(1);
  }
  return text;
}

const QHash<QString, QString>& namedEntities() {
  static const QHash<QString, QString> entities{
      {QStringLiteral("amp"), QStringLiteral("&")},    {QStringLiteral("lt"), QStringLiteral("<")},
      {QStringLiteral("gt"), QStringLiteral(">")},     {QStringLiteral("quot"), QStringLiteral("\"")},
      {QStringLiteral("apos"), QStringLiteral("'")},   {QStringLiteral("nbsp"), QStringLiteral(" ")},
      {QStringLiteral("ndash"), QStringLiteral("–")},  {QStringLiteral("mdash"), QStringLiteral("—")},
      {QStringLiteral("laquo"), QStringLiteral("«")},  {QStringLiteral("raquo"), QStringLiteral("»")},
      {QStringLiteral("auml"), QStringLiteral("ä")},   {QStringLiteral("ouml"), QStringLiteral("ö")},
      {QStringLiteral("uuml"), QStringLiteral("ü")},   {QStringLiteral("Auml"), QStringLiteral("Ä")},
      {QStringLiteral("Ouml"), QStringLiteral("Ö")},   {QStringLiteral("Uuml"), QStringLiteral("Ü")},
      {QStringLiteral("szlig"), QStringLiteral("ß")},  {QStringLiteral("eacute"), QStringLiteral("é")},
      {QStringLiteral("egrave"), QStringLiteral("è")}, {QStringLiteral("agrave"), QStringLiteral("à")},
      {QStringLiteral("ccedil"), QStringLiteral("ç")}, {QStringLiteral("ntilde"), QStringLiteral("ñ")},
      {QStringLiteral("hellip"), QStringLiteral("…")},
  };
  return entities;
}

// Takes the name without "&" and ";". Nothing means that decodeHtmlEntities() leaves the entity as
// written.
std::optional<QString> entityText(const QString& name) {
  if (!name.startsWith(u'#')) {
    const auto found = namedEntities().constFind(name);
    return found == namedEntities().constEnd() ? std::nullopt : std::optional<QString>(*found);
  }
  // "#x41" is read as 41 in base 16 and "#65" as 65 in base 10; both give "A".
  const bool hex = name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X');
  bool ok = false;
  const qulonglong point = hex ? name.mid(2).toULongLong(&ok, 16) : name.mid(1).toULongLong(&ok, 10);
  // Zero, surrogates and values above the Unicode range are no characters. Numbers that don't
  // parse end here too, such as "#4f", which the caller's pattern lets through without an "x".
  if (!ok || point == 0 || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
    return std::nullopt;
  }
  const auto codePoint = static_cast<char32_t>(point);
  return QString::fromUcs4(&codePoint, 1);
}

// Control characters, zero-width characters and the marks that change writing direction: they are
// invisible or could reorder the text around them.
bool isBlankedCharacter(char32_t point) {
  return point <= 0x1F || point == 0x7F || (point >= 0x200B && point <= 0x200F) ||
         (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}

// The caller makes sure that both bytes exist. The casts to quint8 prevent sign extension: 0x02
// 0x80 must give 640, but a signed 0x80 would set all the high bits.
quint16 bigEndian16(const QByteArray& bytes, qsizetype at) {
  return static_cast<quint16>((static_cast<quint8>(bytes.at(at)) << 8) | static_cast<quint8>(bytes.at(at + 1)));
}

// The JPEG markers whose segment holds the picture's size. C4, C8 and CC lie in the same range but
// start no frame.
bool isFrameMarker(quint8 marker) {
  return (marker >= 0xC0 && marker <= 0xC3) || (marker >= 0xC5 && marker <= 0xC7) ||
         (marker >= 0xC9 && marker <= 0xCB) || (marker >= 0xCD && marker <= 0xCF);
}

std::optional<QString> jsonText(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) {
    return std::nullopt;
  }
  return toQString(found->get_ref<const std::string&>());
}

}  // namespace

// The keys must match those linkPreviewFromContent() reads. A picture over the limit is left out
// without an error, as the reader would refuse it anyway.
Json LinkPreview::toJson() const {
  Json value{{"url", toStdString(url.toString(QUrl::FullyEncoded))}, {"titel", toStdString(title)}};
  if (description) {
    value["beschreibung"] = toStdString(*description);
  }
  if (image && image->size() <= kPreviewImageBytes) {
    value["bild"] = image->toBase64().toStdString();
  }
  return value;
}

QString LinkPreview::displayHost() const {
  QString host = url.host().toLower();
  if (host.startsWith(QStringLiteral("www."))) {
    host.remove(0, 4);
  }
  return host;
}

bool isPreviewableLink(const QUrl& url) {
  if (!url.isValid() || url.scheme().toLower() != QStringLiteral("https") || !url.userInfo().isEmpty()) {
    return false;
  }
  // QUrl gives -1 when the link names no port.
  if (url.port() != -1 && url.port() != 443) {
    return false;
  }
  const QString host = url.host().toLower();
  // "intranet.local." is "intranet.local": a trailing dot passes no ending check.
  if (host.endsWith(u'.')) return false;
  static const std::array<QString, 4> kPrivateEndings{QStringLiteral(".local"), QStringLiteral(".internal"),
                                                      QStringLiteral(".lan"), QStringLiteral(".home.arpa")};
  static const QRegularExpression digitsAndDots(QStringLiteral("^[0-9.]+$"));
  return !host.isEmpty() && host.contains(u'.') &&
         std::none_of(kPrivateEndings.cbegin(), kPrivateEndings.cend(),
                      [&host](const QString& ending) { return host.endsWith(ending); }) &&
         !digitsAndDots.match(host).hasMatch() && !host.contains(u':') && host != kPermalinkHost;
}

QList<QUrl> extractPreviewLinks(const QString& text) {
  QList<QUrl> links;
  QRegularExpressionMatchIterator matches = previewLinkPattern().globalMatch(text);
  while (matches.hasNext()) {
    QString link = trimmedLinkText(matches.next().captured());
    if (!link.toLower().startsWith(QStringLiteral("https://"))) {
      link.prepend(QStringLiteral("https://"));
    }
    const QUrl url(link, QUrl::StrictMode);
    if (url.isValid() && isPreviewableLink(url)) {
      links.append(url);
    }
  }
  return links;
}

bool textHasLink(const QString& text, const QUrl& url) { return extractPreviewLinks(text).contains(url); }

std::optional<QUrl> firstPreviewableLink(const QString& text, const AppLinkCheck& isAppLink) {
  for (const QUrl& link : extractPreviewLinks(text)) {
    if (!isAppLink || !isAppLink(link)) return link;
  }
  return std::nullopt;
}

// Decodes in a single pass, so the result isn't decoded again: "&amp;lt;" becomes "&lt;", not "<".
QString decodeHtmlEntities(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("&(#[xX]?[0-9a-fA-F]+|[a-zA-Z]+);"));
  QString decoded;
  qsizetype position = 0;
  QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
  while (matches.hasNext()) {
    const QRegularExpressionMatch match = matches.next();
    decoded += QStringView(text).mid(position, match.capturedStart() - position);
    decoded += entityText(match.captured(1)).value_or(match.captured());
    position = match.capturedEnd();
  }
  decoded += QStringView(text).mid(position);
  return decoded;
}

std::optional<QString> cleanPreviewText(const std::optional<QString>& text, int limit) {
  if (!text) {
    return std::nullopt;
  }
  // Entities are decoded before the blanking, so that a control character written as "&#8238;" is
  // caught too.
  QList<uint> points = decodeHtmlEntities(*text).toUcs4();
  for (uint& point : points) {
    if (isBlankedCharacter(point)) {
      point = u' ';
    }
  }
  const QString cleaned =
      QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), points.size()).simplified();
  if (cleaned.isEmpty()) {
    return std::nullopt;
  }
  // Counts code points, not UTF-16 units, so the cut can't split a surrogate pair. The ellipsis is
  // part of the limit: "abcdefg" with a limit of 5 becomes "abcd…".
  const QList<uint> kept = cleaned.toUcs4();
  if (kept.size() <= limit) {
    return cleaned;
  }
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), limit - 1) + QStringLiteral("…");
}

// Walks the segments from behind the two-byte start marker, which the caller has checked, to the
// first frame header, without decoding the picture. The loop condition keeps the marker and its
// length field within the data.
std::optional<QSize> jpegFrameSize(const QByteArray& bytes) {
  qsizetype position = 2;
  while (position + 3 < bytes.size()) {
    if (static_cast<quint8>(bytes.at(position)) != 0xFF) {
      return std::nullopt;
    }
    const auto marker = static_cast<quint8>(bytes.at(position + 1));
    // These markers stand alone, without a length field.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      position += 2;
      continue;
    }
    // The picture's end or the start of its scan data before any frame header: there is no size to
    // find.
    if (marker == 0xD9 || marker == 0xDA) {
      return std::nullopt;
    }
    // A marker may be preceded by fill bytes of 0xFF, so this moves on by one byte only.
    if (marker == 0xFF) {
      position += 1;
      continue;
    }
    const quint16 length = bigEndian16(bytes, position + 2);
    // The length counts its own two bytes, so a smaller value is invalid.
    if (length < 2) {
      return std::nullopt;
    }
    if (isFrameMarker(marker)) {
      if (position + 8 >= bytes.size()) {
        return std::nullopt;
      }
      // After the marker, the length and one precision byte comes the height at offset 5, then the
      // width at offset 7.
      return QSize(bigEndian16(bytes, position + 7), bigEndian16(bytes, position + 5));
    }
    // Two more for the marker, which the length leaves out: a segment at 2 with length 16 is
    // followed by one at 20.
    position += length + 2;
  }
  return std::nullopt;
}

bool isSmallJpeg(const QByteArray& bytes) {
  if (bytes.size() < 4 || !bytes.startsWith(QByteArrayLiteral("\xFF\xD8\xFF"))) {
    return false;
  }
  const std::optional<QSize> size = jpegFrameSize(bytes);
  return size && size->width() >= 1 && size->width() <= kPreviewImageSide && size->height() >= 1 &&
         size->height() <= kPreviewImageSide;
}

std::optional<LinkPreview> linkPreviewFromContent(const Json& content, const QString& messageText) {
  if (!content.is_object()) {
    return std::nullopt;
  }
  const auto value = content.find(kLinkPreviewKey.toStdString());
  if (value == content.end() || !value->is_object()) {
    return std::nullopt;
  }
  const std::optional<QString> urlText = jsonText(*value, "url");
  const std::optional<QString> titleText = jsonText(*value, "titel");
  if (!urlText || !titleText) {
    return std::nullopt;
  }
  const QUrl url(*urlText, QUrl::StrictMode);
  // A preview for a link that isn't in the visible message text is refused, so the content can't
  // show a page the message doesn't name.
  if (!url.isValid() || !isPreviewableLink(url) || !textHasLink(messageText, url)) {
    return std::nullopt;
  }
  const std::optional<QString> title = cleanPreviewText(titleText, kPreviewTitleLimit);
  if (!title) {
    return std::nullopt;
  }
  LinkPreview preview{url, *title};
  // The length is tested before decoding, so an oversized text is not decoded at all.
  if (const std::optional<QString> picture = jsonText(*value, "bild");
      picture && picture->size() <= kPreviewImageBase64Chars) {
    // Without the abort option, Qt would skip invalid characters and decode the rest.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(picture->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && decoded.decoded.size() <= kPreviewImageBytes && isSmallJpeg(decoded.decoded)) {
      preview.image = decoded.decoded;
    }
  }
  preview.description = cleanPreviewText(jsonText(*value, "beschreibung"), kPreviewDescriptionLimit);
  return preview;
}

}  // namespace diz::chat
