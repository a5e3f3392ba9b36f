// The entry point: error handling first, then the UI, the last-run log and the root screen.

#include "app/app_engine.h"
#include "app/app_parts.h"
#include "app/guarded_application.h"
#include "app/last_run_log.h"
#include "app/run_startup.h"
#include "app/shell/app_link.h"
#include "app/shell/local_link_channel.h"
#include "app/shell/shared_content.h"
#include "app/startup_root.h"
#include "app/uncaught_errors.h"
#include "backend/base/detached_task.h"
#include "backend/storage/device_stores.h"

#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>

Q_IMPORT_QML_PLUGIN(Vynora_AppPlugin)

int main(int argc, char** argv) {
  diz::app::installTerminateHandler();
  diz::app::reportDetachedFailures();

  diz::app::useAppStyle();
  diz::app::GuardedApplication app(argc, argv);
  // Fixes the app data directory, where the last-run log lives.
  QCoreApplication::setOrganizationName(QStringLiteral("Vynora"));
  QCoreApplication::setApplicationName(QStringLiteral("Vynora"));

  // One app per user: a second start hands its link to the first and ends.
  const std::optional<QString> startLink = diz::app::linkFromArguments(QCoreApplication::arguments());
  const std::optional<diz::app::AppLinkSource::Shared> startShare =
      diz::app::sharedFromArguments(QCoreApplication::arguments());
  const QString linkChannelName = diz::app::LocalLinkChannel::defaultName();
  if (startShare ? diz::app::LocalLinkChannel::handOverShare(linkChannelName, *startShare)
                 : diz::app::LocalLinkChannel::handOver(linkChannelName, startLink.value_or(QString()))) {
    return 0;
  }
  auto* links = new diz::app::LocalLinkChannel(startLink, &app, startShare);
  links->listen(linkChannelName);

  // Made once: every start attempt and every account uses the same keychain and preferences.
  const diz::backend::DeviceStores stores = diz::backend::openDeviceStores();
  // What the screens and every start attempt share; made before the engine, so it outlives it.
  diz::app::AppParts parts(&app);

  QQmlApplicationEngine engine;
  diz::app::prepareEngine(engine, parts);

  diz::backend::startDetached(diz::app::LastRunLog::instance().start());

  // Owned by the engine, so it outlives the views that show it.
  diz::app::ShellHooks shell;
  shell.linkSource = links;
  shell.checkForUpdates = true;
  auto* root = new diz::app::StartupRoot([stores, shell, &parts] { return diz::app::runStartup(stores, parts, shell); },
                                         &engine);
  engine.setInitialProperties({{QStringLiteral("startup"), QVariant::fromValue(root)}});
  engine.load(diz::app::mainQmlUrl());
  if (engine.rootObjects().isEmpty()) return 1;
  // The start-step limits count only while the window is in the foreground.
  parts.lifecycle.follow(app, qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst()));
  return app.exec();
}
