#pragma once

// A space's children: the "m.space.child" entries in the space and the "m.space.parent" entry in
// each channel, with the server each is reached over, and their order.

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::rooms {

// The child entry in the space (its "via" the channel's server, else the own, else the
// space's), then the parent entry in the channel.
QCoro::Task<void> addChannelToSpace(QString spaceId, QString channelId, std::optional<QString> order = std::nullopt);
// Only where the own user may send "m.space.parent"; the space's server first.
QCoro::Task<void> setSpaceParent(QString spaceId, QString channelId);
// One after the other, the channels get "0000", "0001", ... as their order.
QCoro::Task<void> saveChildOrder(QString spaceId, QStringList channelIds);
// The position as four digits, zero-padded.
QString childOrderText(qsizetype position);

}  // namespace diz::rooms
