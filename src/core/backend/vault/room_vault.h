#pragma once

#include "backend/base/json.h"
#include "backend/state/state_content_map.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace diz::backend {

class RoomStateSync;
class RoomsFacade;
class StateCache;

// The vault between room-state access and the cached and native state. For now no ring has its
// vault switched on: every write is allowed and all content passes through unchanged.
class RoomVault : public QObject {
  Q_OBJECT

 public:
  RoomVault(StateCache& cache, RoomsFacade& rooms, RoomStateSync& sync, QObject* parent = nullptr);

  RoomStateSync& stateSync() const { return m_sync; }

  // Fails with PluginDataLockedException when the ring is a closed protected section.
  virtual void checkWriteAllowed(const QString& roomId, const QString& type, const std::optional<QString>& ringId);

  virtual std::optional<Json> readDecryptedState(const QString& roomId, const QString& type,
                                                 const QString& stateKey, const std::optional<QString>& ringId);
  virtual StateContentMap readAllDecrypted(const QString& roomId, const QString& type,
                                           const std::optional<QString>& ringId);
  virtual StateSenderMap readAllDecryptedWithSender(const QString& roomId, const QString& type);
  // All items of the type fetched from the server ("fetchAll"), decrypted.
  virtual QCoro::Task<StateContentMap> readDecryptedStates(QString roomId, QString type);

  virtual QCoro::Task<void> writeEncryptedState(QString roomId, QString type, QString stateKey, Json content,
                                                std::optional<QString> ringId);
  virtual QCoro::Task<void> redactEvent(QString roomId, QString eventId, std::optional<QString> reason);
  virtual QCoro::Task<std::optional<QString>> sendEvent(QString roomId, Json content, QString type, bool immediate);

  virtual void requestRingKeys(const QString& ringId);
  virtual void clearCaches();
  virtual QCoro::Task<Json> sealTimeContent(QString roomId, QString stateKey, Json content, QString ringId);

 signals:
  // The cached state changed (as the vault reads it).
  void stateChanged();

 private:
  RoomsFacade& m_rooms;
  RoomStateSync& m_sync;
};

}  // namespace diz::backend
