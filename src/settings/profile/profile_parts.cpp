/*
 * Fills the empty members of a ProfileParts with callbacks that work on the installed backend and
 * the app's own services. The backend is looked up when a callback runs, not when the parts are
 * put together, and nothing read from it is kept here. Callbacks that read answer with an empty or
 * plain value while no backend is installed; those that write or upload go straight to
 * DizBackend::instance() and so need one. The coroutines take their arguments by value, so that
 * these live in the coroutine's frame across each wait.
 */
#include "settings/profile/profile_parts.h"

#include "accounts/devices/device_registry.h"
#include "accounts/server/account_data_access.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/media_service.h"
#include "backend/services/people_service.h"
#include "backend/services/rooms_facade.h"
#include "chats/account_chat_list.h"
#include "people/contact_code_service.h"
#include "people/contact_service.h"
#include "people/rooms/room_names.h"
#include "people/verification_badge_service.h"
#include "spaces/role_invites.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

namespace diz::profile {

namespace {

using backend::DizBackend;

std::optional<QString> installedUserId() {
  if (!DizBackend::isInstalled()) return std::nullopt;
  return DizBackend::instance().graph().mirrorService().userId();
}

QCoro::Task<std::optional<backend::DizUser>> fetchInstalledProfile(QString userId) {
  if (!DizBackend::isInstalled()) co_return std::nullopt;
  std::optional<backend::DizUser> found = co_await DizBackend::instance().peopleService().profile(std::move(userId));
  co_return found;
}

QCoro::Task<QList<backend::DizUser>> searchInstalled(QString term) {
  if (!DizBackend::isInstalled()) co_return QList<backend::DizUser>{};
  QList<backend::DizUser> found = co_await DizBackend::instance().peopleService().searchUsers(std::move(term));
  co_return found;
}

// Has no answer of its own for a missing backend, so a backend must be installed before it runs.
// It serves twice: as the default setDisplayName and as the step that saveOwnHandle is given.
QCoro::Task<void> setInstalledDisplayName(QString name) {
  co_await DizBackend::instance().peopleService().setDisplayName(std::move(name));
}

QCoro::Task<bool> installedOwnVerified() {
  if (!DizBackend::isInstalled()) co_return false;
  backend::AccountGraph& graph = DizBackend::instance().graph();
  // Holds the graph in the coroutine's frame, so it cannot be destroyed while ownVerified() is
  // awaited and `graph` stays a valid reference. shared_from_this() needs a graph that a
  // shared_ptr already owns.
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  people::VerificationBadgeService* badges = chatlist::badgeServiceOf(graph);
  // A graph without a badge service counts as not verified.
  if (!badges) co_return false;
  const bool verified = co_await badges->ownVerified();
  co_return verified;
}

QCoro::Task<QList<backend::DizUser>> installedContacts() {
  if (!DizBackend::isInstalled()) co_return QList<backend::DizUser>{};
  QList<backend::DizUser> contacts = co_await people::ContactService::loadContacts();
  co_return contacts;
}

}  // namespace

// Name and picture are gathered separately and may come from different rooms: if room 1 has only a
// name and room 2 only a picture, the result carries both. With no record in any room the result
// still holds the own user id, so nullopt means only that there is no own id.
std::optional<backend::DizUser> ownProfileFromMirror() {
  const std::optional<QString> own = installedUserId();
  if (!own) return std::nullopt;
  backend::RoomsFacade& rooms = DizBackend::instance().roomsFacade();
  backend::DizUser found{*own};
  for (const backend::DizRoom& room : rooms.mirror().rooms()) {
    const std::optional<backend::DizUser> member = rooms.mirror().member(room.roomId, *own);
    if (!member) {
      // The answer is not waited for: this call goes on with the next room, and the requested
      // members can only help a later one.
      rooms.requestMembers(room.roomId);
      continue;
    }
    // An empty name is passed over, so that it cannot block a real one from a later room.
    if (!found.displayName && member->displayName && !member->displayName->isEmpty())
      found.displayName = member->displayName;
    if (!found.avatarUrl && member->avatarUrl) found.avatarUrl = member->avatarUrl;
    // Rooms after this point are not looked at, so they get no member request either.
    if (found.displayName && found.avatarUrl) break;
  }
  return found;
}

// A part that is already set is never replaced. Members without a line here, such as signOut and
// preferences, come back as given and may still be empty.
ProfileParts withAppDefaults(ProfileParts parts, const QObject* screen) {
  if (!parts.ownUserId) parts.ownUserId = installedUserId;
  if (!parts.profileFromMirror) parts.profileFromMirror = ownProfileFromMirror;
  if (!parts.fetchProfile) parts.fetchProfile = fetchInstalledProfile;
  if (!parts.storedHandle) {
    parts.storedHandle = []() -> std::optional<QString> {
      if (!DizBackend::isInstalled()) return std::nullopt;
      return accounts::ownHandle(accounts::AccountDataAccess::ofInstalledBackend());
    };
  }
  if (!parts.saveHandle) {
    // The lambda captures nothing, which matters for a coroutine: captures live in the closure,
    // not in the frame, and would dangle if the std::function went away during a wait. The name
    // step is always setInstalledDisplayName, even when the caller brought its own setDisplayName.
    parts.saveHandle = [](QString handle) -> QCoro::Task<void> {
      const accounts::AccountDataAccess accountData = accounts::AccountDataAccess::ofInstalledBackend();
      co_await accounts::saveOwnHandle(accountData, setInstalledDisplayName, std::move(handle));
    };
  }
  if (!parts.searchUsers) parts.searchUsers = searchInstalled;
  if (!parts.setDisplayName) parts.setDisplayName = setInstalledDisplayName;
  if (!parts.upload) {
    parts.upload = [](QByteArray bytes, QString fileName, QString mimeType) -> QCoro::Task<std::optional<QUrl>> {
      std::optional<QUrl> uri = co_await DizBackend::instance().mediaService().upload(
          std::move(bytes), std::move(fileName), std::optional<QString>(std::move(mimeType)));
      co_return uri;
    };
  }
  if (!parts.setAvatar) {
    parts.setAvatar = [](QUrl uri) -> QCoro::Task<void> {
      co_await DizBackend::instance().peopleService().setAvatar(std::move(uri));
    };
  }
  if (!parts.ownVerified) parts.ownVerified = installedOwnVerified;
  if (!parts.loadContacts) parts.loadContacts = installedContacts;
  if (!parts.contactChanges) parts.contactChanges = &people::ContactService::changes();
  // Must be filled before contactCode, whose lambda copies this pointer at once and would
  // otherwise keep a null one.
  if (!parts.contactCodes) parts.contactCodes = &people::ContactCodeService::app();
  if (!parts.contactCode) {
    parts.contactCode = [codes = parts.contactCodes]() -> std::optional<QString> {
      if (!DizBackend::isInstalled()) return std::nullopt;
      return codes->linkCode();
    };
  }
  if (!parts.shortUserId) {
    parts.shortUserId = [](const QString& userId) {
      return DizBackend::isInstalled() ? rooms::shortUserId(userId) : userId;
    };
  }
  if (!parts.shortUserName) {
    parts.shortUserName = [](const QString& userId) {
      return DizBackend::isInstalled() ? rooms::shortUserName(userId) : rooms::localpartOf(userId);
    };
  }
  if (!parts.webHost) parts.webHost = [] { return rooms::kInviteWebHost; };
  if (!parts.snackBar) parts.snackBar = ui::hostSnackBar(ui::SnackBarHost::Kind::Plain);
  if (!parts.errorSnackBar) parts.errorSnackBar = ui::hostSnackBar(ui::SnackBarHost::Kind::Error);
  if (!parts.errorText) parts.errorText = [](const std::exception_ptr& failure) { return ui::userErrorText(failure); };
  // The chat parts are completed before push is looked at, so that a push given only in `chat`
  // also serves the profile screen. The other way round nothing is passed on.
  parts.chat = contacts::withAppDefaults(std::move(parts.chat), screen);
  if (!parts.push) parts.push = parts.chat.push;
  return parts;
}

}  // namespace diz::profile
