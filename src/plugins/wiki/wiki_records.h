#pragma once

// The community wiki's two records in a room's state: a category ("com.diz.wiki.category", state
// key = its id) and an article ("com.diz.wiki.article", state key = its id), both deleted by the
// empty content {}. The readers skip entries without "name" / "title"; a value of the wrong JSON
// type under a known key makes the entry unreadable (WikiRecordError), and the service skips it.

#include "backend/base/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <stdexcept>

namespace diz::plugins::wiki {

inline const QString kWikiCategoryType = QStringLiteral("com.diz.wiki.category");
inline const QString kWikiArticleType = QStringLiteral("com.diz.wiki.article");
// The developer log's tag of the family.
inline const QString kWikiLogTag = QStringLiteral("Wiki");

// An article's body may hold this many UTF-16 code units of delta text.
inline constexpr qsizetype kMaxDeltaUnits = 28000;
// The whole article content, as JSON in UTF-8, stays below the server's event size.
inline constexpr qsizetype kMaxContentBytes = 60000;

// A present value whose JSON type the record does not take.
class WikiRecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct WikiCategory {
  QString id;
  QString name;
  qint64 order = 0;

  // None for {} and for a content without "name"; throws WikiRecordError for a wrong type.
  static std::optional<WikiCategory> fromState(const QString& id, const Json& content);
};

struct WikiArticle {
  QString id;
  QString title;
  QString delta;
  QString plain;
  // None: no category.
  std::optional<QString> categoryId;
  QDateTime updatedAt;

  // None for {} and for a content without "title"; a missing or unreadable "updated_at" reads as
  // `now`. Throws WikiRecordError for a wrong type.
  static std::optional<WikiArticle> fromState(const QString& id, const Json& content, const QDateTime& now);
};

// A category's content in write order.
Json wikiCategoryContent(const QString& name, qint64 order);

// What the save of an article writes; the creator and creation time come from the stored
// article when it has them.
struct WikiArticleWrite {
  QString title;
  QString delta;
  QString plain;
  std::optional<QString> categoryId;
  QString ownUserId;
  // The save's moment as UTC text.
  QString now;
};
// The eight keys in their order: "title" and "plain" trimmed, "category_id" null for none or
// empty, "created_by" / "created_at" carried from `stored` when present and not null.
Json wikiArticleContent(const WikiArticleWrite& write, const std::optional<Json>& stored);

// A new id: a version-4 UUID in lower case.
QString newWikiId();
// The first line of the text that is not blank, trimmed; empty when there is none.
QString firstTextLine(const QString& text);
// The current moment as UTC text with fractional seconds and "Z".
QString wikiTimeText(const QDateTime& moment);

}  // namespace diz::plugins::wiki
