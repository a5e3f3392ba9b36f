#include "bridge/reply_hub.h"

#include <QCoreApplication>

#include <atomic>

namespace diz::bridge {

namespace {
std::atomic<ReplyHub*> g_hub{nullptr};
}

ReplyHub& ReplyHub::instance() {
  ReplyHub* hub = g_hub.load();
  if (!hub) {
    // Never deleted: native threads may still post while the process ends.
    hub = new ReplyHub();
    g_hub.store(hub);
  }
  return *hub;
}

qint64 ReplyHub::openPort() {
  const qint64 port = m_nextPort++;
  m_pending.insert(port, Pending{});
  return port;
}

void ReplyHub::cancel(qint64 port) { m_pending.remove(port); }

bool ReplyHub::hasReply(qint64 port) const {
  auto it = m_pending.constFind(port);
  return it != m_pending.constEnd() && it->reply.has_value();
}

void ReplyHub::setWaiter(qint64 port, std::coroutine_handle<> waiter) { m_pending[port].waiter = waiter; }

QByteArray ReplyHub::takeReply(qint64 port) {
  auto it = m_pending.find(port);
  if (it == m_pending.end() || !it->reply) return {};
  QByteArray frame = std::move(*it->reply);
  m_pending.erase(it);
  return frame;
}

void ReplyHub::post(qint64 port, const quint8* data, qint32 length) {
  ReplyHub* hub = g_hub.load();
  if (!hub || !QCoreApplication::instance() || length < 0) return;
  // Copy now: the library frees its frame when this returns.
  QByteArray frame(reinterpret_cast<const char*>(data), length);
  QMetaObject::invokeMethod(
      hub, [hub, port, frame = std::move(frame)]() { hub->deliver(port, frame); }, Qt::QueuedConnection);
}

void ReplyHub::deliver(qint64 port, const QByteArray& frame) {
  auto it = m_pending.find(port);
  // A port that is unknown, cancelled or already answered: a stray, late or second reply is
  // dropped.
  if (it == m_pending.end() || it->reply) return;
  it->reply = frame;
  if (std::coroutine_handle<> waiter = std::exchange(it->waiter, nullptr)) waiter.resume();
}

}  // namespace diz::bridge

#include "moc_reply_hub.cpp"  // NOLINT(bugprone-suspicious-include): moc output
