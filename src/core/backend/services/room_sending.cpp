/*
 * Carries messages between the rooms and the core through the calls in namespace bridge, each of
 * which needs a mirror handle. A send gets the handle from awaitMirror, checks its LifetimeGuard
 * and makes the native call. On success it refreshes the room's timelines, except after an edit.
 * Failed text, event, reaction and file sends go through failAfterSend, which always rethrows.
 * Reads do not wait for the mirror: they take the handle as it is now and also need the room list
 * to be loaded. fetchEvent and decryptedPreview turn a failure into none, while openTimeline
 * throws.
 */
#include "backend/services/room_sending.h"

#include "backend/base/backend_errors.h"
#include "backend/base/error_text.h"
#include "backend/base/one_shot.h"
#include "backend/mirror/room_mirror.h"
#include "backend/session/native_calls.h"
#include "backend/timeline/refresh_timelines_after_send.h"
#include "backend/timeline/room_timeline.h"
#include "base/text.h"
#include "bridge/operations.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace diz::backend {

namespace {

using namespace std::chrono_literals;

constexpr auto kMirrorWait = 30s;
constexpr auto kRoomWait = 10s;
constexpr auto kProgressInterval = 200ms;
const QString kNoMirrorKey = QStringLiteral("senden:ohneSpiegel");
const QString kSendKey = QStringLiteral("senden");
const QString kReactKey = QStringLiteral("reagieren");
const QString kFileKey = QStringLiteral("dateiSenden");
const QString kTimelineKey = QStringLiteral("verlauf");
const QString kEventKey = QStringLiteral("ereignis");
const QString kPreviewKey = QStringLiteral("decryptedPreview");
const QString kMessageType = QStringLiteral("m.room.message");

// Asks the core for the upload's progress every interval until `context` goes.
void scheduleProgress(const Clock& clock, QObject* context, const bridge::DizSpiegel& handle, const QString& uploadId,
                      const RoomSending::ProgressFunction& onProgress) {
  // Each tick arms the next one, so there is no repeating timer to stop; deleting `context` is
  // what ends the chain. The lambda copies all it needs because the caller's arguments are gone by
  // the time it runs. The first reading comes after 200 ms, so a shorter upload reports nothing.
  clock.callLater(kProgressInterval, context, [clock, context, handle, uploadId, onProgress] {
    std::optional<bridge::UploadProgress> progress;
    try {
      progress = bridge::nativeUploadProgress(handle, uploadId);
    } catch (...) {
      // A missed reading; the next tick asks again.
    }
    // Without a reading the callback is skipped, but the next tick is still scheduled below.
    if (progress) onProgress(qint64(progress->sent), qint64(progress->total));
    scheduleProgress(clock, context, handle, uploadId, onProgress);
  });
}

// The id is the letter u and the system clock in microseconds: 1.5 s after the epoch would give
// u1500000. sendFile hands the same id to the progress readings and to the upload, which is how
// the two are matched.
QString newUploadId() {
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
  return QStringLiteral("u") + QString::number(micros.count());
}

// Passes on only sizes of at least 1: 640 stays 640, while 0, a negative number or a missing value
// becomes none.
std::optional<int> dimension(const std::optional<int>& value) {
  if (value && *value >= 1) return value;
  return std::nullopt;
}

}  // namespace

// `rooms` inside the parts is a reference, so the RoomMirror has to outlive this object.
RoomSending::RoomSending(Parts parts) : m_parts(std::move(parts)) {
  // Filled in once here so that sendFile can call makePreview without testing it for empty.
  if (!m_parts.makePreview) m_parts.makePreview = [](const QByteArray& bytes) { return makeImagePreview(bytes); };
}

// An empty mirrorHandle function counts as having no mirror. The handle is asked for anew on each
// call, so a mirror opened later is seen.
std::optional<bridge::DizSpiegel> RoomSending::handle() const {
  return m_parts.mirrorHandle ? m_parts.mirrorHandle() : std::nullopt;
}

Json RoomSending::textContent(const QString& text, const std::optional<QString>& replyTo) {
  Json content{{"msgtype", "m.text"}, {"body", toStdString(text)}};
  // A list of pairs that begin with a string becomes a JSON object, so a reply to $a adds
  // m.relates_to with m.in_reply_to and, inside that, event_id $a.
  if (replyTo) content["m.relates_to"] = Json{{"m.in_reply_to", {{"event_id", toStdString(*replyTo)}}}};
  return content;
}

QCoro::Task<std::optional<bridge::DizSpiegel>> RoomSending::awaitMirror() {
  // With a handle at hand nothing is awaited and no guard is needed.
  if (std::optional<bridge::DizSpiegel> now = handle()) co_return now;
  const LifetimeGuard guard = m_lifetime.guard();
  // Copied into the coroutine frame, so the function object stays alive during the wait even if
  // this object does not.
  const ReadyWait wait = m_parts.mirrorReady;
  // A time-out is no error: the handle is read again either way.
  if (wait) co_await wait(kMirrorWait);
  // handle() reads m_parts, so the object must be known to exist before it is called.
  guard.check();
  std::optional<bridge::DizSpiegel> after = handle();
  // Recorded only when the second reading has no handle either; the callers then throw
  // NoSdkPathError.
  if (!after) log::DebugLog::instance().recordFallback(kNoMirrorKey, QStringLiteral("Spiegel auch nach 30s nicht da"));
  co_return after;
}

void RoomSending::failAfterSend(const QString& key, const std::exception_ptr& error) const {
  const QString text = errorText(error);
  // Decides only how the failure is recorded. A refusal by the server, or any error once the room
  // list is loaded, counts as an answer of the native path; another error before that, such as a
  // lost connection, counts as a fallback.
  if (isServerRefusal(error) || m_parts.rooms.isLoaded()) {
    log::DebugLog::instance().recordNative(key);
    log::DebugLog::instance().note(key + QStringLiteral(" fehlgeschlagen: ") + text);
    std::rethrow_exception(error);
  }
  log::devLog(QStringLiteral("Spiegel"), key + QStringLiteral(" über Native fehlgeschlagen, nutze SDK: ") + text);
  log::DebugLog::instance().recordFallback(key, text);
  // The other way would be the operation's NoSdkPathError; the native failure is the one that
  // matters, so the caller gets it.
  std::rethrow_exception(error);
}

QCoro::Task<QString> RoomSending::sendTextMessage(QString roomId, QString text, std::optional<QString> replyTo,
                                                  std::optional<QString> editOf) {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<bridge::DizSpiegel> mirror = co_await awaitMirror();
  guard.check();
  if (!mirror) throw NoSdkPathError(QStringLiteral("Nachricht senden"));
  // Without editOf this is a new message. With it, replyTo is not used, because an edit passes the
  // bare text to the core and builds no content.
  if (!editOf) {
    Json content = textContent(text, replyTo);
    QString eventId = co_await sendOn(*mirror, roomId, kMessageType, std::move(content));
    co_return eventId;
  }
  // The error is kept and handled after the catch block, so that guard.check() runs on both
  // outcomes before failAfterSend reads m_parts.
  std::exception_ptr failure;
  try {
    co_await bridge::nativeEditMessage(*mirror, roomId, *editOf, text);
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  // An edit is counted nowhere and reloads nothing.
  if (failure) failAfterSend(kSendKey, failure);
  co_return QString();
}

// Takes the same way as a new text message, but with the caller's type and content, and drops the
// event id.
QCoro::Task<void> RoomSending::sendEvent(QString roomId, QString type, Json content) {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<bridge::DizSpiegel> mirror = co_await awaitMirror();
  guard.check();
  if (!mirror) throw NoSdkPathError(QStringLiteral("Nachricht senden"));
  co_await sendOn(*mirror, roomId, type, std::move(content));
}

// Takes its parameters by value because they must live in the coroutine frame across the awaits.
// The caller has already waited for the mirror.
QCoro::Task<QString> RoomSending::sendOn(bridge::DizSpiegel mirror, QString roomId, QString type, Json content) {
  const LifetimeGuard guard = m_lifetime.guard();
  const QString contentJson = toQString(content.dump());
  QString eventId;
  std::exception_ptr failure;
  try {
    eventId = co_await bridge::nativeSendEvent(mirror, roomId, type, contentJson);
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  if (failure) failAfterSend(kSendKey, failure);
  // Reached only after a successful send, since failAfterSend does not return. The id is handed
  // out after the timelines have been refreshed.
  log::DebugLog::instance().recordNative(kSendKey);
  co_await refreshTimelinesAfterSend(roomId);
  co_return eventId;
}

QCoro::Task<bool> RoomSending::cancelSend(QString roomId, QString transactionId) {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<bridge::DizSpiegel> mirror = co_await awaitMirror();
  guard.check();
  if (!mirror) throw NoSdkPathError(QStringLiteral("Senden abbrechen"));
  // An error from this call goes straight to the caller, without failAfterSend and without being
  // counted.
  const bool removed = co_await bridge::nativeCancelSend(*mirror, roomId, transactionId);
  guard.check();
  // Only a removed echo changes what the timelines show; with false there is nothing to refresh.
  if (removed) co_await refreshTimelinesAfterSend(roomId);
  co_return removed;
}

QCoro::Task<void> RoomSending::react(QString roomId, QString eventId, QString reactionKey) {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<bridge::DizSpiegel> mirror = co_await awaitMirror();
  guard.check();
  if (!mirror) throw NoSdkPathError(QStringLiteral("Reagieren"));
  std::exception_ptr failure;
  try {
    co_await bridge::nativeSendReaction(*mirror, roomId, eventId, reactionKey);
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  // As in sendOn, the guard is checked first and the timelines are refreshed only if the reaction
  // went out.
  if (failure) failAfterSend(kReactKey, failure);
  log::DebugLog::instance().recordNative(kReactKey);
  co_await refreshTimelinesAfterSend(roomId);
}

QCoro::Task<std::optional<QString>> RoomSending::sendFile(QString roomId, OutgoingAttachment attachment,
                                                          std::optional<Json> extraContent,
                                                          ProgressFunction onProgress) {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<bridge::DizSpiegel> mirror = co_await awaitMirror();
  guard.check();
  if (!mirror) throw NoSdkPathError(QStringLiteral("Datei senden"));

  std::optional<QString> uploadId;
  // The progress readings run while it lives; it goes with this frame, whatever the outcome.
  std::unique_ptr<QObject> progressTicks;
  // Without a listener there is no upload id and no timer, and the core is passed none for the id.
  if (onProgress) {
    uploadId = newUploadId();
    progressTicks = std::make_unique<QObject>();
    scheduleProgress(m_parts.clock, progressTicks.get(), *mirror, *uploadId, onProgress);
  }

  const QString mimeType = attachmentMimeType(attachment);
  const QString messageType = messageTypeForAttachment(attachment);
  std::optional<ImagePreview> preview;
  // Only images get a preview; for other message types all preview arguments below stay none.
  if (messageType == QStringLiteral("m.image")) {
    // Decoding and scaling a photo takes a while: on a worker, with copies of what it needs.
    QFuture<std::optional<ImagePreview>> made =
        QtConcurrent::run([make = m_parts.makePreview, bytes = attachment.bytes] { return make(bytes); });
    preview = co_await made;
    // The object may have gone while the worker was busy, so this is checked before the upload
    // starts.
    guard.check();
    // A preview that is not smaller than the file itself is no help.
    if (preview && preview->bytes.size() >= attachment.bytes.size()) preview.reset();
  }
  const std::optional<int> durationMs =
      attachment.duration ? std::optional<int>(int(attachment.duration->count())) : std::nullopt;
  // The native call takes JSON text in any case, so missing extra content is sent as an empty
  // object.
  const QString extraJson = extraContent ? toQString(extraContent->dump()) : QStringLiteral("{}");

  // Every argument named: g++ 12 destroys temporaries of a co_await expression twice.
  const std::optional<int> width = dimension(attachment.width);
  const std::optional<int> height = dimension(attachment.height);
  const std::optional<QByteArray> previewBytes = preview ? std::optional(preview->bytes) : std::nullopt;
  // The type is fixed, so a makePreview passed in by the caller has to produce JPEG bytes. All
  // four preview values depend on the same `preview` and are none when it was dropped.
  const std::optional<QString> previewMime =
      preview ? std::optional(QStringLiteral("image/jpeg")) : std::optional<QString>();
  const std::optional<int> previewWidth = preview ? dimension(preview->width) : std::nullopt;
  const std::optional<int> previewHeight = preview ? dimension(preview->height) : std::nullopt;
  QString eventId;
  std::exception_ptr failure;
  try {
    eventId = co_await bridge::nativeSendFile(*mirror, roomId, attachment.fileName, mimeType, messageType,
                                              attachment.bytes, width, height, durationMs, extraJson, previewBytes,
                                              previewMime, previewWidth, previewHeight, uploadId);
  } catch (...) {
    failure = std::current_exception();
  }
  // Ends the readings before anything else happens, so onProgress is not called while the
  // timelines refresh or after a failure has been passed on.
  progressTicks.reset();
  guard.check();
  if (failure) failAfterSend(kFileKey, failure);
  log::DebugLog::instance().recordNative(kFileKey);
  co_await refreshTimelinesAfterSend(roomId);
  // An empty id is not a failure: the send has already been counted and the timelines refreshed,
  // so the caller gets none instead of an exception.
  if (eventId.isEmpty()) {
    log::DebugLog::instance().note(
        QStringLiteral("dateiSenden: keine Ereigniskennung binnen der Frist — Buchung entfällt"));
    co_return std::nullopt;
  }
  co_return eventId;
}

QCoro::Task<std::shared_ptr<RoomTimeline>> RoomSending::openTimeline(QString roomId) {
  // No guard is taken here or in the two reads below, because m_parts is used only up to the await
  // and not after it.
  const std::optional<bridge::DizSpiegel> mirror = handle();
  if (!mirror || !m_parts.rooms.isLoaded()) throw NoSdkPathError(QStringLiteral("Zeitleiste öffnen"));
  std::optional<QString> failure;
  try {
    std::shared_ptr<RoomTimeline> timeline = co_await RoomTimeline::open(roomId, *mirror, m_parts.clock);
    log::DebugLog::instance().recordNative(kTimelineKey);
    co_return timeline;
  } catch (...) {
    // Only the text of the error survives, for the two logs; the caller gets NoSdkPathError
    // instead of the original exception.
    failure = errorText(std::current_exception());
  }
  log::devLog(QStringLiteral("Spiegel"), QStringLiteral("Verlauf über Native fehlgeschlagen, nutze SDK: ") + *failure);
  log::DebugLog::instance().recordFallback(kTimelineKey, failure);
  throw NoSdkPathError(QStringLiteral("Zeitleiste öffnen"));
}

QCoro::Task<std::optional<DizMessage>> RoomSending::fetchEvent(QString roomId, QString eventId) {
  const std::optional<bridge::DizSpiegel> mirror = handle();
  if (!mirror || !m_parts.rooms.isLoaded()) co_return std::nullopt;
  std::optional<QString> failure;
  try {
    const std::optional<bridge::EventRecord> event = co_await bridge::nativeFetchEvent(*mirror, roomId, eventId);
    // Counted before the result is looked at, since "no such event" is also an answer. The
    // conversion below is inside the try block too, so an error there likewise ends as none.
    log::DebugLog::instance().recordNative(kEventKey);
    if (!event) co_return std::nullopt;
    co_return DizMessage::fromEvent(*event, roomId);
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  log::devLog(QStringLiteral("Spiegel"), QStringLiteral("Ereignis über Native fehlgeschlagen, nutze SDK: ") + *failure);
  log::DebugLog::instance().recordFallback(kEventKey, failure);
  co_return std::nullopt;
}

QCoro::Task<std::optional<DizMessage>> RoomSending::decryptedPreview(QString roomId) {
  const std::optional<bridge::DizSpiegel> mirror = handle();
  if (!mirror || !m_parts.rooms.isLoaded()) co_return std::nullopt;
  std::optional<QString> failure;
  try {
    const std::optional<bridge::RoomSummary> summary = co_await bridge::nativeDecryptedPreview(*mirror, roomId);
    log::DebugLog::instance().recordNative(kPreviewKey);
    // A last message that could not be decrypted is treated like a missing one. Otherwise the
    // whole summary is converted and only its message is kept.
    if (summary && summary->lastMessage && !summary->lastMessage->undecryptable) {
      co_return DizRoom::fromSummary(*summary).lastMessage;
    }
    co_return std::nullopt;
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  log::DebugLog::instance().recordFallback(kPreviewKey, failure);
  co_return std::nullopt;
}

QCoro::Task<std::optional<DizRoom>> RoomSending::waitForRoom(QString roomId) {
  RoomMirror& rooms = m_parts.rooms;
  if (!rooms.isLoaded()) co_return std::nullopt;
  // A room that is already there is returned at once. There is no suspension between this look and
  // the connect below, so no change is missed in between on this thread.
  if (std::optional<DizRoom> now = rooms.room(roomId)) co_return now;
  const LifetimeGuard guard = m_lifetime.guard();
  const auto arrived = std::make_shared<OneShot>();
  // The connection has the OneShot as its context and ends with it. The lambda therefore holds a
  // plain pointer; a shared one would let the connection keep the OneShot alive. The signal does
  // not say which room changed, so the room is looked up each time.
  const QMetaObject::Connection watch =
      QObject::connect(&rooms, &RoomMirror::changed, arrived.get(), [&rooms, roomId, shot = arrived.get()] {
        if (rooms.room(roomId)) shot->complete();
      });
  bool found = false;
  try {
    found = co_await OneShot::wait(arrived, m_parts.clock, kRoomWait);
  } catch (...) {
    QObject::disconnect(watch);
    throw;
  }
  // Disconnected on the normal way as well as in the catch block above, so later changes no longer
  // reach the finished wait.
  QObject::disconnect(watch);
  guard.check();
  if (!found) co_return std::nullopt;
  // Read afresh because the OneShot only reports that the room was there; if it has gone again by
  // now, the result is none.
  co_return rooms.room(roomId);
}

}  // namespace diz::backend
