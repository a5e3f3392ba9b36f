#pragma once

#include "log/debug_log.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QPointer>
#include <QVariantList>

namespace diz::about {

// The debug protocol as one list: a head (headings, status rows, counter rows, the notes of an
// empty part) that the screen hands in, then the log's lines newest first. The lines follow the
// log by inserting the new one under the head and dropping the oldest at the bottom, so a new
// line costs one row, not a rebuilt list.
class DebugLogLines : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The debug protocol screen's state owns its lines.")

 public:
  enum Role { LineRole = Qt::UserRole + 1, KindRole, RowTypeRole, RowRole };
  // The colour a line is drawn in.
  enum Kind { Success = 0, Failure = 1, Quiet = 2 };
  Q_ENUM(Kind)

  explicit DebugLogLines(log::DebugLog& debugLog, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Native lines and plain notes succeed; a fallback with its reason failed; one without is quiet.
  static Kind kindOf(const log::DebugLogEntry& entry);

  // The rows above the lines, each a map with "type" ("heading", "status", "counter", "note")
  // and what its delegate shows. A head of the same length only changes its rows.
  void setHead(const QVariantList& rows);
  int headCount() const { return int(m_head.size()); }
  int lineCount() const { return int(m_entries.size()); }

 private:
  void onLineAdded(qsizetype dropped);
  void onCleared();

  QPointer<log::DebugLog> m_log;
  QVariantList m_head;
  // Oldest first, as the log keeps them; row r shows m_entries[size - 1 - r].
  QList<log::DebugLogEntry> m_entries;
};

}  // namespace diz::about
