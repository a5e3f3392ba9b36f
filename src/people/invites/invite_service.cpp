/*
 * Joins, on each change of the rooms, the open invitations that need no place in the requests
 * inbox, with a question first for spaces. A pass starts detached tasks and waits for none of
 * them, so the sets keyed by room id tell later passes what is under way, accepted, declined, left
 * earlier or failed recently. They live in memory only and start empty with each new service.
 */
#include "people/invites/invite_service.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_changes.h"
#include "log/debug_log.h"

#include <stdexcept>

namespace diz::invites {

namespace {

const QString kAcceptKey = QStringLiteral("einladung:annehmen");
const QString kFeedKey = QStringLiteral("einladung:statusfeed");

}  // namespace

InviteService::InviteService(Parts parts, QObject* parent) : QObject(parent), m_parts(std::move(parts)) {}

InviteService::~InviteService() { QObject::disconnect(m_subscription); }

void InviteService::start() {
  if (!m_started) {
    m_started = true;
    m_subscription = connect(&m_parts.changes, &backend::RoomsChanges::changed, this, &InviteService::process);
  }
  // Changes from before the connection raise no signal here, so existing invitations need this
  // pass. A repeated start connects nothing new but does run it again.
  process();
}

std::optional<QDateTime> InviteService::failedAt(const QString& roomId) const {
  const auto it = m_failedAt.constFind(roomId);
  if (it == m_failedAt.cend()) return std::nullopt;
  return *it;
}

void InviteService::process() {
  if (!m_parts.mirror.isLoaded()) return;
  const QDateTime now = m_parts.clock.now();
  for (const backend::DizRoom& room : m_parts.mirror.rooms()) {
    if (room.membership != backend::DizMembership::invite) {
      // Holds on each pass while an accepted status room is joined, so the hand-over step can be
      // called repeatedly for the same room.
      if (m_accepted.contains(room.roomId) && room.membership == backend::DizMembership::join && room.isStatusRoom()) {
        handOver(room);
      }
      continue;
    }
    // A change signal can arrive while a join is still running; without the in-flight mark that
    // pass would start a second one.
    if (m_inFlight.contains(room.roomId) || m_accepted.contains(room.roomId) || m_leftBefore.contains(room.roomId)) {
      continue;
    }
    if (const auto failed = m_failedAt.constFind(room.roomId); failed != m_failedAt.cend()) {
      const auto since = std::chrono::milliseconds(failed->msecsTo(now));
      // No timer is set: the retry happens in the first pass that comes once the full wait is
      // over, and other rooms are not held up.
      if (since < kRetryAfterFailure) continue;
    }
    // Nobody is let in unasked: an unknown inviter waits for the sync to name one.
    const std::optional<QString> inviter = m_parts.rules.inviterOfRoom(room);
    if (!inviter && !m_parts.rules.isInJoinedSpace(room.roomId)) continue;
    if (m_parts.rules.isContactRequest(room)) continue;
    if (room.isSpace) {
      // Without a way to ask, a space is left alone and not marked, so it stays an open
      // invitation.
      if (m_declinedSpaces.contains(room.roomId) || !m_parts.confirmSpaceJoin) continue;
      m_inFlight.insert(room.roomId);
      backend::startDetached(askThenAccept(room));
      continue;
    }
    m_inFlight.insert(room.roomId);
    backend::startDetached(accept(room));
  }
}

void InviteService::handOver(const backend::DizRoom& room) {
  const auto handOverRoom = m_parts.handOverStatusRoom;
  if (!handOverRoom) return;
  // Room and step are parameters, which the coroutine's frame keeps. As captures they would be
  // lost at the end of this statement, together with the temporary lambda.
  backend::startDetached([](auto step, backend::DizRoom joined) -> QCoro::Task<void> {
    try {
      co_await step(joined);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      log::DebugLog::instance().recordFallback(kFeedKey, backend::errorText(std::current_exception()));
    }
  }(handOverRoom, room));
}

QCoro::Task<void> InviteService::askThenAccept(backend::DizRoom space) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const auto confirm = m_parts.confirmSpaceJoin;
  const QString name = space.name.isEmpty() ? space.roomId : space.name;
  // Three outcomes: true joins, false is remembered so that this service does not ask again, and
  // unset means the question itself failed and may be repeated.
  std::optional<bool> confirmed;
  try {
    confirmed = co_await confirm(name);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // Nobody could be asked (no window yet): a later pass asks.
  }
  guard.check();
  if (!confirmed || !*confirmed) {
    if (confirmed) m_declinedSpaces.insert(space.roomId);
    m_inFlight.remove(space.roomId);
    co_return;
  }
  // The in-flight mark stays set through the question and the join; accept removes it at its end.
  co_await accept(std::move(space));
}

QCoro::Task<void> InviteService::accept(backend::DizRoom room) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QString roomId = room.roomId;
  m_inFlight.insert(roomId);
  const bool direct = room.isDirect && room.inviterId && !room.inviterId->isEmpty();
  const auto join = m_parts.join;
  const auto recordDirect = m_parts.recordDirectChat;
  const auto leftBefore = m_parts.selfLeftRooms;
  std::optional<QString> failure;
  try {
    if (leftBefore) {
      const QStringList left = co_await leftBefore();
      guard.check();
      if (left.contains(roomId)) {
        // Remembered here, so later passes skip the room without asking the join memory again.
        m_leftBefore.insert(roomId);
        m_inFlight.remove(roomId);
        co_return;
      }
    }
    if (!join) throw std::runtime_error("kein Beitritt möglich");
    co_await join(roomId);
    guard.check();
    log::DebugLog::instance().note(QStringLiteral("Einladung angenommen: ") + roomId +
                                   (direct ? QStringLiteral(" (direkt)") : QString()));
    if (direct && recordDirect) {
      co_await recordDirect(roomId, *room.inviterId);
      guard.check();
    }
    m_accepted.insert(roomId);
    m_failedAt.remove(roomId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = backend::errorText(std::current_exception());
  }
  if (failure) {
    // The wait before the next try counts from the end of the failed attempt, not from its start.
    m_failedAt.insert(roomId, m_parts.clock.now());
    log::DebugLog::instance().recordFallback(kAcceptKey, roomId + QStringLiteral(": ") + *failure);
  }
  // Comes last: the accepted or failed entry is already in place, so no pass finds the room
  // without a mark.
  m_inFlight.remove(roomId);
}

}  // namespace diz::invites

#include "moc_invite_service.cpp"  // NOLINT(bugprone-suspicious-include): moc output
