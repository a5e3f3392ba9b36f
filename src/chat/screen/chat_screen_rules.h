#pragma once

#include "backend/base/backend_models.h"
#include "backend/base/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

namespace diz::backend {
class RoomStateAccess;
}

namespace diz::chat {

// How many module tabs fit beside the subtitle of a chat header of the given width.
int moduleTabSlots(double width);

// The module tabs of the header: how many show as buttons, how many go into the menu.
struct ModuleTabSplit {
  int shown = 0;
  int inMenu = 0;

  bool operator==(const ModuleTabSplit&) const = default;
};
ModuleTabSplit splitModuleTabs(int tabSlots, int moduleCount);

// The one member of the room besides the own user, none when there are more or fewer.
std::optional<QString> otherMemberIds(const QList<backend::DizUser>& members, const std::optional<QString>& ownUserId);

// The state type of a room's running group call and the timeline event that announces one.
inline const QString kActiveCallType = QStringLiteral("com.diz.active_call");
inline const QString kCallStartedType = QStringLiteral("com.diz.call.started");
// A group call announced longer ago than this is taken as over.
inline constexpr std::chrono::hours kActiveCallLifetime{4};

// The call a room's "com.diz.active_call" state announces while it is younger than 4 h.
struct RunningGroupCall {
  bool audioOnly = false;
};
std::optional<RunningGroupCall> runningGroupCall(const std::optional<Json>& activeCall, const QDateTime& now);
Json activeCallContent(bool audioOnly, const QString& ownUserId, const QDateTime& now);
Json callStartedContent(bool audioOnly, const QString& ownShortName, const QString& ownUserId);

// Whether messages in rooms of the space may carry a link preview ("com.diz.space_linkvorschau").
bool isLinkPreviewDisabled(backend::RoomStateAccess& state, const QString& spaceId);

}  // namespace diz::chat
