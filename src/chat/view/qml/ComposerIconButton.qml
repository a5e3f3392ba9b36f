import QtQuick
import QtQuick.Controls
import Vynora.Elements
import Vynora.Shared

// A round icon button of the composer's input row.
ToolButton {
    id: button

    property int codePoint

    implicitWidth: Theme.composerActionSize
    implicitHeight: Theme.composerActionSize
    contentItem: MaterialIcon {
        codePoint: button.codePoint
        color: button.enabled ? Theme.textSecondary : Theme.textFaint
        font.pixelSize: Theme.iconMedium
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
