#pragma once

// The offscreen QML engine of a screen test that builds its account itself: German texts, the
// Material style, the engine set up as main() does it, and every QML or Qt warning from
// construction to destruction failing the test.

#include "app/app_engine.h"
#include "app/app_parts.h"
#include "language_scope.h"
#include "log_capture.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlError>

#include <gtest/gtest.h>

#include <memory>

namespace diz::testing {

class QmlScreenScope {
 public:
  QmlScreenScope() {
    // The style is set once, before the first engine loads Qt Quick Controls.
    static const bool styled = [] {
      app::useAppStyle();
      return true;
    }();
    EXPECT_TRUE(styled);
    app::prepareEngine(*m_engine, m_parts);
    QObject::connect(m_engine.get(), &QQmlEngine::warnings, [this](const QList<QQmlError>& warnings) {
      for (const QQmlError& warning : warnings) m_qmlWarnings << warning.toString();
    });
  }
  ~QmlScreenScope() {
    m_engine.reset();
    EXPECT_TRUE(m_qmlWarnings.isEmpty()) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(m_capture.warnings().isEmpty()) << m_capture.warnings().join(QLatin1Char('\n')).toStdString();
  }
  QmlScreenScope(const QmlScreenScope&) = delete;
  QmlScreenScope& operator=(const QmlScreenScope&) = delete;

  QQmlApplicationEngine* engine() const { return m_engine.get(); }
  // What the screens share, as main makes it; it outlives the engine.
  app::AppParts& parts() { return m_parts; }

 private:
  LanguageScope m_language{ui::AppLanguage::german};
  LogCapture m_capture;
  app::AppParts m_parts{qGuiApp};
  std::unique_ptr<QQmlApplicationEngine> m_engine = std::make_unique<QQmlApplicationEngine>();
  QStringList m_qmlWarnings;
};

}  // namespace diz::testing
