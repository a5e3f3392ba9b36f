#pragma once

// The link card a bubble shows under its text, read on the installed account: the preview the
// message carries when its sender is trusted enough in the chat's space.

#include "backend/base/diz_message.h"
#include "chat/text/link_preview.h"
#include "chat/text/link_preview_trust.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace diz::chatview {

inline const QString kSpaceLinkPreviewType = QStringLiteral("com.diz.space_linkvorschau");

// The space's state "com.diz.space_linkvorschau" says "enabled": false.
bool isLinkPreviewDisabled(const QString& spaceId);
// False only when the room's space switched previews off; a chat outside spaces allows them.
bool linkPreviewsAllowed(const QString& roomId);
// The trust rule's questions on the installed backend and the account's people services.
chat::LinkPreviewTrust installedLinkPreviewTrust();
// For QML: {url, title, description, host, image (bytes), hasImage}.
QVariantMap linkPreviewMap(const chat::LinkPreview& preview);
// The message's card on the installed account as such a map; null without one.
QVariant messageLinkPreview(const backend::DizMessage& message);

}  // namespace diz::chatview
