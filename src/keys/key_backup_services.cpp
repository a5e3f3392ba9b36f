/*
 * Keeps the process's one set of services in a function-local static, built empty on first use;
 * install and uninstall replace the whole set.
 */
#include "keys/key_backup_services.h"

namespace diz::keys {

namespace {

KeyBackupServices& installed() {
  static KeyBackupServices services;
  return services;
}

}  // namespace

void KeyBackupServices::install(KeyBackupServices services) { installed() = std::move(services); }

void KeyBackupServices::uninstall() { installed() = KeyBackupServices{}; }

const KeyBackupServices& KeyBackupServices::current() { return installed(); }

}  // namespace diz::keys
