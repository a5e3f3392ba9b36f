/*
 * Reads and changes the account's ordered list of favourite tools. Each change waits for the one
 * before it, loads the current list, applies its edit and writes the whole list back. Lists
 * written here stay in m_unconfirmed until the sync shows the newest one or a foreign one, and
 * while there are such lists, reads take the last of them instead of the stored content. Watch
 * signals from the account data decide when that memory is dropped.
 */
#include "plugins/framework/favorites/plugin_favorites.h"

#include "backend/account_data/account_data_store.h"
#include "backend/account_data/account_data_watch.h"
#include "backend/base/json.h"
#include "backend/base/one_shot.h"
#include "base/text.h"

#include <QSet>

#include <QCoroSignal>
#include <utility>

namespace diz::plugins {

MalformedFavoritesError::MalformedFavoritesError()
    : DizError(QStringLiteral("Die gespeicherten Favoriten enthalten einen Eintrag, der kein Text ist")) {}

std::optional<QStringList> favoriteIdsOfContent(const std::optional<Json>& content) {
  QStringList ids;
  if (!content || !content->is_object()) return ids;
  const auto stored = content->find("ids");
  if (stored == content->end() || !stored->is_array()) return ids;
  for (const Json& element : *stored) {
    // One bad element makes the whole list unreadable; skipping it would let the next change write
    // the list back without it.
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

// Stored [a, x, b] with shown [c, a] gives [c, x, b, a]: the place of a takes c, x and b are not
// shown and stay, and a is left over and appended.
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

PluginFavorites::PluginFavorites(backend::AccountDataStore& accountData) : m_accountData(accountData) {
  backend::AccountDataWatch& watch = m_accountData.watchType(kPluginFavoritesType);
  // The notifier is the context object of both connections, so they end when it is destroyed along
  // with this object.
  QObject::connect(&watch, &backend::AccountDataWatch::contentChanged, &m_notifier,
                   [this](const Json& content) { storedChanged(content); });
  QObject::connect(&watch, &backend::AccountDataWatch::contentRemoved, &m_notifier,
                   [this] { storedChanged(std::nullopt); });
}

PluginFavorites::~PluginFavorites() = default;

void PluginFavorites::storedChanged(const std::optional<Json>& content) {
  if (m_writing || m_unconfirmed.isEmpty()) return;
  const std::optional<QStringList> ids = favoriteIdsOfContent(content);
  // With [A, B, C] unconfirmed, an arriving B leaves [C], which still counts. C itself, an unknown
  // list, unreadable content or a removal clears everything. The last index is used because
  // toggling back and forth can produce the same list twice.
  const qsizetype at = ids ? m_unconfirmed.lastIndexOf(*ids) : -1;
  if (at >= 0 && at < m_unconfirmed.size() - 1) {
    // An older write of this device: the newest is still on its way.
    m_unconfirmed.remove(0, at + 1);
    return;
  }
  m_unconfirmed.clear();
}

QStringList PluginFavorites::favoritePluginIds() const {
  if (!m_unconfirmed.isEmpty()) return m_unconfirmed.constLast();
  return favoriteIdsOfContent(m_accountData.read(kPluginFavoritesType)).value_or(QStringList());
}

bool PluginFavorites::isFavorite(const QString& toolId) const { return favoritePluginIds().contains(toolId); }

QCoro::Task<QStringList> PluginFavorites::loadFavoriteIds() {
  // An own unconfirmed list is newer than the stored one, so it is returned without a load.
  if (!m_unconfirmed.isEmpty()) co_return m_unconfirmed.constLast();
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<Json> content = co_await m_accountData.load(kPluginFavoritesType);
  guard.check();
  std::optional<QStringList> ids = favoriteIdsOfContent(content);
  if (!ids) throw MalformedFavoritesError();
  co_return std::as_const(*ids);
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
  // Runs on an exception too; otherwise the changes queued behind this one would wait forever.
  ~TurnEnd() { turn->complete(); }
};

}  // namespace

QCoro::Task<void> PluginFavorites::change(std::function<QStringList(QStringList)> edit) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::shared_ptr<backend::OneShot> before = m_lastChange;
  const auto turn = std::make_shared<backend::OneShot>();
  // Set before the first wait, so a third change queues behind the second and not beside it.
  m_lastChange = turn;
  const TurnEnd turnEnd{turn};
  // A turn already done will not signal again, so waiting for it would never end.
  if (before && !before->isDone()) {
    co_await qCoro(before.get(), &backend::OneShot::done);
    guard.check();
  }
  // Loaded only once the turn has come, so the edit builds on the previous change. A malformed
  // list throws here, before anything is written.
  const QStringList stored = co_await loadFavoriteIds();
  guard.check();
  const QStringList next = edit(stored);
  Json content = favoritesContent(next);
  m_unconfirmed.append(next);
  while (m_unconfirmed.size() > kUnconfirmedKept) m_unconfirmed.removeFirst();
  // The write shows in the store before its first wait.
  m_writing = true;
  // The call already runs the write up to its first wait, and the store signals the new content
  // meanwhile. Without the flag, storedChanged would take that for the sync's confirmation and
  // clear m_unconfirmed too early.
  QCoro::Task<void> writing = m_accountData.write(kPluginFavoritesType, std::move(content));
  m_writing = false;
  std::exception_ptr failure;
  try {
    co_await std::move(writing);
  } catch (...) {
    failure = std::current_exception();
  }
  // The failure is held until after this check, because withdrawing the list touches members.
  guard.check();
  if (failure) {
    // Only this change's list is withdrawn, so earlier unconfirmed ones still count. It may be
    // gone already, through a sync or the size limit.
    const qsizetype at = m_unconfirmed.lastIndexOf(next);
    if (at >= 0) m_unconfirmed.removeAt(at);
    std::rethrow_exception(failure);
  }
  // Reached only after a successful write; a failed change leaves the revision as it was.
  m_notifier.increment();
}

}  // namespace diz::plugins
