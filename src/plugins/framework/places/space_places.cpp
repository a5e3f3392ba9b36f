/*
 * Collects the channels, sections and roles of a space for target choices. The loader works only
 * through a set of replaceable functions, which can be the installed account's or a wrapped set
 * that reports failed section loads. Channels are read before the wait for the sections, roles
 * after it, and the result is delivered once as a whole.
 */
#include "plugins/framework/places/space_places.h"

#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "chats/visible_channels.h"
#include "spaces/section_service.h"
#include "ui/snack_bar.h"

#include <algorithm>

namespace diz::plugins {

QList<PlaceGroup> spacePlaceGroupsOf(const QString& spaceId) {
  QList<PlaceGroup> groups;
  if (!backend::DizBackend::isInstalled()) return groups;
  for (const chatlist::ChannelTargetGroup& targets : chatlist::groupedChannelTargets(spaceId)) {
    PlaceGroup group;
    // The middle value tells the kinds of place apart: false for a section, true for a channel. A
    // group without a header keeps its default section.
    if (targets.header) group.section = BoardPlace{targets.header->id, false, targets.header->name};
    for (const chatlist::ChannelTarget& target : targets.channels)
      group.channels.append({target.id, true, target.name});
    groups.append(std::move(group));
  }
  return groups;
}

SpacePlacesSources installedSpacePlaces() {
  SpacePlacesSources sources;
  // The backend instance is looked up when the function runs, not when the sources are put
  // together.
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
  // An exception from here leaves the coroutine and nothing is delivered; reportingSectionFailures
  // turns it into an empty list, which leads to the cached sections.
  QList<rooms::SpaceSection> loaded = co_await sources.loadSections(spaceId);
  places.sections = loaded.isEmpty() ? sources.cachedSections(spaceId) : std::move(loaded);
  if (withRoles) places.roles = sources.roles(spaceId);
  update.deliver(std::move(places));
}

QList<rooms::SpaceRole> rolesByName(const QMap<QString, rooms::SpaceRole>& roles) {
  QList<rooms::SpaceRole> list = roles.values();
  // The map lists its values by role id, and the stable sort keeps that order for equal names. The
  // comparison is case-sensitive, so "Zoe" comes before "admin".
  std::stable_sort(list.begin(), list.end(),
                   [](const rooms::SpaceRole& a, const rooms::SpaceRole& b) { return a.name < b.name; });
  return list;
}

QCoro::Task<QList<rooms::SpaceSection>> sectionsForNames(QString spaceId) {
  // The cache comes first here, the reverse of loadSpacePlaces: names that are already known cost
  // no load.
  QList<rooms::SpaceSection> sections = rooms::cachedSections(spaceId);
  if (!sections.isEmpty()) co_return sections;
  try {
    QCoro::Task<QList<rooms::SpaceSection>> loading = rooms::loadSections(spaceId);
    sections = co_await std::move(loading);
  } catch (...) {
    // None: section targets then show their ids.
  }
  co_return sections;
}

SpacePlacesSources reportingSectionFailures(SpacePlacesSources sources, const QPointer<QObject>& screen) {
  const auto load = sources.loadSections;
  // A coroutine lambda keeps its captures in the function object, not in its own frame, so the
  // returned sources must outlive a running load. loadSpacePlaces ensures this by holding them by
  // value across its wait.
  sources.loadSections = [load, screen](QString spaceId) -> QCoro::Task<QList<rooms::SpaceSection>> {
    try {
      QCoro::Task<QList<rooms::SpaceSection>> loading = load(std::move(spaceId));
      co_return co_await std::move(loading);
    } catch (...) {
      ui::showErrorSnack(screen, std::current_exception());
    }
    co_return QList<rooms::SpaceSection>{};
  };
  return sources;
}

}  // namespace diz::plugins
