/*
 * Groups media messages under the record id in their content, deletes them with their stored file,
 * and sends new ones. Sending goes through a pair of functions, so sendRecordAttachment knows
 * nothing of the account behind them. The main action, redaction or send, is awaited first and its
 * errors reach the caller; the storage bookkeeping follows and must not undo it.
 */
#include "plugins/framework/history/record_attachments.h"

#include "backend/base/detached_task.h"
#include "backend/base/json.h"
#include "backend/services/rooms_facade.h"
#include "plugins/framework/history/timeline_record_store.h"

#include <algorithm>

namespace diz::plugins {

using backend::DizMessage;

RecordGroups collectAttachments(const QList<DizMessage>& messages, const char* tagKey,
                                const QSet<backend::DizMessageKind>& kinds) {
  RecordGroups groups;
  for (const DizMessage& message : messages) {
    if (!kinds.contains(message.kind) || message.isRedacted || message.sendState == backend::DizSendState::error) {
      continue;
    }
    const Json& content = *message.content;
    if (!content.is_object()) continue;
    const auto tag = content.find(tagKey);
    if (tag == content.end() || !tag->is_string() || tag->get_ref<const std::string&>().empty()) continue;
    groups[QString::fromStdString(tag->get<std::string>())].append(recordVersionOf(message));
  }
  for (RecordVersions& group : groups) {
    // Stable, so attachments of equal time keep the order of the message list.
    std::stable_sort(group.begin(), group.end(),
                     [](const RecordVersion& left, const RecordVersion& right) { return left.timeMs < right.timeMs; });
  }
  return groups;
}

QCoro::Task<void> deleteRecordWithAttachment(TimelineStoreParts parts, DizMessage message) {
  // Awaited outside the try block: when the redaction fails, the file stays stored and the message
  // still has its media.
  co_await parts.redact(message.roomId, message.eventId, std::nullopt);
  if (!parts.releaseStoredMedia || !message.media) co_return;
  // The stored file is released only for the own user's message: another member's file is booked
  // on his storage, and only he frees it.
  const std::optional<QString> own = parts.ownUserId ? parts.ownUserId() : std::nullopt;
  if (!own || message.senderId != *own) co_return;
  try {
    co_await parts.releaseStoredMedia(message.media->uri);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
  }
}

AttachmentSending accountAttachmentSending(backend::RoomsFacade& rooms, const StoredMediaReporter& reporter) {
  AttachmentSending sending;
  sending.sendFile = [&rooms](QString roomId, backend::OutgoingAttachment file, Json extra) {
    return rooms.sendFile(std::move(roomId), std::move(file), std::move(extra));
  };
  if (reporter) {
    // The send returns just an event id, so the event is fetched again to learn the uri under
    // which the file is booked. Without a reporter this function stays empty, and
    // sendRecordAttachment skips the booking.
    sending.reportUpload = [&rooms, reporter](QString roomId, QString eventId, qint64 bytes) -> QCoro::Task<void> {
      if (bytes <= 0) co_return;
      const std::optional<DizMessage> sent = co_await rooms.fetchEvent(roomId, eventId);
      if (!sent || !sent->media) co_return;
      co_await reporter(sent->media->uri, bytes, roomId);
    };
  }
  return sending;
}

QCoro::Task<std::optional<QString>> sendRecordAttachment(AttachmentSending sending, QString roomId,
                                                         backend::OutgoingAttachment file, Json extra) {
  // Read before `file` is moved into the send, after which its size can no longer be relied on.
  const qint64 bytes = file.bytes.size();
  const auto send = sending.sendFile;
  std::optional<QString> eventId = co_await send(roomId, std::move(file), std::move(extra));
  if (eventId && sending.reportUpload) {
    // The lambda captures nothing and takes its values as parameters, which live in the
    // coroutine's frame; captures would die with the temporary closure. The copied `sending` also
    // keeps the closure of reportUpload alive while its own coroutine runs.
    backend::startDetached(
        [](AttachmentSending sending, QString room, QString eventId, qint64 bytes) -> QCoro::Task<void> {
          try {
            co_await sending.reportUpload(std::move(room), std::move(eventId), bytes);
          } catch (const std::exception&) {
          }
        }(sending, roomId, *eventId, bytes));
  }
  co_return eventId;
}

}  // namespace diz::plugins
