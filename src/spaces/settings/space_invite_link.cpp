/*
 * Builds the web link that invites to a space and decides whether it may carry a role token.
 * buildSpaceInviteLink only joins text; spaceShareLink reads the space and its default role, finds
 * or makes an invitation and passes the long link to the short link service. Where there is no
 * role or invitation to use, or a step fails, it falls back to the plain link.
 */
#include "spaces/settings/space_invite_link.h"

#include "backend/base/error_text.h"
#include "backend/base/lifetime_token.h"
#include "backend/services/rooms_facade.h"
#include "log/dev_log.h"
#include "spaces/role_invites.h"
#include "spaces/short_link_service.h"
#include "spaces/space_backend.h"
#include "spaces/space_structure.h"

#include <QUrl>

namespace diz::spacesettings {

namespace {

QString encodedComponent(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

}  // namespace

QString buildSpaceInviteLink(const QString& spaceId, const std::optional<QString>& canonicalAlias,
                             const std::optional<QString>& token) {
  const std::optional<QString> aliasName = rooms::aliasLocalpart(canonicalAlias);
  // The id "!a:host" becomes "%21a%3Ahost"; an alias name goes in unencoded.
  const QString place = aliasName ? *aliasName : encodedComponent(spaceId);
  QString link = QStringLiteral("https://") + rooms::kInviteWebHost + QStringLiteral("/invite/space/") + place;
  if (token && !token->isEmpty()) link += QStringLiteral("?token=") + encodedComponent(*token);
  return link;
}

QCoro::Task<QString> spaceShareLink(QString spaceId, bool editor) {
  // Kept outside the try, so that the fallback at the end still has the alias when a later step
  // throws.
  std::optional<QString> alias;
  try {
    const std::optional<backend::DizRoom> space = rooms::spaceRooms().room(spaceId);
    if (space) alias = space->canonicalAlias;
    const QString roleId = rooms::defaultRoleId(spaceId);
    if (roleId.isEmpty()) co_return buildSpaceInviteLink(spaceId, alias);
    // Only a role handed out by link may ride on a link anyone can pass on.
    const QMap<QString, rooms::SpaceRole> roles = rooms::spaceRoles(spaceId);
    const auto role = roles.constFind(roleId);
    if (role == roles.cend() || !rooms::roleGrantedByLink(*role)) co_return buildSpaceInviteLink(spaceId, alias);
    std::optional<rooms::RoleInvite> invite = co_await rooms::RoleInviteService::validInvite(spaceId, roleId);
    // Only an editor's call makes a new invitation; for others a missing one leads to the plain
    // link.
    if (!invite && editor) invite = co_await rooms::RoleInviteService::currentOrNew(spaceId, roleId, std::nullopt);
    if (!invite) co_return buildSpaceInviteLink(spaceId, alias);
    const QString longLink = buildSpaceInviteLink(spaceId, alias, invite->token);
    const std::optional<QString> slug = space ? std::optional<QString>(space->name) : std::nullopt;
    co_return co_await rooms::ShortLinkService::instance().create(invite->expiresAt(), longLink, slug, spaceId,
                                                                  invite->token, roleId);
  } catch (const backend::ObjectGone&) {
    // ObjectGone goes on to the caller instead of becoming a link.
    throw;
  } catch (...) {
    log::devLog(QStringLiteral("SpaceDetails"),
                QStringLiteral("share token failed: ") + backend::errorText(std::current_exception()));
  }
  co_return buildSpaceInviteLink(spaceId, alias);
}

}  // namespace diz::spacesettings
