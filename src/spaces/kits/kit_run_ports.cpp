/*
 * Binds the ports of a setup-kit run to the installed backend, the section and rule functions and
 * the space rail. The lambdas look the backend up at each call, not when the ports are built.
 */
#include "spaces/kits/kit_run_ports.h"

#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "chats/visible_channels.h"
#include "spaces/section_service.h"
#include "spaces/space_rules.h"
#include "spaces/tab/space_rail_state.h"

namespace diz::kits {

// The clock is the one port left unset, so pauses fall back to the account's clock.
KitRunPorts KitRunPorts::installed() {
  KitRunPorts ports;
  ports.spaceKnown = [](const QString& spaceId) {
    // The check comes first because && then skips instance() when no backend is installed.
    return backend::DizBackend::isInstalled() &&
           backend::DizBackend::instance().roomsFacade().room(spaceId).has_value();
  };
  ports.createSection = rooms::createSection;
  ports.createSectionKeyRing = rooms::setUpSectionRing;
  ports.cachedSections = rooms::cachedSections;
  ports.visibleChannelNames = [](const QString& spaceId) {
    QStringList names;
    for (const backend::DizRoom& channel : chatlist::visibleChannelsOfSpace(spaceId)) names.append(channel.name);
    return names;
  };
  ports.readSpaceRules = rooms::readSpaceRules;
  ports.saveSpaceRules = rooms::saveSpaceRules;
  ports.reloadSections = []() -> QCoro::Task<void> {
    // Without a backend or a rail there is nothing to refresh, and the task simply ends.
    if (!backend::DizBackend::isInstalled()) co_return;
    if (spacenav::SpaceRailState* rail = spacenav::spaceRailStateOf(backend::DizBackend::instance().graph()))
      co_await rail->reloadSections();
  };
  ports.steps = rooms::KitOperations::installed();
  return ports;
}

}  // namespace diz::kits
