/*
 * Wraps event delivery in a catch-all, so an exception from a handler ends here instead of
 * unwinding through Qt's event loop, which does not support that.
 */
#include "app/guarded_application.h"

#include "app/uncaught_errors.h"

namespace diz::app {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QGuiApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QGuiApplication::notify(receiver, event);
  } catch (...) {
    reportUncaughtException(std::current_exception());
    return false;
  }
}

}  // namespace diz::app

#include "moc_guarded_application.cpp"  // NOLINT(bugprone-suspicious-include): moc output
