#pragma once

#include "backend/presence/presence_lifecycle.h"

#include <QCoroTask>

#include <memory>

namespace diz::backend {
class AccountGraph;
class PreferencesStore;
}  // namespace diz::backend

namespace diz::app {

// The presence update's parts over an account: its ids, its session, the user's
// "showOnlineStatus" and its people service. The caller keeps the graph while they are used.
backend::PresenceLifecycleParts presenceLifecycleParts(backend::AccountGraph& graph,
                                                       const std::shared_ptr<backend::PreferencesStore>& preferences);

// The own presence of the installed account for a move into or out of the foreground; nothing
// without an installed backend.
QCoro::Task<void> updateOwnPresence(std::shared_ptr<backend::PreferencesStore> preferences, bool inForeground);

}  // namespace diz::app
