#pragma once

#include "app/shell/call_provider.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace diz::calls {
class ScreenWakeLock;
}

namespace diz::app {

// The one-to-one call screen's state over the app-wide call provider: what the stage shows, the
// status line, the controls of the call's kind, the display kept on while the screen is shown,
// and its closing once when the call is over.
class CallScreenState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(diz::app::CallProvider* provider READ provider WRITE setProvider NOTIFY providerChanged)
  Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
  // The partner's video fills the window: a video call that is connected.
  Q_PROPERTY(bool showsVideo READ showsVideo NOTIFY changed)
  // The own preview in the corner: the partner's video shows and the camera is on.
  Q_PROPERTY(bool showsPreview READ showsPreview NOTIFY changed)
  Q_PROPERTY(QStringList controls READ controls NOTIFY changed)
  Q_PROPERTY(bool closing READ closing NOTIFY changed)
  Q_PROPERTY(bool keepsDisplayOn READ keepsDisplayOn NOTIFY changed)

 public:
  // The wake lock of a shown screen; the start sets the session bus's, tests their own or none.
  using WakeLockFactory = std::function<std::unique_ptr<calls::ScreenWakeLock>()>;
  static void setWakeLockFactory(WakeLockFactory factory);

  explicit CallScreenState(QObject* parent = nullptr);
  ~CallScreenState() override;

  CallProvider* provider() const { return m_provider.data(); }
  // Without a provider set, the app-wide one.
  void setProvider(CallProvider* provider);

  QString statusText() const;
  bool showsVideo() const;
  bool showsPreview() const;
  QStringList controls() const;
  // Whether the row holds that control for the current call.
  Q_INVOKABLE bool shows(const QString& control) const { return controls().contains(control); }
  bool closing() const { return m_closing; }
  bool keepsDisplayOn() const;

  // The controls in the row, in their order, for a video call or a voice call.
  static QStringList controlsFor(bool video);
  // Minutes and seconds, from one hour on hours, minutes and seconds; each at least two digits.
  static QString elapsedText(int seconds);

  // Hangs up without waiting for it, then closes.
  Q_INVOKABLE void hangUp();
  // Goes back when the router can, else to "/".
  static void closeCallScreen();
  // The close asked for by closeRequested, after the frame: only while the call screen is the
  // router's current one.
  Q_INVOKABLE void finishClosing();

  void classBegin() override {}
  // On creation: the display stays on, then the renderers are prepared.
  void componentComplete() override;

 signals:
  void providerChanged();
  void changed();
  // The screen closes, once; closeCallScreen follows after the current frame.
  void closeRequested();

 private:
  void follow();
  void onProviderChanged();
  void requestClose();

  QPointer<CallProvider> m_provider;
  QMetaObject::Connection m_connection;
  bool m_hasBeenActive = false;
  bool m_closing = false;
  std::unique_ptr<calls::ScreenWakeLock> m_wakeLock;
};

}  // namespace diz::app
