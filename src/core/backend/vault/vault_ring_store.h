#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/json_fwd.h"
#include "backend/base/lifetime_token.h"
#include "backend/vault/vault_key_ring.h"
#include "backend/vault/vault_ring_changes.h"
#include "base/diz_error.h"
#include "bridge/native_handle.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {

class ProtectedKeyStore;
class RoomStateFill;
class SecureStore;

// An opened ring's keys by key id; Qt's shared map, so handing it out copies nothing.
using RingKeysView = QMap<QString, QByteArray>;

// Switching a ring's vault on failed; the text is for the user.
class VaultSetupError : public DizError {
 public:
  using DizError::DizError;
};

// The account's store of vault key rings: the rings open on this device, loaded from the
// secure store (space and room rings) or the protected key store (section rings). A section
// ring closes after five minutes without use, and 30 s after the app went to the background;
// space and room rings stay open until sign-out. Without a secure store rings live in memory.
class VaultRingStore {
 public:
  using MetaReader =
      std::function<std::optional<Json>(const QString& roomId, const QString& type, const QString& stateKey)>;
  using StatePort = std::function<QCoro::Task<void>(QString roomId, QString type, QString stateKey, Json content)>;
  using RingRequest = std::function<QCoro::Task<void>(QString ringId, bool force)>;

  static constexpr std::chrono::seconds kLongIdle{300};
  static constexpr std::chrono::seconds kShortIdle{30};

  explicit VaultRingStore(RoomStateFill& fill, Clock clock = {});
  ~VaultRingStore();
  VaultRingStore(const VaultRingStore&) = delete;
  VaultRingStore& operator=(const VaultRingStore&) = delete;

  RoomStateFill& roomStateFill() const { return m_fill; }

  // Where rings are kept; the own user id names their entries.
  void setStores(std::shared_ptr<SecureStore> secure, std::function<QString()> ownUserId);
  // The reader of the ring meta with the own writes laid over it (RoomStateAccess::readState);
  // empty: the cached state.
  void setMetaReader(MetaReader reader) { m_metaReader = std::move(reader); }
  // Writes of the ring meta (RoomStateFill::putLocalState); empty: such writes fail.
  void setStatePort(StatePort port) { m_statePort = std::move(port); }
  // Called when a ring closed by its timer (the vault's caches go with it).
  void setOnClosed(std::function<void(const QString& ringId)> onClosed) { m_onClosed = std::move(onClosed); }
  // Called when a protected ring was opened (waiting requests are checked again).
  void setOnOpened(std::function<void(const QString& ringId)> onOpened) { m_onOpened = std::move(onOpened); }
  // Asks the other devices for a ring.
  void setRingRequest(RingRequest request) { m_ringRequest = std::move(request); }
  // The device owner's check that releases a protected ring (the start sets DeviceAuth's);
  // without one section rings are neither stored under protection nor opened.
  using OwnerCheck = std::function<QCoro::Task<bool>(QString reason)>;
  void setOwnerCheck(OwnerCheck check);

  bool isRingOpen(const QString& ringId) const { return m_opened.contains(ringId); }
  std::optional<VaultKeyRing> openedRing(const QString& ringId) const;
  // The open ring's keys, refreshing a section ring's timer; none when closed.
  std::optional<RingKeysView> openRingKeys(const QString& ringId);
  // Restarts an open section ring's timer: five minutes, or 30 s (short); nothing for others.
  void touchRing(const QString& ringId, bool longPeriod = true);
  // The app left the foreground (open section rings get the short period) or came back.
  void setForeground(bool foreground);

  QCoro::Task<std::optional<VaultKeyRing>> loadRing(QString ringId);
  QCoro::Task<std::optional<RingKeysView>> openRing(QString ringId);
  QCoro::Task<void> storeRing(QString ringId, VaultKeyRing ring);
  // Opens a section ring through the protected key store; the reason is shown to the owner.
  QCoro::Task<std::optional<VaultKeyRing>> openProtectedRing(QString ringId, QString reason);
  // Switches the ring's vault on; fails with VaultSetupError.
  QCoro::Task<VaultKeyRing> enableVault(QString ringId);
  QCoro::Task<void> deleteRing(QString ringId);
  // A new epoch: every old key and a fresh current one, stored, and announced in the ring's
  // meta ("since" kept, "rotated_at" now). Fails with "Vault: Rotation ohne Schlüsselring"
  // without a ring here.
  QCoro::Task<VaultKeyRing> rotate(QString ringId);
  void closeRing(const QString& ringId);
  // Sign-out: every ring and timer goes.
  void clearAll();
  // How many rings closed by their timer.
  int changes() const { return m_changes; }
  // Sent whenever a ring opens, closes or is stored anew on this device.
  VaultRingChanges& changeSignal() { return m_changeSignal; }

  // The account's secret storage under the recovery key: the mirror's handle as it is at the
  // moment of each call, and the mirrored spaces in mirror order (empty while the mirror is not
  // loaded).
  struct SecretStoragePorts {
    std::function<std::optional<bridge::DizSpiegel>()> handle;
    std::function<QStringList()> spaceIds;
  };
  void setSecretStoragePorts(SecretStoragePorts ports) { m_secretPorts = std::move(ports); }
  // Every ring of the joined spaces whose vault is on: a ring held here is stored as the secret
  // "com.diz.vault." + ring id, one missing here is fetched and merged. One ring that fails is
  // logged and skipped.
  QCoro::Task<void> syncWithSecretStorage(QString recoveryKey);
  QCoro::Task<void> syncRingWithSecretStorage(QString ringId, QString recoveryKey);
  // The section rings of a space whose vault is on, from its "com.diz.section" entries.
  QStringList protectedSectionRings(const QString& spaceId) const;

  // Readers of the ring meta (com.diz.vault in the ring's room under its section key).
  bool isVaultEnabled(const QString& ringId) const;
  // "current_kid"; empty when there is none.
  QString currentKid(const QString& ringId) const;
  std::optional<QDateTime> lastRotation(const QString& ringId) const;
  // The epoch for new writes: the key the room state names, else the ring's own current one;
  // none when the ring is closed or lacks that key.
  std::optional<RingEpoch> currentRingKey(const QString& ringId) const;

  // Merges a received ring into the stored one (VaultKeyRing::merge), follows the current key
  // the room state names when held, keeps it open and stores it. A ring with any key that is
  // not kRingKeyBytes long is refused whole (logged, nothing stored).
  static constexpr qsizetype kRingKeyBytes = 32;
  QCoro::Task<void> mergeRing(QString ringId, VaultKeyRing received);

 private:
  std::optional<Json> cachedMeta(const QString& ringId) const;
  QString storageKey(const QString& ringId) const;

  RoomStateFill& m_fill;
  Clock m_clock;
  std::shared_ptr<SecureStore> m_secure;
  std::unique_ptr<ProtectedKeyStore> m_protectedKeys;
  OwnerCheck m_ownerCheck;
  std::function<QString()> m_ownUserId;
  MetaReader m_metaReader;
  StatePort m_statePort;
  std::function<void(const QString&)> m_onClosed;
  std::function<void(const QString&)> m_onOpened;
  RingRequest m_ringRequest;
  SecretStoragePorts m_secretPorts;
  VaultRingChanges m_changeSignal;
  QHash<QString, VaultKeyRing> m_opened;
  // The generation of each open section ring's timer; an older timer finds another one.
  QHash<QString, quint64> m_timers;
  quint64 m_timerGeneration = 0;
  QSet<QString> m_protectedRings;
  bool m_background = false;
  int m_changes = 0;
  // The context of the timers: they end with the store.
  QObject m_timerContext;
  LifetimeToken m_lifetime{"VaultRingStore"};
};

}  // namespace diz::backend
