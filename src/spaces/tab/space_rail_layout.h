#pragma once

// The arrangement of the space rail: the saved order of space ids and the folders, their stored
// form (account data "com.diz.space_layout"), and the list operations behind the rail's entries,
// rows and drags. Pure functions over values; the rail's state applies them.

#include "backend/base/json_fwd.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::spacenav {

inline const QString kSpaceLayoutType = QStringLiteral("com.diz.space_layout");

struct SpaceFolder {
  QString id;
  QString name;
  bool expanded = true;
  QStringList spaceIds;

  // "folder_" + the time in microseconds since the epoch.
  static SpaceFolder create(const QString& name, qint64 nowMicros);
  // "id" and "name" required; "expanded" true and "spaceIds" empty when absent. Throws
  // std::invalid_argument on a missing or mistyped key.
  static SpaceFolder fromJson(const Json& value);
  // All four keys.
  Json toJson() const;
  bool operator==(const SpaceFolder&) const = default;
};

struct SpaceLayout {
  QStringList order;
  QList<SpaceFolder> folders;
  bool operator==(const SpaceLayout&) const = default;
};

// Reads what it can: a list "order" is taken (its texts); a list "folders" is taken only when
// every entry is a folder object, else the folders stay as `base` had them.
SpaceLayout readSpaceLayout(const Json& content, SpaceLayout base = {});
// {"order": [...], "folders": [{...}]}.
Json spaceLayoutJson(const SpaceLayout& layout);

// The saved ids present among `ids` in saved order, then the others in given order; the pinned
// id (when given and present) first.
QStringList applySavedSpaceOrder(const QStringList& ids, const QStringList& savedOrder,
                                 const std::optional<QString>& pinnedId);

// The list with `id` moved before `beforeId` (none: to the end), never before `pinnedId` when it
// leads; none when nothing changes or the move is not possible.
std::optional<QStringList> moveBefore(const QStringList& list, const QString& id, const QString& pinnedId,
                                      const std::optional<QString>& beforeId);

// The first folder holding the space, or none (an index into the folders).
std::optional<qsizetype> folderIndexOf(const QList<SpaceFolder>& folders, const QString& spaceId);

// One entry of the rail before folders are opened: a space, or a folder (an index).
struct RailEntry {
  QString spaceId;
  std::optional<qsizetype> folder;
  bool operator==(const RailEntry&) const = default;
};
// Spaces in order, a folder at the place of its first member; then the folders not met.
QList<RailEntry> railEntries(const QStringList& orderedSpaceIds, const QList<SpaceFolder>& folders);

// One row of the rail: a folder header (folder, no space), a space in an opened folder (space
// and parent folder) or a top-level space (space only).
struct RailRow {
  QString spaceId;
  QString folderId;
  QString parentFolderId;
  bool isFolder() const { return !folderId.isEmpty(); }
  // "space_" + space id or "folder_" + folder id.
  QString key() const;
  bool operator==(const RailRow&) const = default;
};
QList<RailRow> railRows(const QStringList& orderedSpaceIds, const QList<SpaceFolder>& folders);

// Where a drag of the row at `oldIndex` to `newIndex` lands: the space before which it goes
// (none: the end), or nothing at all for a folder header or an index out of range.
struct DropTarget {
  QString spaceId;
  QString parentFolderId;
  std::optional<QString> beforeId;
};
std::optional<DropTarget> dropTargetOf(const QList<RailRow>& rows, int oldIndex, int newIndex);

}  // namespace diz::spacenav
