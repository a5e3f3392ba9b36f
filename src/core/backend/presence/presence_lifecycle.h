#pragma once

// The own presence as the app's lifecycle moves it: online when the app comes to the foreground
// (unavailable when the user hides the online status), unavailable when it leaves.

#include "backend/base/backend_enums.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace diz::backend {

// What the update reads and calls; the composition fills them from the installed backend.
struct PresenceLifecycleParts {
  std::function<std::optional<QString>()> ownUserId;
  std::function<bool()> nativeSessionActive;
  // "showOnlineStatus" of the account (true when unset).
  std::function<bool()> showsOnlineStatus;
  std::function<QCoro::Task<void>(DizPresence)> setPresence;
};

DizPresence presenceForLifecycle(bool inForeground, bool showsOnlineStatus);

// Nothing without an own user id or an active native session; a failed set is ignored.
QCoro::Task<void> updatePresenceForLifecycle(PresenceLifecycleParts parts, bool inForeground);

}  // namespace diz::backend
