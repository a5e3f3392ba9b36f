#pragma once

#include <QString>
#include <QVariantMap>

namespace diz::chatinfo {

// The inline texts of the chat info screen, its sheets and dialogs: each name's language map
// ("de", "en", "nl", "fr", "es", "it", "pt"); an unknown name has an empty map.
QVariantMap chatInfoTextMap(const QString& name);
// Every name with its text in the current language (ChatInfoHooks::pick).
QVariantMap chatInfoTexts();
// One name's text in the current language.
QString chatInfoText(const char* name);

// The texts of the member contact rule, through the translation table.
inline const QString kContactSwitchedOff = QStringLiteral("In diesem Space ist das Anschreiben abgeschaltet.");
inline const QString kMemberOptedOut =
    QStringLiteral("Dieses Mitglied möchte aus dem Space heraus nicht angeschrieben werden.");
inline const QString kInviteRefused = QStringLiteral(
    "Diese Person kannst du nur über einen Kontaktlink oder QR-Code erreichen — in eurem gemeinsamen Space ist das "
    "Anschreiben abgeschaltet.");

}  // namespace diz::chatinfo
