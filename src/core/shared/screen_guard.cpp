/*
 * Turns calls on the screen-protection channel into the guard's on/off flag, and combines that
 * flag with the application state to decide whether the cover shows. GuardChannel forwards to
 * setActive(), Qt reports the state to setApplicationState(), and both paths end in activeChanged,
 * which serves the flag and the cover alike.
 */
#include "shared/screen_guard.h"

#include "shared/engine_objects.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QQmlEngine>

namespace diz::shared {

namespace {

class GuardChannel : public PlatformChannel {
 public:
  explicit GuardChannel(ScreenGuard& guard) : m_guard(guard) {}

  QCoro::Task<QVariant> invoke(QString method, QVariantMap arguments) override {
    Q_UNUSED(arguments);
    if (method == QLatin1String("enable")) {
      m_guard.setActive(true);
    } else if (method == QLatin1String("disable")) {
      m_guard.setActive(false);
    } else {
      // Thrown inside a coroutine, this reaches the caller when the task is awaited, not at the
      // call.
      throw MissingPlatformHandler(QStringLiteral("Keine Umsetzung für ") + method + QStringLiteral(" auf ") +
                                   QLatin1String(kScreenProtectionChannel));
    }
    co_return QVariant();
  }

 private:
  ScreenGuard& m_guard;
};

}  // namespace

ScreenGuard::ScreenGuard(QGuiApplication* app, QObject* parent) : QObject(parent) {
  if (app) {
    m_applicationState = QGuiApplication::applicationState();
    connect(app, &QGuiApplication::applicationStateChanged, this, &ScreenGuard::setApplicationState);
  }
}

void ScreenGuard::setApplicationState(Qt::ApplicationState state) {
  if (m_applicationState == state) return;
  // Compared before and after, since with the guard off a move from active to inactive changes
  // nothing that shows.
  const bool before = covering();
  m_applicationState = state;
  if (before != covering()) emit activeChanged();
}

ScreenGuard* ScreenGuard::create(QQmlEngine* engine, QJSEngine* /*scriptEngine*/) {
  return engineSingletonOf<ScreenGuard>(engine);
}

void ScreenGuard::setActive(bool active) {
  if (m_active == active) return;
  m_active = active;
  emit activeChanged();
}

std::shared_ptr<PlatformChannel> ScreenGuard::channel() { return std::make_shared<GuardChannel>(*this); }

}  // namespace diz::shared

#include "moc_screen_guard.cpp"  // NOLINT(bugprone-suspicious-include): moc output
