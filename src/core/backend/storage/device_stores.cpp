/*
 * Makes both stores anew on each call; the preferences store reads its file while it is being
 * constructed.
 */
#include "backend/storage/device_stores.h"

#include "backend/storage/keychain_secure_store.h"
#include "backend/storage/preferences_store.h"

namespace diz::backend {

DeviceStores openDeviceStores() {
  return DeviceStores{std::make_shared<KeychainSecureStore>(),
                      std::make_shared<PreferencesStore>(PreferencesStore::defaultFilePath())};
}

}  // namespace diz::backend
