/*
 * Connects the link card's trust rule to the installed backend and turns its result into a map for
 * QML. linkPreviewForMessage decides about the card; the functions here supply the answers it asks
 * for and read the space's switch. Without a backend they fall back to defaults instead of
 * failing.
 */
#include "chat/view/messages/link_preview_reader.h"

#include "backend/base/detached_task.h"
#include "backend/base/json.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "chats/account_chat_list.h"
#include "people/contact_service.h"
#include "people/member_contact_rule.h"
#include "people/space_roles.h"
#include "people/verification_badge_service.h"

namespace diz::chatview {

namespace {

// Looked up anew on each call, so no pointer to the service is kept between calls. Callers have to
// handle null.
people::VerificationBadgeService* installedBadges() {
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return chatlist::badgeServiceOf(backend::DizBackend::instance().graph());
}

}  // namespace

bool isLinkPreviewDisabled(const QString& spaceId) {
  if (!backend::DizBackend::isInstalled()) return false;
  const std::optional<Json> content =
      backend::DizBackend::instance().roomStateAccess().readState(spaceId, kSpaceLinkPreviewType, QString());
  if (!content || !content->is_object()) return false;
  const auto enabled = content->find("enabled");
  // Only a boolean false switches previews off. A missing entry, null or the text "false" leaves
  // them on, as does a state that isn't an object.
  return enabled != content->end() && enabled->is_boolean() && !enabled->get<bool>();
}

bool linkPreviewsAllowed(const QString& roomId) {
  if (!backend::DizBackend::isInstalled()) return true;
  const std::optional<backend::DizRoom> room = backend::DizBackend::instance().roomsFacade().room(roomId);
  if (!room) return true;
  const std::optional<QString> space = people::owningSpaceOf(*room);
  // Having no backend, an unknown room or a room without a space all count as allowed; just the
  // space's own switch can forbid.
  return !space || !isLinkPreviewDisabled(*space);
}

chat::LinkPreviewTrust installedLinkPreviewTrust() {
  chat::LinkPreviewTrust trust;
  // The functions in this trust are still unset here, and the own user id is as well.
  if (!backend::DizBackend::isInstalled()) return trust;
  trust.ownUserId = backend::DizBackend::instance().graph().mirrorService().userId().value_or(QString());
  trust.room = [](const QString& roomId) -> std::optional<backend::DizRoom> {
    // Asked again because the function may be called later than the check above. The own user id,
    // in contrast, is read once, when the trust is built.
    if (!backend::DizBackend::isInstalled()) return std::nullopt;
    return backend::DizBackend::instance().roomsFacade().room(roomId);
  };
  trust.owningSpace = [](const backend::DizRoom& room) { return people::owningSpaceOf(room); };
  trust.closedSpace = [](const QString& spaceId) { return people::defaultMemberContactAllowed(spaceId); };
  trust.isVerified = [](const QString& userId) {
    const people::VerificationBadgeService* badges = installedBadges();
    return badges && badges->isVerified(userId);
  };
  trust.requestBadge = [](const QString& userId) {
    if (people::VerificationBadgeService* badges = installedBadges()) {
      // Starts the request and returns at once; the answer being worked out now does not wait for
      // the badge.
      backend::startDetached(badges->requestBadges({userId}));
    }
  };
  trust.previewsDisabled = isLinkPreviewDisabled;
  trust.hasRole = [](const QString& spaceId, const QString& userId) {
    return !people::memberRoleIds(spaceId, userId).isEmpty();
  };
  trust.isContact = [](const QString& userId) { return people::ContactService::isContact(userId); };
  return trust;
}

QVariantMap linkPreviewMap(const chat::LinkPreview& preview) {
  // A missing description becomes "" and a missing image empty bytes; hasImage tells a missing
  // image from one that is present.
  return {
      {QStringLiteral("url"), preview.url.toString()},
      {QStringLiteral("title"), preview.title},
      {QStringLiteral("description"), preview.description.value_or(QString())},
      {QStringLiteral("host"), preview.displayHost()},
      {QStringLiteral("image"), preview.image.value_or(QByteArray())},
      {QStringLiteral("hasImage"), preview.image.has_value()},
  };
}

QVariant messageLinkPreview(const backend::DizMessage& message) {
  const std::optional<chat::LinkPreview> preview = chat::linkPreviewForMessage(message, installedLinkPreviewTrust());
  // The trust is built afresh for each message, so a changed account is seen at the next call.
  return preview ? QVariant(linkPreviewMap(*preview)) : QVariant();
}

}  // namespace diz::chatview
