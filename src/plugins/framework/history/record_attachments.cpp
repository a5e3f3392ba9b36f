#include "plugins/framework/history/record_attachments.h"

#include "backend/base/json.h"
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
    std::stable_sort(group.begin(), group.end(),
                     [](const RecordVersion& left, const RecordVersion& right) { return left.timeMs < right.timeMs; });
  }
  return groups;
}

QCoro::Task<void> deleteRecordWithAttachment(TimelineStoreParts parts, DizMessage message) {
  co_await parts.redact(message.roomId, message.eventId, std::nullopt);
  if (!parts.releaseStoredMedia || !message.media) co_return;
  try {
    co_await parts.releaseStoredMedia(message.media->uri);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
  }
}

}  // namespace diz::plugins
