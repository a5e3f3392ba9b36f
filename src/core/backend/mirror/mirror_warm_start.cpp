/*
 * Carries records already held by the native store into the room mirror, the account data cache
 * and the state cache. Each method is a coroutine that awaits bridge calls, converts what they
 * return, hands it to its target and reports the counts, by a note or as its result. No state is
 * kept between calls, and the mirror or cache passed by reference must outlive the coroutine.
 * Unusable entries are mostly skipped, but stateOfTypes ends with an exception when stored content
 * is not JSON.
 */
#include "backend/mirror/mirror_warm_start.h"

#include "backend/account_data/account_data_cache.h"
#include "backend/base/backend_models.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/room_state_snapshot.h"
#include "backend/state/state_cache.h"
#include "bridge/operations.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

#include <QMap>
#include <QSet>

#include <stdexcept>

namespace diz::backend {

namespace {

const QString kWarmStartTag = QStringLiteral("Spiegel");

void warmStartNote(const QString& text) { log::DebugLog::instance().note(text); }

// Turns a failed read into an empty list, so roomsAndMarkers can still put the rooms when the
// markers cannot be read.
QCoro::Task<QList<bridge::StoredReadMarker>> markersOrNone(bridge::DizSpiegel handle) {
  try {
    co_return co_await bridge::storedReadMarkers(handle);
  } catch (...) {
    log::devLog(kWarmStartTag, QStringLiteral("Lesemarken nicht lesbar: ") + errorText(std::current_exception()));
  }
  co_return QList<bridge::StoredReadMarker>();
}

// Parses without exceptions: bad text gives a discarded value and sets valid to false, which
// leaves each caller to skip or to fail. The UTF-8 bytes stay in a local because the parser reads
// them through raw pointers.
Json parsed(const QString& text, bool* valid) {
  const QByteArray utf8 = text.toUtf8();
  Json value = Json::parse(utf8.constData(), utf8.constData() + utf8.size(), nullptr, false);
  *valid = !value.is_discarded();
  return value;
}

}  // namespace

QCoro::Task<bool> MirrorWarmStart::roomsAndMarkers(bridge::DizSpiegel handle, RoomMirror& rooms) {
  // Both asked at once; the summaries are awaited last.
  QCoro::Task<QList<bridge::RoomSummary>> summariesCall = bridge::nativeRoomList(handle);
  // A QCoro task starts running when it is created, so both requests are under way before the
  // first co_await.
  QCoro::Task<QList<bridge::StoredReadMarker>> markersCall = markersOrNone(handle);
  const QList<bridge::StoredReadMarker> markers = co_await std::move(markersCall);
  // A failed room list throws here, before anything was written, so the mirror then takes over no
  // markers either.
  const QList<bridge::RoomSummary> summaries = co_await std::move(summariesCall);

  if (!markers.isEmpty()) {
    QMap<QString, QString> byRoom;
    int set = 0;
    for (const bridge::StoredReadMarker& marker : markers) {
      byRoom.insert(marker.roomId, marker.eventId);
      // With three markers, one of them with an empty event id, the note reports 2 set and 1
      // unread.
      if (!marker.eventId.isEmpty()) ++set;
    }
    // Markers go in ahead of the rooms, so whoever reacts to the signals of replaceRooms already
    // finds them.
    rooms.loadReadMarkers(byRoom);
    warmStartNote(QStringLiteral("Aus dem Speicher: ") + QString::number(markers.size()) +
                  QStringLiteral(" Lesemarken (") + QString::number(set) + QStringLiteral(" gesetzt, ") +
                  QString::number(markers.size() - set) + QStringLiteral(" ungelesen)"));
  }
  // Leaves before replaceRooms, which would mark the mirror loaded even for an empty list.
  if (summaries.isEmpty()) co_return false;

  QList<DizRoom> models;
  models.reserve(summaries.size());
  for (const bridge::RoomSummary& summary : summaries) models.append(DizRoom::fromSummary(summary));
  rooms.replaceRooms(models);
  warmStartNote(QStringLiteral("Aus dem Speicher: ") + QString::number(models.size()) +
                QStringLiteral(" Räume sofort"));
  int unknown = 0;
  for (const DizRoom& room : models) unknown += room.powerLevelKnown ? 0 : 1;
  if (unknown > 0) {
    warmStartNote(QStringLiteral("Rang unbekannt in ") + QString::number(unknown) + QStringLiteral(" von ") +
                  QString::number(rooms.rooms().size()) +
                  QStringLiteral(" Räumen — dort gilt vorerst \u201Ekeine Rechte\""));
  }
  co_return true;
}

// The types are taken by value because the coroutine's frame has to own the list across every
// co_await in the loop.
QCoro::Task<void> MirrorWarmStart::accountData(bridge::DizSpiegel handle, AccountDataCache& cache, QStringList types) {
  int put = 0;
  for (const QString& type : types) {
    try {
      const std::optional<QString> text = co_await bridge::nativeGetAccountData(handle, type);
      if (!text) continue;
      bool valid = false;
      Json content = parsed(*text, &valid);
      // Only a JSON object reaches the cache. Text such as [] or 5 parses, but is passed over
      // without a note and is not counted.
      if (!valid || !content.is_object()) continue;
      cache.put(type, std::move(content));
      ++put;
    } catch (...) {
      log::devLog(kWarmStartTag, QStringLiteral("Konto-Datum ") + type + QStringLiteral(" nicht lesbar: ") +
                                     errorText(std::current_exception()));
    }
  }
  if (put > 0)
    warmStartNote(QStringLiteral("Aus dem Speicher: ") + QString::number(put) +
                  QStringLiteral(" Konto-Einträge sofort"));
}

QCoro::Task<void> MirrorWarmStart::snapshots(bridge::DizSpiegel handle, StateCache& cache) {
  const QList<bridge::StoredRoomSnapshot> stored = co_await bridge::storedRoomSnapshots(handle);
  int roomCount = 0;
  int entries = 0;
  for (const bridge::StoredRoomSnapshot& snapshot : stored) {
    const QList<FetchedStateEvent> records = RoomStateSnapshot::read(snapshot.snapshotJson);
    // A snapshot that yields no records leaves the room's cached state alone instead of replacing
    // it with nothing.
    if (records.isEmpty()) continue;
    cache.replaceRoomState(snapshot.roomId, records, false);
    ++roomCount;
    entries += int(records.size());
  }
  if (roomCount > 0) {
    warmStartNote(QStringLiteral("Aus der Ablage: ") + QString::number(roomCount) + QStringLiteral(" ganze Räume (") +
                  QString::number(entries) + QStringLiteral(" Einträge) — ohne Netz"));
  }
}

QCoro::Task<MirrorWarmStart::TypeFill> MirrorWarmStart::stateOfTypes(bridge::DizSpiegel handle, StateCache& cache,
                                                                     QStringList types) {
  const QList<bridge::RoomStateBatch> batches = co_await bridge::storedStateOfTypes(handle, types);
  TypeFill fill;
  // Counts every batch, even one from which no pair is put below.
  fill.rooms = int(batches.size());
  for (const bridge::RoomStateBatch& batch : batches) {
    // By type, in the order the types first appear.
    QStringList order;
    QHash<QString, QList<FetchedStateEvent>> byType;
    for (const bridge::StateEventRecord& record : batch.events) {
      bool valid = false;
      Json content = parsed(record.contentJson, &valid);
      // Ends the whole fill, later batches included; what was put for earlier batches stays in the
      // cache.
      if (!valid) throw std::runtime_error("Inhalt ist kein JSON: " + record.eventType.toStdString());
      if (!content.is_object()) continue;
      // Comes after the object test, so a type whose records were all skipped gets no putType
      // call. Events of types A, B, A give the order A, B and count as two pairs.
      if (!byType.contains(record.eventType)) order.append(record.eventType);
      byType[record.eventType].append(FetchedStateEvent{record.eventType, record.stateKey, record.senderId,
                                                        std::move(content),
                                                        QDateTime::fromMSecsSinceEpoch(record.timestamp, Qt::UTC)});
    }
    for (const QString& type : order) {
      cache.putType(batch.roomId, type, byType.value(type));
      ++fill.pairs;
    }
  }
  co_return fill;
}

}  // namespace diz::backend
