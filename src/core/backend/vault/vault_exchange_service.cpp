#include "backend/vault/vault_exchange_service.h"

#include "backend/storage/preferences_store.h"
#include "log/debug_log.h"

namespace diz::backend {

void VaultExchangeService::start(PreferencesStore* preferences) const {
  if (!preferences) return;
  try {
    if (!preferences->contains(kOldShareListKey)) return;
    preferences->remove(kOldShareListKey);
    log::DebugLog::instance().note(QStringLiteral("Tresor: alte Freigabeliste entfernt"));
  } catch (...) {
    // An entry nobody reads: a failure to remove it leaves it for the next start.
    return;
  }
}

}  // namespace diz::backend
