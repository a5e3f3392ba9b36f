#pragma once

#include <QGuiApplication>

namespace diz::app {

// The application object. An exception that escapes an event handler is reported as an
// uncaught error and the event counts as unhandled; the app keeps running.
class GuardedApplication : public QGuiApplication {
  Q_OBJECT

 public:
  GuardedApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace diz::app
