/*
 * Works out the read tick, a text for comparing receipts and the next step of the unread repair
 * from the arguments alone, with no state kept between calls.
 */
#include "chat/read_state.h"

#include <QStringList>

namespace diz::chat {

bool receiptsCoverMessage(const backend::ReceiptMap& receipts, const QString& eventId, const QDateTime& messageTime,
                          const MessageTimeLookup& lookup, const QString& ownUserId) {
  for (auto it = receipts.cbegin(); it != receipts.cend(); ++it) {
    if (!ownUserId.isEmpty() && it.key() == ownUserId) continue;
    const backend::ReadReceipt& receipt = it.value();
    if (receipt.eventId == eventId) return true;
    const std::optional<QDateTime> loaded = lookup ? lookup(receipt.eventId) : std::nullopt;
    // A loaded event's own time goes before the receipt's; an invalid time on either side covers
    // nothing.
    const QDateTime readAt = loaded ? *loaded : receipt.time;
    if (readAt.isValid() && messageTime.isValid() && readAt >= messageTime) return true;
  }
  return false;
}

QString receiptsSignature(const backend::ReceiptMap& receipts) {
  QStringList parts;
  for (auto it = receipts.cbegin(); it != receipts.cend(); ++it) {
    // Only the event counts: a receipt with a new time for the same event leaves the signature as
    // it was.
    parts.append(it.key() + QLatin1Char('=') + it->eventId);
  }
  parts.sort();
  return parts.join(QLatin1Char('|'));
}

UnreadRepairDecision unreadRepairDecision(bool appInFront, qint64 firstCounter, qint64 secondCounter,
                                          const std::optional<backend::DizMessage>& latestConfirmed,
                                          const std::optional<QString>& ownMarker, int attempts) {
  if (!appInFront || (firstCounter == 0 && secondCounter == 0)) return UnreadRepairDecision::none;
  // A missing marker differs from any event id and so leads to markLatest. Without a confirmed
  // message the resync is next, for attempts 0, 1 and 2.
  if (latestConfirmed && ownMarker != latestConfirmed->eventId) return UnreadRepairDecision::markLatest;
  return attempts < kUnreadRepairAttempts ? UnreadRepairDecision::resync : UnreadRepairDecision::none;
}

}  // namespace diz::chat
