/*
 * Turns rooms into picker rows, narrows and groups them for a query, and serves the result to a
 * list view. Rows from pickerRowsOf go through shareRowsMatching when a picker wants sections,
 * then into the model with setRows. The model does no filtering, so a new query means handing it a
 * whole new list.
 */
#include "chat/pickers/picker_rows.h"

#include <QHash>

#include <array>

namespace diz::pickers {

// A direct chat that also has a parent space still counts as direct, since that test comes first.
ShareSection shareSectionOf(const backend::DizRoom& room) {
  if (room.isDirect) return ShareSection::directChats;
  return room.parentSpaceIds.isEmpty() ? ShareSection::channels : ShareSection::spaceChannels;
}

QList<PickerRow> pickerRowsOf(const QList<backend::DizRoom>& rooms, const RoomNameFunction& nameOf,
                              const SpaceNameLookup& spaceName) {
  QList<PickerRow> rows;
  rows.reserve(rooms.size());
  for (const backend::DizRoom& room : rooms) {
    PickerRow row{room.roomId, nameOf(room), room.avatar.value_or(QUrl()), shareSectionOf(room), {}};
    if (row.section == ShareSection::spaceChannels && spaceName) {
      // first() needs no check of its own: shareSectionOf gives spaceChannels only when the list
      // of parent spaces has an entry.
      row.spaceName = spaceName(room.parentSpaceIds.first()).value_or(QString());
    }
    rows.append(std::move(row));
  }
  return rows;
}

QList<PickerRow> shareRowsMatching(const QList<PickerRow>& rows, const QString& query) {
  const QString needle = query.toLower();
  QList<PickerRow> grouped;
  constexpr std::array kOrder{ShareSection::directChats, ShareSection::channels, ShareSection::spaceChannels};
  // One pass per section groups without sorting, so rows keep their order inside it: channel A,
  // direct B, channel C becomes B, A, C.
  for (const ShareSection section : kOrder) {
    for (const PickerRow& row : rows) {
      if (row.section == section && (needle.isEmpty() || row.name.toLower().contains(needle))) grouped.append(row);
    }
  }
  return grouped;
}

void PickerRowsModel::setRows(QList<PickerRow> rows, const SectionTitle& title) {
  QHash<ShareSection, qsizetype> sizes;
  // Counted before any title is made, because a header carries its section's total and is stored
  // with every row of that section.
  for (const PickerRow& row : rows) ++sizes[row.section];
  QList<QString> sections;
  sections.reserve(rows.size());
  for (const PickerRow& row : rows) sections.append(title ? title(row.section, sizes.value(row.section)) : QString());
  const int before = count();
  beginResetModel();
  m_rows = std::move(rows);
  m_sections = std::move(sections);
  endResetModel();
  // Emitted after the reset, so a listener already reads the new rows; swapping three rows for
  // three others emits nothing here.
  if (before != count()) emit countChanged();
}

QString PickerRowsModel::sectionAt(int row) const {
  return row >= 0 && row < m_sections.size() ? m_sections.at(row) : QString();
}

int PickerRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant PickerRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const PickerRow& row = m_rows.at(index.row());
  switch (role) {
    case RoomIdRole: return row.roomId;
    case Qt::DisplayRole:
    case NameRole: return row.name;
    case AvatarUrlRole: return row.avatarUrl;
    case SectionRole: return sectionAt(index.row());
    case SpaceNameRole: return row.spaceName;
    default: return {};
  }
}

QHash<int, QByteArray> PickerRowsModel::roleNames() const {
  return {{RoomIdRole, "roomId"},
          {NameRole, "name"},
          {AvatarUrlRole, "avatarUrl"},
          {SectionRole, "section"},
          {SpaceNameRole, "spaceName"}};
}

}  // namespace diz::pickers

#include "moc_picker_rows.cpp"  // NOLINT(bugprone-suspicious-include): moc output
