#pragma once

// The decisions of a chat's read state: whether other members' receipts cover a message (the
// read tick), the receipts' signature that tells a change, and what the unread repair does.

#include "backend/base/backend_models.h"
#include "backend/base/read_receipt.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace diz::chat {

// The time of a loaded message by its event id; none when it is not loaded.
using MessageTimeLookup = std::function<std::optional<QDateTime>(const QString& eventId)>;

// Some other member's receipt names the message, or names an event (its loaded time, else the
// receipt's own time) not earlier than the message. The own receipt never counts: only others
// read. False without receipts.
bool receiptsCoverMessage(const backend::ReceiptMap& receipts, const QString& eventId, const QDateTime& messageTime,
                          const MessageTimeLookup& lookup, const QString& ownUserId);

// "user=event" of every receipt, sorted, joined with "|".
QString receiptsSignature(const backend::ReceiptMap& receipts);

enum class UnreadRepairDecision { none, markLatest, resync };

// The resyncs a chat tries while its marker already sits on the newest message.
inline constexpr int kUnreadRepairAttempts = 3;

// Nothing while the app is in the background or both counters are 0; the marker moved to the
// newest confirmed message when it is elsewhere; else the server asked, up to three times.
UnreadRepairDecision unreadRepairDecision(bool appInFront, qint64 firstCounter, qint64 secondCounter,
                                          const std::optional<backend::DizMessage>& latestConfirmed,
                                          const std::optional<QString>& ownMarker, int attempts);

}  // namespace diz::chat
