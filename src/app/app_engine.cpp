#include "app_engine.h"

#include "error_hooks.h"

#include <QQmlEngine>

namespace diz::app {

QUrl mainQmlUrl() { return QUrl(QStringLiteral("qrc:/Vynora/App/qml/Main.qml")); }

void prepareEngine(QQmlEngine& engine) {
  engine.addImportPath(QStringLiteral("qrc:/"));
  ErrorHooks::instance().attach(engine);
}

}  // namespace diz::app
