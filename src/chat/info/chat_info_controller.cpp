/*
 * Drives a chat's details screen: it holds one room and its member model, answers what the view
 * may show or enable, and runs the actions. Setting the room id looks the room up and starts the
 * member load; changed() then makes the view read the properties again. The invokables start
 * coroutines that do the work. Writes to the room's state, invites and blocking go through
 * write(), which shows a failure and tells the caller whether to go on. Since the screen can close
 * during a wait, each coroutine that waits takes a lifetime guard first and checks it before
 * touching members again.
 */
#include "chat/info/chat_info_controller.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/crypto_service.h"
#include "backend/services/media_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "chat/info/chat_info_hooks.h"
#include "chat/info/chat_info_texts.h"
#include "chat/info/member_roles.h"
#include "chats/account_chat_list.h"
#include "people/block_service.h"
#include "people/contact_service.h"
#include "people/direct_chat_service.h"
#include "people/member_contact_rule.h"
#include "people/rooms/room_names.h"
#include "people/verification_badge_service.h"

#include <QUrl>

namespace diz::chatinfo {

namespace {

using backend::DizBackend;

const QString kNameType = QStringLiteral("m.room.name");
const QString kPowerLevelsType = QStringLiteral("m.room.power_levels");

const ChatInfoHooks& hooks() { return ChatInfoHooks::current(); }

// Null without an installed backend, so callers test the pointer before use.
people::VerificationBadgeService* badges() {
  if (!DizBackend::isInstalled()) return nullptr;
  return chatlist::badgeServiceOf(DizBackend::instance().graph());
}

}  // namespace

ChatInfoController::ChatInfoController(QObject* parent)
    : QObject(parent), m_members(std::make_unique<ChatMemberModel>()), m_texts(chatInfoTexts()) {}

ChatInfoController::~ChatInfoController() = default;

void ChatInfoController::setRoomId(const QString& roomId) {
  // The screen's id arrives once; a binding may pass the empty default before it.
  if (m_setUp || roomId.isEmpty()) return;
  // Set before the lookup, so an id whose room is not found also ends the set-up and a later id is
  // ignored.
  m_setUp = true;
  m_roomId = roomId;
  // A screen shown without a signed-in account shows the not-found view.
  if (DizBackend::isInstalled()) m_room = DizBackend::instance().roomsFacade().room(roomId);
  emit changed();
  loadMembers();
}

QString ChatInfoController::displayName() const { return m_room ? rooms::roomDisplayName(*m_room) : QString(); }

QString ChatInfoController::avatarUrl() const {
  return m_room && m_room->avatar ? m_room->avatar->toString() : QString();
}

bool ChatInfoController::canEditRoomDetails() const {
  if (!m_room || m_room->isDirect) return false;
  // The backend needs no test of its own here: m_room is only filled when one is installed. The
  // description and encryption entries build on this answer too, so a change here moves them as
  // well.
  return DizBackend::instance().roomStateAccess().canWriteState(m_room->roomId, kNameType);
}

bool ChatInfoController::isContact() const {
  // The control's condition comes first, so the contact service is not asked about an empty
  // partner id.
  return showContactControl() && people::ContactService::isContact(partnerId());
}

bool ChatInfoController::isMemberListHidden() const {
  if (!m_room) return false;
  const std::optional<QString> community = people::communitySpaceId();
  if (!community) return false;
  // The two tests on the room already held come first; the facade is asked for the space's rooms
  // only when both fail.
  const bool belongs = m_room->roomId == *community || m_room->parentSpaceIds.contains(*community) ||
                       DizBackend::instance().roomsFacade().roomsInSpace(*community).contains(m_room->roomId);
  // Level 50 itself sees the list, 49 does not. The level is the user's own in this room, not in
  // the community space.
  return belongs && m_room->ownPowerLevel < kMemberListLevel;
}

bool ChatInfoController::showInviteEntry() const {
  return m_room && !m_room->isDirect && DizBackend::instance().roomsFacade().mayInvite(m_room->roomId);
}

QString ChatInfoController::membersHeading() const {
  QString text = chatInfoText("members");
  return text.replace(QStringLiteral("{count}"), QString::number(m_members->rowCount()));
}

std::optional<QString> ChatInfoController::ownUserId() const {
  if (!DizBackend::isInstalled()) return std::nullopt;
  return DizBackend::instance().graph().mirrorService().userId();
}

QVariantMap ChatInfoController::memberSheet(const QString& userId) const {
  const std::optional<backend::DizUser> member = m_members->member(userId);
  if (!member || !m_room) return {};
  backend::RoomsFacade& facade = DizBackend::instance().roomsFacade();
  // Without a known own id the optional is empty and equals no user id, so nobody counts as
  // oneself.
  const bool isSelf = ownUserId() == userId;
  const bool isBlocked = people::BlockService::isBlocked(userId);
  // Strictly below the own level: with 50 one may change a member at 49 but not another at 50.
  // runChangeRole tests the same conditions again when the choice arrives.
  const bool canChangeRole = !isSelf &&
                             DizBackend::instance().roomStateAccess().canWriteState(m_roomId, kPowerLevelsType) &&
                             member->powerLevel < m_room->ownPowerLevel;
  // Only a member whose invitation is still open can be invited again; one who has joined cannot.
  const bool canInviteAgain =
      !isSelf && member->membership == backend::DizMembership::invite && facade.mayInvite(m_roomId);
  const bool showMessage = !isSelf && !isBlocked;
  // This answer is for display, taken without a wait. runMessageMember asks again, awaiting the
  // service, before it opens a chat.
  const bool messageEnabled = showMessage && people::mayMessageMemberFromRoom(m_roomId, userId);
  QString messageHint;
  if (showMessage && !messageEnabled) {
    // A block that covers the room's members is named first; otherwise the member's own choice is
    // given as the reason. runMessageMember picks its message the same way.
    messageHint = hooks().translated(people::isMemberContactBlocked(m_roomId) ? kContactSwitchedOff : kMemberOptedOut);
  }
  return {
      {QStringLiteral("userId"), userId},
      {QStringLiteral("name"), ChatMemberModel::nameOf(*member)},
      {QStringLiteral("isSelf"), isSelf},
      {QStringLiteral("isBlocked"), isBlocked},
      {QStringLiteral("canChangeRole"), canChangeRole},
      {QStringLiteral("canInviteAgain"), canInviteAgain},
      {QStringLiteral("showMessage"), showMessage},
      {QStringLiteral("messageEnabled"), messageEnabled},
      {QStringLiteral("messageHint"), messageHint},
      {QStringLiteral("showBlock"), !isSelf},
  };
}

QVariantList ChatInfoController::roleOptions(const QString& userId) const {
  const std::optional<backend::DizUser> member = m_members->member(userId);
  if (!member) return {};
  QVariantList out;
  // The options depend on both levels, the member's and one's own; without a room the own level
  // counts as 0.
  for (const RoleOption& option : roleOptionsFor(member->powerLevel, m_room ? m_room->ownPowerLevel : 0)) {
    out.append(QVariantMap{
        {QStringLiteral("label"), chatInfoText(option.textName.toLatin1().constData())},
        {QStringLiteral("level"), int(option.level)},
        {QStringLiteral("icon"), option.icon},
        {QStringLiteral("enabled"), option.enabled},
        {QStringLiteral("checked"), option.checked},
    });
  }
  return out;
}

// The invokables return nothing to the view: results reach it through changed(), the model and the
// hooks. Code that must know when a step has ended awaits the run method instead.
void ChatInfoController::loadMembers() { backend::startDetached(runLoadMembers()); }
void ChatInfoController::rename(const QString& name) { backend::startDetached(runRename(name)); }
void ChatInfoController::setDescription(const QString& topic) { backend::startDetached(runSetDescription(topic)); }
void ChatInfoController::changePicture(const QByteArray& bytes, const QString& mimeType) {
  backend::startDetached(runChangePicture(bytes, mimeType));
}
void ChatInfoController::enableEncryption() { backend::startDetached(runEnableEncryption()); }
void ChatInfoController::renegotiate() { backend::startDetached(runRenegotiate()); }
void ChatInfoController::changeRole(const QString& userId, int level) {
  backend::startDetached(runChangeRole(userId, level));
}
void ChatInfoController::inviteAgain(const QString& userId) { backend::startDetached(runInviteAgain(userId)); }
void ChatInfoController::leave() { backend::startDetached(runLeave()); }
void ChatInfoController::block(const QString& userId) { backend::startDetached(runBlock(userId)); }
void ChatInfoController::unblock(const QString& userId) { backend::startDetached(runUnblock(userId)); }
void ChatInfoController::toggleContact() { backend::startDetached(runToggleContact()); }
void ChatInfoController::messageMember(const QString& userId) { backend::startDetached(runMessageMember(userId)); }

QCoro::Task<void> ChatInfoController::runLoadMembers() {
  if (!m_room) co_return;
  // The guard lives in the coroutine's frame, so it can still be asked after the controller is
  // destroyed. It has to be taken before the first wait, while m_lifetime surely exists.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_loading = true;
  m_loadError.reset();
  emit changed();
  std::optional<QString> failure;
  QList<backend::DizUser> loaded;
  try {
    loaded = co_await DizBackend::instance().roomsFacade().loadMembersOrFail(m_roomId);
    guard.check();
    if (people::VerificationBadgeService* service = badges()) {
      QStringList ids;
      for (const backend::DizUser& member : loaded) ids.append(member.userId);
      // Awaited before the model is filled, because the callback given to setMembers reads
      // isVerified without waiting. An exception here counts as a failed load, so the members just
      // read are not shown.
      co_await service->requestBadges(ids);
      guard.check();
    }
  } catch (const backend::ObjectGone&) {
    // Passed on instead of becoming a load error: the code after the try block writes to members
    // of an object that no longer exists.
    throw;
  } catch (...) {
    failure = backend::errorText(std::current_exception());
  }
  guard.check();
  m_loading = false;
  if (failure) {
    // The model is left alone on failure, so members from an earlier load stay listed beside the
    // error.
    m_loadError = failure;
  } else {
    // The callback fetches the service at each call and captures nothing, so it holds no pointer
    // that could outlive its target.
    m_members->setMembers(std::move(loaded), [](const QString& userId) {
      const people::VerificationBadgeService* service = badges();
      return service && service->isVerified(userId);
    });
  }
  // Must follow setMembers: the heading counts the model's rows and is read again on this signal.
  emit changed();
}

// Takes the function by value, so the ids captured in it live in this frame until the step has
// ended. Returns true on success; on false the error has already been shown, and the caller only
// has to stop.
QCoro::Task<bool> ChatInfoController::write(std::function<QCoro::Task<void>()> step) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  std::exception_ptr failure;
  try {
    co_await step();
  } catch (...) {
    // Kept until the guard has been checked, so a screen closed during the write shows no error.
    failure = std::current_exception();
  }
  guard.check();
  if (failure) {
    hooks().showError(failure);
    co_return false;
  }
  co_return true;
}

QCoro::Task<void> ChatInfoController::runRename(QString name) {
  const QString trimmed = name.trimmed();
  // A name of spaces only is dropped without a message; nothing is written.
  if (!m_room || trimmed.isEmpty()) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // The step captures copies and not the controller, because the write may still be running when
  // the screen is gone.
  const QString roomId = m_roomId;
  const std::function<QCoro::Task<void>()> step = [roomId, trimmed] {
    return DizBackend::instance().roomsFacade().setRoomName(roomId, trimmed);
  };
  const bool written = co_await write(step);
  guard.check();
  if (written) emit changed();
}

QCoro::Task<void> ChatInfoController::runSetDescription(QString topic) {
  if (!m_room) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QString roomId = m_roomId;
  // Unlike the name, an empty description goes through, so clearing the text in the dialog is
  // written as an empty topic.
  const QString trimmed = topic.trimmed();
  const std::function<QCoro::Task<void>()> step = [roomId, trimmed] {
    return DizBackend::instance().roomsFacade().setRoomTopic(roomId, trimmed);
  };
  const bool written = co_await write(step);
  guard.check();
  if (written) emit changed();
}

QCoro::Task<void> ChatInfoController::runChangePicture(QByteArray bytes, QString mimeType) {
  if (!m_room || bytes.isEmpty()) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<QUrl> uri = co_await DizBackend::instance().mediaService().upload(
      std::move(bytes), QStringLiteral("avatar"), std::optional<QString>(mimeType));
  guard.check();
  // A failed upload changes nothing and says nothing.
  if (!uri) co_return;
  const QString roomId = m_roomId;
  // Changing the picture takes two steps: the upload yields a URI, and the room's avatar is then
  // set to that URI as text.
  const QString text = uri->toString();
  const std::function<QCoro::Task<void>()> step = [roomId, text] {
    return DizBackend::instance().roomsFacade().setRoomAvatar(roomId, text);
  };
  co_await write(step);
  guard.check();
  emit changed();
}

QCoro::Task<void> ChatInfoController::runEnableEncryption() {
  if (!m_room) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QString roomId = m_roomId;
  const std::function<QCoro::Task<void>()> step = [roomId] {
    return DizBackend::instance().roomsFacade().enableEncryption(roomId);
  };
  const bool written = co_await write(step);
  guard.check();
  if (!written) co_return;
  // Reached only after a successful write; a failure was already shown by write().
  hooks().showSnackBar(chatInfoText("encryptionEnabled"));
  emit changed();
}

QCoro::Task<void> ChatInfoController::runRenegotiate() {
  // The flag turns away a second call while the first still waits; the view also reads it as its
  // busy state.
  if (!m_room || m_renegotiating) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_renegotiating = true;
  emit changed();
  // Failure is the starting outcome, and only a discarded session replaces it. Discarded with 0
  // keys requested gives "renegotiatedNoKeys", with 3 "renegotiatedKeys"; not discarded stays a
  // failure even if keys were requested. The pointer refers to string literals, so it stays valid
  // across the waits.
  const char* outcome = "renegotiateFailed";
  try {
    backend::CryptoService& crypto = DizBackend::instance().cryptoService();
    const bool discarded = co_await crypto.discardRoomSession(m_roomId);
    guard.check();
    const backend::MissingKeysResult keys = co_await crypto.requestMissingKeys(m_roomId);
    guard.check();
    // By the keys the request asked for: one still missing may have been asked for before.
    if (discarded) outcome = keys.requested == 0 ? "renegotiatedNoKeys" : "renegotiatedKeys";
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    outcome = "renegotiateFailed";
  }
  guard.check();
  // Outside the try block, so a failed run clears the flag too; otherwise no further attempt could
  // start.
  m_renegotiating = false;
  emit changed();
  hooks().showSnackBar(chatInfoText(outcome));
}

QCoro::Task<void> ChatInfoController::runChangeRole(QString userId, qint64 level) {
  if (!m_room) co_return;
  const std::optional<backend::DizUser> member = m_members->member(userId);
  // The sheet's flags were worked out when it was opened, so the rule is tested again on the
  // members and room held now.
  if (!member || ownUserId() == userId || member->powerLevel >= m_room->ownPowerLevel) co_return;
  if (!DizBackend::instance().roomStateAccess().canWriteState(m_roomId, kPowerLevelsType)) co_return;
  // Picking the role the member already has writes nothing and reloads nothing.
  if (level == member->powerLevel) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QString roomId = m_roomId;
  const std::function<QCoro::Task<void>()> step = [roomId, userId, level] {
    return DizBackend::instance().roomsFacade().setPowerLevel(roomId, userId, level);
  };
  const bool written = co_await write(step);
  guard.check();
  // The list is read again instead of patching one row, and that load sends changed() itself.
  if (written) co_await runLoadMembers();
}

QCoro::Task<void> ChatInfoController::runInviteAgain(QString userId) {
  if (!m_room) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QString roomId = m_roomId;
  const std::function<QCoro::Task<void>()> step = [roomId, userId] {
    return DizBackend::instance().roomsFacade().inviteUser(roomId, userId);
  };
  const bool written = co_await write(step);
  guard.check();
  if (written) hooks().showSuccess(chatInfoText("inviteSent"));
}

QCoro::Task<void> ChatInfoController::runLeave() {
  if (!m_room) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  bool left = false;
  try {
    // Not run through write(), which would show the error.
    co_await DizBackend::instance().roomsFacade().leaveRoom(m_roomId);
    left = true;
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // The screen stays; leaving says nothing of its failure.
  }
  guard.check();
  // The hook may be unset, so it is tested before the call. Navigation waits for a successful
  // leave.
  if (left && hooks().go) hooks().go(QStringLiteral("/"));
}

// Needs no room, since a block concerns the user alone. No changed() follows: no property carries
// the block state, and memberSheet reads it afresh on its next call.
QCoro::Task<void> ChatInfoController::runBlock(QString userId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // The step's frame keeps the id: write() holds the function until the step has ended.
  const std::function<QCoro::Task<void>()> step = [userId]() -> QCoro::Task<void> {
    co_await people::BlockService::block(userId);
  };
  const bool blocked = co_await write(step);
  guard.check();
  if (blocked) hooks().showSnackBar(chatInfoText("blocked"));
}

QCoro::Task<void> ChatInfoController::runUnblock(QString userId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::function<QCoro::Task<void>()> step = [userId] { return people::BlockService::unblock(userId); };
  const bool unblocked = co_await write(step);
  guard.check();
  if (unblocked) hooks().showSnackBar(chatInfoText("unblocked"));
}

QCoro::Task<void> ChatInfoController::runToggleContact() {
  if (!showContactControl()) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Both the partner and the contact state are read before the wait. Asked afterwards, isContact
  // would give the new state and the message would name the wrong action.
  const QString partner = partnerId();
  // The state the tile showed when it was tapped decides.
  const bool wasContact = people::ContactService::isContact(partner);
  if (wasContact) {
    co_await people::ContactService::removeContact(partner);
  } else {
    co_await people::ContactService::addContact(partner);
  }
  guard.check();
  hooks().showSnackBar(chatInfoText(wasContact ? "contactRemoved" : "contactAdded"));
  emit changed();
}

QCoro::Task<void> ChatInfoController::runMessageMember(QString userId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QString roomId = m_roomId;
  // Asked at the moment of the tap, as the sheet's messageEnabled may be out of date by now. A
  // refusal shows the reason and opens nothing.
  const bool allowed = co_await people::DirectChatService::mayContactMember(roomId, userId);
  guard.check();
  if (!allowed) {
    hooks().showSnackBar(
        hooks().translated(people::isMemberContactBlocked(roomId) ? kContactSwitchedOff : kMemberOptedOut));
    co_return;
  }
  // The exception is carried out of the try block so that the guard is checked before the error is
  // shown.
  std::exception_ptr failure;
  QString chatId;
  try {
    chatId = co_await people::DirectChatService::openOrCreateDirectChat(userId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  if (failure) {
    hooks().showError(failure);
    co_return;
  }
  // A room id is data: encoded, it stays one segment of the route.
  if (hooks().push) hooks().push(QStringLiteral("/chat/") + QString::fromLatin1(QUrl::toPercentEncoding(chatId)));
}

}  // namespace diz::chatinfo

#include "moc_chat_info_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
