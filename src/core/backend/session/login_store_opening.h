#pragma once

// A fresh login's way into the native core: its store opened for the new session with the
// installation's credential and the trusted roots (operation 89), and the new session's
// snapshot taken from it (operation 90), which the account keeps as its device session.

#include "bridge/native_handle.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace diz::backend {

struct LoginStoreOpening {
  QString homeServer;
  // The installation's client id and receipt ("" while unknown).
  QString clientId;
  QString clientReceipt;
  QList<QString> rootCertificates;
  QString storePath;
  std::optional<QString> storeKey;
  QString userId;
  QString deviceId;
  QString accessToken;
};

struct OpenedLoginStore {
  bridge::DizSpiegel handle;
  QString deviceSession;
};

// The native core's error as it is.
QCoro::Task<OpenedLoginStore> openStoreAfterLogin(LoginStoreOpening opening);

}  // namespace diz::backend
