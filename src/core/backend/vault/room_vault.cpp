#include "backend/vault/room_vault.h"

#include "backend/state/room_state_sync.h"
#include "backend/state/state_cache.h"

namespace diz::backend {

RoomVault::RoomVault(StateCache& cache, RoomsFacade& rooms, RoomStateSync& sync, QObject* parent)
    : QObject(parent), m_rooms(rooms), m_sync(sync) {
  connect(&cache, &StateCache::changed, this, &RoomVault::stateChanged);
}

void RoomVault::checkWriteAllowed(const QString&, const QString&, const std::optional<QString>&) {}

std::optional<Json> RoomVault::readDecryptedState(const QString& roomId, const QString& type,
                                                  const QString& stateKey, const std::optional<QString>&) {
  return m_sync.readCachedState(roomId, type, stateKey);
}

StateContentMap RoomVault::readAllDecrypted(const QString& roomId, const QString& type,
                                            const std::optional<QString>&) {
  return m_sync.readAllCached(roomId, type);
}

StateSenderMap RoomVault::readAllDecryptedWithSender(const QString& roomId, const QString& type) {
  return m_sync.readAllWithSender(roomId, type);
}

QCoro::Task<StateContentMap> RoomVault::readDecryptedStates(QString roomId, QString type) {
  co_return co_await m_sync.fetchAll(roomId, type);
}

QCoro::Task<void> RoomVault::writeEncryptedState(QString roomId, QString type, QString stateKey, Json content,
                                                 std::optional<QString>) {
  co_await m_sync.putLocalState(roomId, type, stateKey, std::move(content));
}

QCoro::Task<void> RoomVault::redactEvent(QString roomId, QString eventId, std::optional<QString> reason) {
  co_await m_sync.redact(roomId, eventId, reason);
}

QCoro::Task<std::optional<QString>> RoomVault::sendEvent(QString roomId, Json content, QString type,
                                                         bool immediate) {
  co_return co_await m_sync.send(roomId, std::move(content), type, immediate);
}

void RoomVault::requestRingKeys(const QString&) {}

void RoomVault::clearCaches() {}

QCoro::Task<Json> RoomVault::sealTimeContent(QString, QString, Json content, QString) { co_return content; }

}  // namespace diz::backend
