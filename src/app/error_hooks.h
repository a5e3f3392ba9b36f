#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

class QJSEngine;
class QQmlEngine;
class QQmlError;

namespace diz::app {

// The two process-wide error hooks. Framework reports are printed and logged only while fewer
// than three were handled since the last reset; a screen part that fails to build gets the
// inline error box for the first three failures of a frame, the plain display after that.
// Both counts are reset once at the end of a frame in which a build failed.
class ErrorHooks : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  static constexpr int kHandledPerFrame = 3;

  explicit ErrorHooks(QObject* parent = nullptr);

  static ErrorHooks& instance();
  // QML gets the process-wide instance.
  static ErrorHooks* create(QQmlEngine*, QJSEngine*);

  // Routes the engine's warnings here instead of its own print.
  void attach(QQmlEngine& engine);

  void frameworkError(const QQmlError& report);
  void frameworkError(const QString& text);
  // True when the failed part gets the inline error box.
  bool buildFailure(const QString& report);
  void errorCountReset();

  int buildFailureCount() const { return m_buildFailureCount; }
  int frameworkErrorCount() const { return m_frameworkErrorCount; }
  bool errorResetScheduled() const { return m_errorResetScheduled; }

  // The exception text as the inline error box shows it.
  Q_INVOKABLE QString inlineBoxText(const QString& text) const;

 private:
  bool countFrameworkError();

  int m_buildFailureCount = 0;
  int m_frameworkErrorCount = 0;
  bool m_errorResetScheduled = false;
};

}  // namespace diz::app
