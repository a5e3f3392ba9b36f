#pragma once

#include "backend/storage/device_stores.h"
#include "startup_result.h"

#include <QCoroTask>

namespace diz::app {

// The start sequence. So far it starts the native bridge (a failure there is logged and the
// start goes on, since every backend operation has its fallback) and writes to the device's
// secure store once, to see that it can keep secrets: a SecureStorageException from there fails
// the start, and the start view shows it as a security failure. `stores` are the device's, made
// once by main.
QCoro::Task<StartupResult> runStartup(backend::DeviceStores stores);

}  // namespace diz::app
