#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/backend_models.h"
#include "backend/base/json.h"
#include "backend/base/lifetime_token.h"
#include "backend/timeline/outgoing_attachment.h"
#include "bridge/native_handle.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {

class RoomMirror;
class RoomTimeline;

// The message paths of the rooms: text with replies and edits, reactions, files with upload
// progress and an image preview, opening a timeline, single events and the decrypted preview of
// a room's last message. The three sends wait up to 30 s for the mirror when it is not open yet.
class RoomSending {
 public:
  using HandleFunction = std::function<std::optional<bridge::DizSpiegel>()>;
  // Waits at most the limit for the mirror's ready signal; true when it came.
  using ReadyWait = std::function<QCoro::Task<bool>(std::chrono::milliseconds limit)>;
  using PreviewMaker = std::function<std::optional<ImagePreview>(const QByteArray& imageBytes)>;
  using ProgressFunction = std::function<void(qint64 sent, qint64 total)>;

  struct Parts {
    HandleFunction mirrorHandle;
    ReadyWait mirrorReady;
    RoomMirror& rooms;
    Clock clock{};
    // Empty: makeImagePreview. Runs on a worker thread.
    PreviewMaker makePreview{};
  };

  explicit RoomSending(Parts parts);

  // The mirror handle, after waiting up to 30 s for the mirror when there is none yet.
  QCoro::Task<std::optional<bridge::DizSpiegel>> awaitMirror();
  // The new event's id; empty for an edit, for which the core names none.
  QCoro::Task<QString> sendTextMessage(QString roomId, QString text, std::optional<QString> replyTo = std::nullopt,
                                       std::optional<QString> editOf = std::nullopt);
  // One event of any type, with its local echo until the server has it.
  QCoro::Task<void> sendEvent(QString roomId, QString type, Json content);
  // Removes an own send that failed or has not gone out yet, with its echo (op 23); false when
  // it is on its way, done or unknown.
  QCoro::Task<bool> cancelSend(QString roomId, QString transactionId);
  QCoro::Task<void> react(QString roomId, QString eventId, QString reactionKey);
  // The new event's id, or none when the core got none in time. `onProgress` hears (sent, total)
  // while the upload runs.
  QCoro::Task<std::optional<QString>> sendFile(QString roomId, OutgoingAttachment attachment,
                                               std::optional<Json> extraContent = std::nullopt,
                                               ProgressFunction onProgress = {});
  // Fails with NoSdkPathError("Zeitleiste öffnen") in every unsuccessful case.
  QCoro::Task<std::shared_ptr<RoomTimeline>> openTimeline(QString roomId);
  // Reads never fail: none instead.
  QCoro::Task<std::optional<DizMessage>> fetchEvent(QString roomId, QString eventId);
  QCoro::Task<std::optional<DizMessage>> decryptedPreview(QString roomId);
  // The mirrored room, waiting up to 10 s for it to show up; none before the room list.
  QCoro::Task<std::optional<DizRoom>> waitForRoom(QString roomId);

  // The content of a text message, with the reply relation when `replyTo` is given.
  static Json textContent(const QString& text, const std::optional<QString>& replyTo);

 private:
  // After a failed send: passes the error on, counting and logging by whether it was a refusal
  // by the server or the room list was loaded. Every fallback of these paths fails, so the
  // caller always gets the first error.
  [[noreturn]] void failAfterSend(const QString& key, const std::exception_ptr& error) const;
  std::optional<bridge::DizSpiegel> handle() const;
  // The sent event's id.
  QCoro::Task<QString> sendOn(bridge::DizSpiegel mirror, QString roomId, QString type, Json content);

  Parts m_parts;
  LifetimeToken m_lifetime{"RoomSending"};
};

}  // namespace diz::backend
