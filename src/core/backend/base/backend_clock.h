#pragma once

// Time as the caches and fetch blocks read it. Tests pass their own clock and a delayed call
// that they fire by hand, so nothing in them sleeps.

#include <QDateTime>

#include <chrono>
#include <functional>

namespace diz::backend {

// The current time; an empty function means the system clock.
using WallClock = std::function<QDateTime()>;

// Runs `action` once after `delay` on the UI thread; an empty function means a Qt timer.
using DelayedCall = std::function<void(std::chrono::milliseconds delay, std::function<void()> action)>;

inline QDateTime wallNow(const WallClock& clock) { return clock ? clock() : QDateTime::currentDateTimeUtc(); }

}  // namespace diz::backend
