#pragma once

// Deleting a whole space for good: an optional farewell into every visible channel and the
// space, every other member removed from each channel and from the space, the channels left and
// forgotten, then the space. The channels' app data and child entries stay as they are. Only an
// owner (level 100) of a space other than the community space may do it.

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::backend {
class AccountGraph;
}

namespace diz::spacenav {

// What went wrong on the way without stopping it: one line per failed send, kick, leave or
// forget, in order. Empty: everything went through.
struct SpaceDeletionReport {
  int channels = 0;
  int membersRemoved = 0;
  QStringList failures;
};

// Removes every member of the room whose membership is join or invite, except the own user;
// the number removed, each failure (a failed member load too) one line in `failures`.
QCoro::Task<int> kickAllMembers(backend::AccountGraph& graph, QString roomId, QString ownUserId,
                                QStringList* failures = nullptr);

// Fails with "The default DIZ space cannot be deleted.", "Space not found in local sync.",
// "Only space owners (Power Level 100) can delete a space.", "not logged in" (before anything
// changes) or "Failed to leave space: " + the error (after the channels were emptied).
QCoro::Task<SpaceDeletionReport> deleteSpace(backend::AccountGraph& graph, QString spaceId,
                                             std::optional<QString> farewell, std::optional<QString> communitySpaceId);

}  // namespace diz::spacenav
