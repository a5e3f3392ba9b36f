// The screens' row model: a new set of rows reaches the model's views as the removals, moves,
// insertions and value changes that lead from the shown rows to the new ones, each signal
// consistent with what the model answers at that moment.

#include "plugins/framework/screens/keyed_row_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using diz::plugins::KeyedRowModel;

namespace {

// Drives a KeyedRowModel from one list of rows to the next and checks the step from two sides:
// lastChanges() gives the counts, and a FollowingView replays the signals into its own key list.
// The first setRows() runs before the view is attached, so the view's counters cover just the step
// under test. A model tester set to Fatal is attached as well and checks the model's structure
// while the signals run. The helpers build rows from plain numbers, so a case can be written as
// two lists of keys.
QString q(const char* text) { return QString::fromUtf8(text); }

QVariantMap row(const QString& key, int value = 0) { return {{q("key"), key}, {q("value"), value}}; }

// The rows share one value, so two lists built with the same value differ in their keys alone and
// a step between them must not report changed values.
QList<QVariantMap> rowsOf(const QList<int>& keys, int value = 0) {
  QList<QVariantMap> rows;
  for (const int key : keys) rows.append(row(QString::number(key), value));
  return rows;
}

// Half open: range(1, 50) gives 1 to 49. `to` must not be less than `from`, as the difference
// becomes the list's size.
QList<int> range(int from, int to) {
  QList<int> out(to - from);
  std::iota(out.begin(), out.end(), from);
  return out;
}

// What a view that follows only the signals holds: the keys, replayed from every insert, remove,
// move and reset as the model announced them.
class FollowingView {
 public:
  // Starts from the rows already held; from here on the keys change through signals alone.
  explicit FollowingView(KeyedRowModel& model) : m_model(model) {
    for (int i = 0; i < model.rowCount(); ++i) m_keys.append(keyAt(i));
    m_links << QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                                [this](const QModelIndex&, int first, int last) {
                                  // The keys are read inside the signal, so the model must already
                                  // answer for the new rows at their final places. Going upwards
                                  // keeps each insert position within the list.
                                  for (int i = first; i <= last; ++i) m_keys.insert(i, keyAt(i));
                                  ++sent;
                                });
    m_links << QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                                [this](const QModelIndex&, int first, int last) {
                                  m_keys.remove(first, last - first + 1);
                                  ++sent;
                                });
    m_links << QObject::connect(&model, &QAbstractItemModel::rowsMoved,
                                [this](const QModelIndex&, int first, int last, const QModelIndex&, int before) {
                                  // The replay handles a move of one row at a time; a block move
                                  // fails here instead of being replayed wrongly.
                                  ASSERT_EQ(first, last);
                                  // `before` counts positions as they were before the move, while
                                  // QList::move wants the final index. Moving down, the row's own
                                  // removal shifts the target by one: the first of 50 rows to the
                                  // end arrives as 0 and 50 and becomes move(0, 49).
                                  m_keys.move(first, before > first ? before - 1 : before);
                                  ++sent;
                                });
    m_links << QObject::connect(&model, &QAbstractItemModel::modelReset, [this] {
      m_keys.clear();
      for (int i = 0; i < m_model.rowCount(); ++i) m_keys.append(keyAt(i));
      ++sent;
    });
    m_links << QObject::connect(&model, &QAbstractItemModel::dataChanged,
                                [this](const QModelIndex& first, const QModelIndex& last) {
                                  // Adds up rows, not signals: a run from row 10 to row 11 adds 2
                                  // here but 1 to `sent`.
                                  changedRows += last.row() - first.row() + 1;
                                  ++sent;
                                });
  }
  // The lambdas hold `this` and have no receiver object that would end the connection, so the
  // links must be cut before the view goes; the model outlives it in these tests.
  ~FollowingView() {
    for (const QMetaObject::Connection& link : std::as_const(m_links)) QObject::disconnect(link);
  }
  FollowingView(const FollowingView&) = delete;
  FollowingView& operator=(const FollowingView&) = delete;
  const QStringList& keys() const { return m_keys; }
  int sent = 0;
  int changedRows = 0;

 private:
  // The first role name given to the model, "key", answers to Qt::UserRole.
  QString keyAt(int i) const { return m_model.data(m_model.index(i), Qt::UserRole).toString(); }
  KeyedRowModel& m_model;
  QStringList m_keys;
  QList<QMetaObject::Connection> m_links;
};

QStringList keysOf(const QList<QVariantMap>& rows) {
  QStringList keys;
  for (const QVariantMap& r : rows) keys.append(r.value(q("key")).toString());
  return keys;
}

TEST(KeyedRowModel, EveryChangeReachesAViewAsTheRowsThatDiffer) {
  QList<int> reversed = range(0, 200);
  std::reverse(reversed.begin(), reversed.end());
  QList<int> everyFourth;
  for (int i = 0; i < 1000; i += 4) everyFourth.append(i);
  // Gives 0, 100, 2, 101 and so on up to 18, 109: ten old keys stay in order, with a new one after
  // each.
  QList<int> interleaved;  // odd keys of 0..20 gone, 100..109 come between the even ones
  for (int i = 0; i < 20; i += 2) interleaved << i << 100 + i / 2;
  QList<int> firstToEnd = range(1, 50);
  firstToEnd.append(0);
  // Swapping 3 with 90 takes two moves, as both rows leave their order; swapping the neighbours 10
  // and 11 takes one. That makes the 3 moves expected below.
  QList<int> shuffledFew = range(0, 100);
  std::swap(shuffledFew[3], shuffledFew[90]);
  std::swap(shuffledFew[10], shuffledFew[11]);

  struct Case {
    const char* name;
    QList<int> before;
    QList<int> after;
    // In order: rows inserted, removed, moved and changed, then whether the step was a reset. With
    // a reset the counts stay 0.
    KeyedRowModel::Changes changes;
    int mostSignals;  // what a view is sent at most
  };
  // Signals are bounded by runs, not rows. Keeping every fourth of 1000 rows removes 750, but as
  // 250 runs of three (1 to 3, 5 to 7, up to 997 to 999), hence 250 signals.
  const Case cases[] = {
      {"from nothing", {}, range(0, 500), {500, 0, 0, 0}, 1},
      {"to nothing", range(0, 500), {}, {0, 500, 0, 0}, 1},
      {"a big filter", range(0, 1000), everyFourth, {0, 750, 0, 0}, 250},
      {"the filter lifted", everyFourth, range(0, 1000), {750, 0, 0, 0}, 250},
      {"one new row in the middle",
       range(0, 1000),
       [] {
         QList<int> keys = range(0, 1000);
         keys.insert(500, 5000);
         return keys;
       }(),
       {1, 0, 0, 0},
       1},
      {"interleaved inserts and removes", range(0, 20), interleaved, {10, 10, 0, 0}, 20},
      {"the first row to the end", range(0, 50), firstToEnd, {0, 0, 1, 0}, 1},
      {"a few swaps", range(0, 100), shuffledFew, {0, 0, 3, 0}, 3},
      {"a reversal", range(0, 200), reversed, {0, 0, 0, 0, true}, 1},
      {"a reversal with rows gone and new",
       range(0, 200),
       [&reversed] {
         // Drops keys 199 to 150 and puts the new key 700 in front, leaving 151 rows, so the row
         // count changes along with the reset.
         QList<int> keys = reversed.mid(50);
         keys.prepend(700);
         return keys;
       }(),
       {0, 0, 0, 0, true},
       1},
  };
  for (const Case& c : cases) {
    KeyedRowModel model({"key", "value"});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRows(rowsOf(c.before));
    FollowingView view(model);
    QSignalSpy count(&model, &KeyedRowModel::countChanged);
    const QList<QVariantMap> after = rowsOf(c.after);
    model.setRows(after);
    EXPECT_EQ(model.lastChanges(), c.changes) << c.name;
    ASSERT_EQ(model.rowCount(), after.size()) << c.name;
    EXPECT_EQ(view.keys(), keysOf(after)) << c.name << ": what the signals told a view";
    for (int i = 0; i < after.size(); ++i) {
      ASSERT_EQ(model.rowAt(i), after.at(i)) << c.name << " row " << i;
    }
    EXPECT_LE(view.sent, c.mostSignals) << c.name;
    EXPECT_EQ(view.changedRows, 0) << c.name << ": no row changed its values";
    // The count signal depends on the size alone: the interleaved case trades ten rows for ten
    // others and must stay silent.
    EXPECT_EQ(count.size(), c.before.size() == c.after.size() ? 0 : 1) << c.name;
  }
}

TEST(KeyedRowModel, ChangedValuesAreOneSignalPerRun) {
  KeyedRowModel model({"key", "value"});
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QList<QVariantMap> rows = rowsOf(range(0, 100));
  model.setRows(rows);
  FollowingView view(model);
  // `rows` is the test's own list; the edits reach the model together in the next setRows(), which
  // must find the runs itself.
  rows[10] = row(q("10"), 1);
  rows[11] = row(q("11"), 1);
  rows[50] = row(q("50"), 1);
  rows.removeAt(70);
  model.setRows(rows);
  EXPECT_EQ(model.lastChanges(), (KeyedRowModel::Changes{0, 1, 0, 3}));
  EXPECT_EQ(view.changedRows, 3);
  EXPECT_EQ(view.sent, 3) << "rows 10 and 11 are one run, 50 another, the removal one";
  EXPECT_EQ(model.rowAt(11).value(q("value")).toInt(), 1);
  // Key 70 is gone, so the row after it has moved up into its place.
  EXPECT_EQ(model.rowAt(70).value(q("key")).toString(), q("71"));
}

TEST(KeyedRowModel, KeysThatAreNotDistinctComeAsAReset) {
  KeyedRowModel model({"key", "value"});
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.setRows(rowsOf({1, 2, 3}));
  FollowingView view(model);
  // Key 1 appears twice in the new rows, so a row can't be matched by its key.
  model.setRows(rowsOf({1, 1, 2}));
  EXPECT_TRUE(model.lastChanges().reset);
  EXPECT_EQ(view.keys(), (QStringList{q("1"), q("1"), q("2")}));
  // Two held rows of one key both wanted again: a reset too, so neither is lost nor doubled.
  model.setRows(rowsOf({1, 2}));
  EXPECT_TRUE(model.lastChanges().reset);
  EXPECT_EQ(view.keys(), (QStringList{q("1"), q("2")}));
  // Both sides are distinct again, so the model returns to single steps: key 1 removed, key 3
  // inserted.
  model.setRows(rowsOf({2, 3}));
  EXPECT_EQ(model.lastChanges(), (KeyedRowModel::Changes{1, 1, 0, 0}));
  EXPECT_EQ(view.keys(), (QStringList{q("2"), q("3")}));
}

}  // namespace
