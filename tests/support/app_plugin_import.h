#pragma once

#include <QtQml/qqmlextensionplugin.h>

// The app's static QML module, once per translation unit however many sources of a unity batch
// load screens of it.
Q_IMPORT_QML_PLUGIN(Vynora_AppPlugin)
