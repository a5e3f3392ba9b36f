#pragma once

// The migration's two runs: a new native device signed in with the old login (by a login token,
// or by the account password from the migration screen), installed as the running mirror and
// given the old keys; and the catch-up on the device that already runs.

#include "backend/base/backend_clock.h"
#include "backend/mirror/mirror_service.h"
#include "umzug/run/umzug_run.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class UmzugService;
}

namespace diz::umzug {

class UmzugMigration {
 public:
  struct Parts {
    backend::MirrorService& mirror;
    // Installs a new handle as the running mirror with the account's after-cycle work.
    backend::UmzugService& starter;
    std::shared_ptr<const LegacyStore> store;
    std::shared_ptr<const UmzugMarkers> markers;
    // The installation's client id and receipt and the root certificates at the moment of use.
    std::function<backend::MirrorService::OpeningPlace()> openingPlace;
    backend::Clock clock;
  };

  explicit UmzugMigration(Parts parts);

  // UmzugService::createDeviceAndMigrate. Failures of the sign-in, the store or the
  // installation reach the caller; nothing is recorded as the device session then.
  QCoro::Task<UmzugReport> createDeviceAndMigrate(UmzugReporter reporter, QString storePath,
                                                  std::optional<QString> loginToken, std::optional<QString> password);
  // UmzugService::moveStragglers
  QCoro::Task<UmzugReport> moveStragglers(UmzugReporter reporter);

 private:
  Parts m_parts;
  backend::LifetimeToken m_lifetime{"UmzugMigration"};
};

}  // namespace diz::umzug
