/*
 * Gives the presence rules their access to an account, as a set of small functions over the
 * graph's mirror and people services. These serve two users: the choice that the mirror's syncs
 * ask for, and the update sent when the app changes between foreground and background. Ids,
 * session and the user's switch are read when a function is called, not when it is made.
 */
#include "app/start/presence_parts.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/people_service.h"
#include "backend/storage/preferences_store.h"
#include "shared/user_prefs.h"

namespace diz::app {

backend::PresenceLifecycleParts presenceLifecycleParts(backend::AccountGraph& graph,
                                                       const std::shared_ptr<backend::PreferencesStore>& preferences) {
  backend::MirrorService& mirror = graph.mirrorService();
  backend::PresenceLifecycleParts parts;
  parts.ownUserId = [&mirror] { return mirror.userId(); };
  parts.nativeSessionActive = [&mirror] { return mirror.nativeSessionActive(); };
  parts.showsOnlineStatus = [&mirror, preferences] {
    // Without a preferences store the status counts as shown. The switch is read for the mirror's
    // present user id, so accounts on one device keep separate choices.
    return !preferences ||
           shared::readUserPref(*preferences, QStringLiteral("showOnlineStatus"), mirror.userId(), true);
  };
  parts.setPresence = [&graph](backend::DizPresence presence) { return graph.peopleService().setPresence(presence); };
  return parts;
}

void installSyncPresenceChoice(backend::AccountGraph& graph,
                               const std::shared_ptr<backend::PreferencesStore>& preferences,
                               std::function<bool()> inForeground) {
  // The graph owns the mirror service and with it this slot.
  graph.mirrorService().setSyncPresenceChoice(
      [&graph, preferences, inForeground = std::move(inForeground)]() -> std::optional<QString> {
        // Built at each call, so a switch changed since installation counts for the next answer.
        const backend::PresenceLifecycleParts parts = presenceLifecycleParts(graph, preferences);
        const bool foreground = !inForeground || inForeground();
        return backend::enumValueText(backend::presenceForLifecycle(foreground, parts.showsOnlineStatus()));
      });
}

QCoro::Task<void> updateOwnPresence(std::shared_ptr<backend::PreferencesStore> preferences, bool inForeground) {
  if (!backend::DizBackend::isInstalled()) co_return;
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  // Keeps the graph alive across the wait, since the parts hold plain references into it.
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  co_await backend::updatePresenceForLifecycle(presenceLifecycleParts(graph, preferences), inForeground);
}

}  // namespace diz::app
