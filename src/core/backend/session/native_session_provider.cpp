/*
 * Turns the account's current user, device and token into a native session and keeps the last one
 * under a key made of those three. Each request reads the sources afresh, so a changed token
 * misses the cache and leads to a new takeover. A failed takeover ends in an empty answer and an
 * empty cache.
 */
#include "backend/session/native_session_provider.h"

#include "backend/base/error_text.h"
#include "bridge/native_status_line.h"
#include "bridge/operations.h"
#include "log/dev_log.h"

namespace diz::backend {

namespace {
// An empty text counts as missing, just like no value at all.
bool present(const std::optional<QString>& value) { return value && !value->isEmpty(); }
}  // namespace

NativeSessionProvider::NativeSessionProvider(QString homeServer, TextSource userId, TextSource deviceId,
                                             TextSource accessToken)
    : m_homeServer(std::move(homeServer)),
      m_userId(std::move(userId)),
      m_deviceId(std::move(deviceId)),
      m_accessToken(std::move(accessToken)) {}

QCoro::Task<std::optional<bridge::DizSession>> NativeSessionProvider::session() {
  const std::optional<QString> userId = m_userId ? m_userId() : std::nullopt;
  const std::optional<QString> deviceId = m_deviceId ? m_deviceId() : std::nullopt;
  const std::optional<QString> token = m_accessToken ? m_accessToken() : std::nullopt;
  if (!present(userId) || !present(deviceId) || !present(token)) co_return std::nullopt;

  // The values read above serve both the key and the takeover, so a source that changes during the
  // wait cannot file the session under the wrong key. Client id, receipt and roots are not part of
  // the key: setting them does not replace a cached session.
  const QString key = *userId + QLatin1Char('|') + *deviceId + QLatin1Char('|') + *token;
  // A copy: QCoro moves from an lvalue that is co_returned, which would empty the cache.
  if (m_cached && m_cachedKey == key) co_return std::optional<bridge::DizSession>(m_cached);

  // Concurrent callers each take over; the last one to finish stays in the cache.
  const LifetimeGuard guard = m_lifetime.guard();
  std::optional<bridge::DizSession> session;
  QString failure;
  try {
    session = co_await bridge::takeOverSession(m_homeServer, QString(), m_clientId, m_clientReceipt, *userId, *deviceId,
                                               *token, m_rootCertificates);
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  // Must come before any member is touched, on success and failure alike, since the provider may
  // have gone during the wait.
  guard.check();
  if (session) {
    m_cached = session;
    m_cachedKey = key;
    bridge::NativeStatusLine::instance().setText(QStringLiteral("Sitzung übernommen"));
    co_return session;
  }
  log::devLog(QStringLiteral("NativeSession"), QStringLiteral("Übernahme fehlgeschlagen, nutze SDK: ") + failure);
  bridge::NativeStatusLine::instance().setText(QStringLiteral("Übernahme fehlgeschlagen — SDK: ") + failure);
  m_cached.reset();
  m_cachedKey.reset();
  co_return std::nullopt;
}

}  // namespace diz::backend
