/*
 * Reads the installed backend anew on each call, so the values belong to whichever account is
 * installed at that moment.
 */
#include "backend/composition/backend_access.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"

namespace diz::backend {

MediaService& backendMediaService() { return DizBackend::instance().mediaService(); }

AccountDataStore& backendAccountData() { return DizBackend::instance().accountDataStore(); }

QMap<QString, QString> matrixAuthHeader() {
  const std::optional<QString> token = DizBackend::instance().graph().mirrorService().accessToken();
  // A token that is present but empty counts as none, so no bare "Bearer " header is built.
  if (!token || token->isEmpty()) return {};
  return {{QStringLiteral("authorization"), QStringLiteral("Bearer ") + *token}};
}

std::optional<QString> badgeCacheKey() {
  const std::optional<QString> userId = DizBackend::instance().graph().mirrorService().userId();
  // Without the check for an empty id the key would be the bare prefix, the same for each account.
  if (!userId || userId->isEmpty()) return std::nullopt;
  return QStringLiteral("badge_cache_") + *userId;
}

bool roomsLoadedPredicate(const RoomMirror& mirror) { return mirror.isLoaded(); }

}  // namespace diz::backend
