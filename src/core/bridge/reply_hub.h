#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>

#include <coroutine>
#include <optional>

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
  // Forgets a port whose call never reached the library.
  void closePort(qint64 port);

  bool hasReply(qint64 port) const;
  void setWaiter(qint64 port, std::coroutine_handle<> waiter);
  QByteArray takeReply(qint64 port);

  // The posting entry handed to the library; any thread.
  static void post(qint64 port, const quint8* data, qint32 length);

  // Awaits the reply of one port.
  struct Awaiter {
    qint64 port;
    bool await_ready() const { return ReplyHub::instance().hasReply(port); }
    void await_suspend(std::coroutine_handle<> h) const { ReplyHub::instance().setWaiter(port, h); }
    QByteArray await_resume() const { return ReplyHub::instance().takeReply(port); }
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
