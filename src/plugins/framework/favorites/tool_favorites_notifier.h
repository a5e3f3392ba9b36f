#pragma once

// The revision of the favourite personal tools: every change of the favourites that reached the
// server adds one, and the screens that show favourites draw again on revisionChanged.

#include <QObject>

namespace diz::plugins {

class ToolFavoritesNotifier : public QObject {
  Q_OBJECT
  Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

 public:
  using QObject::QObject;

  int revision() const { return m_revision; }
  void increment();

 signals:
  void revisionChanged();

 private:
  int m_revision = 0;
};

}  // namespace diz::plugins
