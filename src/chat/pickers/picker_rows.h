#pragma once

// The rows a chat picker lists, and how the share picker groups its targets: the direct chats,
// the channels outside every space and the channels of a space, each section only with rows.

#include "backend/base/backend_models.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace diz::pickers {

enum class ShareSection { directChats, channels, spaceChannels };

struct PickerRow {
  QString roomId;
  QString name;
  QUrl avatarUrl;
  ShareSection section = ShareSection::channels;
  // A space channel's first parent space, when that one is mirrored and named; else empty.
  QString spaceName;

  bool operator==(const PickerRow&) const = default;
};

// The name of a mirrored space; none when the space is not mirrored.
using SpaceNameLookup = std::function<std::optional<QString>(const QString& spaceId)>;
// The name a room is listed and searched by.
using RoomNameFunction = std::function<QString(const backend::DizRoom& room)>;

ShareSection shareSectionOf(const backend::DizRoom& room);
// One row per room, in the rooms' order.
QList<PickerRow> pickerRowsOf(const QList<backend::DizRoom>& rooms, const RoomNameFunction& nameOf,
                              const SpaceNameLookup& spaceName = {});
// The rows whose name holds the query, case aside (an empty query keeps all), grouped by
// section in the order direct chats, channels, space channels; each section keeps the rows'
// order.
QList<PickerRow> shareRowsMatching(const QList<PickerRow>& rows, const QString& query);

// The list a picker shows. The section role holds each row's section header, empty where the
// picker shows none.
class PickerRowsModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the pickers' controllers")
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  enum Role { RoomIdRole = Qt::UserRole + 1, NameRole, AvatarUrlRole, SectionRole, SpaceNameRole };
  using SectionTitle = std::function<QString(ShareSection section, qsizetype rows)>;

  using QAbstractListModel::QAbstractListModel;

  // Rows without section headers, or with the header each title gives.
  void setRows(QList<PickerRow> rows, const SectionTitle& title = {});
  const QList<PickerRow>& rows() const { return m_rows; }
  QString sectionAt(int row) const;
  int count() const { return static_cast<int>(m_rows.size()); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void countChanged();

 private:
  QList<PickerRow> m_rows;
  QList<QString> m_sections;
};

}  // namespace diz::pickers
