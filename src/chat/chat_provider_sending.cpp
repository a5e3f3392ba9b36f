/*
 * Sends what the user puts into the chat and cancels or repeats own sends. Texts pass the
 * slow-mode check, take the reply target with them and queue behind one another through a chain of
 * one-shot signals; the other sends go out without that queue. File and voice sends share the
 * upload state and end it on success and failure alike while the chat lives. Sticker, file and
 * voice sends ask the lifetime guard after waiting, because the chat can be gone by then.
 */
#include "chat/chat_provider.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/one_shot.h"
#include "backend/services/rooms_facade.h"
#include "backend/timeline/room_timeline.h"
#include "base/diz_error.h"
#include "chat/composer/upload_report.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace diz::chat {

using backend::DizMessage;
using backend::DizSendState;

namespace {

constexpr std::chrono::seconds kTickerInterval{1};
constexpr double kProgressStep = 0.01;

}  // namespace

QCoro::Task<void> ChatProvider::sendText(QString text, TextSender send) {
  return sendText(ComposedText{std::move(text)}, {}, std::move(send));
}

QCoro::Task<void> ChatProvider::sendText(ComposedText composed, PendingLinkPreview preview, TextSender send) {
  if (composed.body.trimmed().isEmpty() || m_disposed) co_return;
  // The composer offers no send while the wait runs; a text that comes anyway is dropped.
  if (heldBySlowMode()) co_return;
  // Copied first, since clearing empties the member. The target is used up here, even if the send
  // fails later.
  const std::optional<DizMessage> target = m_replyTarget;
  clearReplyTarget();
  // The wait starts when the text is accepted, not when it arrives, so a second text is held back
  // while the first is still on its way.
  noteSlowModeSend();
  TextSender sender = send ? std::move(send) : m_parts.sendText;
  if (!sender) {
    const ChatSendingParts parts = sendingParts();
    // The captures live in the function object, not in its coroutine; sendAfter keeps that object
    // in its own frame until the send ends. Capturing the parts instead of this keeps the send
    // independent of the chat object.
    sender = [parts](OutgoingText outgoing) -> QCoro::Task<void> {
      std::optional<OutgoingLinkPreview> card;
      if (outgoing.preview) {
        try {
          // Awaited within the text's turn in the chain, so a slow preview also delays the texts
          // behind it.
          card = co_await outgoing.preview();
        } catch (...) {
          // A preview that failed leaves the text without its card.
        }
      }
      co_await sendChatText(parts, outgoing.roomId, outgoing.text, std::move(card), outgoing.mentions,
                            outgoing.replyToEventId, outgoing.replyToSenderId);
    };
  }
  OutgoingText outgoing{m_roomId, std::move(composed.body)};
  outgoing.mentions = std::move(composed.mentions);
  outgoing.preview = std::move(preview);
  if (target) {
    outgoing.replyToEventId = target->eventId;
    outgoing.replyToSenderId = target->senderId;
  }
  // The swap happens before this coroutine first suspends, so the order of the calls fixes the
  // order of sending. With texts A and B, A leaves its link in m_sendChain and B takes that link
  // as the one to wait for.
  std::shared_ptr<backend::OneShot> previous = std::exchange(m_sendChain, std::make_shared<backend::OneShot>());
  co_await sendAfter(std::move(previous), m_sendChain, std::move(sender), std::move(outgoing));
}

QCoro::Task<void> ChatProvider::sendAfter(std::shared_ptr<backend::OneShot> previous,
                                          std::shared_ptr<backend::OneShot> link, TextSender send, OutgoingText text) {
  // Locals only from here on: the chain goes on even when the chat is gone meanwhile.
  if (!previous->isDone()) co_await qCoro(previous.get(), &backend::OneShot::done);
  std::exception_ptr failure;
  try {
    co_await send(std::move(text));
  } catch (...) {
    failure = std::current_exception();
  }
  // Completed before the rethrow: the next text waits on this link, and a failure that left it
  // open would block the chain.
  link->complete();
  if (failure) std::rethrow_exception(failure);
}

// A missing setting, a negative number and a read that throws all give 0, meaning no slow mode.
int ChatProvider::slowModeSeconds() const {
  try {
    return int(std::max<qint64>(0, channelConfigInt("slow_mode_seconds").value_or(0)));
  } catch (...) {
    return 0;
  }
}

// With 30 seconds set and a send 12 seconds ago, 18 are left; from 30 seconds on the result is 0.
int ChatProvider::slowModeSecondsLeft() const {
  const int seconds = slowModeSeconds();
  if (seconds < 1 || !m_lastSendTime) return 0;
  const qint64 elapsed = m_lastSendTime->secsTo(m_parts.clock.now());
  const qint64 left = seconds - elapsed;
  return left < 1 ? 0 : int(left);
}

// A new id retires the previous ticker: after a restart from 4 to 5, the pending callback of 4
// finds a different m_tickerId and ends without re-arming, so two tickers never count side by
// side.
void ChatProvider::restartTicker() {
  const quint64 tickerId = m_nextTickerId++;
  m_tickerId = tickerId;
  m_parts.clock.callLater(kTickerInterval, this, [this, tickerId] { tick(tickerId); });
}

void ChatProvider::tick(quint64 tickerId) {
  if (tickerId != m_tickerId || m_disposed) return;
  if (slowModeSecondsLeft() < 1) {
    m_tickerId = 0;
  } else {
    m_parts.clock.callLater(kTickerInterval, this, [this, tickerId] { tick(tickerId); });
  }
  notify();
}

bool ChatProvider::heldBySlowMode() const { return !isAdmin() && slowModeSecondsLeft() >= 1; }

void ChatProvider::noteSlowModeSend() {
  if (isAdmin() || slowModeSeconds() < 1) return;
  m_lastSendTime = m_parts.clock.now();
  restartTicker();
}

QCoro::Task<void> ChatProvider::sendRespectingSlowMode(OutgoingSticker sticker) {
  if (m_disposed || heldBySlowMode()) co_return;
  const ChatSendingParts parts = sendingParts();
  const QString roomId = m_roomId;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await sendSticker(parts, roomId, std::move(sticker));
  guard.check();
  // Unlike a text, a sticker starts the wait only once it was sent; an error from sendSticker
  // skips this line.
  noteSlowModeSend();
}

void ChatProvider::endUpload() {
  m_sending = false;
  m_convertingVideo = false;
  m_uploadProgress.reset();
  m_uploadFileName.reset();
  notify();
}

QCoro::Task<void> ChatProvider::sendPickedFile(QString path) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QString name = QFileInfo(path).fileName();
  m_sending = true;
  m_uploadProgress.reset();
  m_uploadFileName = name;
  notify();
  // Held back so that the upload state is cleared before the caller gets the error.
  std::exception_ptr failure;
  try {
    const QMimeDatabase types;
    const QMimeType looked = types.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    const QString type = looked.isDefault() ? QStringLiteral("application/octet-stream") : looked.name();
    if (type.startsWith(QStringLiteral("video/"))) {
      // Videos go as they are: the conversion hands the file back unchanged.
      m_convertingVideo = true;
      notify();
      m_convertingVideo = false;
      m_uploadProgress.reset();
      notify();
    }
    // Read beside the UI thread: a large file would stall the window.
    QFuture<std::optional<QByteArray>> reading = QtConcurrent::run([path]() -> std::optional<QByteArray> {
      QFile file(path);
      // An empty optional means the file could not be opened; a file without content still goes on
      // as an empty byte array.
      if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
      return file.readAll();
    });
    std::optional<QByteArray> bytes = co_await reading;
    guard.check();
    if (!bytes) throw DizError(QStringLiteral("Datei nicht lesbar: ") + name);
    backend::OutgoingAttachment attachment{std::move(*bytes), name, type};
    if (type.startsWith(QStringLiteral("image/"))) {
      QByteArray original = attachment.bytes;
      attachment = co_await prepareImageForUpload(std::move(original), name);
      guard.check();
    }
    // Checked after the image preparation, so the limit applies to the bytes that are uploaded.
    checkUploadSize(attachment.bytes.size(), m_parts.pickText);
    const backend::RoomSending::ProgressFunction progress = [this, guard](qint64 sent, qint64 total) {
      // The callback can come after the chat is gone, so it asks the guard before it uses this.
      if (guard.alive()) onUploadProgress(sent, total);
    };
    const QString roomId = m_roomId;
    const std::optional<Json> noExtra;
    // Taken now because the attachment is moved into the send, while the report needs the size
    // afterwards.
    const qint64 size = attachment.bytes.size();
    const UploadReportParts report{m_parts.rooms, m_parts.storageReports};
    const std::optional<QString> eventId =
        co_await m_parts.rooms.sendFile(roomId, std::move(attachment), noExtra, progress);
    backend::startDetached(reportUploadedMedia(report, roomId, eventId, size));
  } catch (...) {
    failure = std::current_exception();
  }
  if (guard.alive()) endUpload();
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> ChatProvider::sendVoiceMessage(QString path, qint64 durationMs) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_sending = true;
  notify();
  try {
    QFile file(path);
    const QString name = QFileInfo(path).fileName();
    if (!file.open(QIODevice::ReadOnly)) throw DizError(QStringLiteral("Datei nicht lesbar: ") + name);
    backend::OutgoingAttachment attachment{file.readAll(), name, voiceMimeTypeOf(name)};
    // Closed before the removal below, as some platforms refuse to delete an open file.
    file.close();
    attachment.duration = std::chrono::milliseconds(durationMs);
    const QString roomId = m_roomId;
    const std::optional<Json> extra = voiceMessageExtra(durationMs);
    const qint64 size = attachment.bytes.size();
    const UploadReportParts report{m_parts.rooms, m_parts.storageReports};
    const std::optional<QString> eventId = co_await m_parts.rooms.sendFile(roomId, std::move(attachment), extra);
    backend::startDetached(reportUploadedMedia(report, roomId, eventId, size));
    QFile::remove(path);
  } catch (...) {
    // A failed send leaves no recording behind either.
    QFile::remove(path);
    // A failed recording shares m_loadError with a failed opening; the notify below announces it.
    if (guard.alive()) m_loadError = backend::errorText(std::current_exception());
  }
  if (!guard.alive()) co_return;
  m_sending = false;
  notify();
}

QCoro::Task<void> ChatProvider::sendTyping(bool typing) {
  if (m_disposed) co_return;
  try {
    co_await m_parts.rooms.sendTyping(m_roomId, typing);
  } catch (...) {
    // A lost typing notice changes nothing the user relies on.
  }
}

std::optional<DizMessage> ChatProvider::ownEcho(const QString& eventOrTxnId) const {
  if (!m_timeline) return std::nullopt;
  const std::optional<QString> me = m_parts.ownUserId ? m_parts.ownUserId() : std::nullopt;
  for (const DizMessage& message : m_timeline->messageSnapshot()) {
    if (message.eventId != eventOrTxnId) continue;
    // The first match decides: a message of another sender ends the search without a result. With
    // no known user id the sender is not compared.
    if (me && message.senderId != *me) return std::nullopt;
    return message;
  }
  return std::nullopt;
}

QCoro::Task<bool> ChatProvider::cancelSend(QString eventOrTxnId) {
  const std::optional<DizMessage> echo = ownEcho(eventOrTxnId);
  if (!echo || echo->sendState == DizSendState::synced) co_return false;
  const QString roomId = m_roomId;
  co_return co_await m_parts.rooms.cancelSend(roomId, eventOrTxnId);
}

QCoro::Task<void> ChatProvider::retrySend(QString eventOrTxnId) {
  const std::optional<DizMessage> echo = ownEcho(eventOrTxnId);
  if (!echo || echo->sendState != DizSendState::error) co_return;
  const QString roomId = m_roomId;
  // The failed echo goes first, so the new send's echo is the only copy the list shows.
  const bool removed = co_await m_parts.rooms.cancelSend(roomId, eventOrTxnId);
  // Without a removal the old echo may still stand, and sending again would show the message
  // twice.
  if (!removed) co_return;
  // The echo is a copy, so its type and content outlast the removal. The repeat goes straight to
  // sendEvent, past the text chain and the slow-mode check.
  const Json content = *echo->content;
  co_await m_parts.rooms.sendEvent(roomId, echo->eventType, content);
}

void ChatProvider::setReplyTarget(const DizMessage& message) {
  m_replyTarget = message;
  notify();
}

void ChatProvider::clearReplyTarget() {
  m_replyTarget.reset();
  notify();
}

void ChatProvider::setSending(bool sending, std::optional<QString> fileName) {
  m_sending = sending;
  m_uploadFileName = std::move(fileName);
  if (!sending) m_uploadProgress.reset();
  notify();
}

void ChatProvider::onUploadProgress(qint64 sent, qint64 total) {
  // A zero or negative total yields no usable fraction. Otherwise 50 of 200 bytes become 0.25.
  if (total <= 0) return;
  onConversionProgress(std::clamp(double(sent) / double(total), 0.0, 1.0));
}

void ChatProvider::onConversionProgress(double fraction) {
  // Compared with the last value kept, not the last one reported, so small steps add up: after
  // 0.25, 0.255 is dropped and 0.27 is shown.
  if (m_uploadProgress && std::abs(fraction - *m_uploadProgress) < kProgressStep) return;
  m_uploadProgress = fraction;
  notify();
}

}  // namespace diz::chat
