/*
 * Empties and leaves a space's visible channels one by one, then does the same with the space
 * itself. The checks come first and throw before anything is sent or removed; after them, failed
 * steps become lines in the report and the work goes on, except that failing to leave the space
 * throws. The order matters: the farewell goes out while the members are still there to read it,
 * and members are kicked before the own user leaves, since only someone in the room can remove
 * others.
 */
#include "spaces/tab/space_deletion.h"

#include "backend/base/error_text.h"
#include "backend/base/lifetime_token.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/rooms_facade.h"
#include "chats/visible_channels.h"

namespace diz::spacenav {

namespace {

// Call it only inside a catch block, where current_exception() still holds the error.
QString failureNow() { return backend::errorText(std::current_exception()); }

}  // namespace

// The ids are taken by value and so live in the coroutine's frame, but `failures` is a plain
// pointer that must outlive the task. deleteSpace passes its own report's list and awaits the
// result.
QCoro::Task<int> kickAllMembers(backend::AccountGraph& graph, QString roomId, QString ownUserId,
                                QStringList* failures) {
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  QList<backend::DizUser> members;
  std::optional<QString> failure;
  try {
    members = co_await graph.roomsFacade().loadMembersOrFail(roomId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = failureNow();
  }
  if (failure) {
    if (failures) failures->append(QStringLiteral("Mitglieder von ") + roomId + QStringLiteral(": ") + *failure);
    // A failed load returns 0 just like a room without others; only the added line tells them
    // apart.
    co_return 0;
  }
  int removed = 0;
  for (const backend::DizUser& member : members) {
    // With the own user and A at join, B at invite and C at leave, A and B are kicked and the
    // result is 2 if both kicks succeed.
    if (member.userId == ownUserId ||
        (member.membership != backend::DizMembership::join && member.membership != backend::DizMembership::invite))
      continue;
    // Without the reset, one failed kick would make each later one count as failed.
    failure.reset();
    try {
      co_await graph.roomsFacade().kick(roomId, member.userId);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      failure = failureNow();
    }
    if (failure) {
      if (failures)
        failures->append(member.userId + QStringLiteral(" aus ") + roomId + QStringLiteral(": ") + *failure);
    } else {
      ++removed;
    }
  }
  co_return removed;
}

QCoro::Task<SpaceDeletionReport> deleteSpace(backend::AccountGraph& graph, QString spaceId,
                                             std::optional<QString> farewell, std::optional<QString> communitySpaceId) {
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  backend::RoomsFacade& rooms = graph.roomsFacade();
  if (communitySpaceId && *communitySpaceId == spaceId)
    throw backend::UserMessageError(QStringLiteral("The default DIZ space cannot be deleted."));
  if (!rooms.room(spaceId)) throw backend::UserMessageError(QStringLiteral("Space not found in local sync."));
  // A level of 99 is refused, 100 is enough.
  if (rooms.ownPowerLevel(spaceId) < 100)
    throw backend::UserMessageError(QStringLiteral("Only space owners (Power Level 100) can delete a space."));
  const std::optional<QString> own = graph.mirrorService().userId();
  // kickAllMembers spares the own user by comparing ids; with an empty id it would try to kick him
  // as well.
  if (!own || own->isEmpty()) throw backend::UserMessageError(QStringLiteral("not logged in"));
  QStringList channels;
  // The ids are collected once, before the first change, so farewell, kicks and leaving all work
  // on the same channels.
  for (const backend::DizRoom& channel : chatlist::visibleChannelsOfSpace(spaceId)) channels.append(channel.roomId);
  SpaceDeletionReport report;
  report.channels = int(channels.size());
  std::optional<QString> failure;
  // Missing and empty both mean no farewell. Otherwise the space gets it last: two channels make
  // three messages.
  if (farewell && !farewell->isEmpty()) {
    QStringList farewellRooms = channels;
    farewellRooms.append(spaceId);
    for (const QString& room : farewellRooms) {
      failure.reset();
      try {
        co_await rooms.sendTextMessage(room, *farewell);
      } catch (const backend::ObjectGone&) {
        throw;
      } catch (...) {
        failure = failureNow();
      }
      if (failure) report.failures.append(QStringLiteral("Nachricht an ") + room + QStringLiteral(": ") + *failure);
    }
  }
  for (const QString& channel : channels) {
    report.membersRemoved += co_await kickAllMembers(graph, channel, *own, &report.failures);
    failure.reset();
    try {
      co_await rooms.leaveRoom(channel);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      failure = failureNow();
    }
    if (failure) {
      report.failures.append(QStringLiteral("Kanal ") + channel + QStringLiteral(": ") + *failure);
      // Matrix lets a user forget only a room he has left, so a failed leave skips the forgetting.
      // The kicks already made in this channel stand.
      continue;
    }
    try {
      co_await rooms.forgetRoom(channel);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      failure = failureNow();
    }
    // Can only be the forget error here: `failure` was reset before the leave, and a failed leave
    // has already moved on to the next channel.
    if (failure)
      report.failures.append(QStringLiteral("Kanal ") + channel + QStringLiteral(" nicht vergessen: ") + *failure);
  }
  report.membersRemoved += co_await kickAllMembers(graph, spaceId, *own, &report.failures);
  failure.reset();
  try {
    co_await rooms.leaveRoom(spaceId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = failureNow();
  }
  // The caller gets this message instead of the report, although the channels have been worked
  // through by then.
  if (failure) throw backend::UserMessageError(QStringLiteral("Failed to leave space: ") + *failure);
  try {
    co_await rooms.forgetRoom(spaceId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // Having left is what counts, so a failed forget is just one more line and the report is still
    // returned.
    report.failures.append(QStringLiteral("Space ") + spaceId + QStringLiteral(" nicht vergessen: ") + failureNow());
  }
  co_return report;
}

}  // namespace diz::spacenav
