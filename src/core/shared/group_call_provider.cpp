#include "shared/group_call_provider.h"

#include "backend/base/detached_task.h"
#include "backend/base/json.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/state/room_state_access.h"

#include <QPointer>

namespace diz::shared {

namespace {

QCoro::Task<void> writeInstalledState(QString roomId, QString type, QString stateKey, Json content) {
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  co_await graph.roomStateAccess().writeState(std::move(roomId), std::move(type), std::move(stateKey),
                                              std::move(content));
}

// Into the room state of the account that keeps the call; nothing once that account is gone.
QCoro::Task<void> writeAccountState(std::weak_ptr<backend::AccountGraph> account, QString roomId, QString type,
                                    QString stateKey, Json content) {
  const std::shared_ptr<backend::AccountGraph> graph = account.lock();
  if (!graph) co_return;
  co_await graph->roomStateAccess().writeState(std::move(roomId), std::move(type), std::move(stateKey),
                                               std::move(content));
}

}  // namespace

GroupCallProvider::GroupCallProvider(StateWriter writeState, QObject* parent)
    : QObject(parent), m_writeState(writeState ? std::move(writeState) : StateWriter(writeInstalledState)) {}

GroupCallProvider& GroupCallProvider::of(backend::AccountGraph& graph) {
  if (GroupCallProvider* kept = graph.kept<GroupCallProvider>()) return *kept;
  const std::weak_ptr<backend::AccountGraph> account = graph.shared_from_this();
  return graph.keep(
      std::make_shared<GroupCallProvider>([account](QString roomId, QString type, QString stateKey, Json content) {
        return writeAccountState(account, std::move(roomId), std::move(type), std::move(stateKey), std::move(content));
      }));
}

GroupCallProvider* GroupCallProvider::find(backend::AccountGraph& graph) { return graph.kept<GroupCallProvider>(); }

void endAccountGroupCall(backend::AccountGraph& graph) { graph.release<GroupCallProvider>(); }

QStringList GroupCallProvider::participants() const {
  if (!connected()) return {};
  QStringList all;
  if (!m_local.isEmpty()) all << m_local;
  all << m_remote;
  return all;
}

void GroupCallProvider::joined(const QString& roomId, const QString& roomName, const QString& localParticipant) {
  m_callRoomId = roomId;
  m_roomName = roomName;
  m_local = localParticipant;
  m_remote.clear();
  m_microphoneOn = true;
  emit changed();
}

void GroupCallProvider::setRemoteParticipants(const QStringList& remote) {
  if (!connected() || remote == m_remote) return;
  m_remote = remote;
  emit changed();
}

void GroupCallProvider::toggleMicrophone() {
  if (!connected()) return;
  m_microphoneOn = !m_microphoneOn;
  emit changed();
}

void GroupCallProvider::leave() { backend::startDetached(leaveCall()); }

QCoro::Task<void> GroupCallProvider::leaveCall() {
  if (!connected()) co_return;
  const QPointer<GroupCallProvider> self(this);
  const QString roomId = m_callRoomId;
  if (m_remote.isEmpty()) {
    const StateWriter write = m_writeState;
    try {
      co_await write(roomId, kActiveCallType, QString(), Json::object());
    } catch (...) {
      // The call ends all the same; the room's mark goes stale with its age.
    }
  }
  if (!self || self->m_callRoomId != roomId) co_return;
  self->m_callRoomId.clear();
  self->m_roomName.clear();
  self->m_local.clear();
  self->m_remote.clear();
  self->m_microphoneOn = false;
  emit self->changed();
}

}  // namespace diz::shared
