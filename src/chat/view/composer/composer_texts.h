#pragma once

#include <QString>
#include <QVariantMap>

namespace diz::chatview {

// The composer's inline texts: each name's language map ("de", "en", "nl", "fr", "es", "it",
// "pt"); an unknown name has an empty map.
QVariantMap composerTextMap(const QString& name);
// Every name with its text in the current language.
QVariantMap composerTexts();
// One name's text in the current language.
QString composerText(const char* name);

}  // namespace diz::chatview
