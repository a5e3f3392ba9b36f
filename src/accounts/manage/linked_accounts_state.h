#pragma once

#include "accounts/server/account_management_api.h"
#include "accounts/signin/screen_hooks.h"
#include "backend/base/lifetime_token.h"

#include <QObject>
#include <QStringList>

#include <functional>

namespace diz::accounts {

// The screen "Verknüpfte Konten": which external sign-ins the account has, linking one more and
// removing one.
class LinkedAccountsState : public QObject {
  Q_OBJECT

 public:
  // The external sign-in's flows. linkWithApple answers the status the server's last poll gave
  // ("linked" when the link was made); the Google flow fails unless it was linked.
  struct Flows {
    std::function<QCoro::Task<void>(QString accessToken)> linkWithGoogle;
    std::function<QCoro::Task<QString>(QString accessToken)> linkWithApple;
    std::function<QCoro::Task<bool>()> googleAvailable;
    std::function<QCoro::Task<bool>()> appleWebAvailable;
  };

  LinkedAccountsState(AccountManagementApi api, Flows flows, ScreenHooks hooks, QObject* parent = nullptr);

  bool loading() const { return m_loading; }
  std::optional<QString> errorText() const { return m_errorText; }
  QStringList providers() const { return m_providers; }
  bool hasPasskey() const { return m_hasPasskey; }
  bool busy() const { return m_busy; }
  // "google" then "apple", each when offered and not linked yet.
  QStringList linkableProviders() const;

  QCoro::Task<void> load();
  QCoro::Task<void> link(QString provider);
  QCoro::Task<void> unlink(QString provider);

  static QString labelLinkedAccounts() { return QStringLiteral("Verknüpfte Konten"); }
  static QString conflictText();
  static QString linkFailedText();

 signals:
  void changed();

 private:
  AccountManagementApi m_api;
  Flows m_flows;
  ScreenHooks m_hooks;
  bool m_loading = true;
  std::optional<QString> m_errorText;
  QStringList m_providers;
  bool m_hasPasskey = false;
  bool m_busy = false;
  bool m_googleAvailable = false;
  bool m_appleWebAvailable = false;
  backend::LifetimeToken m_lifetime{"LinkedAccountsState"};
};

}  // namespace diz::accounts
