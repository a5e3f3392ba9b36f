#pragma once

#include "bridge/records.h"

#include <QCoroTask>
#include <QList>

#include <chrono>
#include <functional>

namespace diz::backend {

class RoomMirror;

// What the catch-up of room summaries uses of its sync loop.
struct SummaryCatchUpParts {
  // The loop's running flag.
  std::function<bool()> running;
  // Changed summaries, waiting at most the given time (native operation 104).
  std::function<QCoro::Task<QList<bridge::RoomSummary>>(std::chrono::milliseconds wait)> summaries;
  // The loop's pause, ended early by a wake-up.
  std::function<QCoro::Task<void>(std::chrono::milliseconds pause)> pause;
  RoomMirror& rooms;
};

inline constexpr std::chrono::milliseconds kSummaryPollWait{30'000};
inline constexpr std::chrono::milliseconds kSummaryErrorPause{2'000};

// Beside the sync loop, while it runs: waits in long polls for changed room summaries (unread
// counters the core changed without a cycle reporting them) and merges them into the mirror.
// Rooms being left are skipped; only the sync cycle takes them out. Never ends on an error.
QCoro::Task<void> catchUpSummaries(SummaryCatchUpParts parts);

}  // namespace diz::backend
