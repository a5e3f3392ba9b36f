#include "plugins/wiki/wiki_service.h"

#include "backend/base/user_message_error.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "log/dev_log.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/wiki/wiki_texts.h"

#include <algorithm>

namespace diz::plugins::wiki {

namespace {

plugins::AcceptedStates::Rule moderationOnly() {
  plugins::AcceptedStates::Rule rule;
  rule.ownerWrites = false;
  return rule;
}

bool lowerBefore(const QString& a, const QString& b) { return a.toLower() < b.toLower(); }

}  // namespace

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
  m_stateChanges = QObject::connect(&m_state, &backend::RoomStateAccess::changed, [this] { m_lowered.clear(); });
}

WikiService::~WikiService() { QObject::disconnect(m_stateChanges); }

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
  std::stable_sort(result.begin(), result.end(), [](const WikiCategory& a, const WikiCategory& b) {
    if (a.order != b.order) return a.order < b.order;
    return lowerBefore(a.name, b.name);
  });
  return result;
}

QList<WikiArticle> WikiService::readArticles(const QString& roomId) {
  QList<WikiArticle> result;
  const QDateTime reading = now();
  const QMap<QString, Json> entries = accepted(m_articles, roomId, kWikiArticleType);
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    try {
      if (std::optional<WikiArticle> article = WikiArticle::fromState(it.key(), it.value(), reading)) {
        result.append(std::move(*article));
      }
    } catch (const WikiRecordError& error) {
      noteMalformed(roomId, it.key(), error.what());
    }
  }
  return result;
}

const QString& WikiService::searchText(const QString& roomId, const WikiArticle& article) {
  const QString key = roomId + QLatin1Char('|') + article.id;
  auto found = m_lowered.find(key);
  if (found == m_lowered.end() || found->title != article.title || found->plain != article.plain) {
    found = m_lowered.insert(
        key, {article.title, article.plain, (article.title + QLatin1Char('\n') + article.plain).toLower()});
  }
  return found->text;
}

QList<WikiArticle> WikiService::articles(const QString& roomId, const QString& search,
                                         const std::optional<WikiCategoryFilter>& filter) {
  const QString needle = search.trimmed().toLower();
  QList<WikiArticle> all = readArticles(roomId);
  QSet<QString> listed;
  if (filter && filter->uncategorised) {
    for (const WikiCategory& category : categories(roomId)) listed.insert(category.id);
  }
  QList<WikiArticle> result;
  for (WikiArticle& article : all) {
    if (filter) {
      if (filter->uncategorised) {
        if (article.categoryId && listed.contains(*article.categoryId)) continue;
      } else if (article.categoryId != filter->categoryId) {
        continue;
      }
    }
    if (!needle.isEmpty() && !searchText(roomId, article).contains(needle)) continue;
    result.append(std::move(article));
  }
  std::stable_sort(result.begin(), result.end(),
                   [](const WikiArticle& a, const WikiArticle& b) { return lowerBefore(a.title, b.title); });
  return result;
}

QMap<QString, int> WikiService::articleCounts(const QString& roomId) {
  QMap<QString, int> counts;
  for (const WikiArticle& article : readArticles(roomId)) ++counts[article.categoryId.value_or(QString())];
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
  if (found == entries.cend() || !found->is_object() || found->empty()) co_return;
  Json content = *found;
  content["name"] = toStdString(name.trimmed());
  co_await m_state.writeState(roomId, kWikiCategoryType, categoryId, std::move(content));
}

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
  const QString id = articleId && !articleId->isEmpty() ? *articleId : newWikiId();
  std::optional<Json> stored;
  if (articleId && !articleId->isEmpty()) {
    const QMap<QString, Json> entries = accepted(m_articles, roomId, kWikiArticleType);
    const auto found = entries.constFind(id);
    if (found != entries.cend()) stored = *found;
  }
  Json content = wikiArticleContent(write, stored);
  if (static_cast<qsizetype>(content.dump().size()) > kMaxContentBytes) {
    throw backend::UserMessageError(wikiText(kTooLongText));
  }
  co_await m_state.writeState(roomId, kWikiArticleType, id, std::move(content));
  co_return id;
}

QCoro::Task<void> WikiService::deleteArticle(QString roomId, QString articleId) {
  requireModerator(roomId);
  co_await m_state.writeState(roomId, kWikiArticleType, articleId, Json::object());
}

}  // namespace diz::plugins::wiki
