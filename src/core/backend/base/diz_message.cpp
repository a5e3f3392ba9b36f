/*
 * Turns the native core's event records and last-message summaries into DizMessage values.
 * fromEvent parses the event's JSON once, reads relations from the outer content, and takes body,
 * kind and media from m.new_content when that object is present. fromLastMessage has only flat
 * summary fields, so it sets no relations, media or reactions. Event content can have any shape,
 * so the lookup helpers check a value's type before reading it, and a field of the wrong type
 * mostly counts as missing.
 */
#include "backend/base/diz_message.h"

#include "backend/state/state_event_conversion.h"
#include "base/text.h"

#include <algorithm>

namespace diz::backend {

namespace {

// An empty msgtype counts as text here. Only fromLastMessage can reach that case, because
// messageKindOf sorts out an empty msgtype before it calls this.
DizMessageKind kindOf(const QString& eventType, const QString& msgtype) {
  if (eventType == u"m.sticker") return DizMessageKind::sticker;
  if (eventType != u"m.room.message") return DizMessageKind::other;
  if (msgtype.isEmpty() || msgtype == u"m.text") return DizMessageKind::text;
  if (msgtype == u"m.emote") return DizMessageKind::emote;
  if (msgtype == u"m.notice") return DizMessageKind::notice;
  if (msgtype == u"m.image") return DizMessageKind::image;
  if (msgtype == u"m.video") return DizMessageKind::video;
  if (msgtype == u"m.audio") return DizMessageKind::audio;
  if (msgtype == u"m.file") return DizMessageKind::file;
  if (msgtype == u"m.location") return DizMessageKind::location;
  return DizMessageKind::other;
}

// The member under `key` when it is an object, else null.
const Json* objectAt(const Json& map, const char* key) {
  if (!map.is_object()) return nullptr;
  const auto found = map.find(key);
  return found != map.end() && found->is_object() ? &*found : nullptr;
}

std::optional<QString> stringAt(const Json& map, const char* key) {
  if (!map.is_object()) return std::nullopt;
  const auto found = map.find(key);
  if (found == map.end() || !found->is_string()) return std::nullopt;
  return toQString(found->get_ref<const std::string&>());
}

// A value as text: a string as it is, anything else in its JSON form; none when missing.
std::optional<QString> textAt(const Json& map, const char* key) {
  if (!map.is_object()) return std::nullopt;
  const auto found = map.find(key);
  if (found == map.end() || found->is_null()) return std::nullopt;
  if (found->is_string()) return toQString(found->get_ref<const std::string&>());
  // A body of 5 becomes the text "5" rather than being lost; JSON null was already treated as
  // missing above.
  return toQString(found->dump());
}

std::optional<qint64> numberAt(const Json& map, const char* key) {
  if (!map.is_object()) return std::nullopt;
  const auto found = map.find(key);
  if (found == map.end() || !found->is_number()) return std::nullopt;
  // Fractions are cut towards zero, so a width of 12.7 is read as 12.
  if (found->is_number_float()) return static_cast<qint64>(found->get<double>());
  if (found->is_number_unsigned()) return static_cast<qint64>(found->get<std::uint64_t>());
  return found->get<qint64>();
}

// The core's side notes on an event: whether it was redacted, whether an edit is shown.
struct EventNotes {
  bool redacted = false;
  bool showsEdit = false;
  bool unverified = false;
};

EventNotes notesOf(const std::optional<QString>& extra) {
  EventNotes notes;
  if (!extra || extra->isEmpty()) return notes;
  const Json parsed = objectContentOf(*extra);
  const auto redacted = parsed.find("redacted");
  notes.redacted = redacted != parsed.end() && redacted->is_boolean() && redacted->get<bool>();
  // The mere presence of "edit" counts, whatever its value, while redacted and unverified need a
  // real boolean true.
  notes.showsEdit = parsed.contains("edit");
  const auto unverified = parsed.find("unverified");
  notes.unverified = unverified != parsed.end() && unverified->is_boolean() && unverified->get<bool>();
  return notes;
}

}  // namespace

DizMessageKind messageKindOf(const bridge::EventRecord& event, const Json& content) {
  if (event.eventType == u"m.sticker") return DizMessageKind::sticker;
  if (event.eventType != u"m.room.message") return DizMessageKind::other;
  const std::optional<QString> msgtype = stringAt(content, "msgtype");
  // Unlike a room's last message, a timeline event without its msgtype is no text.
  if (!msgtype || msgtype->isEmpty()) return DizMessageKind::other;
  return kindOf(event.eventType, *msgtype);
}

// Returns nullopt only when there is neither a "url" member nor a "file" object. A "url" of the
// wrong type still yields a MessageMedia, just without a uri.
std::optional<MessageMedia> DizMessage::parseMedia(const Json& content) {
  const Json* file = objectAt(content, "file");
  const bool hasUrl = content.is_object() && content.contains("url");
  if (!hasUrl && !file) return std::nullopt;
  static const Json kEmpty = Json::object();
  const Json* infoMap = objectAt(content, "info");
  const Json& info = infoMap ? *infoMap : kEmpty;
  const Json* thumbInfoMap = objectAt(info, "thumbnail_info");
  const Json& thumbnailInfo = thumbInfoMap ? *thumbInfoMap : kEmpty;

  MessageMedia media;
  // A "file" object marks encrypted media and takes precedence: its own url is used and the outer
  // "url" is ignored, even if the file has none.
  const std::optional<QString> url = file ? stringAt(*file, "url") : stringAt(content, "url");
  if (url) media.uri = QUrl(*url);
  media.fileName = stringAt(content, "filename");
  // The body stands in as the file name when "filename" is missing or not a string; an empty
  // "filename" is kept.
  if (!media.fileName) media.fileName = stringAt(content, "body");
  media.mimeType = stringAt(info, "mimetype");
  media.size = numberAt(info, "size");
  media.width = numberAt(info, "w");
  media.height = numberAt(info, "h");
  if (const std::optional<qint64> ms = numberAt(info, "duration")) media.duration = std::chrono::milliseconds(*ms);
  media.isEncrypted = file != nullptr;
  const std::optional<QString> thumbnailUrl = stringAt(info, "thumbnail_url");
  // Either an encrypted thumbnail object or a non-empty plain address is enough.
  media.hasThumbnail = objectAt(info, "thumbnail_file") != nullptr || (thumbnailUrl && !thumbnailUrl->isEmpty());
  media.thumbnailWidth = numberAt(thumbnailInfo, "w");
  media.thumbnailHeight = numberAt(thumbnailInfo, "h");
  return media;
}

MessageReactions DizMessage::parseReactions(const QList<bridge::ReactionRecord>& records) {
  MessageReactions reactions;
  // Groups by reaction key: two users with the same key share one list, in the order of the
  // records.
  for (const bridge::ReactionRecord& r : records) reactions[r.key].append(ReactionEntry{r.userId, r.eventId});
  return reactions;
}

std::optional<QString> DizMessage::replyTargetOf(const Json& relatesTo) {
  const Json* reply = objectAt(relatesTo, "m.in_reply_to");
  return reply ? textAt(*reply, "event_id") : std::nullopt;
}

DizMessage DizMessage::fromEvent(const bridge::EventRecord& event, const QString& roomId) {
  DizMessage message;
  message.content = objectContentOf(event.contentJson);
  // content, relatesTo and newContent all point into message.content, so that member must not be
  // reassigned or changed before the function is done with them.
  const Json& content = *message.content;
  const Json* relatesTo = objectAt(content, "m.relates_to");
  const bool replaces = relatesTo && stringAt(*relatesTo, "rel_type") == QStringLiteral("m.replace");
  const Json* newContent = objectAt(content, "m.new_content");
  // The new content is used whenever it is an object, even without an m.replace relation. For an
  // edit from "a" to "b", body, kind and media therefore describe "b".
  const Json& effective = newContent ? *newContent : content;
  const EventNotes notes = notesOf(event.extra);

  // An event without an id takes its transaction id instead; with neither, eventId keeps its
  // initial value.
  if (!event.eventId.isEmpty()) {
    message.eventId = event.eventId;
  } else if (event.transactionId) {
    message.eventId = *event.transactionId;
  }
  message.eventType = event.eventType;
  message.sendState = sendStateFromNative(event.sendState);
  message.roomId = roomId;
  message.senderId = event.senderId;
  message.kind = messageKindOf(event, effective);
  // The record's own body steps in only when the content has none or null; an empty string in the
  // content stays empty.
  message.body = textAt(effective, "body").value_or(event.body);
  message.displayText = message.body;
  // True both for an edit event itself and for an event the core already shows in edited form;
  // only the first kind gets replacesEventId below.
  message.isEdit = replaces || notes.showsEdit;
  message.time = QDateTime::fromMSecsSinceEpoch(event.originServerTs);
  message.timeMs = event.originServerTs;
  message.flag = event.isMessage;
  message.isRedacted = notes.redacted;
  message.isUndecryptable = event.undecryptable;
  message.isUnverified = notes.unverified;
  if (relatesTo) {
    message.relationMap = *relatesTo;
    message.replyToEventId = replyTargetOf(*relatesTo);
    if (replaces) message.replacesEventId = textAt(*relatesTo, "event_id");
  }
  message.media = parseMedia(effective);
  message.reactions = parseReactions(event.reactions);
  return message;
}

DizMessage DizMessage::fromLastMessage(const bridge::LastMessageSummary& summary, const QString& roomId) {
  DizMessage m;
  m.eventId = summary.eventId;
  m.eventType = summary.eventType;
  // A summary carries no send state here, so its message is set as confirmed.
  m.sendState = DizSendState::synced;
  m.roomId = roomId;
  m.senderId = summary.senderId;
  if (!summary.senderName.isEmpty()) m.senderName = summary.senderName;
  m.kind = kindOf(summary.eventType, summary.msgtype);
  m.body = summary.body;
  m.displayText = summary.body;
  // Negative timestamps are raised to 0, so -5 becomes the epoch; timeMs is limited the same way
  // to keep both fields on the same instant.
  m.time = QDateTime::fromMSecsSinceEpoch(std::max<qint64>(0, summary.timestamp), Qt::UTC);
  m.timeMs = std::max<qint64>(0, summary.timestamp);
  m.flag = summary.isMessage;
  m.isUndecryptable = summary.undecryptable;
  return m;
}

}  // namespace diz::backend
