#pragma once

// The community wiki of one signed-in account: the categories and articles of a room read from
// its state on every call, and the writes of the moderation. A version of a category or an
// article counts only from a member of level 50 or more in the room (the framework's rule for
// records that members write, without owner rights), on every client and after every restart;
// every write first checks the own level. It keeps no copy of the wiki: for the search only the
// lower-cased texts of the articles it last read, made again when an article's texts differ and
// dropped whenever the room state changes. Kept
// by the account graph (WikiService::of) and released at sign-out.

#include "backend/base/json.h"
#include "plugins/framework/boards/accepted_states.h"
#include "plugins/framework/space_record_parts.h"
#include "plugins/wiki/wiki_records.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace diz::backend {
class AccountGraph;
class RoomStateAccess;
class RoomsFacade;
}  // namespace diz::backend

namespace diz::plugins {
class PluginPermissionService;
}

namespace diz::plugins::wiki {

// The articles of one category, or those without a listed category.
struct WikiCategoryFilter {
  bool uncategorised = false;
  QString categoryId;

  static WikiCategoryFilter of(const QString& id) { return {false, id}; }
  static WikiCategoryFilter none() { return {true, {}}; }
};

class WikiService {
 public:
  using Parts = plugins::SpaceRecordParts;

  WikiService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
              std::shared_ptr<plugins::PluginPermissionService> permissions, Parts parts);
  WikiService(const WikiService&) = delete;
  WikiService& operator=(const WikiService&) = delete;
  ~WikiService();

  // The account's, made on first use; gone at sign-out.
  static WikiService& of(backend::AccountGraph& graph);

  // By order, then by the lower-cased name (code units).
  QList<WikiCategory> categories(const QString& roomId);
  // The filter and the search (trimmed, lower-cased, inside title + "\n" + plain), by the
  // lower-cased title.
  QList<WikiArticle> articles(const QString& roomId, const QString& search = {},
                              const std::optional<WikiCategoryFilter>& filter = std::nullopt);
  // Category id → number of articles naming it; articles without category under "".
  QMap<QString, int> articleCounts(const QString& roomId);
  std::optional<WikiArticle> article(const QString& roomId, const QString& articleId);

  // Whether the own power level in the room is at least 50.
  bool isModerator(const QString& roomId) const;
  // Fails with "Keine Berechtigung" (a UserMessageError) below level 50.
  void requireModerator(const QString& roomId) const;

  QCoro::Task<QString> createCategory(QString roomId, QString name);
  // A missing or deleted category: nothing.
  QCoro::Task<void> renameCategory(QString roomId, QString categoryId, QString name);
  QCoro::Task<void> deleteCategory(QString roomId, QString categoryId);
  // The article's id. Fails before writing when the delta passes 28,000 UTF-16 units or the
  // content's JSON would pass 60,000 bytes of UTF-8.
  QCoro::Task<QString> saveArticle(QString roomId, std::optional<QString> articleId, QString title, QString delta,
                                   QString plain, std::optional<QString> categoryId);
  QCoro::Task<void> deleteArticle(QString roomId, QString articleId);

  QString ownUserId() const;

 private:
  // One room's articles as the last read of its state made them, by the lower-cased title, and
  // their search texts (the lower-cased title + "\n" + plain, made by the first search). They are
  // made again when the state's accepted contents are not the map they were made of.
  struct ReadArticles {
    QMap<QString, Json> accepted;
    QList<WikiArticle> articles;
    QList<QString> texts;
    // An article without a time of its change, which reads as changed now.
    bool undated = false;
  };

  QMap<QString, Json> accepted(plugins::AcceptedStates& kind, const QString& roomId, const QString& type);
  ReadArticles& readArticles(const QString& roomId);
  QDateTime now() const;
  void noteMalformed(const QString& roomId, const QString& id, const char* what);

  backend::RoomStateAccess& m_state;
  backend::RoomsFacade& m_rooms;
  std::shared_ptr<plugins::PluginPermissionService> m_permissions;
  Parts m_parts;
  plugins::AcceptedStates m_categories;
  plugins::AcceptedStates m_articles;
  // room id → its articles as last read
  QHash<QString, ReadArticles> m_read;
  QSet<QString> m_noted;
};

}  // namespace diz::plugins::wiki
