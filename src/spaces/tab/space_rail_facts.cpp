#include "spaces/tab/space_rail_facts.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_readers.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/outbox/state_outbox.h"
#include "backend/state/state_cache.h"
#include "chats/chat_list_service.h"
#include "chats/visible_channels.h"

#include <utility>

namespace diz::spacenav {

SpaceRailFacts::SpaceRailFacts(backend::AccountGraph& graph, QObject* parent)
    : QObject(parent), m_graph(graph), m_filter(rooms::buildChatListFilter()) {
  backend::RoomMirror& mirror = graph.roomMirror();
  connect(&mirror, &backend::RoomMirror::roomsTouched, this, &SpaceRailFacts::onRoomsTouched);
  // State decides which rooms are channels, tools or closed tickets, and who may see them.
  connect(&mirror, &backend::RoomMirror::roomChanged, this,
          [this](const backend::RoomChange& change) { onStateTouched({change.roomId}, false); });
  connect(&graph.stateCache(), &backend::StateCache::roomsChanged, this, &SpaceRailFacts::onStateTouched);
  // Queued writes are read over the cached state, without a room named.
  connect(&graph.outbox(), &backend::StateOutbox::changes, this, &SpaceRailFacts::reset);
}

void SpaceRailFacts::onStateTouched(const QStringList& roomIds, bool all) {
  if (m_everything) return;
  if (all) {
    reset();
    return;
  }
  const backend::RoomMirror& mirror = m_graph.roomMirror();
  for (const QString& id : roomIds) {
    const backend::DizRoom* room = mirror.find(id);
    // A space's state (children, levels, roles, sections, keys) decides for all its channels.
    if ((room && room->isSpace) || m_facts.contains(id)) {
      reset();
      return;
    }
    forgetRoom(id, room);
  }
}

void SpaceRailFacts::forgetRoom(const QString& roomId, const backend::DizRoom* room) {
  m_filter.forgetRoom(roomId);
  for (auto reader = m_readers.constFind(roomId); reader != m_readers.cend() && reader.key() == roomId; ++reader)
    m_stale.insert(reader.value());
  if (room) {
    for (const QString& parent : room->parentSpaceIds) m_stale.insert(parent);
  }
}

void SpaceRailFacts::reset() { m_everything = true; }

void SpaceRailFacts::onRoomsTouched(const QStringList& roomIds, bool all) {
  if (m_everything) return;
  if (all) {
    reset();
    return;
  }
  const backend::RoomMirror& mirror = m_graph.roomMirror();
  for (const QString& id : roomIds) {
    const backend::DizRoom* room = mirror.find(id);
    // A space's own level decides its channels' access, its children the channels without a
    // parent: a change of a space is read again whole.
    if ((room && room->isSpace) || m_facts.contains(id)) {
      reset();
      return;
    }
    forgetRoom(id, room);
  }
}

void SpaceRailFacts::refresh() {
  const backend::RoomMirror& mirror = m_graph.roomMirror();
  const std::optional<QString> ownUserId = m_graph.mirrorService().userId();
  const std::optional<QString> notes = backend::personalNotesRoomId();
  const std::optional<QString> expenses = backend::expenseRoomId();
  // The filter reads the installed backend's state.
  const backend::AccountGraph* installed =
      backend::DizBackend::isInstalled() ? &backend::DizBackend::instance().graph() : nullptr;
  if (ownUserId != m_ownUserId || notes != m_notesRoomId || expenses != m_expenseRoomId ||
      installed != m_installedGraph) {
    m_installedGraph = installed;
    m_ownUserId = ownUserId;
    m_notesRoomId = notes;
    m_expenseRoomId = expenses;
    reset();
  }
  if (!mirror.isLoaded()) {
    // Nothing is shown before the first room list; everything is read once it arrives.
    m_facts.clear();
    m_readers.clear();
    m_badges.clear();
    m_quiet.clear();
    m_stale.clear();
    m_everything = true;
    noteBadges();
    return;
  }
  if (m_everything) {
    computeAll();
    noteBadges();
    return;
  }
  if (m_stale.isEmpty()) return;
  const QSet<QString> stale = std::exchange(m_stale, {});
  for (const QString& parentId : stale) compute(parentId);
  noteBadges();
}

void SpaceRailFacts::computeAll() {
  m_everything = false;
  m_filter = rooms::buildChatListFilter();
  // A change of either id resets the facts, and with them this filter.
  m_filter.setToolRoomIds(m_notesRoomId, m_expenseRoomId);
  m_facts.clear();
  m_readers.clear();
  m_badges.clear();
  m_quiet.clear();
  m_stale.clear();
  const backend::RoomMirror& mirror = m_graph.roomMirror();
  QSet<QString> parents;
  for (const QString& id : mirror.namedParentIds()) parents.insert(id);
  for (const backend::DizRoom& space : mirror.spaces()) parents.insert(space.roomId);
  // The filter is asked of every room naming a parent: its tables are made that large at once.
  qsizetype naming = 0;
  for (const QString& parentId : parents) naming += mirror.roomIdsInSpace(parentId).size();
  m_filter.reserveRooms(naming);
  for (const QString& parentId : parents) compute(parentId);
}

void SpaceRailFacts::forget(const QString& parentId) {
  const auto known = m_facts.find(parentId);
  if (known == m_facts.end()) return;
  for (const QString& id : known->looked) m_readers.remove(id, parentId);
  m_facts.erase(known);
  m_badges.remove(parentId);
  m_quiet.remove(parentId);
}

void SpaceRailFacts::compute(const QString& parentId) {
  forget(parentId);
  const backend::RoomMirror& mirror = m_graph.roomMirror();
  const QStringList naming = mirror.roomIdsInSpace(parentId);
  const backend::DizRoom* own = mirror.find(parentId);
  const bool isSpace = own && own->isSpace;
  if (naming.isEmpty() && !isSpace) return;
  Facts facts;
  facts.looked = naming;
  // The details follow the mirror's room order, the space's own entry among its rooms.
  const bool ownCounts = isSpace && own->membership == backend::DizMembership::join &&
                         (own->notificationCount != 0 || own->highlightCount != 0);
  bool ownAdded = false;
  SpaceBadge badge;
  bool counted = false;
  for (const QString& id : naming) {
    if (ownCounts && !ownAdded && parentId < id) {
      addToSpaceBadge(badge, *own, ownSpaceBadgeLabel());
      ownAdded = counted = true;
    }
    const backend::DizRoom* room = mirror.find(id);
    if (!room || room->isSpace) continue;
    if (countsForSpaceBadges(*room, m_filter)) {
      addToSpaceBadge(badge, *room, room->roomId);
      counted = true;
    }
    if (!facts.quiet && chatlist::ChatListService::makesSpaceQuiet(*room, m_filter)) facts.quiet = true;
  }
  if (ownCounts && !ownAdded) {
    addToSpaceBadge(badge, *own, ownSpaceBadgeLabel());
    counted = true;
  }
  if (counted) facts.badge = badge;
  if (isSpace) {
    QStringList looked;
    const QList<const backend::DizRoom*> channels =
        chatlist::visibleChannelRoomsOfSpace(parentId, naming, &m_filter, &looked);
    facts.muted = isSpaceMutedInRail(*own, channels, m_filter);
    // The child entries' keys in key order, then the rooms naming the space again: both sorted
    // and without repeats, so the children not among those rooms are found in one walk.
    const qsizetype childCount = looked.size() - naming.size();
    qsizetype at = 0;
    for (qsizetype c = 0; c < childCount; ++c) {
      const QString& child = looked.at(c);
      while (at < naming.size() && naming.at(at) < child) ++at;
      if (at == naming.size() || naming.at(at) != child) facts.looked.append(child);
    }
  }
  // Each room once: forget left no entry of this parent.
  for (const QString& id : facts.looked) m_readers.insert(id, parentId);
  if (facts.badge) m_badges.insert(parentId, *facts.badge);
  if (facts.quiet) m_quiet.insert(parentId);
  m_facts.insert(parentId, facts);
}

void SpaceRailFacts::noteBadges() { noteSpaceBadges(m_badges); }

const QHash<QString, SpaceBadge>& SpaceRailFacts::badges() {
  refresh();
  return m_badges;
}

const QSet<QString>& SpaceRailFacts::quietSpaceIds() {
  refresh();
  return m_quiet;
}

bool SpaceRailFacts::isMuted(const QString& spaceId) {
  refresh();
  const auto known = m_facts.constFind(spaceId);
  return known != m_facts.cend() && known->muted;
}

}  // namespace diz::spacenav

#include "moc_space_rail_facts.cpp"  // NOLINT(bugprone-suspicious-include): moc output
