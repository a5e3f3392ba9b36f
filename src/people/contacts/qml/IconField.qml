import QtQuick.Controls
import Vynora.Elements
import Vynora.Shared

// A text field with a Material icon at its start.
TextField {
    id: field

    property int codePoint

    leftPadding: Theme.spacingSmall + icon.width + Theme.spacingSmall

    MaterialIcon {
        id: icon
        anchors.left: parent.left
        anchors.leftMargin: Theme.spacingSmall
        anchors.verticalCenter: parent.verticalCenter
        codePoint: field.codePoint
        color: Theme.textSecondary
        font.pixelSize: Theme.iconSmall
    }
}
