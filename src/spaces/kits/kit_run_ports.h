#pragma once

// What a setup-kit run reaches beyond its steps: the space in the room mirror, the sections and
// the section key ring of the space model, the space's visible channels, its rules and the space
// rail's sections. installed(): the account's own; a test hands its own to see every call.

#include "backend/base/backend_clock.h"
#include "spaces/space_creation.h"
#include "spaces/space_structure.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace diz::kits {

struct KitRunPorts {
  // Whether the room mirror knows the space; the run does not start without it.
  std::function<bool(const QString& spaceId)> spaceKnown;
  std::function<QCoro::Task<rooms::SpaceSection>(QString spaceId, QString name, bool isRestricted,
                                                 QStringList allowedRoles)>
      createSection;
  // True when the section has a key ring of its own afterwards.
  std::function<QCoro::Task<bool>(QString sectionId, QStringList channelIds, QString spaceId)> createSectionKeyRing;
  std::function<QList<rooms::SpaceSection>(const QString& spaceId)> cachedSections;
  // The names of the space's visible channels, in every section.
  std::function<QStringList(const QString& spaceId)> visibleChannelNames;
  std::function<std::optional<QString>(const QString& spaceId)> readSpaceRules;
  std::function<QCoro::Task<void>(QString spaceId, QString rulesText)> saveSpaceRules;
  // The sections of the space open in the space rail, read again.
  std::function<QCoro::Task<void>()> reloadSections;
  // The steps' own operations.
  rooms::KitOperations steps;
  // The clock the pauses wait on; none: the account's.
  std::optional<backend::Clock> clock;

  static KitRunPorts installed();
};

}  // namespace diz::kits
