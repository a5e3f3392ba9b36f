/*
 * Decides per message whether its link preview may be shown, and keeps parsed previews so that
 * repeated calls need not parse again. The trust rule runs before the cache is looked at, so a
 * changed role, contact or setting counts from the next call; the cache holds parsing results, not
 * trust decisions. The cache is one hash for the whole process and has no lock, so callers have to
 * stay on one thread.
 */
#include "chat/text/link_preview_trust.h"

#include "backend/base/json.h"
#include "base/text.h"

#include <QCryptographicHash>
#include <QHash>

namespace diz::chat {

namespace {

QHash<QString, std::optional<LinkPreview>>& previewCache() {
  static QHash<QString, std::optional<LinkPreview>> cache;
  return cache;
}

bool holds(const std::function<bool(const QString&)>& check, const QString& value) { return check && check(value); }

// A missing value goes in as 1:- and a present one as its JSON dump, so the title ab becomes
// 4:"ab" with its quotes counted. No JSON value dumps to a lone dash, so absent and present stay
// apart.
void addJsonPart(QCryptographicHash& hash, const Json& preview, const char* key) {
  const auto found = preview.find(key);
  // Each part framed by its length, so no two sets of values give one input.
  const std::string text = found == preview.end() ? std::string("-") : found->dump();
  hash.addData(QByteArray::number(qsizetype(text.size())) + ':');
  hash.addData(QByteArrayView(text.data(), qsizetype(text.size())));
}

}  // namespace

bool mayShowLinkPreview(const QString& roomId, const QString& senderId, const LinkPreviewTrust& trust) {
  const std::optional<backend::DizRoom> room = trust.room ? trust.room(roomId) : std::nullopt;
  if (!room) {
    return false;
  }
  const std::optional<QString> space = trust.owningSpace ? trust.owningSpace(*room) : std::nullopt;
  if (!space) {
    return true;
  }
  const bool own = !trust.ownUserId.isEmpty() && senderId == trust.ownUserId;
  const LinkKartenOrt place =
      holds(trust.closedSpace, *space) ? LinkKartenOrt::geschlossenerSpace : LinkKartenOrt::offenerSpace;
  const bool verified = holds(trust.isVerified, senderId);
  const bool unknownInOpenSpace = place == LinkKartenOrt::offenerSpace && !own && !verified;
  // Runs before the switch and role checks, so the badge is asked for even when this call then
  // answers false.
  if (unknownInOpenSpace && trust.requestBadge) {
    trust.requestBadge(senderId);
  }
  if (holds(trust.previewsDisabled, *space)) {
    return false;
  }
  // A sender who is neither verified nor the own user needs a role in the open space or has to be
  // a contact. With both slots empty the answer is false.
  if (unknownInOpenSpace && !(trust.hasRole && trust.hasRole(*space, senderId))) {
    return holds(trust.isContact, senderId);
  }
  return true;
}

QString linkPreviewCacheKey(const backend::DizMessage& message) {
  const Json& content = message.content.value();
  const auto found = content.is_object() ? content.find(kLinkPreviewKey.toStdString()) : content.end();
  const Json preview = found != content.end() && found->is_object() ? *found : Json::object();
  QCryptographicHash hash(QCryptographicHash::Sha1);
  addJsonPart(hash, preview, "url");
  addJsonPart(hash, preview, "titel");
  const QByteArray text = message.displayText.toUtf8();
  hash.addData(QByteArray::number(text.size()) + ':' + text);
  const auto picture = preview.find("bild");
  hash.addData(QByteArray::number(picture != preview.end() && picture->is_string()
                                      ? qsizetype(picture->get_ref<const std::string&>().size())
                                      : 0) +
               ':');
  addJsonPart(hash, preview, "beschreibung");
  return message.eventId + u':' + QString::fromLatin1(hash.result().toHex());
}

std::optional<LinkPreview> linkPreviewForMessage(const backend::DizMessage& message, const LinkPreviewTrust& trust) {
  const Json& content = message.content.value();
  const auto found = content.is_object() ? content.find(kLinkPreviewKey.toStdString()) : content.end();
  if (found == content.end() || !found->is_object()) {
    return std::nullopt;
  }
  if (!mayShowLinkPreview(message.roomId, message.senderId, trust)) {
    return std::nullopt;
  }
  const QString key = linkPreviewCacheKey(message);
  QHash<QString, std::optional<LinkPreview>>& cache = previewCache();
  if (const auto cached = cache.constFind(key); cached != cache.constEnd()) {
    return *cached;
  }
  // The cache is emptied whole, with no order of age. The test comes before the insert, so it can
  // reach 201 entries, and the next new key clears it.
  if (cache.size() > kLinkPreviewCacheLimit) {
    cache.clear();
  }
  // A rejected value is stored as none too, which keeps it from being parsed again.
  std::optional<LinkPreview> preview = linkPreviewFromContent(content, message.displayText);
  cache.insert(key, preview);
  return preview;
}

qsizetype linkPreviewCacheSize() { return previewCache().size(); }

void clearLinkPreviewCache() { previewCache().clear(); }

}  // namespace diz::chat
