#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/backend_enums.h"
#include "backend/base/backend_models.h"
#include "backend/base/read_receipt.h"
#include "backend/mirror/room_change.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::backend {

// The signed-in account's rooms in memory, with the per-room data screens read synchronously
// (members, read receipts, own read markers). Filled from the native store at opening and by
// every sync cycle; screens learn of changes through the signals. Bulk operations signal
// `changed` once, so a full room list costs one rebuild of the chat list.
class RoomMirror : public QObject {
  Q_OBJECT

 public:
  explicit RoomMirror(Clock clock = {}, QObject* parent = nullptr);

  // Empty list: nothing at all. Otherwise inserts or replaces each room and marks the mirror
  // loaded.
  void upsertRooms(const QList<DizRoom>& rooms);
  // The mirror holds exactly these rooms afterwards, also when the list is empty.
  void replaceRooms(const QList<DizRoom>& rooms);
  // Signals only when at least one of the rooms was mirrored.
  void removeRooms(const QStringList& roomIds);
  // Every per-room map emptied, not loaded any more (sign-out, store reset).
  void clear();

  QList<DizRoom> rooms() const;
  // The mirrored spaces in room id order, copying no other room.
  QList<DizRoom> spaces() const;
  std::optional<DizRoom> room(const QString& roomId) const;
  // The mirrored room without a copy, or null; valid until the mirror changes next.
  const DizRoom* find(const QString& roomId) const;
  bool contains(const QString& roomId) const { return m_index.contains(roomId); }
  // The ids of the rooms naming the space as parent, in room id order, without copying the
  // rooms (read from an index kept with every change of the rooms).
  QStringList roomIdsInSpace(const QString& spaceId) const;
  // Every id some mirrored room names as its parent space, in no particular order.
  QStringList namedParentIds() const { return m_childIds.keys(); }
  // Rooms whose last activity is below 1 ms: they have no time yet.
  QSet<QString> roomIdsWithoutTime() const;
  // The mirror has received a room list at least once.
  bool isLoaded() const { return m_loaded; }

  // room id → own read marker from the store; an empty event id means known but unset.
  void loadReadMarkers(const QMap<QString, QString>& markers);
  void setOwnReadMarker(const QString& roomId, const QString& eventId);
  std::optional<QString> ownReadMarker(const QString& roomId) const;
  bool isReadMarkerKnown(const QString& roomId) const { return m_knownMarkerRooms.contains(roomId); }

  void setMembers(const QString& roomId, const QList<DizUser>& members);
  QList<DizUser> membersOf(const QString& roomId) const;
  std::optional<DizUser> member(const QString& roomId, const QString& userId) const;
  QStringList typingIn(const QString& roomId) const { return m_typing.value(roomId); }
  // Who types in the room now, as the last sync said; a change is announced as `changed`.
  void setTyping(const QString& roomId, const QStringList& userIds);

  // Stores the receipts of other users and when they were fetched; always signals.
  void setReceipts(const QString& roomId, const ReceiptMap& receipts);
  ReceiptMap receiptsOf(const QString& roomId) const { return m_receipts.value(roomId); }
  std::optional<QDateTime> receiptsFetchedAt(const QString& roomId) const;
  // The room's timeline moved: its receipts are stale. Signals when a fetch time was dropped.
  void dropReceiptsFetchTime(const QString& roomId);

 signals:
  // Any change of rooms, read markers or receipts.
  void changed();
  // Just before `changed`: the rooms an upsert put or a removal dropped; `all` when the whole
  // list was replaced or cleared (then `roomIds` is empty).
  void roomsTouched(const QStringList& roomIds, bool all);
  // A room's member list was set.
  void roomUpdated(const QString& roomId);
  // State types that changed in a sync cycle, emitted by the sync loop; also the types a state
  // fill loaded from the server, emitted by the fill when it landed.
  void roomChanged(const diz::backend::RoomChange& change);
  // A room the user left or was removed from, after the mirror dropped it; emitted by the
  // cycle's application.
  void roomRemoved(const diz::backend::RoomRemoval& removal);
  // Health of each sync cycle; emitted by the sync loop.
  void syncStateChanged(diz::backend::DizSyncState state);

 private:
  void putRoom(const DizRoom& room);
  void indexChild(const QString& roomId, const QStringList& parentIds);
  void unindexChild(const QString& roomId, const QStringList& parentIds);

  Clock m_clock;
  QMap<QString, DizRoom> m_rooms;
  // room id → its entry in m_rooms, for the lookups by id (a map's nodes stay where they are
  // until erased, and m_rooms is never shared); changed with every insert and erase of m_rooms.
  QHash<QString, DizRoom*> m_index;
  // parent space id → ids of the mirrored rooms naming it, sorted like m_rooms' keys.
  QHash<QString, QStringList> m_childIds;
  // The mirrored spaces, room id → entry in m_rooms, in m_rooms' order; kept with m_index.
  QMap<QString, const DizRoom*> m_spaces;
  QHash<QString, QList<DizUser>> m_members;
  QHash<QString, QStringList> m_typing;
  QHash<QString, ReceiptMap> m_receipts;
  QHash<QString, QString> m_ownReadMarkers;
  bool m_loaded = false;
  QHash<QString, QDateTime> m_receiptsFetchedAt;
  QSet<QString> m_knownMarkerRooms;
};

}  // namespace diz::backend
