#pragma once

#include "shared/platform_channel.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <memory>

class QGuiApplication;
class QJSEngine;
class QQmlEngine;

namespace diz::shared {

// The host side of the screen-protection channel on a desktop without a capture switch of its
// own (X11, Wayland): "enable" and "disable" turn on and off the app's own guard, which the
// window shows as a cover over its content whenever the app is not the active one, so a
// capture made from another program finds nothing of it. The clipboard method has no handler
// here: the app clears a copied secret itself.
class ScreenGuard : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool active READ active NOTIFY activeChanged)
  Q_PROPERTY(bool covering READ covering NOTIFY activeChanged)

 public:
  // Follows the state of `app` from then on (none: stays active until told). The composition root
  // makes the app's one and hands it to each engine.
  explicit ScreenGuard(QGuiApplication* app, QObject* parent = nullptr);

  // The engine's singleton is the one its composition root handed it.
  static ScreenGuard* create(QQmlEngine* engine, QJSEngine* scriptEngine);

  bool active() const { return m_active; }
  void setActive(bool active);
  // The cover shows: the guard is on and the app is not the active one.
  bool covering() const { return m_active && m_applicationState != Qt::ApplicationActive; }
  void setApplicationState(Qt::ApplicationState state);

  // The channel as the host answers it.
  std::shared_ptr<PlatformChannel> channel();

 signals:
  void activeChanged();

 private:
  bool m_active = false;
  Qt::ApplicationState m_applicationState = Qt::ApplicationActive;
};

}  // namespace diz::shared
