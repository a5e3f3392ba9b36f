/*
 * Listens for rooms that drop out of the mirror and has the server forget those the user was
 * kicked or banned from. start makes the connection, handleMemberChange filters each removal and
 * marks the room as handled, and forgetRoom then runs detached so that the signal handler does not
 * wait for the server. One instance is kept per account graph.
 */
#include "people/invites/kicked_room_cleaner.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "log/dev_log.h"

namespace diz::invites {

KickedRoomCleaner::KickedRoomCleaner(Parts parts) : m_parts(std::move(parts)) {}

// The connection's context object is the mirror, while the lambda captures this. Qt would
// therefore not end it with the cleaner, and a later removal would call into a destroyed object.
KickedRoomCleaner::~KickedRoomCleaner() { QObject::disconnect(m_subscription); }

KickedRoomCleaner& KickedRoomCleaner::of(backend::AccountGraph& graph) {
  if (KickedRoomCleaner* made = find(graph)) return *made;
  return graph.keep(std::make_shared<KickedRoomCleaner>(KickedRoomCleaner::Parts{
      graph.roomMirror(), [&mirror = graph.mirrorService()] { return mirror.userId(); },
      [&rooms = graph.roomsFacade()](QString roomId) { return rooms.forgetRoom(std::move(roomId)); }}));
}

KickedRoomCleaner* KickedRoomCleaner::find(backend::AccountGraph& graph) { return graph.kept<KickedRoomCleaner>(); }

void startKickedRoomCleaner() {
  // Without an installed backend, instance() fails with its state error.
  KickedRoomCleaner::of(backend::DizBackend::instance().graph()).start();
}

void KickedRoomCleaner::start() {
  // Connecting again would overwrite the only handle to the first connection, which the destructor
  // could then no longer cut.
  if (m_subscription) return;
  m_subscription = QObject::connect(&m_parts.rooms, &backend::RoomMirror::roomRemoved, &m_parts.rooms,
                                    [this](const backend::RoomRemoval& removal) { handleMemberChange(removal); });
}

void KickedRoomCleaner::handleMemberChange(const backend::RoomRemoval& removal) {
  if (removal.roomId.isEmpty() || m_handled.contains(removal.roomId)) return;
  const std::optional<QString> own = m_parts.ownUserId ? m_parts.ownUserId() : std::nullopt;
  // Without the own id a kick cannot be told from leaving by choice. The room is not marked as
  // handled yet, so a later report of it is still examined.
  if (!own || own->isEmpty()) return;
  if (removal.membership == QLatin1String("leave")) {
    // Left without a named sender, or by the user himself: his own choice.
    if (removal.senderId.isEmpty() || removal.senderId == *own) return;
  } else if (removal.membership != QLatin1String("ban")) {
    return;
  }
  // Marked before the task starts, so a second report during the request does not send another
  // one.
  m_handled.insert(removal.roomId);
  backend::startDetached(forgetRoom(removal.roomId, removal.membership));
}

QCoro::Task<void> KickedRoomCleaner::forgetRoom(QString roomId, QString membership) {
  // Holds the account while the server forgets; nothing of this object is read afterwards.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::function<QCoro::Task<void>(QString)> forget = m_parts.forget;
  if (!forget) co_return;
  // Nobody awaits this detached task, so every failure ends here in the log.
  try {
    co_await forget(roomId);
    log::devLog(QStringLiteral("Rauswurf: ") + roomId + QStringLiteral(" vergessen (") + membership +
                QStringLiteral(")"));
  } catch (...) {
    log::devLog(QStringLiteral("Rauswurf: ") + roomId + QStringLiteral(" nicht vergessen: ") +
                backend::errorText(std::current_exception()));
  }
}

}  // namespace diz::invites
