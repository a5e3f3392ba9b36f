#pragma once

// One chat message as the app reads it from a native timeline event, with its media part, its
// reply target, its edit relation and its reactions. Plain data, fixed at construction.

#include "backend/base/backend_enums.h"
#include "backend/base/json.h"
#include "backend/base/shared_json.h"
#include "bridge/records.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace diz::backend {

// The media part of a message's content: a plain "url", or an encrypted "file" with its own.
struct MessageMedia {
  QUrl uri;
  std::optional<QString> fileName{};
  std::optional<QString> mimeType{};
  std::optional<qint64> size{};
  std::optional<qint64> width{};
  std::optional<qint64> height{};
  std::optional<std::chrono::milliseconds> duration{};
  bool isEncrypted = false;
  bool hasThumbnail = false;
  std::optional<qint64> thumbnailWidth{};
  std::optional<qint64> thumbnailHeight{};

  bool operator==(const MessageMedia&) const = default;
};

// Who reacted, and with which reaction event.
struct ReactionEntry {
  QString userId;
  QString eventId;

  bool operator==(const ReactionEntry&) const = default;
};

using MessageReactions = QMap<QString, QList<ReactionEntry>>;

struct DizMessage {
  // The event id; while the event is only local, its local id; else "".
  QString eventId;
  QString eventType;
  DizSendState sendState = DizSendState::sending;
  QString roomId{};
  QString senderId{};
  // Only a room's last-message summary names the sender.
  std::optional<QString> senderName{};
  DizMessageKind kind = DizMessageKind::other;
  QString body{};
  QString displayText{};
  // The event's own content, not an edit's new content; {} when it is no JSON object.
  SharedJson content{};
  // Relates to another event as "m.replace", or shows an edit folded into it.
  bool isEdit = false;
  QDateTime time{};
  // The same time in milliseconds since the epoch, as the core gives it (0 where only `time` is
  // known): folds over thousands of events read it without converting a local date and time.
  qint64 timeMs = 0;
  // The core's message flag: a message or sticker rather than another event.
  bool flag = false;
  bool isRedacted = false;
  bool isUndecryptable = false;
  // Decrypted with a key that came from the key backup or another own device rather than from
  // the sender's device: who sent it is not vouched for.
  bool isUnverified = false;
  // The content's "m.relates_to" map; {} without one.
  SharedJson relationMap{};
  std::optional<QString> replyToEventId{};
  // For an edit: the event it replaces.
  std::optional<QString> replacesEventId{};
  std::optional<MessageMedia> media{};
  MessageReactions reactions{};

  // A room's last message as the room list shows it, from the native summary.
  static DizMessage fromLastMessage(const bridge::LastMessageSummary& summary, const QString& roomId);
  // An event of a timeline window, of the pending events or fetched alone.
  static DizMessage fromEvent(const bridge::EventRecord& event, const QString& roomId);
  // The media of a content map; none without "url" and without a "file" map.
  static std::optional<MessageMedia> parseMedia(const Json& content);
  // The reactions by key, each key's entries in record order.
  static MessageReactions parseReactions(const QList<bridge::ReactionRecord>& records);
  // The "m.in_reply_to" target of a relation map.
  static std::optional<QString> replyTargetOf(const Json& relatesTo);

  // Sending counts as unconfirmed, synced as confirmed.
  bool isConfirmed() const { return confirmationLevel(sendState) >= 1; }

  // "DizMessage($eventId, $eventType, sending)"
  QString toText() const;
  // Messages, rooms and users are the same when their key is.
  bool operator==(const DizMessage& other) const { return eventId == other.eventId; }
};

// The kind of an event by its type and (effective) content.
DizMessageKind messageKindOf(const bridge::EventRecord& event, const Json& content);

}  // namespace diz::backend
