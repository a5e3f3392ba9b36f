#pragma once

// What the message list hands a bubble for one message, worked out once per message: names,
// time, read tick, reply quote, reactions and media as plain values, so the list's rows never
// compute them while scrolling. The formatted text is the view's (it needs the theme).

#include "backend/base/backend_models.h"
#include "backend/base/diz_message.h"
#include "backend/base/read_receipt.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace diz::chat {

// What the rows of one chat are computed with.
struct MessageRowContext {
  QString ownUserId{};
  // The room belongs to a space.
  bool isChannel = false;
  // The room's member record of a user; empty: none known.
  std::function<std::optional<backend::DizUser>(const QString& userId)> member{};
  // The user's short name; empty: the user id's local part.
  std::function<QString(const QString& userId)> shortName{};
  // Whether the key requests of a session were given up; empty: never.
  std::function<bool(const QString& sessionId)> keyGivenUp{};
  // "HH:mm" of a time in the current locale; empty: "HH:mm" of the local time.
  std::function<QString(const QDateTime& time)> timeText{};
  // The display text without its reply fallback; empty: unchanged.
  std::function<QString(const QString& text)> stripReplyFallback{};
  // Whether a text is only emoji; empty: never.
  std::function<bool(const QString& text)> isEmojiOnly{};
  // The current time (UTC) a calendar notice is judged by; empty: the system clock.
  std::function<QDateTime()> now{};
  // Other members' read receipts of the room.
  backend::ReceiptMap receipts{};
  // The loaded messages, newest first: the reply look-up and the receipts' event times.
  QList<backend::DizMessage> loaded{};
};

struct MessageRow {
  QString eventId;
  QString eventType;
  QString kind;
  QString senderId;
  QString senderName;
  QString senderAvatarUrl;
  bool isOwn = false;
  bool isChannel = false;
  bool isRedacted = false;
  bool isEdited = false;
  bool isUndecryptable = false;
  bool keyGivenUp = false;
  // Decrypted, but with a key its sender's device did not hand over.
  bool isUnverified = false;
  bool isRead = false;
  bool emojiOnly = false;
  bool isCalendarNotice = false;
  // A calendar notice's bubble (calendarNoticeValues); empty for any other message.
  QVariantMap calendarNotice;
  QString sendState;
  QString timeText;
  QString displayText;
  int emojiPointSize = 64;
  QString stickerUrl;
  // {url, encrypted, width, height, thumbnailWidth, thumbnailHeight, hasThumbnail, durationMs,
  // mimetype}, or null.
  QVariant media;
  // {eventId, senderName, text, imageLike, source (its content's JSON, for its thumbnail)}, or
  // null when the replied-to message is not loaded.
  QVariant replyTo;
  // [{key, count, own}] in key order.
  QVariantList reactions;
};

// The senders' names and pictures of `message` read through the context.
QString senderNameOf(const backend::DizMessage& message, const MessageRowContext& context);
QString senderAvatarOf(const QString& userId, const MessageRowContext& context);

MessageRow messageRow(const backend::DizMessage& message, const MessageRowContext& context);
// Some other member's receipt points at this message or a later one.
bool isMessageRead(const backend::DizMessage& message, const MessageRowContext& context);
// 64 for at most two code points, else 48.
int emojiPointSizeOf(const QString& text);
// Image or sticker, or a media type beginning with "image/".
bool isImageLike(const backend::DizMessage& message);
QVariant mediaValue(const backend::DizMessage& message);
// The message content's JSON text, from which a picture view reads an encrypted file's keys.
QString contentSource(const backend::DizMessage& message);
QVariantList reactionValues(const backend::MessageReactions& reactions, const QString& ownUserId);

}  // namespace diz::chat
