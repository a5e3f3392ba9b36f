#include "plugins/framework/loaders/rich_text_delta.h"

#include "base/text.h"

namespace diz::plugins {

namespace {

Json droppedFontAndSize(Json attributes) {
  attributes.erase("font");
  attributes.erase("size");
  return attributes;
}

std::optional<Json> parsed(const QString& text) {
  Json value = Json::parse(toStdString(text), nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<RichTextDelta> RichTextDelta::fromJson(const Json& list) {
  if (!list.is_array()) return std::nullopt;
  RichTextDelta delta;
  delta.m_operations.reserve(static_cast<qsizetype>(list.size()));
  for (const Json& element : list) {
    if (!element.is_object()) return std::nullopt;
    const auto insert = element.find("insert");
    if (insert == element.end() || !(insert->is_string() || insert->is_object())) return std::nullopt;
    DeltaOperation operation{*insert};
    const auto attributes = element.find("attributes");
    if (attributes != element.end() && !attributes->is_null()) {
      if (!attributes->is_object()) return std::nullopt;
      operation.attributes = *attributes;
    }
    delta.m_operations.append(std::move(operation));
  }
  return delta;
}

std::optional<RichTextDelta> RichTextDelta::fromText(const QString& text) {
  const std::optional<Json> value = parsed(text);
  if (!value) return std::nullopt;
  return fromJson(*value);
}

RichTextDelta RichTextDelta::plainText(const QString& text) {
  RichTextDelta delta;
  delta.m_operations.append(DeltaOperation{Json(toStdString(text + QLatin1Char('\n')))});
  return delta;
}

QString RichTextDelta::text() const {
  QString out;
  for (const DeltaOperation& operation : m_operations) {
    if (operation.insert.is_string()) out += toQString(operation.insert.get_ref<const std::string&>());
  }
  return out;
}

Json RichTextDelta::toJson() const {
  Json list = Json::array();
  for (const DeltaOperation& operation : m_operations) {
    Json element{{"insert", operation.insert}};
    if (!operation.attributes.empty()) element["attributes"] = operation.attributes;
    list.push_back(std::move(element));
  }
  return list;
}

RichTextDelta RichTextDelta::withoutFontAndSize() const {
  RichTextDelta delta = *this;
  for (DeltaOperation& operation : delta.m_operations) operation.attributes = droppedFontAndSize(operation.attributes);
  return delta;
}

Json stripFontAndSizeAttributes(const Json& delta) {
  if (!delta.is_array()) return delta;
  Json out = Json::array();
  for (const Json& element : delta) {
    Json operation = element;
    if (operation.is_object()) {
      const auto attributes = operation.find("attributes");
      if (attributes != operation.end() && attributes->is_object()) {
        Json kept = droppedFontAndSize(*attributes);
        if (kept.empty()) {
          operation.erase("attributes");
        } else {
          operation["attributes"] = std::move(kept);
        }
      }
    }
    out.push_back(std::move(operation));
  }
  return out;
}

RichTextDelta wikiArticleDocument(const QString& deltaText) {
  if (deltaText.isEmpty()) return {};
  const std::optional<RichTextDelta> delta = RichTextDelta::fromText(deltaText);
  return delta ? delta->withoutFontAndSize() : RichTextDelta();
}

RichTextDelta meetingNoteSectionDocument(const QString& storedText) {
  if (storedText.isEmpty()) return {};
  const std::optional<RichTextDelta> delta = RichTextDelta::fromText(storedText);
  if (!delta) return RichTextDelta::plainText(storedText);
  return delta->withoutFontAndSize();
}

namespace {

std::optional<Json> objectOf(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  std::optional<Json> value = parsed(*text);
  if (!value || !value->is_object()) return std::nullopt;
  return value;
}

}  // namespace

QMap<QString, QString> decodeTextMap(const std::optional<QString>& text) {
  const std::optional<Json> object = objectOf(text);
  QMap<QString, QString> map;
  if (!object) return map;
  for (auto it = object->begin(); it != object->end(); ++it) {
    if (it->is_null()) {
      map.insert(toQString(it.key()), QString());
    } else if (it->is_string()) {
      map.insert(toQString(it.key()), toQString(it->get_ref<const std::string&>()));
    } else {
      return {};
    }
  }
  return map;
}

QMap<QString, QString> decodeTextMapOfMeetingNote(const std::optional<QString>& text) {
  const std::optional<Json> object = objectOf(text);
  QMap<QString, QString> map;
  if (!object) return map;
  for (auto it = object->begin(); it != object->end(); ++it) {
    if (it->is_null()) {
      map.insert(toQString(it.key()), QString());
      continue;
    }
    map.insert(toQString(it.key()),
               it->is_string() ? toQString(it->get_ref<const std::string&>()) : toQString(it->dump()));
  }
  return map;
}

std::optional<NoteDraft> decodeNoteDraft(const QString& text) {
  const std::optional<Json> object = objectOf(text);
  if (!object) return std::nullopt;
  NoteDraft draft;
  const auto title = object->find("title");
  if (title != object->end() && title->is_string()) draft.title = toQString(title->get_ref<const std::string&>());
  const auto delta = object->find("delta");
  if (delta != object->end() && delta->is_string() && !delta->get_ref<const std::string&>().empty()) {
    draft.document = RichTextDelta::fromText(toQString(delta->get_ref<const std::string&>()));
  }
  return draft;
}

}  // namespace diz::plugins
