/*
 * Keeps the rooms in one ordered map and answers lookups by id, by parent and for spaces from
 * three indexes derived from it. Insertions and updates go through putRoom, while removal,
 * replacement and clearing adjust the indexes themselves, so map and indexes must change together.
 * Two of the indexes hold pointers into the map's entries. Changes to the rooms finish all maps
 * before emitting roomsTouched and then changed, so a directly connected slot reads a consistent
 * mirror. Members, typing, receipts and read markers live in separate maps keyed by room id.
 */
#include "backend/mirror/room_mirror.h"

#include "log/debug_log.h"

#include <algorithm>

namespace diz::backend {

namespace {

// Ids in the receipt note are cut to 24 characters and "…" beyond 25.
QString shortId(const QString& id) {
  // An id of 25 characters stays whole; one of 26 becomes 24 characters plus the ellipsis, again
  // 25.
  if (id.size() <= 25) return id;
  return id.left(24) + QChar(0x2026);
}

// Receipt maps are the same when every user points at the same event; times do not count.
bool sameReceipts(const ReceiptMap& a, const ReceiptMap& b) {
  // With equal sizes, finding each key of a in b is enough; b cannot then hold a further user.
  if (a.size() != b.size()) return false;
  for (auto it = a.cbegin(); it != a.cend(); ++it) {
    const auto other = b.constFind(it.key());
    if (other == b.cend() || other->eventId != it->eventId) return false;
  }
  return true;
}

QString receiptNote(const QString& roomId, const ReceiptMap& receipts) {
  QString entries;
  if (receipts.isEmpty()) {
    entries = QStringLiteral("KEINE");
  } else {
    QStringList parts;
    for (auto it = receipts.cbegin(); it != receipts.cend(); ++it) {
      parts.append(shortId(it.key()) + QChar(0x2192) + shortId(it->eventId) + QLatin1Char('@') +
                   it->time.toLocalTime().toString(QStringLiteral("HH:mm:ss")));
    }
    entries = parts.join(QStringLiteral(", "));
  }
  return QStringLiteral("Lesebelege ") + shortId(roomId) + QStringLiteral(": ") + entries;
}

}  // namespace

RoomMirror::RoomMirror(Clock clock, QObject* parent) : QObject(parent), m_clock(std::move(clock)) {}

void RoomMirror::indexChild(const QString& roomId, const QStringList& parentIds) {
  for (const QString& parent : parentIds) {
    QStringList& children = m_childIds[parent];
    // The list is kept sorted, so a binary search finds both the place and a duplicate. Adding b
    // to a, c puts it between them; adding b again changes nothing, which also covers a parent
    // named twice.
    const auto at = std::lower_bound(children.begin(), children.end(), roomId);
    if (at == children.end() || *at != roomId) children.insert(at, roomId);
  }
}

void RoomMirror::unindexChild(const QString& roomId, const QStringList& parentIds) {
  for (const QString& parent : parentIds) {
    const auto list = m_childIds.find(parent);
    if (list == m_childIds.end()) continue;
    const auto at = std::lower_bound(list->begin(), list->end(), roomId);
    if (at != list->end() && *at == roomId) list->erase(at);
    // Empty lists are dropped so that namedParentIds returns only parents that some mirrored room
    // still names.
    if (list->isEmpty()) m_childIds.erase(list);
  }
}

// Inserts a new room or overwrites a known one in place, and brings the three indexes into line.
// It emits nothing; the callers signal once after their whole batch.
void RoomMirror::putRoom(const DizRoom& room) {
  const auto indexed = m_index.constFind(room.roomId);
  if (indexed == m_index.cend()) {
    indexChild(room.roomId, room.parentSpaceIds);
    const auto put = m_rooms.insert(room.roomId, room);
    m_index.insert(room.roomId, &*put);
    if (room.isSpace) m_spaces.insert(room.roomId, &*put);
    return;
  }
  DizRoom& known = **indexed;
  // Must run before the overwrite below, because the old parents are read from the stored entry. A
  // move from parent A to B takes the id out of A's list and puts it into B's.
  if (known.parentSpaceIds != room.parentSpaceIds) {
    unindexChild(room.roomId, known.parentSpaceIds);
    indexChild(room.roomId, room.parentSpaceIds);
  }
  // Assigning into the existing entry keeps its address, so the pointers in m_index and m_spaces
  // stay valid.
  known = room;
  if (room.isSpace) {
    m_spaces.insert(room.roomId, &known);
  } else {
    // A room that is no longer a space has to leave this index, or spaces() would go on returning
    // it.
    m_spaces.remove(room.roomId);
  }
}

void RoomMirror::upsertRooms(const QList<DizRoom>& rooms) {
  if (rooms.isEmpty()) return;
  QStringList ids;
  ids.reserve(rooms.size());
  for (const DizRoom& room : rooms) {
    putRoom(room);
    ids.append(room.roomId);
  }
  m_loaded = true;
  emit roomsTouched(ids, false);
  emit changed();
}

void RoomMirror::setTyping(const QString& roomId, const QStringList& userIds) {
  // A room without an entry reads as an empty list, so reporting nobody typing there is no change
  // and emits nothing.
  if (m_typing.value(roomId) == userIds) return;
  if (userIds.isEmpty()) {
    m_typing.remove(roomId);
  } else {
    m_typing.insert(roomId, userIds);
  }
  emit changed();
}

void RoomMirror::replaceRooms(const QList<DizRoom>& rooms) {
  m_rooms.clear();
  // Clearing m_rooms left these pointers dangling. The index has to be emptied before putRoom
  // runs, since putRoom would otherwise find an old entry and write through it.
  m_index.clear();
  m_index.reserve(rooms.size());
  m_childIds.clear();
  m_spaces.clear();
  for (const DizRoom& room : rooms) putRoom(room);
  // An empty list counts as loaded here, unlike in upsertRooms, which returns early. Members,
  // receipts and markers are not touched.
  m_loaded = true;
  emit roomsTouched({}, true);
  emit changed();
}

void RoomMirror::removeRooms(const QStringList& roomIds) {
  QStringList removed;
  for (const QString& id : roomIds) {
    const auto known = m_rooms.find(id);
    if (known == m_rooms.end()) continue;
    // The parents are read from the entry itself, so this comes before the erase; the pointers in
    // both indexes go first as well.
    unindexChild(id, known->parentSpaceIds);
    m_index.remove(id);
    m_spaces.remove(id);
    m_rooms.erase(known);
    removed.append(id);
  }
  if (removed.isEmpty()) return;
  emit roomsTouched(removed, false);
  emit changed();
}

void RoomMirror::clear() {
  m_rooms.clear();
  m_index.clear();
  m_childIds.clear();
  m_spaces.clear();
  m_members.clear();
  m_typing.clear();
  m_receipts.clear();
  m_receiptsFetchedAt.clear();
  m_ownReadMarkers.clear();
  m_knownMarkerRooms.clear();
  m_loaded = false;
  emit roomsTouched({}, true);
  emit changed();
}

QList<DizRoom> RoomMirror::rooms() const { return m_rooms.values(); }

QList<DizRoom> RoomMirror::spaces() const {
  QList<DizRoom> out;
  out.reserve(m_spaces.size());
  for (const DizRoom* space : m_spaces) out.append(*space);
  return out;
}

std::optional<DizRoom> RoomMirror::room(const QString& roomId) const {
  const DizRoom* known = find(roomId);
  if (!known) return std::nullopt;
  return *known;
}

// The pointer leads straight into m_rooms: an upsert changes the room behind it, and a removal or
// replacement leaves it dangling.
const DizRoom* RoomMirror::find(const QString& roomId) const { return m_index.value(roomId, nullptr); }

QStringList RoomMirror::roomIdsInSpace(const QString& spaceId) const { return m_childIds.value(spaceId); }

QSet<QString> RoomMirror::roomIdsWithoutTime() const {
  QSet<QString> ids;
  for (const DizRoom& room : m_rooms) {
    // A time of 0 ms counts as missing, 1 ms as present.
    if (room.lastActivity.toMSecsSinceEpoch() < 1) ids.insert(room.roomId);
  }
  return ids;
}

void RoomMirror::loadReadMarkers(const QMap<QString, QString>& markers) {
  if (markers.isEmpty()) return;
  for (auto it = markers.cbegin(); it != markers.cend(); ++it) {
    // Known and set are tracked apart: after an empty event id, isReadMarkerKnown is true while
    // ownReadMarker returns nothing. Rooms absent from the map keep what they had.
    m_knownMarkerRooms.insert(it.key());
    if (it.value().isEmpty()) {
      m_ownReadMarkers.remove(it.key());
    } else {
      m_ownReadMarkers.insert(it.key(), it.value());
    }
  }
  emit changed();
}

void RoomMirror::setOwnReadMarker(const QString& roomId, const QString& eventId) {
  m_knownMarkerRooms.insert(roomId);
  const auto it = m_ownReadMarkers.constFind(roomId);
  // Setting the same marker again stays silent, which spares listeners a rebuild.
  if (it != m_ownReadMarkers.cend() && *it == eventId) return;
  m_ownReadMarkers.insert(roomId, eventId);
  emit changed();
}

std::optional<QString> RoomMirror::ownReadMarker(const QString& roomId) const {
  const auto it = m_ownReadMarkers.constFind(roomId);
  if (it == m_ownReadMarkers.cend()) return std::nullopt;
  return *it;
}

void RoomMirror::setMembers(const QString& roomId, const QList<DizUser>& members) {
  m_members.insert(roomId, members);
  emit changed();
  // Follows changed, so listeners to either signal already read the new list.
  emit roomUpdated(roomId);
}

QList<DizUser> RoomMirror::membersOf(const QString& roomId) const { return m_members.value(roomId); }

std::optional<DizUser> RoomMirror::member(const QString& roomId, const QString& userId) const {
  const auto it = m_members.constFind(roomId);
  if (it == m_members.cend()) return std::nullopt;
  for (const DizUser& user : *it) {
    if (user.userId == userId) return user;
  }
  return std::nullopt;
}

void RoomMirror::setReceipts(const QString& roomId, const ReceiptMap& receipts) {
  // The fetch time moves on even when the receipts are the same as before.
  m_receiptsFetchedAt.insert(roomId, m_clock.now());
  // Taken before the insert, since the comparison below needs the old map; a note is written only
  // when some user's event differs.
  const ReceiptMap previous = m_receipts.value(roomId);
  m_receipts.insert(roomId, receipts);
  if (!sameReceipts(previous, receipts)) log::DebugLog::instance().note(receiptNote(roomId, receipts));
  emit changed();
}

std::optional<QDateTime> RoomMirror::receiptsFetchedAt(const QString& roomId) const {
  const auto it = m_receiptsFetchedAt.constFind(roomId);
  if (it == m_receiptsFetchedAt.cend()) return std::nullopt;
  return *it;
}

void RoomMirror::dropReceiptsFetchTime(const QString& roomId) {
  // Only the time goes; receiptsOf still returns the old receipts until setReceipts replaces them.
  // A second call finds no time and emits nothing.
  if (m_receiptsFetchedAt.remove(roomId) > 0) emit changed();
}

}  // namespace diz::backend

#include "moc_room_mirror.cpp"  // NOLINT(bugprone-suspicious-include): moc output
