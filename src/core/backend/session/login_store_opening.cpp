/*
 * Opens the local store after a login and then reads the session snapshot through the handle just
 * obtained, so the order is fixed. If either step throws, the caller gets the error and no
 * OpenedLoginStore.
 */
#include "backend/session/login_store_opening.h"

#include "bridge/operations.h"

namespace diz::backend {

QCoro::Task<OpenedLoginStore> openStoreAfterLogin(LoginStoreOpening opening) {
  // The operation's second text stays empty.
  const QString unused;
  const bridge::DizSpiegel handle = co_await bridge::openMirrorAfterLogin(
      opening.homeServer, unused, opening.clientId, opening.clientReceipt, opening.rootCertificates, opening.storePath,
      opening.storeKey, opening.userId, opening.deviceId, opening.accessToken);
  QString snapshot = co_await bridge::nativeSessionSnapshot(handle);
  co_return OpenedLoginStore{handle, std::move(snapshot)};
}

}  // namespace diz::backend
