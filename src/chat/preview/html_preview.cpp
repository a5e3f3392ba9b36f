/*
 * Turns the bytes of a page into a title, a description and a picture address by pattern matching,
 * without building a document tree. decodePageText makes text of the bytes first; parseHtmlPreview
 * then gathers the meta tags into one map and picks from it by order of preference. A page without
 * a usable title gives nothing, whatever else it says.
 */
#include "chat/preview/html_preview.h"

#include "chat/text/link_preview.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <array>

namespace diz::chat {

QString decodePageText(const QByteArray& bytes, const std::optional<QString>& charset) {
  const QString lowered = charset.value_or(QString()).trimmed().toLower();
  if (lowered == QLatin1String("iso-8859-1") || lowered == QLatin1String("latin1") ||
      lowered == QLatin1String("windows-1252")) {
    return QString::fromLatin1(bytes);
  }
  // A page cut at its cap can end inside a character; with no state kept, the decoder does not
  // hold that rest back for a further call.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  return utf8.decode(bytes);
}

namespace {

using MetaValues = QHash<QString, QString>;

const QRegularExpression& metaTagPattern() {
  static const QRegularExpression pattern(QStringLiteral("<meta\\b[^<>]{0,4000}>"),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

const QRegularExpression& attributePattern() {
  static const QRegularExpression pattern(
      QStringLiteral("([A-Za-z:_-]+)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+))"));
  return pattern;
}

const QRegularExpression& titlePattern() {
  static const QRegularExpression pattern(QStringLiteral("<title\\b[^<>]{0,500}>([^<]{0,2000})</title>"),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

MetaValues metaValues(const QString& text) {
  MetaValues values;
  QRegularExpressionMatchIterator tags = metaTagPattern().globalMatch(text);
  while (tags.hasNext()) {
    const QString tag = tags.next().captured();
    std::optional<QString> key;
    std::optional<QString> content;
    QRegularExpressionMatchIterator attributes = attributePattern().globalMatch(tag);
    while (attributes.hasNext()) {
      const QRegularExpressionMatch attribute = attributes.next();
      const QString name = attribute.captured(1).toLower();
      QString value;
      // Group 2, 3 or 4 holds the value by its quoting: double, single or none. A start of -1
      // marks a group that took no part, so an empty quoted value is still found as present.
      for (int group = 2; group <= 4; ++group) {
        if (attribute.capturedStart(group) >= 0) {
          value = attribute.captured(group);
          break;
        }
      }
      if ((name == QLatin1String("property") || name == QLatin1String("name")) && !key) key = value.toLower();
      if (name == QLatin1String("content") && !content) content = value;
    }
    // The first tag with content wins for its key, and a blank one does not take the place:
    // og:title holding a space, then og:title holding News, gives News.
    if (key && content && !content->trimmed().isEmpty() && !values.contains(*key)) values.insert(*key, *content);
  }
  return values;
}

// The order of the keys decides, not the order of the tags in the page.
std::optional<QString> firstOf(const MetaValues& values, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    const auto it = values.constFind(QLatin1String(key));
    if (it != values.cend()) return *it;
  }
  return std::nullopt;
}

}  // namespace

std::optional<PageSummary> parseHtmlPreview(const QString& text, const QUrl& baseUrl) {
  const MetaValues values = metaValues(text);
  std::optional<QString> rawTitle = firstOf(values, {"og:title", "twitter:title"});
  if (!rawTitle) {
    const QRegularExpressionMatch title = titlePattern().match(text);
    if (title.hasMatch()) rawTitle = title.captured(1);
  }
  const std::optional<QString> title = cleanPreviewText(rawTitle, kPreviewTitleLimit);
  if (!title) return std::nullopt;
  PageSummary summary{*title};
  if (const std::optional<QString> image =
          firstOf(values, {"og:image:secure_url", "og:image", "twitter:image", "twitter:image:src"})) {
    const QUrl relative(decodeHtmlEntities(image->trimmed()));
    if (relative.isValid()) {
      // A picture given as /pic.png is taken from the host of the final page address. One that
      // isPreviewableLink refuses is left out, and the rest of the summary stays.
      const QUrl resolved = baseUrl.resolved(relative);
      if (resolved.isValid() && isPreviewableLink(resolved)) summary.imageUrl = resolved;
    }
  }
  summary.description = cleanPreviewText(firstOf(values, {"og:description", "twitter:description", "description"}),
                                         kPreviewDescriptionLimit);
  return summary;
}

}  // namespace diz::chat
