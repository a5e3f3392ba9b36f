/*
 * Presents the debug log as a flat list: the head rows come first, then the log lines from newest
 * to oldest. m_entries is stored the other way round, oldest first, so a new line is appended
 * there but inserted just below the head on screen. The model takes a snapshot at construction and
 * then follows the log's two signals; setHead changes the head rows on their own.
 */
#include "settings/about/debug_log_lines.h"

namespace diz::about {

DebugLogLines::DebugLogLines(log::DebugLog& debugLog, QObject* parent)
    : QAbstractListModel(parent), m_log(&debugLog), m_entries(debugLog.entriesSnapshot()) {
  connect(&debugLog, &log::DebugLog::lineAdded, this, &DebugLogLines::onLineAdded);
  connect(&debugLog, &log::DebugLog::cleared, this, &DebugLogLines::onCleared);
}

int DebugLogLines::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(m_head.size() + m_entries.size());
}

QVariant DebugLogLines::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  if (index.row() < m_head.size()) {
    const QVariantMap row = m_head.at(index.row()).toMap();
    switch (role) {
      case RowTypeRole: return row.value(QStringLiteral("type"));
      case RowRole: return row;
      case LineRole: return QString();
      case KindRole: return int(Quiet);
      default: return {};
    }
  }
  const qsizetype line = index.row() - m_head.size();
  // Turns the row around: with 2 head rows and 5 entries, row 2 shows entry 4, the newest, and row
  // 6 shows entry 0.
  const log::DebugLogEntry& entry = m_entries.at(m_entries.size() - 1 - line);
  switch (role) {
    case LineRole: return entry.format();
    case KindRole: return int(kindOf(entry));
    case RowTypeRole: return QStringLiteral("line");
    case RowRole: return QVariantMap{};
    default: return {};
  }
}

QHash<int, QByteArray> DebugLogLines::roleNames() const {
  return {{LineRole, "line"}, {KindRole, "kind"}, {RowTypeRole, "rowType"}, {RowRole, "row"}};
}

void DebugLogLines::setHead(const QVariantList& rows) {
  if (rows == m_head) return;
  const int before = int(m_head.size());
  const int after = int(rows.size());
  if (before == after) {
    int first = -1;
    int last = -1;
    bool typeChanged = false;
    for (int i = 0; i < after; ++i) {
      if (rows.at(i) == m_head.at(i)) continue;
      if (first < 0) first = i;
      last = i;
      typeChanged = typeChanged || rows.at(i).toMap().value(QStringLiteral("type")) !=
                                       m_head.at(i).toMap().value(QStringLiteral("type"));
    }
    // A row of another type needs another delegate, which a change of its data does not bring.
    if (!typeChanged) {
      m_head = rows;
      // The lists differ at equal length, so first and last are set. Unchanged rows between them
      // are reported too.
      emit dataChanged(index(first), index(last));
      return;
    }
  }
  if (before > 0) {
    beginRemoveRows({}, 0, before - 1);
    m_head.clear();
    endRemoveRows();
  }
  if (after > 0) {
    beginInsertRows({}, 0, after - 1);
    m_head = rows;
    endInsertRows();
  }
}

DebugLogLines::Kind DebugLogLines::kindOf(const log::DebugLogEntry& entry) {
  // native is tested first, so an entry with both marks counts as Success.
  if (entry.native) return Success;
  return entry.detail ? Failure : Quiet;
}

void DebugLogLines::onLineAdded(qsizetype dropped) {
  if (!m_log) return;
  const QList<log::DebugLogEntry>& entries = m_log->entriesSnapshot();
  if (entries.isEmpty()) return;
  // The oldest rows are the last ones.
  const qsizetype drop = std::min(dropped, m_entries.size());
  const int head = int(m_head.size());
  if (drop > 0) {
    // Entries dropped from the front of m_entries leave at the bottom: with 2 head rows, 5 entries
    // and 1 dropped, row 6 goes.
    const int first = head + int(m_entries.size() - drop);
    beginRemoveRows({}, first, head + int(m_entries.size()) - 1);
    m_entries.remove(0, drop);
    endRemoveRows();
  }
  beginInsertRows({}, head, head);
  m_entries.append(entries.constLast());
  endInsertRows();
}

void DebugLogLines::onCleared() {
  // Without entries the range below would end before it starts, which beginRemoveRows does not
  // allow. The head rows stay.
  if (m_entries.isEmpty()) return;
  const int head = int(m_head.size());
  beginRemoveRows({}, head, head + int(m_entries.size()) - 1);
  m_entries.clear();
  endRemoveRows();
}

}  // namespace diz::about

#include "moc_debug_log_lines.cpp"  // NOLINT(bugprone-suspicious-include): moc output
