#pragma once

// The native calls of one store as the sync loop sees them, answered by the test: each sync
// call waits until the test answers or fails it, and its reply arrives by queued invocation,
// as the core's replies do. An abort ends the call in flight as the core does.

#include "backend/base/one_shot.h"
#include "backend/mirror/mirror_sync_loop.h"
#include "bridge/records.h"

#include <QCoroSignal>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace diz::backend::testing {

class FakeNativeSync {
 public:
  struct Call {
    std::optional<QString> since;
    int pollSeconds = -1;
  };
  static inline const QString kWakeAbortText = QStringLiteral("Abgleich abgebrochen (Weckruf)");

  QList<Call> calls;
  int aborts = 0;
  int sessionRejections = 0;

  // A call waits for its answer.
  bool waiting() const { return m_current && !m_current->settled; }
  void answer(bridge::SyncResult result) { settle(std::move(result), std::nullopt); }
  void fail(const QString& text) { settle({}, text); }

  MirrorSyncLoop::Calls loopCalls() {
    MirrorSyncLoop::Calls c;
    c.sync = [this](std::optional<QString> since, int pollSeconds) { return sync(std::move(since), pollSeconds); };
    c.abort = [this] { return abort(); };
    c.sessionRejected = [this] { ++sessionRejections; };
    return c;
  }

 private:
  struct Pending {
    std::shared_ptr<OneShot> shot = std::make_shared<OneShot>();
    bool settled = false;
    bridge::SyncResult result;
    std::optional<QString> failure;
  };

  QCoro::Task<bridge::SyncResult> sync(std::optional<QString> since, int pollSeconds) {
    calls.append(Call{std::move(since), pollSeconds});
    const auto pending = std::make_shared<Pending>();
    m_current = pending;
    co_await qCoro(pending->shot.get(), &OneShot::done);
    if (pending->failure) throw std::runtime_error(pending->failure->toStdString());
    co_return std::as_const(pending->result);
  }

  QCoro::Task<void> abort() {
    ++aborts;
    if (waiting()) fail(kWakeAbortText);
    co_return;
  }

  void settle(bridge::SyncResult result, std::optional<QString> failure) {
    const std::shared_ptr<Pending> pending = m_current;
    if (!pending || pending->settled) throw std::logic_error("no sync call waits for an answer");
    pending->settled = true;
    pending->result = std::move(result);
    pending->failure = std::move(failure);
    QMetaObject::invokeMethod(
        pending->shot.get(), [pending] { pending->shot->complete(); }, Qt::QueuedConnection);
  }

  std::shared_ptr<Pending> m_current;
};

}  // namespace diz::backend::testing
