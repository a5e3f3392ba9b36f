import QtQuick
import Vynora.Shared

// The round picture of a person in the people lists: the initial on the accent tint.
Rectangle {
    id: avatar

    property string name
    property string avatarUrl
    property real fontSize: Theme.textAvatar

    implicitWidth: Theme.avatarTile
    implicitHeight: implicitWidth
    width: implicitWidth
    height: implicitHeight
    radius: width / 2
    color: Theme.primaryTint

    Text {
        anchors.centerIn: parent
        text: avatar.name.length > 0 ? avatar.name.charAt(0).toUpperCase() : ""
        textFormat: Text.PlainText
        color: Theme.textPrimary
        font.pixelSize: avatar.fontSize
        font.weight: Font.Medium
    }
}
