#pragma once

// The loaders that plugin screens run once from their start-up, without waiting for them. Each
// hands its result to the screen through a ScreenUpdate: only while the screen is still shown,
// and in the one change that also clears the loading flag. Those of screens that are not built
// yet (images, albums, notes, kanban cards, the personal board) come with their families.

#include "backend/base/json.h"
#include "backend/state/fetched_state_event.h"
#include "plugins/framework/loaders/screen_update.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace diz::backend {
class AccountGraph;
class RoomStateAccess;
}  // namespace diz::backend

namespace diz::plugins {

// The state event types the audit log shows.
const QStringList& auditLogTypes();
// The events of those types, newest first.
QList<backend::FetchedStateEvent> auditLogEvents(QList<backend::FetchedStateEvent> events);
// The room's complete state as the audit log shows it; none when the fetch failed (the screen
// then only leaves its loading state).
QCoro::Task<void> loadAuditLog(backend::RoomStateAccess& state, QString roomId,
                               ScreenUpdate<std::optional<QList<backend::FetchedStateEvent>>> update);

// The room's complete state into the account's cache first (a failure is ignored), the room's
// vault ring asked for where the screen reads vault-encrypted state; then, while the screen is
// shown, it reads its state from the cache.
QCoro::Task<void> loadFullStateFirst(backend::AccountGraph& account, QString roomId, bool openRing,
                                     std::function<void()> readFromCache, QPointer<QObject> screen);

}  // namespace diz::plugins
