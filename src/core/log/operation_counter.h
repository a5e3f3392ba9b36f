#pragma once

#include <QtGlobal>

namespace diz::log {

// How often one backend operation ran natively or fell back, and how long the native calls took.
struct OperationCounter {
  qint64 nativeCalls = 0;
  qint64 fallbackCalls = 0;
  qint64 totalDurationMs = 0;
  qint64 longestDurationMs = 0;
  // Native calls that brought a duration; the average is taken over these only.
  qint64 timedCalls = 0;

  double averageDurationMs() const { return timedCalls == 0 ? 0.0 : double(totalDurationMs) / double(timedCalls); }
};

}  // namespace diz::log
