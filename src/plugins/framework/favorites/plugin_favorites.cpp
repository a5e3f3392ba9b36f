#include "plugins/framework/favorites/plugin_favorites.h"

#include "backend/account_data/account_data_store.h"
#include "backend/base/json.h"
#include "backend/base/one_shot.h"
#include "base/text.h"

#include <QSet>

#include <QCoroSignal>

namespace diz::plugins {

MalformedFavoritesError::MalformedFavoritesError()
    : DizError(QStringLiteral("Die gespeicherten Favoriten enthalten einen Eintrag, der kein Text ist")) {}

std::optional<QStringList> favoriteIdsOfContent(const std::optional<Json>& content) {
  QStringList ids;
  if (!content || !content->is_object()) return ids;
  const auto stored = content->find("ids");
  if (stored == content->end() || !stored->is_array()) return ids;
  for (const Json& element : *stored) {
    if (!element.is_string()) return std::nullopt;
    ids.append(toQString(element.get_ref<const std::string&>()));
  }
  return ids;
}

QStringList toggledFavoriteIds(QStringList stored, const QString& id) {
  const qsizetype at = stored.indexOf(id);
  if (at >= 0) {
    stored.removeAt(at);
  } else {
    stored.append(id);
  }
  return stored;
}

QStringList reorderedFavoriteIds(const QStringList& stored, const QStringList& shown) {
  const QSet<QString> shownIds(shown.cbegin(), shown.cend());
  QStringList result;
  qsizetype next = 0;
  for (const QString& id : stored) {
    if (!shownIds.contains(id)) {
      result.append(id);
    } else if (next < shown.size()) {
      result.append(shown.at(next++));
    }
  }
  for (; next < shown.size(); ++next) result.append(shown.at(next));
  return result;
}

Json favoritesContent(const QStringList& ids) {
  Json list = Json::array();
  for (const QString& id : ids) list.push_back(toStdString(id));
  return Json{{"ids", std::move(list)}};
}

PluginFavorites::PluginFavorites(backend::AccountDataStore& accountData) : m_accountData(accountData) {}

PluginFavorites::~PluginFavorites() = default;

QStringList PluginFavorites::favoritePluginIds() const {
  return favoriteIdsOfContent(m_accountData.read(kPluginFavoritesType)).value_or(QStringList());
}

bool PluginFavorites::isFavorite(const QString& toolId) const { return favoritePluginIds().contains(toolId); }

QCoro::Task<QStringList> PluginFavorites::loadFavoriteIds() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<Json> content = co_await m_accountData.load(kPluginFavoritesType);
  guard.check();
  std::optional<QStringList> ids = favoriteIdsOfContent(content);
  if (!ids) throw MalformedFavoritesError();
  co_return *ids;
}

// The edits are bound to locals before the wait: a temporary inside a co_await is not safe with
// this compiler.
QCoro::Task<void> PluginFavorites::toggleFavorite(QString toolId) {
  std::function<QStringList(QStringList)> edit = [toolId](QStringList stored) {
    return toggledFavoriteIds(std::move(stored), toolId);
  };
  co_await change(std::move(edit));
}

QCoro::Task<void> PluginFavorites::applyFavoriteOrder(QStringList shownInOrder) {
  std::function<QStringList(QStringList)> edit = [shown = std::move(shownInOrder)](const QStringList& stored) {
    return reorderedFavoriteIds(stored, shown);
  };
  co_await change(std::move(edit));
}

namespace {

// Ends a change's turn however the change ends.
struct TurnEnd {
  std::shared_ptr<backend::OneShot> turn;
  ~TurnEnd() { turn->complete(); }
};

}  // namespace

QCoro::Task<void> PluginFavorites::change(std::function<QStringList(QStringList)> edit) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::shared_ptr<backend::OneShot> before = m_lastChange;
  const auto turn = std::make_shared<backend::OneShot>();
  m_lastChange = turn;
  const TurnEnd turnEnd{turn};
  if (before && !before->isDone()) {
    co_await qCoro(before.get(), &backend::OneShot::done);
    guard.check();
  }
  const QStringList stored = co_await loadFavoriteIds();
  guard.check();
  Json content = favoritesContent(edit(stored));
  co_await m_accountData.write(kPluginFavoritesType, std::move(content));
  guard.check();
  m_notifier.increment();
}

}  // namespace diz::plugins
