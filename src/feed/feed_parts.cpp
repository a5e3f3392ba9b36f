/*
 * Supplies the functions that the feed's screens call, so that a screen need not know where they
 * come from. takeFeedParts() asks the registered source for a set and hands it to
 * withAppDefaults(), which fills the gaps with calls to the installed account's services and the
 * app's snack bars. Most fallbacks look up the account when they are called; the changes object
 * and the clock are settled while the set is being filled.
 */
#include "feed/feed_parts.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/media_service.h"
#include "backend/services/rooms_facade.h"
#include "people/contact_service.h"
#include "people/invites/account_invites.h"
#include "people/rooms/room_names.h"
#include "ui/snack_bar.h"

namespace diz::feed {

namespace {

// The static inside the function is built on first use, so a source can be set at any point of
// start-up. The reference lets setFeedPartsSource() replace it.
std::function<FeedParts()>& partsSource() {
  static std::function<FeedParts()> held;
  return held;
}

bool installed() { return backend::DizBackend::isInstalled(); }

StatusFeedService& service() { return StatusFeedService::installed(); }

// An encrypted attachment is described by a "file" object in the content, which wins over the
// plain URI. A message without media would give a reference to an empty URI, so the download part
// turns such messages away first.
backend::MediaReference mediaReferenceOf(const backend::DizMessage& message) {
  const Json& content = message.content.value();
  const auto file = content.find("file");
  if (file != content.end() && file->is_object()) return backend::MediaReference::ofEncryptedFile(*file);
  return backend::MediaReference::ofUri(message.media ? message.media->uri.toString() : QString());
}

}  // namespace

void setFeedPartsSource(std::function<FeedParts()> source) { partsSource() = std::move(source); }

FeedParts takeFeedParts() {
  // A copy is called, so the running function stays alive even if it sets another source itself.
  const std::function<FeedParts()> source = partsSource();
  return withAppDefaults(source ? source() : FeedParts{});
}

// A part that is already set is left alone, so a caller can replace a single function and take the
// rest from the app.
FeedParts withAppDefaults(FeedParts parts) {
  if (!parts.loadFeed) {
    // The coroutine lambdas here capture nothing: a capture would live in the lambda object and
    // could be gone when the coroutine resumes.
    parts.loadFeed = []() -> QCoro::Task<QList<FeedEntry>> {
      if (!installed()) co_return QList<FeedEntry>{};
      co_return co_await service().loadFeed();
    };
  }
  // The check for an account comes first, so service() is not reached without one.
  if (!parts.hasOwnStatusRoom) parts.hasOwnStatusRoom = [] { return installed() && service().findOwnStatusRoom(); };
  if (!parts.syncFeedMembers) parts.syncFeedMembers = [] { return service().syncFeedMembers(); };
  if (!parts.applyNotifications) {
    parts.applyNotifications = []() -> QCoro::Task<void> {
      if (!installed()) co_return;
      invites::AccountInvites* invites = invites::AccountInvites::find(backend::DizBackend::instance().graph());
      // When no invites object is found for the account, the task ends without doing anything.
      if (invites) co_await invites->statusRooms().applyStatusFeedNotifications();
    };
  }
  // Stays null when no account is installed at this moment, so whoever connects to it has to allow
  // for null.
  if (!parts.changes && installed()) parts.changes = &backend::DizBackend::instance().graph().roomsFacade().changes();
  if (!parts.addReaction) {
    parts.addReaction = [](const backend::DizMessage& message, QString key) {
      return service().addReaction(message, std::move(key));
    };
  }
  if (!parts.removeReaction) {
    parts.removeReaction = [](QString roomId, QString eventId) {
      return service().removeReaction(std::move(roomId), std::move(eventId));
    };
  }
  if (!parts.redact) parts.redact = [](const backend::DizMessage& message) { return service().redactPost(message); };
  if (!parts.edit) {
    // The post and text are taken by value and so live in the coroutine's frame until the awaited
    // call has finished.
    parts.edit = [](backend::DizMessage post, QString text) -> QCoro::Task<void> {
      co_await service().editPost(post, text);
    };
  }
  if (!parts.reply) {
    parts.reply = [](backend::DizMessage post, QString text) -> QCoro::Task<void> {
      co_await service().sendReply(post, text);
    };
  }
  if (!parts.postText) {
    parts.postText = [](QString text, Period period) -> QCoro::Task<void> {
      co_await service().postText(std::move(text), period);
    };
  }
  if (!parts.postImage) {
    parts.postImage = [](QByteArray bytes, QString fileName, QString caption, Period period) -> QCoro::Task<void> {
      co_await service().postImage(std::move(bytes), std::move(fileName), std::move(caption), period);
    };
  }
  if (!parts.defaultExpiry) {
    // Without an account this is the 24 hours that defaultExpiryOf() gives for absent settings.
    parts.defaultExpiry = [] { return installed() ? service().defaultExpiry() : defaultExpiryOf(std::nullopt); };
  }
  if (!parts.saveDefaultExpiry) {
    parts.saveDefaultExpiry = [](std::optional<Period> period) { return service().saveDefaultExpiry(period); };
  }
  if (!parts.cachedExclusions) {
    parts.cachedExclusions = [] { return installed() ? service().cachedExclusions() : QStringList(); };
  }
  if (!parts.exclude) parts.exclude = [](QString userId) { return service().excludeContact(std::move(userId)); };
  if (!parts.include) parts.include = [](QString userId) { return service().includeContact(std::move(userId)); };
  if (!parts.loadContacts) {
    parts.loadContacts = []() -> QCoro::Task<QList<backend::DizUser>> {
      if (!installed()) co_return QList<backend::DizUser>{};
      co_return co_await people::ContactService::loadContacts();
    };
  }
  if (!parts.member) {
    parts.member = [](const QString& roomId, const QString& userId) -> std::optional<backend::DizUser> {
      if (!installed()) return std::nullopt;
      return backend::DizBackend::instance().graph().roomsFacade().member(roomId, userId);
    };
  }
  if (!parts.shortUserId) {
    parts.shortUserId = [](const QString& userId) {
      if (installed()) return rooms::shortUserId(userId);
      // Keeps what stands before the first colon: "@anna:example.org" becomes "@anna", and an id
      // without a colon stays whole.
      return userId.section(QLatin1Char(':'), 0, 0);
    };
  }
  if (!parts.download) {
    parts.download = [](backend::DizMessage message) -> QCoro::Task<std::optional<QByteArray>> {
      if (!installed() || !message.media) co_return std::nullopt;
      backend::MediaReference media = mediaReferenceOf(message);
      co_return co_await backend::DizBackend::instance().graph().mediaService().download(std::move(media));
    };
  }
  if (!parts.snackBar) parts.snackBar = ui::hostSnackBar(ui::SnackBarHost::Kind::Plain);
  if (!parts.errorSnackBar) parts.errorSnackBar = ui::hostSnackBar(ui::SnackBarHost::Kind::Error);
  if (!parts.clock) {
    // The clock is chosen once here; a set filled before an account is installed keeps the default
    // clock.
    parts.clock = installed() ? backend::DizBackend::instance().graph().clock() : backend::Clock();
  }
  return parts;
}

}  // namespace diz::feed
