#pragma once

// The list model of the family's screens: rows of named values, each row known by its "key".
// A new set of rows changes only what differs: rows that went are removed, new rows inserted at
// their place, rows that moved are moved, and a row whose values changed gets one dataChanged.
// The roles are the value names fixed at construction.

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVariantMap>

namespace diz::plugins {

class KeyedRowModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The screens' controllers hand out their rows.")
  Q_PROPERTY(int count READ rowCountValue NOTIFY countChanged)

 public:
  KeyedRowModel(QList<QByteArray> roleNames, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Each row needs a distinct "key".
  void setRows(const QList<QVariantMap>& rows);
  const QList<QVariantMap>& rows() const { return m_rows; }
  int rowCountValue() const { return static_cast<int>(m_rows.size()); }
  Q_INVOKABLE QVariantMap rowAt(int index) const;

  // What the last setRows changed, for the tests of the screens' redraws.
  struct Changes {
    int inserted = 0;
    int removed = 0;
    int moved = 0;
    int updated = 0;
    bool operator==(const Changes&) const = default;
  };
  Changes lastChanges() const { return m_last; }

 signals:
  void countChanged();

 private:
  QList<QByteArray> m_names;
  QList<QVariantMap> m_rows;
  Changes m_last;
};

}  // namespace diz::plugins
