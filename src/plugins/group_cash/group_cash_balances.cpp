/*
 * Works out what each person in a box is owed or owes, and which payments even that out.
 * balances() runs the expenses through splitShares(), credits the payers and debits the shares;
 * settlementSuggestions() then pairs debtors with creditors from such a list. Amounts are whole
 * cents, and the running totals are clamped to the 64-bit range.
 */
#include "plugins/group_cash/group_cash_balances.h"

#include <algorithm>
#include <limits>

namespace diz::plugins::group_cash {

namespace {

// Sums of hostile amounts stop at the range's ends instead of wrapping.
qint64 saturatedAdd(qint64 a, qint64 b) {
  qint64 sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // An addition overflows only when both operands have the same sign, so the sign of b tells which
  // end was passed.
  return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

qint64 saturatedSub(qint64 a, qint64 b) {
  qint64 difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  // Taking away a negative number pushes upwards, so the ends are swapped compared with
  // saturatedAdd.
  return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

QList<SettlementBalance> sortedSide(const QList<GroupCashBalance>& balances, bool creditors) {
  QList<SettlementBalance> side;
  for (const GroupCashBalance& balance : balances) {
    if (creditors ? balance.balance > 0 : balance.balance < 0) {
      // A debt of the smallest value is held one cent short rather than overflowing.
      const qint64 amount =
          creditors ? balance.balance
                    : (balance.balance == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max()
                                                                             : -balance.balance);
      side.append({balance.personId, balance.name, amount});
    }
  }
  std::stable_sort(side.begin(), side.end(),
                   [](const SettlementBalance& a, const SettlementBalance& b) { return a.amount > b.amount; });
  return side;
}

}  // namespace

QList<QPair<QString, qint64>> splitShares(const GroupCashExpense& expense) {
  QList<QPair<QString, qint64>> shares;
  if (expense.splitAmong.isEmpty()) return shares;
  QStringList ids = expense.splitAmong;
  // Sorting makes the choice of who carries an extra cent independent of the order in which the
  // ids were entered.
  std::sort(ids.begin(), ids.end(), [](const QString& a, const QString& b) { return a < b; });
  const auto n = qint64(ids.size());
  const qint64 base = expense.amountCents / n;
  qint64 rest = expense.amountCents - n * base;
  const qint64 step = rest < 0 ? -1 : 1;
  QHash<QString, qsizetype> positions;
  positions.reserve(ids.size());
  for (const QString& id : ids) {
    // 1000 cents among three ids give base 333 and rest 1, so the shares are 334, 333 and 333; for
    // -1000 they are -334, -333 and -333.
    qint64 share = base;
    if (rest != 0) {
      share = base + step;
      rest -= step;
    }
    const auto known = positions.constFind(id);
    if (known != positions.cend()) {
      shares[*known].second = share;
    } else {
      positions.insert(id, shares.size());
      shares.append({id, share});
    }
  }
  return shares;
}

QList<GroupCashBalance> balances(const QList<GroupCashExpense>& expenses, const QHash<QString, QString>& names) {
  QList<GroupCashBalance> entries;
  QHash<QString, qsizetype> positions;
  const auto entryOf = [&](const QString& personId) -> GroupCashBalance& {
    const auto known = positions.constFind(personId);
    if (known != positions.cend()) return entries[*known];
    positions.insert(personId, entries.size());
    entries.append({personId, QString(), 0});
    return entries.last();
  };
  for (const GroupCashExpense& expense : expenses) {
    // The reference points into entries, and the next entryOf() call may append and move them, so
    // the payer is credited before any share is looked up.
    GroupCashBalance& payer = entryOf(expense.paidBy);
    payer.balance = saturatedAdd(payer.balance, expense.amountCents);
    for (const QPair<QString, qint64>& share : splitShares(expense)) {
      GroupCashBalance& person = entryOf(share.first);
      person.balance = saturatedSub(person.balance, share.second);
    }
  }
  for (GroupCashBalance& entry : entries) {
    const auto named = names.constFind(entry.personId);
    entry.name = named != names.cend() ? *named : entry.personId;
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const GroupCashBalance& a, const GroupCashBalance& b) { return a.balance > b.balance; });
  return entries;
}

QList<SettlementTransfer> settlementSuggestions(const QList<GroupCashBalance>& balances) {
  QList<SettlementBalance> creditors = sortedSide(balances, true);
  QList<SettlementBalance> debtors = sortedSide(balances, false);
  QList<SettlementTransfer> transfers;
  qsizetype i = 0;
  qsizetype j = 0;
  while (i < creditors.size() && j < debtors.size()) {
    // Creditors at 500 and 300 and debtors at 600 and 200 lead to payments of 500, 100 and 200.
    // Each round brings at least one side to zero and moves past it, so the loop ends.
    const qint64 x = std::min(creditors[i].amount, debtors[j].amount);
    if (x > 0) transfers.append({debtors[j].name, creditors[i].name, x});
    creditors[i].amount -= x;
    debtors[j].amount -= x;
    if (creditors[i].amount == 0) ++i;
    if (debtors[j].amount == 0) ++j;
  }
  return transfers;
}

}  // namespace diz::plugins::group_cash
