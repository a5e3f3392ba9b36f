#pragma once

// The list model of the family's screens: rows of named values, each row known by its "key".
// A new set of rows changes only what differs: rows that went are removed, new rows inserted at
// their place, rows that moved are moved, and a row whose values changed gets one dataChanged.
// Runs of rows that go or come are one signal each, and the whole change costs time in step with
// the rows, not with their square; only a reorder that would take more than a few moves (a new
// sort, a reversal) is told as a reset. The roles are the value names fixed at construction.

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
  int rowCountValue() const;
  Q_INVOKABLE QVariantMap rowAt(int index) const;

  // What the last setRows changed, for the tests of the screens' redraws.
  struct Changes {
    int inserted = 0;
    int removed = 0;
    int moved = 0;
    int updated = 0;
    // The rows came as a model reset (a reorder of many rows, or keys that were not distinct).
    bool reset = false;
    bool operator==(const Changes&) const = default;
  };
  Changes lastChanges() const { return m_last; }

 signals:
  void countChanged();

 private:
  // Where row `row` lies in m_rows while setRows has a gap open in it.
  qsizetype slot(int row) const { return row < m_gapAt ? row : row + m_gapSize; }
  int removeGone(const QList<int>& held);
  int moveIntoOrder(QList<int>& order, const QList<bool>& staying);
  int insertNew(const QList<QVariantMap>& rows, const QList<bool>& taken);

  QList<QByteArray> m_names;
  QList<QVariantMap> m_rows;
  // The key of each row, in their order (outside setRows).
  QList<QString> m_keys;
  // The rows m_rows holds between m_gapAt and m_gapAt + m_gapSize are not shown (setRows only).
  int m_gapAt = 0;
  int m_gapSize = 0;
  Changes m_last;
};

}  // namespace diz::plugins
