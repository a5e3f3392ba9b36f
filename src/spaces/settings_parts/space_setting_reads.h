#pragma once

// The space settings that the space details page reads and writes as state of the space under
// the empty key: how a flag counts as on, the content each security switch writes, and the reads
// of the current content (a copy; an empty object when the event is missing).

#include "backend/base/json.h"

#include <QString>

namespace diz::backend {
class RoomStateAccess;
}

namespace diz::spacenav {

inline const QString kVerifiedOnlyType = QStringLiteral("com.diz.verified_only");
inline const QString kSpaceSecurityType = QStringLiteral("com.diz.space_security");
inline const QString kSpaceLinkPreviewType = QStringLiteral("com.diz.space_linkvorschau");
inline const QString kSpaceContactRuleType = QStringLiteral("com.diz.space_anschreiben");

// On exactly when the key holds the boolean true (a text "true" is off).
bool settingFlag(const Json& content, const char* key);
// Link previews are on unless "enabled" is the boolean false.
bool linkPreviewsOn(const Json& content);

// What "Einladungsgenehmigung" writes: exactly the three flags, in this order, from the current
// content; every other key is dropped.
Json inviteApprovalContent(const Json& current, bool value);
// The current content with the one flag set; every other key kept.
Json withSettingFlag(const Json& current, const char* key, bool value);

// The space's content of the type; fails when it cannot be read.
Json readSpaceSettingOrFail(backend::RoomStateAccess& state, const QString& spaceId, const QString& type);
// The same, a failure logged ("[Space] " + type + " in " + id + " nicht lesbar: " + error) and
// read as the empty object, so its flags count as off.
Json readSpaceSettingLogged(backend::RoomStateAccess& state, const QString& spaceId, const QString& type);

}  // namespace diz::spacenav
