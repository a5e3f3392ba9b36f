#pragma once

// A member action carried out across a whole space (ban, unban, remove): first in each of the
// space's visible channels, one after the other, then in the space itself; and saving a
// channel's access rule from its form.

#include "spaces/space_structure.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>

namespace diz::backend {
class RoomsFacade;
}

namespace diz::spacenav {

using RoomAction = std::function<QCoro::Task<void>(QString roomId)>;

// Refused with "Keine Berechtigung zum " + verb + "." below level 50 in the space, before any
// room is touched; a channel's failure does not stop the others, the space's reaches the caller.
// Answers the channels that refused, in the order they were tried.
QCoro::Task<QStringList> applyAcrossSpace(backend::RoomsFacade& rooms, QString spaceId, QString verb,
                                          RoomAction action);
// The verbs "sperren", "entsperren" and "entfernen".
QCoro::Task<QStringList> banInSpace(backend::RoomsFacade& rooms, QString spaceId, QString userId);
QCoro::Task<QStringList> unbanInSpace(backend::RoomsFacade& rooms, QString spaceId, QString userId);
QCoro::Task<QStringList> removeFromSpace(backend::RoomsFacade& rooms, QString spaceId, QString userId);

// The notice after a member action that some channels refused, naming them by their display
// names; empty when none did.
QString refusedChannelsText(const QStringList& channelIds);

// The access screen's form as the rule it saves: write roles only in the mode "roles".
rooms::ChannelAccess channelAccessOfForm(const QStringList& visibleRoles, bool restricted, bool onlyNamedRoles,
                                         rooms::ChannelWriteMode mode, const QStringList& writeRoles);

}  // namespace diz::spacenav
