#pragma once

#include "backend/base/lifetime_token.h"
#include "native_handle.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace diz::backend {

class RoomMirror;
class StateCache;

// The backend's second service, the rooms of the account. For now it loads a room's full state
// into the state cache.
class RoomsFacade {
 public:
  using UserIdFunction = std::function<std::optional<QString>()>;
  using HandleFunction = std::function<std::optional<bridge::DizSpiegel>()>;

  RoomsFacade(UserIdFunction ownUserId, HandleFunction mirrorHandle, RoomMirror& mirror, StateCache& cache);

  RoomMirror& mirror() const { return m_mirror; }

  // Reads the room's complete state natively and puts it into the cache, keeping the members
  // cached before. Quiet: without a handle nothing happens; a failure is only counted.
  QCoro::Task<void> loadFullState(QString roomId);

 private:
  QCoro::Task<void> loadFullStateFrom(bridge::DizSpiegel handle, QString roomId);

  UserIdFunction m_ownUserId;
  HandleFunction m_mirrorHandle;
  RoomMirror& m_mirror;
  StateCache& m_cache;
  LifetimeToken m_lifetime{"RoomsFacade"};
};

}  // namespace diz::backend
