#include "backend/base/backend_enums.h"

namespace diz::backend {

int confirmationLevel(DizSendState state) {
  switch (state) {
    case DizSendState::synced: return 1;
    case DizSendState::sending:
    // A failed send never reached the server; a read marker on it would point at an event
    // the server does not know.
    case DizSendState::error: return 0;
  }
  return 0;
}

DizSendState sendStateFromNative(std::int32_t nativeIndex) {
  if (nativeIndex == static_cast<std::int32_t>(DizSendezustand::unterwegs)) return DizSendState::sending;
  if (nativeIndex == static_cast<std::int32_t>(DizSendezustand::bestaetigt)) return DizSendState::synced;
  return DizSendState::error;
}

DizSendState sendStateFromNative(DizSendezustand state) {
  return sendStateFromNative(static_cast<std::int32_t>(state));
}

}  // namespace diz::backend
