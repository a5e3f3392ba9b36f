#pragma once

// Attachments of timeline-backed records (the receipts of an expense item, the files of a
// personal note): media messages tagged with the record's id, and their deletion together with
// the stored file.

#include "backend/base/diz_message.h"
#include "backend/base/json.h"
#include "backend/timeline/outgoing_attachment.h"
#include "plugins/framework/history/record_fold.h"
#include "plugins/framework/history/storage_backfill.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace diz::backend {
class RoomsFacade;
}  // namespace diz::backend

namespace diz::plugins {

struct TimelineStoreParts;

// The media messages of the given kinds that are not redacted, whose send was not refused and
// whose content holds a non-empty text under `tagKey` ("com.diz.expense_item_id",
// "com.diz.note_id"), by that text; each group oldest first.
RecordGroups collectAttachments(const QList<backend::DizMessage>& messages, const char* tagKey,
                                const QSet<backend::DizMessageKind>& kinds);

// Redacts the message in its room (no reason), then asks the storage service to release its
// stored file when the message is the own user's; fails when the redaction fails (the release's
// failures are ignored).
QCoro::Task<void> deleteRecordWithAttachment(TimelineStoreParts parts, backend::DizMessage message);

// How a record's attachment leaves: RoomsFacade::sendFile with the extra content that tags it,
// and the booking of the sent file's size on the user's storage.
struct AttachmentSending {
  std::function<QCoro::Task<std::optional<QString>>(QString roomId, backend::OutgoingAttachment file, Json extra)>
      sendFile;
  std::function<QCoro::Task<void>(QString roomId, QString eventId, qint64 bytes)> reportUpload;
};
// The account's sending through its rooms; with a reporter, the booking of the sent file on the
// user (the personal rooms lie in no space). The rooms outlive the sending.
AttachmentSending accountAttachmentSending(backend::RoomsFacade& rooms, const StoredMediaReporter& reporter);
// Sends the file tagged with `extra`; the booking runs on its own and its failures never reach
// the caller. The sent event's id, none when the core gave none.
QCoro::Task<std::optional<QString>> sendRecordAttachment(AttachmentSending sending, QString roomId,
                                                         backend::OutgoingAttachment file, Json extra);

}  // namespace diz::plugins
