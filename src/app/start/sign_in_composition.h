#pragma once

#include "accounts/devices/device_auth.h"
#include "accounts/devices/device_registry.h"
#include "accounts/server/account_server.h"
#include "accounts/server/installation_registration.h"
#include "accounts/session/session_end.h"
#include "accounts/session/session_hand_over.h"
#include "accounts/signin/sign_in_controller.h"
#include "accounts/signin/sign_in_screens.h"
#include "app/start/session_controller.h"
#include "app/start/sign_out_steps.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace diz::backend {
class PreferencesStore;
}

namespace diz::shared {
class ClientProof;
}

namespace diz::accounts {
class AccountApi;
class DeviceAuth;
class PasskeyService;
class SocialLoginService;
}  // namespace diz::accounts

namespace diz::app {

class PasswordPrompt;

// The sign-in and sign-out of the installed backend's account: the login handed to the native
// core and taken over by the mirror, the session controller's start after it, the first sync
// and the device list, the installation's credential for the native session, and the sign-out
// that ends the token at the server and wipes what the account left on this device. The
// backend is looked up at each call, so an account composed later is the one reached.
class SignInComposition {
 public:
  struct Parts {
    // The home server (the app server's endpoints live there too).
    QUrl homeServer;
    std::shared_ptr<shared::HttpClient> http;
    // The installation-proof headers; empty: none.
    std::function<shared::HttpHeaders()> proofHeaders;
    std::shared_ptr<backend::PreferencesStore> preferences;
    std::shared_ptr<SessionController> session;
    // The platform's name of this computer; empty: the host name.
    std::function<QString()> deviceName;
    // The app's passkeys (the composition root's); empty: the sign-in screens' own.
    std::shared_ptr<accounts::PasskeyService> passkeys;
    // Where the device owner's check asks for the account password; none: it is never passed.
    QPointer<PasswordPrompt> passwordPrompt;
  };

  explicit SignInComposition(Parts parts);

  accounts::SignInController& controller() const { return *m_controller; }
  std::shared_ptr<accounts::SignInController> controllerShared() const { return m_controller; }
  accounts::DeviceRegistry& devices() const { return *m_devices; }
  const std::shared_ptr<accounts::DeviceRegistry>& deviceRegistry() const { return m_devices; }
  accounts::InstallationRegistration& installation() const { return *m_installation; }
  accounts::ServerSignOut& serverSignOut() const { return *m_serverSignOut; }
  // The device owner's check over the signed-in account (the app lock, the protected sections);
  // it passes nothing until publishScreens gave it its parts.
  const std::shared_ptr<accounts::DeviceAuth>& ownerCheck() const { return m_ownerCheck; }
  accounts::AccountServer accountServer() const;
  // The external sign-ins through the app server (sign-in, links, re-confirmation).
  const std::shared_ptr<accounts::SocialLoginService>& social() const { return m_social; }

  // What the session controller starts with: this installation recorded after the first sync,
  // and a stored session the server no longer takes dropped.
  void fillAccountStart(SessionController::AccountStart& start) const;
  // The start step "Ausweis": the credential loaded (awaited), its check started without
  // waiting; the proof's registration slot is this installation's.
  QCoro::Task<void> loadInstallationCredential(shared::ClientProof& proof) const;

  // The session controller's sign-out with the server sign-out, the resets of the account's
  // services, the mirror's end and the wipe.
  QCoro::Task<void> signOut();
  // After the server deleted the account: what it left on this device goes, its native store
  // too, and the session with it. Never fails.
  QCoro::Task<void> discardDeletedAccount();
  // The account's services above the backend that a sign-out resets.
  void setServiceResets(AccountServiceResets resets) { m_resets = std::move(resets); }
  // Hears the name of each reset of a sign-out before it runs.
  void setSignOutRecorder(std::function<void(const QString& step)> recorder) { m_onStep = std::move(recorder); }
  // Whether the account's list is full without this installation (the router's redirect).
  bool deviceLimitReached() const { return m_controller->deviceNeedsConfirmation(); }

  // What the sign-in screens (the app's) and the device owner's check reach from now on: this
  // controller with the account endpoints, the passkeys and the external sign-ins; the account
  // password checked by its home server, asked through the app's password prompt.
  void publishScreens(accounts::SignInScreens& screens,
                      accounts::UsernameChoiceScreenState::ShowRecoveryCode showRecoveryCode = {},
                      accounts::ServerRulesPanelState::Parts rules = {}) const;

 private:
  QCoro::Task<void> runServerSignOut();
  QCoro::Task<void> discardLocalSession();

  Parts m_parts;
  AccountServiceResets m_resets;
  std::function<void(const QString&)> m_onStep;
  std::shared_ptr<accounts::ServerSignOut> m_serverSignOut;
  std::shared_ptr<accounts::DeviceRegistry> m_devices;
  std::shared_ptr<accounts::InstallationRegistration> m_installation;
  std::shared_ptr<accounts::SessionHandOver> m_handOver;
  std::shared_ptr<accounts::SignInController> m_controller;
  std::shared_ptr<accounts::AccountApi> m_api;
  std::shared_ptr<accounts::SocialLoginService> m_social;
  std::shared_ptr<accounts::DeviceAuth> m_ownerCheck = std::make_shared<accounts::DeviceAuth>();
  backend::LifetimeToken m_lifetime{"SignInComposition"};
};

}  // namespace diz::app
