import QtQuick
import QtQuick.Controls
import Vynora.Elements
import Vynora.Shared

// A small round button tinted with its colour, the icon in the colour.
AbstractButton {
    id: button

    required property int glyph
    required property color tint

    implicitWidth: Theme.buttonHeight
    implicitHeight: Theme.buttonHeight
    background: Rectangle {
        radius: width / 2
        color: Qt.alpha(button.tint, button.pressed ? 0.3 : 0.15)
    }
    contentItem: MaterialIcon {
        codePoint: button.glyph
        color: button.tint
        font.pixelSize: Theme.iconMedium
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
