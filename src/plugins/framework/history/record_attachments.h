#pragma once

// Attachments of timeline-backed records (the receipts of an expense item, the files of a
// personal note): media messages tagged with the record's id, and their deletion together with
// the stored file.

#include "backend/base/diz_message.h"
#include "plugins/framework/history/record_fold.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace diz::plugins {

struct TimelineStoreParts;

// The media messages of the given kinds that are not redacted, whose send was not refused and
// whose content holds a non-empty text under `tagKey` ("com.diz.expense_item_id",
// "com.diz.note_id"), by that text; each group oldest first.
RecordGroups collectAttachments(const QList<backend::DizMessage>& messages, const char* tagKey,
                                const QSet<backend::DizMessageKind>& kinds);

// Redacts the message in its room (no reason), then asks the storage service to release its
// stored file; fails when the redaction fails (the release's failures are ignored).
QCoro::Task<void> deleteRecordWithAttachment(TimelineStoreParts parts, backend::DizMessage message);

}  // namespace diz::plugins
