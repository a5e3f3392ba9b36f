#pragma once

#include <QUrl>

class QQmlEngine;

namespace diz::app {

// The root view of the app.
QUrl mainQmlUrl();

// What every engine of the app needs before it loads: the module's import path, its navigation
// answered by the router and the framework error hook in place of the engine's own print.
void prepareEngine(QQmlEngine& engine);

}  // namespace diz::app
