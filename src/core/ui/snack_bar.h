#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <functional>

class QJSEngine;
class QQmlEngine;

namespace diz::ui {

// The app's one snack bar: screens hand it a text, the root view shows it while `showing`, which
// ends 4 s after the newest text came. The kind picks its colour: plain, on the success colour or
// in the error colour.
class SnackBarHost : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString text READ text NOTIFY changed)
  Q_PROPERTY(bool showing READ showing NOTIFY changed)
  Q_PROPERTY(Kind kind READ kind NOTIFY changed)
  // The label of the snack bar's action button; empty while it has none.
  Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY changed)

 public:
  enum class Kind { Plain, Success, Error };
  Q_ENUM(Kind)

  static constexpr std::chrono::milliseconds kShownFor{4000};

  static SnackBarHost& instance();
  // The engine's singleton is the process-wide one.
  static SnackBarHost* create(QQmlEngine* engine, QJSEngine* script);

  void show(const QString& text, Kind kind = Kind::Plain, std::chrono::milliseconds shownFor = kShownFor);
  // With an action button: its tap runs the action and ends the showing.
  void showWithAction(const QString& text, const QString& actionLabel, std::function<void()> action,
                      std::chrono::milliseconds shownFor = kShownFor);
  Q_INVOKABLE void triggerAction();
  QString text() const { return m_text; }
  QString actionLabel() const { return m_actionLabel; }
  Kind kind() const { return m_kind; }
  bool showing() const { return m_showing; }

 signals:
  void changed();

 private:
  // Only instance() makes one: QML would otherwise build a second host that nobody shows to.
  SnackBarHost();

  QTimer m_shownFor;
  QString m_text;
  QString m_actionLabel;
  std::function<void()> m_action;
  Kind m_kind = Kind::Plain;
  bool m_showing = false;
};

// The host's show for one kind, as the screens' parts take a snack bar.
std::function<void(QString text)> hostSnackBar(SnackBarHost::Kind kind);

// `screen` is the screen that asks; once it is gone nothing is shown.
void showSnack(const QPointer<QObject>& screen, const QString& text);
void showErrorSnack(const QPointer<QObject>& screen, const std::exception_ptr& error);
// Awaits the action; a failure is shown (while the screen is there) and answered with false,
// never passed on.
QCoro::Task<bool> runReportingErrors(QPointer<QObject> screen, std::function<QCoro::Task<void>()> action);

}  // namespace diz::ui
