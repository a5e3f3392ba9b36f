#pragma once

// The invitation link of a whole space, as the settings page hands it out: the web form with the
// alias's name or the encoded space id, and with a token of the space's default role when that
// role is one given by link.

#include <QCoroTask>
#include <QString>

#include <optional>

namespace diz::spacesettings {

// "https://" + web host + "/invite/space/" + the alias's local part as it is (an alias of the
// form "#name:server"), else the space id percent-encoded as a URI component; with a non-empty
// token "?token=" + the token, encoded the same way.
QString buildSpaceInviteLink(const QString& spaceId, const std::optional<QString>& canonicalAlias,
                             const std::optional<QString>& token = std::nullopt);

// The link to hand out: with the default role's valid invitation (an editor makes one without
// expiry when there is none) and shortened by the app server when it can; the plain link
// without token when the space has no default role, the role is not one given by link, or any
// step fails (logged as "[SpaceDetails] share token failed: "). Never fails.
QCoro::Task<QString> spaceShareLink(QString spaceId, bool editor);

}  // namespace diz::spacesettings
