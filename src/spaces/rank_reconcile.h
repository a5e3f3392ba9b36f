#pragma once

// Bringing power levels and channel memberships back in line with the members' roles: raising
// members below what their roles imply when the member roles screen opens, and once after each
// sign-in lowering the own rank where the own roles no longer justify it.

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>

namespace diz::rooms {

struct RankGap {
  qint64 current = 0;
  qint64 implied = 0;
  QString spaceId;
  bool operator==(const RankGap&) const = default;
};

// The number of members whose space level was raised (written changes only).
QCoro::Task<int> alignPowerLevelsWithRoles(QString spaceId);
// The number of members whose channels were aligned without error.
QCoro::Task<int> alignChannelMembership(QString spaceId);

QList<RankGap> ownRanksTooLow();
QList<RankGap> ownRanksTooHigh();
// `isBot`: the app's bots, which hold no rank that counts for the others.
QCoro::Task<bool> lowerOwnRank(QString spaceId, std::function<bool(const QString&)> isBot = {});
QCoro::Task<void> roleRepairAfterSignIn(std::function<bool(const QString&)> isBot = {});

}  // namespace diz::rooms
