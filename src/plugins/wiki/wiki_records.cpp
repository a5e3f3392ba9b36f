/*
 * Turns room-state JSON into wiki records and back, and makes the ids, preview lines and time
 * texts around them. Both readers go the same way: an empty content or a missing name or title
 * ends the read with none, and only then are the remaining fields looked at. The writers build a
 * complete content each time; the one for articles also takes the stored content, so that the
 * creator outlives an edit. No state is kept between calls.
 */
#include "plugins/wiki/wiki_records.h"

#include "base/text.h"
#include "plugins/framework/records/iso_micros.h"

#include <QStringList>
#include <QTimeZone>
#include <QUuid>

namespace diz::plugins::wiki {

namespace {

// A content that is no object counts as empty too, so the readers return none for it instead of
// throwing.
bool isEmptyContent(const Json& content) { return !content.is_object() || content.empty(); }

// The text under the key; none when missing or null; a wrong type throws.
std::optional<QString> optionalText(const Json& content, const char* key) {
  const auto found = content.find(key);
  if (found == content.end() || found->is_null()) return std::nullopt;
  if (!found->is_string()) throw WikiRecordError(std::string("\"") + key + "\" is no text");
  return QString::fromStdString(found->get<std::string>());
}

}  // namespace

std::optional<WikiCategory> WikiCategory::fromState(const QString& id, const Json& content) {
  if (isEmptyContent(content)) return std::nullopt;
  std::optional<QString> name = optionalText(content, "name");
  if (!name) return std::nullopt;
  WikiCategory category;
  category.id = id;
  category.name = *name;
  const auto order = content.find("order");
  if (order != content.end() && !order->is_null()) {
    // A float passes when it has no fraction: 3.0 equals its cast 3 and is read as 3, while 3.5 is
    // cast to 3, differs and throws.
    const bool whole = order->is_number_integer() ||
                       (order->is_number_float() && order->get<double>() == static_cast<double>(order->get<qint64>()));
    if (!whole) throw WikiRecordError("\"order\" is no integer");
    category.order = order->get<qint64>();
  }
  return category;
}

std::optional<WikiArticle> WikiArticle::fromState(const QString& id, const Json& content, const QDateTime& now) {
  if (isEmptyContent(content)) return std::nullopt;
  std::optional<QString> title = optionalText(content, "title");
  if (!title) return std::nullopt;
  WikiArticle article;
  article.id = id;
  article.title = *title;
  article.delta = optionalText(content, "delta").value_or(QString());
  article.plain = optionalText(content, "plain").value_or(QString());
  std::optional<QString> category = optionalText(content, "category_id");
  // An empty id is stored as none, so later code has one form of "no category" to test.
  if (category && !category->isEmpty()) article.categoryId = std::move(category);
  article.updatedAt = now;
  const auto updated = content.find("updated_at");
  if (updated != content.end() && updated->is_string()) {
    const std::optional<qint64> micros = parseIsoMicros(QString::fromStdString(updated->get<std::string>()));
    // The division drops what is finer than a millisecond: 1234567 microseconds become 1234 ms.
    if (micros) article.updatedAt = QDateTime::fromMSecsSinceEpoch(*micros / 1000, QTimeZone::utc());
  }
  return article;
}

Json wikiCategoryContent(const QString& name, qint64 order) {
  Json content = Json::object();
  content["name"] = toStdString(name.trimmed());
  content["order"] = order;
  return content;
}

Json wikiArticleContent(const WikiArticleWrite& write, const std::optional<Json>& stored) {
  // Copies the stored value as it is, whatever its JSON type. The fallback serves a new article
  // and a stored one that lacks the key.
  const auto carried = [&](const char* key, const QString& otherwise) -> Json {
    if (stored && stored->is_object()) {
      const auto found = stored->find(key);
      if (found != stored->end() && !found->is_null()) return *found;
    }
    return toStdString(otherwise);
  };
  Json content = Json::object();
  content["title"] = toStdString(write.title.trimmed());
  content["delta"] = toStdString(write.delta);
  content["plain"] = toStdString(write.plain.trimmed());
  if (write.categoryId && !write.categoryId->isEmpty()) {
    content["category_id"] = toStdString(*write.categoryId);
  } else {
    content["category_id"] = nullptr;
  }
  content["created_by"] = carried("created_by", write.ownUserId);
  content["created_at"] = carried("created_at", write.now);
  content["updated_by"] = toStdString(write.ownUserId);
  content["updated_at"] = toStdString(write.now);
  return content;
}

QString newWikiId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(); }

// For "\n  \n Hallo \nWelt" the first two lines trim to nothing and the result is "Hallo".
QString firstTextLine(const QString& text) {
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (const QString& line : lines) {
    QString trimmed = line.trimmed();
    if (!trimmed.isEmpty()) return trimmed;
  }
  return {};
}

// QDateTime counts milliseconds, so the microseconds passed on are multiples of 1000: 1234 ms give
// 1234000.
QString wikiTimeText(const QDateTime& moment) { return utcMicrosText(moment.toMSecsSinceEpoch() * 1000); }

}  // namespace diz::plugins::wiki
