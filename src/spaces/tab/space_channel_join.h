#pragma once

// Joining a space's channels on the user's behalf when he opens it, and repairing the parent
// entries of the channels he is in. A channel is fetched automatically once: one joined or
// found joined goes into "servicekanal_beigetreten", one whose join failed into
// "servicekanal_abgewiesen", and neither is tried again; rooms the user left himself, channels
// his roles do not open and every channel while he still awaits approval stay untouched.

#include "backend/base/backend_enums.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace diz::backend {
class AccountGraph;
}
namespace diz::invites {
class JoinMemory;
}

namespace diz::spacenav {

// What the automatic joining does with one child of the space.
enum class ChannelJoinDecision {
  alreadyIn,  // "schon drin"
  leftAlone,  // "verlassen (in Ruhe gelassen)"
  skipped,    // "übersprungen"
  join,
};

struct ChannelJoinFacts {
  // None when the mirror does not know the room (or is not loaded).
  std::optional<backend::DizMembership> membership;
  // In the joined-service or the declined set.
  bool remembered = false;
  bool selfLeft = false;
  // The space's requests channel or a room with a "com.diz.ticket" state.
  bool requestsOrTicket = false;
  // Whether the own user's roles open the channel (false also while he awaits approval).
  bool accessible = true;
};

ChannelJoinDecision channelJoinDecision(const ChannelJoinFacts& facts);

// The room's membership as the mirror reports it; none while it is not loaded or does not know
// the room.
std::optional<backend::DizMembership> mirroredMembership(const backend::AccountGraph& graph, const QString& roomId);
// Appends the ids not yet in the list, in their order.
void appendNewIds(QStringList& ids, const QStringList& more);

struct ChannelJoinSummary {
  int children = 0;
  int alreadyIn = 0;
  int joined = 0;
  int leftAlone = 0;
  int skipped = 0;
  QStringList failures;
  // The child ids in each outcome.
  QStringList newlyJoined;
  QStringList failed;
};

// "Kanal-Beitritt in " + the space id's first 12 characters + "…: " + the counts.
QString channelJoinSummaryText(const QString& spaceId, const ChannelJoinSummary& summary);

struct ChannelJoinParts {
  backend::AccountGraph& graph;
  invites::JoinMemory& memory;
  // The space's requests channel, when it has one.
  std::function<std::optional<QString>(const QString& spaceId)> requestsChannelOf;
};

// The joining itself once the space's full state was asked for (a failure of that is ignored);
// the sets stored as above. Never fails.
QCoro::Task<ChannelJoinSummary> joinSpaceChannels(ChannelJoinParts parts, QString spaceId);

// For each joined child: an "m.space.parent" entry naming the space when the child lacks one.
// Failures are logged and the next child follows.
QCoro::Task<void> ensureSpaceParentEntries(backend::AccountGraph& graph, QString spaceId);

}  // namespace diz::spacenav
