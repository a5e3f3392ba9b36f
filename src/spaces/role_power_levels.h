#pragma once

// The one guarded way a member's power level is changed: a plan that refuses what the server
// would refuse or what would wipe the other users' levels, and its write into one room; and
// the plan of lowering the own rank after sign-in.

#include "spaces/channel_access_enforcement.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace diz::rooms {

// The users map to write, or the reason nothing is written.
struct PowerLevelPlan {
  std::optional<UsersMap> users;
  QString reason;
  bool operator==(const PowerLevelPlan&) const = default;
};

inline const QString kLevelAlreadySet = QStringLiteral("Wert stimmt bereits");

PowerLevelPlan planPowerLevelChange(const std::optional<UsersMap>& users, bool allowLower, const QString& ownUserId,
                                    qint64 ownLevel, const std::optional<QString>& creatorId, qint64 target,
                                    const QString& userId);
// True when the new level was written.
QCoro::Task<bool> setMemberPowerLevel(QString roomId, QString userId, qint64 target, bool allowLower);
// The implied level in the space and in each channel the member may see, 0 in the others;
// true when the space's level was written.
QCoro::Task<bool> syncMemberPowerLevels(QString spaceId, QString userId, MemberRoleTable table,
                                        bool allowLower = false);

// A lowering from one level to another, or the reason there is none.
struct OwnRankLowering {
  std::optional<QPair<qint64, qint64>> lowering;
  QString reason;
  bool operator==(const OwnRankLowering&) const = default;
};
// `isBot`: the app's bots, which are no other holders of a rank.
OwnRankLowering planOwnRankLowering(const std::optional<UsersMap>& users, const QString& ownUserId, bool rolesLoaded,
                                    const std::optional<QString>& creatorId, qint64 implied,
                                    const std::function<bool(const QString&)>& isBot = {});

}  // namespace diz::rooms
