#pragma once

// The rows of the space rail for the view: folder headers and space tiles with their badges,
// dots and markers, rebuilt from the account's rail state whenever it notifies; only the rows
// that changed are announced.

#include "spaces/tab/keyed_row_list.h"

#include <QPointer>
#include <QString>

namespace diz::spacenav {

class SpaceRailState;

// What one row shows.
struct RailTile {
  QString spaceId;
  QString folderId;
  QString parentFolderId;
  QString name;
  QString avatarUrl;
  bool expanded = false;
  // The folder holds the selected space / the space is the selected one.
  bool selected = false;
  bool hasBadge = false;
  QString badgeText;
  bool badgeAlert = false;
  bool showDot = false;
  bool muted = false;
  bool draggable = false;
  bool isFolder() const { return !folderId.isEmpty(); }
  QString key() const;
  bool operator==(const RailTile&) const = default;
};

// The rows of the rail as they are now (the installed backend's filter and settings); the
// spaces' badges, dots and markers come from the state's kept facts.
QList<RailTile> railTilesOf(SpaceRailState& state);

class SpaceRailModel : public KeyedRowModel {
  Q_OBJECT

 public:
  enum Role {
    KeyRole = Qt::UserRole + 1,
    SpaceIdRole,
    FolderIdRole,
    ParentFolderIdRole,
    NameRole,
    AvatarUrlRole,
    IsFolderRole,
    ExpandedRole,
    SelectedRole,
    HasBadgeRole,
    BadgeTextRole,
    BadgeAlertRole,
    ShowDotRole,
    MutedRole,
    DraggableRole,
  };
  Q_ENUM(Role)

  explicit SpaceRailModel(QObject* parent = nullptr);

  void setState(SpaceRailState* state);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  const QList<RailTile>& tiles() const { return m_tiles; }

  // Reads the state again.
  void rebuild();

 private:
  QPointer<SpaceRailState> m_state;
  QList<RailTile> m_tiles;
};

}  // namespace diz::spacenav
