#pragma once

#include "backend/presence/presence_lifecycle.h"

#include <QCoroTask>

#include <functional>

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

// The presence the mirror's syncs send from a new loop's first cycle on, as the lifecycle and the
// user's switch have it when the loop starts: a hidden status is never shown online by a start,
// a sign-in or a store opened again. inForeground: the app's state then (true when unknown).
void installSyncPresenceChoice(backend::AccountGraph& graph,
                               const std::shared_ptr<backend::PreferencesStore>& preferences,
                               std::function<bool()> inForeground);

// The own presence of the installed account for a move into or out of the foreground; nothing
// without an installed backend.
QCoro::Task<void> updateOwnPresence(std::shared_ptr<backend::PreferencesStore> preferences, bool inForeground);

}  // namespace diz::app
