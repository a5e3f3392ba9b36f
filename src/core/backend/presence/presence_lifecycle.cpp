/*
 * Picks the own presence from the app's foreground state and the user's setting, and sends it when
 * a user id and an active native session exist.
 */
#include "backend/presence/presence_lifecycle.h"

#include "backend/base/lifetime_token.h"

namespace diz::backend {

DizPresence presenceForLifecycle(bool inForeground, bool showsOnlineStatus) {
  return inForeground && showsOnlineStatus ? DizPresence::online : DizPresence::unavailable;
}

QCoro::Task<void> updatePresenceForLifecycle(PresenceLifecycleParts parts, bool inForeground) {
  const std::optional<QString> own = parts.ownUserId ? parts.ownUserId() : std::nullopt;
  if (!own || own->isEmpty() || !(parts.nativeSessionActive && parts.nativeSessionActive())) co_return;
  if (!parts.setPresence) co_return;
  // The setting is read only in the foreground, as the background gives unavailable either way;
  // without the function it counts as true.
  const bool shows = !inForeground || !parts.showsOnlineStatus || parts.showsOnlineStatus();
  try {
    co_await parts.setPresence(presenceForLifecycle(inForeground, shows));
  } catch (const ObjectGone&) {
    // ObjectGone reports an ended lifetime, not a failed set, so it is passed on.
    throw;
  } catch (...) {
    // The presence is a courtesy to others: a failure changes nothing for the user.
  }
}

}  // namespace diz::backend
