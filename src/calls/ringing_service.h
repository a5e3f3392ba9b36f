#pragma once

#include "accounts/server/account_server.h"
#include "backend/base/backend_clock.h"
#include "backend/base/lifetime_token.h"
#include "shared/platform_channel.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace diz::calls {

// The platform channel "diz_messenger/calls" on this desktop: no native call integration answers
// it, so every request fails as not implemented.
class MissingCallsChannel : public shared::PlatformChannel {
 public:
  QCoro::Task<QVariant> invoke(QString method, QVariantMap arguments) override;
};

// The device's registration with the app server's ringing service, the native side's calls (a
// pushed call, a call accepted or ended on the lock screen) and the ring requests of outgoing
// calls. Requests go to the signed-in account's own home server with its access token.
class RingingService : public QObject {
  Q_OBJECT

 public:
  struct Parts {
    std::shared_ptr<shared::PlatformChannel> channel;
    accounts::AccountServer server;
    std::function<std::optional<QString>()> accessToken;
    std::function<std::optional<QString>()> ownUserId;
    backend::Clock clock;
  };
  static constexpr std::chrono::hours kFreshness{6};
  static constexpr std::chrono::minutes kRetryWindow{15};
  static constexpr std::chrono::seconds kUnregisterLimit{5};

  explicit RingingService(Parts parts, QObject* parent = nullptr);

  void setLockScreenActions(std::function<void(QString roomId, QString invitationId)> accepted,
                            std::function<void(QString roomId)> ended);
  void start();
  QCoro::Task<void> fetchTokenAndRegister();
  QCoro::Task<void> registerToken(QString token);
  void startRetries();
  void onPlatformCall(const QString& method, const QVariant& arguments);
  void endNativeCallUi(const QString& roomId);
  QCoro::Task<void> ring(QString callId, QString invitationId, QString roomId, bool video);
  QCoro::Task<void> unregister();

  bool isRetrying() const { return m_retrying; }
  std::optional<QString> registeredKey() const { return m_registeredKey; }

  // The retry loop's pause before attempt `attempt` (counted from 0).
  static std::chrono::seconds retryPause(int attempt);

 private:
  QCoro::Task<void> retryLoop();
  QCoro::Task<void> pause(std::chrono::milliseconds delay);
  std::optional<QString> token() const;

  Parts m_parts;
  std::function<void(QString, QString)> m_accepted;
  std::function<void(QString)> m_ended;
  std::optional<QString> m_registeredKey;
  std::optional<QDateTime> m_registeredAt;
  bool m_retrying = false;
  backend::LifetimeToken m_lifetime{"RingingService"};
};

}  // namespace diz::calls
