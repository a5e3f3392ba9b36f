#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/backend_models.h"
#include "backend/base/lifetime_token.h"
#include "people/invites/invite_rules.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace diz::backend {
class RoomMirror;
class RoomsChanges;
}  // namespace diz::backend

namespace diz::invites {

// Joins the invitations of the account on the user's behalf, once started: each one that is
// no contact request, as soon as the mirror shows it. A space is joined only after the user
// said yes to the question naming it; an invitation whose inviter is unknown waits until the
// sync names one (or a joined space lists the room). Accepted direct chats are noted in
// m.direct, accepted status rooms handed to the feed's notification level.
class InviteService : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds kRetryAfterFailure{30};

  struct Parts {
    backend::RoomMirror& mirror;
    // Any change of the rooms or of the state cache runs a pass.
    backend::RoomsChanges& changes;
    InviteRules rules;
    // RoomsFacade::join.
    std::function<QCoro::Task<void>(QString roomId)> join;
    // m.direct loaded, the room added under the partner, written back; awaited.
    std::function<QCoro::Task<void>(QString roomId, QString partner)> recordDirectChat;
    // A joined status room accepted here: its notification level and the kept feed ids.
    std::function<QCoro::Task<void>(backend::DizRoom room)> handOverStatusRoom;
    // The rooms the user left himself (the join memory): never joined again on his behalf.
    std::function<QCoro::Task<QStringList>()> selfLeftRooms;
    // Asks the user before a space is joined, naming it; true only on a yes, which a no ends
    // for this run; a failure (nobody to ask yet) asks again at a later pass. Unset: no space
    // is ever joined by this service.
    std::function<QCoro::Task<bool>(QString spaceName)> confirmSpaceJoin;
    backend::Clock clock;
  };

  explicit InviteService(Parts parts, QObject* parent = nullptr);
  ~InviteService() override;

  // Follows the changes (once) and runs a pass; a second call only runs a pass.
  void start();
  bool isStarted() const { return m_started; }
  // One pass over the mirrored rooms in their order.
  void process();
  // Joins one invitation; the pass starts it without waiting.
  QCoro::Task<void> accept(backend::DizRoom room);

  const QSet<QString>& accepted() const { return m_accepted; }
  const QSet<QString>& inFlight() const { return m_inFlight; }
  std::optional<QDateTime> failedAt(const QString& roomId) const;

 private:
  QCoro::Task<void> askThenAccept(backend::DizRoom space);
  void handOver(const backend::DizRoom& room);

  Parts m_parts;
  QMetaObject::Connection m_subscription;
  bool m_started = false;
  QSet<QString> m_inFlight;
  QHash<QString, QDateTime> m_failedAt;
  QSet<QString> m_accepted;
  // Invitations to rooms the user left himself, passed over for this run.
  QSet<QString> m_leftBefore;
  // Spaces the user declined this run: not asked again until the next start of the app.
  QSet<QString> m_declinedSpaces;
  backend::LifetimeToken m_lifetime{"InviteService"};
};

}  // namespace diz::invites
