#include "plugins/framework/screens/keyed_row_model.h"

#include <QSet>
#include <QStringList>

namespace diz::plugins {

namespace {

QString keyOf(const QVariantMap& row) { return row.value(QStringLiteral("key")).toString(); }

}  // namespace

KeyedRowModel::KeyedRowModel(QList<QByteArray> roleNames, QObject* parent)
    : QAbstractListModel(parent), m_names(std::move(roleNames)) {
  if (!m_names.contains("key")) m_names.prepend("key");
}

int KeyedRowModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant KeyedRowModel::data(const QModelIndex& index, int role) const {
  const int row = index.row();
  const int name = role - Qt::UserRole;
  if (row < 0 || row >= m_rows.size() || name < 0 || name >= m_names.size()) return {};
  return m_rows.at(row).value(QString::fromLatin1(m_names.at(name)));
}

QHash<int, QByteArray> KeyedRowModel::roleNames() const {
  QHash<int, QByteArray> names;
  for (int i = 0; i < m_names.size(); ++i) names.insert(Qt::UserRole + i, m_names.at(i));
  return names;
}

QVariantMap KeyedRowModel::rowAt(int index) const {
  if (index < 0 || index >= m_rows.size()) return {};
  return m_rows.at(index);
}

void KeyedRowModel::setRows(const QList<QVariantMap>& rows) {
  Changes changes;
  const int countBefore = static_cast<int>(m_rows.size());
  // Each row's key read once; `held` follows the rows held through the steps below.
  QStringList keys;
  keys.reserve(rows.size());
  for (const QVariantMap& row : rows) keys.append(keyOf(row));
  const QSet<QString> wanted(keys.cbegin(), keys.cend());
  QStringList held;
  held.reserve(m_rows.size());
  for (const QVariantMap& row : std::as_const(m_rows)) held.append(keyOf(row));
  // 1. Rows that went, from the end so the positions stay right.
  for (int i = static_cast<int>(m_rows.size()) - 1; i >= 0; --i) {
    if (wanted.contains(held.at(i))) continue;
    beginRemoveRows({}, i, i);
    m_rows.removeAt(i);
    held.removeAt(i);
    endRemoveRows();
    ++changes.removed;
  }
  // 2. In the new order: move a row that is elsewhere, insert a new one, update a changed one.
  for (int target = 0; target < rows.size(); ++target) {
    const QVariantMap& row = rows.at(target);
    const QString& key = keys.at(target);
    const qsizetype found = held.indexOf(key, target);
    const int at = static_cast<int>(found);
    if (found < 0) {
      beginInsertRows({}, target, target);
      m_rows.insert(target, row);
      held.insert(target, key);
      endInsertRows();
      ++changes.inserted;
      continue;
    }
    if (at != target) {
      beginMoveRows({}, at, at, {}, target);
      m_rows.move(at, target);
      held.move(at, target);
      endMoveRows();
      ++changes.moved;
    }
    if (m_rows.at(target) != row) {
      m_rows[target] = row;
      const QModelIndex changed = index(target);
      emit dataChanged(changed, changed);
      ++changes.updated;
    }
  }
  m_last = changes;
  if (countBefore != m_rows.size()) emit countChanged();
}

}  // namespace diz::plugins

#include "moc_keyed_row_model.cpp"  // NOLINT(bugprone-suspicious-include): moc output
