/*
 * Turns one message and the chat's context into the plain values a bubble draws. messageRow()
 * drives the work and hands names, read state, reply quote, media and reactions to the helpers.
 * The context's callbacks are optional, and each use tests for an empty one and falls back. The
 * texts derived from the message pass through stripped() first, so the emoji test and size see
 * what is shown.
 */
#include "chat/list/message_rows.h"

#include "chat/list/calendar_notice.h"

#include "backend/base/backend_enums.h"
#include "backend/base/json.h"
#include "base/text.h"
#include "chat/bubble/bubble_values.h"
#include "chat/edit_folding.h"
#include "chat/list/sender_names.h"
#include "chat/read_state.h"

#include <QHash>

namespace diz::chat {

namespace {

using backend::DizMessage;
using backend::DizMessageKind;

// "@anna:server" gives "anna". A text without a colon, or with one right at the front, comes back
// whole apart from a leading '@'.
QString localpart(const QString& userId) {
  const QString bare = userId.startsWith(QLatin1Char('@')) ? userId.mid(1) : userId;
  const qsizetype colon = bare.indexOf(QLatin1Char(':'));
  return colon > 0 ? bare.left(colon) : bare;
}

QString contentText(const DizMessage& message, const char* key) {
  const auto it = message.content->find(key);
  // A value that is no string counts as absent, so get() is not reached with a wrong type.
  return it != message.content->end() && it->is_string() ? toQString(it->get<std::string>()) : QString();
}

QString stripped(const QString& text, const MessageRowContext& context) {
  return context.stripReplyFallback ? context.stripReplyFallback(text) : text;
}

bool keyGivenUpFor(const DizMessage& message, const MessageRowContext& context) {
  // Asks only for messages that could not be decrypted, so a message loses the mark once its text
  // is readable.
  if (!message.isUndecryptable || !context.keyGivenUp) return false;
  const QString session = contentText(message, "session_id");
  return !session.isEmpty() && context.keyGivenUp(session);
}

QVariant replyValue(const DizMessage& message, const MessageRowContext& context) {
  if (!message.replyToEventId || message.replyToEventId->isEmpty()) return {};
  const std::optional<DizMessage> target = findMessageWithEdits(context.loaded, *message.replyToEventId);
  // A null value tells the bubble that there is no quote to draw, as for a message that replies to
  // nothing.
  if (!target) return {};
  return QVariantMap{
      {QStringLiteral("eventId"), target->eventId},
      {QStringLiteral("senderName"), senderNameOf(*target, context)},
      {QStringLiteral("text"), stripped(target->displayText, context)},
      {QStringLiteral("imageLike"), isImageLike(*target)},
      {QStringLiteral("source"), contentSource(*target)},
  };
}

}  // namespace

QString senderNameOf(const DizMessage& message, const MessageRowContext& context) {
  const std::optional<backend::DizUser> member =
      context.member ? context.member(message.senderId) : std::optional<backend::DizUser>();
  // Worked out up front although senderDisplayName() uses it only when neither the member nor the
  // message has a name.
  const QString shortName = context.shortName ? context.shortName(message.senderId) : localpart(message.senderId);
  return senderDisplayName(message, member, shortName);
}

QString senderAvatarOf(const QString& userId, const MessageRowContext& context) {
  if (!context.member) return {};
  const std::optional<backend::DizUser> member = context.member(userId);
  // An unknown member and one without a picture both give an empty text.
  return member && member->avatarUrl ? member->avatarUrl->toString() : QString();
}

bool isMessageRead(const DizMessage& message, const MessageRowContext& context) {
  // Leaves early without receipts, which spares the search through the loaded messages.
  if (context.receipts.isEmpty()) return false;
  // Finds the time of the event a receipt points at; none when that event is not loaded. The
  // search is linear and holds the context by reference, so the lookup must not outlive this call.
  const MessageTimeLookup lookup = [&context](const QString& eventId) -> std::optional<QDateTime> {
    for (const DizMessage& loaded : context.loaded) {
      if (loaded.eventId == eventId) return loaded.time;
    }
    return std::nullopt;
  };
  return receiptsCoverMessage(context.receipts, message.eventId, message.time, lookup, context.ownUserId);
}

int emojiPointSizeOf(const QString& text) {
  // Counts code points, not UTF-16 units or visible signs. A single emoji outside the basic plane
  // is one, a flag is two and gets 64, while a family joined from several emoji has more and gets
  // 48.
  const qsizetype codePoints = text.trimmed().toUcs4().size();
  return codePoints > 2 ? 48 : 64;
}

bool isImageLike(const DizMessage& message) { return bubble::isImageLike(message); }

QString contentSource(const DizMessage& message) { return toQString(message.content->dump()); }

// The bubble's media values (with the content the core reads encrypted media from); null
// without media.
QVariant mediaValue(const DizMessage& message) {
  if (!message.media) return {};
  return bubble::mediaValues(message);
}

QVariantList reactionValues(const backend::MessageReactions& reactions, const QString& ownUserId) {
  QVariantList out;
  for (auto it = reactions.cbegin(); it != reactions.cend(); ++it) {
    // A key whose senders have all gone would otherwise show with a count of 0.
    if (it.value().isEmpty()) continue;
    // Stays false while the own id is unknown, so an entry with an empty user id is not taken for
    // the user's own.
    bool own = false;
    for (const backend::ReactionEntry& entry : it.value())
      own = own || (!ownUserId.isEmpty() && entry.userId == ownUserId);
    out.append(QVariantMap{{QStringLiteral("key"), it.key()},
                           {QStringLiteral("count"), int(it.value().size())},
                           {QStringLiteral("own"), own}});
  }
  return out;
}

MessageRow messageRow(const DizMessage& message, const MessageRowContext& context) {
  MessageRow row;
  row.eventId = message.eventId;
  row.eventType = message.eventType;
  row.kind = backend::enumValueText(message.kind);
  row.senderId = message.senderId;
  row.senderName = senderNameOf(message, context);
  row.senderAvatarUrl = senderAvatarOf(message.senderId, context);
  // Without a known own id no message counts as own, even one whose sender id is empty.
  row.isOwn = !context.ownUserId.isEmpty() && message.senderId == context.ownUserId;
  row.isChannel = context.isChannel;
  row.isRedacted = message.isRedacted;
  row.isEdited = message.isEdit;
  row.isUndecryptable = message.isUndecryptable;
  row.keyGivenUp = keyGivenUpFor(message, context);
  // A message that could not be decrypted shows just that state, not the doubt about its key as
  // well.
  row.isUnverified = message.isUnverified && !message.isUndecryptable;
  row.isRead = isMessageRead(message, context);
  row.isCalendarNotice = contentText(message, "msgtype") == kCalendarNoticeType;
  if (row.isCalendarNotice) {
    // The joinable and running values hold for this moment only; the row has to be computed again
    // once calendarNoticeNextChange() is reached.
    row.calendarNotice = calendarNoticeValues(calendarNoticeOf(*message.content),
                                              context.now ? context.now() : QDateTime::currentDateTimeUtc());
  }
  row.sendState = backend::enumValueText(message.sendState);
  row.timeText =
      context.timeText ? context.timeText(message.time) : message.time.toLocalTime().toString(QStringLiteral("HH:mm"));
  // Set before the two emoji lines below, which read it from the row.
  row.displayText = stripped(message.displayText, context);
  row.emojiOnly = message.kind == DizMessageKind::text && context.isEmojiOnly && context.isEmojiOnly(row.displayText);
  // Filled for each message, so the size alone does not say that the text is emoji; emojiOnly
  // does.
  row.emojiPointSize = emojiPointSizeOf(row.displayText);
  if (message.eventType == u"m.sticker") row.stickerUrl = contentText(message, "url");
  row.media = mediaValue(message);
  row.replyTo = replyValue(message, context);
  row.reactions = reactionValues(message.reactions, context.ownUserId);
  return row;
}

}  // namespace diz::chat
