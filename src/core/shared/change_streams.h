#pragma once

// The account's change streams as Qt connections: a listener subscribes with a context object
// and a function, and holds the subscription; dropping it (or the context going) ends every
// connection it holds, so a screen that goes stops listening to all its sources at once.

#include "backend/mirror/room_change.h"

#include <QList>
#include <QMetaObject>

#include <functional>
#include <utility>

class QObject;

namespace diz::backend {
class RoomMirror;
class StateCache;
}  // namespace diz::backend

namespace diz::shared {

// The connections of one listener to one or more sources; move-only, ends them when it goes.
class ChangeSubscription {
 public:
  ChangeSubscription() = default;
  explicit ChangeSubscription(QList<QMetaObject::Connection> connections) : m_connections(std::move(connections)) {}
  ~ChangeSubscription() { cancel(); }
  ChangeSubscription(ChangeSubscription&& other) noexcept : m_connections(std::exchange(other.m_connections, {})) {}
  ChangeSubscription& operator=(ChangeSubscription&& other) noexcept;
  ChangeSubscription(const ChangeSubscription&) = delete;
  ChangeSubscription& operator=(const ChangeSubscription&) = delete;

  // Ends every connection; later events reach the listener no more.
  void cancel();
  // Still connected to at least one source.
  bool active() const;

 private:
  QList<QMetaObject::Connection> m_connections;
};

// One notice per room whose state types changed in a sync cycle (the mirror's roomChanged).
ChangeSubscription subscribeRoomChanges(backend::RoomMirror& mirror, QObject* context,
                                        std::function<void(const backend::RoomChange&)> onChange);
// An empty event for every change of the rooms (the mirror) and of the cached room state.
ChangeSubscription subscribeChanges(backend::RoomMirror& mirror, backend::StateCache& cache, QObject* context,
                                    const std::function<void()>& onChange);
// The same over the installed account; fail with the backend's state error when none is installed.
ChangeSubscription subscribeRoomChanges(QObject* context, std::function<void(const backend::RoomChange&)> onChange);
ChangeSubscription subscribeChanges(QObject* context, const std::function<void()>& onChange);

}  // namespace diz::shared
