#pragma once

#include <QString>

#include <exception>

namespace diz::app {

// Writes "[Startup] Unbehandelt: " + the error's text, a line break and the stack trace.
void reportUncaughtError(const QString& errorText, const QString& stackTrace);
// The same for an exception caught somewhere it could not be handled.
void reportUncaughtException(const std::exception_ptr& error);
// Last resort for errors that escape everything else: report, then the process ends as the
// runtime demands.
void installTerminateHandler();
// Failures of the tasks the backend and the app start detached are reported here too.
void reportDetachedFailures();

}  // namespace diz::app
