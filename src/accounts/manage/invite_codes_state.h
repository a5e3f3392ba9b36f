#pragma once

#include "accounts/server/account_management_api.h"
#include "accounts/signin/screen_hooks.h"
#include "backend/base/lifetime_token.h"

#include <QObject>

namespace diz::accounts {

// The screen of invitation codes: asks the server for one more code and shows it with its expiry.
class InviteCodesState : public QObject {
  Q_OBJECT

 public:
  InviteCodesState(AccountManagementApi api, ScreenHooks hooks, QObject* parent = nullptr);

  bool busy() const { return m_busy; }
  std::optional<QString> inviteCode() const { return m_inviteCode; }
  std::optional<qint64> inviteExpiresAt() const { return m_inviteExpiresAt; }
  std::optional<QString> errorText() const { return m_errorText; }
  // "Gültig bis 07.03.2026" in local time; none without an expiry.
  std::optional<QString> expiryLine() const;

  QCoro::Task<void> createInvite();

  static QString limitReachedText() {
    return QStringLiteral("Du hast bereits das Maximum an offenen Einladungen erreicht.");
  }

 signals:
  void changed();

 private:
  AccountManagementApi m_api;
  ScreenHooks m_hooks;
  bool m_busy = false;
  std::optional<QString> m_inviteCode;
  std::optional<qint64> m_inviteExpiresAt;
  std::optional<QString> m_errorText;
  backend::LifetimeToken m_lifetime{"InviteCodesState"};
};

}  // namespace diz::accounts
