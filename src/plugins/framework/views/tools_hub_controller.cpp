/*
 * Builds the section rows that the personal tools hub shows in QML, opens a tool's page and
 * changes favourites. Room notices and favourite changes both lead to rebuild(), which reads tools
 * and favourites anew and emits changed() when the result differs. PersonalToolsParts holds these
 * sources; its favourites pointer is checked through liveFavorites(), since the favourites can
 * appear after the controller and end before it. A favourite change takes two steps: askFavorite()
 * fills the choice, then answerFavorite() clears it and, on yes, starts a detached toggle that
 * ends in another rebuild.
 */
#include "plugins/framework/views/tools_hub_controller.h"

#include "settings/theme/colour_text.h"

#include "backend/base/detached_task.h"
#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_changes.h"
#include "backend/services/rooms_facade.h"
#include "base/diz_error.h"
#include "log/debug_log.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/catalog/plugin_registries.h"
#include "plugins/framework/favorites/plugin_favorites.h"
#include "plugins/framework/screens/plugin_screens.h"
#include "ui/i18n.h"

#include <algorithm>

namespace diz::plugins {

PersonalToolsParts PersonalToolsParts::installed() {
  PersonalToolsParts parts;
  parts.tools = [] { return installedCatalog().personalTools.tools(); };
  if (backend::DizBackend::isInstalled()) {
    // Held weakly, so that the stored function does not keep the account's graph alive; once the
    // graph is gone, the search answers none.
    const std::weak_ptr<backend::AccountGraph> graph = backend::DizBackend::instance().graph().weak_from_this();
    parts.findFavorites = [graph]() -> PluginFavorites* {
      const std::shared_ptr<backend::AccountGraph> held = graph.lock();
      AccountPlugins* plugins = held ? AccountPlugins::find(*held) : nullptr;
      return plugins ? &plugins->favorites() : nullptr;
    };
    parts.roomChanges = &backend::DizBackend::instance().roomsFacade().changes();
  }
  parts.resolveFavorites();
  return parts;
}

// True only on the call that turns none into found; favourites that are already live give false.
// rebuild() relies on this to connect the notifier once per find instead of once per rebuild.
bool PersonalToolsParts::resolveFavorites() {
  if (liveFavorites() || !findFavorites) return false;
  favorites = findFavorites();
  return liveFavorites() != nullptr;
}

PluginFavorites* PersonalToolsParts::liveFavorites() {
  // The raw pointer cannot show that its object ended, so the QPointer to the notifier does. The
  // flag tells a notifier that has ended from one not watched yet, as the QPointer is null in both
  // cases. For example, the first call with favourites set starts the watch; a call after their
  // end clears pointer and flag, and the next resolveFavorites() searches again.
  if (favorites && m_favoritesWatched && !m_favoritesNotifier) {
    favorites = nullptr;
    m_favoritesWatched = false;
  }
  if (favorites && !m_favoritesWatched) {
    m_favoritesNotifier = &favorites->notifier();
    m_favoritesWatched = true;
  }
  if (!favorites) m_favoritesWatched = false;
  return favorites;
}

// A tool without a colour text gets an invalid QVariant, which QML sees as undefined, so the page
// can tell "no colour" from a real one.
QVariantMap toolRow(const PersonalTool& tool, bool favorite) {
  return {{QStringLiteral("id"), tool->id},
          {QStringLiteral("title"), displayName(*tool)},
          {QStringLiteral("description"), displayDescription(*tool)},
          {QStringLiteral("icon"), personalToolIcon(tool->iconName)},
          {QStringLiteral("mirrored"), personalToolIconMirrored(tool->iconName)},
          {QStringLiteral("colour"),
           tool->colourText.isEmpty() ? QVariant() : QVariant(settings::parseHexColor(tool->colourText))},
          {QStringLiteral("favorite"), favorite}};
}

ToolsHubController::ToolsHubController(QObject* parent) : ToolsHubController(PersonalToolsParts::installed(), parent) {}

ToolsHubController::ToolsHubController(PersonalToolsParts parts, QObject* parent)
    : QObject(parent), m_parts(std::move(parts)) {
  if (m_parts.roomChanges) {
    m_connections << connect(m_parts.roomChanges, &backend::RoomsChanges::changed, this, &ToolsHubController::rebuild);
  }
  // Favourites that the parts already carry must be followed here, because resolveFavorites() in
  // rebuild() then answers false. If there are none yet, this does nothing and rebuild() follows
  // them once they are found.
  followFavorites();
  rebuild();
}

void ToolsHubController::followFavorites() {
  if (!m_parts.liveFavorites()) return;
  m_connections << connect(&m_parts.liveFavorites()->notifier(), &ToolFavoritesNotifier::revisionChanged, this,
                           &ToolsHubController::rebuild);
}

ToolsHubController::~ToolsHubController() {
  // QObject drops its connections only after this class's members are destroyed; cutting them here
  // keeps a late notice from running rebuild() on them.
  for (const QMetaObject::Connection& connection : std::as_const(m_connections)) disconnect(connection);
}

QString ToolsHubController::title() {
  return ui::I18n::pickLocalized(
      ui::I18n::languageMap({u"Module", u"Modules", u"Modules", u"Modules", u"Módulos", u"Moduli", u"Módulos"}));
}

void ToolsHubController::rebuild() {
  if (m_parts.resolveFavorites()) followFavorites();
  const QList<PersonalTool> tools = m_parts.tools ? m_parts.tools() : QList<PersonalTool>{};
  // Read once, so that the sections and each row's favourite mark come from the same list.
  const QStringList favorites = m_parts.liveFavorites() ? m_parts.liveFavorites()->favoritePluginIds() : QStringList{};
  QVariantList sections;
  for (const ToolSection& section : buildToolSections(tools, favorites)) {
    QVariantList rows;
    for (const PersonalTool& tool : section.tools) rows.append(toolRow(tool, favorites.contains(tool->id)));
    sections.append(QVariantMap{{QStringLiteral("key"), section.key},
                                {QStringLiteral("title"), ui::I18n::pickLocalized(section.titles)},
                                {QStringLiteral("icon"), section.icon},
                                {QStringLiteral("expanded"), m_expanded.value(section.key, section.initiallyExpanded)},
                                {QStringLiteral("count"), int(section.tools.size())},
                                {QStringLiteral("tools"), rows}});
  }
  // Notices that alter no shown value end here, which spares QML a redraw.
  if (sections == m_sections) return;
  m_sections = sections;
  emit changed();
}

// Emits nothing, so m_sections keeps the old state for now. If a section built as expanded is
// closed, the next rebuild writes false where true was stored, and the lists differ even with the
// same tools.
void ToolsHubController::keepExpanded(const QString& sectionKey, bool expanded) {
  m_expanded.insert(sectionKey, expanded);
}

void ToolsHubController::open(const QString& toolId) {
  const PersonalTool tool = installedCatalog().personalTools.byId(toolId);
  if (!tool) return;
  // A tool's own builder goes before the page registered under its id.
  openPluginPage(this, tool->builder ? tool->builder() : installedCatalog().screens.page(toolId));
}

void ToolsHubController::askFavorite(const QString& toolId) {
  const QList<PersonalTool> tools = m_parts.tools ? m_parts.tools() : QList<PersonalTool>{};
  const auto found =
      std::find_if(tools.cbegin(), tools.cend(), [&](const PersonalTool& tool) { return tool && tool->id == toolId; });
  if (found == tools.cend()) return;
  const bool favorite = m_parts.liveFavorites() && m_parts.liveFavorites()->isFavorite(toolId);
  const QVariantMap label =
      favorite ? ui::I18n::languageMap({u"Aus Favoriten entfernen", u"Remove from favorites",
                                        u"Uit favorieten verwijderen", u"Retirer des favoris", u"Quitar de favoritos",
                                        u"Rimuovi dai preferiti", u"Remover dos favoritos"})
               : ui::I18n::languageMap({u"Zu Favoriten hinzufügen", u"Add to favorites", u"Aan favorieten toevoegen",
                                        u"Ajouter aux favoris", u"Añadir a favoritos", u"Aggiungi ai preferiti",
                                        u"Adicionar aos favoritos"});
  m_choice = {{QStringLiteral("toolId"), toolId},
              {QStringLiteral("title"), displayName(**found)},
              {QStringLiteral("favorite"), favorite},
              {QStringLiteral("actionLabel"), ui::I18n::pickLocalized(label)},
              {QStringLiteral("actionIcon"), favorite ? hub_icons::kStarOutline : hub_icons::kStar}};
  emit choiceChanged();
}

// The id is copied before the choice is cleared, and the choice is cleared whatever the answer. A
// second call for the same sheet therefore finds no id and changes nothing.
void ToolsHubController::answerFavorite(bool yes) {
  const QString toolId = m_choice.value(QStringLiteral("toolId")).toString();
  m_choice.clear();
  emit choiceChanged();
  if (!yes || toolId.isEmpty() || !m_parts.liveFavorites()) return;
  // The lambda captures nothing and takes its values as parameters: those are copied into the
  // coroutine's frame, while captures would end with the temporary lambda at the first suspension.
  backend::startDetached(
      [](QPointer<ToolsHubController> self, PluginFavorites* favorites, QString id) -> QCoro::Task<void> {
        try {
          co_await favorites->toggleFavorite(id);
        } catch (const backend::ObjectGone&) {
          // The account went meanwhile.
          co_return;
        } catch (const DizError& error) {
          // The list stays as it was; the user is not told.
          log::DebugLog::instance().note(QStringLiteral("[Favoriten] ") + error.message());
        }
        // The hub may have been closed during the wait. A logged failure also comes this far, so
        // favoriteSettled() tells that the attempt ended, not that it succeeded.
        if (!self) co_return;
        self->rebuild();
        emit self->favoriteSettled();
      }(QPointer<ToolsHubController>(this), m_parts.liveFavorites(), toolId));
}

}  // namespace diz::plugins

#include "moc_tools_hub_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
