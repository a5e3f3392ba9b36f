#pragma once

// The default space (the configured community space) and its service channels: the join from
// the empty Communities tab, then each of its channels fetched once in the background. After
// that, leaving a channel or failing to join it keeps it out for good ("servicekanal_beigetreten",
// "servicekanal_abgewiesen").

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace diz::backend {
class AccountGraph;
}
namespace diz::invites {
class JoinMemory;
}

namespace diz::spacenav {

struct ServiceChannelParts {
  backend::AccountGraph& graph;
  invites::JoinMemory& memory;
  QString defaultSpaceId;
  std::function<std::optional<QString>(const QString& spaceId)> requestsChannelOf;
};

struct ServiceChannelReport {
  int channels = 0;
  int joined = 0;
  int fetchedBefore = 0;
  int declinedBefore = 0;
  QStringList failed;
};

// The pauses before the second to fifth read of the space's child entries.
inline constexpr std::chrono::milliseconds kServiceChannelRetries[] = {
    std::chrono::seconds(2), std::chrono::seconds(5), std::chrono::seconds(10), std::chrono::seconds(20)};

// What the clean-up of request rooms reads: the account, its join memory (looked up when a
// room was left: the invitations may start after the clean-up), the community space and each
// space's requests channel. Only the configured support bot's ticket marker and "req:" topic
// make a room a request room: another member cannot send everybody out of a room by writing one.
struct StrayRequestParts {
  backend::AccountGraph& graph;
  std::function<invites::JoinMemory*()> memory;
  QString communitySpaceId;
  std::function<std::optional<QString>(const QString& spaceId)> requestsChannelOf;
};

// Once the first sync is in, leaves the joined request and ticket rooms the user neither opened
// nor moderates (in the room's space or in the community space); the rooms left are remembered
// as declined service channels and returned. A room that cannot be left is only noted.
QCoro::Task<QStringList> leaveStrayRequestRooms(StrayRequestParts parts);

// Joins the default space unless it is joined already, then starts the channels' joining without
// waiting. A space the server does not know is forgotten locally. Never fails.
QCoro::Task<void> joinDefaultSpace(ServiceChannelParts parts);
// Reads the space's child entries up to five times on the account's clock, then joins each
// channel that is neither the requests channel, nor left by the user, nor known to the mirror as
// joined or left, nor remembered; the sets are stored, the stray request rooms left and the
// outcome noted in the debug log.
QCoro::Task<ServiceChannelReport> joinServiceChannels(ServiceChannelParts parts);

}  // namespace diz::spacenav
