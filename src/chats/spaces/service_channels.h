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

// Joins the default space unless it is joined already, then starts the channels' joining without
// waiting. A space the server does not know is forgotten locally. Never fails.
QCoro::Task<void> joinDefaultSpace(ServiceChannelParts parts);
// Reads the space's child entries up to five times on the account's clock, then joins each
// channel that is neither the requests channel, nor left by the user, nor known to the mirror as
// joined or left, nor remembered; the sets are stored and the outcome noted in the debug log.
QCoro::Task<ServiceChannelReport> joinServiceChannels(ServiceChannelParts parts);

}  // namespace diz::spacenav
