/*
 * Opens or creates direct chats and decides whether a person may be written to.
 * openOrCreateDirectChat reuses a chat whose partner has joined or is invited; otherwise it
 * discards the dead chat, waits for its release, creates an encrypted room and watches the
 * invitation. It does not ask the contact rules itself; mayContactMember and
 * mayStartDirectChatWith answer those from space rules and opt-outs. The public functions hold the
 * account graph by shared pointer across their waits. ObjectGone is rethrown ahead of each general
 * handler, so it is not logged as an ordinary failure.
 */
#include "people/direct_chat_service.h"

#include "backend/base/backend_models.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/base/lifetime_token.h"
#include "backend/base/one_shot.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_readers.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/crypto_service.h"
#include "backend/services/people_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "people/contact_code.h"
#include "people/contact_service.h"
#include "people/member_contact_rule.h"

#include <memory>

namespace diz::people {

namespace {

using backend::AccountGraph;
using backend::DizMembership;
using backend::errorText;

const QString kDirectChatTag = QStringLiteral("Einzelchat");
const QString kRuleTag = QStringLiteral("SpaceAnschreiben: ");
const QString kMemberType = QStringLiteral("m.room.member");

// The account the call started on; it stays while the call runs, also after a sign-out.
std::shared_ptr<AccountGraph> directChatGraph() { return backend::DizBackend::instance().graph().shared_from_this(); }

// An empty optional equals neither value, so a partner missing from the member list is not live.
bool isLive(const std::optional<DizMembership>& membership) {
  return membership == DizMembership::join || membership == DizMembership::invite;
}

QCoro::Task<void> pause(const AccountGraph& graph, std::chrono::milliseconds duration) {
  // A shot nobody completes: the wait ends after the time on the account's clock. Made before
  // the co_await, whose temporaries g++ 12 may destroy twice.
  QCoro::Task<bool> wait = backend::OneShot::wait(std::make_shared<backend::OneShot>(), graph.clock(), duration);
  const bool completed = co_await std::move(wait);
  Q_UNUSED(completed);
}

// A room can be forgotten only after it is left, so a failed leave skips the forget. Failures
// other than ObjectGone end in the log, and the caller goes on.
QCoro::Task<void> discardDirectChat(std::shared_ptr<AccountGraph> graph, QString roomId) {
  try {
    co_await graph->roomsFacade().leaveRoom(roomId);
    co_await graph->roomsFacade().forgetRoom(roomId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (const std::exception& error) {
    log::devLog(kDirectChatTag, QStringLiteral("Verwerfen fehlgeschlagen: ") + errorText(error));
  }
}

// Polls until the lookup for this user no longer names the discarded room; no room or a different
// one both end the wait. Running out of time is only logged, so a missing confirmation does not
// stop the new chat.
QCoro::Task<void> awaitDirectChatReleased(std::shared_ptr<AccountGraph> graph, QString roomId, QString userId) {
  const QDateTime deadline = graph->clock().now().addMSecs(DirectChatService::kReleaseWait.count());
  while (graph->clock().now() < deadline) {
    if (graph->roomsFacade().directRoomIdWith(userId) != roomId) co_return;
    co_await pause(*graph, DirectChatService::kReleasePoll);
  }
  log::devLog(kDirectChatTag, QStringLiteral("Verlassen von ") + roomId + QStringLiteral(" nicht bestätigt — weiter"));
}

// Ends quietly as soon as a read lists the partner. If none does by the deadline, the room is
// discarded and the rejection thrown.
QCoro::Task<void> watchDirectChatInvitation(std::shared_ptr<AccountGraph> graph, QString roomId, QString userId) {
  const QDateTime deadline = graph->clock().now().addMSecs(DirectChatService::kInvitationWatch.count());
  bool seenAbsent = false;
  for (;;) {
    bool failed = false;
    std::optional<DizMembership> membership;
    try {
      membership = co_await DirectChatService::partnerMembership(roomId, userId);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (const std::exception& error) {
      failed = true;
      log::devLog(kDirectChatTag, QStringLiteral("Mitglieder nicht abgefragt: ") + errorText(error));
    }
    if (!failed) {
      if (membership) co_return;
      seenAbsent = true;
    }
    // Checked after the read, so the members are asked for at least once.
    if (graph->clock().now() >= deadline) break;
    co_await pause(*graph, DirectChatService::kInvitationPoll);
  }
  // Failed reads alone prove nothing, so the room stays. One successful read without the partner
  // followed by failures until the deadline does discard it.
  if (!seenAbsent) co_return;
  log::devLog(kDirectChatTag, QStringLiteral("Einladung abgelehnt — ") + roomId + QStringLiteral(" wird verworfen"));
  co_await discardDirectChat(graph, roomId);
  throw DirectChatInviteRejected();
}

// Gives no event unless the code is valid and the own id is known; the room is then created
// without a proof.
QList<backend::InitialStateEvent> proofState(const std::optional<QString>& contactCode,
                                             const std::optional<QString>& ownUserId) {
  if (!isValidContactCode(contactCode) || !ownUserId) return {};
  const Json content{{"beleg", toStdString(contactProof(*contactCode, *ownUserId))}};
  return {backend::InitialStateEvent{QStringLiteral("com.diz.kontaktbeleg"), QString(), content}};
}

}  // namespace

// Keeps two cases apart: nullopt means the list was read and the user is not on it, an exception
// means it was not read. The invitation watch counts only the first as absence.
QCoro::Task<std::optional<DizMembership>> DirectChatService::partnerMembership(QString roomId, QString userId) {
  const std::shared_ptr<AccountGraph> graph = directChatGraph();
  QList<backend::DizUser> members;
  try {
    members = co_await graph->roomsFacade().loadMembersOrFail(roomId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (const std::exception& error) {
    log::devLog(kDirectChatTag, QStringLiteral("Mitglieder nicht lesbar: ") + errorText(error));
    throw;
  }
  for (const backend::DizUser& member : members) {
    if (member.userId == userId) co_return member.membership;
  }
  co_return std::nullopt;
}

QCoro::Task<QString> DirectChatService::openOrCreateDirectChat(QString userId, std::optional<QString> contactCode) {
  const std::shared_ptr<AccountGraph> graph = directChatGraph();
  const std::optional<QString> existing = graph->roomsFacade().directRoomIdWith(userId);
  if (existing) {
    // A failed read leaves the function as an exception, so a chat whose members are unknown is
    // neither reused nor discarded.
    const std::optional<DizMembership> membership = co_await partnerMembership(*existing, userId);
    if (isLive(membership)) co_return *existing;
  }
  const std::optional<backend::DizUser> profile = co_await graph->peopleService().profile(userId);
  // Decided before anything is discarded: a chat with a deleted account is kept and returned, and
  // only without one is the error thrown. A missing profile does not count as deleted.
  if (profile && profile->accountDeleted) {
    if (!existing) throw DeletedAccountError();
    log::devLog(kDirectChatTag,
                userId + QStringLiteral(" ist gelöscht — Chat ") + *existing + QStringLiteral(" bleibt stehen"));
    co_return *existing;
  }
  if (existing) {
    log::devLog(kDirectChatTag, QStringLiteral("toter Chat ") + *existing + QStringLiteral(" wird verworfen"));
    co_await discardDirectChat(graph, *existing);
    co_await awaitDirectChatReleased(graph, *existing, userId);
  }
  backend::NewRoomOptions options;
  options.encrypted = true;
  options.isDirect = true;
  options.invitees = {userId};
  options.initialState = proofState(contactCode, graph->mirrorService().userId());
  QCoro::Task<QString> creation = graph->roomsFacade().createRoom(std::move(options));
  const QString roomId = co_await std::move(creation);
  // The room already exists at this point, so a failed preparation is logged and the chat goes on.
  try {
    co_await graph->cryptoService().prepareRoom(roomId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (const std::exception& error) {
    log::devLog(kDirectChatTag, QStringLiteral("Vorwärmen fehlgeschlagen: ") + errorText(error));
  }
  // Throws when the invitation is rejected, so the caller gets no id of a discarded room.
  co_await watchDirectChatInvitation(graph, roomId, userId);
  co_return roomId;
}

QCoro::Task<bool> DirectChatService::mayContactMember(QString roomId, QString userId) {
  const std::shared_ptr<AccountGraph> graph = directChatGraph();
  const std::optional<backend::DizRoom> room = graph->roomsFacade().room(roomId);
  if (!room) co_return true;
  // A space counts as its own owner. Rooms without a space, like unknown rooms, fall under no
  // space rule and are allowed.
  const std::optional<QString> spaceId = room->isSpace ? std::optional<QString>(room->roomId) : owningSpaceOf(*room);
  if (!spaceId) co_return true;
  if (!mayContactSpaceMember(*spaceId, userId, roomId)) co_return false;
  backend::RoomStateAccess& state = graph->roomStateAccess();
  // A member entry already held for the room or the space leaves the answer of the check above
  // standing; only without one are the room's members fetched.
  if (state.readState(roomId, kMemberType, userId) || state.readState(*spaceId, kMemberType, userId)) co_return true;
  bool optedOut = false;
  try {
    const backend::StateContentMap members = co_await graph->roomStateAccess().fetchStates(roomId, kMemberType);
    const auto entry = members.constFind(userId);
    // A user without an entry in the fetched states has not opted out.
    optedOut = entry != members.cend() && optOutOf(*entry);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (const std::exception& error) {
    log::devLog(kRuleTag + QStringLiteral("Eintrag von ") + userId + QStringLiteral(" unlesbar: ") + errorText(error));
    // Unread is not allowed: the member's opt-out may stand there; asking again may read it.
    optedOut = true;
  }
  co_return mayContactMemberInSpace(*spaceId, userId, optedOut);
}

// An existing direct chat or a contact allows it at once, before any space is read.
QCoro::Task<bool> DirectChatService::mayStartDirectChatWith(QString userId) {
  const std::shared_ptr<AccountGraph> graph = directChatGraph();
  if (graph->roomsFacade().directRoomIdWith(userId)) co_return true;
  if (ContactService::isContact(userId)) co_return true;
  bool anyAllowed = false;
  bool anyAnswer = false;
  bool anyUnread = false;
  // Held in a local list, because the loop waits for a fetch in each joined space.
  const QList<backend::DizRoom> rooms = graph->roomsFacade().allRooms();
  for (const backend::DizRoom& space : rooms) {
    if (!space.isSpace || space.membership != DizMembership::join) continue;
    backend::StateContentMap members;
    try {
      members = co_await graph->roomStateAccess().fetchStates(space.roomId, kMemberType);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (const std::exception& error) {
      log::devLog(kRuleTag + QStringLiteral("Mitglieder von ") + space.roomId + QStringLiteral(" unlesbar: ") +
                  errorText(error));
      anyUnread = true;
      // One unreadable space does not end the search: a later one may still allow the person.
      continue;
    }
    const auto entry = members.constFind(userId);
    // Spaces the person has not joined, or has left, have no say.
    if (entry == members.cend() || backend::nonEmptyTextOf(*entry, "membership") != QStringLiteral("join")) continue;
    anyAnswer = true;
    if (mayContactMemberInSpace(space.roomId, userId, optOutOf(*entry))) anyAllowed = true;
  }
  // One allowing space outweighs others that forbid. With one shared space that forbids, the
  // answer is false; with no shared space and all of them read, true; with no shared space but one
  // unread, false.
  if (anyAllowed) co_return true;
  // No shared space allows it; a space that could not be read may be one that forbids it.
  co_return !anyAnswer && !anyUnread;
}

}  // namespace diz::people
