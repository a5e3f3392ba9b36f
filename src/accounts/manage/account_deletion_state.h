#pragma once

#include "accounts/server/account_management_api.h"
#include "accounts/signin/screen_hooks.h"
#include "backend/base/lifetime_token.h"

#include <QObject>
#include <QStringList>

#include <functional>

namespace diz::accounts {

// What deleting the account runs besides the two requests.
struct AccountDeletionParts {
  // The external re-confirmation ("reauth" mode) of the provider with the token: the proof, or
  // the failure "mismatch" for another external account.
  std::function<QCoro::Task<QString>(QString provider, QString accessToken)> reauthWithProvider;
  // The account's time-tracking data at the time service and on the device.
  std::function<QCoro::Task<void>()> deleteTimeTrackingData;
  // The local clean-up after the server deleted the account.
  std::function<QCoro::Task<void>()> finishAccountDeletion;
  // The own short user tag the confirmation names (rooms::shortUserId); empty: none.
  std::function<QString()> ownUserTag;
};

// The rule of the short user tag (rooms::shortUserId applies it with the own handle): "@" +
// handle when one is chosen; else the id up to its first ":" (the whole id when it has none or
// starts with it); empty without an id.
QString shortUserTag(const std::optional<QString>& userId, const std::optional<QString>& handle = std::nullopt);

// The screen "Account löschen": re-confirmation by password or a linked external sign-in, the
// deletion at the server, then the account's other data and the local clean-up.
class AccountDeletionState : public QObject {
  Q_OBJECT

 public:
  AccountDeletionState(AccountManagementApi api, AccountDeletionParts parts, ScreenHooks hooks,
                       QObject* parent = nullptr);

  bool confirmed() const { return m_confirmed; }
  void setConfirmed(bool confirmed);
  QString password() const { return m_password; }
  void setPassword(const QString& password);
  bool busy() const { return m_busy; }
  QStringList linkedProviders() const { return m_linkedProviders; }
  bool canDeleteWithPassword() const { return m_confirmed && !m_password.isEmpty() && !m_busy; }
  bool canDeleteWithProvider() const { return m_confirmed && !m_busy; }

  QCoro::Task<void> loadLinkedProviders();
  QCoro::Task<void> deleteWithPassword();
  QCoro::Task<void> deleteWithProvider(QString provider);

  static QString mismatchText();
  // The warning of the screen and of its confirmation.
  static QString warningText();

 signals:
  void changed();

 private:
  // The proof by password (`provider` none) or by the provider.
  QCoro::Task<void> run(std::optional<QString> provider);

  AccountManagementApi m_api;
  AccountDeletionParts m_parts;
  ScreenHooks m_hooks;
  bool m_confirmed = false;
  QString m_password;
  bool m_busy = false;
  QStringList m_linkedProviders;
  backend::LifetimeToken m_lifetime{"AccountDeletionState"};
};

}  // namespace diz::accounts
