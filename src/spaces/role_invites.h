#pragma once

// Role invitations: a "com.diz.role_invite" state entry of the space asks for one role; its
// state key is the SHA-256 (hex) of a random token that only the links carry, so no member who
// reads the space's state can redeem an invitation he was never sent. The device that made an
// invitation keeps its token in the secure store to show the link again. An entry of the older
// form, the token itself as state key, is honoured until its expiry (one without expiry never,
// since every member reads it) and never made again. The service finds, makes and renews a
// role's invitations; the links and the expiry line are pure functions of what it holds. Each
// reader fails with the backend's state error when none is installed.

#include "backend/base/json.h"
#include "spaces/space_structure.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <chrono>
#include <optional>

namespace diz::rooms {

inline const QString kRoleInviteType = QStringLiteral("com.diz.role_invite");
inline const QString kRoleRequestType = QStringLiteral("com.diz.role_request");
// The product's web host that web links name.
inline const QString kInviteWebHost = QStringLiteral("vynora.app");

using InviteValidity = std::optional<std::chrono::milliseconds>;
inline constexpr std::chrono::milliseconds kOneDay{std::int64_t{24} * 3600 * 1000};
inline constexpr std::chrono::milliseconds kDefaultInviteValidity = 7 * kOneDay;

struct RoleInvite {
  // The token the links carry; empty where this device does not know it.
  QString token;
  // The state key: the token's hash (or, in the older form, the token).
  QString stateKey;
  // Milliseconds since the epoch; none: it never expires.
  std::optional<qint64> expiresAtMs;

  // In local time; none when it never expires.
  std::optional<QDateTime> expiresAt() const;
  bool isExpired(const QDateTime& now) const;
  bool operator==(const RoleInvite&) const = default;
};

// 16 bytes of the system's secure random source as base64url without padding: 22 characters.
QString newInviteToken();
// The state key of a token: its SHA-256 as 64 lower-case hex digits.
QString inviteTokenHash(const QString& token);
// Whether a state key has the hashed form.
bool isHashedInviteKey(const QString& stateKey);

// Every entry with content, a "role_id" equal to the role and a state key, in the map's order;
// an "expires_at" that is no integer counts as no expiry. An older entry's token is its state
// key; a hashed one's is left empty.
QList<RoleInvite> invitesOfRole(const QMap<QString, Json>& states, const QString& roleId);
// Of those not expired at `now`: one without expiry before any with one, then the later expiry;
// on equal terms the first found.
std::optional<RoleInvite> pickValidInvite(const QList<RoleInvite>& invites, const QDateTime& now);
// Whether the token names a valid invitation of the role: its hash is the state key of an entry
// with content, the role, not expired; or it is the state key of an older entry that has an
// expiry and is not expired.
bool inviteTokenValid(const QMap<QString, Json>& states, const QString& roleId, const QString& token,
                      const QDateTime& now);

class RoleInviteService {
 public:
  static QMap<QString, Json> readInvites(const QString& spaceId);
  // The valid invitation of the role whose token this device keeps; none when it keeps none.
  static QCoro::Task<std::optional<RoleInvite>> validInvite(QString spaceId, QString roleId);
  // A new token, its hash written, the token kept in the secure store; earlier invitations
  // stay valid.
  static QCoro::Task<RoleInvite> create(QString spaceId, QString roleId, InviteValidity validity);
  // Every invitation of the role emptied, one after the other, then a new one.
  static QCoro::Task<RoleInvite> renew(QString spaceId, QString roleId, InviteValidity validity);
  static QCoro::Task<RoleInvite> currentOrNew(QString spaceId, QString roleId,
                                              InviteValidity validity = kDefaultInviteValidity);
};

// The text between "#" and the first ":" of an alias like "#name:server"; none otherwise.
std::optional<QString> aliasLocalpart(const std::optional<QString>& alias);
// "https://<web host>/invite/space/<alias name or space id>/join/<role>[?token=...]"; none
// without a token.
std::optional<QString> roleInviteWebLink(const QString& spaceId, const QString& roleId,
                                         const std::optional<QString>& canonicalAlias,
                                         const std::optional<QString>& token);
// "diz://space/<space id>/join/<role id>?token=<token>"; none without a token.
std::optional<QString> roleInviteDeepLink(const QString& spaceId, const QString& roleId,
                                          const std::optional<QString>& token);
// The text that is copied and shared: the short link when known, else the web link.
std::optional<QString> roleInviteShareLink(const std::optional<QString>& shortLink,
                                           const std::optional<QString>& webLink);

// The expiry line's status and whether it reads as expired.
struct InviteExpiryStatus {
  QString text;
  bool expired = false;
  bool operator==(const InviteExpiryStatus&) const = default;
};
// "Kein Ablauf", "Abgelaufen" or the language's prefix with DD.MM.YYYY HH:MM in local time.
InviteExpiryStatus inviteExpiryStatus(const std::optional<RoleInvite>& invite, const QDateTime& now);

// A role that implies power level 0 is handed out by link; the others person by person.
bool roleGrantedByLink(const SpaceRole& role);

}  // namespace diz::rooms
