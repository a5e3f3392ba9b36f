#pragma once

// The confirmation of a dialog whose action writes: the dialog closes only once the action
// succeeded; a failure shows its text and keeps the dialog with its input.

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>

namespace diz::plugins {

// Awaits the action. On failure shows, while `screen` lives and `shown` says the dialog is still
// open, the error's user text in the snack bar (a StateError's message translated) and gives
// false; on success calls `close` while the screen lives and gives true.
QCoro::Task<bool> runThenClose(QPointer<QObject> screen, std::function<QCoro::Task<void>()> action,
                               std::function<void()> close, std::function<bool()> shown = {});

}  // namespace diz::plugins
