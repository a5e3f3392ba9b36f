#pragma once

#include "app/router/router.h"

namespace diz::app {

struct StartupResult;

// The router of the running app: the route table, the redirect over the start's controllers
// (onboarding from the settings, unless `inputs` brings its own) and the session's notices; it
// opens at "/" and the redirect takes it from there. The sign-in area and the deep-link handling
// bring the device limit and the app links through `inputs`.
void startAppRouter(Router& router, const StartupResult& result, RouterSlots inputs = {});

}  // namespace diz::app
