#pragma once

// Brings a list model's rows in line with a new list of keyed rows, announcing only what changed:
// a row whose key moved is moved, a new key inserted, a gone key removed, a changed row
// announced in place. The rows are values with `key()` and `==`.

#include <QAbstractListModel>
#include <QList>

#include <functional>

namespace diz::spacenav {

class KeyedRowModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

 protected:
  // Exposes the protected signals of the model to the row walk.
  template <class Row>
  void applyRows(QList<Row>& current, const QList<Row>& wanted) {
    for (qsizetype i = 0; i < wanted.size(); ++i) {
      const Row& row = wanted.at(i);
      qsizetype at = -1;
      for (qsizetype j = i; j < current.size(); ++j) {
        if (current.at(j).key() == row.key()) {
          at = j;
          break;
        }
      }
      if (at < 0) {
        beginInsertRows({}, int(i), int(i));
        current.insert(i, row);
        endInsertRows();
        continue;
      }
      if (at != i) {
        beginMoveRows({}, int(at), int(at), {}, int(i));
        current.move(at, i);
        endMoveRows();
      }
      if (!(current.at(i) == row)) {
        current[i] = row;
        emit dataChanged(index(int(i)), index(int(i)));
      }
    }
    if (current.size() > wanted.size()) {
      beginRemoveRows({}, int(wanted.size()), int(current.size() - 1));
      current.resize(wanted.size());
      endRemoveRows();
    }
  }
};

}  // namespace diz::spacenav
