#include "chat/chat_provider.h"

#include "backend/base/one_shot.h"
#include "backend/services/rooms_facade.h"

#include <QCoroSignal>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace diz::chat {

using backend::DizMessage;

namespace {

constexpr std::chrono::seconds kTickerInterval{1};
constexpr double kProgressStep = 0.01;

}  // namespace

QCoro::Task<void> ChatProvider::sendText(QString text, TextSender send) {
  if (text.trimmed().isEmpty() || m_disposed) co_return;
  const bool admin = isAdmin();
  // The composer offers no send while the wait runs; a text that comes anyway is dropped.
  if (!admin && slowModeSecondsLeft() >= 1) co_return;
  const std::optional<DizMessage> target = m_replyTarget;
  clearReplyTarget();
  if (!admin && slowModeSeconds() > 0) {
    m_lastSendTime = m_parts.clock.now();
    restartTicker();
  }
  TextSender sender = send ? std::move(send) : m_parts.sendText;
  if (!sender) {
    backend::RoomsFacade& rooms = m_parts.rooms;
    sender = [&rooms](OutgoingText outgoing) -> QCoro::Task<void> {
      co_await rooms.sendTextMessage(outgoing.roomId, outgoing.text, outgoing.replyToEventId);
    };
  }
  OutgoingText outgoing{m_roomId, std::move(text)};
  if (target) {
    outgoing.replyToEventId = target->eventId;
    outgoing.replyToSenderId = target->senderId;
  }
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
  link->complete();
  if (failure) std::rethrow_exception(failure);
}

int ChatProvider::slowModeSeconds() const {
  try {
    return int(std::max<qint64>(0, channelConfigInt("slow_mode_seconds").value_or(0)));
  } catch (...) {
    return 0;
  }
}

int ChatProvider::slowModeSecondsLeft() const {
  const int seconds = slowModeSeconds();
  if (seconds < 1 || !m_lastSendTime) return 0;
  const qint64 elapsed = m_lastSendTime->secsTo(m_parts.clock.now());
  const qint64 left = seconds - elapsed;
  return left < 1 ? 0 : int(left);
}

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
  if (total <= 0) return;
  onConversionProgress(std::clamp(double(sent) / double(total), 0.0, 1.0));
}

void ChatProvider::onConversionProgress(double fraction) {
  if (m_uploadProgress && std::abs(fraction - *m_uploadProgress) < kProgressStep) return;
  m_uploadProgress = fraction;
  notify();
}

}  // namespace diz::chat
