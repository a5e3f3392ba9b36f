#pragma once

// The favourite personal tools of the account: one ordered list of tool ids in the global account
// data "com.diz.plugin_favorites" ({"ids": [...]}), so it follows the account to every device.
// Ids are stored as given (not checked against the catalog, not de-duplicated); readers skip ids
// that name no registered tool.

#include "backend/base/json_fwd.h"
#include "backend/base/lifetime_token.h"
#include "base/diz_error.h"
#include "plugins/framework/favorites/tool_favorites_notifier.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class AccountDataStore;
class OneShot;
}  // namespace diz::backend

namespace diz::plugins {

inline const QString kPluginFavoritesType = QStringLiteral("com.diz.plugin_favorites");

// The stored list holds an element that is not a text: changes fail until it is replaced.
class MalformedFavoritesError : public DizError {
 public:
  MalformedFavoritesError();
};

// The ids of stored content. None when "ids" is a list with an element that is not a text; the
// empty list for no content, no "ids" or an "ids" that is no list.
std::optional<QStringList> favoriteIdsOfContent(const std::optional<Json>& content);
// Without the first occurrence of id when it is there, else with id appended.
QStringList toggledFavoriteIds(QStringList stored, const QString& id);
// The stored list with the shown ids in their new order: the places of shown ids take the next
// id of `shown` (dropped once every shown id is placed), the others keep theirs, and shown ids not
// placed yet are appended.
QStringList reorderedFavoriteIds(const QStringList& stored, const QStringList& shown);
// {"ids": ids}
Json favoritesContent(const QStringList& ids);

class PluginFavorites {
 public:
  explicit PluginFavorites(backend::AccountDataStore& accountData);
  ~PluginFavorites();
  PluginFavorites(const PluginFavorites&) = delete;
  PluginFavorites& operator=(const PluginFavorites&) = delete;

  ToolFavoritesNotifier& notifier() { return m_notifier; }

  // How many of this device's writes are remembered until the sync brings them back.
  static constexpr qsizetype kUnconfirmedKept = 16;

  // At once from the account-data cache (a miss starts the fetch and reads as none for now);
  // unreadable content reads as none.
  QStringList favoritePluginIds() const;
  bool isFavorite(const QString& toolId) const;
  // Awaited through the account data (fetched when not cached); MalformedFavoritesError for a
  // list with an element that is not a text.
  QCoro::Task<QStringList> loadFavoriteIds();
  // Adds or removes the tool; completes once the server holds the list, then the revision moves.
  QCoro::Task<void> toggleFavorite(QString toolId);
  // The rail's order of the ids it shows, after a drag.
  QCoro::Task<void> applyFavoriteOrder(QStringList shownInOrder);

 private:
  // Changes run one after another: each reads the list the one before it wrote.
  QCoro::Task<void> change(std::function<QStringList(QStringList)> edit);
  // A sync round can bring the list as the server held it before this device's last write (its
  // answer was made in between): until the newest own write comes back, that one counts, so the
  // next change does not build on the older list and lose a mark. A list neither written here nor
  // the newest is another device's change, and counts from then on.
  void storedChanged(const std::optional<Json>& content);

  QList<QStringList> m_unconfirmed;
  // The store shows a write of this device at once; that is no news from the server.
  bool m_writing = false;

  backend::AccountDataStore& m_accountData;
  ToolFavoritesNotifier m_notifier;
  std::shared_ptr<backend::OneShot> m_lastChange;
  backend::LifetimeToken m_lifetime{"PluginFavorites"};
};

}  // namespace diz::plugins
