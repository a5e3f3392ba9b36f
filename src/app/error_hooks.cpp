/*
 * Limits how many errors are shown in a burst, with one counter for framework reports and one for
 * failed builds. attach() sends a QML engine's warnings into frameworkError(), which prints and
 * logs a report only while its counter allows it. buildFailure() answers whether a failed part may
 * show the inline box, and the first failure queues errorCountReset(), which clears both counters
 * together.
 */
#include "app/error_hooks.h"

#include "app/inline_error_text.h"
#include "log/dev_log.h"

#include <QDebug>
#include <QJSEngine>
#include <QQmlEngine>
#include <QQmlError>

namespace diz::app {

ErrorHooks::ErrorHooks(QObject* parent) : QObject(parent) {}

ErrorHooks& ErrorHooks::instance() {
  // Not freed here, so static destruction at exit does not remove it.
  static ErrorHooks* hooks = new ErrorHooks();
  return *hooks;
}

ErrorHooks* ErrorHooks::create(QQmlEngine*, QJSEngine*) {
  ErrorHooks* hooks = &instance();
  // Without this the engine would own the singleton and delete it together with itself.
  QJSEngine::setObjectOwnership(hooks, QJSEngine::CppOwnership);
  return hooks;
}

void ErrorHooks::attach(QQmlEngine& engine) {
  // Otherwise the engine would also print the warnings itself, past the limit.
  engine.setOutputWarningsToStandardError(false);
  connect(&engine, &QQmlEngine::warnings, this, [this](const QList<QQmlError>& warnings) {
    for (const QQmlError& warning : warnings) frameworkError(warning);
  });
}

bool ErrorHooks::countFrameworkError() {
  // The old value decides: 0, 1 and 2 pass; the fourth report sees 3 and is dropped, though still
  // counted.
  const int before = m_frameworkErrorCount;
  ++m_frameworkErrorCount;
  return before < kHandledPerFrame;
}

void ErrorHooks::frameworkError(const QQmlError& report) {
  if (!countFrameworkError()) return;
  // The engine's own form of the report (url:line:column: description).
  qWarning().noquote() << report.toString();
  log::devLog(QStringLiteral("Startup"), QStringLiteral("FrameworkError: ") + report.description());
}

void ErrorHooks::frameworkError(const QString& text) {
  if (!countFrameworkError()) return;
  qWarning().noquote() << text;
  log::devLog(QStringLiteral("Startup"), QStringLiteral("FrameworkError: ") + text);
}

bool ErrorHooks::buildFailure(const QString& report) {
  Q_UNUSED(report);
  ++m_buildFailureCount;
  // One queued reset serves all failures until it runs.
  if (!m_errorResetScheduled) {
    m_errorResetScheduled = true;
    // A queued call runs after the current pass of the event loop: the end of this frame.
    QMetaObject::invokeMethod(this, &ErrorHooks::errorCountReset, Qt::QueuedConnection);
  }
  return m_buildFailureCount <= kHandledPerFrame;
}

void ErrorHooks::errorCountReset() {
  m_buildFailureCount = 0;
  m_frameworkErrorCount = 0;
  m_errorResetScheduled = false;
}

QString ErrorHooks::inlineBoxText(const QString& text) const { return shortenForInlineBox(text); }

}  // namespace diz::app

#include "moc_error_hooks.cpp"  // NOLINT(bugprone-suspicious-include): moc output
