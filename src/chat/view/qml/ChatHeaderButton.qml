import QtQuick
import QtQuick.Controls
import Vynora.Elements
import Vynora.Shared

// An icon button of the chat header: at least 34 × 40, no padding, its text as tooltip.
ToolButton {
    id: button

    property int codePoint
    property string tooltip
    property real iconSize: Theme.chatHeaderIcon

    padding: 0
    implicitWidth: Math.max(Theme.chatHeaderButtonWidth, implicitContentWidth)
    implicitHeight: Theme.chatHeaderButtonHeight
    Accessible.name: button.tooltip
    // A button without a text (the back arrow) shows no empty tooltip box.
    ToolTip.visible: button.tooltip.length > 0 && (button.hovered || button.visualFocus)
    ToolTip.text: button.tooltip

    contentItem: MaterialIcon {
        codePoint: button.codePoint
        color: Theme.textPrimary
        font.pixelSize: button.iconSize
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
