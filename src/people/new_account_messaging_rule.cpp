/*
 * Limits whom a young account may write to. mayMessage asks isOldEnough first and only for a young
 * account searches the mirrored spaces for the user, then the open invitations for him as inviter.
 * Standard exceptions from the backend are turned into answers: yes for the age, no for the
 * search.
 */
#include "people/new_account_messaging_rule.h"

#include "backend/account_data/account_data_store.h"
#include "backend/base/json.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"

#include <QDateTime>

#include <exception>
#include <optional>

namespace diz::people {

namespace {

using backend::AccountGraph;
using backend::DizMembership;
using backend::DizRoom;

bool isSpaceMember(AccountGraph& graph, const QString& userId) {
  const QList<DizRoom> rooms = graph.roomMirror().rooms();
  bool found = false;
  for (const DizRoom& room : rooms) {
    if (!room.isSpace) continue;
    // The first hit ends the search. With spaces A, B and C and the user found in B, members are
    // requested for A, and C is not looked at.
    if (graph.roomMirror().member(room.roomId, userId)) {
      found = true;
      break;
    }
    // A later question may find him once the members are there.
    graph.roomsFacade().requestMembers(room.roomId);
  }
  return found;
}

bool invitedUs(const AccountGraph& graph, const QString& userId) {
  const QList<DizRoom> rooms = graph.roomMirror().rooms();
  for (const DizRoom& room : rooms) {
    if (room.membership != DizMembership::invite) continue;
    std::optional<QString> inviter = graph.roomsFacade().inviterOf(room.roomId);
    // The member state of an invitation is seldom cached; the summary names the inviter too.
    if (!inviter) inviter = room.inviterId;
    // When neither source names an inviter the optional stays empty and equals no user id, so the
    // invitation is passed over.
    if (inviter == userId) return true;
  }
  return false;
}

}  // namespace

bool NewAccountMessagingRule::isOldEnough() {
  try {
    AccountGraph& graph = backend::DizBackend::instance().graph();
    const std::optional<Json> content = graph.accountDataStore().read(kCreatedAtType);
    if (!content || !content->is_object()) return true;
    const auto ts = content->find("ts");
    if (ts == content->end() || !ts->is_number_integer()) return true;
    // In milliseconds: 86399999 divided by 3600000 gives 23 and is too young, 86400000 gives 24
    // and passes. A creation time ahead of the clock gives a negative span and also counts as too
    // young.
    const qint64 elapsedMs = graph.clock().nowMs() - ts->get<qint64>();
    // Whole hours: 23 h 59 min is still 23.
    return elapsedMs / std::chrono::milliseconds(std::chrono::hours(1)).count() >= kWaitingTime.count();
  } catch (const std::exception&) {
    return true;
  }
}

bool NewAccountMessagingRule::mayMessage(const QString& userId) {
  // Unknown age and failed reads already count as old enough, so the search below runs only for an
  // account whose age was read and found too low.
  if (isOldEnough()) return true;
  try {
    AccountGraph& graph = backend::DizBackend::instance().graph();
    if (isSpaceMember(graph, userId)) return true;
    return invitedUs(graph, userId);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace diz::people
