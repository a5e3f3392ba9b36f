#include "router/app_router.h"

#include "router/route_redirect.h"
#include "start/app_settings_controller.h"
#include "start/session_controller.h"
#include "startup_result.h"

namespace diz::app {

void startAppRouter(Router& router, const StartupResult& result, RouterSlots inputs) {
  if (!inputs.onboardingDone) {
    const std::weak_ptr<AppSettingsController> settings = result.settings;
    inputs.onboardingDone = [settings] {
      const std::shared_ptr<AppSettingsController> controller = settings.lock();
      return controller && controller->onboardingDone();
    };
  }
  router.configure(appRouteTable(), std::move(inputs));
  if (result.session) router.reevaluateOn(*result.session);
  router.go(QString::fromUtf16(kHomePath));
}

}  // namespace diz::app
