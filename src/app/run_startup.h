#pragma once

#include "startup_result.h"

#include <QCoroTask>

namespace diz::app {

// The start sequence. So far it only starts the native bridge; a failure there is logged and
// the start goes on, since every backend operation has its fallback.
QCoro::Task<StartupResult> runStartup();

}  // namespace diz::app
