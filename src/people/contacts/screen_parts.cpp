/*
 * Connects the people screens to the installed account. The directory, user id and clock functions
 * fall back to an empty or default value without a backend, while the two direct chat functions
 * hand the user id straight to DirectChatService.
 */
#include "people/contacts/screen_parts.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "people/block_service.h"
#include "people/direct_chat_service.h"

namespace diz::contacts {

QCoro::Task<QList<backend::DizUser>> searchInstalledDirectory(QString query) {
  if (!backend::DizBackend::isInstalled()) co_return QList<backend::DizUser>{};
  QList<backend::DizUser> found = co_await people::searchUserDirectory(std::move(query));
  co_return found;
}

std::optional<QString> installedOwnUserId() {
  // "Not known" differs from an empty id here: callers skip their own-id comparison on nullopt.
  if (!backend::DizBackend::isInstalled()) return std::nullopt;
  return backend::DizBackend::instance().graph().mirrorService().userId();
}

backend::Clock installedClock() {
  return backend::DizBackend::isInstalled() ? backend::DizBackend::instance().graph().clock() : backend::Clock();
}

QCoro::Task<bool> mayStartDirectChat(QString userId) {
  return people::DirectChatService::mayStartDirectChatWith(std::move(userId));
}

QCoro::Task<QString> openDirectChat(QString userId) {
  return people::DirectChatService::openOrCreateDirectChat(std::move(userId));
}

}  // namespace diz::contacts
