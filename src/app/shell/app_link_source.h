#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace diz::app {

// The platform's app-link service: the link the app was started with and the links that arrive
// while it runs.
class AppLinkSource : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The start link and the links that arrived before anyone followed the source, in order,
  // given out once; from then on each arriving link is signalled.
  virtual QStringList takeWaitingLinks() = 0;

 signals:
  void linkReceived(const QString& address);
};

}  // namespace diz::app
