#include "plugins/framework/places/space_places.h"

#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "chats/visible_channels.h"
#include "spaces/section_service.h"

#include <algorithm>

namespace diz::plugins {

SpacePlacesSources installedSpacePlaces() {
  SpacePlacesSources sources;
  sources.space = [](const QString& spaceId) { return backend::DizBackend::instance().roomsFacade().room(spaceId); };
  sources.channels = [](const QString& spaceId) { return chatlist::visibleChannelsOfSpace(spaceId); };
  sources.loadSections = [](QString spaceId) { return rooms::loadSections(std::move(spaceId)); };
  sources.cachedSections = [](const QString& spaceId) { return rooms::cachedSections(spaceId); };
  sources.roles = [](const QString& spaceId) { return rooms::spaceRoles(spaceId); };
  return sources;
}

QCoro::Task<void> loadSpacePlaces(SpacePlacesSources sources, QString spaceId, bool withRoles,
                                  ScreenUpdate<SpacePlaces> update) {
  if (!sources.space(spaceId)) co_return;
  SpacePlaces places;
  places.channels = sources.channels(spaceId);
  QList<rooms::SpaceSection> loaded = co_await sources.loadSections(spaceId);
  places.sections = loaded.isEmpty() ? sources.cachedSections(spaceId) : std::move(loaded);
  if (withRoles) places.roles = sources.roles(spaceId);
  update.deliver(std::move(places));
}

QList<rooms::SpaceRole> rolesByName(const QMap<QString, rooms::SpaceRole>& roles) {
  QList<rooms::SpaceRole> list = roles.values();
  std::stable_sort(list.begin(), list.end(),
                   [](const rooms::SpaceRole& a, const rooms::SpaceRole& b) { return a.name < b.name; });
  return list;
}

}  // namespace diz::plugins
