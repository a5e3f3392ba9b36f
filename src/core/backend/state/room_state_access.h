#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/json_fwd.h"
#include "backend/base/lifetime_token.h"
#include "backend/state/pending_writes.h"
#include "backend/state/state_content_map.h"
#include "backend/vault/vault_road.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {

class BackendSlots;
class OneShot;
class PowerLevelCheck;
class RoomStateApi;
class RoomStateFill;
class StateCache;
class StateOutbox;
struct FetchedStateEvent;

// The one door through which features read and write room state. Reads answer from memory:
// the cached server state, overlaid by writes still on their way (pending writes, at most
// 60 s) and by failed writes waiting in the outbox. Writes show at once and are sent without
// the caller waiting; a transient failure queues the write in the outbox, a refusal drops it
// and reports it through the account's slot.
class RoomStateAccess : public QObject {
  Q_OBJECT

 public:
  using UserIdFunction = std::function<std::optional<QString>()>;
  // Where reads, sends, redactions and the power-level checks go.
  struct StateParts {
    StateCache& cache;
    RoomStateApi& api;
    RoomStateFill& fill;
    PowerLevelCheck& powerLevels;
  };

  RoomStateAccess(UserIdFunction ownUserId, StateParts state, VaultRoad vault, StateOutbox& outbox,
                  BackendSlots& backendSlots, Clock clock = {});
  ~RoomStateAccess() override;

  // The ring id names the vault that decrypts the content; none: the room's own ring.
  std::optional<Json> readState(const QString& roomId, const QString& type, const QString& stateKey,
                                const std::optional<QString>& ringId = std::nullopt);
  StateContentMap readStates(const QString& roomId, const QString& type,
                             const std::optional<QString>& ringId = std::nullopt);
  StateSenderMap readStatesWithSender(const QString& roomId, const QString& type);
  // True when readState and readStates of the type in the room answer nothing, told by the cache
  // alone: no write is queued or pending and the cache holds the type with no item. False says
  // nothing (the reads answer then). Counts no read in the debug log.
  bool holdsNothingOf(const QString& roomId, const QString& type) const;
  // What readStates answers, as items with their senders, when no write is queued or pending: the
  // cache's own (shared, not copied) when no item is sealed, else the vault's opened items (the
  // locked ones left out), each with the version of its cached item, so a reader that follows the
  // versions takes anew only what changed; none otherwise or when the type is not loaded
  // (readStates answers then). A named ring is asked for as readStates asks for it.
  std::optional<StateItems> readPlainItems(const QString& roomId, const QString& type,
                                           const std::optional<QString>& ringId = std::nullopt);
  // All items of the type from the server, decrypted, with the outbox laid over them.
  QCoro::Task<StateContentMap> fetchStates(QString roomId, QString type);

  // Pending writes of the room and type that the server map has not confirmed yet; drops the
  // expired and the confirmed ones on the way.
  StateContentMap pendingOverlay(const QString& roomId, const QString& type, const StateContentMap& server);
  // The clean outbox entries of the room and type, by state key.
  StateContentMap pendingWrites(const QString& roomId, const QString& type) const;

  // Completes when the write is accepted locally, before it is sent. Fails only when the vault
  // refuses the write: a closed protected section that was not opened, or an item holding data
  // this device cannot read, which the write would overwrite.
  QCoro::Task<void> writeState(QString roomId, QString type, QString stateKey, Json content,
                               std::optional<QString> ringId = std::nullopt);

  // The new event id for an immediate send (none when the native core gives an empty one),
  // none for a normal send.
  QCoro::Task<std::optional<QString>> sendEvent(QString roomId, Json content,
                                                QString type = QStringLiteral("m.room.message"),
                                                bool immediate = false);
  QCoro::Task<void> redactEvent(QString roomId, QString eventId, std::optional<QString> reason = std::nullopt);

  bool canSendEvent(const QString& roomId, const QString& type);
  bool canWriteState(const QString& roomId, const QString& type);
  bool hasPowerLevels(const QString& roomId);

  QCoro::Task<QList<FetchedStateEvent>> fetchStateLog(QString roomId);

  // Asks for the ring's keys (from this device's stores, else from other devices).
  void openVaultRing(const QString& ringId);
  void clearVaultCaches();
  // The content unchanged for a ring without vault, else sealed under the time label.
  QCoro::Task<Json> sealTimeContent(QString roomId, QString stateKey, Json content, QString ringId);

  // The number of pending writes held (expired ones are dropped on the next overlay).
  int pendingWriteCount() const { return m_pending.size(); }
  // The sends of written items that have not ended yet: neither taken by the server, nor
  // refused, nor queued in the outbox.
  int sendsUnderWay() const { return static_cast<int>(m_sendMark.use_count() - 1); }

 signals:
  // The cached state or the outbox changed; readers read again.
  void changed();
  // The server or the vault refused this device's write of the item, which the reads no longer
  // lay over the state (told before the account's refusal slot).
  void writeRefused(const QString& roomId, const QString& type, const QString& stateKey);

 private:
  QCoro::Task<void> sendPendingWrite(std::optional<Json> base, Json content, std::optional<QString> ringId,
                                     QString roomId, QString stateKey, QString type, QString itemKey,
                                     quint64 pendingToken);
  void checkWriteAllowed(const QString& roomId, const QString& type, const std::optional<QString>& ringId) const;
  // An item the sync brought confirms this device's write of it, when it does, at once.
  void settleArrived(const QString& roomId, const QString& type, const QString& stateKey);
  // The item through the vault, or the cache as it is without one.
  std::optional<Json> vaultRead(const QString& roomId, const QString& type, const QString& stateKey,
                                const std::optional<QString>& ringId);
  qint64 now() const;
  // The last answers of readStates and readStatesWithSender of one room, type and ring over the
  // items readPlainItems gives,
  // each with the version of the cached items it was made of and the versions of those items:
  // while the cache holds that version and nothing lies over it, a read answers the kept map
  // (shared, not copied); after a change the kept map is brought up to the items, taking anew
  // only the items whose version changed. Kept while the cache holds the type.
  template <typename Map>
  struct KeptMap {
    quint64 version = 0;
    std::optional<Map> map;
    // The versions of the items the map holds, in its order.
    QList<quint64> itemVersions;
  };
  struct KeptRead {
    QString type;
    KeptMap<StateContentMap> contents;
    KeptMap<StateSenderMap> senders;
  };
  KeptRead& keptRead(const QString& roomId, const QString& type, const std::optional<QString>& ringId);
  // The kept map brought up to the items (made by make from each item taken anew).
  template <typename Map, typename Make>
  static const Map& followItems(KeptMap<Map>& kept, const StateItems& items, const Make& make);
  void dropKeptReads(const QStringList& roomIds, bool all);

  UserIdFunction m_ownUserId;
  StateParts m_state;
  VaultRoad m_vault;
  StateOutbox& m_outbox;
  BackendSlots& m_slots;
  Clock m_clock;
  PendingWrites m_pending;
  // The newest send of each item (room, type, state key) that has not ended yet; the next send
  // of the item waits for it, so the server ends with the newest content.
  QHash<QString, std::shared_ptr<OneShot>> m_lastSends;
  // Held by each send under way, which may outlive this object.
  std::shared_ptr<const int> m_sendMark = std::make_shared<const int>(0);
  // room id → (type and ring → the kept read)
  QHash<QString, QHash<QString, KeptRead>> m_keptReads;
  LifetimeToken m_lifetime{"RoomStateAccess"};
};

}  // namespace diz::backend
