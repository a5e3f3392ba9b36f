/*
 * Builds the rail's rows from the account's rail state and serves them to the view as a flat list
 * model. The state's change signal leads to a rebuild, which computes a complete new tile list and
 * hands it, with the old one, to the keyed base class. Order and folders come from the state,
 * while badges, dots and muted markers come from its kept facts. The model writes nothing back to
 * the state.
 */
#include "spaces/tab/space_rail_model.h"

#include "chats/chat_list_filter.h"
#include "chats/chat_list_service.h"
#include "chats/visible_channels.h"
#include "people/rooms/room_names.h"
#include "spaces/tab/space_badges.h"
#include "spaces/tab/space_rail_state.h"

namespace diz::spacenav {

QString RailTile::key() const {
  return isFolder() ? QStringLiteral("folder_") + folderId : QStringLiteral("space_") + spaceId;
}

QList<RailTile> railTilesOf(SpaceRailState& state) {
  const QList<backend::DizRoom> spaces = state.orderedSpaces();
  // Holds pointers into `spaces`, so that list must stay alive and unmodified until the last tile
  // is built.
  QHash<QString, const backend::DizRoom*> byId;
  QStringList ids;
  for (const backend::DizRoom& space : spaces) {
    byId.insert(space.roomId, &space);
    ids.append(space.roomId);
  }
  SpaceRailFacts& facts = state.facts();
  const QHash<QString, SpaceBadge>& badges = facts.badges();
  const QSet<QString>& quiet = facts.quietSpaceIds();
  const QString selected = state.selectedSpaceId();
  const QString community = state.communitySpaceId();
  QList<RailTile> tiles;
  for (const RailRow& row : railRows(ids, state.folders())) {
    RailTile tile;
    tile.folderId = row.folderId;
    tile.parentFolderId = row.parentFolderId;
    if (row.isFolder()) {
      // A row carries just the folder's id, so its name and expanded flag are looked up here; the
      // first folder with that id is used.
      for (const SpaceFolder& folder : state.folders()) {
        if (folder.id != row.folderId) continue;
        tile.name = folder.name;
        tile.expanded = folder.expanded;
        // Marks the header when the selected space is inside, which keeps the selection visible
        // while the folder is closed. Without a selection `selected` is empty and no header is
        // marked.
        tile.selected = !selected.isEmpty() && folder.spaceIds.contains(selected);
        break;
      }
      tile.draggable = true;
      tiles.append(tile);
      continue;
    }
    // The lookup cannot give null: railRows emits a space row just for ids in `ids`, folder
    // members included, and each of those was put into `byId` above.
    const backend::DizRoom& space = *byId.value(row.spaceId);
    tile.spaceId = row.spaceId;
    tile.name = rooms::roomDisplayName(space);
    tile.avatarUrl = space.avatar ? space.avatar->toString() : QString();
    tile.selected = row.spaceId == selected;
    // A tile shows a badge or a dot, not both: the quiet set is consulted just for a space without
    // a badge entry. Highlights above 0 turn the badge into an alert.
    if (const auto badge = badges.constFind(row.spaceId); badge != badges.constEnd()) {
      tile.hasBadge = true;
      tile.badgeText = chatlist::countBadgeText(badge->notifications);
      tile.badgeAlert = badge->highlights > 0;
    } else {
      tile.showDot = quiet.contains(row.spaceId);
    }
    tile.muted = facts.isMuted(row.spaceId);
    // The community space is pinned to the front by the state's ordering, so its tile does not
    // offer a drag. With no community set, all space tiles can be dragged.
    tile.draggable = row.spaceId != community || community.isEmpty();
    tiles.append(tile);
  }
  return tiles;
}

SpaceRailModel::SpaceRailModel(QObject* parent) : KeyedRowModel(parent) {}

// The old connection is cut first, so passing the same state again does not leave two connections
// and two rebuilds for one change. Null is allowed and empties the list.
void SpaceRailModel::setState(SpaceRailState* state) {
  if (m_state) disconnect(m_state, nullptr, this, nullptr);
  m_state = state;
  if (m_state) connect(m_state, &SpaceRailState::changed, this, &SpaceRailModel::rebuild);
  rebuild();
}

void SpaceRailModel::rebuild() {
  // m_state is a QPointer and turns null when the state is destroyed, so a later rebuild gives an
  // empty list instead of reading a dead object.
  const QList<RailTile> wanted = m_state ? railTilesOf(*m_state) : QList<RailTile>();
  applyRows(m_tiles, wanted);
}

// A flat list: a valid parent is a row, and rows have no children.
int SpaceRailModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_tiles.size()); }

// Delegates bind to these names. A new role needs an entry in the enum, here and in data();
// without its case there, data() returns an empty value.
QHash<int, QByteArray> SpaceRailModel::roleNames() const {
  return {{KeyRole, "key"},
          {SpaceIdRole, "spaceId"},
          {FolderIdRole, "folderId"},
          {ParentFolderIdRole, "parentFolderId"},
          {NameRole, "name"},
          {AvatarUrlRole, "avatarUrl"},
          {IsFolderRole, "isFolder"},
          {ExpandedRole, "expanded"},
          {SelectedRole, "selected"},
          {HasBadgeRole, "hasBadge"},
          {BadgeTextRole, "badgeText"},
          {BadgeAlertRole, "badgeAlert"},
          {ShowDotRole, "showDot"},
          {MutedRole, "muted"},
          {DraggableRole, "draggable"}};
}

QVariant SpaceRailModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= m_tiles.size()) return {};
  const RailTile& tile = m_tiles.at(index.row());
  switch (role) {
    case KeyRole: return tile.key();
    case SpaceIdRole: return tile.spaceId;
    case FolderIdRole: return tile.folderId;
    case ParentFolderIdRole: return tile.parentFolderId;
    case NameRole: return tile.name;
    case AvatarUrlRole: return tile.avatarUrl;
    case IsFolderRole: return tile.isFolder();
    case ExpandedRole: return tile.expanded;
    case SelectedRole: return tile.selected;
    case HasBadgeRole: return tile.hasBadge;
    case BadgeTextRole: return tile.badgeText;
    case BadgeAlertRole: return tile.badgeAlert;
    case ShowDotRole: return tile.showDot;
    case MutedRole: return tile.muted;
    case DraggableRole: return tile.draggable;
    default: return {};
  }
}

}  // namespace diz::spacenav

#include "moc_space_rail_model.cpp"  // NOLINT(bugprone-suspicious-include): moc output
