#pragma once

#include <QUrl>

class QQmlEngine;

namespace diz::app {

struct AppParts;

// The root view of the app.
QUrl mainQmlUrl();

// Sets the app's controls style (Vynora.Style over Material) for the engines made after it; the
// app and every test that shows its QML call it before the application object exists or its
// first engine loads.
void useAppStyle();

// What every engine of the app needs before it loads: the module's import path, its navigation
// answered by the router, the framework error hook in place of the engine's own print, and the
// app's parts that QML reaches as singletons (the theme, the password prompt, the screen guard,
// the tab request, the sign-in screens), which must outlive the engine.
void prepareEngine(QQmlEngine& engine, AppParts& parts);

}  // namespace diz::app
