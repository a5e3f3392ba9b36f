#pragma once

#include "app/start/session_controller.h"

#include <QCoroTask>

#include <memory>

namespace diz::accounts {
class DeviceAuth;
class DeviceRegistry;
class PasskeyService;
class SocialLoginService;
}  // namespace diz::accounts

namespace diz::shared {
class HttpClient;
class SecureCopy;
}  // namespace diz::shared

namespace diz::backend {
class AccountGraph;
class PreferencesStore;
}  // namespace diz::backend

namespace diz::app {

// The key backup check after each synced report of the session.
void fillKeyBackupCheck(SessionController::AccountStart& start, const std::shared_ptr<SessionController>& session);
// The ways the signed-in account's key reset is authorised: the app server on the account's own
// home server with its token (over `http` when given), this desktop's passkeys and the
// provider's re-confirmation (`social`).
void installKeyResetWays(backend::AccountGraph& graph, const std::shared_ptr<accounts::PasskeyService>& passkeys,
                         const std::shared_ptr<shared::HttpClient>& http = nullptr,
                         const std::shared_ptr<accounts::SocialLoginService>& social = nullptr);
// What the key screens reach: the installed backend's crypto service and recovery code store, the
// session's backup prompts (their flag shown by the locked-data banners), the device owner's
// check, the secret copy and the preferences; the account server's requests go over `http` when
// given.
void installKeyScreens(const std::shared_ptr<SessionController>& session,
                       const std::weak_ptr<accounts::DeviceAuth>& owner, shared::SecureCopy* copy,
                       std::shared_ptr<backend::PreferencesStore> preferences,
                       const std::shared_ptr<accounts::DeviceRegistry>& devices = nullptr,
                       const std::shared_ptr<shared::HttpClient>& http = nullptr);
// The signed-in account's signing key renewal that waits for a sign-in; nothing when none is
// marked. Never fails.
QCoro::Task<void> runPendingSigningKeyRenewal();

}  // namespace diz::app
