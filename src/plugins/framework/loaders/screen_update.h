#pragma once

// How a loader hands its result to the screen that started it: only while the screen is still
// shown (its controller still exists), and in one change that stores the result and clears the
// screen's loading flag, so the screen never shows the result with its spinner or the spinner
// without the result.

#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>

namespace diz::plugins {

template <typename Result>
struct ScreenUpdate {
  // The screen's controller; gone once the screen closed.
  QPointer<QObject> screen;
  // Stores the result and clears the loading flag, then announces the change once.
  std::function<void(Result)> apply;

  bool shown() const { return !screen.isNull(); }
  // Nothing once the screen is gone.
  void deliver(Result result) const {
    if (!shown() || !apply) return;
    const std::function<void(Result)> held = apply;
    held(std::move(result));
  }
};

}  // namespace diz::plugins
