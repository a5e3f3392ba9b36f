#pragma once

// The admin side of a role link: a member who joined through a role's link sends
// "com.diz.role_request" {role_id, token, target_user_id} into the space. A device whose account
// may manage the space's roles gives the role when the request holds: the sender asks for
// himself, is a joined member, the role exists and is one handed out by link (no rank above 0),
// and the token names a valid invitation of that role (its hash is the invitation's state key).
// A request is honoured once: the event ids of the requests that gave a role are kept per
// account, so a request read again from the timeline (after the role was taken, say) gives
// nothing. Anything else is logged and left alone.

#include "backend/base/json.h"
#include "backend/base/lifetime_token.h"
#include "spaces/space_structure.h"

#include <QCoroTask>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace diz::backend {
class AccountGraph;
class PreferencesStore;
struct DizMessage;
}  // namespace diz::backend

namespace diz::rooms {

struct RoleRequestFacts {
  QString senderId;
  Json content;
  bool senderJoined = false;
  QMap<QString, SpaceRole> roles;
  QMap<QString, Json> invites;
  QDateTime now;
};

// The role to give, or none with the reason in `reason`.
std::optional<QString> grantableRole(const RoleRequestFacts& facts, QString* reason = nullptr);

class RoleRequestGrant : public QObject {
  Q_OBJECT

 public:
  RoleRequestGrant(backend::AccountGraph& graph, std::shared_ptr<backend::PreferencesStore> preferences);

  // Follows the rooms' event stream; a second call does nothing.
  void start();
  // One request seen in a room; the role given when it holds and this account may give it.
  QCoro::Task<void> handle(QString roomId, QString eventId, QString senderId, Json content);
  // Whether the request of that event already gave its role.
  bool honoured(const QString& eventId) const;

 signals:
  // A role was given through a request (tests wait for it).
  void granted(const QString& spaceId, const QString& userId, const QString& roleId);

 private:
  QString honouredKey() const;
  void remember(const QString& eventId);

  backend::AccountGraph& m_graph;
  std::shared_ptr<backend::PreferencesStore> m_preferences;
  // Requests being handled now; a second sight of one waits for nothing and gives nothing.
  QSet<QString> m_running;
  bool m_started = false;
  backend::LifetimeToken m_lifetime{"RoleRequestGrant"};
};

// Whether the own account may give roles in the space: level 99 there, or a role that manages
// roles.
bool ownAccountManagesRoles(const QString& spaceId);

}  // namespace diz::rooms
