#pragma once

// The places of a space that a board's target choice offers: its visible channels, its sections
// (freshly loaded, else the cached ones) and, for the screens that need them, its roles.

#include "backend/base/backend_models.h"
#include "plugins/framework/boards/board_place.h"
#include "plugins/framework/loaders/screen_update.h"
#include "spaces/space_structure.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace diz::plugins {

struct SpacePlaces {
  QList<backend::DizRoom> channels;
  QList<rooms::SpaceSection> sections;
  // Role id → role; empty unless asked for.
  QMap<QString, rooms::SpaceRole> roles;
};

// Where the places come from; installedSpacePlaces() reads the installed account.
struct SpacePlacesSources {
  std::function<std::optional<backend::DizRoom>(const QString& spaceId)> space;
  std::function<QList<backend::DizRoom>(const QString& spaceId)> channels;
  std::function<QCoro::Task<QList<rooms::SpaceSection>>(QString spaceId)> loadSections;
  std::function<QList<rooms::SpaceSection>(const QString& spaceId)> cachedSections;
  std::function<QMap<QString, rooms::SpaceRole>(const QString& spaceId)> roles;
};
SpacePlacesSources installedSpacePlaces();

// An unknown space gives nothing (the screen keeps its loading state). Sections: the loaded
// ones, the cached ones when none loaded.
QCoro::Task<void> loadSpacePlaces(SpacePlacesSources sources, QString spaceId, bool withRoles,
                                  ScreenUpdate<SpacePlaces> update);

// The space's cached sections, else the freshly loaded ones, else none (a failed load): what a
// list names its section targets with.
QCoro::Task<QList<rooms::SpaceSection>> sectionsForNames(QString spaceId);

// The same sources, but a failed section load shows its text on the screen (while it is shown)
// and gives no sections, so the loader falls back to the cached ones instead of leaving the
// screen loading.
SpacePlacesSources reportingSectionFailures(SpacePlacesSources sources, const QPointer<QObject>& screen);

// The space's channels grouped by section (`groupedChannelTargets`), as the board place dialog
// offers them; none without an installed account.
QList<PlaceGroup> spacePlaceGroupsOf(const QString& spaceId);

// The roles as a list sorted by name (the attendance list editor's form).
QList<rooms::SpaceRole> rolesByName(const QMap<QString, rooms::SpaceRole>& roles);

}  // namespace diz::plugins
