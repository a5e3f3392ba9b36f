/*
 * Converts rich-text documents between their stored JSON text and a list of operations, and cleans
 * them for display. A stored section text runs through decoding, then a filter for objects, then
 * the removal of font and size; text that is no list skips the last two.
 */
#include "plugins/framework/loaders/rich_text_delta.h"

#include "base/text.h"

namespace diz::plugins {

std::optional<RichTextDelta> decodeRichTextDelta(const QString& text) {
  const Json decoded = Json::parse(toStdString(text), nullptr, false);
  // Parsing runs with exceptions off, so broken text comes back as a discarded value. Valid JSON
  // of another kind, such as {"a":1}, is refused too.
  if (decoded.is_discarded() || !decoded.is_array()) return std::nullopt;
  RichTextDelta delta;
  delta.reserve(static_cast<qsizetype>(decoded.size()));
  for (const Json& operation : decoded) delta.append(operation);
  return delta;
}

QString encodeRichTextDelta(const RichTextDelta& delta) {
  Json list = Json::array();
  for (const Json& operation : delta) list.push_back(operation);
  return toQString(list.dump());
}

RichTextDelta stripFontAndSizeAttributes(const RichTextDelta& delta) {
  RichTextDelta stripped;
  stripped.reserve(delta.size());
  for (const Json& operation : delta) {
    const auto attributes = operation.is_object() ? operation.find("attributes") : operation.end();
    if (!operation.is_object() || attributes == operation.end() || !attributes->is_object() ||
        (!attributes->contains("font") && !attributes->contains("size"))) {
      stripped.append(operation);
      continue;
    }
    Json copy = operation;
    Json& kept = copy["attributes"];
    kept.erase("font");
    kept.erase("size");
    // {"insert":"a","attributes":{"font":"x"}} ends as {"insert":"a"}, while a remaining "bold"
    // would keep the attributes object.
    if (kept.empty()) copy.erase("attributes");
    stripped.append(std::move(copy));
  }
  return stripped;
}

RichTextDelta meetingNoteSectionDocument(const QString& stored) {
  if (stored.isEmpty()) return {};
  const std::optional<RichTextDelta> decoded = decodeRichTextDelta(stored);
  if (!decoded) return {Json{{"insert", toStdString(stored + QLatin1Char('\n'))}}};
  RichTextDelta objects;
  for (const Json& operation : *decoded) {
    // Filtered here because the stripping passes non-objects through unchanged.
    if (operation.is_object()) objects.append(operation);
  }
  return stripFontAndSizeAttributes(objects);
}

}  // namespace diz::plugins
