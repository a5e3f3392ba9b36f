#pragma once

#include "app/shell/app_shell.h"
#include "app/startup_result.h"
#include "backend/base/lifetime_token.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace diz::app {

// The root screen's controller: runs the start sequence and tells the root view what to show,
// the splash while it runs, the failure view when it failed, the app when it succeeded.
class StartupRoot : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("StartupRoot is made by main and handed to the root view")
  Q_PROPERTY(ViewState viewState READ viewState NOTIFY changed)
  Q_PROPERTY(bool securityFailure READ securityFailure NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  // The app shell of a successful start; null before and after a failure.
  Q_PROPERTY(diz::app::AppShell* shell READ shell NOTIFY changed)

 public:
  enum class ViewState { Splash, Failed, Ready };
  Q_ENUM(ViewState)

  using StartFunction = std::function<QCoro::Task<StartupResult>()>;

  // Runs the start function at once: runStartup in the app, another in tests.
  explicit StartupRoot(StartFunction start, QObject* parent = nullptr);

  ViewState viewState() const { return m_viewState; }
  bool securityFailure() const { return m_securityFailure; }
  // Title and explanation of the failure view; empty unless the start failed.
  QString title() const;
  QString explanation() const;
  // The failure's text form, shown in small print.
  QString errorText() const { return m_errorText; }

  const std::optional<StartupResult>& result() const { return m_result; }
  AppShell* shell() const { return m_result ? m_result->shell.get() : nullptr; }

  // Runs the whole start sequence again; the splash shows meanwhile.
  Q_INVOKABLE void retry();

 signals:
  void changed();

 private:
  void run();
  QCoro::Task<> runOnce(quint64 generation);
  void fail(std::exception_ptr error);

  StartFunction m_start;
  // Only the newest run may change what is shown.
  quint64 m_generation = 0;
  ViewState m_viewState = ViewState::Splash;
  bool m_securityFailure = false;
  QString m_ownMessage;
  QString m_errorText;
  std::optional<StartupResult> m_result;
  backend::LifetimeToken m_lifetime{"StartupRoot"};
};

}  // namespace diz::app
