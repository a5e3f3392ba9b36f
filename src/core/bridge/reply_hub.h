#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>

#include <coroutine>
#include <optional>
#include <utility>

namespace diz::bridge {

// Receives reply frames that native threads post and resumes the waiting call on the UI
// thread. One per process: the posting entry the library calls is a plain C function.
class ReplyHub : public QObject {
  Q_OBJECT

 public:
  // Created on first use, in the thread that first uses it (the UI thread).
  static ReplyHub& instance();

  // A new reply port, registered as waiting.
  qint64 openPort();
  // Cancels the call of a port: a reply that arrives for it later is dropped (its copy freed),
  // and the waiter it had is never resumed. For a call that never reached the library, or
  // whose awaiter went before the reply came.
  void cancel(qint64 port);
  // Opened, not yet answered and taken, not cancelled.
  bool isPending(qint64 port) const { return m_pending.contains(port); }

  bool hasReply(qint64 port) const;
  void setWaiter(qint64 port, std::coroutine_handle<> waiter);
  QByteArray takeReply(qint64 port);

  // The posting entry handed to the library; any thread.
  static void post(qint64 port, const quint8* data, qint32 length);

  // Awaits the reply of one port, once. It owns the port until the reply is taken: when it goes
  // first, with the frame of the coroutine that awaits it, it cancels the call, so a late reply
  // is dropped instead of resuming a frame that is gone.
  class PendingReply {
   public:
    explicit PendingReply(qint64 port) : m_port(port) {}
    PendingReply(PendingReply&& other) noexcept : m_port(std::exchange(other.m_port, 0)) {}
    PendingReply& operator=(PendingReply&&) = delete;
    ~PendingReply() {
      if (m_port) ReplyHub::instance().cancel(m_port);
    }

    qint64 port() const { return m_port; }
    bool await_ready() const { return ReplyHub::instance().hasReply(m_port); }
    void await_suspend(std::coroutine_handle<> h) const { ReplyHub::instance().setWaiter(m_port, h); }
    QByteArray await_resume() { return ReplyHub::instance().takeReply(std::exchange(m_port, 0)); }

   private:
    qint64 m_port;  // 0 once the reply is taken; ports start at 1
  };

 private:
  explicit ReplyHub(QObject* parent = nullptr) : QObject(parent) {}
  void deliver(qint64 port, const QByteArray& frame);

  struct Pending {
    std::optional<QByteArray> reply;
    std::coroutine_handle<> waiter;
  };
  QHash<qint64, Pending> m_pending;
  qint64 m_nextPort = 1;
};

}  // namespace diz::bridge
