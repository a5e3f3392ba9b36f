import QtQuick
import QtQuick.Controls
import Vynora.Shared

// A member's avatar: the first two characters of the name ("?" without one) on a light tint of
// the accent, the name as tooltip.
Rectangle {
    id: chip

    required property string text
    required property string name

    implicitWidth: Theme.avatarTile
    implicitHeight: Theme.avatarTile
    radius: height / 2
    color: Qt.alpha(Theme.primary, Theme.tintOpacity)

    Label {
        anchors.centerIn: parent
        text: chip.text
        textFormat: Text.PlainText
        color: Theme.primary
        font.pixelSize: Theme.textCaption
        font.bold: true
    }

    HoverHandler {
        id: hover
    }
    ToolTip.visible: hover.hovered && chip.name !== ""
    ToolTip.text: chip.name
}
