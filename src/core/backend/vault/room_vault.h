#pragma once

#include "backend/base/json_fwd.h"
#include "backend/base/lifetime_token.h"
#include "backend/state/state_content_map.h"
#include "backend/vault/vault_key_ring.h"
#include "backend/vault/vault_road.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace diz::backend {

class RoomMirror;
class RoomStateApi;
class RoomStateFill;
class VaultRingStore;

// Between the room-state door and the state cache: reads come out decrypted where a ring is
// open, writes of the app's own types leave encrypted where the ring has its vault on. It
// resolves a room's ring, refuses writes that would lose or expose protected data, asks other
// devices for missing keys, and counts what stays locked. Reads never fail on vault grounds.
class RoomVault : public QObject {
  Q_OBJECT

 public:
  struct Parts {
    RoomStateFill& fill;
    RoomStateApi& api;
    RoomMirror& rooms;
    VaultRingStore& rings;
  };
  using ContradictionHook = std::function<void(const QString& ringId, const QString& type, int count)>;
  using RingRequest = std::function<QCoro::Task<void>(QString ringId, bool force)>;
  using SectionCheck = std::function<bool(const QString& sectionId)>;

  explicit RoomVault(Parts parts);
  ~RoomVault() override;

  void setContradictionHook(ContradictionHook hook) { m_contradictionHook = std::move(hook); }
  // Asks the other devices for a ring; empty: nobody is asked.
  void setRingRequest(RingRequest request) { m_ringRequest = std::move(request); }

  // The road of RoomStateAccess and the outbox sender through this vault.
  VaultRoad road();

  QString ringIdFor(const QString& roomId);
  // A channel's pointer into its own space wins; else its section when that section's vault is
  // on; else the space.
  static QString resolveRingId(const SectionCheck& sectionCheck, const std::optional<Json>& channelSection,
                               const QString& spaceId, const std::optional<Json>& pointer);

  // "com.diz." types outside the exempt list, in a ring whose vault is on, except deletions.
  bool isProtectedStateType(const QString& ringId, const QString& type, const Json& content) const;

  std::optional<Json> readDecryptedState(const QString& roomId, const QString& type, const QString& stateKey,
                                         const std::optional<QString>& ringId = std::nullopt);
  StateContentMap readCachedStates(const QString& roomId, const QString& type,
                                   const std::optional<QString>& ringId = std::nullopt);
  StateSenderMap readCachedStatesWithSender(const QString& roomId, const QString& type);
  // What readCachedStates answers, as items with their senders and times: a type none of whose
  // items is sealed as the cache holds it (not copied); else the items opened, each carrying the
  // version of its cached item and the locked ones left out (counted as readCachedStates counts
  // them), kept per room, type and ring and brought up to the cache item by item: after a change
  // only the items of a new version are opened. A ring that opens, closes, is merged or replaced
  // drops what was kept under it, and so does clearCaches. None when the type is not loaded.
  std::optional<StateItems> readPlainItems(const QString& roomId, const QString& type,
                                           const std::optional<QString>& ringId = std::nullopt);
  // All items of the type from the server, decrypted; asks for no keys and counts nothing.
  QCoro::Task<StateContentMap> readDecryptedStates(QString roomId, QString type);
  std::optional<Json> decryptTimeTrackingPayload(const QString& roomId, const QString& stateKey, const Json& content,
                                                 const QString& ringId);
  // Plain content as it is; an envelope decrypted (cached per item and whole envelope), else none,
  // after calling onMissing.
  std::optional<Json> decryptStateContent(const QString& roomId, const QString& type, const QString& stateKey,
                                          const Json& content, const QString& ringId,
                                          const std::function<void()>& onMissing = {});

  // Throws PluginDataLockedException when the ring is a closed protected section.
  void checkWriteAllowed(const QString& roomId, const QString& type, const std::optional<QString>& ringId = {});
  // Throws PluginDataLockedException when the item holds an envelope this device cannot read:
  // whatever is written would replace data nobody here can see.
  // A ring kept on this device is loaded for the check first.
  QCoro::Task<void> checkOverwrite(QString roomId, QString type, QString stateKey,
                                   std::optional<QString> ringId = std::nullopt);
  QCoro::Task<void> writeEncryptedState(QString roomId, QString type, QString stateKey, Json content,
                                        std::optional<QString> ringId = std::nullopt);
  // The content unchanged for a ring without vault, else an envelope under the time label.
  QCoro::Task<Json> sealTimeContent(QString roomId, QString stateKey, Json content, QString ringId);

  void ensureRingOpenGuarded(const QString& ringId);
  void requestKeysIfMissing(const QString& ringId);
  QCoro::Task<void> requestRingKeys(QString ringId);
  void requestEpoch(const QString& ringId, const QString& kid);
  void noteLockedCount(const QString& ringId, const QString& type, int count);
  void reportVaultContradiction(const QString& ringId, const QString& type, int count);
  void clearCaches();

  // Entries that stayed locked, by ring.
  const QHash<QString, int>& lockedEntryCounts() const { return m_lockedCounts; }

 signals:
  void lockedEntryCountsChanged();

 private:
  struct Decrypted {
    // The whole envelope it came from: a changed "iv", "kid" or any other field is another
    // item, decrypted (and checked) anew.
    Json envelope;
    Json content;
  };
  // What readPlainItems made of one type holding sealed items, in one room under one ring.
  struct OpenedType {
    enum class Seen : quint8 { Plain, Opened, Locked };
    // One cached item: its version and how it came out.
    struct Mark {
      QString key;
      quint64 version = 0;
      Seen seen = Seen::Plain;
    };
    QString ring;
    // The version of the cached items it was made of.
    quint64 itemsVersion = 0;
    // Every cached item in key order.
    QList<Mark> marks;
    // What the readers get: the plain and the opened items (a list of its own from the start,
    // so that even an empty one is told apart from lists never made).
    StateItems opened = StateItems::fromUnsorted({});
    int locked = 0;
    // Opened and locked items; none left: the cache's items are handed on as they are.
    int sealed = 0;
  };
  // Brings what was kept up to the cached items, opening the items of a new version.
  void followOpened(OpenedType& kept, const QString& roomId, const QString& type, const StateItems& items);
  // What was kept under the ring goes (empty: every ring); a space's ring takes its sections'.
  void dropOpened(const QString& ringId);

  // The open ring's epoch for a new write; loads the ring first when needed.
  QCoro::Task<RingEpoch> epochForWrite(QString ringId);
  QString ringOrResolved(const QString& roomId, const std::optional<QString>& ringId);
  bool isSectionVaultEnabled(const QString& spaceId, const QString& sectionId);

  Parts m_parts;
  ContradictionHook m_contradictionHook;
  RingRequest m_ringRequest;
  // By the item's additional data, which tells every item apart.
  QHash<QByteArray, Decrypted> m_decryptCache;
  // The key id the last decrypted envelope named, as it stands there and as a text.
  std::string m_lastKid;
  QString m_lastKidText;
  // ring → type → count; no zero entries.
  QHash<QString, QHash<QString, int>> m_lockedByType;
  QHash<QString, int> m_lockedCounts;
  // room id + "|" + type + "|" + ring → what readPlainItems opened
  QHash<QString, OpenedType> m_openedTypes;
  // Counts the rings' changes: a follow that met one keeps nothing.
  quint64 m_ringChanges = 0;
  // (room, type) → the items of the last fetch that stayed locked.
  QHash<std::pair<QString, QString>, StateContentMap> m_fetchedLocked;
  QSet<QString> m_askedRings;
  QSet<QString> m_askedEpochs;
  QSet<QString> m_reportedContradictions;
  bool m_checking = false;
  LifetimeToken m_lifetime{"RoomVault"};
};

}  // namespace diz::backend
