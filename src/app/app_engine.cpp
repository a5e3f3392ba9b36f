#include "app_engine.h"

#include "error_hooks.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QQmlEngine>

// The shared, accounts, sign-up and list-element modules are linked in statically with the app
// module; every engine of the app finds them through this.
Q_IMPORT_QML_PLUGIN(Vynora_SharedPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_AccountsPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_SignUpPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_ElementsPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_PickersPlugin)

namespace diz::app {

QUrl mainQmlUrl() { return QUrl(QStringLiteral("qrc:/Vynora/App/qml/Main.qml")); }

void prepareEngine(QQmlEngine& engine) {
  engine.addImportPath(QStringLiteral("qrc:/"));
  ErrorHooks::instance().attach(engine);
}

}  // namespace diz::app
