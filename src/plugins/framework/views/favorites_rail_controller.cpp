/*
 * Builds the rail's rows from the tools and the favourite order, and stores a new order after a
 * drag. Room notices, favourite changes and drags all lead to rebuild(), which emits changed()
 * when the rows differ. While a drag is being saved, m_dragged stands in for the stored order;
 * when the save ends it is cleared and the rail returns to what the favourites hold.
 */
#include "plugins/framework/views/favorites_rail_controller.h"

#include "backend/base/detached_task.h"
#include "backend/base/lifetime_token.h"
#include "backend/services/rooms_changes.h"
#include "base/diz_error.h"
#include "log/debug_log.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/catalog/plugin_registries.h"
#include "plugins/framework/favorites/plugin_favorites.h"
#include "plugins/framework/screens/plugin_screens.h"

#include <QPointer>

namespace diz::plugins {

FavoritesRailController::FavoritesRailController(QObject* parent)
    : FavoritesRailController(PersonalToolsParts::installed(), parent) {}

FavoritesRailController::FavoritesRailController(PersonalToolsParts parts, QObject* parent)
    : QObject(parent), m_parts(std::move(parts)) {
  if (m_parts.roomChanges) {
    m_connections << connect(m_parts.roomChanges, &backend::RoomsChanges::changed, this,
                             &FavoritesRailController::rebuild);
  }
  followFavorites();
  rebuild();
}

// Does nothing while there are no live favourites; rebuild() calls it again when
// resolveFavorites() returns true.
void FavoritesRailController::followFavorites() {
  if (!m_parts.liveFavorites()) return;
  m_connections << connect(&m_parts.liveFavorites()->notifier(), &ToolFavoritesNotifier::revisionChanged, this,
                           &FavoritesRailController::rebuild);
}

FavoritesRailController::~FavoritesRailController() {
  // Cut here because QObject's own destructor runs after m_parts and m_entries are destroyed, and
  // a late signal would reach rebuild() without them.
  for (const QMetaObject::Connection& connection : std::as_const(m_connections)) disconnect(connection);
}

QStringList FavoritesRailController::shownIds() const {
  QStringList ids;
  for (const QVariant& entry : m_entries) ids.append(entry.toMap().value(QStringLiteral("id")).toString());
  return ids;
}

void FavoritesRailController::rebuild() {
  if (m_parts.resolveFavorites()) followFavorites();
  const QList<PersonalTool> tools = m_parts.tools ? m_parts.tools() : QList<PersonalTool>{};
  // The dragged order comes first, so a room notice during the save does not make the rail jump
  // back.
  const QStringList favorites =
      m_dragged ? *m_dragged : (m_parts.liveFavorites() ? m_parts.liveFavorites()->favoritePluginIds() : QStringList{});
  QVariantList entries;
  for (const PersonalTool& tool : railTools(tools, favorites)) entries.append(toolRow(tool, true));
  if (entries == m_entries) return;
  m_entries = entries;
  emit changed();
}

void FavoritesRailController::open(const QString& toolId) {
  const PersonalTool tool = installedCatalog().personalTools.byId(toolId);
  if (!tool) return;
  // A tool's own builder wins over the page registered under its id.
  openPluginPage(this, tool->builder ? tool->builder() : installedCatalog().screens.page(toolId));
}

void FavoritesRailController::move(int from, int to) {
  const QStringList shown = shownIds();
  const QStringList order = movedRailOrder(shown, from, to);
  // A drop that changes nothing, or one without favourites to store it in, ends here without
  // orderSettled().
  if (order == shown || !m_parts.liveFavorites()) return;
  // Set before the rebuild, so the rail shows the new order without waiting for the account.
  m_dragged = order;
  rebuild();
  backend::startDetached(
      [](QPointer<FavoritesRailController> self, PluginFavorites* favorites, QStringList ids) -> QCoro::Task<void> {
        try {
          co_await favorites->applyFavoriteOrder(ids);
        } catch (const backend::ObjectGone&) {
          co_return;
        } catch (const DizError& error) {
          // The rail shows the stored order again; the user is not told.
          log::DebugLog::instance().note(QStringLiteral("[Favoriten] ") + error.message());
        }
        // The controller can be destroyed during the save; QPointer is null then. If a second drag
        // replaced the first, the first one's ids no longer equal m_dragged and the second order
        // stays.
        if (!self) co_return;
        // Only the newest drag's end shows the stored order again.
        if (self->m_dragged == ids) self->m_dragged.reset();
        // orderSettled() follows for an overtaken drag too, so two quick drags that are both saved
        // give two signals.
        self->rebuild();
        emit self->orderSettled();
      }(QPointer<FavoritesRailController>(this), m_parts.liveFavorites(), order));
}

}  // namespace diz::plugins

#include "moc_favorites_rail_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
