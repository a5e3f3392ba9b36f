/*
 * Answers role requests seen in the event stream by giving the role when the request and the own
 * account allow it. start() connects the stream to handle(), which runs once per event as a
 * detached coroutine, collects the facts and lets the pure grantableRole decide. Two records keep
 * a request from being served twice: m_running covers those in progress, and the stored list of
 * honoured event ids covers earlier ones, also after a restart. Because handle() suspends, it
 * checks the lifetime guard before it uses the object again.
 */
#include "spaces/role_request_grant.h"

#include "backend/base/detached_task.h"
#include "backend/base/diz_message.h"
#include "backend/base/error_text.h"
#include "backend/composition/account_graph.h"
#include "backend/services/room_event_stream.h"
#include "backend/services/rooms_facade.h"
#include "backend/storage/preferences_store.h"
#include "base/text.h"
#include "log/debug_log.h"
#include "spaces/channel_visibility.h"
#include "spaces/role_assignment.h"
#include "spaces/role_invites.h"
#include "spaces/space_backend.h"

#include <QScopeGuard>

namespace diz::rooms {

namespace {

// A missing key, a value that is no string and content that is no object all give an empty text,
// so callers need a single test. The content is whatever another member sent, and reading a wrong
// type without these checks would throw.
QString requestText(const Json& content, const char* key) {
  if (!content.is_object()) return {};
  const auto it = content.find(key);
  if (it == content.end() || !it->is_string()) return {};
  return toQString(it->get<std::string>());
}

void note(const QString& text) { log::DebugLog::instance().note(QStringLiteral("[Rollen] ") + text); }

bool joined(const std::optional<backend::DizUser>& member) {
  return member && member->membership == backend::DizMembership::join;
}

}  // namespace

// The checks end with the token, so a reason about the invitation means that sender and role were
// in order. The caller may pass no `reason`; the answer is the same.
std::optional<QString> grantableRole(const RoleRequestFacts& facts, QString* reason) {
  const auto refuse = [reason](const QString& why) -> std::optional<QString> {
    if (reason) *reason = why;
    return std::nullopt;
  };
  const QString roleId = requestText(facts.content, "role_id");
  const QString token = requestText(facts.content, "token");
  if (roleId.isEmpty() || token.isEmpty()) return refuse(QStringLiteral("Anfrage ohne Rolle oder Token"));
  // A request without a target reads as an empty text and is refused here too, since handle() lets
  // no empty sender through.
  if (requestText(facts.content, "target_user_id") != facts.senderId) {
    return refuse(QStringLiteral("Anfrage für jemand anderen"));
  }
  if (!facts.senderJoined) return refuse(QStringLiteral("kein Mitglied"));
  const auto role = facts.roles.constFind(roleId);
  if (role == facts.roles.constEnd()) return refuse(QStringLiteral("unbekannte Rolle"));
  if (!roleGrantedByLink(role.value())) return refuse(QStringLiteral("Rolle wird nicht per Link vergeben"));
  if (!inviteTokenValid(facts.invites, roleId, token, facts.now)) {
    return refuse(QStringLiteral("Einladung ungültig oder abgelaufen"));
  }
  return roleId;
}

// The level is enough by itself; otherwise one assigned role with the permission suffices. An
// assigned id that is no longer among the space's roles is skipped.
bool ownAccountManagesRoles(const QString& spaceId) {
  if (spaceRooms().ownPowerLevel(spaceId) >= 99) return true;
  const QString own = spaceOwnUserId();
  if (own.isEmpty()) return false;
  const QMap<QString, SpaceRole> roles = spaceRoles(spaceId);
  for (const QString& id : rolesOfUser(spaceId, own)) {
    const auto role = roles.constFind(id);
    if (role != roles.constEnd() && role->permissions.manageRoles) return true;
  }
  return false;
}

namespace {

// The newest honoured requests kept per account; older ones lie far back in the timeline.
constexpr qsizetype kHonouredKept = 2000;

}  // namespace

RoleRequestGrant::RoleRequestGrant(backend::AccountGraph& graph, std::shared_ptr<backend::PreferencesStore> preferences)
    : m_graph(graph), m_preferences(std::move(preferences)) {}

QString RoleRequestGrant::honouredKey() const {
  return QStringLiteral("diz_rollenanfragen_erfuellt_") + spaceOwnUserId();
}

// Without a preferences store nothing counts as honoured, and remember() keeps nothing.
bool RoleRequestGrant::honoured(const QString& eventId) const {
  return m_preferences && m_preferences->getStringList(honouredKey()).value_or(QStringList{}).contains(eventId);
}

void RoleRequestGrant::remember(const QString& eventId) {
  if (!m_preferences) return;
  QStringList ids = m_preferences->getStringList(honouredKey()).value_or(QStringList{});
  if (ids.contains(eventId)) return;
  ids.append(eventId);
  // New ids are appended, so the oldest stand at the front: with 2001 ids mid(1) drops the first
  // and keeps the newest 2000.
  if (ids.size() > kHonouredKept) ids = ids.mid(ids.size() - kHonouredKept);
  m_preferences->setStringList(honouredKey(), ids);
}

void RoleRequestGrant::start() {
  // A second connection would run handle() twice for each event.
  if (m_started) return;
  m_started = true;
  // Passing `this` as the context ends the connection when this object is destroyed, so the lambda
  // does not run on a dead object.
  connect(&m_graph.roomsFacade().eventStream(), &backend::RoomEventStream::eventFetched, this,
          [this](const backend::DizMessage& message, const QString& roomId) {
            if (message.eventType != kRoleRequestType || message.isRedacted) return;
            // handle() takes its arguments by value because the coroutine may outlive the message
            // and room id the signal only lends.
            backend::startDetached(handle(roomId, message.eventId, message.senderId, message.content.value()));
          });
}

QCoro::Task<void> RoleRequestGrant::handle(QString roomId, QString eventId, QString senderId, Json content) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (senderId.isEmpty() || senderId == spaceOwnUserId()) co_return;
  // Without an event id a request cannot be told from its next sight: it gives nothing.
  if (eventId.isEmpty() || eventId.startsWith(QLatin1Char('~')) || m_running.contains(eventId)) co_return;
  if (honoured(eventId)) {
    note(QStringLiteral("Rollenanfrage ") + eventId + QStringLiteral(" von ") + senderId +
         QStringLiteral(" wurde schon erfüllt — nichts vergeben"));
    co_return;
  }
  // Entered before the first suspension, so a second sight of the event during the member load or
  // the role write finds it and stops.
  m_running.insert(eventId);
  // Runs on every way out, exceptions included. The coroutine can end after the object is gone, so
  // the guard is asked before m_running is touched; event id and guard are captured as copies for
  // the same reason.
  const auto done = qScopeGuard([this, eventId, guard] {
    if (guard.alive()) m_running.remove(eventId);
  });
  const QMap<QString, SpaceRole> roles = spaceRoles(roomId);
  // Ends without a log line: on most members' devices this is the normal case, not a refusal.
  if (roles.isEmpty() || !ownAccountManagesRoles(roomId)) co_return;
  backend::RoomsFacade& rooms = m_graph.roomsFacade();
  bool senderJoined = joined(rooms.member(roomId, senderId));
  // The members known locally may not include someone who has just joined, so the full list is
  // loaded before he is taken for a stranger.
  if (!senderJoined) {
    QList<backend::DizUser> members;
    try {
      members = co_await rooms.loadMembers(roomId);
    } catch (...) {
      // A failed load is not fatal: the list stays empty, the sender counts as not joined, and
      // grantableRole refuses with that reason.
      note(QStringLiteral("Mitglieder von ") + roomId + QStringLiteral(" nicht lesbar: ") +
           backend::errorText(std::current_exception()));
    }
    guard.check();
    for (const backend::DizUser& member : members) {
      if (member.userId == senderId && member.membership == backend::DizMembership::join) senderJoined = true;
    }
  }
  // Invitations and time are read after the member load, so one withdrawn or expired during the
  // wait no longer counts.
  const RoleRequestFacts facts{
      senderId, content, senderJoined, roles, RoleInviteService::readInvites(roomId), m_graph.clock().now()};
  QString reason;
  const std::optional<QString> roleId = grantableRole(facts, &reason);
  if (!roleId) {
    note(QStringLiteral("Rollenanfrage von ") + senderId + QStringLiteral(" in ") + roomId +
         QStringLiteral(" abgelehnt: ") + reason);
    co_return;
  }
  // Remembered before the role is written: a request seen again while the role goes out, or after
  // the role was taken again, gives nothing.
  remember(eventId);
  try {
    co_await assignRole(roomId, senderId, *roleId);
  } catch (...) {
    // The task runs detached with no caller to receive the error, so it is logged here, and the
    // signal below is not emitted.
    note(QStringLiteral("Rolle aus Einladung nicht vergeben: ") + backend::errorText(std::current_exception()));
    co_return;
  }
  guard.check();
  emit granted(roomId, senderId, *roleId);
}

}  // namespace diz::rooms

#include "moc_role_request_grant.cpp"  // NOLINT(bugprone-suspicious-include): moc output
