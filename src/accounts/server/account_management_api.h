#pragma once

#include "accounts/server/account_server.h"
#include "backend/base/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::accounts {

// Which external sign-ins are linked to the account, and whether it has a passkey.
struct LinkedLogins {
  QStringList providers;
  bool hasPasskey = false;
};

struct InviteCode {
  std::optional<QString> code;
  // Whole seconds since 1970 UTC.
  std::optional<qint64> expiresAt;
};

struct PasskeyEntry {
  QDateTime createdAt;
  QString credentialId;
  bool thisDevice = false;
};

struct PasskeyRegistration {
  Json options;
  QString authSession;
};

// The maker's account endpoints that manage a signed-in account: linked sign-ins, the proof
// before a deletion and the deletion, invitation codes, passkeys and the ringing service. Each
// is a POST with the account's token; any answer but 200 raises ApiRequestError.
class AccountManagementApi {
 public:
  static constexpr std::chrono::milliseconds kRingingTimeout{5000};

  explicit AccountManagementApi(AccountServer server) : m_server(std::move(server)) {}

  QCoro::Task<LinkedLogins> fetchLinkedLogins(QString accessToken) const;
  QCoro::Task<void> unlinkProvider(QString accessToken, QString provider) const;
  // The proof a deletion carries; empty when the answer has none.
  QCoro::Task<QString> reauthWithPassword(QString accessToken, QString password) const;
  QCoro::Task<void> deleteAccount(QString accessToken, QString proof) const;
  QCoro::Task<InviteCode> createInvite(QString accessToken) const;
  QCoro::Task<QList<PasskeyEntry>> listPasskeys(QString accessToken) const;
  QCoro::Task<PasskeyRegistration> passkeyRegisterBegin(QString accessToken) const;
  QCoro::Task<void> passkeyRegisterFinish(QString accessToken, QString authSession, Json credential) const;
  QCoro::Task<void> deletePasskey(QString accessToken, QString credentialId) const;
  // Leaves the ringing service with the device's VoIP token (5 s); answers the status.
  QCoro::Task<int> unregisterRinging(QString accessToken, QString voipToken) const;

  const AccountServer& server() const { return m_server; }

 private:
  AccountServer m_server;
};

// The label of a provider id: "Google", "Apple", anything else as it is.
QString providerLabel(const QString& provider);
// One entry of the passkey list; a missing "credential_id" fails.
PasskeyEntry passkeyEntryFrom(const Json& entry);

}  // namespace diz::accounts
