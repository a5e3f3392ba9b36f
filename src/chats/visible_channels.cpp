/*
 * Works out which channels of a space are visible and in what order. keptChannelsOf does the
 * selection: it walks the space's child entries, then the rooms that name the space as parent, and
 * counts why others drop out. On top of it, one function sorts and copies the rooms, one hands out
 * unsorted pointers, and groupedChannelTargets splits the sorted list by section. The kept
 * pointers lead into the room mirror, so selection and use must happen without a mirror change in
 * between.
 */
#include "chats/visible_channels.h"

#include "backend/base/log_text.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_items.h"
#include "base/text.h"
#include "chats/chat_list_filter.h"
#include "log/debug_log.h"
#include "plugins/framework/catalog/plugin_registries.h"
#include "spaces/space_structure.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace diz::chatlist {

namespace {

// How the children of a space fared, in the order the note names them.
struct ChannelCounts {
  int notJoined = 0;
  // Counted in addition to the entry's real outcome, so the counts can add up to more than the
  // entries.
  int withoutVia = 0;
  int spaces = 0;
  int closedTickets = 0;
  int unhooked = 0;
  // These are also part of the visible number, which can therefore exceed the entered one: 2 child
  // entries kept and 1 room through its parent read as 2 entered, 3 visible.
  int viaParent = 0;
  int parentWithoutRight = 0;

  QString text(int entered, int kept, const QString& spaceId) const {
    QString note = QStringLiteral("Kanäle in ") + backend::abbreviateForLog(spaceId) + QStringLiteral(": ") +
                   QString::number(entered) + QStringLiteral(" eingetragen, ") + QString::number(kept) +
                   QStringLiteral(" sichtbar");
    const std::pair<int, const char*> parts[] = {{notJoined, "nicht beigetreten"},
                                                 {withoutVia, "ohne via (trotzdem sichtbar)"},
                                                 {spaces, "sind Spaces"},
                                                 {closedTickets, "geschlossene Tickets"},
                                                 {unhooked, "ausgehängt"},
                                                 {viaParent, "über den Eltern-Eintrag"},
                                                 {parentWithoutRight, "Eltern-Eintrag ohne Recht (abgewiesen)"}};
    QStringList named;
    for (const auto& [count, label] : parts) {
      if (count > 0) named.append(QString::number(count) + QLatin1Char(' ') + QString::fromUtf8(label));
    }
    if (!named.isEmpty()) note += QStringLiteral(" — ") + named.join(QStringLiteral(", "));
    return note;
  }
};

// The counts last noted per space; lives for the whole run.
QHash<QString, QString>& notedCounts() {
  static QHash<QString, QString> noted;
  return noted;
}

bool isEmptyContent(const Json& content) { return content.is_null() || (content.is_object() && content.empty()); }

bool hasVia(const Json& content) {
  const auto via = content.find("via");
  return via != content.end() && via->is_array() && !via->empty();
}

// An order that is not a string is treated as missing, which sorts the channel behind the ordered
// ones.
std::optional<QString> orderOf(const Json& content) {
  const auto order = content.find("order");
  if (order == content.end() || !order->is_string()) return std::nullopt;
  return toQString(order->get_ref<const std::string&>());
}

// The user's own number wins, then users_default, then 0. With 100 for user a and users_default
// 10, a gets 100 and everyone else 10; an own entry that is not a number falls through to
// users_default.
qint64 levelIn(const Json& levels, const QString& userId) {
  if (!levels.is_object()) return 0;
  if (const auto users = levels.find("users"); users != levels.end() && users->is_object()) {
    const auto own = users->find(toStdString(userId));
    if (own != users->end() && own->is_number()) return own->get<qint64>();
  }
  const auto fallback = levels.find("users_default");
  return fallback != levels.end() && fallback->is_number() ? fallback->get<qint64>() : 0;
}

}  // namespace

// A room without power level state gives 0, which is below the 50 that keptChannelsOf asks for.
qint64 userPowerLevelIn(const QString& roomId, const QString& userId) {
  const std::optional<Json> levels = backend::DizBackend::instance().roomStateAccess().readState(
      roomId, QStringLiteral("m.room.power_levels"), QString());
  return levels ? levelIn(*levels, userId) : 0;
}

// Channels with an order come first, by plain string comparison, so "10" sorts before "9"; equal
// or absent orders fall back to the lower-cased name. The sort in visibleChannelsOfSpace repeats
// these rules, so the two have to change together.
bool compareChannelsByOrder(const OrderedChannel& a, const OrderedChannel& b) {
  if (a.order.has_value() != b.order.has_value()) return a.order.has_value();
  if (a.order && *a.order != *b.order) return *a.order < *b.order;
  return a.room.name.toLower() < b.room.name.toLower();
}

QList<backend::DizRoom> visibleChannelsOfSpace(const QString& spaceId) {
  return visibleChannelsOfSpace(spaceId, backend::DizBackend::instance().roomsFacade().roomsInSpace(spaceId));
}

namespace {

// A kept channel as the mirror holds it (valid until the mirror changes) with its child order.
struct KeptChannel {
  const backend::DizRoom* room;
  // Empty when the child entry has no order or the channel came in through its parent entry.
  std::optional<QString> order;
};

// The space's child entries in state-key order: as the cache holds them when nothing lies over
// them, else as readStates answers.
backend::StateItems childItemsOf(backend::RoomStateAccess& state, const QString& spaceId) {
  const QString type = QStringLiteral("m.space.child");
  if (std::optional<backend::StateItems> plain = state.readPlainItems(spaceId, type)) return std::move(*plain);
  const backend::StateContentMap read = state.readStates(spaceId, type);
  QList<backend::StateItems::Item> items;
  items.reserve(read.size());
  for (auto it = read.cbegin(); it != read.cend(); ++it)
    items.append({it.key(), backend::StateRecord{it.value(), {}, {}}});
  return backend::StateItems::fromUnsorted(std::move(items));
}

// The visible channels in child-entry order, then the rooms naming the space; notes the counts.
QList<KeptChannel> keptChannelsOf(const QString& spaceId, const QStringList& roomsNamingSpace,
                                  const rooms::ChatListFilter* filter, QStringList* looked) {
  const auto isClosedTicket = [filter](const QString& roomId) {
    return filter ? filter->isClosedTicketRoom(roomId) : plugins::isClosedTicketRoom(roomId);
  };
  backend::DizBackend& backend = backend::DizBackend::instance();
  backend::RoomStateAccess& state = backend.roomStateAccess();
  const backend::RoomMirror& mirror = backend.roomsFacade().mirror();
  const auto mirrored = [&mirror](const QString& roomId) -> const backend::DizRoom* {
    // While the mirror is not loaded, every child with content counts as not joined and the result
    // is empty.
    return mirror.isLoaded() ? mirror.find(roomId) : nullptr;
  };
  ChannelCounts counts;
  QList<KeptChannel> kept;
  const backend::StateItems children = childItemsOf(state, spaceId);
  // Takes the candidate ids before filtering, so rooms dropped below are reported too; a room in
  // both lists appears twice.
  if (looked) {
    looked->append(children.keys());
    looked->append(roomsNamingSpace);
  }
  for (const backend::StateItems::Item& child : children) {
    const Json& content = child.record.content;
    if (isEmptyContent(content)) {
      ++counts.unhooked;
      continue;
    }
    // No continue here: a missing via is only counted, and the channel can still be kept.
    if (!hasVia(content)) ++counts.withoutVia;
    const backend::DizRoom* room = mirrored(child.stateKey);
    if (!room) {
      ++counts.notJoined;
    } else if (room->isSpace) {
      ++counts.spaces;
    } else if (isClosedTicket(room->roomId)) {
      ++counts.closedTickets;
    } else {
      kept.append({room, orderOf(content)});
    }
  }
  for (const QString& roomId : roomsNamingSpace) {
    // Unhooked children are in this set as well, so a channel the space removed does not come back
    // through its own parent entry.
    if (children.contains(roomId)) continue;
    const backend::DizRoom* room = mirrored(roomId);
    if (!room || room->isSpace) continue;
    const backend::StateSenderMap parents = state.readStatesWithSender(roomId, QStringLiteral("m.space.parent"));
    const auto parent = parents.constFind(spaceId);
    // The parent entry lies in the channel's state, not the space's, so it counts only if its
    // sender has level 50 or more in the space: 49 is turned away, 50 passes. A missing parent
    // entry lands in the same counter.
    if (parent == parents.cend() || userPowerLevelIn(spaceId, parent->sender) < 50) {
      ++counts.parentWithoutRight;
    } else if (isClosedTicket(roomId)) {
      ++counts.closedTickets;
    } else {
      kept.append({room, std::nullopt});
      ++counts.viaParent;
    }
  }
  const QString note = counts.text(int(children.size()), int(kept.size()), spaceId);
  // Compared with the last note for this space, so repeated calls with the same counts log once.
  if (notedCounts().value(spaceId) != note) {
    notedCounts().insert(spaceId, note);
    log::DebugLog::instance().note(note);
  }
  return kept;
}

}  // namespace

QList<backend::DizRoom> visibleChannelsOfSpace(const QString& spaceId, const QStringList& roomsNamingSpace,
                                               const rooms::ChatListFilter* filter, QStringList* looked) {
  const QList<KeptChannel> kept = keptChannelsOf(spaceId, roomsNamingSpace, filter, looked);
  // The order of compareChannelsByOrder, with each name lower-cased once instead of in every
  // comparison, and indices moved instead of rooms.
  struct SortKey {
    qsizetype index;
    // Points into kept, which must stay unchanged until the sort is done.
    const std::optional<QString>* order;
    QString lowerName;
  };
  std::vector<SortKey> keys;
  keys.reserve(std::size_t(kept.size()));
  for (qsizetype i = 0; i < kept.size(); ++i) keys.push_back({i, &kept.at(i).order, kept.at(i).room->name.toLower()});
  // Stable, so full ties keep the order of keptChannelsOf: child entries before rooms added
  // through their parent.
  std::stable_sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
    const std::optional<QString>& left = *a.order;
    const std::optional<QString>& right = *b.order;
    if (left.has_value() != right.has_value()) return left.has_value();
    if (left && *left != *right) return *left < *right;
    return a.lowerName < b.lowerName;
  });
  QList<backend::DizRoom> visible;
  visible.reserve(kept.size());
  // The rooms are copied here, so the result stays valid after the mirror changes.
  for (const SortKey& key : keys) visible.append(*kept.at(key.index).room);
  return visible;
}

// No sorting and no copies: the rooms come in the order keptChannelsOf found them, and the
// pointers must not be held past a mirror change, for instance across an await.
QList<const backend::DizRoom*> visibleChannelRoomsOfSpace(const QString& spaceId, const QStringList& roomsNamingSpace,
                                                          const rooms::ChatListFilter* filter, QStringList* looked) {
  QList<const backend::DizRoom*> rooms;
  for (const KeptChannel& channel : keptChannelsOf(spaceId, roomsNamingSpace, filter, looked))
    rooms.append(channel.room);
  return rooms;
}

// Sections keep their order and appear even when empty; channels keep the sorted order within
// their group. With sections A and B, and channels x in A, y in a deleted section and z in none,
// the groups are A with x, B with nothing, and a last one without a header holding y and z.
QList<ChannelTargetGroup> groupedChannelTargets(const QString& spaceId) {
  const QList<backend::DizRoom> channels = visibleChannelsOfSpace(spaceId);
  const QList<rooms::SpaceSection> sections = rooms::cachedSections(spaceId);
  QSet<QString> sectionIds;
  for (const rooms::SpaceSection& section : sections) sectionIds.insert(section.id);
  QHash<QString, QList<ChannelTarget>> bySection;
  QList<ChannelTarget> unsectioned;
  for (const backend::DizRoom& channel : channels) {
    ChannelTarget target{channel.roomId, true, channel.name};
    // A channel placed in a section that no longer exists would vanish from every group.
    const std::optional<QString> section = rooms::sectionIdOfChannel(spaceId, channel.roomId);
    if (section && sectionIds.contains(*section)) {
      bySection[*section].append(std::move(target));
    } else {
      unsectioned.append(std::move(target));
    }
  }
  QList<ChannelTargetGroup> groups;
  for (const rooms::SpaceSection& section : sections) {
    groups.append({ChannelTarget{section.id, false, section.name}, bySection.value(section.id)});
  }
  if (!unsectioned.isEmpty()) groups.append({std::nullopt, unsectioned});
  return groups;
}

}  // namespace diz::chatlist
