#pragma once

#include "backend/base/backend_clock.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/state_items.h"
#include "backend/state/state_record.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

namespace diz::backend {

// The in-memory copy of room state that every state read is answered from. It knows which
// types of which rooms it holds completely, so an absent item can be told apart from a type
// that was never loaded. Changes are announced once per 16 ms burst.
class StateCache : public QObject {
  Q_OBJECT

 public:
  // state key → record
  using TypeStates = StateItems;
  static constexpr std::chrono::milliseconds kNotifyDelay{16};
  static inline const QString kMemberType = QStringLiteral("m.room.member");

  explicit StateCache(Clock clock = {}, QObject* parent = nullptr);

  // Loaded when put one type at a time, or when the room was put whole and the type is not
  // among its missing types.
  bool isTypeLoaded(const QString& roomId, const QString& type) const;
  // None when the type is not loaded; else its items (empty when the room has none).
  std::optional<TypeStates> statesOfType(const QString& roomId, const QString& type) const;
  // The type is loaded and the room has no item of it.
  bool holdsNoItemOf(const QString& roomId, const QString& type) const;

  // Replaces the room's whole state. Without members, cached member items are kept, and when
  // there were none the member type counts as missing.
  void replaceRoomState(const QString& roomId, const QList<FetchedStateEvent>& records, bool membersIncluded);
  // Replaces all items of one type and marks it loaded.
  void putType(const QString& roomId, const QString& type, const QList<FetchedStateEvent>& records);
  // Stores the events of loaded types of a cached room; true when any was stored. While a fill
  // of the room is out, the events are also kept and applied again after what the fill puts:
  // the fill's answer may be older than them.
  bool applyStateEvents(const QString& roomId, const QList<FetchedStateEvent>& records);
  // The same, taking the contents over instead of copying them (a sync cycle's thousands).
  bool applyStateEvents(const QString& roomId, QList<FetchedStateEvent>&& records);
  // This device's own write as the server took it, stored like a sync's event but not announced
  // as arrived: only the sync's copy confirms a pending write.
  bool applyOwnWrite(const QString& roomId, FetchedStateEvent record);

  // A fill of one room from the server is out from its making to its end (or the cache's).
  // Whatever replaceRoomState or putType puts for the room meanwhile is followed by the events
  // that arrived since the fill began, the newer record of each item winning.
  class FillMark {
   public:
    FillMark() = default;
    FillMark(StateCache& cache, QString roomId);
    ~FillMark();
    FillMark(FillMark&& other) noexcept;
    FillMark& operator=(FillMark&& other) noexcept;
    FillMark(const FillMark&) = delete;
    FillMark& operator=(const FillMark&) = delete;

   private:
    QPointer<StateCache> m_cache;
    QString m_roomId;
  };
  FillMark markFill(const QString& roomId) { return FillMark(*this, roomId); }
  // Fills of the room out now.
  int fillsOutOf(const QString& roomId) const { return m_fills.value(roomId).count; }
  // The room left the account: its state and its marks go.
  void forgetRoom(const QString& roomId);
  void clear();

  bool isFullyLoaded(const QString& roomId) const;
  // Every cached item of the room (type, state key, sender, content, time).
  QList<FetchedStateEvent> recordsOf(const QString& roomId) const;

  // Rooms that are fully loaded or have loaded types; loaded types summed over the rooms.
  int roomCount() const;
  int loadedTypeCount() const;

  // Announces a change within 16 ms, once for any number of calls meanwhile; a caller naming
  // no room counts as a change of every room.
  void scheduleNotify();

 signals:
  void changed();
  // Just before `changed`: the rooms whose state changed since the last notice; `all` when that
  // is not known room by room (the cache was cleared, a change named no room).
  void roomsChanged(const QStringList& roomIds, bool all);
  // One item a sync brought was stored, at once, before the next event of its batch: a device's
  // own write is confirmed by its echo here even when a newer write of the item follows in the
  // same batch.
  void itemArrived(const QString& roomId, const QString& type, const QString& stateKey);

 private:
  struct TypeSlot {
    QString type;
    StateItems items;
  };
  // Everything the cache knows of one room.
  struct RoomEntry {
    // Sorted by type.
    QList<TypeSlot> types;
    // Types put one at a time, sorted.
    QStringList loadedTypes;
    // The whole state was put at once.
    bool fullyLoaded = false;
    // A whole put that did not include members (the only type ever missing).
    bool membersMissing = false;

    const TypeSlot* slot(const QString& type) const;
    // The type's slot, made when missing.
    TypeSlot& slotFor(const QString& type);
  };

  // The fills of one room out now and the events that arrived since the first began.
  struct FillsOut {
    int count = 0;
    QList<FetchedStateEvent> arrived;
  };

  static bool isTypeLoaded(const RoomEntry& room, const QString& type);
  void endFill(const QString& roomId);
  // After a fill's put: the events that arrived meanwhile, where they are newer.
  void applyArrivedSinceFill(const QString& roomId, RoomEntry& room);
  // The room's state changed: announced with the next notice.
  void noteChanged(const QString& roomId);
  bool applyEvents(const QString& roomId, QList<FetchedStateEvent>&& records, bool announceArrivals);
  void notifyLater();
  // One shared copy of each type name, however many items carry it.
  QString interned(const QString& type);

  Clock m_clock;
  QHash<QString, RoomEntry> m_rooms;
  QSet<QString> m_typeNames;
  QHash<QString, FillsOut> m_fills;
  bool m_notifyPending = false;
  QSet<QString> m_changedRooms;
  bool m_changedAll = false;
};

}  // namespace diz::backend
