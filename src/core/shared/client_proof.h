#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/lifetime_token.h"

#include <QCoroTask>
#include <QDateTime>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace diz::log {
class DebugLog;
}

namespace diz::shared {

// The installation's credential, one per app run, in memory: the client id ("kennung") and the
// receipt ("beleg") the registration with the maker's server gave it. The receipt is a secret:
// it goes into request headers and nowhere else.
struct ClientCredential {
  std::optional<QString> clientId;
  std::optional<QString> receipt;
  // Where the credential came from ("eben geholt" after a registration).
  QString source;
  bool backgroundCopyWritten = false;
  // The last failure of the registration.
  std::optional<QString> note;
  bool registrationRunning = false;
  std::optional<QDateTime> lastAttempt;

  // Both parts present and not empty.
  bool complete() const;
};

// The proof headers of the app's own requests to the home server's host, and the trigger of the
// installation's registration when there is no credential yet: single-flight, at least 30 s
// between attempts, never waited for. It belongs to the installation, not to an account: the
// sign-in's own requests carry it, so the composition root makes the app's one (AppParts) and
// hands its headers to the start, the sign-in and the account (BackendSlots).
class ClientProof {
 public:
  // Registers the installation and fills the credential it is given (id, receipt, source, note).
  // The sign-in area provides it; empty: nothing is registered. The credential is shared, so a
  // registration that ends after its ClientProof went writes into nothing freed.
  using Registration = std::function<QCoro::Task<void>(std::shared_ptr<ClientCredential> credential)>;

  static constexpr qint64 kRetryGapMs = 30000;

  // `log`: where the status goes (the app's DebugLog when none).
  explicit ClientProof(backend::Clock clock = {}, log::DebugLog* log = nullptr);
  ClientProof(const ClientProof&) = delete;
  ClientProof& operator=(const ClientProof&) = delete;

  ClientCredential& credential() { return *m_credential; }
  const ClientCredential& credential() const { return *m_credential; }
  void setRegistration(Registration registration) { m_registration = std::move(registration); }

  // {"X-DIZ-Client": id, "X-DIZ-Beleg": receipt}; without a complete credential an empty map,
  // and the registration is triggered.
  QMap<QString, QString> headers();
  // Starts the registration unless one runs or the last attempt is less than 30 s back.
  void ensureRegistration();
  // The credential's status in the debug protocol (never the receipt).
  void logStatus() const;

 private:
  QCoro::Task<void> runRegistration(Registration registration);

  backend::Clock m_clock;
  log::DebugLog* m_log;
  std::shared_ptr<ClientCredential> m_credential = std::make_shared<ClientCredential>();
  Registration m_registration;
  backend::LifetimeToken m_lifetime{"ClientProof"};
};

// The proof's headers while it lives; none after it went.
std::function<QMap<QString, QString>()> proofHeadersOf(const std::weak_ptr<ClientProof>& proof);

}  // namespace diz::shared
