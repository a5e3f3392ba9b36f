/*
 * Loads room state for screens in two ways: one coroutine fetches a room's state log, filters and
 * sorts it and delivers the list, the other fills the account's cache and then lets the screen
 * read from it. Ordinary errors are absorbed so that the screen still gets its update. ObjectGone
 * is passed on instead and ends the load before the screen is touched.
 */
#include "plugins/framework/loaders/screen_loaders.h"

#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "backend/vault/room_vault.h"

#include <algorithm>

namespace diz::plugins {

const QStringList& auditLogTypes() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const QStringList types{QStringLiteral("m.room.name"),
                                 QStringLiteral("m.room.topic"),
                                 QStringLiteral("m.room.avatar"),
                                 QStringLiteral("m.room.power_levels"),
                                 QStringLiteral("m.room.join_rules"),
                                 QStringLiteral("m.room.member"),
                                 QStringLiteral("m.space.child"),
                                 QStringLiteral("com.diz.role"),
                                 QStringLiteral("com.diz.role_config"),
                                 QStringLiteral("com.diz.member_roles"),
                                 QStringLiteral("com.diz.channel_access"),
                                 QStringLiteral("com.diz.space_security"),
                                 QStringLiteral("com.diz.approved_members"),
                                 QStringLiteral("com.diz.channel_config"),
                                 QStringLiteral("com.diz.section")};
  return types;
}

QList<backend::FetchedStateEvent> auditLogEvents(QList<backend::FetchedStateEvent> events) {
  const QStringList& shown = auditLogTypes();
  events.removeIf([&shown](const backend::FetchedStateEvent& event) { return !shown.contains(event.type); });
  // Stable, so events with the same time stay in the order they were fetched in.
  std::stable_sort(
      events.begin(), events.end(),
      [](const backend::FetchedStateEvent& a, const backend::FetchedStateEvent& b) { return a.time > b.time; });
  return events;
}

QCoro::Task<void> loadAuditLog(backend::RoomStateAccess& state, QString roomId,
                               ScreenUpdate<std::optional<QList<backend::FetchedStateEvent>>> update) {
  std::optional<QList<backend::FetchedStateEvent>> events;
  try {
    QList<backend::FetchedStateEvent> fetched = co_await state.fetchStateLog(roomId);
    events = auditLogEvents(std::move(fetched));
  } catch (const backend::ObjectGone&) {
    // Has its own handler ahead of the general one, so it is not delivered as a failed fetch.
    throw;
  } catch (const std::exception&) {
    // No list at all marks a failure; a fetch that found nothing to show delivers an empty list.
    events.reset();
  }
  // Stands outside the try block, so an exception from the screen's own update is not taken for a
  // failed fetch.
  update.deliver(std::move(events));
}

QCoro::Task<void> loadFullStateFirst(backend::AccountGraph& account, QString roomId, bool openRing,
                                     std::function<void()> readFromCache, QPointer<QObject> screen) {
  // Held while the load runs, so the account's objects stay for the lines after it.
  const std::shared_ptr<backend::AccountGraph> held = account.shared_from_this();
  try {
    co_await held->roomsFacade().loadFullState(roomId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (const std::exception&) {
    // The cache holds what it holds.
  }
  // Reached after a failed load too, and even when the screen has closed meanwhile. It comes
  // before the read from the cache.
  if (openRing) held->roomStateAccess().openVaultRing(held->roomVault().ringIdFor(roomId));
  // Tested only after the wait, during which the screen may have closed.
  if (!screen.isNull() && readFromCache) readFromCache();
}

}  // namespace diz::plugins
