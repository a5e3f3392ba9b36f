#pragma once

// Which link preview a bubble shows under its text: only where the sender is trusted enough,
// and each message's preview read once per content.

#include "backend/base/backend_models.h"
#include "backend/base/diz_message.h"
#include "chat/text/link_preview.h"

#include <QString>

#include <functional>
#include <optional>

namespace diz::chat {

// Where a link card is shown; only the two space values decide anything.
enum class LinkKartenOrt { gespraech, geschlossenerSpace, offenerSpace };

// What the trust rule reads of the account; an empty slot knows nothing (no room, no space,
// nobody verified, no role, no contact, previews not switched off).
struct LinkPreviewTrust {
  QString ownUserId;
  std::function<std::optional<backend::DizRoom>(const QString& roomId)> room;
  std::function<std::optional<QString>(const backend::DizRoom& room)> owningSpace;
  // Members of the space may write to each other by default.
  std::function<bool(const QString& spaceId)> closedSpace;
  std::function<bool(const QString& userId)> isVerified;
  // Asks for the user's badge without waiting; a later build sees the answer.
  std::function<void(const QString& userId)> requestBadge;
  std::function<bool(const QString& spaceId)> previewsDisabled;
  std::function<bool(const QString& spaceId, const QString& userId)> hasRole;
  std::function<bool(const QString& userId)> isContact;
};

inline constexpr int kLinkPreviewCacheLimit = 200;

bool mayShowLinkPreview(const QString& roomId, const QString& senderId, const LinkPreviewTrust& trust);
// Changes when the event or any of the preview's values or the text changes.
QString linkPreviewCacheKey(const backend::DizMessage& message);
std::optional<LinkPreview> linkPreviewForMessage(const backend::DizMessage& message, const LinkPreviewTrust& trust);
// The process-wide cache's size, and its emptying (for tests).
qsizetype linkPreviewCacheSize();
void clearLinkPreviewCache();

}  // namespace diz::chat
