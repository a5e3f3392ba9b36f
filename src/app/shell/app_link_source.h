#pragma once

#include <QList>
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
  // What other programs shared into the app (texts and local file paths), the same way: the
  // waiting ones once, the later ones signalled. A source without sharing has none.
  struct Shared {
    QStringList texts;
    QStringList files;
  };
  virtual QList<Shared> takeWaitingShares() { return {}; }

 signals:
  void linkReceived(const QString& address);
  void contentShared(const QStringList& texts, const QStringList& files);
};

}  // namespace diz::app
