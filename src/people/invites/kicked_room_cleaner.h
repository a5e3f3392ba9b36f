#pragma once

#include "backend/base/lifetime_token.h"
#include "backend/mirror/room_change.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace diz::backend {
class AccountGraph;
class RoomMirror;
}  // namespace diz::backend

namespace diz::invites {

// Forgets the rooms the user was removed from by another member or banned from, so that they
// leave no trace on the server's list of the account's rooms either. A room the user left
// himself is kept. Each room is handled once in a run: one whose forgetting failed is tried
// again only after a restart.
class KickedRoomCleaner {
 public:
  struct Parts {
    // Where the cycles report the rooms the user is no longer in.
    backend::RoomMirror& rooms;
    std::function<std::optional<QString>()> ownUserId;
    // The server forgets the room for the user (RoomsFacade::forgetRoom).
    std::function<QCoro::Task<void>(QString roomId)> forget;
  };

  explicit KickedRoomCleaner(Parts parts);
  ~KickedRoomCleaner();
  KickedRoomCleaner(const KickedRoomCleaner&) = delete;
  KickedRoomCleaner& operator=(const KickedRoomCleaner&) = delete;

  // The graph's, made on first use over its mirror and rooms; it stays while the graph lives, for
  // every account signed in on it.
  static KickedRoomCleaner& of(backend::AccountGraph& graph);
  // The graph's when made, else null.
  static KickedRoomCleaner* find(backend::AccountGraph& graph);

  // Follows the mirror's removals from now on; a second call changes nothing.
  void start();
  bool isStarted() const { return bool(m_subscription); }
  // One removal: a ban, or a leave that someone else set, is forgotten; anything else stays.
  void handleMemberChange(const backend::RoomRemoval& removal);

 private:
  QCoro::Task<void> forgetRoom(QString roomId, QString membership);

  Parts m_parts;
  QSet<QString> m_handled;
  QMetaObject::Connection m_subscription;
  backend::LifetimeToken m_lifetime{"KickedRoomCleaner"};
};

// The start sequence's: the installed backend's cleaner follows the removed rooms from now on.
// Without an installed backend it fails with the backend's state error.
void startKickedRoomCleaner();

}  // namespace diz::invites
