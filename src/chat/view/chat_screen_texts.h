#pragma once

#include <QString>
#include <QVariantMap>

namespace diz::chatview {

// The chat page's inline texts: each name's language map ("de", "en", "nl", "fr", "es", "it",
// "pt"); an unknown name has an empty map.
QVariantMap chatScreenTextMap(const QString& name);
// Every name with its text in the current language (ChatScreenHooks::pick).
QVariantMap chatScreenTexts();
// One name's text in the current language.
QString chatScreenText(const char* name);

// "Module" in the current language.
QString labelModules();
QString labelCallNeedsCameraMic();
QString labelCallNotEncryptable();

}  // namespace diz::chatview
