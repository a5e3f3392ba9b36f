#pragma once

#include <memory>

namespace diz::backend {

class PreferencesStore;
class SecureStore;

// The two stores of the device, made once by the app and handed to every account's graph.
struct DeviceStores {
  std::shared_ptr<SecureStore> secureStore;
  std::shared_ptr<PreferencesStore> preferences;
};

// This device's: the keychain under the app's service name and the preferences file in the app
// data directory (which the application's name fixes, so it is set before).
DeviceStores openDeviceStores();

}  // namespace diz::backend
