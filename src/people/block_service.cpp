/*
 * Reads the account's ignore list and changes it through the people service; blocking also clears
 * away the direct chats with that user. The functions hold no state and ask the installed backend
 * on each call. The coroutines take a shared pointer to the account graph before they first wait
 * and use its services through it.
 */
#include "people/block_service.h"

#include "backend/account_data/account_data_store.h"
#include "backend/base/backend_errors.h"
#include "backend/base/json.h"
#include "backend/base/lifetime_token.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/people_service.h"
#include "backend/services/rooms_facade.h"
#include "base/text.h"

#include <memory>

namespace diz::people {

namespace {

using backend::AccountGraph;

// Shared ownership keeps the graph and its services alive across a co_await, even if the backend
// lets go of it meanwhile.
std::shared_ptr<AccountGraph> currentGraph() { return backend::DizBackend::instance().graph().shared_from_this(); }

}  // namespace

// A missing list or one of another shape counts as empty. Just the keys matter: {"ignored_users":
// {"a": {}, "b": {}}} gives a and b, whatever their values hold.
QStringList BlockService::ignoredUsers() {
  const std::optional<Json> list =
      backend::DizBackend::instance().accountDataStore().read(QStringLiteral("m.ignored_user_list"));
  QStringList ids;
  if (!list || !list->is_object()) return ids;
  const auto users = list->find("ignored_users");
  if (users == list->end() || !users->is_object()) return ids;
  for (auto it = users->begin(); it != users->end(); ++it) ids.append(toQString(it.key()));
  return ids;
}

bool BlockService::isBlocked(const QString& userId) { return ignoredUsers().contains(userId); }

QStringList BlockService::directChatsWith(const QString& userId) {
  QStringList ids;
  const QList<backend::DizRoom> rooms = backend::DizBackend::instance().roomsFacade().allRooms();
  for (const backend::DizRoom& room : rooms) {
    // A direct chat that has grown to three joined members is kept. One with a single member still
    // counts, as when the partner has already left.
    if (room.isDirect && room.directPartnerId == userId && room.joinedMemberCount <= 2) ids.append(room.roomId);
  }
  return ids;
}

QCoro::Task<QStringList> BlockService::block(QString userId) {
  const std::shared_ptr<AccountGraph> graph = currentGraph();
  if (graph->mirrorService().userId() == userId) {
    throw backend::UserMessageError(QStringLiteral("Cannot block yourself."));
  }
  if (isBlocked(userId)) co_return QStringList{};
  // Comes before the rooms: if blocking fails, the error ends the call with no chat left.
  co_await graph->peopleService().blockUser(userId);
  QStringList left;
  // The list of rooms is taken once, so leaving a room does not disturb the loop. ObjectGone ends
  // the whole call, while another exception costs at most the room at hand.
  for (const QString& roomId : directChatsWith(userId)) {
    try {
      co_await graph->roomsFacade().leaveRoom(roomId);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (const std::exception&) {
      continue;  // still joined: neither forgotten nor reported
    }
    try {
      co_await graph->roomsFacade().forgetRoom(roomId);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (const std::exception&) {
      // Left is what counts; the forgotten copy only tidies the list.
    }
    left.append(roomId);
  }
  co_return left;
}

// Takes the user off the ignore list and nothing more; chats left by block() are not joined again.
// A user who is not on the list causes no request.
QCoro::Task<void> BlockService::unblock(QString userId) {
  const std::shared_ptr<AccountGraph> graph = currentGraph();
  if (!isBlocked(userId)) co_return;
  co_await graph->peopleService().unblockUser(userId);
}

// The query is taken by value, as the coroutine may still need it after the caller's string is
// gone. Trimming serves the blank test alone.
QCoro::Task<QList<backend::DizUser>> searchUserDirectory(QString query) {
  if (query.trimmed().isEmpty()) co_return QList<backend::DizUser>{};
  const std::shared_ptr<AccountGraph> graph = currentGraph();
  const QList<backend::DizUser> users = co_await graph->peopleService().searchUsers(query);
  co_return users;
}

}  // namespace diz::people
