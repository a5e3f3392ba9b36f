/*
 * Turns the saved rail arrangement from JSON into ordered ids and folders and back, and works out
 * from those values what the rail lists and where a dragged row lands. Reading is lenient at the
 * layout level and strict within one folder, so a bad folder entry makes the caller keep the
 * folders it had. The space order feeds the entries, the entries are opened into rows, and a drag
 * is read against those rows. The drop target it gives is then carried out on the underlying list
 * as a move before a given id. Nothing here keeps state between calls.
 */
#include "spaces/tab/space_rail_layout.h"

#include "backend/base/json.h"
#include "base/text.h"

#include <QSet>

#include <stdexcept>

namespace diz::spacenav {

// The prefix is part of the stored id, and RailRow::key adds its own on top: a folder created at
// 123 has the id "folder_123" and the row key "folder_folder_123".
SpaceFolder SpaceFolder::create(const QString& name, qint64 nowMicros) {
  SpaceFolder folder;
  folder.id = QStringLiteral("folder_") + QString::number(nowMicros);
  folder.name = name;
  return folder;
}

SpaceFolder SpaceFolder::fromJson(const Json& value) {
  if (!value.is_object()) throw std::invalid_argument("folder is not an object");
  const auto id = value.find("id");
  const auto name = value.find("name");
  if (id == value.end() || !id->is_string()) throw std::invalid_argument("folder without id");
  if (name == value.end() || !name->is_string()) throw std::invalid_argument("folder without name");
  SpaceFolder folder;
  folder.id = toQString(id->get_ref<const std::string&>());
  folder.name = toQString(name->get_ref<const std::string&>());
  // A null value counts as absent here and for "spaceIds", so the member's default stays; a value
  // of another wrong type throws.
  if (const auto expanded = value.find("expanded"); expanded != value.end() && !expanded->is_null()) {
    if (!expanded->is_boolean()) throw std::invalid_argument("folder expanded is not a boolean");
    folder.expanded = expanded->get<bool>();
  }
  if (const auto ids = value.find("spaceIds"); ids != value.end() && !ids->is_null()) {
    if (!ids->is_array()) throw std::invalid_argument("folder spaceIds is not a list");
    for (const Json& entry : *ids) {
      if (!entry.is_string()) throw std::invalid_argument("folder space id is not a text");
      folder.spaceIds.append(toQString(entry.get_ref<const std::string&>()));
    }
  }
  return folder;
}

Json SpaceFolder::toJson() const {
  // Started as an explicit array so that a folder without spaces is written as [] and not as null.
  Json ids = Json::array();
  for (const QString& spaceId : spaceIds) ids.push_back(toStdString(spaceId));
  return Json{{"id", toStdString(id)}, {"name", toStdString(name)}, {"expanded", expanded}, {"spaceIds", ids}};
}

// `base` is taken by value and edited, so a key that is missing or not a list leaves that half of
// the caller's arrangement as it was.
SpaceLayout readSpaceLayout(const Json& content, SpaceLayout base) {
  if (!content.is_object()) return base;
  if (const auto order = content.find("order"); order != content.end() && order->is_array()) {
    QStringList ids;
    for (const Json& entry : *order) {
      if (entry.is_string()) ids.append(toQString(entry.get_ref<const std::string&>()));
    }
    base.order = ids;
  }
  if (const auto folders = content.find("folders"); folders != content.end() && folders->is_array()) {
    try {
      // Collected apart from `base`: fromJson may throw at a later entry, and by then
      // `base.folders` must not hold half of the new list.
      QList<SpaceFolder> read;
      for (const Json& entry : *folders) read.append(SpaceFolder::fromJson(entry));
      base.folders = read;
    } catch (const std::exception&) {
      // One malformed folder leaves the folders as they were; the order read above stays.
    }
  }
  return base;
}

// Both lists are written even when empty. A reader replaces its own list with [], whereas it would
// keep the old one if the key were absent.
Json spaceLayoutJson(const SpaceLayout& layout) {
  Json order = Json::array();
  for (const QString& id : layout.order) order.push_back(toStdString(id));
  Json folders = Json::array();
  for (const SpaceFolder& folder : layout.folders) folders.push_back(folder.toJson());
  return Json{{"order", order}, {"folders", folders}};
}

// With ids [A, B, C], saved order [C, X, A] and B pinned, the saved pass gives [C, A], the second
// pass adds B, and the pin makes it [B, C, A]. X is skipped because it is not present, and `taken`
// lets an id through once even if the saved order repeats it.
QStringList applySavedSpaceOrder(const QStringList& ids, const QStringList& savedOrder,
                                 const std::optional<QString>& pinnedId) {
  const QSet<QString> present(ids.begin(), ids.end());
  QStringList result;
  QSet<QString> taken;
  for (const QString& id : savedOrder) {
    if (present.contains(id) && !taken.contains(id)) {
      result.append(id);
      taken.insert(id);
    }
  }
  for (const QString& id : ids) {
    if (!taken.contains(id)) {
      result.append(id);
      taken.insert(id);
    }
  }
  if (pinnedId) {
    const qsizetype at = result.indexOf(*pinnedId);
    // Neither 0 (already first) nor -1 (not in the list) needs a move.
    if (at > 0) result.move(at, 0);
  }
  return result;
}

// The target is looked up after `id` has been taken out, so the index already fits the shortened
// list. In [A, B, C, D], moving A before C searches [B, C, D], finds 1 and gives [B, A, C, D].
std::optional<QStringList> moveBefore(const QStringList& list, const QString& id, const QString& pinnedId,
                                      const std::optional<QString>& beforeId) {
  if (id == pinnedId || (beforeId && id == *beforeId)) return std::nullopt;
  const qsizetype oldIndex = list.indexOf(id);
  if (oldIndex < 0) return std::nullopt;
  QStringList copy = list;
  copy.removeAt(oldIndex);
  qsizetype index = copy.size();
  if (beforeId) {
    index = copy.indexOf(*beforeId);
    if (index < 0) return std::nullopt;
  }
  // With P pinned in [P, B, C], moving C before P finds index 0, which becomes 1 and gives [P, C,
  // B].
  if (index == 0 && !copy.isEmpty() && copy.first() == pinnedId) index = 1;
  // `index` counts in the list without `id`, so equality means the id would return to its old
  // place: A before B in [A, B, C] gives 0 for both.
  if (index == oldIndex) return std::nullopt;
  copy.insert(index, id);
  return copy;
}

std::optional<qsizetype> folderIndexOf(const QList<SpaceFolder>& folders, const QString& spaceId) {
  for (qsizetype i = 0; i < folders.size(); ++i) {
    if (folders.at(i).spaceIds.contains(spaceId)) return i;
  }
  return std::nullopt;
}

QList<RailEntry> railEntries(const QStringList& orderedSpaceIds, const QList<SpaceFolder>& folders) {
  QList<RailEntry> entries;
  QSet<qsizetype> emitted;
  for (const QString& spaceId : orderedSpaceIds) {
    const std::optional<qsizetype> folder = folderIndexOf(folders, spaceId);
    if (!folder) {
      entries.append({spaceId, std::nullopt});
    } else if (!emitted.contains(*folder)) {
      emitted.insert(*folder);
      entries.append({QString(), folder});
    }
  }
  // A folder that is empty or whose spaces are all absent was not reached above; it still gets an
  // entry so that it stays on the rail.
  for (qsizetype i = 0; i < folders.size(); ++i) {
    if (!emitted.contains(i)) entries.append({QString(), i});
  }
  return entries;
}

QString RailRow::key() const {
  return isFolder() ? QStringLiteral("folder_") + folderId : QStringLiteral("space_") + spaceId;
}

QList<RailRow> railRows(const QStringList& orderedSpaceIds, const QList<SpaceFolder>& folders) {
  const QSet<QString> present(orderedSpaceIds.begin(), orderedSpaceIds.end());
  QList<RailRow> rows;
  for (const RailEntry& entry : railEntries(orderedSpaceIds, folders)) {
    if (!entry.folder) {
      rows.append({entry.spaceId, QString(), QString()});
      continue;
    }
    const SpaceFolder& folder = folders.at(*entry.folder);
    rows.append({QString(), folder.id, QString()});
    if (!folder.expanded) continue;
    // Members follow the folder's own order, not the space order. An id that is not present stays
    // in the stored folder but gets no row.
    for (const QString& spaceId : folder.spaceIds) {
      if (present.contains(spaceId)) rows.append({spaceId, QString(), folder.id});
    }
  }
  return rows;
}

// `newIndex` is a position in the list before the row is taken out. Dragging A from 0 to 2 in [A,
// B, C] becomes 1 in [B, C], so the target is before C.
std::optional<DropTarget> dropTargetOf(const QList<RailRow>& rows, int oldIndex, int newIndex) {
  if (oldIndex < 0 || oldIndex >= rows.size() || newIndex < 0) return std::nullopt;
  const RailRow& dragged = rows.at(oldIndex);
  if (dragged.isFolder()) return std::nullopt;
  QList<RailRow> rest = rows;
  rest.removeAt(oldIndex);
  if (newIndex > oldIndex) --newIndex;
  DropTarget target{dragged.spaceId, dragged.parentFolderId, std::nullopt};
  for (qsizetype i = newIndex; i < rest.size(); ++i) {
    const RailRow& row = rest.at(i);
    // For a top-level space a header ends the search, leaving no space to go before. For a folder
    // member headers are passed over, so a drop above its own folder finds the first of the other
    // members.
    if (row.isFolder()) {
      if (dragged.parentFolderId.isEmpty()) break;
      continue;
    }
    // Rows of another level are skipped, so a drag does not change the folder a space belongs to:
    // a top-level space dropped among a folder's members goes before the next top-level space
    // found below them.
    if (row.parentFolderId == dragged.parentFolderId) {
      target.beforeId = row.spaceId;
      break;
    }
  }
  return target;
}

}  // namespace diz::spacenav
