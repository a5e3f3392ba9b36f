#pragma once

// The native session of the signed-in account, taken over once per user, device and token and
// shared by every backend operation that needs a DizSession.

#include "backend/base/lifetime_token.h"
#include "bridge/native_handle.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace diz::backend {

class NativeSessionProvider {
 public:
  using TextSource = std::function<std::optional<QString>()>;

  // homeServer is the built-in default home server address; the three sources read the
  // account holder (MirrorService) each time a session is asked for.
  NativeSessionProvider(QString homeServer, TextSource userId, TextSource deviceId, TextSource accessToken);

  // From the installation registration; empty until one was stored.
  void setClientId(QString clientId) { m_clientId = std::move(clientId); }
  void setClientReceipt(QString receipt) { m_clientReceipt = std::move(receipt); }
  // The additional root certificates (PEM) the app's TLS context trusts.
  void setRootCertificates(QList<QString> pems) { m_rootCertificates = std::move(pems); }

  QString homeServer() const { return m_homeServer; }
  QString clientId() const { return m_clientId; }
  QString clientReceipt() const { return m_clientReceipt; }
  QList<QString> rootCertificates() const { return m_rootCertificates; }

  // The session for the current user, device and token, or none when one of them is missing or
  // the takeover failed. Throws nothing but ObjectGone; a failure is logged and the next call
  // tries again.
  QCoro::Task<std::optional<bridge::DizSession>> session();

  bool hasCachedSession() const { return m_cached.has_value(); }

 private:
  QString m_homeServer;
  TextSource m_userId;
  TextSource m_deviceId;
  TextSource m_accessToken;
  QString m_clientId;
  QString m_clientReceipt;
  QList<QString> m_rootCertificates;

  std::optional<bridge::DizSession> m_cached;
  // user id | device id | token of the cached session; memory only, never logged.
  std::optional<QString> m_cachedKey;
  LifetimeToken m_lifetime{"NativeSessionProvider"};
};

}  // namespace diz::backend
