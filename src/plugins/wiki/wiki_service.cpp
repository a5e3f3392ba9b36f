/*
 * Reads a room's wiki from its state entries and writes categories and articles back as entries.
 * Reading starts with accepted(), which yields the entries that count; each is then parsed, and
 * one that fails to parse is logged and left out, so the rest stay readable. Parsed articles are
 * kept per room in m_read until accepted() hands out another map. Writes check the own level
 * first, build the content and await writeState; they leave m_read alone, so a change shows once
 * the accepted map differs.
 */
#include "plugins/wiki/wiki_service.h"

#include "backend/base/user_message_error.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "log/dev_log.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/wiki/wiki_texts.h"

#include <algorithm>
#include <numeric>

namespace diz::plugins::wiki {

namespace {

plugins::AcceptedStates::Rule moderationOnly() {
  plugins::AcceptedStates::Rule rule;
  rule.ownerWrites = false;
  return rule;
}

// Compares code units, not by the rules of a language: "Zebra" comes before "Äpfel", since z is
// U+007A and ä is U+00E4.
bool lowerBefore(const QString& a, const QString& b) { return a.toLower() < b.toLower(); }

}  // namespace

// The parts are moved into m_parts before the two AcceptedStates are built from it, so m_parts
// must stay declared above them in the class.
WikiService::WikiService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                         std::shared_ptr<plugins::PluginPermissionService> permissions, Parts parts)
    : m_state(state),
      m_rooms(rooms),
      m_permissions(std::move(permissions)),
      m_parts(std::move(parts)),
      m_categories(m_parts.owners, m_parts.history, kWikiCategoryType),
      m_articles(m_parts.owners, m_parts.history, kWikiArticleType) {
  m_categories.setRule(moderationOnly());
  m_articles.setRule(moderationOnly());
}

WikiService::~WikiService() = default;

WikiService& WikiService::of(backend::AccountGraph& graph) {
  return plugins::accountSpaceService<WikiService>(graph, QStringLiteral("wiki"));
}

QString WikiService::ownUserId() const {
  return m_parts.ownUserId ? m_parts.ownUserId().value_or(QString()) : QString();
}

QDateTime WikiService::now() const { return m_parts.now ? m_parts.now().toUTC() : QDateTime::currentDateTimeUtc(); }

QMap<QString, Json> WikiService::accepted(plugins::AcceptedStates& kind, const QString& roomId, const QString& type) {
  return plugins::followRoomState(kind, m_state, roomId, type, std::nullopt, ownUserId(), "updated_by");
}

// Reads repeat often, so the key of room and id limits a broken entry to one log line for the life
// of the service, even if its error changes later.
void WikiService::noteMalformed(const QString& roomId, const QString& id, const char* what) {
  const QString key = roomId + QLatin1Char('|') + id;
  if (m_noted.contains(key)) return;
  m_noted.insert(key);
  log::devLog(kWikiLogTag, QStringLiteral("Eintrag ") + id + QStringLiteral(" in ") + roomId +
                               QStringLiteral(" übersprungen: ") + QString::fromUtf8(what));
}

QList<WikiCategory> WikiService::categories(const QString& roomId) {
  QList<WikiCategory> result;
  const QMap<QString, Json> entries = accepted(m_categories, roomId, kWikiCategoryType);
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    try {
      if (std::optional<WikiCategory> category = WikiCategory::fromState(it.key(), it.value())) {
        result.append(std::move(*category));
      }
    } catch (const WikiRecordError& error) {
      noteMalformed(roomId, it.key(), error.what());
    }
  }
  // Entries arrive in the order of their ids and the sort is stable, so categories equal in order
  // and name keep the same places on each read.
  std::stable_sort(result.begin(), result.end(), [](const WikiCategory& a, const WikiCategory& b) {
    if (a.order != b.order) return a.order < b.order;
    return lowerBefore(a.name, b.name);
  });
  return result;
}

// The reference points into m_read and may dangle after the next insertion there. articles() holds
// it while calling categories(), which does not touch m_read.
WikiService::ReadArticles& WikiService::readArticles(const QString& roomId) {
  const QMap<QString, Json> entries = accepted(m_articles, roomId, kWikiArticleType);
  const auto kept = m_read.find(roomId);
  // Compares the shared data block, not the contents, so the check costs the same for any size.
  // The copy in read.accepted keeps that block alive; an equal map with its own block only causes
  // another parse.
  if (kept != m_read.end() && kept->accepted.isSharedWith(entries)) return *kept;
  ReadArticles read;
  read.accepted = entries;
  QList<WikiArticle> parsed;
  QList<QString> titles;
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    try {
      // Without a reading time: an article that names no change time gets the time of each read.
      if (std::optional<WikiArticle> article = WikiArticle::fromState(it.key(), it.value(), QDateTime())) {
        read.undated = read.undated || !article->updatedAt.isValid();
        // Must run before the article is moved away. titles and parsed share their indices, which
        // the sort below relies on: "beta", "Alpha", "gamma" turn the order 0, 1, 2 into 1, 0, 2.
        titles.append(article->title.toLower());
        parsed.append(std::move(*article));
      }
    } catch (const WikiRecordError& error) {
      noteMalformed(roomId, it.key(), error.what());
    }
  }
  QList<qsizetype> order(parsed.size());
  std::iota(order.begin(), order.end(), qsizetype(0));
  std::stable_sort(order.begin(), order.end(), [&titles](qsizetype a, qsizetype b) { return titles[a] < titles[b]; });
  read.articles.reserve(parsed.size());
  for (const qsizetype at : order) read.articles.append(std::move(parsed[at]));
  // Replaces the room's former entry along with its search texts; the new ones stay empty until a
  // search needs them.
  return *m_read.emplace(roomId, std::move(read));
}

QList<WikiArticle> WikiService::articles(const QString& roomId, const QString& search,
                                         const std::optional<WikiCategoryFilter>& filter) {
  const QString needle = search.trimmed().toLower();
  ReadArticles& read = readArticles(roomId);
  if (!needle.isEmpty() && read.texts.size() != read.articles.size()) {
    read.texts.clear();
    read.texts.reserve(read.articles.size());
    for (const WikiArticle& article : std::as_const(read.articles)) {
      // The line break keeps a search from matching across the border: "denpa" does not find the
      // title "Garden" with the text "path".
      read.texts.append((article.title + QLatin1Char('\n') + article.plain).toLower());
    }
  }
  QSet<QString> listed;
  if (filter && filter->uncategorised) {
    // An article may still name a category that is gone, so having an id is not enough: it must be
    // one of the listed ones.
    for (const WikiCategory& category : categories(roomId)) listed.insert(category.id);
  }
  // One clock reading serves the whole result. It goes into the returned copies only, so undated
  // articles stay undated in m_read and get a new time on the next call.
  const QDateTime reading = read.undated ? now() : QDateTime();
  QList<WikiArticle> result;
  for (qsizetype i = 0; i < read.articles.size(); ++i) {
    const WikiArticle& article = read.articles.at(i);
    if (filter) {
      if (filter->uncategorised) {
        if (article.categoryId && listed.contains(*article.categoryId)) continue;
      } else if (article.categoryId != filter->categoryId) {
        // An article without a category differs from any id here, even from an empty one.
        continue;
      }
    }
    if (!needle.isEmpty() && !read.texts.at(i).contains(needle)) continue;
    result.append(article);
    if (!result.last().updatedAt.isValid()) result.last().updatedAt = reading;
  }
  return result;
}

// Counts by the id an article names without looking up the category, so articles of a deleted
// category stay under its old id instead of moving to "".
QMap<QString, int> WikiService::articleCounts(const QString& roomId) {
  QMap<QString, int> counts;
  for (const WikiArticle& article : std::as_const(readArticles(roomId).articles)) {
    ++counts[article.categoryId.value_or(QString())];
  }
  return counts;
}

std::optional<WikiArticle> WikiService::article(const QString& roomId, const QString& articleId) {
  const QMap<QString, Json> entries = accepted(m_articles, roomId, kWikiArticleType);
  const auto found = entries.constFind(articleId);
  if (found == entries.cend()) return std::nullopt;
  try {
    return WikiArticle::fromState(articleId, *found, now());
  } catch (const WikiRecordError& error) {
    noteMalformed(roomId, articleId, error.what());
    return std::nullopt;
  }
}

bool WikiService::isModerator(const QString& roomId) const { return m_rooms.isAdmin(roomId); }

void WikiService::requireModerator(const QString& roomId) const {
  if (!isModerator(roomId)) throw backend::UserMessageError(wikiText(kNoPermissionText));
}

// The parameters are taken by value because the coroutine still uses them after it is suspended. A
// failed level check or write reaches the caller when it awaits the task.
QCoro::Task<QString> WikiService::createCategory(QString roomId, QString name) {
  requireModerator(roomId);
  const QString id = newWikiId();
  Json content = wikiCategoryContent(name, categories(roomId).size());
  co_await m_state.writeState(roomId, kWikiCategoryType, id, std::move(content));
  co_return id;
}

QCoro::Task<void> WikiService::renameCategory(QString roomId, QString categoryId, QString name) {
  requireModerator(roomId);
  const QMap<QString, Json> entries = accepted(m_categories, roomId, kWikiCategoryType);
  const auto found = entries.constFind(categoryId);
  // An empty object is what deleteCategory leaves behind; without this check a rename would bring
  // the category back with nothing but a name.
  if (found == entries.cend() || !found->is_object() || found->empty()) co_return;
  // Starts from the stored content so that a rename keeps the other fields, such as those that
  // decide the category's place.
  Json content = *found;
  content["name"] = toStdString(name.trimmed());
  co_await m_state.writeState(roomId, kWikiCategoryType, categoryId, std::move(content));
}

// Overwrites the entry with an empty object and leaves the articles as they are. They keep the old
// id and match the uncategorised filter once categories() no longer lists it.
QCoro::Task<void> WikiService::deleteCategory(QString roomId, QString categoryId) {
  requireModerator(roomId);
  co_await m_state.writeState(roomId, kWikiCategoryType, categoryId, Json::object());
}

QCoro::Task<QString> WikiService::saveArticle(QString roomId, std::optional<QString> articleId, QString title,
                                              QString delta, QString plain, std::optional<QString> categoryId) {
  requireModerator(roomId);
  if (delta.size() > kMaxDeltaUnits) throw backend::UserMessageError(wikiText(kTooLongText));
  WikiArticleWrite write;
  write.title = title;
  write.delta = delta;
  write.plain = plain;
  write.categoryId = categoryId;
  write.ownUserId = ownUserId();
  write.now = wikiTimeText(now());
  // A missing and an empty id both mean a new article. A given id without an accepted entry is
  // still used for the write, with stored left empty.
  const QString id = articleId && !articleId->isEmpty() ? *articleId : newWikiId();
  std::optional<Json> stored;
  if (articleId && !articleId->isEmpty()) {
    const QMap<QString, Json> entries = accepted(m_articles, roomId, kWikiArticleType);
    const auto found = entries.constFind(id);
    if (found != entries.cend()) stored = *found;
  }
  Json content = wikiArticleContent(write, stored);
  // Measured on the finished JSON, since the first limit counts UTF-16 units: 28,000 units of "€"
  // pass it, yet take 84,000 bytes in UTF-8.
  if (static_cast<qsizetype>(content.dump().size()) > kMaxContentBytes) {
    throw backend::UserMessageError(wikiText(kTooLongText));
  }
  co_await m_state.writeState(roomId, kWikiArticleType, id, std::move(content));
  co_return id;
}

// Does not look the article up first, so an unknown id is written as an empty object too.
QCoro::Task<void> WikiService::deleteArticle(QString roomId, QString articleId) {
  requireModerator(roomId);
  co_await m_state.writeState(roomId, kWikiArticleType, articleId, Json::object());
}

}  // namespace diz::plugins::wiki
