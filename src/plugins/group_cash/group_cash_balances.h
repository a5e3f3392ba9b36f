#pragma once

// Who owes whom in one box: the shares of each expense, every person's balance and the payments
// that settle the box. Pure functions of their arguments; nothing is stored.

#include "plugins/group_cash/group_cash_records.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace diz::plugins::group_cash {

struct GroupCashBalance {
  QString personId;
  // The names map's entry, else the person id.
  QString name;
  // Positive: the person gets money back; negative: the person owes.
  qint64 balance = 0;

  bool operator==(const GroupCashBalance&) const = default;
};

// A working copy of one balance while the suggestions are found.
struct SettlementBalance {
  QString personId;
  QString name;
  qint64 amount = 0;
};

struct SettlementTransfer {
  QString payerName;
  QString receiverName;
  // Always above zero.
  qint64 amount = 0;

  bool operator==(const SettlementTransfer&) const = default;
};

// Person id → share in cents, in the order of the ids sorted by UTF-16 code units: the amount
// divided by their number, truncated toward zero, the first |rest| ids carrying one cent more
// (a negative amount: one cent less). A repeated id keeps the share of its later position.
// Nothing for an empty split (the payer alone is credited).
QList<QPair<QString, qint64>> splitShares(const GroupCashExpense& expense);

// Each expense credits its payer with its amount and debits every share of it; the persons in
// the order they first appear, then sorted largest balance first (stable), zero balances kept.
QList<GroupCashBalance> balances(const QList<GroupCashExpense>& expenses, const QHash<QString, QString>& names);

// Greedy over the creditors and the debtors, each sorted largest first (stable): the next debtor
// pays the next creditor the smaller of their amounts. Zero balances take no part; a rest that
// does not add up (carry-overs) stays unpaired.
QList<SettlementTransfer> settlementSuggestions(const QList<GroupCashBalance>& balances);

}  // namespace diz::plugins::group_cash
