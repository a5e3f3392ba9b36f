#include "plugins/framework/screens/keyed_row_model.h"

#include <QStringList>

#include <algorithm>

namespace diz::plugins {

namespace {

QString keyOf(const QVariantMap& row) {
  static const QString key = QStringLiteral("key");
  const auto found = row.constFind(key);
  return found == row.cend() ? QString() : found->toString();
}

// A reorder that needs more moves than this is told as a reset: a view rebuilds its few shown
// rows faster than it follows so many moves, and each move shifts the rows between its ends.
constexpr int kMostMoves = 32;

// Which of the values lie in one longest increasing subsequence: the rows that keep their place
// while the others move around them.
QList<bool> longestIncreasing(const QList<int>& values) {
  const qsizetype n = values.size();
  QList<bool> in(n, false);
  QList<qsizetype> tails;  // per length, the index of the smallest value ending a run of it
  QList<qsizetype> before(n, -1);
  for (qsizetype i = 0; i < n; ++i) {
    const int value = values.at(i);
    const auto at = std::lower_bound(tails.begin(), tails.end(), value,
                                     [&values](qsizetype tail, int v) { return values.at(tail) < v; });
    const qsizetype length = at - tails.begin();
    if (length > 0) before[i] = tails.at(length - 1);
    if (at == tails.end()) {
      tails.append(i);
    } else {
      *at = i;
    }
  }
  for (qsizetype i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = before.at(i)) in[i] = true;
  return in;
}

}  // namespace

KeyedRowModel::KeyedRowModel(QList<QByteArray> roleNames, QObject* parent)
    : QAbstractListModel(parent), m_names(std::move(roleNames)) {
  if (!m_names.contains("key")) m_names.prepend("key");
}

int KeyedRowModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rowCountValue(); }

int KeyedRowModel::rowCountValue() const { return static_cast<int>(m_rows.size()) - m_gapSize; }

QVariant KeyedRowModel::data(const QModelIndex& index, int role) const {
  const int row = index.row();
  const int name = role - Qt::UserRole;
  if (row < 0 || row >= rowCountValue() || name < 0 || name >= m_names.size()) return {};
  return m_rows.at(slot(row)).value(QString::fromLatin1(m_names.at(name)));
}

QHash<int, QByteArray> KeyedRowModel::roleNames() const {
  QHash<int, QByteArray> names;
  for (int i = 0; i < m_names.size(); ++i) names.insert(Qt::UserRole + i, m_names.at(i));
  return names;
}

QVariantMap KeyedRowModel::rowAt(int index) const {
  if (index < 0 || index >= rowCountValue()) return {};
  return m_rows.at(slot(index));
}

void KeyedRowModel::setRows(const QList<QVariantMap>& rows) {
  Changes changes;
  const int countBefore = rowCountValue();
  QStringList keys;
  keys.reserve(rows.size());
  QHash<QString, int> wanted;
  wanted.reserve(rows.size());
  for (int i = 0; i < rows.size(); ++i) {
    keys.append(keyOf(rows.at(i)));
    wanted.insert(keys.constLast(), i);
  }
  bool distinct = wanted.size() == rows.size();
  // Per held row its place in the new rows (-1: it goes); `taken` marks the new rows held already.
  QList<int> held;
  held.reserve(m_rows.size());
  QList<bool> taken(rows.size(), false);
  QList<int> kept;
  for (const QString& key : std::as_const(m_keys)) {
    const auto found = wanted.constFind(key);
    const int target = found == wanted.cend() ? -1 : *found;
    held.append(target);
    if (target < 0) continue;
    if (taken.at(target)) distinct = false;
    taken[target] = true;
    kept.append(target);
  }
  const QList<bool> staying = longestIncreasing(kept);
  const auto moves = std::count(staying.cbegin(), staying.cend(), false);
  if (!distinct || moves > kMostMoves) {
    beginResetModel();
    m_rows = rows;
    endResetModel();
    changes.reset = true;
  } else {
    changes.removed = removeGone(held);
    changes.moved = moveIntoOrder(kept, staying);
    changes.inserted = insertNew(rows, taken);
    // The rows whose values changed, one signal per run of them.
    for (int i = 0; i < rows.size();) {
      if (m_rows.at(i) == rows.at(i)) {
        ++i;
        continue;
      }
      int end = i;
      for (; end < rows.size() && m_rows.at(end) != rows.at(end); ++end) m_rows[end] = rows.at(end);
      emit dataChanged(index(i), index(end - 1));
      changes.updated += end - i;
      i = end;
    }
  }
  m_keys = keys;
  m_last = changes;
  if (countBefore != rowCountValue()) emit countChanged();
}

// Front to back, each run of rows that went as one removal. The rows that stay are shifted down
// over a gap that the model's readers skip, so no removal shifts the rows behind it.
int KeyedRowModel::removeGone(const QList<int>& held) {
  const int n = static_cast<int>(m_rows.size());
  int removed = 0;
  int write = 0;
  for (int read = 0; read < n;) {
    if (held.at(read) >= 0) {
      if (write != read) m_rows[write] = std::move(m_rows[read]);
      ++write;
      ++read;
      m_gapAt = write;
      continue;
    }
    int end = read;
    while (end < n && held.at(end) < 0) ++end;
    beginRemoveRows({}, write, write + (end - read) - 1);
    m_gapSize += end - read;
    removed += end - read;
    read = end;
    endRemoveRows();
  }
  m_rows.resize(write);
  m_gapAt = m_gapSize = 0;
  return removed;
}

// The rows that stay into the new order: those outside one longest increasing subsequence of
// their new places move, each in the order of the new places to just behind the row before it.
int KeyedRowModel::moveIntoOrder(QList<int>& order, const QList<bool>& staying) {
  QList<int> movers;
  for (qsizetype i = 0; i < order.size(); ++i) {
    if (!staying.at(i)) movers.append(order.at(i));
  }
  if (movers.isEmpty()) return 0;
  std::sort(movers.begin(), movers.end());
  QList<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  int moved = 0;
  for (const int target : std::as_const(movers)) {
    const int from = static_cast<int>(order.indexOf(target));
    const qsizetype rank = std::lower_bound(sorted.cbegin(), sorted.cend(), target) - sorted.cbegin();
    const int before = rank == 0 ? 0 : static_cast<int>(order.indexOf(sorted.at(rank - 1))) + 1;
    if (before == from) continue;
    beginMoveRows({}, from, from, {}, before);
    const int to = from < before ? before - 1 : before;
    m_rows.move(from, to);
    order.move(from, to);
    endMoveRows();
    ++moved;
  }
  return moved;
}

// Back to front, each run of new rows as one insertion. The rows already held are shifted up over
// a gap that the model's readers skip, so no insertion shifts the rows behind it.
int KeyedRowModel::insertNew(const QList<QVariantMap>& rows, const QList<bool>& taken) {
  const int total = static_cast<int>(rows.size());
  int held = static_cast<int>(m_rows.size());
  if (held == total) return 0;
  m_rows.resize(total);
  int upper = total;
  m_gapAt = held;
  m_gapSize = upper - held;
  int inserted = 0;
  for (int target = total - 1; target >= 0;) {
    if (taken.at(target)) {
      --held;
      --upper;
      if (held != upper) m_rows[upper] = std::move(m_rows[held]);
      m_gapAt = held;
      --target;
      continue;
    }
    int start = target;
    while (start > 0 && !taken.at(start - 1)) --start;
    const int count = target - start + 1;
    beginInsertRows({}, held, held + count - 1);
    for (int i = 0; i < count; ++i) m_rows[upper - count + i] = rows.at(start + i);
    upper -= count;
    m_gapSize = upper - held;
    inserted += count;
    target = start - 1;
    endInsertRows();
  }
  m_gapAt = m_gapSize = 0;
  return inserted;
}

}  // namespace diz::plugins

#include "moc_keyed_row_model.cpp"  // NOLINT(bugprone-suspicious-include): moc output
