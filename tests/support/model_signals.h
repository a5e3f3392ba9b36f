/*
 * Turns a model's signals into a list of short texts that a test can compare with an expected
 * sequence. The constructor connects one lambda per signal, each appending to a shared list in the
 * order the model emits, and take() hands that list over.
 */
#pragma once

// Every structural and data signal of a model, in order, as "insert 0-2", "remove 5-5",
// "move 3-3 to 0", "change 3-3", "reset", "layout".

#include <QAbstractItemModel>
#include <QObject>
#include <QString>
#include <QStringList>

#include <utility>

namespace diz::testing {

class ModelSignals {
 public:
  explicit ModelSignals(QAbstractItemModel& model) {
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &m_context,
                     [this](const QModelIndex&, int first, int last) { add("insert", first, last); });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &m_context,
                     [this](const QModelIndex&, int first, int last) { add("remove", first, last); });
    QObject::connect(&model, &QAbstractItemModel::rowsMoved, &m_context,
                     [this](const QModelIndex&, int first, int last, const QModelIndex&, int to) {
                       add("move", first, last);
                       // Extends the entry add() has just appended. Qt reports the target as the
                       // row before which the block goes, counted before the move: row 0 moved
                       // behind row 2 reads "move 0-0 to 3".
                       m_seen.last() += QStringLiteral(" to ") + QString::number(to);
                     });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &m_context,
                     [this](const QModelIndex& a, const QModelIndex& b) { add("change", a.row(), b.row()); });
    QObject::connect(&model, &QAbstractItemModel::modelReset, &m_context,
                     [this] { m_seen.append(QStringLiteral("reset")); });
    QObject::connect(&model, &QAbstractItemModel::layoutChanged, &m_context,
                     [this] { m_seen.append(QStringLiteral("layout")); });
  }
  // Leaves the list empty, so each call returns just what came since the previous one.
  QStringList take() { return std::exchange(m_seen, {}); }

 private:
  void add(const char* what, int first, int last) {
    m_seen.append(QString::fromUtf8(what) + QLatin1Char(' ') + QString::number(first) + QLatin1Char('-') +
                  QString::number(last));
  }
  // Receiver of the connections: its destruction cuts them, so no lambda runs with a dangling
  // this.
  QObject m_context;
  QStringList m_seen;
};

}  // namespace diz::testing
