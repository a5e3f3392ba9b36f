#include "shared/change_streams.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/state_cache.h"

#include <QObject>

namespace diz::shared {

ChangeSubscription& ChangeSubscription::operator=(ChangeSubscription&& other) noexcept {
  if (this != &other) {
    cancel();
    m_connections = std::exchange(other.m_connections, {});
  }
  return *this;
}

void ChangeSubscription::cancel() {
  for (const QMetaObject::Connection& connection : std::exchange(m_connections, {})) QObject::disconnect(connection);
}

bool ChangeSubscription::active() const {
  for (const QMetaObject::Connection& connection : m_connections) {
    if (connection) return true;
  }
  return false;
}

ChangeSubscription subscribeRoomChanges(backend::RoomMirror& mirror, QObject* context,
                                        std::function<void(const backend::RoomChange&)> onChange) {
  return ChangeSubscription(
      {QObject::connect(&mirror, &backend::RoomMirror::roomChanged, context, std::move(onChange))});
}

ChangeSubscription subscribeChanges(backend::RoomMirror& mirror, backend::StateCache& cache, QObject* context,
                                    const std::function<void()>& onChange) {
  return ChangeSubscription({QObject::connect(&mirror, &backend::RoomMirror::changed, context, onChange),
                             QObject::connect(&cache, &backend::StateCache::changed, context, onChange)});
}

ChangeSubscription subscribeRoomChanges(QObject* context, std::function<void(const backend::RoomChange&)> onChange) {
  return subscribeRoomChanges(backend::DizBackend::instance().graph().roomMirror(), context, std::move(onChange));
}

ChangeSubscription subscribeChanges(QObject* context, const std::function<void()>& onChange) {
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  return subscribeChanges(graph.roomMirror(), graph.stateCache(), context, onChange);
}

}  // namespace diz::shared
