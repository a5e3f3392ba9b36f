#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace diz::app {

// The platform's app-link service: the link the app was started with and the links that arrive
// while it runs.
class AppLinkSource : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The start link, given out once; none when the app was started without one.
  virtual std::optional<QString> takeInitialLink() = 0;

 signals:
  void linkReceived(const QString& address);
};

}  // namespace diz::app
