/*
 * Builds what a bubble draws by turning the message into styled spans and writing those as rich
 * text with a link table. The same name lookup and own server go to the spans and to the mention
 * ranges, so both judge a mention by the same inputs.
 */
#include "chat/text/message_text.h"

#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "chat/text/rich_text_writer.h"
#include "chat/text/text_spans.h"

#include <algorithm>

namespace diz::chat {

MemberNameLookup roomMemberNames(const QString& roomId) {
  // The room id is captured by value because the lookup may outlive this call. The backend is
  // asked anew each time, so the lookup can be made before one is installed.
  return [roomId](const QString& userId) -> std::optional<QString> {
    if (!backend::DizBackend::isInstalled()) return std::nullopt;
    const std::optional<backend::DizUser> member = backend::DizBackend::instance().roomsFacade().member(roomId, userId);
    return member ? member->displayName : std::nullopt;
  };
}

MessageRichText messageRichText(const backend::DizMessage& message, const backend::DizRoom& room,
                                const QColor& baseColour, const QString& ownUserId) {
  return messageRichText(message, room, baseColour, ownUserId, roomMemberNames(room.roomId));
}

MessageRichText messageRichText(const backend::DizMessage& message, const backend::DizRoom& room,
                                const QColor& baseColour, const QString& ownUserId,
                                const MemberNameLookup& memberName) {
  // For @me:example.org this is example.org. An empty user id gives an empty server, and then a
  // bare local part names nobody.
  const QString ownServer = ownUserId.section(u':', 1);
  WrittenRichText written = writeRichText(bodySpans(message, baseColour, room, memberName, ownServer));
  MessageRichText result;
  result.html = std::move(written.html);
  result.linkTargets = std::move(written.linkTargets);
  if (!ownUserId.isEmpty()) {
    const QList<MentionRange> ranges = mentionRanges(message, memberName, ownServer);
    // Only the exact own id counts; @room and @here do not set the flag.
    result.mentionsOwnUser = std::any_of(ranges.cbegin(), ranges.cend(),
                                         [&ownUserId](const MentionRange& range) { return range.target == ownUserId; });
  }
  return result;
}

}  // namespace diz::chat
