#pragma once

// The rules of the group cash screens that need no screen: how members are named, how an amount
// is written back into the editor, what the carry-over takes, the ring chart's sections and its
// hit test, the box card's target line and the screens' words in the current language.

#include "backend/base/backend_models.h"
#include "plugins/group_cash/group_cash_balances.h"
#include "plugins/group_cash/group_cash_records.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace diz::plugins::group_cash {

// A member's display name; without one the part of the user id before the first ":" with its
// first "@" removed ("@anna:example.org" gives "anna").
QString groupCashMemberName(const backend::DizUser& member);
// The user id's part before the first ":", its first "@" removed.
QString groupCashLocalName(const QString& userId);
// The room's members who are the box's persons: who left the room or was banned from it is none,
// so he joins no new split; his expenses keep showing under his local name.
QList<backend::DizUser> groupCashPersonsOf(const QList<backend::DizUser>& members);
// The payer line's name: the names entry, else the id's part before the first ":" (the "@" stays).
QString groupCashPayerName(const QHash<QString, QString>& names, const QString& payerId);
// The split line: the names entries (else the local name) joined by ", ".
QString groupCashSplitNames(const QHash<QString, QString>& names, const QStringList& splitAmong);
// The avatar's letter: the first character in capitals, "?" for an empty name.
QString groupCashInitial(const QString& name);
// Whether the id is a guest's ("custom::…").
bool isGroupCashGuest(const QString& personId);

// The amount as the editor shows it: exactly two decimals with a comma (1234 → "12,34",
// -500 → "-5,00").
QString groupCashEditAmount(qint64 cents);
// What an amount field takes: the parsed cents when they are not 0; none for an unreadable text,
// cents beyond the 64-bit range and every amount that rounds to 0 cents.
std::optional<qint64> groupCashEnteredCents(const QString& text);

// One section of the ring chart, in degrees clockwise from three o'clock.
struct GroupCashChartSection {
  QString personId;
  QString name;
  qint64 value = 0;
  bool negative = false;
  double startAngle = 0;
  double sweepAngle = 0;
  // The ring's width: 70 for the touched section, else 60.
  double radius = 0;
  bool touched = false;
};

inline constexpr double kChartHoleRadius = 70;
inline constexpr double kChartSectionRadius = 60;
inline constexpr double kChartTouchedRadius = 70;
inline constexpr double kChartGapDegrees = 2;

// The balances that are not zero, in their order, each as large as its absolute balance, gaps of
// 2° between them, beginning at twelve o'clock. Empty when every balance is zero.
QList<GroupCashChartSection> groupCashChartSections(const QList<GroupCashBalance>& balances, int touched);
// The section under the point (relative to the ring's centre, in the chart's units), -1 for
// none: inside the hole, beyond the section's outer edge or in a gap.
int groupCashChartHit(const QList<GroupCashChartSection>& sections, double dx, double dy);

// The box card's subtitle: "Channel" or "Ordner", ": " and the target's name (the raw target
// id when the channel or section is not known), "  •  Abgerechnet" for a settled box.
QString groupCashTargetLine(const GroupCashBox& box, const QString& channelName, const QString& sectionName);

// The screens' words: the current language's text of the word's seven-language map.
enum class GroupCashWord {
  balances,
  expenses,
  carryOver,
  settleUp,
  carryOverHint,
  paidBy,
  price,
  carryOverSign,
  settleQuestion,
  noExpenses,
  suggestions,
  allEven,
  pays,
  outstanding,
  splitAmong,
  deleteExpense,
  description,
  manageBoxes,
  noBoxes,
  settled,
  deleteBox,
  deleteBoxQuestion,
  createBox,
  currency,
  addGuest,
  guestName,
};
QString groupCashWord(GroupCashWord word);
// The word under its name in the enumeration ("balances", "settleUp", …); empty for another name.
QString groupCashWordNamed(const QString& name);

}  // namespace diz::plugins::group_cash
