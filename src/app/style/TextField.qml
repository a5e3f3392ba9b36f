import QtQuick
import QtQuick.Controls.Material as M
import Vynora.Shared

// An input field filled with the card colour, rounded, without a line; while it has the focus
// a line in the primary colour runs around it. The hint in the secondary text colour.
M.TextField {
    id: control

    leftPadding: Theme.spacingMedium
    rightPadding: Theme.spacingMedium
    topPadding: Theme.spacingMedium
    bottomPadding: Theme.spacingMedium
    font.pixelSize: Theme.inputTextSize
    placeholderTextColor: Theme.inputHint

    background: Rectangle {
        objectName: "inputBackground"
        implicitWidth: Theme.dialogWidth / 3
        color: Theme.inputFill
        radius: Theme.inputRadius
        border.width: control.activeFocus ? Theme.inputFocusWidth : 0
        border.color: Theme.inputFocusBorder
    }
}
