/*
 * Brings the room's read marker up to date when unread counts linger. A return to the foreground
 * leads to the unread check, which weighs the room's counts, the newest sent message and the own
 * marker, and starts at most one repair as a detached task. The repair marks the newest sent
 * message or compares the marker with the server's latest event. The running flag and the attempt
 * counter carry over from one check to the next.
 */
#include "chat/chat_provider.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/services/rooms_facade.h"
#include "log/dev_log.h"

namespace diz::chat {

using backend::DizMessage;

void ChatProvider::setAppResumed(bool resumed) {
  if (resumed == m_isAppResumed || m_disposed) return;
  m_isAppResumed = resumed;
  if (resumed) checkUnreadRepair();
}

void ChatProvider::checkUnreadRepair() {
  if (m_unreadRepairRunning || m_disposed) return;
  const std::optional<backend::DizRoom> room = m_parts.rooms.room(m_roomId);
  const qint64 first = room ? room->notificationCount : 0;
  const qint64 second = room ? room->highlightCount : 0;
  const std::optional<DizMessage> latest = latestSentMessage();
  // The own marker is only asked for when a repair could be due.
  if (!m_isAppResumed || (first == 0 && second == 0)) return;
  const std::optional<QString> marker = m_parts.rooms.ownReadMarker(m_roomId);
  const UnreadRepairDecision decision =
      unreadRepairDecision(m_isAppResumed, first, second, latest, marker, m_unreadRepairAttempts);
  if (decision == UnreadRepairDecision::none) return;
  // Set before the task starts, so a check that comes in while it waits for the server turns back
  // at the top.
  m_unreadRepairRunning = true;
  backend::startDetached(markReadOnSync(decision));
}

QCoro::Task<void> ChatProvider::markReadOnSync(UnreadRepairDecision decision) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_unreadRepairRunning = true;
  // Counted before the attempt, so a failed resync counts too: after two of them the next decision
  // is given 2.
  if (decision == UnreadRepairDecision::resync) ++m_unreadRepairAttempts;
  const std::optional<DizMessage> latest = latestSentMessage();
  std::optional<QString> failure;
  try {
    if (decision == UnreadRepairDecision::markLatest) {
      co_await m_parts.rooms.markRead(m_roomId, latest);
    } else if (decision == UnreadRepairDecision::resync) {
      co_await markReadIfBehind();
    }
  } catch (...) {
    failure = backend::errorText(std::current_exception());
  }
  guard.check();
  if (failure) {
    log::devLog(QStringLiteral("ChatProvider"),
                QStringLiteral("Lesemarke (Sync) ") + m_roomId + QStringLiteral(": ") + *failure);
  } else if (decision == UnreadRepairDecision::markLatest) {
    m_unreadRepairAttempts = 0;
  }
  // Cleared after a failure as well, or no later check could start a repair.
  m_unreadRepairRunning = false;
}

QCoro::Task<void> ChatProvider::markReadIfBehind() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<DizMessage> latest = co_await m_parts.rooms.latestServerMessage(m_roomId);
  guard.check();
  if (!latest) co_return;
  // A missing marker differs from the event id, so it is set too.
  if (m_parts.rooms.ownReadMarker(m_roomId) == latest->eventId) co_return;
  co_await m_parts.rooms.setReadMarker(m_roomId, latest->eventId, m_parts.rooms.sendsPublicReceipts());
}

}  // namespace diz::chat
