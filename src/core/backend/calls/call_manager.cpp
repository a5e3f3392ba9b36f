#include "backend/calls/call_manager.h"

namespace diz::backend {

CallManager& CallManager::instance() {
  static CallManager* manager = new CallManager();
  return *manager;
}

}  // namespace diz::backend
