/*
 * Fills the sign-up screens' service slots with callbacks into the app, the sign-in composition
 * and the installed backend. The callbacks run long after the wiring, so they hold the composition
 * weakly and look the backend up at each call. The token sign-in reports plain success or failure,
 * and its error text is read from the same controller through a separate slot.
 */
#include "app/start/sign_up_wiring.h"

#include "accounts/devices/device_registry.h"
#include "accounts/recovery/recovery_code_store.h"
#include "accounts/server/account_api.h"
#include "accounts/server/account_data_access.h"
#include "accounts/server/account_server.h"
#include "app/app_parts.h"
#include "app/start/sign_in_composition.h"
#include "backend/base/json.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/crypto_service.h"
#include "backend/services/people_service.h"
#include "backend/storage/secure_store.h"
#include "log/dev_log.h"
#include "people/contact_code_service.h"
#include "ui/user_error_text.h"

#include <QDateTime>

namespace diz::app {

signup::SignUpServices signUpServicesOf(const accounts::AccountServer& server,
                                        const std::shared_ptr<SignInComposition>& composition, AppParts& app) {
  signup::SignUpServices services;
  services.api = std::make_shared<accounts::AccountApi>(server.http, server.base, server.proofHeaders);
  services.passkeys = app.passkeys;
  // The callback may outlive the app's parts; QPointer turns null when the SecureCopy is
  // destroyed, where a captured reference would dangle.
  services.copySecret = [copy = QPointer<shared::SecureCopy>(&app.secureCopy)](QString secret) {
    return shared::copySecretWhileAlive(copy, std::move(secret));
  };
  services.markContactCodeRequired = [] { people::ContactCodeService::app().markRequired(); };
  services.userErrorText = [](const std::exception_ptr& error) { return ui::userErrorText(error); };
  // A strong pointer in these callbacks would keep the composition alive for as long as the
  // screens hold their services.
  const std::weak_ptr<SignInComposition> weak = composition;
  accounts::RecoveryCodeScreenState::Parts& parts = services.completion;
  parts.signInWithToken = [weak](QString token) -> QCoro::Task<bool> {
    const std::shared_ptr<SignInComposition> held = weak.lock();
    // With the composition gone the sign-in counts as failed, and signInErrorText has no text for
    // it either.
    if (!held) co_return false;
    // The locked pointer lives in the coroutine frame, so the composition and its controller last
    // until the sign-in has finished.
    co_return co_await held->controller().signInWithJwt(std::move(token));
  };
  parts.signInErrorText = [weak]() -> std::optional<QString> {
    const std::shared_ptr<SignInComposition> held = weak.lock();
    return held ? held->controller().errorText() : std::nullopt;
  };
  parts.saveHandle = [](QString handle) -> QCoro::Task<void> {
    const std::function<QCoro::Task<void>(QString)> setDisplayName = [](QString name) -> QCoro::Task<void> {
      co_await backend::DizBackend::instance().peopleService().setDisplayName(std::move(name));
    };
    // Looked up when the handle is saved, so it is the backend installed at that moment that
    // receives it.
    const accounts::AccountDataAccess accountData = accounts::AccountDataAccess::ofInstalledBackend();
    // Both the account data and the name setter are locals of this coroutine and stay valid until
    // the save completes.
    co_await accounts::saveOwnHandle(accountData, setDisplayName, std::move(handle));
  };
  parts.markRecoveryUnified = []() -> QCoro::Task<void> {
    co_await accounts::RecoveryCodeStore::ofInstalledBackend().markUnifiedRecovery();
  };
  parts.storeRecoveryCode = [](QString code) -> QCoro::Task<void> {
    co_await accounts::RecoveryCodeStore::ofInstalledBackend().storeRecoveryCode(std::move(code));
  };
  parts.createKitBackup = [](QString normalizedCode) -> QCoro::Task<std::optional<QString>> {
    // Held in a named local, so the co_await below contains no temporary from this call.
    QCoro::Task<std::optional<QString>> backup =
        backend::DizBackend::instance().cryptoService().createKitBackup(std::move(normalizedCode));
    co_return co_await std::move(backup);
  };
  return services;
}

}  // namespace diz::app
