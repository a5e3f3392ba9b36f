#pragma once

#include <QString>
#include <QVariantMap>

namespace diz::chatview {

// The texts of the message action sheet, its dialogs and the report dialog: each name's language
// map ("de", "en", "nl", "fr", "es", "it", "pt"); an unknown name has an empty map.
QVariantMap messageActionTextMap(const QString& name);
// Every name with its text in the current language (MessageActionHooks::pick).
QVariantMap messageActionTexts();
// One name's text in the current language.
QString messageActionText(const char* name);

}  // namespace diz::chatview
