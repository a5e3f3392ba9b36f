/*
 * Finds a room's store through the installed account, giving null at each step that has nothing to
 * offer, and words the log line for a failed opening.
 */
#include "plugins/framework/screens/room_store_binding.h"

#include "backend/base/error_text.h"
#include "backend/composition/diz_backend.h"
#include "log/dev_log.h"
#include "plugins/framework/history/account_timeline_stores.h"

namespace diz::plugins {

std::shared_ptr<RoomStore> accountRoomStore(const QString& family, const QString& roomId) {
  if (roomId.isEmpty() || !backend::DizBackend::isInstalled()) return nullptr;
  AccountTimelineStores* stores = AccountTimelineStores::find(backend::DizBackend::instance().graph());
  if (!stores) return nullptr;
  // An exception from here passes through; RoomStoreBinding catches it and logs it.
  return stores->listStore(family, roomId);
}

void logStoreNotOpened(const QString& prefix, const QString& roomId, const std::exception_ptr& error) {
  log::devLog(prefix + roomId + QStringLiteral(" nicht ladbar: ") + backend::errorText(error));
}

}  // namespace diz::plugins
