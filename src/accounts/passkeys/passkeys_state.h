#pragma once

#include "accounts/server/account_management_api.h"
#include "accounts/signin/screen_hooks.h"
#include "backend/base/json.h"
#include "backend/base/lifetime_token.h"

#include <QObject>

#include <functional>

namespace diz::accounts {

// The screen of the account's passkeys: the list, adding one for this device, removing one.
class PasskeysState : public QObject {
  Q_OBJECT

 public:
  struct Ceremony {
    // The platform's passkey creation: the server's options in, the credential JSON out.
    std::function<QCoro::Task<Json>(Json options)> createCredential;
    // The user text of a failed ceremony; empty: the error's message.
    std::function<QString(std::exception_ptr error)> passkeyErrorText;
  };

  PasskeysState(AccountManagementApi api, Ceremony ceremony, ScreenHooks hooks, QObject* parent = nullptr);

  bool busy() const { return m_busy; }
  std::optional<QString> errorText() const { return m_errorText; }
  bool loadingList() const { return m_loadingList; }
  QList<PasskeyEntry> passkeys() const { return m_passkeys; }

  QCoro::Task<void> loadPasskeys();
  QCoro::Task<void> addPasskey();
  // A failure other than the server's refusal goes on to the caller.
  QCoro::Task<void> removePasskey(QString credentialId);

  static QString existingPasskeyHint();

 signals:
  void changed();

 private:
  AccountManagementApi m_api;
  Ceremony m_ceremony;
  ScreenHooks m_hooks;
  bool m_busy = false;
  std::optional<QString> m_errorText;
  bool m_loadingList = true;
  QList<PasskeyEntry> m_passkeys;
  backend::LifetimeToken m_lifetime{"PasskeysState"};
};

}  // namespace diz::accounts
